/*
 * Keeps the input state in one static record that front ends write and the game reads. Changes go
 * to the watcher first and then into the record; the one-frame flags pile up until EndFrame clears
 * them, so it has to run after the game has read the frame.
 */
#include "engine/core/Input.h"

#include <set>

namespace eng {
namespace {
struct State {
  bool held = false, down = false, up = false;
  Vec2 pos{0, 0};
  std::set<std::string> keys, keysDown;
  int w = 1080, h = 1920;
};
State& S() {
  static State s;
  return s;
}
Input::Watcher& W() {
  static Input::Watcher w;
  return w;
}
const std::string kNoKey;
}  // namespace

bool Input::GetPointerDown() { return S().down; }
bool Input::GetPointer() { return S().held; }
bool Input::GetPointerUp() { return S().up; }
Vec2 Input::PointerPosition() { return S().pos; }
bool Input::GetKey(const std::string& n) { return S().keys.count(n) > 0; }
bool Input::GetKeyDown(const std::string& n) { return S().keysDown.count(n) > 0; }
int Input::ScreenWidth() { return S().w; }
int Input::ScreenHeight() { return S().h; }

void Input::SetWatcher(Watcher w) { W() = std::move(w); }

void Input::PointerPress(Vec2 p) {
  // The watcher runs before the state changes, so reading Input inside it still gives the previous
  // state.
  if (W()) W()(Change::Press, p, kNoKey);
  auto& s = S();
  s.pos = p;
  // A second press while held raises no new down flag.
  if (!s.held) s.down = true;
  s.held = true;
}
void Input::PointerMove(Vec2 p) {
  if (W()) W()(Change::Move, p, kNoKey);
  S().pos = p;
}
void Input::PointerRelease(Vec2 p) {
  if (W()) W()(Change::Release, p, kNoKey);
  auto& s = S();
  s.pos = p;
  if (s.held) s.up = true;
  s.held = false;
}
void Input::SetKey(const std::string& n, bool held) {
  if (W()) W()(held ? Change::KeyDown : Change::KeyUp, S().pos, n);
  auto& s = S();
  if (held) {
    // Feeding "h" as held twice in a row reports it down once, for the first call.
    if (!s.keys.count(n)) s.keysDown.insert(n);
    s.keys.insert(n);
  } else {
    // keysDown keeps the key, so a tap that starts and ends within one frame is still seen by
    // GetKeyDown.
    s.keys.erase(n);
  }
}
void Input::SetScreenSize(int w, int h) {
  S().w = w;
  S().h = h;
}
void Input::EndFrame() {
  S().down = S().up = false;
  S().keysDown.clear();
}
void Input::Reset() {
  // The screen size outlives a reset; so does the watcher, which is stored outside State.
  int w = S().w, h = S().h;
  S() = State{};
  S().w = w;
  S().h = h;
}

}  // namespace eng
