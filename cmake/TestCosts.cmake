# Read by ctest: the longest tests start first, so that a run on few cores
# does not end on one long test running alone. The figures are seconds in
# the sanitizer build, roughly; only their order matters. (Once a build
# folder has run its tests, ctest orders by the times it measured instead.)
set(tovrin_long_tests
  "OverlapTest.SureAnswersAgreeWithBulletAndPlainCasesAreSure 28"
  "ScreenshotTest.TheStairsShowTheirMultipliers 28"
  "WindowReplay.ScriptedWindowSessionReplaysHeadlessToTheSameRun 26"
  "LevelProve.WinsTheFirstFortyLevelsThroughThePointer 20"
  "ScreenshotTest.ALandscapeWindowKeepsTheUiInItsShape 16"
  "ScreenshotTest.RunSteeredWithTheMouseShowsTheRoad 15"
  "ScreenshotTest.ProgramsKeptFromAnEarlierRunDrawTheSamePicture 13"
  "ScreenshotTest.AMinimisedWindowStopsTheGameAndComesBackDrawing 11"
  "LevelEditTest.ScriptedSessionAddsAPieceAndAnItemPlayTestsAndSaves 10"
  "ScreenshotTest.MainScreenShowsTheWorldBehindTheUi 8"
  "ScreenshotTest.OpenGlEsDrawsTheFixedSceneAsDesktopGlDoes 7"
  "ScreenshotTest.ScaledSceneKeepsTheUiAtFullResolution 7"
  "DevKeys.HoldingHGrowsTheStickOnlyWithDev 6"
  "CommandLine.MistakesAreRefusedBeforeAnythingRunsWithOneLine 6"
  "PlayScenario.TheRatePromptComesOnceFromLevelThreeAndNotAgainAfterARestart 5"
  "PrefsFaults.AStoreLockedForFiveSecondsKeepsItsLevelAndCoins 5"
  "LevelProve.ALostHandMadeLevelSaysWhatKilledTheRiderAndFails 5"
  "PlayScenario.AFingerWinsLevelOneAndGoesOnToLevelTwo 5"
  "Replay.HeadlessRecordingReplaysToTheSameTraceByteForByte 5"
  "CommandLine.WhatIsWellFormedRuns 4"
  "ScreenshotTest.FixedSceneShowsItsMeshesEffectsAndUi 4"
)
foreach(entry IN LISTS tovrin_long_tests)
  string(REPLACE " " ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endforeach()
