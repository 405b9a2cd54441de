#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

// Placement in the hierarchy. Children are owned here, in sibling order.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local placement.
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = q; }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = Euler(e); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }

  // World placement, derived from the parents.
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
  void Rotate(const Vec3& eulerDegrees);  // about local axes

  Mat4 localMatrix() const;
  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const;
  Vec3 TransformVector(const Vec3& v) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world placement unless worldPositionStays is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // Descendant by "/"-separated path of names; nullptr when missing.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& other) const;  // true for itself too
  Transform& root();

 private:
  friend class World;
  friend class GameObject;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
