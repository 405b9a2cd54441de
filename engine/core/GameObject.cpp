/*
 * Implements the parts of objects and components that need the world: creation, activation,
 * attaching and the enabling of behaviours. An object stores its own state and hands the
 * consequences to its World, and components reach both through owner_, which Attach sets.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return World::Get().CreateObject(std::move(name), parent);
}

GameObject::GameObject(World& w, std::string name) : world_(&w), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first (they are owned by the transform), then components.
  transform_.children_.clear();
  // Left to the member destructors, components would go before the children, because components_
  // is declared after transform_.
  components_.clear();
}

void GameObject::SetActive(bool v) {
  if (activeSelf_ == v) return;
  activeSelf_ = v;
  world_->RefreshActivation(*this);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, bool runLifecycle) {
  Component* raw = c.get();
  raw->owner_ = this;
  // typeid of the dereferenced pointer names the dynamic class, not Component.
  raw->typeId_ = ComponentTypes::IdOf(typeid(*raw));
  components_.push_back(std::move(c));
  // Called last, so whatever the world runs here already finds the owner, the type id and the list
  // entry in place.
  world_->OnComponentAttached(*raw, runLifecycle);
  return raw;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_->CompareTag(t); }

Behaviour::~Behaviour() {
  bool listed = false;
  for (int slot : phaseSlot_) listed = listed || slot >= 0;
  // A slot of zero or more means the behaviour is still listed for that phase; without an owner
  // there is no world to tell.
  if (listed && owner_) owner_->world().UnregisterBehaviour(*this);
}

void Behaviour::SetEnabled(bool v) {
  if (!owner_) {
    // With no owner there is no world to go through, so just the flag is kept.
    enabled_ = v;
    return;
  }
  owner_->world().SetBehaviourEnabled(*this, v);
}

}  // namespace eng
