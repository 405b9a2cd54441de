/*
 * Drives the kit's services from one scene component: Start brings them up, Update ticks the ad
 * and platform managers, and focus changes are passed on to app events.
 */
#include "game/kit/VeskManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/RateDialog.h"
#include "game/kit/AdManager.h"
#include "game/kit/AppEventsMgr.h"
#include "game/kit/AppPlatformMgr.h"
#include "game/kit/GameAnalytics.h"

namespace Vesk {

ENG_REGISTER_COMPONENT(VeskManager);

std::string VeskManager::AdAppKey() { return eng::sdk::AdMediation::AppKeySetting(); }

void VeskManager::Start() {
  // A duplicate goes at the end of its first frame, after its Start: one start-up only.
  if (Instance() != this) return;
  // Keeps this object across scene loads, so the services go on being ticked.
  gameObject().world().DontDestroyOnLoad(&gameObject());
  // Called only to create the object; its Init does nothing.
  GameAnalytics::Instance();
  AppEventsMgr::Instance().Init();
  AdManager::Instance().Init();
  AppPlatformMgr::Instance().Start();
}

void VeskManager::Update() {
  AdManager::Instance().OnUpdate();
  AppPlatformMgr::Instance().OnUpdate();
}

void VeskManager::OnApplicationFocus(bool focus) { AppEventsMgr::Instance().OnPause(focus); }

void VeskManager::ShowRate() { eng::sdk::RateDialog::ShowRate(); }

}  // namespace Vesk
