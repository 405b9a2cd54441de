/*
 * Drives the battle screen from both ends: progress messages go in through Send and must show up
 * as bar fill and marker position, and pointer input goes in through eng::Input and must come out
 * as Ctrl messages. Both tests build a game with ScreensEnv and switch to Battle before anything
 * else, because the panel is looked up through the live window. Each then calls Restart to check
 * that the closed screen has gone quiet.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"
#include "game/app/Send.h"
#include "game/screens/play/BattlePanel.h"
#include "game/screens/play/BattleWindow.h"
#include "game/screens/play/LevelSliderProxy.h"
#include "tests/screens/ScreensEnv.h"

using namespace tovrin;
using test::ScreensEnv;
using test::ScreensOptions;

namespace {

LevelSliderProxy* Slider() {
  BattleWindow* w = BattleWindow::Instance();
  // The count check comes before operator[], which would otherwise insert an empty entry into the
  // window's own dictionary.
  if (!w || !w->panelDic.count(GameType::Tovrin)) return nullptr;
  BattlePanel* p = w->panelDic[GameType::Tovrin].get();
  return p ? p->levelSliderProxy.get() : nullptr;
}

float MarkerX(LevelSliderProxy& s) { return eng::RectTransform::Ensure(s.imgPoint->gameObject()).anchoredPosition().x; }

TEST(BattleScreen, ShowsTheLevelAndAClampedProgressBar) {
  ScreensOptions o;
  o.level = 7;
  ScreensEnv game(o);
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  ASSERT_TRUE(game.IsOpen("BattleWindow"));
  LevelSliderProxy* s = Slider();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->txtLv->text(), "7");
  // With a zero maxPosX each marker check below would compare 0 with 0 and prove nothing.
  ASSERT_GT(s->maxPosX, 0);

  struct Case {
    float sent, fill, markerShare;
  };
  for (Case c : {Case{0.5f, 0.5f, 0.5f}, Case{1.5f, 1, 1}, Case{-0.2f, 0, 0}}) {
    Send::SendMsg(SendType::LevelProgress, Objs{c.sent});
    EXPECT_FLOAT_EQ(s->imgSlider->fillAmount(), c.fill) << c.sent;
    EXPECT_FLOAT_EQ(MarkerX(*s), c.markerShare * s->maxPosX) << c.sent;
  }
  // The marker slides along the bar and keeps its height.
  const float y = eng::RectTransform::Ensure(s->imgPoint->gameObject()).anchoredPosition().y;
  Send::SendMsg(SendType::LevelProgress, Objs{0.25f});
  EXPECT_FLOAT_EQ(eng::RectTransform::Ensure(s->imgPoint->gameObject()).anchoredPosition().y, y);

  // Closed, the bar no longer listens.
  game.ctrl->Restart();
  Send::SendMsg(SendType::LevelProgress, Objs{0.9f});
  EXPECT_FLOAT_EQ(s->imgSlider->fillAmount(), 0.25f);
}

// What the battle screen sends for the pointer, as "Down x", "Drag x", "Up x".
struct PointerSpy {
  std::vector<std::string> seen;
  PointerSpy() {
    for (auto [t, n] : {std::pair{SendType::CtrlDown, "Down"}, {SendType::CtrlDrag, "Drag"}, {SendType::CtrlUp, "Up"}}) {
      // A plain copy, because a C++17 lambda cannot capture a structured binding.
      const char* name = n;
      Send::RegisterMsg(t, BroadcastCallBack::Make(this, [this, name](Objs& o) {
                          seen.push_back(std::string(name) + " " + std::to_string(static_cast<int>(Arg<eng::Vec2>(o, 0).x)));
                        }));
    }
  }
  ~PointerSpy() {
    for (SendType t : {SendType::CtrlDown, SendType::CtrlDrag, SendType::CtrlUp})
      Send::UnregisterMsg(t, BroadcastCallBack::Make(this, {}));
  }
};

TEST(BattleScreen, PollsThePointerEveryFrameAndOnlyWhileItIsOpen) {
  ScreensEnv game;
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  game.Frames(1);
  // Declared after game, so it is destroyed first and unregisters before ScreensEnv resets the
  // singletons.
  PointerSpy spy;
  eng::Input::PointerPress({100, 500});
  game.Frames(1);
  game.Frames(2);  // holding still
  eng::Input::PointerMove({160, 500});
  game.Frames(1);
  eng::Input::PointerRelease({170, 500});
  game.Frames(2);
  // The press frame gives Down and a Drag at the same point, the two still frames give one Drag
  // each, and the move gives Drag 160. The release frame sends Up at its own position, 170,
  // without a last Drag, and the idle frame after it sends nothing.
  EXPECT_EQ(spy.seen, (std::vector<std::string>{"Down 100", "Drag 100", "Drag 100", "Drag 100", "Drag 160", "Up 170"}));

  spy.seen.clear();
  game.ctrl->Restart();
  game.Frames(1);
  ASSERT_FALSE(game.IsOpen("BattleWindow"));
  eng::Input::PointerPress({880, 250});  // on an upgrade button: no run starts
  game.Frames(1);
  eng::Input::PointerRelease({880, 250});
  game.Frames(1);
  EXPECT_TRUE(spy.seen.empty());
}

}  // namespace
