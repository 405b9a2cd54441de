/*
 * Drives the RoadLoad level editor component: it lays a level from text files, the generator or
 * hand edits, and writes it back as text. Each test starts from an Editor, which reads the game's
 * own resources but saves into a temporary folder, so a save can be compared with the source files
 * and never overwrites them. The tests read the component's lists directly, and these must stay in
 * step with the laid pieces and with what is saved.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/road/ItemProxy.h"
#include "game/road/RoadLoad.h"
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

// Members are destroyed in reverse order, so the world goes before the output folder is removed.
// The load pointer belongs to that world and must not outlive env.
struct Editor {
  roadtest::TempDir out{"editor"};
  roadtest::Clean env;
  RoadLoad* load;
  Editor() {
    std::filesystem::create_directories(out.root / "Level/Tovrin");
    std::filesystem::create_directories(out.root / "Item/Tovrin");
    env.world->CreateObject("ObjectPool")->AddComponent<ObjectPool>();
    load = env.world->CreateObject("RoadLoad")->AddComponent<RoadLoad>();
    load->saveFolder = out.str();
  }
};
}  // namespace

TEST(RoadLoad, ALoadedLevelSavesBackToTheSameFiles) {
  Editor e;
  e.load->level = "6";
  e.load->LoadRoad();
  auto pieces = RoadLoadMgr::Instance().LoadLevel("Tovrin", "Level_6");
  // The list holds just the file's pieces. Road_0_start is not put in front, as
  // TovrinRoad::LevelLists does.
  EXPECT_EQ(e.load->levelList, pieces);
  ASSERT_EQ(e.load->roadList.size(), pieces.size());
  EXPECT_NEAR(e.load->totalLength, RoadCtrl::GetTotalLength(e.load->roadList), 1e-3);
  Near(e.load->roadList[0]->transform().position(), {0, 0, 0});
  // Items stand where their distance says, counted from the first laid piece.
  ASSERT_FALSE(e.load->itemInfoList.empty());
  RoadItemInfo& first = e.load->itemInfoList[0];
  EXPECT_EQ(first.prefab->name(), "ItemGroup_001");
  // GetSplineListPoint takes a fraction of the road, so the item's distance is divided by the
  // total length first.
  PointData at = RoadCtrl::Instance()->GetSplineListPoint(e.load->roadList, first.progress / e.load->totalLength,
                                                           e.load->totalLength);
  Near(first.prefab->transform().position(), at.pos);

  ASSERT_TRUE(e.load->SaveRoad());
  std::string res = roadtest::GameResources();
  // Read in binary, like TempDir::Read, so the comparison covers every byte, line ends included.
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(e.out.Read("Level/Tovrin/Level_6.txt"), read(res + "/Level/Tovrin/Level_6.txt"));
  EXPECT_EQ(e.out.Read("Item/Tovrin/Level_6.txt"), read(res + "/Item/Tovrin/Level_6.txt"));
}

TEST(RoadLoad, HandEditsAreLaidLikeTheGameAndSaved) {
  Editor e;
  e.load->level = "30";
  auto& pool = *ObjectPool::Instance();
  e.load->AddRoadLine(pool.GetPrefab("Tovrin/Road/Road_1_line"), false);
  e.load->AddRoadLine(pool.GetPrefab("Tovrin/Road/Road_4_left"), false);
  e.load->AddRoadLine(pool.GetPrefab("Tovrin/Road/Road_1_line"), false);
  EXPECT_EQ(e.load->levelList, (std::vector<std::string>{"Road_1_line", "Road_4_left", "Road_1_line"}));
  // The first straight is 30 long and starts at the origin, so the turn begins at z = 30.
  Near(e.load->roadList[1]->transform().position(), {0, 0, 30});
  // Takes off the last piece; the saved text below still has the first straight and the turn.
  e.load->RemoveRoadLine();
  EXPECT_EQ(e.load->levelList.size(), 2u);
  EXPECT_EQ(e.load->roadList.size(), 2u);
  EXPECT_NEAR(e.load->totalLength, RoadCtrl::GetTotalLength(e.load->roadList), 1e-3);

  eng::GameObject* a = e.load->AddItem("ItemGroup_028", 5);
  eng::GameObject* b = e.load->AddItem("ItemGroup_026", 40);
  ASSERT_TRUE(a && b);
  e.load->SetItem(b, 50);  // moved: the new distance is what gets saved
  e.load->RemoveItem(a);
  EXPECT_EQ(e.load->itemInfoList.size(), 1u);
  // An unknown group returns null and leaves no entry behind, or the saved item file would show
  // it.
  EXPECT_EQ(e.load->AddItem("ItemGroup_nope", 1), nullptr);
  ASSERT_TRUE(e.load->SaveRoad());
  EXPECT_EQ(e.out.Read("Level/Tovrin/Level_30.txt"), "Road_1_line Road_4_left");
  EXPECT_EQ(e.out.Read("Item/Tovrin/Level_30.txt"), "ItemGroup_026 50");

  e.load->posList = {{0, 0, 0}, {0, 0, 5}};
  e.load->RefreshLevel();
  EXPECT_EQ(e.load->splinePoints.size(), 2u);
  e.load->Reset();
  EXPECT_TRUE(e.load->roadList.empty());
  EXPECT_TRUE(e.load->itemInfoList.empty());
  EXPECT_EQ(e.load->totalLength, 0);
  // Reset leaves a single point at the origin rather than an empty curve.
  ASSERT_EQ(e.load->splinePoints.size(), 1u);
  EXPECT_EQ(e.load->splinePoints[0], eng::SplinePoint(Vec3(0)));
  EXPECT_EQ(e.load->transform().childCount(), 0);
}

TEST(RoadLoad, RandomModeShowsTheGeneratedLevelAndNeverSaves) {
  Editor e;
  e.load->m_model = RoadLoadModel::Random;
  e.load->level = "21";
  e.load->LoadRoad();
  TovrinRandom* gen = e.load->gameObject().GetComponent<TovrinRandom>();
  ASSERT_NE(gen, nullptr);
  EXPECT_EQ(e.load->levelList, gen->roadList);
  EXPECT_EQ(e.load->itemInfoList.size(), gen->itemList.size());
  eng::log::Capture cap;
  EXPECT_FALSE(e.load->SaveRoad());
  EXPECT_FALSE(std::filesystem::exists(e.out.root / "Level/Tovrin/Level_21.txt"));
  // Starts with a digit on purpose: a parser that stops at the first bad character would load
  // level 2.
  e.load->level = "2x";
  e.load->LoadRoad();
  EXPECT_TRUE(cap.Has(eng::log::Level::Error, "RoadLoad: level \"2x\" is not a number"));
  // Without a save folder nothing is written, in any mode.
  e.load->m_model = RoadLoadModel::Level;
  e.load->saveFolder.clear();
  EXPECT_FALSE(e.load->SaveRoad());
}
