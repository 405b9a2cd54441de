/*
 * Plays haptics as timed pulses on one game controller at a time. Play queues pulses with their
 * delays and starts the first at once; Update counts the delays down and sends what is due, so it
 * has to be called regularly for a pattern to finish.
 */
#include "frontend/desktop/GamepadRumble.h"

namespace tovrin {

GamepadRumble::~GamepadRumble() {
  // The controller is closed while its subsystem is still running.
  Close();
  if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadRumble::Init() {
  ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!ready_) return false;
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) DeviceAdded(i);
  return true;
}

void GamepadRumble::Close() {
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  pending_.clear();
}

void GamepadRumble::DeviceAdded(int index) {
  if (!ready_ || pad_ || !SDL_IsGameController(index)) return;
  pad_ = SDL_GameControllerOpen(index);
}

void GamepadRumble::DeviceRemoved(SDL_JoystickID id) {
  if (!pad_) return;
  SDL_Joystick* j = SDL_GameControllerGetJoystick(pad_);
  // Removal events carry an instance id, not the device index used for opening. When the open
  // controller leaves, another one still plugged in takes over.
  if (j && SDL_JoystickInstanceID(j) == id) {
    Close();
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) DeviceAdded(i);
  }
}

void GamepadRumble::Play(eng::sdk::HapticKind kind) {
  if (!pad_) return;
  using K = eng::sdk::HapticKind;
  switch (kind) {
    case K::Light: pending_.push_back({0, 0x2000, 0x5000, 35}); break;
    case K::Medium: pending_.push_back({0, 0x5000, 0x8000, 60}); break;
    case K::Heavy: pending_.push_back({0, 0x9000, 0xC000, 110}); break;
    case K::Failure:  // three knocks, the last one heavier
      pending_.push_back({0, 0x6000, 0x9000, 60});
      pending_.push_back({0.12f, 0x6000, 0x9000, 60});
      pending_.push_back({0.24f, 0xA000, 0xD000, 140});
      break;
    case K::Vibrate: pending_.push_back({0, 0xC000, 0xC000, 400}); break;
  }
  Update(0);
}

void GamepadRumble::Update(float dt) {
  for (auto& p : pending_) p.at -= dt;
  // Only the front is tested, so pulses go out in the order they were queued: one added during a
  // failure pattern waits behind its remaining knocks.
  while (pad_ && !pending_.empty() && pending_.front().at <= 0) {
    const Pulse& p = pending_.front();
    SDL_GameControllerRumble(pad_, p.low, p.high, p.ms);
    pending_.pop_front();
  }
}

}  // namespace tovrin
