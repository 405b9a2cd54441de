#pragma once
// A clean world with the pool, the skins worn at first start and a straight
// road of hand-made curves, on which the shipped player and sticks are built.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/spline/Spline.h"
#include "game/app/BattleCtrl.h"
#include "game/app/LocalSave.h"
#include "game/content/ObjectPool.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/RollerStickProxy.h"
#include "game/player/TovrinPlayer.h"
#include "game/road/RoadCtrl.h"
#include "game/road/RoadProxy.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

struct PlayerEnv : CleanWorld {
  int traceSink = -1;
  int runEnds = 0;
  nlohmann::json lastRunEnd;

  explicit PlayerEnv(int stickSkin = 3001, int riderSkin = 3101) {
    eng::Input::SetScreenSize(1080, 1920);
    ObjectPool::Instance();
    GradeMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    SkinMgr::Instance().InitDic();
    LocalSave::SetInt("3_Item_UseSkin", stickSkin);
    LocalSave::SetInt("3_Player_UseSkin", riderSkin);
    traceSink = eng::Trace::AddSink([this](const std::string& event, const nlohmann::json& fields) {
      if (event != "run_end") return;
      ++runEnds;
      lastRunEnd = fields;
    });
  }
  ~PlayerEnv() { eng::Trace::RemoveSink(traceSink); }

  // Curves laid end to end along +Z from the origin, registered as the Tovrin road.
  RoadProxy* MakeRoad(const std::vector<float>& lengths) {
    eng::GameObject* go = world->CreateObject("TestRoad");
    auto* road = go->AddComponent<RoadProxy>();
    float z = 0;
    for (float len : lengths) {
      eng::GameObject* piece = world->CreateObject("piece", &go->transform());
      auto* s = piece->AddComponent<eng::Spline>();
      s->SetType(eng::Spline::Type::Linear);
      s->SetSpace(eng::Spline::Space::World);
      s->SetPoints({eng::SplinePoint(eng::Vec3(0, 0, z)), eng::SplinePoint(eng::Vec3(0, 0, z + len))},
                   eng::Spline::Space::World);
      s->Rebuild();
      road->roadList.emplace_back(s);
      z += len;
    }
    RoadCtrl::Instance()->roadDic[GameType::Tovrin] = eng::Ref<RoadProxy>(road);
    return road;
  }

  // A solid strip under the road that the ground probe sees.
  eng::GameObject* MakeGround(float fromZ, float toZ, const std::string& tag = "Road", float topY = 0) {
    eng::GameObject* g = world->CreateObject("ground");
    g->SetTag(tag);
    g->SetLayer(eng::Layers::Ray);
    g->transform().SetPosition(eng::Vec3(0, topY - 0.5f, (fromZ + toZ) / 2));
    g->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(8, 1, toZ - fromZ));
    return g;
  }

  // The run controller set to Tovrin and the player built on the road, as start-up does.
  TovrinPlayer* MakePlayer(const std::vector<float>& road = {200}) {
    MakeRoad(road);
    BattleCtrl::Instance()->curGameType = GameType::Tovrin;
    PlayerCtrl* ctrl = PlayerCtrl::Instance();
    ctrl->Init();
    ctrl->InitPlayer();
    return dynamic_cast<TovrinPlayer*>(ctrl->GetPlayer(GameType::Tovrin));
  }

  static RollerStickProxy* Stick(TovrinPlayer* p) { return p ? p->rollerStickProxy.get() : nullptr; }
};

// A tagged trigger on a layer that reaches the wheels.
inline eng::GameObject* MakeItem(eng::World& w, const std::string& tag, const eng::Vec3& pos,
                                 const eng::Vec3& size = eng::Vec3(1)) {
  eng::GameObject* g = w.CreateObject(tag);
  g->SetTag(tag);
  g->SetLayer(eng::Layers::NameToLayer("Item"));
  g->transform().SetPosition(pos);
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(true);
  return g;
}

}  // namespace tovrin::test
