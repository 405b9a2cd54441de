/*
 * Gathers the nodes of a rail group for laying and can build a mirrored copy of its rail. Init
 * hands the nodes, two levels deep, to AddChild. Symmetry works from the curve that Load has bound
 * to spline and copies the object's components one by one onto a new child.
 */
#include "game/road/TrackProxy.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Mesh.h"
#include "engine/core/World.h"
#include "engine/physics/MeshCollider.h"
#include "engine/spline/SplineMesh.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(TrackProxy);

void TrackProxy::Init() {
  // Both Awake and TovrinItem::SetChild call Init, so a filled list must not be filled again.
  if (!childList.empty()) return;
  eng::Transform& t = transform();
  std::vector<eng::GameObject*> nodes;
  // Children A (with a1, a2) and B give A, a1, a2, B; deeper nodes are not gathered. The list is
  // complete before AddChild runs, so nothing done there can disturb the walk.
  for (int i = 0; i < t.childCount(); ++i) {
    eng::Transform* c = t.GetChild(i);
    nodes.push_back(&c->gameObject());
    for (int j = 0; j < c->childCount(); ++j) nodes.push_back(&c->GetChild(j)->gameObject());
  }
  for (auto* n : nodes) AddChild(n);
}

void TrackProxy::Load(const nlohmann::json& fields, eng::LoadContext& ctx) {
  std::string path;
  if (eng::fields::Read(fields, "spline", path, &ctx)) ctx.BindComponent(path, spline);
}

eng::GameObject* TrackProxy::Symmetry() {
  eng::Spline* src = spline.get();
  if (!src) return nullptr;
  eng::GameObject& from = src->gameObject();
  // The engine has no generic object copy: the rail's own parts are copied by hand.
  eng::GameObject* copy = gameObject().world().CreateObject(from.name(), &transform());
  copy->SetTag(from.tag());
  copy->SetLayer(from.layer());
  copy->transform().SetPosition(from.transform().position());
  copy->transform().SetRotation(from.transform().rotation());
  copy->transform().SetLocalScale(from.transform().localScale());
  if (auto* mr = from.GetComponent<eng::MeshRenderer>()) {
    auto* r = copy->AddComponent<eng::MeshRenderer>();
    r->SetColor(mr->color());
    r->SetEnabled(mr->enabled());
    r->SetCastShadows(mr->castShadows());
  }
  auto* curve = copy->AddComponent<eng::Spline>();
  // Auto-update stays off while the curve is filled in and takes the source's setting at the end;
  // the explicit Rebuild runs either way.
  curve->SetAutoUpdate(false);
  curve->SetType(src->type());
  curve->SetSpace(src->space());
  if (auto* sm = from.GetComponent<eng::SplineMesh>()) {
    auto* m = copy->AddComponent<eng::SplineMesh>();
    m->SetShape(sm->shape(), sm->closedShape());
    m->SetWidth(sm->width());
    m->SetThickness(sm->thickness());
    m->SetClipRange(sm->clipFrom(), sm->clipTo());
    m->SetSpacing(sm->spacing());
  }
  if (auto* mc = from.GetComponent<eng::MeshCollider>()) copy->AddComponent<eng::MeshCollider>()->SetIsTrigger(mc->isTrigger());
  std::vector<eng::SplinePoint> pts = src->GetPoints(eng::Spline::Space::World);
  // The mirror plane is world x = 0, since the points were read in world space: x 1.5 becomes
  // -1.5.
  for (auto& p : pts) p.position.x = -p.position.x;  // the handles stay as they are
  curve->SetPoints(pts, eng::Spline::Space::World);
  curve->SetAutoUpdate(src->autoUpdate());
  curve->Rebuild();
  return copy;
}

}  // namespace tovrin
