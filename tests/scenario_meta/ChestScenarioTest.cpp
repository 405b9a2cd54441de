#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "game/screens/meta/ChestWindow.h"
#include "game/screens/play/End_Tovrin.h"
#include "tests/meta/MetaEnv.h"
#include "tests/scenario/Headless.h"

using namespace tovrin;
using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

// Where the buttons of the end screen and the chest screen are, read from the
// shipped templates laid out on the headless screen (1080 x 1920), so the
// script taps what a finger would however the screens are arranged.
struct Spots {
  eng::Vec2 chestButton, chests[3], close;
};

Spots FindSpots() {
  Spots s{};
  MetaOptions o;
  o.level = 5;
  MetaEnv game(o);
  GameStateMgr::Instance().SwitchState(GameState::Battle);
  game.ctrl->GameOver(true, 1);
  game.Seconds(5);  // the end screen is up and its buttons have popped in
  auto* end = game.env->world->FindObjectOfType<End_Tovrin>();
  if (!end || !end->btnChest || !end->btnChest->gameObject().activeInHierarchy()) return s;
  s.chestButton = MetaEnv::CentreOf(end->btnChest->gameObject());
  WindowMgr::Instance().OpenWindow<ChestWindow>();
  game.Seconds(1);
  ChestWindow* w = ChestWindow::Instance();
  for (int i = 0; i < 3; ++i) s.chests[i] = MetaEnv::CentreOf(*w->itemProxyList.at(static_cast<size_t>(i))->itemGO);
  s.close = MetaEnv::CentreOf(w->btnClose->gameObject());
  return s;
}

std::string TapAt(double at, eng::Vec2 p) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.3f down %.0f %.0f\n%.3f up %.0f %.0f\n", at, p.x, p.y, at + 0.05, p.x, p.y);
  return buf;
}

// Level 5 played to the finish: legs closed at the start, open over the first
// centre saw and the pads, closed past the side saws, on the rails' spread
// over the rail stretch, then open, closed, open and closed through the last
// saws and the centre pad. Each change lifts the finger, presses at the right
// edge and sweeps left to close the legs, then opens them by the angle given
// (a quarter of the screen width is the whole range).
std::string WinLevelFive() {
  const int kWidth = 1080;
  struct Step {
    double distance;
    double degrees;
  };
  const Step plan[] = {{70, 90}, {150, 0}, {185, 90}, {262, 40}, {330, 90}, {354, 0}, {371, 90}, {392, 0}};
  std::ostringstream s;
  s << "# a tap on the main screen starts the run\n1.0 down 540 900\n";
  for (const Step& p : plan) {
    double t = 1.0 + (p.distance - 15) / 20;  // 20 units a second from 15 units into the road
    int x = std::min(kWidth - 1, static_cast<int>(p.degrees * kWidth / 360 + 0.5));
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.3f up 1079 900\n%.3f down 1079 900\n%.3f move 0 900\n%.3f move %d 900\n", t,
                  t + 0.02, t + 0.04, t + 0.06, x);
    s << buf;
  }
  s << "30.0 up 540 900\n";
  return s.str();
}

double SavedWallet(const std::string& dataDir) {
  eng::Prefs p;
  if (!p.Open(dataDir)) return -1;
  std::string number = p.GetString("NUMBER_KEY3_Coin", "");
  int units = p.GetInt("UNITS_KEY3_Coin", 0);
  double v = number.empty() ? 0 : std::stod(number);
  for (int i = 0; i < units; ++i) v *= 1000;
  return v;
}

std::vector<std::string> WindowLog(const HeadlessResult& r) {
  std::vector<std::string> out;
  for (auto& e : Events(r, "window")) out.push_back(e["name"].get<std::string>() + (e["open"].get<bool>() ? "+" : "-"));
  return out;
}

int IndexOf(const std::vector<std::string>& v, const std::string& x, int from = 0) {
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    if (v[i] == x) return i;
  return -1;
}

}  // namespace

TEST(ChestScenario, WinningLevelFiveOpensAChestTurnWhoseCoinsReachTheSavedWallet) {
  const Spots spots = FindSpots();
  ASSERT_GT(spots.chestButton.x, 0) << "the end screen has its chest button";

  std::string script = WinLevelFive();
  script += "# the end screen comes up two seconds after the finish\n";
  script += TapAt(31.0, spots.chestButton);
  script += "# three keys, three chests\n";
  script += TapAt(32.0, spots.chests[0]) + TapAt(32.5, spots.chests[1]) + TapAt(33.0, spots.chests[2]);
  script += "# out of keys: decline the video and leave\n";
  script += TapAt(37.0, spots.close);

  auto work = TempDir("chest_turn");
  fs::remove_all(work);
  auto data = (work / "data").string();
  auto r = RunHeadless({"--seconds", "41", "--data-dir", data, "--pref", "3_Level=int:5"}, work, script);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  auto ends = Events(r, "run_end");
  ASSERT_EQ(ends.size(), 1u) << r.traceText;
  EXPECT_TRUE(ends[0]["success"].get<bool>()) << "the script wins level 5";
  EXPECT_EQ(ends[0]["level_before"], 5);
  EXPECT_EQ(ends[0]["level_after"], 6);
  const double runPaid = std::floor(ends[0]["coins"].get<double>() * ends[0]["multiplier"].get<double>());

  auto windows = WindowLog(r);
  int over = IndexOf(windows, "GameOverWindow+");
  int chestOpen = IndexOf(windows, "ChestWindow+", over);
  int chestClose = IndexOf(windows, "ChestWindow-", chestOpen);
  int main = IndexOf(windows, "MainWindow+", chestClose);
  EXPECT_GE(over, 0);
  EXPECT_GT(chestOpen, over) << "the chest screen opens from the end screen (no chest button: did the keys of "
                                "level 5 arrive? the reward manager must be initialised at start-up)";
  EXPECT_GT(chestClose, chestOpen) << "and is left";
  EXPECT_GT(main, chestClose) << "back to the main screen";
  auto states = Events(r, "state");
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back()["to"], "Main");
  for (auto& e : Events(r, "log")) EXPECT_NE(e["level"], "error") << e.dump();

  // Three chests of 8 to 44 coins each, paid on top of the run's coins.
  const double wallet = SavedWallet(data);
  const double chests = wallet - runPaid;
  EXPECT_GE(chests, 3 * 8) << "wallet " << wallet << ", run " << runPaid;
  EXPECT_LE(chests, 3 * 44) << "wallet " << wallet << ", run " << runPaid;

  fs::remove_all(work);
}
