#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/app/Send.h"
#include "game/road/ItemProxy.h"
#include "game/road/RoadLoadMgr.h"
#include "game/road/TovrinRandom.h"
#include "tests/road/RoadTestEnv.h"

using namespace tovrin;
using eng::Vec3;

namespace {
void Near(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

std::vector<Vec3> PartPositions(const TovrinRoad& road) {
  std::vector<Vec3> out;
  for (auto& ref : road.itemList)
    for (auto& part : ref->childList) out.push_back(part->transform().position());
  return out;
}
}  // namespace

TEST(RoadBuild, PiecesJoinEndToEndFromTheOrigin) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  road->CreateLevel(2);  // straights and both turns
  ASSERT_GE(road->roadList.size(), 5u);
  EXPECT_EQ(road->roadList[0]->gameObject().name(), "Tovrin/Road/Road_0_start");
  Near(road->roadList[0]->transform().position(), {0, 0, 0});
  for (size_t i = 1; i < road->roadList.size(); ++i) {
    auto prev = road->roadList[i - 1]->GetPoints(eng::Spline::Space::World);
    auto cur = road->roadList[i]->GetPoints(eng::Spline::Space::World);
    Near(cur.front().position, prev.back().position);
    // It leaves along the line from the previous piece's last two points, level.
    Vec3 in = glm::normalize(prev.back().position - prev[prev.size() - 2].position);
    Vec3 out = glm::normalize(cur[1].position - cur[0].position);
    EXPECT_GT(glm::dot(in, out), 0.999f) << "piece " << i;
  }
  // The finish stands at the last point, facing on.
  auto last = road->roadList.back()->GetPoints(eng::Spline::Space::World);
  ASSERT_TRUE(road->final);
  Near(road->final->transform().position(), last.back().position);
  Near(road->final->transform().forward(), glm::normalize(last.back().position - last[last.size() - 2].position));
}

TEST(RoadBuild, ItemDistancesCountFromTheEndOfTheStartPiece) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  // Group 28: coins at x = -0.6 and 0.6, 5, 9 and 13 ahead of its origin.
  road->BuildLists({"Road_0_start", "Road_1_line"}, {{"ItemGroup_028", 0}, {"ItemGroup_028", 10}});
  ASSERT_EQ(road->itemList.size(), 2u);
  Near(road->itemList[0]->transform().position(), {0, 0, 40});
  Near(road->itemList[1]->transform().position(), {0, 0, 50});
  Near(road->itemList[0]->childList[0]->transform().position(), {-0.6f, 0.8f, 45});
  Near(road->itemList[1]->childList[5]->transform().position(), {0.6f, 0.8f, 63});
  // A road of the start piece alone puts the finish at its end.
  road->BuildLists({"Road_0_start"}, {});
  Near(road->final->transform().position(), {0, 0, 40});
  EXPECT_TRUE(road->itemList.empty());
}

TEST(RoadBuild, MissingPiecesAreSkippedAndTheNextJoinsThePrevious) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  eng::log::Capture cap;
  road->BuildLists({"Road_0_start", "Road_nope", "", "Road_1_line"}, {});
  ASSERT_EQ(road->roadList.size(), 2u);
  Near(road->roadList[1]->transform().position(), {0, 0, 40});
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "Failed Load_UIPrefab from Prefab/Tovrin/Road/Road_nope"));
  EXPECT_EQ(cap.Count(eng::log::Level::Error), 1);  // the empty name is skipped without a word
}

TEST(RoadBuild, LevelElevenComesFromItsFilesAndTwelveIsGenerated) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  std::vector<std::string> pieces;
  std::vector<ItemData> items;
  bool files = false;
  road->LevelLists(11, pieces, items, &files);
  EXPECT_TRUE(files);
  auto fromFile = RoadLoadMgr::Instance().LoadLevel("Tovrin", "Level_11");
  ASSERT_EQ(pieces.size(), fromFile.size() + 1);
  EXPECT_EQ(pieces.front(), "Road_0_start");
  EXPECT_TRUE(std::equal(fromFile.begin(), fromFile.end(), pieces.begin() + 1));
  road->LevelLists(12, pieces, items, &files);
  EXPECT_FALSE(files);
  EXPECT_EQ(pieces.front(), "Road_0_start");
  EXPECT_EQ(std::vector<std::string>(pieces.begin() + 1, pieces.end()), road->randomLevel->roadList);
}

TEST(RoadBuild, AHandMadeLevelWithoutItsFilesIsGeneratedWithAnError) {
  roadtest::TempDir dir("nofiles");
  // The game's templates, but no level files at all.
  std::filesystem::copy(roadtest::GameResources() + "/Prefab", dir.root / "Prefab",
                        std::filesystem::copy_options::recursive);
  roadtest::Clean env(dir.str());
  TovrinRoad* road = env.Road();
  eng::log::Capture cap;
  road->CreateLevel(3);
  EXPECT_TRUE(cap.Contains(eng::log::Level::Error, "level 3: Level/Tovrin/Level_3 is missing; the level is generated instead"));
  EXPECT_GT(road->roadList.size(), 3u);
  EXPECT_FALSE(road->itemList.empty());
}

TEST(RoadBuild, TotalResetReturnsEverythingAndARebuildLaysTheSameRoad) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  road->CreateLevel(7);
  std::vector<Vec3> first = PartPositions(*road);
  size_t pieces = road->roadList.size(), items = road->itemList.size();
  // Coins taken in the run, and the finish's coins, come back with the next build.
  eng::GameObject* coin = road->itemList[0]->childList[0].get();
  coin->SetActive(false);
  eng::GameObject* finalCoin = &road->final->transform().Find("coin")->GetChild(0)->gameObject();
  finalCoin->SetActive(false);
  int copies = env.world->FindObjectOfType<ObjectPool>()->transform().childCount();

  Send::SendMsg(SendType::TotalReset);
  EXPECT_TRUE(road->roadList.empty());
  EXPECT_TRUE(road->itemList.empty());
  EXPECT_FALSE(road->final);
  EXPECT_FALSE(road->gameObject().activeSelf());

  env.ctrl->InitRoad(GameType::Tovrin);  // the save says level 1
  road->CreateLevel(7);
  EXPECT_EQ(road->roadList.size(), pieces);
  EXPECT_EQ(road->itemList.size(), items);
  std::vector<Vec3> second = PartPositions(*road);
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) Near(second[i], first[i]);
  EXPECT_TRUE(coin->activeSelf());
  EXPECT_TRUE(finalCoin->activeSelf());
  // Every copy came from the pool: nothing new was made for the same level.
  EXPECT_EQ(env.world->FindObjectOfType<ObjectPool>()->transform().childCount(), copies);
}

TEST(RoadBuild, PartsOnTheCentreLineStayOnTheCurvedRoad) {
  roadtest::Clean env;
  TovrinRoad* road = env.Road();
  // Group 27's pad lies on the centre line; on a turn it stays on the curve.
  road->BuildLists({"Road_0_start", "Road_4_left"}, {{"ItemGroup_027", 20}});
  eng::Spline* turn = road->roadList[1].get();
  for (auto& part : road->itemList[0]->childList) {
    Vec3 p = part->transform().position();
    eng::SplineSample s = turn->Project(p);
    EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z) - Vec3(s.position.x, 0, s.position.z)), 0, 0.05f) << part->name();
    // Turned with the road.
    EXPECT_GT(glm::dot(part->transform().forward(), s.forward), 0.999f);
  }
}
