#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class PhysicsSystem;

enum class ForceMode {
  Force,           // mass * distance / s^2, spread over the next step
  Acceleration,    // distance / s^2, spread over the next step, mass ignored
  Impulse,         // mass * distance / s, at once
  VelocityChange,  // distance / s, at once, mass ignored
};

// Axes a body may not move or turn about (bit flags, combine with |).
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 1 << 1;
constexpr int FreezePositionY = 1 << 2;
constexpr int FreezePositionZ = 1 << 3;
constexpr int FreezeRotationX = 1 << 4;
constexpr int FreezeRotationY = 1 << 5;
constexpr int FreezeRotationZ = 1 << 6;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// A simulated body. Its colliders are those on its object and on
// descendants that have no body of their own. A kinematic body follows its
// transform (the game moves it); a dynamic one is moved by the simulation,
// which writes its placement back to the transform after every step (moving
// the transform yourself teleports it). A body that is switched off (object
// inactive or component disabled) forgets its motion.
// Template fields: "isKinematic", "mass", "useGravity", "drag",
// "angularDrag", "constraints" (int flags), "enabled".
class Rigidbody : public Behaviour {
  ENG_COMPONENT(Rigidbody)
 public:
  ~Rigidbody() override;

  bool isKinematic() const { return isKinematic_; }
  // Takes effect at once; a body turned dynamic starts at rest where its
  // transform is, so an impulse right after the switch works.
  void SetIsKinematic(bool v);
  float mass() const { return mass_; }
  void SetMass(float m);  // at least 1e-4
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool v);
  float drag() const { return drag_; }  // linear damping, 1/s
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  int constraints() const { return constraints_; }
  void SetConstraints(int flags);

  // World-space velocity (units/s); zero for a kinematic body.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  // World-space angular velocity in radians per second.
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);
  // Ignored by kinematic bodies and by bodies not taking part.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  friend class PhysicsSystem;
  PhysicsSystem* ActiveSystem() const;  // the system while taking part, else nullptr
  void PushSettings();

  bool isKinematic_ = false;
  float mass_ = 1.0f;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  int constraints_ = RigidbodyConstraints::None;
  Vec3 velocity_{0, 0, 0};  // used while not taking part
  Vec3 angularVelocity_{0, 0, 0};
  int slot_ = -1;
};

}  // namespace eng
