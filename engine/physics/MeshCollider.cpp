/*
 * Supplies a triangle mesh, either pinned or followed from the object's MeshFilter, and a version
 * number that shows when that source changes.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"

namespace eng {
ENG_REGISTER_COMPONENT(MeshCollider);

MeshFilter* MeshCollider::Filter() const {
  if (!owner_) return nullptr;
  MeshFilter* f = filter_.get();
  if (f && !f->IsDestroyRequested()) return f;
  MeshFilter* found = owner_->GetComponent<MeshFilter>();
  // The count goes up when the filter found differs from the cached one, so sourceVersion()
  // changes even if both filters have equal versions.
  if (found != f) {
    filter_ = Ref<MeshFilter>(found);
    ++filterSwaps_;
  }
  return found;
}

std::shared_ptr<const Mesh> MeshCollider::sharedMesh() const {
  if (mesh_) return mesh_;
  MeshFilter* filter = Filter();
  return filter ? filter->mesh() : nullptr;
}

uint64_t MeshCollider::sourceVersion() const {
  if (mesh_) return uint64_t(filterSwaps_) << 32;
  MeshFilter* filter = Filter();
  // Swaps fill the high half: two swaps and filter version 3 give 0x200000003.
  return (uint64_t(filterSwaps_) << 32) | (filter ? filter->version() : 0);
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
