#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children (with a RectTransform) in sibling order inside
// this rect minus the padding, the block as a whole aligned by
// childAlignment. Placed children get top-left anchors, their size and an
// anchored position; the UI lays groups out every frame before the
// per-frame updates (and before drawing).
class LayoutGroup : public Behaviour {
 public:
  RectOffset padding() const { return padding_; }
  void SetPadding(RectOffset p) {
    padding_ = p;
    SettingsChanged();
  }
  TextAnchor childAlignment() const { return alignment_; }
  void SetChildAlignment(TextAnchor a) {
    alignment_ = a;
    SettingsChanged();
  }

  virtual void Layout() = 0;
  void Awake() override;

 protected:
  std::vector<RectTransform*> LayoutChildren() const;
  // Puts a child at (left, top) from this rect's top-left corner, y downward.
  static void Place(RectTransform& child, float left, float top, Vec2 size);
  // Fields shared by every group: "padding" [left, right, top, bottom], "childAlignment".
  void LoadCommon(const nlohmann::json& fields, LoadContext& ctx);
  // Every setter calls this: the group's node must be laid out again.
  void SettingsChanged() const;

  RectOffset padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

}  // namespace eng
