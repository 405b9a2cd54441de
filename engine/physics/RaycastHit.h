#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace eng {

class GameObject;
class Transform;
class Rigidbody;

// Where a ray met a collider. Safe to keep: the collider reads as empty
// once it is gone.
struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

}  // namespace eng
