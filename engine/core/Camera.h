#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A perspective camera: it looks along its object's +Z with its +Y up. The
// renderer turns this into its own clip space; nothing else needs to know.
// Template fields "fieldOfView" (vertical, degrees), "near", "far",
// "clearColor" ([r,g,b,a] or "#RRGGBB") and "enabled".
class Camera : public Behaviour {
  ENG_COMPONENT(Camera)
 public:
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float v);
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float v);
  const Color& backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }

  // The camera the game is seen through: the first enabled one on an active
  // object tagged "MainCamera", else the first enabled one; nullptr when none.
  static Camera* main();

  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  Color background_{0.19f, 0.3f, 0.47f, 1.0f};
};

}  // namespace eng
