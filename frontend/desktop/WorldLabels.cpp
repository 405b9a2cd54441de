/*
 * Draws text and small marks as blended quads in world space, with distance fog. Draw ages the
 * pop-ups, collects the world's WorldText objects and sends both through one lambda that sizes the
 * text; DrawMarks stretches two glyphs over given extents. Both end in Quad, which refills a
 * six-vertex buffer and draws at once, relying on the program, vertex array and buffer its caller
 * has bound. Textures come from the TextCache passed in, and Init must have succeeded first.
 */
#include "frontend/desktop/WorldLabels.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/WorldText.h"

namespace tovrin {
namespace {

// Quad supplies corners already in world space, so there is no model matrix, and the same position
// serves for the fog distance.
const char* kVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
out vec3 vWorld;
void main() {
  vUv = aUv;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The glyphs are white with premultiplied alpha; the tint and the fog are
// applied before the alpha.
const char* kFs = R"(#version 330 core
in vec2 vUv;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float a = texture(uTex, vUv).a * uColor.a;
  float d = length(uEye - vWorld);
  float fog = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  vec3 c = mix(uColor.rgb, uFogColor, fog * fog);
  fragColor = vec4(c * a, a);
}
)";

// Glyphs are requested at one pixel size whatever the label's world size; Draw divides by this to
// get back to world units.
constexpr int kPixelSize = 112;
// In the unit of Draw's dt.
constexpr float kPopLife = 0.9f;

}  // namespace

bool WorldLabels::Init(std::string& why) {
  if (!prog_.Build(kVs, kFs, why)) return false;
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, 6 * sizeof(Vertex), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void WorldLabels::Pop(const std::string& text, const eng::Vec3& at, const eng::Color& color, float size) {
  // New pop-ups go to the back, so the front one is the oldest. The check runs before the push, so
  // the list holds at most 33 even if Draw is not called to age them.
  if (pops_.size() > 32) pops_.erase(pops_.begin());
  pops_.push_back({text, at, color, size, 0});
}

void WorldLabels::Quad(const TextCache::Texture& tex, const eng::Vec3& center, const eng::Vec3& right,
                       const eng::Vec3& up, const eng::Color& c) {
  // right and up are half extents, so the quad spans twice each. The corners are a bottom left, b
  // bottom right, d top right and e top left.
  eng::Vec3 a = center - right - up, b = center + right - up, d = center + right + up, e = center - right + up;
  // Texture rows run top first.
  Vertex v[6] = {{a.x, a.y, a.z, 0, 1}, {b.x, b.y, b.z, 1, 1}, {d.x, d.y, d.z, 1, 0},
                 {a.x, a.y, a.z, 0, 1}, {d.x, d.y, d.z, 1, 0}, {e.x, e.y, e.z, 0, 0}};
  glBindTexture(GL_TEXTURE_2D, tex.texture);
  prog_.Set("uColor", eng::Vec4(c.r, c.g, c.b, c.a));
  // Fresh storage per label: rewriting what a queued draw still reads stalls a software renderer.
  glBufferData(GL_ARRAY_BUFFER, sizeof(v), v, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

void WorldLabels::Draw(eng::World& world, const View& v, TextCache& text, float dt) {
  // Ageing comes before the early returns, so pop-ups expire even while no text can be drawn.
  for (auto& p : pops_) p.age += dt;
  pops_.erase(std::remove_if(pops_.begin(), pops_.end(), [](const Popup& p) { return p.age >= kPopLife; }),
              pops_.end());
  auto labels = world.FindObjectsOfType<eng::WorldText>();
  if (labels.empty() && pops_.empty()) return;
  if (!text.ok()) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Depth is tested but not written: otherwise the transparent border of one quad would hide
  // labels drawn later behind it.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative offsets pull the depth towards the viewer, so text lying flat on a surface does not
  // flicker against it.
  glPolygonOffset(-2.0f, -8.0f);
  prog_.Use();
  prog_.Set("uViewProj", v.viewProj);
  prog_.Set("uEye", v.eye);
  prog_.Set("uFogColor", v.fogColor);
  prog_.Set("uFog", v.fog);
  prog_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // Binding the vertex array does not bring back the GL_ARRAY_BUFFER binding, and Quad's
  // glBufferData writes to whatever is bound there.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  auto draw = [&](const std::string& s, bool bold, bool outline, const eng::Vec3& center, eng::Vec3 right,
                  eng::Vec3 up, float height, const eng::Color& c) {
    const TextCache::Texture* tex = text.Get(s, kPixelSize, bold, 0, TextCache::Align::Center);
    if (!tex || tex->height <= 0) return;
    // height is the world size of kPixelSize texture rows, so a taller texture gives a taller
    // quad. With height 1 and a texture 280 by 140, halfH is 0.5 * 140 / 112 = 0.625 and halfW is
    // 0.625 * 280 / 140 = 1.25.
    float halfH = 0.5f * height * static_cast<float>(tex->height) / static_cast<float>(kPixelSize);
    float halfW = halfH * static_cast<float>(tex->width) / static_cast<float>(tex->height);
    if (outline) {
      // A soft dark copy just below and behind reads as a drop shadow.
      eng::Vec3 off = -up * (0.05f * height) + right * (0.03f * height);
      // Drawn before the text, which then blends over it. Its alpha follows c.a, so it fades
      // together with a pop-up.
      Quad(*tex, center + off, right * halfW, up * halfH, {0.08f, 0.09f, 0.16f, 0.55f * c.a});
    }
    Quad(*tex, center, right * halfW, up * halfH, c);
  };

  for (eng::WorldText* t : labels) {
    if (t->text().empty() || t->size() <= 0) continue;
    eng::Transform& tr = t->transform();
    eng::Quat r = tr.rotation();
    eng::Vec3 s = tr.lossyScale();
    eng::Vec3 right = r * eng::Vec3(1, 0, 0), up = r * eng::Vec3(0, 1, 0);
    // Absolute scales keep text readable on a mirrored object: a negative x would turn it back to
    // front.
    draw(t->text(), t->bold(), t->outline(), tr.position(), right * std::abs(s.x), up * std::abs(s.y), t->size(),
         t->color());
  }
  glDisable(GL_DEPTH_TEST);  // pop-ups stay in front of what they come out of
  for (const Popup& p : pops_) {
    float k = p.age / kPopLife;
    eng::Color c = p.color;
    // Full alpha until k = 0.6, then a straight fade to 0 at k = 1; at k = 0.8 half is left.
    c.a *= std::clamp((1.0f - k) / 0.4f, 0.0f, 1.0f);
    // Pop-ups start at 0.7 of their size and reach full size at k = 1/6, which is an age of 0.15.
    float grow = 0.7f + 0.3f * std::min(1.0f, k * 6.0f);
    draw(p.text, true, true, p.at + v.camUp * (1.6f * k), v.camRight, v.camUp, p.size * grow, c);
  }

  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  // Depth writes must be back on before the next frame, because glClear obeys the mask and would
  // leave the old depth in place.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void WorldLabels::DrawMarks(const View& v, TextCache& text, const std::vector<Mark>& pads,
                            const std::vector<Mark>& bits) {
  if ((pads.empty() && bits.empty()) || !text.ok()) return;
  const TextCache::Texture* plus = text.Get("+", kPixelSize, true, 0, TextCache::Align::Center);
  const TextCache::Texture* square = text.Get("\u25A0", kPixelSize, false, 0, TextCache::Align::Center);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -8.0f);
  prog_.Use();
  prog_.Set("uViewProj", v.viewProj);
  prog_.Set("uEye", v.eye);
  prog_.Set("uFogColor", v.fogColor);
  prog_.Set("uFog", v.fog);
  prog_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A null glyph drops only its own list of marks. The whole texture is stretched over the mark's
  // half extents, without the aspect correction Draw gives to text.
  if (plus)
    for (const Mark& m : pads) Quad(*plus, m.center, m.right, m.up, m.color);
  if (square)
    for (const Mark& m : bits) Quad(*square, m.center, m.right, m.up, m.color);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

}  // namespace tovrin
