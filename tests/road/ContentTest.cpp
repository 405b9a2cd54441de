#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/core/Log.h"
#include "frontend/tools/LevelChecker.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

namespace {
std::string Problems(const LevelReport& r) {
  std::string s;
  for (auto& p : r.problems) s += "  " + p.kind + ": " + p.text + "\n";
  return s;
}
std::set<std::string> Kinds(const LevelReport& r) {
  std::set<std::string> k;
  for (auto& p : r.problems) k.insert(p.kind);
  return k;
}
}  // namespace

// The same checks as `tovrin level check`, over the hand-made levels and a
// range of generated ones (one test per level, so that they run side by side).
class ContentLevel : public ::testing::TestWithParam<int> {};

TEST_P(ContentLevel, HasNoProblems) {
  int lv = GetParam();
  roadtest::Clean env;
  eng::log::Capture cap;
  LevelChecker checker;
  LevelReport r = checker.Build(lv);
  EXPECT_TRUE(r.problems.empty()) << "level " << lv << ":\n" << Problems(r);
  EXPECT_EQ(r.fromFiles, lv <= 11);
  EXPECT_GT(r.coins, 0);
  if (lv <= 11) {
    EXPECT_GE(LevelChecker::kStartSegments + r.growth, LevelChecker::kRewardSegments);
  }
  EXPECT_EQ(cap.Count(eng::log::Level::Error), 0);
  EXPECT_EQ(cap.Count(eng::log::Level::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(HandMade, ContentLevel, ::testing::Range(1, 12));
INSTANTIATE_TEST_SUITE_P(Generated, ContentLevel, ::testing::Range(12, 61));

TEST(Content, LevelOneIsWonWithoutSteering) {
  roadtest::Clean env;
  LevelChecker checker;
  LevelReport r = checker.Build(1);
  for (auto& p : r.pieces) EXPECT_FALSE(p.rails) << p.name;
  // Only coins and pads: nothing to dodge, and the pads lie under closed legs.
  auto& pool = *ObjectPool::Instance();
  for (auto& i : r.items) {
    TemplateNode root = TemplateNode::Root(pool.GetPrefab("Tovrin/Item/" + i.name));
    for (int k = 0; k < root.childCount(); ++k) {
      std::string tag = root.Child(k).json().value("tag", std::string("Untagged"));
      EXPECT_TRUE(tag == "Coin" || tag == "Add" || tag == "Untagged") << i.name << " has " << tag;
      if (tag == "Add") {
        EXPECT_EQ(root.Child(k).localPosition().x, 0) << i.name;
      }
    }
  }
}

TEST(Content, TheCheckerFindsSeededFaults) {
  roadtest::TempDir dir("faults");
  dir.MirrorGame({"Level", "Item"});
  dir.Put("Level/Tovrin/Level_1.txt", "Road_1_line  Road_nope Road_1_line Road_1_line");
  dir.Put("Item/Tovrin/Level_1.txt", "ItemGroup_001 10\nItemGroup_002 30\nItemGroup_026 x1\nItemGroup_028 1000");
  // A wall across every lane at once, and an item standing on a rail piece.
  dir.Put("Prefab/Tovrin/Item/ItemGroup_wall.json", R"({"name": "ItemGroup_wall", "components": [{"type": "TovrinItem"}],
    "children": [{"prefab": "Prefab/Tovrin/Item/Parts/WallCenter", "position": [0, 0, 10]},
                 {"prefab": "Prefab/Tovrin/Item/Parts/WallSide", "position": [-2.8, 0, 10]},
                 {"prefab": "Prefab/Tovrin/Item/Parts/WallSide", "position": [2.8, 0, 10]},
                 {"name": "finalPoint", "position": [0, 0, 20]}]})");
  dir.Put("Level/Tovrin/Level_2.txt", "Road_1_line Road_8_track Road_1_line Road_1_line Road_1_line Road_1_line");
  dir.Put("Item/Tovrin/Level_2.txt", "ItemGroup_001 40\nItemGroup_wall 90\nItemGroup_005 112\nItemGroup_005 152");
  // Level 3 has no files at all. Level 4: rails out of reach, and a piece with a hole.
  dir.Put("Prefab/Tovrin/Track/Rail_far.json", R"({"name": "Rail_far", "children": [
      {"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": "railL",
       "components": [{"type": "Spline", "points": [[-3, 0, 0], [-3, 0, 13], [-3, 0, 26]]}]}]})");
  dir.Put("Prefab/Tovrin/Road/Road_far.json", R"({"prefab": "Prefab/Tovrin/Road/Road_8_track", "name": "Road_far",
    "components": [{"type": "SplineProxy", "itemList": [{"prefab": "Rail_far", "distance": 15},
                                                         {"prefab": "DeckOut_8", "distance": 40}]}],
    "set": {"Rail_8": {"name": "Rail_far"}}})");
  dir.Put("Prefab/Tovrin/Road/Road_hole.json", R"({"prefab": "Prefab/Tovrin/Road/Road_1_line", "name": "Road_hole",
    "components": [{"type": "SplineMesh", "clipTo": 0.3}]})");
  dir.Put("Level/Tovrin/Level_4.txt", "Road_1_line Road_1_line Road_far Road_1_line Road_hole Road_1_line");
  dir.Put("Item/Tovrin/Level_4.txt", "ItemGroup_005 2\nItemGroup_006 120");
  // Level 5: nothing to grow on, so no multiplier worth the name.
  dir.Put("Level/Tovrin/Level_5.txt", "Road_1_line Road_1_line");
  dir.Put("Item/Tovrin/Level_5.txt", "ItemGroup_001 10");

  roadtest::Clean env(dir.str());
  LevelChecker checker;
  std::map<int, std::set<std::string>> want = {
      {1, {"template", "file", "overlap", "past-end", "reward"}},
      {2, {"on-rail", "path"}},
      {3, {"file"}},
      {4, {"rail-reach", "path"}},
      {5, {"reward"}},
  };
  for (auto& [lv, kinds] : want) {
    LevelReport r = checker.Build(lv);
    EXPECT_EQ(Kinds(r), kinds) << "level " << lv << ":\n" << Problems(r);
  }
  // Each stretch no stance can ride is one problem that says where and why.
  auto path = [&](int lv) {
    std::vector<std::string> out;
    for (auto& p : checker.Build(lv).problems)
      if (p.kind == "path") out.push_back(p.text);
    return out;
  };
  auto two = path(2);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_NE(two[0].find("past the start piece): every spread hits ItemGroup_wall Obstacle"), std::string::npos) << two[0];
  auto four = path(4);
  ASSERT_EQ(four.size(), 1u);
  EXPECT_NE(four[0].find("(Road_hole, "), std::string::npos) << four[0];
  EXPECT_NE(four[0].find("no ground under the left wheel"), std::string::npos) << four[0];
}

// Where a rail piece's own road or a deck runs whole across the reach, three
// probes stand for all: the grid is the one a probe at every spread gives,
// on rail pieces with clipped roads, decks past the piece's end and both
// rail sides.
TEST(Content, RailPiecesSurveyAsWhenProbedAtEverySpread) {
  roadtest::Clean env;
  LevelChecker checker;
  int railPieces = 0;
  for (int lv : {4, 5, 8, 12, 13, 25, 50, 77}) {
    LevelReport r = checker.Build(lv, false);
    for (auto& p : r.pieces) railPieces += p.rails ? 1 : 0;
    checker.SetProbeEverySpread(false);
    RideGrid quick = checker.Survey(r);
    checker.SetProbeEverySpread(true);
    RideGrid every = checker.Survey(r);
    ASSERT_EQ(quick.samples(), every.samples()) << "level " << lv;
    for (int i = 0; i < quick.samples(); ++i)
      ASSERT_EQ(quick.cells[i], every.cells[i]) << "level " << lv << " at " << quick.At(i) << " (" << quick.piece[i] << ")";
  }
  EXPECT_GE(railPieces, 8);
}

TEST(Content, LevelToolsPrintAndExitAsDocumented) {
  auto run = [](const std::string& args, std::string& out) {
    std::string cmd = std::string(TOVRIN_BINARY) + " " + args + " --resources " + roadtest::GameResources() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    out.clear();
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    int rc = p ? pclose(p) : -1;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  };
  std::string out;
  ASSERT_EQ(run("level show 12 --json", out), 0) << out;
  auto j = nlohmann::json::parse(out);
  EXPECT_EQ(j["level"], 12);
  EXPECT_EQ(j["source"], "generated");
  EXPECT_EQ(j["pieces"][0]["name"], "Road_0_start");
  EXPECT_FALSE(j["items"].empty());
  ASSERT_EQ(run("level show 3", out), 0) << out;
  EXPECT_NE(out.find("level 3 (level files)"), std::string::npos) << out;
  EXPECT_EQ(run("level check --from 9 --to 13", out), 0) << out;
  EXPECT_NE(out.find("checked levels 9 to 13: no problems"), std::string::npos) << out;
  EXPECT_EQ(run("level check --from 5 --to 4", out), 2) << out;
}
