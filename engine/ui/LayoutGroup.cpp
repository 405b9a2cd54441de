/*
 * Shared groundwork for layout groups: it gathers the children to place, converts top-down
 * coordinates into rect placements, and reports changed settings so that layout runs again.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneChanges.h"
#include "engine/ui/RectTransform.h"

namespace eng {

void LayoutGroup::Awake() { RectTransform::Ensure(gameObject()); }

void LayoutGroup::SettingsChanged() const {
  // Without an owner there is no node to mark, so the change is noted everywhere instead.
  if (owner_) transform().NoteWatchedChange();
  else SceneChanges::NoteWatchedEverywhere();
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  Transform& t = transform();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& c = t.GetChild(i)->gameObject();
    if (!c.activeSelf() || c.IsDestroyRequested()) continue;
    if (auto* r = c.GetComponent<RectTransform>()) out.push_back(r);
  }
  return out;
}

void LayoutGroup::Place(RectTransform& child, float left, float top, Vec2 size) {
  Vec2 p = child.pivot();
  // Anchored y points up from the parent's top-left corner, hence the negation. A 100x40 child
  // with a centred pivot at left 10, top 5 gets (60, -25).
  child.SetPlacement({0, 1}, {0, 1}, size, {left + p.x * size.x, -(top + (1 - p.y) * size.y)});
}

void LayoutGroup::LoadCommon(const nlohmann::json& j, LoadContext& ctx) {
  SettingsChanged();
  std::vector<float> pad;
  if (fields::Read(j, "padding", pad, &ctx)) {
    if (pad.size() == 4) padding_ = {pad[0], pad[1], pad[2], pad[3]};
    else ctx.Warn("field \"padding\" should be [left, right, top, bottom]");
  }
  std::string a;
  if (fields::Read(j, "childAlignment", a, &ctx) && !ParseTextAnchor(a, alignment_))
    ctx.Warn("unknown alignment \"" + a + "\"");
}

}  // namespace eng
