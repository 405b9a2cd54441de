/*
 * Declares the scene object and the typed searches over its components. AddComponent builds a
 * component and passes it to Attach, which takes ownership; the searches then walk components_
 * here, down through the transform's children or up through its parents. Components whose
 * destruction has been requested are skipped by the typed searches, though they still sit in the
 * list that components() returns.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

// A named node of the scene with a tag, a layer, an active flag, a transform
// and components. Created through World (or GameObject::Create); owned by its
// parent's transform, or by the world when it is a root.
class GameObject : public Object {
 public:
  // Creates an object in the current world, under parent when given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool v);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // The raw pointer is taken before this move, since c is empty afterwards.
    Attach(std::move(c));
    return raw;
  }
  // Adds an already made component (used by the template loader).
  Component* Attach(std::unique_ptr<Component> c, bool runLifecycle = true);

  // Returns the first match in the order of components_, or nullptr. The pointer is borrowed: the
  // object keeps ownership.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyRequested())
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // Searches depth first: this object, then each child with its whole subtree in child order.
  // Without includeInactive an inactive object ends the search of its branch, so nothing below it
  // is looked at.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_.childCount(); ++i)
      if (auto* t = transform_.GetChild(i)->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // Appends to out without clearing it, which lets the recursion gather the whole subtree in one
  // vector. The order is parent before children, as in the single search.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (int i = 0; i < transform_.childCount(); ++i)
      transform_.GetChild(i)->gameObject().GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  // Starts with this object itself and climbs to the root. Unlike the searches downwards it does
  // not test whether the objects are active.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

 private:
  friend class World;
  friend class Transform;
  explicit GameObject(World& w, std::string name);

  // Set from a reference in the constructor, which is why world() dereferences it without a check.
  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Starts false although activeSelf_ starts true, so until it is refreshed the downward searches
  // return nothing unless includeInactive is given.
  bool activeInHierarchy_ = false;
  bool dontDestroyOnLoad_ = false;
  // Built with a reference to this object, and declared before components_, so it is still alive
  // while the components are destroyed.
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
