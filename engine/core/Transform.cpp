/*
 * Places nodes in a tree by local position, rotation and scale, and works out world values from
 * the parent chain when asked. Matrices are kept and checked against change stamps, so a setter
 * does no work on the nodes below it. World setters convert their argument into the parent's space
 * and store the result through Assign, which stamps a change only when the bits differ. Reordering
 * and reparenting move the owning pointer within or between sibling lists; nodes without a parent
 * sit in the world's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

Vec3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }

const Mat4& Transform::localMatrix() const {
  if (localKnown_ && localStamp_ == version_) return local_;
  // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
  // (10, 0, 0), the point (1, 0, 0) lands on (12, 0, 0).
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_);
  local_ = glm::scale(m, localScale_);
  localStamp_ = version_;
  localKnown_ = true;
  return local_;
}

Mat4 Transform::localToWorldMatrix() const {
  // Nodes below the lowest change keep their chain (a reparenting changes
  // the node moved), so their products hold.
  size_t keep = partial_.size(), depth = 0;
  for (const Transform* t = this; t; t = t->parent_, ++depth)
    if (depth < keep && t->version_ > worldStamp_) keep = depth;
  // Equal only when nothing in the chain changed. On the first call keep is 0 while depth is at
  // least 1, so back() is never taken from an empty list.
  if (keep == depth) return partial_.back();
  partial_.resize(depth);
  const Transform* t = this;
  for (size_t i = 0; i < depth; ++i, t = t->parent_) {
    if (i < keep) continue;
    // With a chain of node, parent and grandparent where only the parent changed, keep is 1: entry
    // 0 stays, and entries 1 and 2 are formed again.
    partial_[i] = i == 0 ? localMatrix() : t->localMatrix() * partial_[i - 1];
  }
  worldStamp_ = changes_;
  return partial_.back();
}

Mat4 Transform::worldToLocalMatrix() const {
  // Has to come before the stamp check, because this call is what moves worldStamp_ on after a
  // change up the chain.
  Mat4 world = localToWorldMatrix();
  if (inverseStamp_ != worldStamp_) {
    inverse_ = glm::inverse(world);
    inverseStamp_ = worldStamp_;
  }
  return inverse_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const Vec3& p) {
  if (!parent_) {
    Assign(localPosition_, p);
    return;
  }
  Assign(localPosition_, Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.0f)));
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
  return q;
}

void Transform::SetRotation(const Quat& q) {
  if (!parent_) {
    Assign(localRotation_, glm::normalize(q));
    return;
  }
  // World rotation is the parent's times the local one, so the parent's inverse goes on the left.
  Assign(localRotation_, glm::normalize(glm::inverse(parent_->rotation()) * q));
}

Vec3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

// Multiplies the scales axis by axis and ignores rotation. Under a parent scaled (2, 1, 1), a
// child of scale 1 turned 90 degrees about z still reads (2, 1, 1), though its own y axis is the
// one stretched.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& upHint) {
  Vec3 d = worldPoint - position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, upHint));
}

void Transform::Rotate(const Vec3& e) { Assign(localRotation_, glm::normalize(localRotation_ * Euler(e))); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
// The w of 0 leaves out translation but keeps scale, unlike TransformDirection, which only
// rotates.
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.0f)); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &children_[index]->transform_;
}

// Empty parts are skipped, so "/a//b/" finds the same as "a/b", and an empty path gives this node.
// The first sibling of a matching name is taken without going back: if only a second "a" holds
// "b", the result is nullptr.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto& c : cur->children_)
      if (c->name() == part && !c->IsDestroyRequested()) {
        next = &c->transform_;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}


int Transform::GetSiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : owner_->world().roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : owner_->world().roots_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (cur == index) return;
  NoteStructureChange();
  auto self = std::move(list[cur]);
  list.erase(list.begin() + cur);
  // The index is the final position, counted after the removal: moving A to 2 in A B C D gives B C
  // A D.
  list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is also true for the node itself, so this refuses making a node its own parent too.
  if (newParent && newParent->IsChildOf(*this)) {
    log::Error("SetParent: cannot parent " + owner_->name() + " under its own descendant");
    return;
  }
  World& w = owner_->world();
  Transform* oldParent = parent_;
  // Read before the move, since these are derived from the old parent.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();

  auto& from = parent_ ? parent_->children_ : w.roots_;
  // Owns the object while it is in neither list.
  std::unique_ptr<GameObject> self;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == owner_) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  auto& to = newParent ? newParent->children_ : w.roots_;
  to.push_back(std::move(self));
  parent_ = newParent;
  // Needs the new parent_ in place: the fresh stamp outdates world matrices kept below this node,
  // and changedBelow is passed up the new chain.
  Touch();
  // What moves may hold watched nodes anywhere below it: both places count.
  SceneChanges::NoteStructure();
  if (oldParent) oldParent->NoteWatchedChange();
  NoteWatchedChange();

  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
    // A world scale of 6 under a parent scale of 2 becomes 3 locally; with a parent scale near
    // zero the world value is stored undivided.
    Assign(localScale_, Vec3(safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)));
  }
  w.RefreshActivation(*owner_);
}

}  // namespace eng
