#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweener.h"
#include "game/ui/WindowInfo.h"

namespace eng {
class CanvasGroup;
}  // namespace eng

namespace tovrin {

// Base of every window: a fixed sequence of hooks on open and close, the open
// and close animations of its WindowInfo, the dimming mask and the close area.
class BaseWindow : public eng::Behaviour {
 public:
  ~BaseWindow() override;

  eng::Ref<eng::GameObject> emptyClose;
  eng::Ref<eng::GameObject> mask;
  bool hasOpen = false;

  WindowInfo* windowInfo();
  eng::CanvasGroup* canvasGroup();

  // Class name of the window ("MainWindow").
  virtual std::string WindowName() const { return TypeName(); }

  // Hooks, in slot order.
  virtual void InitCtrl() {}
  virtual void DestroyUI() {}
  virtual void OnPreOpen() {}
  virtual void OnOpen() {}
  virtual void OnPreClose() {}
  virtual void OnClose();
  virtual void InitMsg() {}
  virtual void ClearMsg() {}
  virtual void InitBtn() {}
  virtual void CloseWindow();

  // Called by WindowMgr only.
  void DoOpen();
  void DoClose(bool needPlay);

  // Creation hook: runs when the copy is made, before the first open.
  void Awake() override;
  // A window destroyed while open runs its ClearMsg, and whatever handler
  // is still bound to the window on the bus is dropped with it: a window
  // that forgets its cleanup (or overrides OnDestroy) leaves nothing behind.
  void OnDestroy() override;

  // An open or close animation is running.
  bool IsAnimating() const;

 protected:
  void ResetWindow();
  void PlayOpenAnim();
  void PlayCloseAnim();
  void StopAnim();
  void AddMask();
  void AddClose();

 private:
  // Completion of the running open or close animation.
  void FinishOpenAnim();
  void FinishCloseAnim();

  void DropHandlers();

  // The window as the bus sees it (the most derived object), taken at creation.
  const void* busReceiver_ = nullptr;
  eng::Ref<WindowInfo> m_windowInfo;
  eng::Ref<eng::CanvasGroup> canvasGroup_;
  // The running open or close animation; a fade that runs alongside a scale
  // animation is held apart so that stopping one stops both.
  eng::Tweener tweener;
  eng::Tweener alphaTweener;
};

// Gives each window class its typed global accessor.
template <class T>
class BaseWindowWrapper : public BaseWindow {
 public:
  // The window (created hidden on first use), or nothing when it cannot be made.
  static T* Instance();

 private:
  static eng::Ref<T>& Slot() {
    static eng::Ref<T> instance_;
    return instance_;
  }
};

}  // namespace tovrin

#include "game/ui/WindowMgr.h"

namespace tovrin {
template <class T>
T* BaseWindowWrapper<T>::Instance() {
  auto& slot = Slot();
  if (!slot) slot = eng::Ref<T>(dynamic_cast<T*>(WindowMgr::Instance().GetWindow(T::StaticTypeName())));
  return slot.get();
}
}  // namespace tovrin
