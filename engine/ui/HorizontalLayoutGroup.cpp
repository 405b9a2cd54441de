/*
 * Centres or edge-aligns a row of children. Their sizes are summed before anything is placed,
 * because the leftover width decides where the first one starts.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/ui/RectTransform.h"

namespace eng {
ENG_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::Layout() {
  auto kids = LayoutChildren();
  // Also keeps the unsigned size() - 1 below from wrapping round at zero.
  if (kids.empty()) return;
  Rect r = gameObject().GetComponent<RectTransform>()->rect();
  float availW = r.width - padding_.left - padding_.right;
  float availH = r.height - padding_.top - padding_.bottom;
  std::vector<Vec2> sizes;
  float total = spacing_ * static_cast<float>(kids.size() - 1);
  for (auto* k : kids) {
    Rect kr = k->rect();
    sizes.emplace_back(kr.width, kr.height);
    total += kr.width;
  }
  Vec2 f = AnchorFraction(alignment_);
  // 300 available, children of 100 and 50, spacing 10: total is 160, so a fraction of 0.5 starts
  // the row at 70.
  float x = padding_.left + (availW - total) * f.x;
  for (size_t i = 0; i < kids.size(); ++i) {
    Place(*kids[i], x, padding_.top + (availH - sizes[i].y) * f.y, sizes[i]);
    x += sizes[i].x + spacing_;
  }
}

void HorizontalLayoutGroup::Load(const nlohmann::json& j, LoadContext& ctx) {
  LoadCommon(j, ctx);
  fields::Read(j, "spacing", spacing_, &ctx);
}

}  // namespace eng
