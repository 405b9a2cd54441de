/*
 * Follows coins from a CollectCoin message, through GainCoinCtrl and the object pool, to the
 * wallet. Seven coins leave in a ring and then fly to the coin icon in the top bar; the first to
 * land pays the whole amount and the others are only for show. The wallet therefore moves at
 * landing, not at the message, and the cases step frame by frame to catch that moment. One case
 * takes a single coin from the pool and flies it by hand to measure its speed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/ui/Image.h"
#include "game/player/GainCoinCtrl.h"
#include "game/player/TouchCoinProxy.h"
#include "engine/ui/Canvas.h"
#include "game/ui/UIRootTwoD.h"
#include "tests/meta/MetaEnv.h"

using namespace tovrin;
using namespace tovrin::test;

namespace {

std::vector<TouchCoinProxy*> FlyingCoins(eng::World& w) { return w.FindObjectsOfType<TouchCoinProxy>(); }

// The arguments go by position and type: the key under which touchCoinDic lists the coins, the
// start point, and the amount as a BigNumber.
void SendChestGold(int key, eng::Vec3 from, double amount) {
  Send::SendMsg(SendType::CollectCoin, Objs{key, from, BigNumber(amount)});
}

}  // namespace

TEST(CoinFlight, AChestOf500LaunchesSevenCoinsAndOnlyTheFirstToLandPays) {
  MetaEnv game;
  const double before = MetaEnv::Coins();
  SendChestGold(2, eng::Vec3(0, -1, 0), 500);

  auto coins = FlyingCoins(*game.env->world);
  ASSERT_EQ(coins.size(), 7u);
  for (auto* c : coins) {
    EXPECT_TRUE(c->imgCoin && c->imgCoin->sprite()) << "the coin shows the \"money\" sprite";
    EXPECT_EQ(c->transform().parent(), &UIRootTwoD::Instance()->modalCanvas->transform());
  }
  EXPECT_EQ(GainCoinCtrl::Instance()->touchCoinDic[2].size(), 7u);

  // Frame by frame: the wallet moves once, by the whole amount, on the
  // frame the first coin is back in the pool, and never again.
  std::vector<double> raises;
  size_t flying = 7;
  bool firstLanded = false;
  // Six seconds is the limit, so a coin that never lands fails the check on flying instead of
  // hanging the test.
  for (int f = 0; f < 6 * 60 && flying > 0; ++f) {
    double wallet = MetaEnv::Coins();
    game.Frames(1);
    size_t now = FlyingCoins(*game.env->world).size();
    double change = MetaEnv::Coins() - wallet;
    // A landing shows as fewer live coins than a frame ago. Only the first may change the wallet;
    // a change on any other frame goes into raises, which must stay empty.
    if (now < flying && !firstLanded) {
      firstLanded = true;
      EXPECT_DOUBLE_EQ(change, 500) << "the first coin to land carries the amount";
    } else if (change != 0) {
      raises.push_back(change);
    }
    flying = now;
  }
  EXPECT_TRUE(firstLanded);
  EXPECT_EQ(flying, 0u) << "every coin lands and goes back to the pool";
  EXPECT_TRUE(raises.empty()) << "the other six coins carry nothing";
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, 500);
}

TEST(CoinFlight, TwoChestsInQuickSuccessionEachPayTheirOwnGold) {
  MetaEnv game;
  const double before = MetaEnv::Coins();
  SendChestGold(2, eng::Vec3(-1, 0, 0), 30);
  game.Frames(1);
  SendChestGold(1, eng::Vec3(1, 0, 0), 12);
  // Both rings are in the air at once, 7 + 7, so the second cannot be using coins the first has
  // given back.
  EXPECT_EQ(FlyingCoins(*game.env->world).size(), 14u);
  std::vector<double> raises;
  for (int f = 0; f < 6 * 60; ++f) {
    double wallet = MetaEnv::Coins();
    game.Frames(1);
    if (MetaEnv::Coins() != wallet) raises.push_back(MetaEnv::Coins() - wallet);
  }
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - before, 42);
  // Two separate raises show that the payments are not merged. Only their sum is checked, which
  // leaves open which chest pays first.
  ASSERT_EQ(raises.size(), 2u);
  EXPECT_DOUBLE_EQ(raises[0] + raises[1], 42);
}

// Both cases give the same speed, 10 / 2 = 5 and 2.5 / 0.5 = 5 units a second, so the duration
// must grow with the distance.
struct FlightCase {
  float distance;
  float seconds;
};
class CoinHomeFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(CoinHomeFlight, TakesTheDistanceOverTheSpeed) {
  MetaEnv game;
  // Taken straight from the pool, because a coin sent by message would fly to the top bar and its
  // distance could not be chosen.
  eng::GameObject* go = ObjectPool::Instance()->GetObj(GainCoinCtrl::kCoinPath);
  ASSERT_NE(go, nullptr);
  auto* coin = go->GetComponent<TouchCoinProxy>();
  ASSERT_NE(coin, nullptr);
  go->transform().SetParent(&UIRootTwoD::Instance()->modalCanvas->transform(), false);
  coin->Init("money");
  const eng::Vec3 spawn(0, -3, 0);
  // The first coin of a ring sits straight above the spawn point.
  const eng::Vec3 ring = spawn + eng::Vec3(0, 0.75f, 0);
  // Measured from the ring, not from the spawn point, since the flight home starts there: for 10
  // units it runs from y = -2.25 to 7.75.
  const eng::Vec3 target = ring + eng::Vec3(0, GetParam().distance, 0);
  const double start = game.Time();
  coin->Spawn(BigNumber(7.0), spawn, target, 0.75f, 0, 0, 1);
  EXPECT_NEAR(coin->flyPos.x, ring.x, 1e-4);
  EXPECT_NEAR(coin->flyPos.y, ring.y, 1e-4);

  // Just past the way out to the ring, so that the tween read next is the one for the flight home.
  game.Seconds(TouchCoinProxy::kFlyOutTime + 0.05f);
  ASSERT_TRUE(coin->tweener.IsActive()) << "on its way home";
  EXPECT_NEAR(coin->tweener.Duration(), GetParam().seconds, 1e-3);

  const double wallet = MetaEnv::Coins();
  while (go->activeSelf() && game.Time() - start < 10) game.Frames(1);
  // The way out is taken off, leaving the flight home. Game time moves in whole frames, hence the
  // tolerance of three frames.
  const double flight = game.Time() - start - TouchCoinProxy::kFlyOutTime;
  EXPECT_NEAR(flight, GetParam().seconds, 3.0 / 60);
  EXPECT_NEAR(coin->transform().position().y, target.y, 1e-3);
  EXPECT_DOUBLE_EQ(MetaEnv::Coins() - wallet, 7);
}

INSTANTIATE_TEST_SUITE_P(Meta, CoinHomeFlight, ::testing::Values(FlightCase{10, 2}, FlightCase{2.5f, 0.5f}));

TEST(CoinFlight, CoinsFlyToTheTopBarsCoinIcon) {
  MetaEnv game;
  // The argument comes back when there is no icon to aim at, so it is a point no icon would have.
  eng::Vec3 icon = GainCoinCtrl::CoinTarget(eng::Vec3(99));
  ASSERT_NE(icon, eng::Vec3(99)) << "the top bar has its coin icon";
  SendChestGold(4, eng::Vec3(0), 10);
  auto& coins = GainCoinCtrl::Instance()->touchCoinDic[4];
  ASSERT_EQ(coins.size(), 7u);
  // The ring: seven points 0.75 around the start, the first straight above
  // it and the others counter-clockwise, 360/7 degrees apart.
  for (size_t i = 0; i < coins.size(); ++i) {
    ASSERT_TRUE(coins[i]);
    EXPECT_EQ(coins[i]->targetPos, icon);
    // The minus on the sine below turns the ring counter-clockwise. For i = 1 the angle is about
    // 51.4 degrees and the coin sits at about (-0.586, 0.468) from the start.
    const float a = static_cast<float>(i) * 51.42857f * eng::kDeg2Rad;
    EXPECT_NEAR(coins[i]->flyPos.x, -0.75f * std::sin(a), 1e-4);
    EXPECT_NEAR(coins[i]->flyPos.y, 0.75f * std::cos(a), 1e-4);
  }
}
