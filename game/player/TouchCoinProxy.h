#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tweener.h"
#include "game/economy/BigNumber.h"

namespace eng {
class Image;
class EventTrigger;
}  // namespace eng

namespace tovrin {

// One coin of a chest's payout: pops out to its point on a ring around where
// it appeared, then flies to the coin counter at a constant speed and pays
// its share on arrival. Positions are UI world positions.
class TouchCoinProxy : public eng::Behaviour {
  ENG_COMPONENT(TouchCoinProxy)
 public:
  static constexpr const char* kAtlas = "UI";
  static constexpr float kFlyOutTime = 0.3f;

  eng::Ref<eng::Image> imgCoin;        // "et/icon"
  eng::Ref<eng::EventTrigger> et;      // not used
  float spawnTime = 0;
  eng::Vec3 spawnPos{0};
  eng::Vec3 flyPos{0};
  eng::Vec3 targetPos{0};
  eng::Tweener tweener;
  bool canCollect = false;
  float speed = 5;                     // units per second on the way home
  BigNumber gain{0.0};

  // Finds the icon, puts the sprite of atlas "UI" on it and shows the coin.
  void Init(const std::string& _iconStr);
  void Spawn(const BigNumber& _gain, eng::Vec3 _spawnPos, eng::Vec3 _targetPos, float _radius, float _spawnTime,
             float angle, float size);
  // Sends the coin home once it has reached its ring point.
  void Collect();
  // Stops the movement and gives the coin back to the pool, hidden.
  void Clear();
  void InitMsg() {}
  void ClearMsg() {}

  // Template field: "speed".
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;

 private:
  static eng::Routine Delay(eng::Ref<TouchCoinProxy> self, float wait);
  void Arrive();
};

}  // namespace tovrin
