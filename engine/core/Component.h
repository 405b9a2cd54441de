#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Object.h"

namespace eng {

class GameObject;
class Transform;
class LoadContext;
class Collider;

// Gives a component class its type name (also its name in template files),
// and tells the world which per-frame methods the class has code for: a
// phase whose method is still Behaviour's empty one (the type of &T::Update
// names Behaviour, not T or a class in between) is left out of its
// frame loop. A class that inherits this from a base without its own
// ENG_COMPONENT takes part in every phase.
#define ENG_COMPONENT(T)                                                             \
 public:                                                                             \
  static const char* StaticTypeName() { return #T; }                                 \
  const char* TypeName() const override { return #T; }                               \
  unsigned framePhases() const override {                                            \
    if (typeid(*this) != typeid(T)) return ::eng::kEveryFramePhase;                  \
    auto own = [](auto* self) {                                                      \
      using Self = std::remove_pointer_t<decltype(self)>;                            \
      using Base = void (::eng::Behaviour::*)();                                     \
      unsigned m = ::eng::kEveryFramePhase;                                          \
      if constexpr (requires { &Self::FixedUpdate; })                                \
        if (std::is_same_v<decltype(&Self::FixedUpdate), Base>) m &= ~::eng::kFixedUpdatePhase; \
      if constexpr (requires { &Self::Update; })                                     \
        if (std::is_same_v<decltype(&Self::Update), Base>) m &= ~::eng::kUpdatePhase; \
      if constexpr (requires { &Self::LateUpdate; })                                 \
        if (std::is_same_v<decltype(&Self::LateUpdate), Base>) m &= ~::eng::kLateUpdatePhase; \
      return m;                                                                      \
    };                                                                               \
    return own(static_cast<T*>(nullptr));                                            \
  }

// Bits of Component::framePhases().
inline constexpr unsigned kFixedUpdatePhase = 1, kUpdatePhase = 2, kLateUpdatePhase = 4;
inline constexpr unsigned kEveryFramePhase = kFixedUpdatePhase | kUpdatePhase | kLateUpdatePhase;
inline constexpr int kFramePhaseCount = 3;

class Behaviour;

class Component : public Object {
 public:
  ~Component() override;
  virtual const char* TypeName() const = 0;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  // Authored fields from a template; node references resolve through ctx.
  virtual void Load(const nlohmann::json& fields, LoadContext& ctx) {}

  // Lifecycle. Awake once, when the object is first active in the hierarchy.
  virtual void Awake() {}
  virtual void OnDestroy() {}
  bool HasAwoken() const { return awoken_; }

  // The ComponentTypes id of this component's class (-1 until attached).
  int typeId() const { return typeId_; }
  // The frame phases (kUpdatePhase ...) the class has its own code for; see ENG_COMPONENT.
  virtual unsigned framePhases() const { return kEveryFramePhase; }

 protected:
  GameObject* owner_ = nullptr;

 private:
  friend class GameObject;
  friend class World;
  bool awoken_ = false;
  int typeId_ = -1;
};

// A component with per-frame behaviour and an enabled switch.
class Behaviour : public Component {
 public:
  ~Behaviour() override;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool v);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return liveEnabled_; }

  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnAnimatorIK(int layer) {}

  bool started() const { return started_; }

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool liveEnabled_ = false;
  bool started_ = false;
  int phaseSlot_[kFramePhaseCount] = {-1, -1, -1};  // place in the world's list of each phase
};

// c as a T, or nullptr: dynamic_cast<T*>(c), answered from ComponentTypes
// after the first time a component class meets T.
template <class T>
T* ComponentCast(Component* c) {
  if (!c) return nullptr;
  const int want = ComponentTypes::Id<T>();
  ComponentTypes::Match m = c->typeId() == want ? ComponentTypes::Yes : ComponentTypes::Known(c->typeId(), want);
  if (m == ComponentTypes::Unknown) {
    T* t = dynamic_cast<T*>(c);
    if (c->typeId() >= 0) ComponentTypes::Learn(c->typeId(), want, t != nullptr);
    return t;
  }
  if (m == ComponentTypes::No) return nullptr;
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
  else return dynamic_cast<T*>(c);  // an interface beside Component
}

}  // namespace eng
