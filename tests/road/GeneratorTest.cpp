#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/core/Random.h"
#include "game/road/TovrinRandom.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;

namespace {
bool Member(const std::vector<std::string>& list, const std::string& n) {
  return std::find(list.begin(), list.end(), n) != list.end();
}

struct Gen {
  roadtest::Clean env;
  TovrinRandom* gen;
  Gen() {
    env.world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    gen = env.world->CreateObject("Road")->AddComponent<TovrinRandom>();
    gen->Init();
  }
};
}  // namespace

TEST(Generator, ALevelNumberAlwaysGivesTheSameRoad) {
  std::vector<std::string> road;
  std::vector<ItemData> items;
  {
    Gen g;
    g.gen->RandomLevel(GameType::Tovrin, 37);
    road = g.gen->roadList;
    items = g.gen->itemList;
    // Draws made before do not matter: generation seeds itself.
    eng::Random::InitState(999);
    eng::Random::NextUInt();
    g.gen->RandomLevel(GameType::Tovrin, 12);
    g.gen->RandomLevel(GameType::Tovrin, 37);
    EXPECT_EQ(g.gen->roadList, road);
    EXPECT_EQ(g.gen->itemList, items);
  }
  Gen fresh;  // and so does a new process
  fresh.gen->RandomLevel(GameType::Tovrin, 37);
  EXPECT_EQ(fresh.gen->roadList, road);
  EXPECT_EQ(fresh.gen->itemList, items);
  fresh.gen->RandomLevel(GameType::Tovrin, 38);
  EXPECT_NE(fresh.gen->roadList, road);
  // Nothing happens for the game type None.
  auto before = fresh.gen->roadList;
  fresh.gen->RandomLevel(GameType::None, 37);
  EXPECT_EQ(fresh.gen->roadList, before);
}

TEST(Generator, EveryLevelKeepsTheRulesOfTheWalks) {
  Gen g;
  TovrinRandom& r = *g.gen;
  float line = r.GetRoadLength("Road_1_line");
  ASSERT_GT(line, 0);
  for (int lv = 12; lv <= 160; ++lv) {
    SCOPED_TRACE("level " + std::to_string(lv));
    r.RandomLevel(GameType::Tovrin, lv);
    const auto& road = r.roadList;
    ASSERT_GE(road.size(), 4u);
    EXPECT_EQ(road[0], "Road_1_line");
    EXPECT_EQ(road[1], "Road_1_line");

    int rails = 0;
    std::vector<int> turns;  // +1 left, -1 right
    for (auto& n : road) {
      bool left = Member(r.turnLeftRoadList, n) || Member(r.trackLeftList, n);
      bool right = Member(r.turnRightRoadList, n) || Member(r.trackRightList, n);
      if (left) turns.push_back(1);
      if (right) turns.push_back(-1);
      if (Member(r.trackLineList, n) || Member(r.trackLeftList, n) || Member(r.trackRightList, n)) ++rails;
    }
    EXPECT_LE(rails, 3);
    EXPECT_GE(turns.size(), 2u);
    EXPECT_LE(turns.size(), 4u);
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_NE(turns[i], turns[i - 1]);

    // Pieces before the items' end are measured; the appended straights cover the items.
    float total = 0;
    std::vector<std::pair<float, float>> railSpans;
    for (auto& n : road) {
      float len = r.GetRoadLength(n);
      if (Member(r.trackLineList, n) || Member(r.trackLeftList, n) || Member(r.trackRightList, n))
        railSpans.push_back({total, total + len});
      total += len;
    }
    ASSERT_FALSE(r.itemList.empty());
    EXPECT_EQ(r.itemList[0].distance, 20);
    std::map<std::string, int> lastSeen;
    for (size_t i = 0; i < r.itemList.size(); ++i) {
      const ItemData& it = r.itemList[i];
      float len = r.GetItemData(it.name)->length;
      EXPECT_LE(it.distance + len, total + 1e-3f) << it.name << " runs past the road";
      for (auto& [a, b] : railSpans) EXPECT_FALSE(it.distance < b && it.distance + len > a) << it.name << " on a rail piece";
      int id = std::stoi(it.name.substr(10));
      if (id < 26 && lastSeen.count(it.name)) {
        EXPECT_GT(static_cast<int>(i) - lastSeen[it.name], 5) << it.name;
      }
      lastSeen[it.name] = static_cast<int>(i);
      if (i) {
        EXPECT_GE(it.distance, r.itemList[i - 1].distance + r.GetItemData(r.itemList[i - 1].name)->length);
      }
    }
  }
}

TEST(Generator, GapsShrinkByFiveAfterEachOfTheFirstItems) {
  Gen g;
  TovrinRandom& r = *g.gen;
  int checked = 0;
  for (int lv = 12; lv < 40; ++lv) {
    r.RandomLevel(GameType::Tovrin, lv);
    // Where no step between them found the way blocked, gap k is the drawn start gap less 5k.
    auto& it = r.itemList;
    if (it.size() < 4) continue;
    std::vector<float> gaps;
    for (size_t i = 1; i < 4; ++i) gaps.push_back(it[i].distance - it[i - 1].distance - r.GetItemData(it[i - 1].name)->length);
    if (gaps[0] - gaps[1] == 5 && gaps[1] - gaps[2] == 5) {
      EXPECT_GE(gaps[0], 15);
      EXPECT_LE(gaps[0], 20);
      ++checked;
    }
  }
  EXPECT_GT(checked, 5);
}

TEST(Generator, CoolDownAndNames) {
  EXPECT_EQ(TovrinRandom::GetItemIndexStr(7), "007");
  EXPECT_EQ(TovrinRandom::GetItemIndexStr(42), "042");
  EXPECT_EQ(TovrinRandom::GetItemIndexStr(123), "123");
  Gen g;
  TovrinRandom& r = *g.gen;
  r.coolDownItemDic = {{3, {5}}, {4, {1}}, {9, {2}}};
  r.CoolDown(9);
  EXPECT_EQ(r.coolDownItemDic.size(), 2u);  // 4 is free again
  EXPECT_EQ(r.coolDownItemDic[3].count, 4);
  EXPECT_EQ(r.coolDownItemDic[9].count, 2);  // the group just placed is not counted down
  // Missing templates: a piece measures 0, a group is no candidate.
  EXPECT_EQ(r.GetRoadLength("Road_nope"), 0);
  EXPECT_FALSE(r.GetItemData("ItemGroup_999").has_value());
  EXPECT_NEAR(r.GetItemData("ItemGroup_001")->length, 38, 1e-4);
}

// The exact lists of a few levels pin the order and ranges of the draws: a
// change in how the walks draw shows here first. Pieces as listed (the start
// piece is not part of them), items as name@distance.
TEST(Generator, GoldenListsOfSomeLevels) {
  struct Golden {
    int lv;
    const char* pieces;
    const char* items;
  };
  const Golden golden[] = {
      {12,
       "Road_1_line Road_1_line Road_6_left Road_7_Right Road_21_track Road_6_left Road_1_line Road_1_line Road_1_line Road_1_line Road_1_line Road_24_trackDown",
       "ItemGroup_016@20 ItemGroup_011@75 ItemGroup_027@117 ItemGroup_018@216 ItemGroup_020@268 ItemGroup_002@298 ItemGroup_026@336 ItemGroup_028@356 ItemGroup_028@376"},
      {13,
       "Road_1_line Road_1_line Road_16_trackLeft Road_8_track Road_1_line Road_2_left Road_5_right Road_1_line Road_1_line Road_1_line Road_1_line Road_1_line Road_1_line Road_1_line",
       "ItemGroup_024@20 ItemGroup_028@176 ItemGroup_012@196 ItemGroup_002@226 ItemGroup_009@264 ItemGroup_014@300 ItemGroup_007@334 ItemGroup_008@364 ItemGroup_003@394 ItemGroup_023@432 ItemGroup_017@464"},
      {100,
       "Road_1_line Road_1_line Road_5_right Road_6_left Road_1_line Road_1_line Road_11_track_updown Road_14_track Road_12_track_updown",
       "ItemGroup_004@20 ItemGroup_014@69 ItemGroup_008@115 ItemGroup_003@152 ItemGroup_001@192"},
      {1000,
       "Road_1_line Road_1_line Road_1_line Road_21_track Road_5_right Road_1_line Road_1_line Road_14_track Road_6_left Road_1_line Road_1_line",
       "ItemGroup_019@20 ItemGroup_026@70 ItemGroup_026@160 ItemGroup_017@180 ItemGroup_007@218 ItemGroup_011@248 ItemGroup_015@358 ItemGroup_023@392 ItemGroup_004@424"},
  };
  Gen g;
  for (const Golden& want : golden) {
    SCOPED_TRACE("level " + std::to_string(want.lv));
    g.gen->RandomLevel(GameType::Tovrin, want.lv);
    std::string pieces, items;
    for (auto& n : g.gen->roadList) pieces += (pieces.empty() ? "" : " ") + n;
    for (auto& it : g.gen->itemList) items += (items.empty() ? "" : " ") + fmt::format("{}@{}", it.name, it.distance);
    EXPECT_EQ(pieces, want.pieces);
    EXPECT_EQ(items, want.items);
  }
}

// The walk's distance runs on past the last group (its gap, and steps of 10
// over a rail piece that no group fits before): only a group that really
// hangs past the end gets a straight piece more.
TEST(Generator, AStraightPieceIsAppendedOnlyUnderAGroupPastTheEnd) {
  Gen g;
  TovrinRandom& r = *g.gen;
  r.RandomLevel(GameType::Tovrin, 12);
  // Its last group ends at 396, the walked road at 458.4 (ending in a rail piece).
  const ItemData& last = r.itemList.back();
  EXPECT_EQ(last.distance + r.GetItemData(last.name)->length, 396);
  EXPECT_EQ(r.roadList.size(), 12u);
  EXPECT_EQ(r.roadList.back(), "Road_24_trackDown");
}
