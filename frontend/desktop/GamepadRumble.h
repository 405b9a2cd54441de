#pragma once
#include <SDL.h>

#include <deque>

#include "engine/sdk/Haptics.h"

namespace tovrin {

// The haptics plug-in's desktop face: impacts and the failure pattern
// rumble the first game controller that can rumble; without one they do
// nothing. Controllers may come and go while the game runs.
class GamepadRumble {
 public:
  GamepadRumble() = default;
  ~GamepadRumble();
  GamepadRumble(const GamepadRumble&) = delete;
  GamepadRumble& operator=(const GamepadRumble&) = delete;

  // Starts the controller subsystem; false when there is none.
  bool Init();
  void Play(eng::sdk::HapticKind kind);
  // Real seconds since the last call: plays the next pulse of a pattern when due.
  void Update(float dt);
  // SDL_CONTROLLERDEVICEADDED / REMOVED.
  void DeviceAdded(int joystickIndex);
  void DeviceRemoved(SDL_JoystickID id);
  bool connected() const { return pad_ != nullptr; }

 private:
  struct Pulse {
    float at;  // seconds from now
    Uint16 low, high;
    Uint32 ms;
  };
  void Close();
  bool ready_ = false;
  SDL_GameController* pad_ = nullptr;
  std::deque<Pulse> pending_;
};

}  // namespace tovrin
