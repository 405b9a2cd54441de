#pragma once
#include <memory>

#include "engine/physics/Collider.h"

namespace eng {

class MeshFilter;

// A triangle-mesh collider for static surfaces (road pieces, rails). Its
// mesh is the one set here, or else the MeshFilter's on the same object.
// On a moving body it still reports triggers and takes rays, but it adds
// nothing to the body's own collision shape. Template fields: "isTrigger",
// "enabled" (the mesh comes from the MeshFilter).
class MeshCollider : public Collider {
  ENG_COMPONENT(MeshCollider)
 public:
  // The mesh in use: the one set here, else the MeshFilter's (may be null).
  std::shared_ptr<const Mesh> sharedMesh() const;
  // Pins a mesh; nullptr goes back to following the MeshFilter.
  void SetSharedMesh(std::shared_ptr<const Mesh> m);
  // The mesh changed (a new mesh on the filter): rebuild before the next
  // step or query.
  void Rebuild() { Changed(); }
  Shape shape() const override;
  uint64_t sourceVersion() const override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  // The MeshFilter followed, looked up once (again when it is gone).
  MeshFilter* Filter() const;

  std::shared_ptr<const Mesh> mesh_;
  mutable Ref<MeshFilter> filter_;
  mutable uint32_t filterSwaps_ = 0;  // a different filter (or none) counts as a change
};

}  // namespace eng
