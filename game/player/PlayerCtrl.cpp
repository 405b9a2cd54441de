/*
 * Routes broadcast messages and physics steps to the player of the running game type, and keeps
 * the built players in a map by type. InitPlayer takes the type from the battle controller, builds
 * its player when the map has none, shows it and readies it on its road. StartBattle then switches
 * it to Move and m_Update advances it, until TotalReset resets and hides the players. The pointer
 * handlers share firstPos: a press sets it and each drag measures from it and moves it on. Init
 * must run before any message can arrive here, and ClearMsg undoes it.
 */
#include "game/player/PlayerCtrl.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/content/LocalAssetMgr.h"
#include "game/economy/TovrinUpgrade.h"
#include "game/player/PlayerProxy.h"
#include "game/player/TovrinPlayer.h"
#include "game/road/RoadCtrl.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(PlayerCtrl);

namespace {
// A game type or upgrade kind may arrive as its enum or as a plain integer.
template <class E>
bool ReadEnum(const Objs& objs, size_t i, E& out) {
  // The pointer form of any_cast gives null on another type instead of throwing, so both forms can
  // be tried in turn. On false, out keeps the caller's value.
  if (i >= objs.size()) return false;
  if (const E* e = std::any_cast<E>(&objs[i])) {
    out = *e;
    return true;
  }
  if (const int* v = std::any_cast<int>(&objs[i])) {
    out = static_cast<E>(*v);
    return true;
  }
  return false;
}

// Takes the point as a Vec2, or as a Vec3 whose z is dropped. An empty payload or another type
// returns false and leaves out untouched.
bool ReadPoint(const Objs& objs, eng::Vec2& out) {
  if (objs.empty()) return false;
  if (const eng::Vec2* p = std::any_cast<eng::Vec2>(&objs[0])) {
    out = *p;
    return true;
  }
  if (const eng::Vec3* p = std::any_cast<eng::Vec3>(&objs[0])) {
    out = eng::Vec2(p->x, p->y);
    return true;
  }
  return false;
}
}  // namespace

void PlayerCtrl::Init() {
  // A second call would register each handler again, so it is ignored until ClearMsg has run.
  if (msgRegistered_) return;
  Send::RegisterMsg(SendType::TotalReset, this, &PlayerCtrl::TotalReset);
  Send::RegisterMsg(SendType::StartBattle, this, &PlayerCtrl::StartBattle);
  Send::RegisterMsg(SendType::CtrlDown, this, &PlayerCtrl::CtrlDown);
  Send::RegisterMsg(SendType::CtrlDrag, this, &PlayerCtrl::CtrlDrag);
  Send::RegisterMsg(SendType::CtrlUp, this, &PlayerCtrl::CtrlUp);
  Send::RegisterMsg(SendType::UseSkinChange, this, &PlayerCtrl::UseSkinChange);
  Send::RegisterMsg(SendType::TovrinUpgradeMsg, this, &PlayerCtrl::TovrinUpgradeMsg);
  msgRegistered_ = true;
}

// Must mirror Init pair for pair: a message added there needs its removal here.
void PlayerCtrl::ClearMsg() {
  if (!msgRegistered_) return;
  Send::UnregisterMsg(SendType::TotalReset, this, &PlayerCtrl::TotalReset);
  Send::UnregisterMsg(SendType::StartBattle, this, &PlayerCtrl::StartBattle);
  Send::UnregisterMsg(SendType::CtrlDown, this, &PlayerCtrl::CtrlDown);
  Send::UnregisterMsg(SendType::CtrlDrag, this, &PlayerCtrl::CtrlDrag);
  Send::UnregisterMsg(SendType::CtrlUp, this, &PlayerCtrl::CtrlUp);
  Send::UnregisterMsg(SendType::UseSkinChange, this, &PlayerCtrl::UseSkinChange);
  Send::UnregisterMsg(SendType::TovrinUpgradeMsg, this, &PlayerCtrl::TovrinUpgradeMsg);
  msgRegistered_ = false;
}

// The registrations hold this object's address, so they have to go before it does.
void PlayerCtrl::OnDestroy() { ClearMsg(); }

PlayerProxy* PlayerCtrl::GetPlayer(GameType type) const {
  auto it = playerDic.find(type);
  return it == playerDic.end() ? nullptr : it->second.get();
}

PlayerProxy* PlayerCtrl::CurPlayer() const { return GetPlayer(curGameType); }

PlayerProxy* PlayerCtrl::BuildPlayer(GameType type) {
  if (type == GameType::None) return nullptr;
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_Prefab(std::string(EnumName(type)) + "/Player");
  if (!prefab) return nullptr;  // the loader has logged the path
  // The copy hangs under a holder named after the type, itself a child of this object, so each
  // type has its own branch.
  eng::GameObject* holder = gameObject().world().CreateObject(EnumName(type), &transform());
  eng::GameObject* copy = prefab->Instantiate(&holder->transform());
  PlayerProxy* player = nullptr;
  if (type == GameType::Tovrin) player = Util::AddMissingComponent<TovrinPlayer>(copy);
  if (!player) return nullptr;
  player->Init();
  // The map gets the player only after its Init, so the other methods never find one whose
  // children are unresolved.
  playerDic[type] = eng::Ref<PlayerProxy>(player);
  return player;
}

void PlayerCtrl::InitPlayer() {
  BattleCtrl* battle = BattleCtrl::Instance();
  curGameType = battle ? battle->curGameType : GameType::None;
  // An entry whose player has been destroyed also reads as null here, so it is built anew and
  // replaced.
  if (curGameType != GameType::None && !GetPlayer(curGameType)) BuildPlayer(curGameType);
  for (auto& [type, ref] : playerDic) {
    PlayerProxy* player = ref.get();
    if (!player) continue;
    const bool current = type == curGameType;
    player->gameObject().SetActive(current);
    if (!current) continue;
    RoadCtrl* road = RoadCtrl::Instance();
    // The road first: it selects the first curve, on which Reset sets the start distance.
    player->SetRoad(road ? road->GetRoad(curGameType) : nullptr);
    // Reset must precede Spawn: it sets the start distance from which the base Spawn places the
    // player and the camera.
    player->Reset();
    player->Spawn();
  }
}

void PlayerCtrl::m_Update() {
  if (PlayerProxy* player = CurPlayer()) player->m_Update();
}

// Resets every built player, not just the current one. curGameType stays as it is, so CurPlayer
// still finds the hidden player until the next InitPlayer.
void PlayerCtrl::TotalReset(Objs&) {
  for (auto& [type, ref] : playerDic) {
    PlayerProxy* player = ref.get();
    if (!player) continue;
    player->Reset();
    player->gameObject().SetActive(false);
  }
}

void PlayerCtrl::StartBattle(Objs&) {
  if (PlayerProxy* player = CurPlayer()) player->SwitchState(PlayerState::Move);
}

void PlayerCtrl::CtrlDown(Objs& objs) {
  eng::Vec2 p;
  if (ReadPoint(objs, p)) firstPos = p;
}

void PlayerCtrl::CtrlDrag(Objs& objs) {
  eng::Vec2 p;
  if (!ReadPoint(objs, p)) return;
  const int width = eng::Input::ScreenWidth();
  // The share is measured from the previous pointer position, not from the press. On a screen 1000
  // wide, a press at 400 and drags to 450 and 430 give 0.05 and then -0.02. A width of zero gives
  // no steering.
  const float dx = width > 0 ? (p.x - firstPos.x) / static_cast<float>(width) : 0.0f;
  firstPos = p;
  if (PlayerProxy* player = CurPlayer()) player->Ctrl(dx);
}

// A release has nothing to undo: drags send increments, and the next press sets firstPos afresh.
void PlayerCtrl::CtrlUp(Objs&) {}

void PlayerCtrl::UseSkinChange(Objs& objs) {
  GameType type = GameType::None;
  if (!ReadEnum(objs, 0, type)) return;
  // Looks the player up by the type in the message, so a hidden player changes its skin too; a
  // type not yet built is skipped.
  if (PlayerProxy* player = GetPlayer(type)) player->ChangeSkin();
}

void PlayerCtrl::TovrinUpgradeMsg(Objs& objs) {
  TovrinUpgrade kind = TovrinUpgrade::Offline;
  // The initial kind is only a placeholder, as an unreadable argument returns first. Upgrades
  // other than Stick do nothing here.
  if (!ReadEnum(objs, 0, kind) || kind != TovrinUpgrade::Stick) return;
  const int count = Arg<int>(objs, 1, 0);
  if (auto* player = dynamic_cast<TovrinPlayer*>(GetPlayer(GameType::Tovrin))) player->AddStick(count);
}

}  // namespace tovrin
