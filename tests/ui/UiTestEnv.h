#pragma once
// A clean world with the four window layers, and windows that record their hooks.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/UIRootTwoD.h"
#include "game/ui/WindowMgr.h"
#include "tests/app/TestEnv.h"

namespace tovrin::test {

// Every hook call of the probe windows, as "Class.Hook".
inline std::vector<std::string>& Hooks() {
  static std::vector<std::string> h;
  return h;
}
// The hooks one window ran, in order, without its class name.
inline std::vector<std::string> HooksOf(const std::string& window) {
  std::vector<std::string> out;
  for (auto& h : Hooks())
    if (h.rfind(window + ".", 0) == 0) out.push_back(h.substr(window.size() + 1));
  return out;
}
inline int CountHook(const std::string& window, const std::string& hook) {
  auto h = HooksOf(window);
  return static_cast<int>(std::count(h.begin(), h.end(), hook));
}

template <class T>
class Probe : public BaseWindowWrapper<T> {
 public:
  void InitCtrl() override { Note("InitCtrl"); }
  void OnPreOpen() override { Note("OnPreOpen"); }
  void InitMsg() override { Note("InitMsg"); }
  void OnOpen() override { Note("OnOpen"); }
  void ClearMsg() override { Note("ClearMsg"); }
  void OnPreClose() override { Note("OnPreClose"); }
  void OnClose() override {
    Note("OnClose");
    BaseWindow::OnClose();
  }

 protected:
  void Note(const char* hook) { Hooks().push_back(std::string(T::StaticTypeName()) + "." + hook); }
};

#define TOVRIN_PROBE_WINDOW(Name)            \
  class Name : public ::tovrin::test::Probe<Name> { \
    ENG_COMPONENT(Name)                      \
  }

inline int CountLines(const eng::log::Capture& cap, eng::log::Level level, const std::string& text) {
  int n = 0;
  for (auto& l : cap.lines())
    if (l.level == level && l.text == text) ++n;
  return n;
}

// The fixture's window layers over a 1080 x 1920 screen.
struct UiWorld {
  CleanWorld env;
  UIRootTwoD* root = nullptr;

  explicit UiWorld(const std::string& resources = Fixture("ui")) : env(resources) {
    eng::Input::SetScreenSize(1080, 1920);
    Hooks().clear();
    auto prefab = eng::Resources::LoadPrefab("Scene/UIRoot");
    if (prefab) root = prefab->Instantiate()->GetComponent<UIRootTwoD>();
  }
  ~UiWorld() { Hooks().clear(); }

  WindowMgr& mgr() { return WindowMgr::Instance(); }
  void Frames(int n) { env.Frames(n); }
  // Frames of 1/60 s covering the seconds given (rounded up).
  void Run(float seconds) { env.Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-4f))); }
  eng::Transform& Layer(WindowType type) { return root->CanvasOf(type)->transform(); }
};

}  // namespace tovrin::test
