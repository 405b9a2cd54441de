#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/spline/Spline.h"
#include "game/road/SplineItemInfo.h"

namespace tovrin {

// The rails of a road piece. Each rail object (a direct child of the piece)
// is re-shaped from the flat rail template "Tovrin/Track/" + its name every
// time the piece is joined to a road, following the piece's own curve.
// Template field "itemList": [{"prefab": child path, "distance": d}, ...];
// children without an entry get one at distance 0.
class SplineProxy : public eng::Behaviour {
  ENG_COMPONENT(SplineProxy)
 public:
  eng::Ref<eng::Spline> m_spline;
  std::vector<SplineItemInfo> itemList;

  void Init();
  bool IsContains(const eng::GameObject* go) const;
  void RefreshItem();
  // Authoring: drops the rail's entry and destroys the rail at once.
  void RemoveItem(eng::GameObject* item);
  SplineItemInfo* GetItemInfo(const eng::GameObject* item);

  virtual void AddChild(eng::GameObject* child);
  virtual void Reset();
  virtual void ResetChild(eng::GameObject* child);
  virtual void SetItem(eng::GameObject* item, float startDis, bool save);

  void Awake() override { Init(); }
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
