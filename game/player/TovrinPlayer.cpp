/*
 * Drives the rider through a run, with playerState deciding what each update does. Move checks the
 * stick's length and ground contact, Complete climbs the stairs at the cost of one segment each,
 * and RewardTime covers the bonus stretch. Contacts arrive through HitAction, which changes the
 * stick or ends the run. SwitchState handles death and Win handles success, each reporting to
 * BattleCtrl. ChangeSkin wires the worn model's animator, leg posing and ragdoll, then SetStick
 * swaps the stick, so both are rebuilt together.
 */
#include "game/player/TovrinPlayer.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/content/ObjectPool.h"
#include "game/data/SkinType.h"
#include "game/economy/SkinMgr.h"
#include "game/player/AnimIKProxy.h"
#include "game/player/RagdollProxy.h"
#include "game/player/RollerStickProxy.h"
#include "game/ui/SettingsMgr.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TovrinPlayer);

namespace {
constexpr const char* kStickPath = "Tovrin/RollerStick";
constexpr const char* kCoinFx = "Particle/fxGetCoin";
constexpr float kCoinFxTime = 1.0f;
constexpr float kObstacleShrink = 0.5f;  // segments
constexpr float kStairHeight = 1.12f;
constexpr float kBonusMultiplier = 20.0f;

void Vibrate(VibrateType type) { SettingsMgr::Instance().Vibrate(type); }
void PlayCut() {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound("cut");
}
}  // namespace

// Timers and distances advance by the fixed step, so m_Update has to run once per fixed step to
// keep real speeds.
float TovrinPlayer::StepTime() const { return eng::Time::fixedDeltaTime(); }

void TovrinPlayer::Init() { PlayerProxy::Init(); }
void TovrinPlayer::SetRoad(RoadProxy* road) { PlayerProxy::SetRoad(road); }
void TovrinPlayer::SetCameraPos() { PlayerProxy::SetCameraPos(); }

void TovrinPlayer::Spawn() {
  SetPlayerPos();
  SetCameraPos();
  ChangeSkin();
  SetModelPos();
}

void TovrinPlayer::Reset() {
  PlayerProxy::Reset();
  if (RollerStickProxy* stick = rollerStickProxy.get()) stick->Reset();
  RemoveIKAction();
  // Forgetting the last contact lets the same object count again in the next run.
  lastHitItem.reset();
  curOutGroundTime = 0;
  rewardLevel = 1;
  canRemove = true;
  canHit = true;
  curCoolTime = 0;
}

void TovrinPlayer::RemoveIKAction() {
  if (AnimIKProxy* ik = animIK.get(); ik && ik->HasActions()) ik->RemoveAction(this);
}

void TovrinPlayer::AddStick(int count) {
  if (RollerStickProxy* stick = rollerStickProxy.get())
    for (int i = 0; i < count; ++i) stick->AddStickCube(1);
  SetModelPos();
}

void TovrinPlayer::SetModelPos() {
  RollerStickProxy* stick = rollerStickProxy.get();
  // After death the character is left to the ragdoll and no longer follows the apex.
  if (!stick || playerState == PlayerState::Dead) return;
  eng::GameObject* apex = stick->center.get();
  if (!apex || !human || !ctrlParent) return;
  // The apex is converted into the parent's space because the model's position is local; only the
  // height is taken over.
  const float h = ctrlParent->transform().InverseTransformPoint(apex->transform().position()).y;
  human->transform().SetLocalPosition(eng::Vec3(0, h, 0));
}

void TovrinPlayer::Ctrl(float dir) {
  if (playerState != PlayerState::Move && playerState != PlayerState::RewardTime) return;
  RollerStickProxy* stick = rollerStickProxy.get();
  if (stick) stick->CtrlRot(dir);
  // A turn of 30 with a maximum of 60 blends at 0.5; a maximum of 0 would divide by zero, so it
  // gives 0.
  const float blend = stick && stick->baseMaxRot != 0 ? stick->curRot / stick->baseMaxRot : 0.0f;
  if (eng::Animator* anim = m_anim.get()) anim->SetFloat("Blend", blend);
}

void TovrinPlayer::SwitchState(PlayerState state) {
  // Repeating the current state does nothing, so several deadly contacts in a row report one game
  // over.
  if (playerState == state) return;
  playerState = state;
  if (state != PlayerState::Dead) return;
  if (RagdollProxy* ragdoll = ragdollProxy.get()) ragdoll->SetRig(false);
  if (RollerStickProxy* stick = rollerStickProxy.get()) stick->Dead();
  // An enabled animator would keep writing bone poses over the ragdoll's.
  if (eng::Animator* anim = m_anim.get()) anim->SetEnabled(false);
  if (BattleCtrl* battle = BattleCtrl::Instance()) battle->GameOver(false, 1);
}

void TovrinPlayer::Win(float multiplier) {
  // Idle comes first: m_Update no longer advances the run in that state, and HitAction ignores
  // contacts.
  SwitchState(PlayerState::Idle);
  if (eng::Animator* anim = m_anim.get()) anim->SetBool("Win", true);
  if (BattleCtrl* battle = BattleCtrl::Instance()) battle->GameOver(true, multiplier);
  Send::SendMsg(SendType::SetRotCamera, Objs{transform().position()});
}

void TovrinPlayer::Complete() {
  curDis = 0;
  SwitchState(PlayerState::Complete);
  // Later positions are computed as finalPos plus curDis along the forward direction, so both are
  // set anew here.
  finalPos = transform().position();
}

void TovrinPlayer::Move() {
  PlayerProxy::Move();
  // The step that ends the road hands over to the stairs, where nobody falls.
  if (playerState != PlayerState::Move) return;
  RollerStickProxy* stick = rollerStickProxy.get();
  // A used-up stick kills at once, without the grace time that loss of ground contact gets.
  if (stick && stick->GetTotalLength() <= 0) {
    SwitchState(PlayerState::Dead);
    return;
  }
  if (!stick || stick->inGround) {
    curOutGroundTime = 0;
  } else {
    // Time off the ground must be unbroken: one grounded step sets it back to 0, and reaching 0.25
    // seconds is fatal.
    curOutGroundTime += StepTime();
    if (curOutGroundTime >= canOutGroundTime) SwitchState(PlayerState::Dead);
  }
}

void TovrinPlayer::m_Update() {
  const float dt = StepTime();
  if (!canHit) {
    curCoolTime += dt;
    if (curCoolTime >= maxCoolTime) {
      curCoolTime = 0;
      canHit = true;
    }
  }
  switch (playerState) {
    case PlayerState::RewardTime: {
      // The clamp makes the last step land exactly on the end, whatever the speed.
      curDis = std::clamp(curDis + dt * speed, 0.0f, rewardDis);
      transform().SetPosition(finalPos + transform().forward() * curDis);
      SetCameraPos();
      if (curDis >= rewardDis) {
        curDis = 0;
        Win(kBonusMultiplier);
      }
      break;
    }
    case PlayerState::Complete: {
      curDis = std::clamp(curDis + dt * speed, 0.0f, finalLenght);
      // With the default values the segment goes at 5.8 of 6.3. Several steps fall in that last
      // stretch, so canRemove limits it to one segment per stair.
      if (curDis >= finalLenght - finalRemoveOffset && canRemove) {
        canRemove = false;
        RollerStickProxy* stick = rollerStickProxy.get();
        // The last segment is never spent. Running short on stair 4 pays for the 3 stairs already
        // climbed.
        if (!stick || stick->SegmentCount() < 2) {
          Win(static_cast<float>(rewardLevel - 1));
          return;
        }
        // Each stair takes one segment; the rider stands one stair higher.
        stick->RemoveStackHeight(1, false, true);
        if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound("stair");
        // The height is set from the level, not added up: stair 3 stands at 3.36.
        targetPos.y = static_cast<float>(rewardLevel) * kStairHeight;
        if (auto* c = CtrlTransform()) c->SetLocalPosition(targetPos);
      }
      transform().SetPosition(finalPos + transform().forward() * curDis);
      SetCameraPos();
      if (curDis >= finalLenght) {
        // The end of this stair becomes the start of the next, or of the bonus run, so curDis
        // restarts at 0 with it.
        finalPos = transform().position();
        curDis = 0;
        canRemove = true;
        rewardLevel += 1;
      }
      if (rewardLevel >= maxRewardLevel) SwitchState(PlayerState::RewardTime);
      break;
    }
    case PlayerState::Move:
      Move();
      break;
    case PlayerState::Idle:
    case PlayerState::Dead:
      break;
  }
  SetModelPos();
}

void TovrinPlayer::ChangeSkin() {
  // Zero marks the leg angles as not yet read; AnimatorIKAction then takes them from the new
  // model.
  boneEulerL = boneEulerR = eng::Vec3(0, 0, 0);
  // The action sits on the old model's proxy, so it must go before animIK is pointed at the new
  // one.
  RemoveIKAction();
  SkinMgr& skins = SkinMgr::Instance();
  const std::string riderId = std::to_string(skins.GetCurUseSkin(GameType::Tovrin, SkinType::Player));
  if (eng::GameObject* holder = human.get()) {
    eng::Transform& ht = holder->transform();
    for (int i = 0; i < ht.childCount(); ++i) {
      eng::GameObject& model = ht.GetChild(i)->gameObject();
      const bool worn = model.name() == riderId;
      model.SetActive(worn);
      if (!worn) continue;
      eng::Animator* anim = model.GetComponent<eng::Animator>();
      m_anim = eng::Ref<eng::Animator>(anim);
      if (anim) anim->SetEnabled(true);
      AnimIKProxy* ik = Util::AddMissingComponent<AnimIKProxy>(&model);
      animIK = eng::Ref<AnimIKProxy>(ik);
      eng::Ref<TovrinPlayer> self(this);
      ik->AddAction(this, [self](int layer) {
        if (TovrinPlayer* p = self.get()) p->AnimatorIKAction(layer);
      });
      RagdollProxy* ragdoll = Util::AddMissingComponent<RagdollProxy>(&model);
      ragdollProxy = eng::Ref<RagdollProxy>(ragdoll);
      ragdoll->SetRig(true);
      if (anim) anim->Rebind();
    }
    // The holder is hidden as a whole for this one stick skin, even though a model below it is
    // still chosen and wired.
    holder->SetActive(skins.GetCurUseSkin(GameType::Tovrin, SkinType::Item) != kHiddenRiderStick);
  }
  SetStick();
}

void TovrinPlayer::SetStick() {
  ObjectPool* pool = ObjectPool::Instance();
  if (RollerStickProxy* old = rollerStickProxy.get()) {
    // The old stick must not report to this player from the pool. The empty callback also lets a
    // reused copy be bound again below.
    old->triggerAction = nullptr;
    old->Reset();
    if (pool) pool->Reclaim(&old->gameObject(), false);
  }
  rollerStickProxy.reset();
  if (!pool) return;
  const int stickId = SkinMgr::Instance().GetCurUseSkin(GameType::Tovrin, SkinType::Item);
  eng::GameObject* go = pool->GetObj(kStickPath + std::to_string(stickId));
  if (!go) return;
  RollerStickProxy* stick = Util::AddMissingComponent<RollerStickProxy>(go);
  if (eng::GameObject* parent = itemParent.get()) go->transform().SetParent(&parent->transform(), false);
  go->transform().SetLocalPosition(eng::Vec3(0, 0, 0));
  // A copy back from the pool may carry the turn it had when it was reclaimed.
  go->transform().SetLocalRotation(eng::Identity());
  stick->Init();
  if (!stick->triggerAction) {
    eng::Ref<TovrinPlayer> self(this);
    stick->triggerAction = [self](TriggerState state, const std::string& name, eng::Transform* hit) {
      if (TovrinPlayer* p = self.get()) p->HitAction(state, name, hit);
    };
  }
  rollerStickProxy = eng::Ref<RollerStickProxy>(stick);
  stick->Spawn();
}

void TovrinPlayer::HitAction(TriggerState triggerState, const std::string& m_name, eng::Transform* hitItem) {
  if (playerState == PlayerState::Idle || playerState == PlayerState::Dead || !hitItem) return;
  eng::GameObject& item = hitItem->gameObject();
  if (item.CompareTag("Untagged")) return;
  RollerStickProxy* stick = rollerStickProxy.get();

  if (triggerState == TriggerState::Stay) {
    if (m_name == "Wheel" && item.CompareTag("Add")) {
      Vibrate(VibrateType::Continuous);
      // Each stay report adds one step's time as length, so growth follows how long the contact
      // lasts.
      if (stick) stick->AddStickLength(StepTime(), true, true);
    }
    return;
  }
  if (triggerState != TriggerState::Enter) return;
  // Several colliders of the stick can enter the same object, which counts once. Only the latest
  // object is remembered, so touching another in between makes it count again.
  if (lastHitItem.get() == &item) return;
  lastHitItem = eng::Ref<eng::GameObject>(&item);

  const std::string tag = item.tag();
  if (m_name == "Wheel") {
    if (tag == "Coin") {
      if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound("getCoin");
      const eng::Vec3 at = hitItem->position();
      item.SetActive(false);
      if (BattleCtrl* battle = BattleCtrl::Instance()) {
        battle->GetCoin();
        battle->ShowEffect(at, kCoinFx, kCoinFxTime, nullptr);
      }
      Vibrate(VibrateType::Little);
    } else if (tag == "Obstacle") {
      // Both obstacle kinds share this cooldown, so neighbouring blocks hit within 0.05 seconds
      // cost the stick only once. Saws ignore it.
      if (canHit) {
        canHit = false;
        if (stick) stick->ReduceLength(kObstacleShrink);
        PlayCut();
      }
    } else if (tag == "Obstacle2") {
      if (canHit) {
        canHit = false;
        if (stick) stick->RemoveStackHeight(1, true, true);
        Vibrate(VibrateType::Medium);
        PlayCut();
      }
    } else if (tag == "Saw") {
      PlayCut();
      SwitchState(PlayerState::Dead);
      Vibrate(VibrateType::Medium);
    }
  } else if (m_name == "Player" && tag == "Saw") {
    PlayCut();
    SwitchState(PlayerState::Dead);
    Vibrate(VibrateType::Medium);
  }
}

void TovrinPlayer::OnTriggerEnter(eng::Collider& other) {
  // The body forwards saws alone, so it neither collects coins nor overwrites lastHitItem with
  // other objects.
  if (other.gameObject().CompareTag("Saw")) HitAction(TriggerState::Enter, "Player", &other.transform());
}

void TovrinPlayer::AnimatorIKAction(int layerIndex) {
  eng::Animator* anim = m_anim.get();
  if (!anim) return;
  eng::Transform* left = anim->GetBoneTransform(eng::HumanBone::LeftUpperLeg);
  eng::Transform* right = anim->GetBoneTransform(eng::HumanBone::RightUpperLeg);
  if (!left || !right) return;
  // The base pose is read once per skin. Reading it on each pass could pick up the turn applied
  // below and add it again.
  if (boneEulerL == eng::Vec3(0, 0, 0)) {
    boneEulerL = left->localEulerAngles();
    boneEulerR = right->localEulerAngles();
  }
  const RollerStickProxy* stick = rollerStickProxy.get();
  // Each leg takes half the stick's turn: a curRot of 40 adds 20 degrees around x to both base
  // angles.
  const float a = stick ? stick->curRot * 0.5f : 0.0f;
  anim->SetBoneLocalRotation(eng::HumanBone::LeftUpperLeg, eng::Euler(boneEulerL + eng::Vec3(a, 0, 0)));
  anim->SetBoneLocalRotation(eng::HumanBone::RightUpperLeg, eng::Euler(boneEulerR + eng::Vec3(a, 0, 0)));
}

}  // namespace tovrin
