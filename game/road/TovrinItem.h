#pragma once
#include "game/road/ItemProxy.h"

namespace tovrin {

// The item of the Tovrin road: a part carrying a rail group (TrackProxy) is
// laid as an item of its own, further down the road by the part's offset.
class TovrinItem : public ItemProxy {
  ENG_COMPONENT(TovrinItem)
 public:
  void Init() override { ItemProxy::Init(); }
  void AddChild(eng::GameObject* child) override { ItemProxy::AddChild(child); }
  void Reset() override { ItemProxy::Reset(); }
  void ResetChild(int index, eng::GameObject* child) override { ItemProxy::ResetChild(index, child); }
  RandomItemData GetData() override { return ItemProxy::GetData(); }
  void SetTotalProgress(const SplineList& list, float _startDis) override {
    ItemProxy::SetTotalProgress(list, _startDis);
  }
  void SetChildList() override { ItemProxy::SetChildList(); }
  void SetChild(int index) override;
};

}  // namespace tovrin
