// Open and close animations, the dimming mask and the close area of windows.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/app/Util.h"
#include "game/content/LocalAssetMgr.h"
#include "game/ui/BaseWindow.h"

namespace tovrin {

namespace {
constexpr const char* kNotImplemented = "未实现";

// Recurses through the whole subtree, so that the children of an instantiated prefab end up on the
// window's layer too, not only its root.
void SetLayerDeep(eng::GameObject& go, int layer) {
  go.SetLayer(layer);
  for (int i = 0; i < go.transform().childCount(); ++i) SetLayerDeep(go.transform().GetChild(i)->gameObject(), layer);
}
}  // namespace

// Also here, for the windows whose own OnDestroy does not reach the base one.
BaseWindow::~BaseWindow() { DropHandlers(); }

// Looked up or added on first use and then kept in canvasGroup_. The callers still test the result
// for null and go on without a fade.
eng::CanvasGroup* BaseWindow::canvasGroup() {
  if (!canvasGroup_) canvasGroup_ = eng::Ref<eng::CanvasGroup>(Util::AddMissingComponent<eng::CanvasGroup>(&gameObject()));
  return canvasGroup_.get();
}

// Both handles count, since ScaleAndAlpha runs the scale in tweener and the fade in alphaTweener.
bool BaseWindow::IsAnimating() const { return tweener.IsActive() || alphaTweener.IsActive(); }

// Puts the window into its fully open pose. This undoes what a close or an interrupted animation
// left behind, such as scale 0 or alpha 0, which an animation of another type would not touch.
// Without a WindowInfo the position stays as it is.
void BaseWindow::ResetWindow() {
  if (auto* info = windowInfo()) transform().SetLocalPosition(info->openPos);
  transform().SetLocalScale(eng::Vec3(1));
  if (auto* group = canvasGroup()) group->SetAlpha(1);
}

void BaseWindow::StopAnim() {
  // Killed without completing: the interrupted animation's hook never runs.
  tweener.Kill(false);
  alphaTweener.Kill(false);
  tweener = {};
  alphaTweener = {};
}

void BaseWindow::FinishOpenAnim() {
  // Cleared first, so that an OnOpen which starts another animation keeps it.
  tweener = {};
  alphaTweener = {};
  OnOpen();
}

// Handles are dropped before the hook here too, so an animation started from OnClose keeps its
// own.
void BaseWindow::FinishCloseAnim() {
  tweener = {};
  alphaTweener = {};
  OnClose();
}

// Stops whatever runs, sets the start pose and tweens to the open one. OnOpen runs from done when
// the tween completes, or at once where nothing is animated. Without a WindowInfo the type is
// None, which is why the Position case can use info untested.
void BaseWindow::PlayOpenAnim() {
  StopAnim();
  WindowInfo* info = windowInfo();
  OpenAnimType type = info ? info->animType : OpenAnimType::None;
  float time = info ? info->animTime : 0.3f;
  // The callback holds a Ref instead of a bare this: if the window is gone when the tween
  // completes, get() gives null and nothing is called.
  eng::Ref<BaseWindow> self(this);
  auto done = [self] {
    if (BaseWindow* w = self.get()) w->FinishOpenAnim();
  };
  eng::Transform& t = transform();
  eng::CanvasGroup* group = canvasGroup();
  switch (type) {
    case OpenAnimType::None: OnOpen(); break;
    case OpenAnimType::Position:
      t.SetLocalPosition(info->defaultPos);
      tweener = eng::Tween::LocalMove(t, info->openPos, time).SetUpdate(true).OnComplete(done);
      break;
    case OpenAnimType::Scale:
      t.SetLocalScale(eng::Vec3(0));
      tweener = eng::Tween::Scale(t, 1.0f, time).SetUpdate(true).OnComplete(done);
      break;
    case OpenAnimType::Alpha:
      // With no group there is nothing to fade and no tween to call done, so the hook has to run
      // here.
      if (!group) {
        OnOpen();
        break;
      }
      group->SetAlpha(0);
      tweener = eng::Tween::Fade(*group, 1, time).SetUpdate(true).OnComplete(done);
      break;
    case OpenAnimType::ScaleAndAlpha:
      if (group) group->SetAlpha(0);
      t.SetLocalScale(eng::Vec3(0));
      // Only the scale tween carries done, so OnOpen runs once for the pair. The fade lasts the
      // same time and is left out when there is no group.
      tweener = eng::Tween::Scale(t, 1.0f, time).SetUpdate(true).OnComplete(done);
      if (group) alphaTweener = eng::Tween::Fade(*group, 1, time).SetUpdate(true);
      break;
    case OpenAnimType::Custom:
      OnOpen();
      eng::log::Error(kNotImplemented);
      break;
  }
}

// Mirrors PlayOpenAnim with closeAnimType but the same animTime. Scale and Alpha set no start
// value: a window stopped at scale 0.4 while opening shrinks from 0.4 to 0 over the full time.
void BaseWindow::PlayCloseAnim() {
  StopAnim();
  WindowInfo* info = windowInfo();
  OpenAnimType type = info ? info->closeAnimType : OpenAnimType::None;
  float time = info ? info->animTime : 0.3f;
  eng::Ref<BaseWindow> self(this);
  auto done = [self] {
    if (BaseWindow* w = self.get()) w->FinishCloseAnim();
  };
  eng::Transform& t = transform();
  eng::CanvasGroup* group = canvasGroup();
  switch (type) {
    case OpenAnimType::None: OnClose(); break;
    case OpenAnimType::Position:
      // Unlike the other types, the slide first jumps to openPos, so it covers the whole way even
      // after an interrupted opening.
      t.SetLocalPosition(info->openPos);
      tweener = eng::Tween::LocalMove(t, info->defaultPos, time).SetUpdate(true).OnComplete(done);
      break;
    case OpenAnimType::Scale: tweener = eng::Tween::Scale(t, 0.0f, time).SetUpdate(true).OnComplete(done); break;
    case OpenAnimType::Alpha:
      if (!group) {
        OnClose();
        break;
      }
      tweener = eng::Tween::Fade(*group, 0, time).SetUpdate(true).OnComplete(done);
      break;
    case OpenAnimType::ScaleAndAlpha:
      tweener = eng::Tween::Scale(t, 0.0f, time).SetUpdate(true).OnComplete(done);
      if (group) alphaTweener = eng::Tween::Fade(*group, 0, time).SetUpdate(true);
      break;
    case OpenAnimType::Custom:
      OnClose();
      eng::log::Error(kNotImplemented);
      break;
  }
}

// The mask is a sibling of the window, not a child. It is created on the first call, then reused
// and moved along if the window has changed its parent.
void BaseWindow::AddMask() {
  WindowInfo* info = windowInfo();
  if (!info || !info->mask) return;
  eng::Transform* layer = transform().parent();
  if (!mask) {
    PrefabPtr prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
    if (!prefab) return;
    eng::GameObject* go = prefab->Instantiate(layer);
    SetLayerDeep(*go, gameObject().layer());
    go->SetName("Mask");
    mask = eng::Ref<eng::GameObject>(go);
  } else if (mask->transform().parent() != layer) {
    mask->transform().SetParent(layer, false);
  }
  // Directly beneath the window, wherever either of them stood before.
  eng::Transform& m = mask->transform();
  int w = transform().GetSiblingIndex();
  int at = m.GetSiblingIndex();
  // Taking the mask out shifts the siblings above it down by one. With the mask at 1 and the
  // window at 4, the window drops to 3, so the mask goes to 3 and the window returns to 4. With
  // the mask at 6 nothing below moves: it takes 4 and pushes the window to 5.
  m.SetSiblingIndex(at < w ? w - 1 : w);
  mask->SetActive(true);
}

void BaseWindow::AddClose() {
  WindowInfo* info = windowInfo();
  if (!info || !info->closeOnEmpty || emptyClose) return;
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
  if (!prefab) return;
  eng::GameObject* go = prefab->Instantiate(&transform());
  SetLayerDeep(*go, gameObject().layer());
  go->SetName("EmptyClose");
  // First among the children puts it beneath the window's other content, so it takes the taps
  // which that content leaves over.
  go->transform().SetAsFirstSibling();
  // Stored before the button check, so a prefab without a Button is reported once and not
  // instantiated again on the next call.
  emptyClose = eng::Ref<eng::GameObject>(go);
  auto* button = go->GetComponent<eng::Button>();
  if (!button) {
    eng::log::Error("WindowClose has no Button: " + WindowName() + " cannot be closed by a tap outside");
    return;
  }
  button->onClick.RemoveAllListeners();
  eng::Ref<BaseWindow> self(this);
  button->onClick.AddListener([self] {
    if (BaseWindow* w = self.get()) w->CloseWindow();
  });
}

}  // namespace tovrin
