/*
 * Plays a named sound effect, or nothing when no SoundMgr exists.
 */
#include "game/screens/play/ScreenSound.h"

#include "game/ui/SoundMgr.h"

namespace tovrin {

void ScreenSound::Play(const std::string& name) {
  if (SoundMgr* sound = SoundMgr::Instance()) sound->PlaySound(name);
}

}  // namespace tovrin
