/*
 * Brings the game up in two stages. Awake puts the shared components on the launcher's object and
 * keeps that object across scene loads. Start then runs InitClient as a routine, which shows the
 * loading screen, waits for the tables and only then calls InitLogic to set up the managers, the
 * music and the run controller. Started() turns true at the end of that last stage.
 */
#include "game/app/Launch.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/app/BattleCtrl.h"
#include "game/app/BattleMgr.h"
#include "game/app/CoDelegator.h"
#include "game/app/GameStateMgr.h"
#include "game/app/Util.h"
#include "game/data/RefDataMgr.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/GradeMgr.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/economy/TovrinMgr.h"
#include "game/screens/meta/RateMgr.h"
#include "game/ui/SettingsMgr.h"
#include "game/screens/play/HintCtrl.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(Launch);

void Launch::Awake() {
  // The launcher skips the duplicate check of its base.
  eng::log::Info(" Launch Awake Begin......");
  eng::log::Info(" VeskFrameWork Version:0.1.0");
  // On the launcher's object the runner is covered by DontDestroyOnLoad below; one that Instance()
  // had to make would sit on an object of its own.
  Util::AddMissingComponent<CoDelegator>(&gameObject());
  Util::AddMissingComponent<SoundMgr>(&gameObject());
  Util::AddMissingComponent<HintCtrl>(&gameObject());
  gameObject().world().DontDestroyOnLoad(&gameObject());
}

void Launch::Start() { CoDelegator::Coroutine(InitClient(), "InitClient"); }

eng::Routine Launch::InitClient() {
  RefDataMgr::Instance().InitBasic();
  GameStateMgr::Instance().SwitchState(GameState::Loading);
  // Suspends here until the table routine has finished, so the managers in InitLogic start after
  // the load.
  co_await CoDelegator::Coroutine(RefDataMgr::Instance().Init());
  InitLogic();
}

void Launch::InitManagers() {
  BattleMgr::Instance().Init();
  GradeMgr::Instance().Init();
  CurrencyMgr::Instance().Init();
  SettingsMgr::Instance().Init();
  RateMgr::Instance().Init();
  SkinMgr::Instance().Init();
  LevelRewardMgr::Instance().Init();
  TovrinMgr::Instance().Init();
}

void Launch::InitLogic() {
  InitManagers();
  // The music loops for the whole session; the sound switch mutes it with the effects.
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlayMusic("music");
  if (BattleCtrl* battle = BattleCtrl::Instance()) {
    battle->Init();
    battle->SetGameType(GameType::Tovrin);
  }
  // Set even when there is no sound player or run controller, since a null instance just skips its
  // step.
  logicDone_ = true;
}

}  // namespace tovrin
