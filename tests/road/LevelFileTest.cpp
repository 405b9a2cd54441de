#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "game/road/RoadLoadMgr.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;
using roadtest::Clean;
using roadtest::TempDir;
using Strings = std::vector<std::string>;

TEST(LevelFile, PieceFilesSplitAtEveryBreakAndSpaceTrimmingOnlyALineEndCr) {
  struct Case {
    const char* text;
    Strings names;
  } cases[] = {
      {"Road_1_line Road_2_left Road_8_track Road_1_line",
       {"Road_1_line", "Road_2_left", "Road_8_track", "Road_1_line"}},
      {"Road_1_line\nRoad_2_left Road_8_track\nRoad_1_line",
       {"Road_1_line", "Road_2_left", "Road_8_track", "Road_1_line"}},
      {"", {""}},                                          // an empty road reads as one empty name
      {"a  b", {"a", "", "b"}},                            // two spaces give an empty name between
      {"a\r\nb", {"a", "b"}},                             // CR LF line ends read as LF
      {"a b\r\nc\r\n", {"a", "b", "c", ""}},             // the last piece of a CR LF file keeps its name
      {"a\r\r\nb", {"a\r", "b"}},                          // only one CR belongs to the line break
      {"a\rb", {"a\rb"}},                                // a lone CR inside a line is kept
      {"a ", {"a", ""}},
  };
  for (auto& c : cases) EXPECT_EQ(RoadLoadMgr::ParseLevel(c.text), c.names) << c.text;
}

TEST(LevelFile, ItemLinesNeedTwoTokensAndUnreadableDistancesReadAsZero) {
  eng::log::Capture cap;
  auto items = RoadLoadMgr::ParseItem(
      "ItemGroup_003 20\nItemGroup_011 47.5\nlonely\n\nItemGroup_005 12.5 extra\nItemGroup_006 ten\n"
      "ItemGroup_007 20\r\nItemGroup_008 -3.25\nItemGroup_009 1e3\nItemGroup_010 nan\nItemGroup_013 \xFF" "12",
      "Item/Tovrin/Level_7");
  std::vector<ItemData> want = {{"ItemGroup_003", 20},   {"ItemGroup_011", 47.5f}, {"ItemGroup_005", 12.5f},
                                {"ItemGroup_006", 0},    {"ItemGroup_007", 20},    {"ItemGroup_008", -3.25f},
                                {"ItemGroup_009", 1000}, {"ItemGroup_010", 0},     {"ItemGroup_013", 0}};
  EXPECT_EQ(items, want);
  // Each unreadable distance names its file and line, so a designer can find it.
  EXPECT_TRUE(cap.Contains(eng::log::Level::Warning, "Item/Tovrin/Level_7 line 6: distance \"ten\""));
  EXPECT_TRUE(cap.Contains(eng::log::Level::Warning, "line 10"));
  // A byte that is not UTF-8 reaches the log replaced, never as it was.
  EXPECT_TRUE(cap.Contains(eng::log::Level::Warning, "line 11: distance \"\xEF\xBF\xBD" "12\""));
  EXPECT_EQ(cap.Count(eng::log::Level::Warning), 3);
}

TEST(LevelFile, CrLfFilesReadAsTheirLfTwins) {
  // A level as an editor on another system saves it: every distance and the
  // last piece's name come through.
  EXPECT_EQ(RoadLoadMgr::ParseLevel("Road_1_line Road_6_left\r\nRoad_21_track\r\n"),
            RoadLoadMgr::ParseLevel("Road_1_line Road_6_left\nRoad_21_track\n"));
  std::vector<ItemData> want = {{"ItemGroup_003", 20}, {"ItemGroup_011", 47.5f}};
  EXPECT_EQ(RoadLoadMgr::ParseItem("ItemGroup_003 20\r\nItemGroup_011 47.5\r\n"), want);
}

TEST(LevelFile, FilesPastALimitReadAsMissingNamingFileAndLimit) {
  Clean env;
  TempDir dir("limits");
  std::string pieces, items, big(RoadLoadMgr::kMaxFileBytes + 1, 'x');
  for (size_t i = 0; i <= RoadLoadMgr::kMaxPieces; ++i) pieces += (i ? " " : "") + std::string("Road_1_line");
  for (size_t i = 0; i <= RoadLoadMgr::kMaxItems; ++i) items += "ItemGroup_003 " + std::to_string(i) + "\n";
  dir.Put("Level/Tovrin/Level_1.txt", pieces);
  dir.Put("Item/Tovrin/Level_1.txt", items);
  dir.Put("Level/Tovrin/Level_2.txt", big);
  eng::Resources::SetRoot(dir.str());
  auto& mgr = RoadLoadMgr::Instance();
  eng::log::Capture cap;
  EXPECT_FALSE(mgr.TryLoadLevel("Tovrin", "Level_1"));
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "level file Level/Tovrin/Level_1 lists 1001 pieces, more than the limit of 1000"));
  EXPECT_FALSE(mgr.TryLoadItem("Tovrin", "Level_1"));
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "item file Item/Tovrin/Level_1 lists 2001 items, more than the limit of 2000"));
  EXPECT_TRUE(mgr.LoadLevel("Tovrin", "Level_2").empty());
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "level file Level/Tovrin/Level_2 is 262145 bytes, more than the limit of 262144"));
}

TEST(LevelFile, SavingBothFilesIsAllOrNothing) {
  Clean env;
  TempDir dir("atomic");
  std::filesystem::create_directories(dir.root / "Level/Tovrin");
  std::filesystem::create_directories(dir.root / "Item/Tovrin");
  dir.Put("Level/Tovrin/Level_7.txt", "Road_1_line");
  dir.Put("Item/Tovrin/Level_7.txt", "ItemGroup_003 20");
  auto& mgr = RoadLoadMgr::Instance();
  mgr.SetSaveFolder(dir.str());
  eng::log::Capture cap;
  // The items are refused, so the good piece list is not written either.
  EXPECT_FALSE(mgr.SaveLevelFiles("Tovrin", "Level_7", {"Road_2_left"}, {{"Item Group", 3}}));
  EXPECT_TRUE(cap.Contains(eng::log::Level::Error, "neither file was changed"));
  EXPECT_EQ(dir.Read("Level/Tovrin/Level_7.txt"), "Road_1_line");
  EXPECT_EQ(dir.Read("Item/Tovrin/Level_7.txt"), "ItemGroup_003 20");
  // A piece file that cannot be replaced (a folder holds its name) leaves the item file alone.
  std::filesystem::create_directories(dir.root / "Level/Tovrin/Level_8.txt/inside");
  dir.Put("Item/Tovrin/Level_8.txt", "ItemGroup_003 20");
  EXPECT_FALSE(mgr.SaveLevelFiles("Tovrin", "Level_8", {"Road_2_left"}, {{"ItemGroup_011", 5}}));
  EXPECT_EQ(dir.Read("Item/Tovrin/Level_8.txt"), "ItemGroup_003 20");
  // A good save replaces both and leaves nothing beside them.
  ASSERT_TRUE(mgr.SaveLevelFiles("Tovrin", "Level_7", {"Road_2_left"}, {{"ItemGroup_011", 5}}));
  EXPECT_EQ(dir.Read("Level/Tovrin/Level_7.txt"), "Road_2_left");
  EXPECT_EQ(dir.Read("Item/Tovrin/Level_7.txt"), "ItemGroup_011 5");
  for (auto& e : std::filesystem::recursive_directory_iterator(dir.root))
    EXPECT_EQ(e.path().extension(), e.is_directory() ? e.path().extension() : ".txt") << e.path();
}

TEST(LevelFile, FloatTextIsTheShortGeneralForm) {
  EXPECT_EQ(RoadLoadMgr::FloatText(20), "20");
  EXPECT_EQ(RoadLoadMgr::FloatText(47.5f), "47.5");
  EXPECT_EQ(RoadLoadMgr::FloatText(0.1f), "0.1");
  EXPECT_EQ(RoadLoadMgr::FloatText(123.456789f), "123.4568");
  EXPECT_EQ(RoadLoadMgr::FloatText(-2), "-2");
}

TEST(LevelFile, SavedLevelsReadBackTheSame) {
  Clean env;
  TempDir dir("save");
  std::filesystem::create_directories(dir.root / "Level/Tovrin");
  std::filesystem::create_directories(dir.root / "Item/Tovrin");
  eng::Resources::SetRoot(dir.str());
  auto& mgr = RoadLoadMgr::Instance();
  mgr.SetSaveFolder(dir.str());

  Strings pieces = {"Road_1_line", "Road_2_left", "Road_8_track", "Road_1_line"};
  std::vector<ItemData> items = {{"ItemGroup_003", 20}, {"ItemGroup_011", 47.5f}, {"ItemGroup_012", 133.3333f}};
  ASSERT_TRUE(mgr.SaveLevel("Tovrin", "Level_7", pieces));
  ASSERT_TRUE(mgr.SaveItem("Tovrin", "Level_7", items));
  EXPECT_EQ(dir.Read("Level/Tovrin/Level_7.txt"), "Road_1_line Road_2_left Road_8_track Road_1_line");
  EXPECT_EQ(dir.Read("Item/Tovrin/Level_7.txt"), "ItemGroup_003 20\nItemGroup_011 47.5\nItemGroup_012 133.3333");

  EXPECT_EQ(mgr.LoadLevel("Tovrin", "Level_7"), pieces);
  auto back = mgr.LoadItem("Tovrin", "Level_7");
  ASSERT_EQ(back.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i].name, items[i].name);
    EXPECT_NEAR(back[i].distance, items[i].distance, 1e-4);
  }

  // An empty road is an empty file, which reads back as one empty name.
  ASSERT_TRUE(mgr.SaveLevel("Tovrin", "Level_8", {}));
  EXPECT_EQ(dir.Read("Level/Tovrin/Level_8.txt"), "");
  EXPECT_EQ(mgr.LoadLevel("Tovrin", "Level_8"), Strings{""});
  // Without a game type name the files sit directly under Level/ and Item/.
  ASSERT_TRUE(mgr.SaveLevel("", "Level_9", {"Road_1_line"}));
  EXPECT_EQ(mgr.LoadLevel("", "Level_9"), Strings{"Road_1_line"});
}

TEST(LevelFile, SavesThatWouldEscapeOrCorruptAreRefused) {
  Clean env;
  TempDir dir("guard");
  std::filesystem::create_directories(dir.root / "Level/Tovrin");
  std::filesystem::create_directories(dir.root / "Item/Tovrin");
  auto& mgr = RoadLoadMgr::Instance();
  eng::log::Capture cap;

  // The game never sets a save folder, so it never writes.
  EXPECT_FALSE(mgr.SaveLevel("Tovrin", "Level_1", {"Road_1_line"}));
  EXPECT_TRUE(cap.Contains(eng::log::Level::Error, "no save folder"));

  mgr.SetSaveFolder(dir.str());
  for (const char* bad : {"../Level_1", "a/b", "..", "", "Level\\1", "Level\n1"})
    EXPECT_FALSE(mgr.SaveLevel("Tovrin", bad, {"Road_1_line"})) << bad;
  EXPECT_FALSE(mgr.SaveLevel("../..", "Level_1", {"Road_1_line"}));
  // Names that would read back as other names are not written.
  EXPECT_FALSE(mgr.SaveLevel("Tovrin", "Level_1", {"Road 1"}));
  EXPECT_FALSE(mgr.SaveItem("Tovrin", "Level_1", {{"Item Group", 3}}));
  EXPECT_FALSE(mgr.SaveItem("Tovrin", "Level_1", {{"", 3}}));
  EXPECT_FALSE(mgr.SaveItem("Tovrin", "Level_1", {{"ItemGroup_001", std::numeric_limits<float>::infinity()}}));
  // A folder that does not exist is reported, not made.
  EXPECT_FALSE(mgr.SaveLevel("Other", "Level_1", {"Road_1_line"}));
  EXPECT_TRUE(cap.Contains(eng::log::Level::Error, "does not exist"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.root / "Level/Tovrin"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.root / "Item/Tovrin"));
  EXPECT_FALSE(std::filesystem::exists(dir.root.parent_path() / "Level_1.txt"));
}

TEST(LevelFile, MissingAndUnsafeFilesReadAsEmptyWithAnError) {
  Clean env;
  TempDir dir("missing");
  dir.Put("Level/Tovrin/Level_1.txt", "Road_1_line");
  eng::Resources::SetRoot(dir.str());
  auto& mgr = RoadLoadMgr::Instance();
  eng::log::Capture cap;
  EXPECT_TRUE(mgr.LoadLevel("Tovrin", "Level_2").empty());
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "level file Level/Tovrin/Level_2 is missing"));
  EXPECT_TRUE(mgr.LoadItem("Tovrin", "Level_1").empty());
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "item file Item/Tovrin/Level_1 is missing"));
  EXPECT_FALSE(mgr.TryLoadLevel("Tovrin/../Tovrin", "Level_1").has_value());
  EXPECT_TRUE(mgr.TryLoadLevel("Tovrin", "Level_1").has_value());

  EXPECT_EQ(mgr.LoadFile(dir.str() + "/Level/Tovrin", "Level_1") != nullptr, true);
  EXPECT_EQ(mgr.LoadFile(dir.str() + "/Level/Tovrin", "Level_5"), nullptr);
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "Not found file Level_5.txt"));
}
