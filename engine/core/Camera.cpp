/*
 * Holds a camera's projection settings and picks the camera the game is seen through. The setters
 * and Load both raise near to at least 0.001 and adjust far when it does not exceed near.
 */
#include "engine/core/Camera.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Camera);

// A degenerate frustum would give the renderer a singular projection, so the
// setters keep the values inside what a projection can use.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f); }

// Here near wins and moves far along: near 1200 with far 1000 gives a far of about 1200.001.
void Camera::SetNearClipPlane(float v) {
  near_ = std::max(v, 0.001f);
  if (far_ <= near_) far_ = near_ + 0.001f;
}

// Here near stays put and far is raised to meet it.
void Camera::SetFarClipPlane(float v) { far_ = std::max(v, near_ + 0.001f); }

Camera* Camera::main() {
  World* w = World::Current();
  if (!w) return nullptr;
  Camera* first = nullptr;
  Camera* tagged = nullptr;
  // The callback cannot end the walk, so after a tagged hit the remaining visits return at once.
  w->ForEachObject([&](GameObject& g) {
    if (tagged || !g.activeInHierarchy()) return;
    for (Camera* c : g.GetComponents<Camera>()) {
      if (!c->enabled()) continue;
      if (!first) first = c;
      if (g.CompareTag("MainCamera")) {
        tagged = c;
        return;
      }
    }
  });
  return tagged ? tagged : first;
}

void Camera::Load(const nlohmann::json& j, LoadContext& ctx) {
  float f = fieldOfView_;
  if (fields::Read(j, "fieldOfView", f, &ctx)) SetFieldOfView(f);
  float n = near_, fa = far_;
  bool hasNear = fields::Read(j, "near", n, &ctx);
  bool hasFar = fields::Read(j, "far", fa, &ctx);
  // Both planes are stored before they are compared, so they are judged as a pair: near 5 with far
  // 2 warns and sets far to 5.001.
  if (hasNear) near_ = std::max(n, 0.001f);
  if (hasFar) far_ = fa;
  if (far_ <= near_) {
    if (hasNear || hasFar) ctx.Warn("camera far plane must lie beyond the near plane");
    far_ = near_ + 0.001f;
  }
  fields::Read(j, "clearColor", background_, &ctx);
  bool en = enabled();
  if (fields::Read(j, "enabled", en, &ctx)) SetEnabled(en);
}

}  // namespace eng
