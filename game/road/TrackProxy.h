#pragma once
#include "engine/spline/Spline.h"
#include "game/road/ItemProxy.h"

namespace tovrin {

// A rail group inside an item, laid as an item of its own. Its nodes are its
// children and grandchildren (each child before its own children), each laid
// from its placement relative to its parent. Template field "spline": the
// node of the rail curve that Symmetry mirrors.
class TrackProxy : public ItemProxy {
  ENG_COMPONENT(TrackProxy)
 public:
  eng::Ref<eng::Spline> spline;

  void Init() override;
  // Authoring: a mirrored copy of the rail (x negated) as a new child of the track.
  eng::GameObject* Symmetry();

  void Awake() override { Init(); }
  void Load(const nlohmann::json& fields, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
