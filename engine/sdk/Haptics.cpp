/*
 * Funnels haptic requests into Play, which records the kind and then calls the hook if one is set.
 * With support off, an impact or failure request becomes a plain Vibrate if the caller allowed the
 * fallback, and otherwise leaves no record. Vibrate itself skips the support check.
 */
#include "engine/sdk/Haptics.h"

namespace eng::sdk {
namespace {

struct State {
  bool supported = true;
  std::function<void(HapticKind)> hook;
  std::vector<HapticKind> recorded;
};

State& S() {
  static State s;
  return s;
}

void Play(HapticKind kind) {
  S().recorded.push_back(kind);
  // Calls a copy, so a hook that replaces or clears itself is not destroyed while running.
  if (auto h = S().hook) h(kind);
}

void Haptic(HapticKind kind, bool fallback) {
  if (S().supported) Play(kind);
  else if (fallback) Play(HapticKind::Vibrate);
}

}  // namespace

void Haptics::LightImpact(bool fallback) { Haptic(HapticKind::Light, fallback); }
void Haptics::MediumImpact(bool fallback) { Haptic(HapticKind::Medium, fallback); }
void Haptics::HeavyImpact(bool fallback) { Haptic(HapticKind::Heavy, fallback); }
void Haptics::Failure(bool fallback) { Haptic(HapticKind::Failure, fallback); }
void Haptics::Vibrate() { Play(HapticKind::Vibrate); }

void Haptics::SetSupported(bool supported) { S().supported = supported; }
void Haptics::SetHook(std::function<void(HapticKind)> hook) { S().hook = std::move(hook); }
const std::vector<HapticKind>& Haptics::Recorded() { return S().recorded; }
void Haptics::ClearRecorded() { S().recorded.clear(); }
void Haptics::Reset() { S() = State{}; }

}  // namespace eng::sdk
