#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Math.h"
#include "game/player/PlayerProxy.h"
#include "game/player/TriggerState.h"

namespace eng {
class Animator;
class Collider;
}  // namespace eng

namespace tovrin {

class AnimIKProxy;
class RagdollProxy;
class RollerStickProxy;

// The rider of the roller stick: steering, contacts, death, skins, leg
// posing and the finish (up to 13 stairs that set the coin multiplier, then
// a straight bonus run worth 20). Reports the end of a run to the run
// controller exactly once.
//
// The character models are the children of "Ctrl/model/human", named by
// their skin id; the worn one is shown. The player's own body trigger kills
// on "Saw".
class TovrinPlayer : public PlayerProxy {
  ENG_COMPONENT(TovrinPlayer)
 public:
  static constexpr int kHiddenRiderStick = 3003;  // the stick skin that rides without a character

  eng::Ref<RollerStickProxy> rollerStickProxy;
  eng::Ref<eng::Animator> m_anim;
  eng::Ref<AnimIKProxy> animIK;
  eng::Vec3 boneEulerL{0, 0, 0};
  eng::Vec3 boneEulerR{0, 0, 0};
  eng::Vec3 finalPos{0, 0, 0};
  float finalLenght = 6.3f;        // one finish stair
  float finalRemoveOffset = 0.5f;  // the stair takes its segment this far before its end
  bool canRemove = true;
  int32_t rewardLevel = 1;  // stair being climbed, from 1
  int32_t maxRewardLevel = 14;
  float rewardDis = 57.5f;  // length of the bonus run
  eng::Vec3 targetPos{0, 0, 0};
  float curOutGroundTime = 0;
  float canOutGroundTime = 0.25f;
  bool canHit = true;
  float curCoolTime = 0;
  float maxCoolTime = 0.05f;
  eng::Ref<RagdollProxy> ragdollProxy;
  eng::Ref<eng::GameObject> lastHitItem;

  void Init() override;
  void Spawn() override;
  void Reset() override;
  void SetRoad(RoadProxy* road) override;
  void Ctrl(float dir) override;
  void SwitchState(PlayerState state) override;
  void m_Update() override;
  void ChangeSkin() override;
  void Move() override;
  void Complete() override;
  void SetCameraPos() override;

  // Adds `count` full segments at once (a stick upgrade bought meanwhile).
  void AddStick(int count);
  // Puts the character on the stick's apex.
  void SetModelPos();
  // Replaces the stick by the one of the worn stick skin.
  void SetStick();
  // A contact of the stick's wheels ("Wheel") or of the body ("Player").
  void HitAction(TriggerState triggerState, const std::string& m_name, eng::Transform* hitItem);
  // Poses the upper legs to the stick's opening (the model's IK pass).
  void AnimatorIKAction(int layerIndex);

  void OnTriggerEnter(eng::Collider& other) override;

 private:
  void Win(float multiplier);
  void RemoveIKAction();
  float StepTime() const;
};

}  // namespace tovrin
