#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneChanges.h"

namespace eng {

class GameObject;

// Placement in the hierarchy. Children are owned here, in sibling order.
//
// Change counting: every change of a transform's local placement or of its
// parent stamps it with the next value of one process-wide counter (a set to
// the value it already holds changes nothing and stamps nothing). Whoever
// derives something from a world placement (physics, curves, layout) keeps
// the counter's value from when it did, and asks ChangedSince(that value):
// true when the transform or any ancestor changed after it. Nothing is
// pushed down the hierarchy, so a change costs the same however many nodes
// hang below it. Each change is noted up the chain instead, one step per
// ancestor (changedBelow): whoever derives something from a whole subtree
// asks its top whether anything in it changed.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  GameObject& gameObject() const { return *owner_; }

  // Local placement.
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { Assign(localPosition_, p); }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { Assign(localRotation_, q); }
  Vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& e) { Assign(localRotation_, Euler(e)); }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { Assign(localScale_, s); }

  // The counter's value at this transform's last change (0: never changed).
  uint64_t version() const { return version_; }
  // Whether this transform or an ancestor changed after the counter read `stamp`.
  bool ChangedSince(uint64_t stamp) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->version_ > stamp) return true;
    return false;
  }
  // The counter's current value: stamps taken now are current.
  static uint64_t changeCount() { return changes_; }
  // The counter's value at the latest change of this transform or of one
  // below it (0: none yet).
  uint64_t changedBelow() const { return changedBelow_; }
  // A watched transform's changes also count in SceneChanges::watched(), and
  // are kept in watchedChangeBelow() of it and every ancestor (the UI watches
  // its rect nodes, so that an unchanged part of the UI is not laid out again).
  void SetWatched(bool v) {
    if (v && !watched_) NoteWatchedChange();
    watched_ = v;
  }
  bool watched() const { return watched_; }
  // The SceneChanges::watched() value of the latest watched change at this
  // node or below it (0: none yet).
  uint64_t watchedChangeBelow() const { return watchedBelow_; }
  // Counts a watched change at this node: in SceneChanges::watched(), and in
  // watchedChangeBelow() of this node and of every ancestor.
  void NoteWatchedChange() const {
    const uint64_t stamp = SceneChanges::NoteWatched();
    for (const Transform* t = this; t; t = t->parent_) t->watchedBelow_ = stamp;
  }
  // Free for the one watcher of a node (the UI): the SceneChanges::watched()
  // value as of its last visit here.
  uint64_t visitStamp() const { return visitStamp_; }
  void SetVisitStamp(uint64_t v) const { visitStamp_ = v; }
  // Counts a change of the hierarchy at this node (an object made, destroyed,
  // (de)activated, a component added ...) in SceneChanges: in structure(),
  // and as a watched change at this node when it or one above it is watched.
  void NoteStructureChange() const {
    SceneChanges::NoteStructure();
    for (const Transform* t = this; t; t = t->parent_)
      if (t->watched_) {
        NoteWatchedChange();
        return;
      }
  }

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

  const Mat4& localMatrix() const;  // kept until the transform next changes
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
  // Bit for bit, so that a set of -0 over +0 is still a change.
  template <class T>
  void Assign(T& field, const T& v) {
    if (std::memcmp(&field, &v, sizeof(T)) == 0) return;
    field = v;
    Touch();
  }
  void Touch() {
    version_ = ++changes_;
    for (Transform* t = this; t; t = t->parent_) t->changedBelow_ = version_;
    if (watched_) NoteWatchedChange();
  }

  static inline uint64_t changes_ = 0;
  uint64_t version_ = 0;
  uint64_t changedBelow_ = 0;
  // localToWorldMatrix() is composed from this node up: partial_[i] is the
  // local matrix times those of the first i ancestors, the last one the
  // world matrix. As of worldStamp_, each holds while neither this node nor
  // those ancestors changed, so after a change up the chain only the
  // products from there on are formed again (the same products as ever).
  mutable std::vector<Mat4> partial_;
  mutable uint64_t worldStamp_ = 0;
  // worldToLocalMatrix() as last inverted, good while worldStamp_ is inverseStamp_.
  mutable Mat4 inverse_{1.0f};
  mutable uint64_t inverseStamp_ = ~0ull;
  // localMatrix() as last composed, good while version_ is localStamp_.
  mutable Mat4 local_{1.0f};
  mutable uint64_t localStamp_ = 0;
  mutable bool localKnown_ = false;
  bool watched_ = false;
  mutable uint64_t watchedBelow_ = 0;
  mutable uint64_t visitStamp_ = 0;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
