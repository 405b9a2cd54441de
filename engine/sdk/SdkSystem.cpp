#include "engine/sdk/SdkSystem.h"

#include "engine/sdk/AdMediation.h"
#include "engine/sdk/AppEvents.h"
#include "engine/sdk/AppPlatform.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/RateDialog.h"

namespace eng::sdk {
namespace {
long g_manualStamp = 0;
}

void SdkSystem::AfterUpdate(float) {
  World* w = World::Current();
  PumpAll(w ? w->unscaledDeltaTime() : 0.0f);
}

void SdkSystem::Ensure() {
  if (World* w = World::Current()) w->GetSystem<SdkSystem>();
}

long SdkSystem::Stamp() {
  World* w = World::Current();
  return w ? w->frameCount() : g_manualStamp;
}

void SdkSystem::PumpAll(float unscaledDt) {
  // Raised before the pumps run, so a request stamped 0 without a world already counts as older
  // when the next pump works at stamp 1.
  if (!World::Current()) ++g_manualStamp;
  AppPlatform::Pump();
  AppEvents::Pump();
  AdMediation::Pump(unscaledDt);
}

void SdkSystem::ResetAll() {
  AdMediation::Reset();
  AppEvents::Reset();
  AppPlatform::Reset();
  Haptics::Reset();
  RateDialog::Reset();
  g_manualStamp = 0;
}

}  // namespace eng::sdk
