// The shaders that lay a texture over the viewport as two triangles, their
// corners from the vertex number (0 1 3, 0 3 2 of the corners numbered
// x + 2y), drawn with no vertex buffer. A software renderer copies such a
// rectangle row by row, several times faster than it shades one triangle
// that covers the viewport. `uPart` is the share of the texture read (1, 1
// for all of it). The dialect header is put in front by GlProgram.
#pragma once

#include <epoxy/gl.h>

namespace tovrin {

inline constexpr const char* kTexturedRectVs = R"(
uniform vec2 uPart;
out vec2 vUv;
void main() {
  int corner = (0xB34 >> (2 * gl_VertexID)) & 3;
  vec2 p = vec2(float(corner & 1), float(corner >> 1));
  vUv = p * uPart;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kTexturedRectFs = R"(
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv);
}
)";

inline constexpr GLsizei kTexturedRectVertices = 6;

}  // namespace tovrin
