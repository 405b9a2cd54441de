#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/app/Singleton.h"

namespace tovrin {

class BaseWindow;

// Opens and closes windows by class name; at most one open window per
// non-zero group.
class WindowMgr : public Singleton<WindowMgr> {
 public:
  std::map<std::string, eng::Ref<BaseWindow>> allList;  // failed creations map to nothing
  std::vector<std::string> openList;

  void Init() {}
  void Clear() {}

  template <class T>
  void OpenWindow() {
    OpenWindow(std::string(T::StaticTypeName()));
  }
  template <class T>
  void CloseWindow() {
    CloseWindow(std::string(T::StaticTypeName()));
  }
  void OpenWindow(const std::string& name);
  void CloseWindow(const std::string& winName);
  void CloseGroupWindow(int group);
  BaseWindow* GetWindow(const std::string& name);
  BaseWindow* InstantiateWin(const std::string& winName);
  void WinSetParent(BaseWindow* window);
  bool IsOpen(const std::string& name) const;

 private:
  std::map<std::string, bool> known_;  // names requested at least once
};

}  // namespace tovrin
