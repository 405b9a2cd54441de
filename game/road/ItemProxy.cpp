/*
 * Lays an item's parts onto a curved road and can take them back to their flat placement. Init
 * records where each direct child was authored; SetTotalProgress turns a start distance into a
 * road fraction and then bends part after part through RoadCtrl. Laying overwrites the very
 * positions it reads, so a copy that is laid again needs Reset first.
 */
#include "game/road/ItemProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/road/RoadCtrl.h"
#include "game/road/TemplateNode.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(ItemProxy);

void ItemProxy::Init() {
  // A second capture would list the parts twice and take bent placements for authored ones, so a
  // filled list ends the call.
  if (!childList.empty()) return;
  eng::Transform& t = transform();
  std::vector<eng::GameObject*> kids;
  for (int i = 0; i < t.childCount(); ++i) kids.push_back(&t.GetChild(i)->gameObject());
  for (auto* k : kids) AddChild(k);
}

void ItemProxy::AddChild(eng::GameObject* child) {
  if (!child) return;
  childList.emplace_back(child);
  eng::Transform& t = child->transform();
  defaultPointList.emplace_back(t.localPosition(), t.localEulerAngles());
  if (auto* curve = child->GetComponent<eng::Spline>()) splinePointDic[child] = curve->GetPoints(curve->space());
}

void ItemProxy::Reset() {
  for (size_t i = 0; i < childList.size(); ++i)
    if (eng::GameObject* part = childList[i].get()) ResetChild(static_cast<int>(i), part);
}

void ItemProxy::ResetChild(int index, eng::GameObject* child) {
  if (!child) return;
  if (index >= 0 && index < static_cast<int>(defaultPointList.size())) {
    child->transform().SetLocalPosition(defaultPointList[index].pos);
    child->transform().SetLocalEulerAngles(defaultPointList[index].euler);
  }
  child->SetActive(true);
  auto it = splinePointDic.find(child);
  if (it != splinePointDic.end())
    if (auto* curve = child->GetComponent<eng::Spline>()) {
      curve->SetPoints(it->second, curve->space());
      curve->Rebuild();
    }
}

RandomItemData ItemProxy::GetData() {
  length = addHeight = reduceHeight = 0;
  // The reach is the local z of the first direct child named finalPoint; without one it stays 0.
  for (int i = 0; i < transform().childCount(); ++i)
    if (transform().GetChild(i)->gameObject().name() == kFinalPoint) {
      length = transform().GetChild(i)->localPosition().z;
      break;
    }
  return {length, addHeight, reduceHeight};
}

RandomItemData ItemProxy::MeasureTemplate(std::shared_ptr<const eng::Prefab> prefab) {
  RandomItemData d;
  TemplateNode fp = TemplateNode::Root(std::move(prefab)).Find(kFinalPoint);
  if (fp.valid()) d.length = fp.localPosition().z;
  return d;
}

void ItemProxy::SetTotalProgress(const SplineList& list, float _startDis) {
  roadList = list;
  totalLength = RoadCtrl::GetTotalLength(list);
  // A start 50 units along a road of 200 gives 0.25; a road without length gives 0 instead of a
  // division by zero.
  startProgress = totalLength > 0 ? _startDis / totalLength : 0.0f;
  RoadCtrl* road = RoadCtrl::Instance();
  if (!road) return;
  // The item's origin moves before its parts do: moved afterwards, it would drag the placed parts
  // along.
  transform().SetPosition(road->GetSplineListPoint(roadList, startProgress, totalLength).pos);
  SetChildList();
}

void ItemProxy::SetChildList() {
  for (size_t i = 0; i < childList.size(); ++i) SetChild(static_cast<int>(i));
}

void ItemProxy::SetChild(int index) {
  if (index < 0 || index >= static_cast<int>(childList.size())) return;
  eng::GameObject* part = childList[index].get();
  RoadCtrl* road = RoadCtrl::Instance();
  if (!part || !road) return;
  eng::Vec3 lp = part->transform().localPosition();
  // With a start fraction of 0.25 on a road of 200, a part authored at z 10 lands at 0.25 + 0.05 =
  // 0.3.
  float f = startProgress + (totalLength > 0 ? lp.z / totalLength : 0.0f);
  PointData r = road->LocalToWorldPoint(roadList, lp.x, lp.y, lp.z, f);
  part->transform().SetPosition(r.pos);
  part->transform().SetEulerAngles(r.euler);
  if (auto* curve = part->GetComponent<eng::Spline>()) {
    curve->SetPoints(road->GetSplinePoints(roadList, curve, f), eng::Spline::Space::World);
    curve->Rebuild();
  }
}

void ItemProxy::RefreshSpline() {
  for (auto* curve : gameObject().GetComponentsInChildren<eng::Spline>(false)) curve->Rebuild();
}

}  // namespace tovrin
