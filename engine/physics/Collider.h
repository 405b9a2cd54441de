#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

struct Mesh;
class Rigidbody;
class PhysicsSystem;

// Base of the collider shapes. A collider belongs to the nearest enabled
// Rigidbody on its object or an ancestor (the body's compound shape);
// without one it is static and follows its transform. Sizes are scaled by
// the object's world scale. A trigger has no physical response and reports
// overlaps (see PhysicsSystem). The enabled switch and the object's activity
// decide whether it takes part at all.
class Collider : public Behaviour {
 public:
  // What the physics system builds, in the collider object's own frame.
  struct Shape {
    enum class Kind { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};      // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule, caps included
    int direction = 1;       // capsule axis: 0 = X, 1 = Y, 2 = Z
    std::shared_ptr<const Mesh> mesh;  // mesh
  };

  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool v);
  // The body this collider moves with, or nullptr for a static collider.
  Rigidbody* attachedRigidbody() const;

  virtual Shape shape() const = 0;
  // Bumped by every change that needs the physics shape rebuilt.
  uint32_t shapeVersion() const { return shapeVersion_; }
  // Changes whenever what the shape is made from outside the collider may
  // have changed (a mesh collider's MeshFilter): shape() is then worth a look.
  virtual uint64_t sourceVersion() const { return 0; }
  // Counts shape changes of every collider of the process (see Transform's
  // change counter): unchanged, no collider's shape changed.
  static uint64_t changeCount() { return changes_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Reads "isTrigger" and "enabled".
  void LoadCommon(const nlohmann::json& fields, LoadContext& ctx);
  void Changed() {
    ++shapeVersion_;
    ++changes_;
  }

 private:
  friend class PhysicsSystem;
  bool isTrigger_ = false;
  int slot_ = -1;  // index in the physics system while taking part
  uint32_t shapeVersion_ = 0;
  static inline uint64_t changes_ = 0;
};

}  // namespace eng
