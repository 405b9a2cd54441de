#include "engine/physics/MeshCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"

namespace eng {
ENG_REGISTER_COMPONENT(MeshCollider);

std::shared_ptr<const Mesh> MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  if (!owner_) return nullptr;
  auto* filter = owner_->GetComponent<MeshFilter>();
  return filter ? filter->mesh() : nullptr;
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const Mesh> m) {
  mesh_ = std::move(m);
  Changed();
}

Collider::Shape MeshCollider::shape() const {
  Shape s;
  s.kind = Shape::Kind::Mesh;
  s.mesh = sharedMesh();
  return s;
}

void MeshCollider::Load(const nlohmann::json& f, LoadContext& ctx) { LoadCommon(f, ctx); }

}  // namespace eng
