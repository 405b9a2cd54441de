// The vertex stage every lit, solid mesh shares. The light is worked out
// per vertex: a sun (directional, so flat faces get exactly what a per-pixel
// light would give them), an ambient mixed from below to above by the
// normal's height, and a soft fill from the viewer. The fragment stage only
// multiplies in its colour and fades by distance, which is what a software
// renderer can afford over a whole phone screen. The dialect header is put
// in front by GlProgram.
#pragma once

#include "engine/core/Math.h"
#include "frontend/desktop/GlProgram.h"

namespace tovrin {

inline constexpr const char* kLitVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec3 uToLight;
uniform vec3 uEye;
uniform vec3 uAmbientLow;
uniform vec3 uAmbientHigh;
uniform vec3 uSun;
uniform float uFill;
uniform float uFlat;
out vec3 vLight;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vec3 n = normalize(uNormalMat * aNormal);
  vec3 toEye = uEye - w.xyz;
  float fill = max(dot(n, toEye / max(length(toEye), 1e-4)), 0.0);
  vec3 light = mix(uAmbientLow, uAmbientHigh, 0.5 + 0.5 * n.y) + uSun * max(dot(n, uToLight), 0.0) + uFill * fill;
  // Glowing things (clouds) keep their own colour.
  vLight = mix(light, vec3(1.0), uFlat);
  gl_Position = uViewProj * w;
}
)";

// How a program built on kLitVertexShader lights its meshes.
struct LitLight {
  eng::Vec3 toLight;      // towards the sun, unit length
  eng::Vec3 ambientLow;   // the ambient a face turned down gets
  eng::Vec3 ambientHigh;  // ... and one turned up
  eng::Vec3 sun;          // the sun's colour times its strength
  float fill = 0;         // strength of the fill from the viewer
  float flat = 0;         // 1: unlit, the mesh's colour as it is

  void SetOn(GlProgram& p) const {
    p.Set("uToLight", toLight);
    p.Set("uAmbientLow", ambientLow);
    p.Set("uAmbientHigh", ambientHigh);
    p.Set("uSun", sun);
    p.Set("uFill", fill);
    p.Set("uFlat", flat);
  }
};

}  // namespace tovrin
