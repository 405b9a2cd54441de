/*
 * Drives the pop-ins of the listed nodes. Load fills dataList, Awake records each node's own scale
 * at the same index in scaleList, and OnEnable passes both to OnOpen. The scales must be recorded
 * before the first OnOpen, because that sets the nodes to scale 0.
 */
#include "game/ui/UIAnim.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(UIAnim);

void UIAnim::Load(const nlohmann::json& f, eng::LoadContext& ctx) {
  auto it = f.find("dataList");
  if (it == f.end()) return;
  if (!it->is_array()) {
    ctx.Warn("field \"dataList\" is not a list");
    return;
  }
  // Sized before binding: the bindings keep the address of each target.
  dataList.clear();
  dataList.resize(it->size());  // each entry with its own pop-in slot
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& e = (*it)[i];
    UIAnimData& d = dataList[i];
    // A bad entry keeps its slot with an empty target, and OnOpen then does nothing visible for
    // it.
    if (!e.is_object()) {
      ctx.Warn("dataList entry " + std::to_string(i) + " is not an object");
      continue;
    }
    std::string path;
    if (eng::fields::Read(e, "target", path, &ctx)) ctx.BindNode(path, d.target);
    else ctx.Warn("dataList entry " + std::to_string(i) + " has no target");
    eng::fields::Read(e, "time", d.time, &ctx);
    eng::fields::Read(e, "showTime", d.showTime, &ctx);
  }
}

void UIAnim::Awake() {
  scaleList.clear();
  for (auto& d : dataList) scaleList.push_back(d.target ? d.target->transform().localScale() : eng::Vec3(1));
}

void UIAnim::OnEnable() {
  for (size_t i = 0; i < dataList.size(); ++i) dataList[i].OnOpen(i < scaleList.size() ? scaleList[i] : eng::Vec3(1));
}

// The pop-ins run as routines on CoDelegator, not on this object, so they have to be stopped
// explicitly.
void UIAnim::OnDestroy() {
  for (auto& d : dataList) d.Stop();
}

}  // namespace tovrin
