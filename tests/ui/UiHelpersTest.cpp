/*
 * Checks the UI helpers on real components in a fresh CleanWorld: placeholder text, event
 * listeners and atlas sprites. Each test calls a static helper and reads back the label, trigger
 * or image it changed. The null calls at the end of three tests pass if they simply return.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/ui/LangProxy.h"
#include "tests/app/TestEnv.h"

using namespace tovrin;
using eng::PointerEventType;
using Strings = std::vector<std::string>;

// Arguments are picked by number, so "{1} of {0}" with 8 and 3 gives "3 of 8", and doubled braces
// print single ones. What is no placeholder, such as "{ 0}" or a lone brace, stays as written.
TEST(UtilSetText, FormatsOnlyWhenThereAreArguments) {
  struct Case {
    const char* str;
    Strings objs;
    const char* shown;
  } cases[] = {
      {"Level {0}", {"12"}, "Level 12"},
      {"Level {0}", {}, "Level {0}"},  // no arguments: the text as it stands
      {"{1} of {0}", {"8", "3"}, "3 of 8"},
      {"{0}{0}", {"ab"}, "abab"},
      {"{{0}} is {0}", {"x"}, "{0} is x"},
      {"{0:N0} coins", {"500"}, "500 coins"},
      {"{0} and {1}", {"a"}, "a and {1}"},  // a placeholder without its argument stays
      {"{ 0} {", {"a"}, "{ 0} {"},
  };
  test::CleanWorld env;
  auto* label = env.world->CreateObject("label")->AddComponent<eng::Text>();
  for (const auto& c : cases) {
    Util::SetText(label, c.str, c.objs);
    EXPECT_EQ(label->text(), c.shown) << c.str;
  }
  // Loose values of mixed types work as well as a string list; 0.5f must show as 0.5, without
  // trailing zeros.
  Util::SetText(label, "{0} / {1} at {2}", 3, 0.5f, std::string("x"));
  EXPECT_EQ(label->text(), "3 / 0.5 at x");
  Util::SetText(nullptr, "nothing happens");
}

TEST(UtilSetText, ALanguageLabelKeepsTheKeyAndArguments) {
  test::CleanWorld env;
  eng::GameObject* go = env.world->CreateObject("label");
  auto* label = go->AddComponent<eng::Text>();
  auto* lang = go->AddComponent<LangProxy>();
  Util::SetText(label, "Level {0}", Strings{"4"});
  // The proxy gets the unformatted key, not the finished "Level 4", so the text can be built again
  // from key and arguments.
  EXPECT_EQ(lang->key, "Level {0}");
  EXPECT_EQ(lang->args, Strings{"4"});
  EXPECT_EQ(label->text(), "Level 4");
}

TEST(UtilListeners, AddToTheFirstEntryOfTheKindAndRemoveById) {
  test::CleanWorld env;
  auto* trigger = env.world->CreateObject("pad")->AddComponent<eng::EventTrigger>();
  std::vector<std::string> got;
  int down = Util::AddListener(trigger, PointerEventType::PointerDown, [&](const auto&) { got.push_back("down"); });
  int drag = Util::AddListener(trigger, PointerEventType::Drag, [&](const auto&) { got.push_back("drag"); });
  int down2 = Util::AddListener(trigger, PointerEventType::PointerDown, [&](const auto&) { got.push_back("down2"); });
  // Three listeners but two entries: the second PointerDown listener joined the entry of the
  // first.
  EXPECT_EQ(trigger->triggers().size(), 2u);
  EXPECT_EQ(trigger->triggers()[0].callback.ListenerCount(), 2);

  eng::PointerEventData data;
  trigger->OnPointerEvent(PointerEventType::PointerDown, data);
  EXPECT_EQ(got, (Strings{"down", "down2"}));
  Util::RemoveListener(trigger, PointerEventType::PointerDown, down);
  Util::RemoveListener(trigger, PointerEventType::PointerDown, drag);  // not of that kind: stays
  // The listeners write to got by reference, so the calls of the first round must go before the
  // second is compared.
  got.clear();
  trigger->OnPointerEvent(PointerEventType::PointerDown, data);
  trigger->OnPointerEvent(PointerEventType::Drag, data);
  // down2 still fires, so the drag id matched nothing under PointerDown; drag still fires, so the
  // removal left the other entry alone.
  EXPECT_EQ(got, (Strings{"down2", "drag"}));
  (void)down2;
  Util::AddListener(nullptr, PointerEventType::Drag, [](const auto&) {});
  Util::RemoveListener(nullptr, PointerEventType::Drag, 1);
}

TEST(ToolMgrSetSprite, PutsTheAtlasSpriteOnTheImageOrSaysWhichIsMissing) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's directory.
  fs::path dir = fs::path(::testing::TempDir()) / ("tovrin_ui_atlas_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Atlas" / "UI");
  std::vector<unsigned char> px(24 * 16 * 4, 255);
  // Each row is 24 pixels of 4 bytes, hence the stride of 96. The writer returns 0 on failure.
  ASSERT_NE(stbi_write_png((dir / "Atlas" / "UI" / "coin.png").string().c_str(), 24, 16, 4, px.data(), 24 * 4), 0);

  test::CleanWorld env(dir.string());
  eng::GameObject* go = env.world->CreateObject("icon");
  auto* rect = go->AddComponent<eng::RectTransform>();
  auto* image = go->AddComponent<eng::Image>();
  ToolMgr::SetSprite(image, "coin", "UI", false);
  ASSERT_NE(image->sprite(), nullptr);
  // With false the rect keeps its size; with true, below, it takes the picture's 24 x 16.
  EXPECT_EQ(rect->sizeDelta(), eng::Vec2(100, 100));
  ToolMgr::SetSprite(image, "coin", "UI", true);
  EXPECT_EQ(rect->sizeDelta(), eng::Vec2(24, 16));

  eng::log::Capture cap;
  ToolMgr::SetSprite(image, "gem", "UI", true);
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "setsprite is nullUI/gem"));
  // A missing sprite clears the old one, yet the rect keeps 24 x 16 although the flag is true.
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_EQ(rect->sizeDelta(), eng::Vec2(24, 16));
  ToolMgr::SetSprite(nullptr, "coin", "UI", true);
}
