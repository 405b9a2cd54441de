/*
 * Small checks of the kit's building blocks: its singletons, the CoDelegator runner, LocalSave,
 * the rating dialog and the start-up object. The singletons and the preference store are shared by
 * the whole process, so a case that changes them relies on the fixture's resets, and the file case
 * also cleans up its own folder. Duplicate components are noticed when they are added but removed
 * later, so those cases run frames before they check.
 */
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/sdk/RateDialog.h"
#include "game/app/Singleton.h"
#include "game/kit/ADType.h"
#include "game/kit/CoDelegator.h"
#include "game/kit/LocalSave.h"
#include "game/kit/Singleton.h"
#include "tests/kit/KitFixture.h"

namespace fs = std::filesystem;

namespace {
// One type put into both singleton templates, so differing addresses show that the two families
// share no storage.
struct Counter {
  int n = 0;
};
}  // namespace

TEST_F(KitTest, KitSingletonsAreApartFromTheGamesAndResetBetweenTests) {
  Counter& kit = Vesk::Singleton<Counter>::Instance();
  kit.n = 5;
  EXPECT_NE(&kit, &tovrin::Singleton<Counter>::Instance());
  Vesk::SingletonRegistry::ResetAll();
  // Fetched again rather than read through kit, which may refer to a destroyed object after the
  // reset.
  EXPECT_EQ(Vesk::Singleton<Counter>::Instance().n, 0);
}

TEST_F(KitTest, TheKitRunnerIsMadeOnceAndAgainAfterItsObjectIsDestroyed) {
  Vesk::CoDelegator* a = Vesk::CoDelegator::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Vesk::CoDelegator::Instance(), a);
  EXPECT_EQ(a->gameObject().name(), "CoDelegator");
  int made = 0;
  w.ForEachObject([&](eng::GameObject& g) { made += g.name() == "CoDelegator"; });
  EXPECT_EQ(made, 1);

  // A second one removes itself.
  auto* extra = w.CreateObject("other")->AddComponent<Vesk::CoDelegator>();
  EXPECT_TRUE(Logged("has instance destory CoDelegator"));
  // The Ref is taken while the component still exists and turns false once it is gone; the raw
  // pointer must not be used after the next frame.
  eng::Ref<Vesk::CoDelegator> extraRef(extra);
  Frames(1);
  EXPECT_FALSE(extraRef);
  EXPECT_EQ(Vesk::CoDelegator::Instance(), a);

  w.DestroyImmediate(&a->gameObject());
  Vesk::CoDelegator* b = Vesk::CoDelegator::Instance();
  ASSERT_NE(b, nullptr);
  // The new runner is not compared with a, since a new object may get the freed address. Having
  // nothing running shows that it is fresh.
  EXPECT_EQ(b->RunningCount(), 0);
}

TEST_F(KitTest, LocalSaveBooleansAreIntegersThatHoldOne) {
  eng::Prefs::Global().SetInt("flag", 2);
  // The stored 2 beats the default of true and still reads as false, so the number is compared
  // with one, not tested for being nonzero.
  EXPECT_FALSE(Vesk::LocalSave::GetBool("flag", true));
  EXPECT_TRUE(Vesk::LocalSave::GetBool("missing", true));
  // Written under the enum value and read back under its name, so both forms must lead to the same
  // key.
  Vesk::LocalSave::SetInt(Vesk::ADType::SkipLevel, 7);
  EXPECT_EQ(Vesk::LocalSave::GetInt("SkipLevel", 0), 7);
}

TEST_F(KitTest, DeleteJsonRemovesOnlyFilesInTheDataFolder) {
  fs::path root = fs::temp_directory_path() / ("tovrin_kit_save_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // The data folder lies one level below root, so "../outside.json" names a real file that belongs
  // to this test.
  fs::path data = root / "data";
  // Open has to come before the files are written, because it creates the folders.
  ASSERT_TRUE(eng::Prefs::Global().Open(data.string()));
  std::ofstream(data / "cfg.json") << "{}";
  std::ofstream(root / "outside.json") << "{}";

  EXPECT_EQ(Vesk::LocalSave::GetPath("cfg.json"), (data / "cfg.json").string());
  Vesk::LocalSave::DeleteJson("cfg.json");
  EXPECT_FALSE(fs::exists(data / "cfg.json"));
  Vesk::LocalSave::DeleteJson("cfg.json");  // already gone: nothing happens

  EXPECT_EQ(Vesk::LocalSave::GetPath("../outside.json"), "");
  Vesk::LocalSave::DeleteJson("../outside.json");
  EXPECT_TRUE(fs::exists(root / "outside.json"));
  EXPECT_TRUE(Logged("LocalSave: refused a file name that is not a plain name in the data folder"));
  eng::Prefs::Global().Reset();
  fs::remove_all(root);
}

TEST_F(KitTest, ShowRateOpensTheNativeDialog) {
  StartKit()->ShowRate();
  EXPECT_EQ(eng::sdk::RateDialog::ShowCount(), 1);
}

TEST_F(KitTest, ASecondKitObjectStartsNothing) {
  // StartKit would run a frame between the two, so both are added by hand and exist before the
  // first frame.
  w.CreateObject("VeskManager")->AddComponent<Vesk::VeskManager>();
  w.CreateObject("VeskManager")->AddComponent<Vesk::VeskManager>();
  Frames(2);
  EXPECT_TRUE(Logged("has instance destory VeskManager"));
  EXPECT_EQ(TimesOf("【Ads Initialized】").size(), 1u);
  EXPECT_EQ(eng::sdk::AppEvents::InitCalls(), 1);
}
