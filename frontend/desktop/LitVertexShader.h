// The vertex stage every lit, solid mesh shares: world position and normal
// out to the fragment stage. The dialect header is put in front by GlProgram.
#pragma once

namespace tovrin {

inline constexpr const char* kLitVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
}
)";

}  // namespace tovrin
