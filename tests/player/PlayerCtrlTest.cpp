/*
 * Checks how the player controller turns bus messages into calls on the player of a game type.
 * Some tests put a SpyPlayer in the controller's dictionary and read back what it was told; the
 * others go through PlayerEnv and the real player template on a straight road. Input is sent as
 * control messages and not through the UI, after the controller's Init has run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "game/app/Send.h"
#include "game/economy/TovrinUpgrade.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PlayerProxy.h"
#include "tests/player/PlayerEnv.h"

using namespace tovrin;
using eng::Vec2;

namespace {

// Records what the controller hands to its player.
class SpyPlayer : public PlayerProxy {
  ENG_COMPONENT(SpyPlayer)
 public:
  // One entry for each Ctrl call, so a drag without movement shows up as a 0.
  std::vector<float> dirs;
  int skinChanges = 0;
  void Ctrl(float dir) override { dirs.push_back(dir); }
  void ChangeSkin() override { ++skinChanges; }
};

struct CtrlEnv : test::PlayerEnv {
  PlayerCtrl* ctrl = nullptr;
  SpyPlayer* spy = nullptr;
  CtrlEnv() {
    ctrl = PlayerCtrl::Instance();
    ctrl->Init();
    spy = world->CreateObject("spy")->AddComponent<SpyPlayer>();
    // Puts the spy where InitPlayer would put the built player, so these tests never call
    // InitPlayer.
    ctrl->playerDic[GameType::Tovrin] = eng::Ref<PlayerProxy>(spy);
    ctrl->curGameType = GameType::Tovrin;
  }
  static void Down(float x) { Send::SendMsg(SendType::CtrlDown, Objs{Vec2(x, 500)}); }
  static void Drag(float x, float y = 500) { Send::SendMsg(SendType::CtrlDrag, Objs{Vec2(x, y)}); }
};

}  // namespace

TEST(PlayerCtrl, DragBecomesAShareOfTheScreenWidth) {
  CtrlEnv env;
  const float w = static_cast<float>(eng::Input::ScreenWidth());
  // With no press since start-up the first drag measures from (0, 0).
  CtrlEnv::Drag(w / 2);
  // A press moves the reference point without calling the player; each drag then measures from the
  // point before it.
  CtrlEnv::Down(100);
  CtrlEnv::Drag(100);
  CtrlEnv::Drag(100 + w / 4, 1700);  // vertical motion is ignored
  CtrlEnv::Drag(100);
  Send::SendMsg(SendType::CtrlUp, Objs{Vec2(100, 500)});
  // Four drags make four calls, press and release none. The share is the change in x over the
  // width: on a screen 1080 wide, going from 100 to 370 gives 270 / 1080 = 0.25, and going back
  // gives -0.25.
  ASSERT_EQ(env.spy->dirs.size(), 4u);
  EXPECT_FLOAT_EQ(env.spy->dirs[0], 0.5f);
  EXPECT_FLOAT_EQ(env.spy->dirs[1], 0.0f);
  EXPECT_FLOAT_EQ(env.spy->dirs[2], 0.25f);
  EXPECT_FLOAT_EQ(env.spy->dirs[3], -0.25f);
  EXPECT_EQ(env.ctrl->firstPos, Vec2(100, 500));
}

TEST(PlayerCtrl, MessagesForAGameTypeWithoutAPlayerChangeNothing) {
  CtrlEnv env;
  // The spy is registered under Tovrin, so None has no player to find.
  env.ctrl->curGameType = GameType::None;
  CtrlEnv::Drag(300);
  Send::SendMsg(SendType::StartBattle);
  // Called by hand, since the tick too has to cope with a missing player.
  env.ctrl->m_Update();
  EXPECT_TRUE(env.spy->dirs.empty());
  EXPECT_EQ(env.spy->playerState, PlayerState::Idle);
  EXPECT_EQ(env.ctrl->firstPos, Vec2(300, 500));  // the point is still taken

  // A skin change goes by the game type in the message and not by curGameType, which is still None
  // when the second message reaches the spy.
  Send::SendMsg(SendType::UseSkinChange, Objs{GameType::None, SkinType::Item, 3002});
  EXPECT_EQ(env.spy->skinChanges, 0);
  Send::SendMsg(SendType::UseSkinChange, Objs{GameType::Tovrin, SkinType::Item, 3002});
  EXPECT_EQ(env.spy->skinChanges, 1);
}

TEST(PlayerCtrl, BuildsThePlayerOnceAndHidesItOnTotalReset) {
  test::PlayerEnv env;
  TovrinPlayer* player = env.MakePlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject().transform().parent()->gameObject().name(), "Tovrin");
  EXPECT_TRUE(player->gameObject().activeInHierarchy());
  EXPECT_EQ(player->playerState, PlayerState::Idle);
  EXPECT_FLOAT_EQ(player->curDis, 15);
  // The road runs along +Z from the origin, so 15 along it is also z = 15.
  EXPECT_NEAR(player->transform().position().z, 15, 1e-3f);

  Send::SendMsg(SendType::TotalReset);
  EXPECT_FALSE(player->gameObject().activeSelf());
  // The reset hid the player without destroying it, so the old pointer is still good and the same
  // object is switched on again.
  PlayerCtrl::Instance()->InitPlayer();
  EXPECT_EQ(PlayerCtrl::Instance()->GetPlayer(GameType::Tovrin), player);  // reused
  EXPECT_TRUE(player->gameObject().activeSelf());

  Send::SendMsg(SendType::StartBattle);
  EXPECT_EQ(player->playerState, PlayerState::Move);
}

TEST(PlayerCtrl, StickUpgradeAddsAFullSegmentAtOnce) {
  test::PlayerEnv env;
  TovrinPlayer* player = env.MakePlayer();
  RollerStickProxy* stick = test::PlayerEnv::Stick(player);
  ASSERT_NE(stick, nullptr);
  ASSERT_EQ(stick->SegmentCount(), 2);
  // An upgrade of another kind must leave the stick alone.
  Send::SendMsg(SendType::TovrinUpgradeMsg, Objs{TovrinUpgrade::Offline, 1});
  EXPECT_EQ(stick->SegmentCount(), 2);
  const float riderBefore = player->human->transform().localPosition().y;
  Send::SendMsg(SendType::TovrinUpgradeMsg, Objs{TovrinUpgrade::Stick, 1});
  EXPECT_EQ(stick->SegmentCount(), 3);
  // Three segments of 1.8 make 5.4, and the rider goes up by the one segment added.
  EXPECT_NEAR(stick->GetTotalLength(), 5.4f, 1e-4f);
  // The rider stands on the new apex before any run.
  EXPECT_NEAR(player->human->transform().localPosition().y - riderBefore, 1.8f, 1e-3f);
}

TEST(PlayerCtrl, AMissingPlayerTemplateBuildsNothing) {
  test::PlayerEnv env;
  // Road and game type are set by hand, because MakePlayer would build the player before the
  // resource root is switched.
  env.MakeRoad({100});
  eng::Resources::SetRoot(test::Fixture("player/empty"));
  BattleCtrl::Instance()->curGameType = GameType::Tovrin;
  eng::log::Capture cap;
  PlayerCtrl* ctrl = PlayerCtrl::Instance();
  ctrl->Init();
  ctrl->InitPlayer();
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "Failed Load_UIPrefab from Prefab/Tovrin/Player"));
  EXPECT_TRUE(ctrl->playerDic.empty());
  // None of these may crash or add an entry for the missing player, hence the second look at the
  // dictionary at the end.
  Send::SendMsg(SendType::StartBattle);
  Send::SendMsg(SendType::CtrlDrag, Objs{Vec2(10, 10)});
  Send::SendMsg(SendType::TovrinUpgradeMsg, Objs{TovrinUpgrade::Stick, 1});
  ctrl->m_Update();
  EXPECT_TRUE(ctrl->playerDic.empty());
}
