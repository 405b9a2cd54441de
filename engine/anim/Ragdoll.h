#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Switches a rig between animated and limp. Put it on the animator's object.
//
// SetRagdoll(true): when the rig (this object and its active descendants)
// carries rigid bodies, they stop being kinematic and the physics engine
// takes the bones; otherwise the rig falls procedurally: the body tips over
// about its own origin (its feet) like a toppling rod under gravity, and
// the humanoid bones relax towards their bind pose with the head dropping.
// Either way an Animator on the same object stops writing the bones while
// the rig is limp. SetRagdoll(false) makes the bodies kinematic again, or
// stands the tipped body back up; the animator then poses the bones again
// (Rebind puts every node back in its bind pose).
//
// Template fields: "tipAxis" (local axis the body turns about while it
// falls; default (1, 0, 0), falling forward), "height" (the body's height,
// setting how fast it topples; default 1.8), "maxAngle" (degrees it ends
// lying at; default 90).
class Ragdoll : public Behaviour {
  ENG_COMPONENT(Ragdoll)
 public:
  void SetRagdoll(bool on);
  bool isRagdoll() const { return on_; }
  // Whether the last switch handed the rig to the physics engine.
  bool usesPhysics() const { return physics_; }
  // Degrees the procedural fall has turned the body so far.
  float fallAngle() const { return angle_; }

  const Vec3& tipAxis() const { return tipAxis_; }
  void SetTipAxis(const Vec3& a) { tipAxis_ = a; }
  float height() const { return height_; }
  void SetHeight(float h) { height_ = h; }
  float maxAngle() const { return maxAngle_; }
  void SetMaxAngle(float a) { maxAngle_ = a; }

  // Advances the procedural fall by dt seconds (Update does it each frame).
  void Step(float dt);

  void Update() override;
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  // Switches the rig's bodies; false when it has none.
  bool SwitchBodies(bool kinematic);

  bool on_ = false;
  bool physics_ = false;
  Vec3 tipAxis_{1, 0, 0};
  float height_ = 1.8f;
  float maxAngle_ = 90;
  float angle_ = 0;         // degrees
  float angularSpeed_ = 0;  // degrees per second
  Quat standRotation_{1, 0, 0, 0};
};

}  // namespace eng
