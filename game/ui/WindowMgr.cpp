/*
 * Creates windows on first request and keeps them hidden for reuse. GetWindow caches each result
 * in allList, OpenWindow and CloseWindow keep openList in step with what is shown, and DoOpen and
 * DoClose do the work on the window itself. openList is in opening order and holds names, which
 * are looked up in allList when a group is closed.
 */
#include "game/ui/WindowMgr.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/content/LocalAssetMgr.h"
#include "game/ui/BaseWindow.h"
#include "game/ui/UIRootTwoD.h"

namespace tovrin {

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
  // A name is tried once. A failed creation stays recorded as null, so later requests return null
  // without loading the template again.
  if (known_.count(name)) {
    auto it = allList.find(name);
    return it == allList.end() ? nullptr : it->second.get();
  }
  BaseWindow* w = InstantiateWin(name);
  known_[name] = true;
  allList[name] = eng::Ref<BaseWindow>(w);
  return w;
}

BaseWindow* WindowMgr::InstantiateWin(const std::string& winName) {
  PrefabPtr prefab = LocalAssetMgr::Instance().Load_UI(winName);
  if (!prefab) {
    eng::log::Error("无法获得窗口" + winName + "资源！");
    return nullptr;
  }
  // The copy is made under the UI root so that its creation hook already
  // sees a canvas above it.
  UIRootTwoD* root = UIRootTwoD::Instance();
  eng::GameObject* go = prefab->Instantiate(root ? &root->gameObject().transform() : nullptr);
  go->SetName("Win_" + winName);
  // A template saved hidden would otherwise skip the creation hook until its
  // first open, after OnPreOpen has already looked for its controls.
  if (!go->activeSelf()) go->SetActive(true);
  // Hidden again once created, so the window does not show before it is opened.
  go->SetActive(false);
  BaseWindow* w = go->GetComponent<BaseWindow>();
  if (!w) {
    eng::log::Error("预制上没有挂对应的脚本:" + winName);
    return nullptr;
  }
  WinSetParent(w);
  return w;
}

// A window without a WindowInfo has no type to sort by and stays where it was instantiated.
void WindowMgr::WinSetParent(BaseWindow* window) {
  if (!window || !window->windowInfo()) return;
  if (UIRootTwoD* root = UIRootTwoD::Instance())
    root->SortWindow(&window->gameObject(), window->windowInfo()->windowType);
}

void WindowMgr::OpenWindow(const std::string& name) {
  BaseWindow* window = GetWindow(name);
  if (!window) {
    eng::log::Error("open window fail window is null " + name);
    return;
  }
  if (window->hasOpen) return;
  // Group 0 means no group, so such a window closes no others.
  if (window->windowInfo() && window->windowInfo()->group != 0) CloseGroupWindow(window->windowInfo()->group);
  // Listed before DoOpen runs, so IsOpen is already true for code called from there. CloseWindow
  // likewise removes the name before DoClose.
  openList.push_back(name);
  window->transform().SetAsLastSibling();
  eng::Trace::Emit("window", {{"name", name}, {"open", true}});
  window->DoOpen();
}

void WindowMgr::CloseWindow(const std::string& winName) {
  BaseWindow* window = GetWindow(winName);
  if (!window) {
    eng::log::Error("open window fail window is null " + winName);
    return;
  }
  if (!window->hasOpen) return;
  auto it = std::find(openList.begin(), openList.end(), winName);
  if (it != openList.end()) openList.erase(it);
  eng::Trace::Emit("window", {{"name", winName}, {"open", false}});
  window->DoClose(true);
}

void WindowMgr::CloseGroupWindow(int group) {
  // CloseWindow erases names from openList, so the loop walks a copy.
  auto copy = openList;
  for (auto& name : copy) {
    auto it = allList.find(name);
    if (it == allList.end() || !it->second) continue;
    BaseWindow* w = it->second.get();
    WindowInfo* info = w->windowInfo();
    int g = info ? info->group : 0;
    WindowType t = info ? info->windowType : WindowType::Normal;
    // Tips are spared: closing group 2 closes its Normal and Modal windows but leaves a Tips
    // window of group 2 open.
    if (g == group && t != WindowType::Tips) w->CloseWindow();
  }
}

bool WindowMgr::IsOpen(const std::string& name) const {
  return std::find(openList.begin(), openList.end(), name) != openList.end();
}

}  // namespace tovrin
