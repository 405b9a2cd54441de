#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace tovrin {

class LevelIconProxy;

// The strip of level icons on the main screen: the block of five levels that
// holds the current one (1-5, 6-10 ...); extra icons continue past the block.
class LevelPanel : public eng::Component {
  ENG_COMPONENT(LevelPanel)
 public:
  static constexpr int limitLv = 5;

  // One per child of "levelIcons", in child order.
  std::vector<eng::Ref<LevelIconProxy>> levelList;

  void InitCtrl();
  void RefreshList();
  void OnPreOpen() { RefreshList(); }
  void OnOpen() {}
  void InitMsg() {}
  void ClearMsg() {}
};

}  // namespace tovrin
