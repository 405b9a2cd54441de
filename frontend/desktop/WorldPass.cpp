/*
 * Draws the backdrop of the level: islands and clouds beside the road, the sea and the sky. Draw
 * first calls Refresh, which samples the road, hashes it with the level and runs Layout again only
 * when that key changes. The pieces are scaled spheres shaded by the caller's lit program; the sea
 * and the sky use programs and geometry built in Init, which must have succeeded. Solid pieces go
 * first, so the depth test can reject the sea behind them, and the sky comes last to fill the
 * rest.
 */
#include "frontend/desktop/WorldPass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>

#include "engine/core/Mesh.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/spline/Spline.h"
#include "game/app/GameType.h"
#include "game/road/RoadCtrl.h"
#include "frontend/desktop/LitVertexShader.h"
#include "game/road/RoadProxy.h"

namespace tovrin {
namespace {

// The sky dome: unit directions around the eye, put on the far plane. The
// colour depends on the height of the direction only and is worked out per
// vertex; the fragment stage just passes it on.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec3 vColor;
void main() {
  float up = clamp(aDir.y, 0.0, 1.0);
  vec3 c = mix(uHorizon, uZenith, pow(smoothstep(0.0, 0.55, up), 0.75));
  // A thin warm haze where the sky meets the sea.
  vColor = mix(c, uHorizon * vec3(1.04, 1.0, 0.93), (1.0 - smoothstep(0.0, 0.06, up)) * 0.5);
  gl_Position = (uViewProj * vec4(uEye + aDir, 1.0)).xyww;
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// Heights (the direction's y) of the dome's rings, from the horizon up:
// close together low down, where the haze and the gradient change fastest.
std::vector<float> SkyRings() {
  // The lowest ring is a skirt a little under the horizon, down to where
  // the sea surely lies for any camera height the game has; below it the
  // sea covers everything, so the dome has no bottom to test against it.
  std::vector<float> ups = {-0.15f};
  // The steps go with the edges in the sky's vertex shader: the haze ends at 0.06 and the gradient
  // at 0.55. Heights must ascend, because Init joins each ring to the next.
  for (float u = 0; u < 0.06f; u += 0.005f) ups.push_back(u);
  for (float u = 0.06f; u < 0.2f; u += 0.01f) ups.push_back(u);
  for (float u = 0.2f; u < 0.55f; u += 0.025f) ups.push_back(u);
  // From 0.55 up the colour is constant, so these few rings only keep the dome round.
  for (float u : {0.55f, 0.7f, 0.85f, 0.95f}) ups.push_back(u);
  return ups;
}

// The quad is moved and scaled around uCenter, but the waves are computed from world positions, so
// the pattern stays put while the quad follows the eye.
const char* kSeaVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec3 uCenter;
uniform float uHalf;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() {
  vWorld = vec3(uCenter.x + aPos.x * uHalf, uCenter.y, uCenter.z + aPos.y * uHalf);
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// The inner wave bends the swell so its crests are not straight lines. Swell changes the
// brightness by at most 7 percent and is gone 260 units away. Up to a quarter of the haze colour
// is mixed in before uFog.x, where the fog proper begins. In wave(), the factor is 1 / (2 pi): x =
// pi / 2 gives t = 0.5, y = 1 and a result of 1.
const char* kSeaFs = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uEye;
uniform vec3 uDeep;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
// A sine from two parabolas, within a thousandth of sin(): a software
// renderer works sin() out by a long series, and the sea covers much of
// the screen.
float wave(float x) {
  float t = fract(x * 0.15915494 + 0.5) * 2.0 - 1.0;  // -1..1 over one period
  float y = 4.0 * t * (1.0 - abs(t));
  return y * (0.775 + 0.225 * abs(y));
}
void main() {
  float d = length(uEye - vWorld);
  // Slow broad swells, brighter on their crests; they fade out with distance.
  float w = wave(vWorld.x * 0.11 + wave(vWorld.z * 0.05) * 2.0) * wave(vWorld.z * 0.09 + vWorld.x * 0.03);
  float near = 1.0 - smoothstep(40.0, 260.0, d);
  vec3 c = uDeep * (1.0 + 0.07 * w * near);
  c = mix(c, uFogColor * 0.92, 0.25 * smoothstep(0.0, uFog.x, d));
  float fog = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(c, uFogColor, fog * fog), 1.0);
}
)";

// The key light's travel, as the scene's meshes have it.
const eng::Vec3 kLightTravel = glm::normalize(eng::Vec3(-0.35f, -1.0f, 0.5f));

// A small generator of our own, so the layout never depends on a library's.
struct Lcg {
  // The state wraps modulo 2^32. Each Next moves it on, so adding or removing one draw in Layout
  // changes everything placed after it.
  uint32_t s;
  // The multiplication sets neighbouring seeds, such as levels 1 and 2, far apart from the start.
  explicit Lcg(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
  float Next() {
    s = s * 1664525u + 1013904223u;
    // Uses the upper 24 bits: the low bits of such a generator repeat quickly, and a float holds
    // 24 bits exactly. The result is at least 0 and always below 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Measures to the sample points, not to the lines between them, so it relies on close sampling.
// With points 8 apart, a place 20 from two neighbours is really about 19.6 from the road.
float NearestXZ(const std::vector<eng::Vec3>& road, const eng::Vec3& p) {
  float best = 1e30f;
  for (const eng::Vec3& r : road) best = std::min(best, glm::length(eng::Vec2(r.x - p.x, r.z - p.z)));
  return best;
}

}  // namespace

bool WorldPass::Init(std::string& why) {
  if (!sky_.Build(kSkyVs, kSkyFs, why)) return false;
  if (!sea_.Build(kSeaVs, kSeaFs, why)) return false;
  const float quad[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

  // The dome: a ring of directions at each height and the zenith on top
  // (under the horizon the sky has the horizon's colour).
  constexpr int kAround = 64;
  std::vector<float> dirs;
  std::vector<uint16_t> idx;
  auto ring = [&](float up) {
    // The horizontal radius that makes the direction unit length: up = 0.6 gives 0.8. The max
    // guards the root against a negative value from rounding.
    float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
    for (int i = 0; i < kAround; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / kAround;
      dirs.insert(dirs.end(), {std::cos(a) * flat, up, std::sin(a) * flat});
    }
  };
  const std::vector<float> ups = SkyRings();
  for (float up : ups) ring(up);
  const int rings = static_cast<int>(ups.size());
  const uint16_t zenith = static_cast<uint16_t>(dirs.size() / 3);
  dirs.insert(dirs.end(), {0, 1, 0});
  // The modulo joins the last sector to the ring's first vertex: i = 64 becomes 0. Indices have 16
  // bits, so with 64 vertices a ring and the zenith there is room for 1023 rings.
  auto at = [](int r, int i) { return static_cast<uint16_t>(r * kAround + (i % kAround)); };
  for (int r = 0; r + 1 < rings; ++r)
    for (int i = 0; i < kAround; ++i)
      idx.insert(idx.end(), {at(r, i), at(r + 1, i), at(r + 1, i + 1), at(r, i), at(r + 1, i + 1), at(r, i + 1)});
  for (int i = 0; i < kAround; ++i) idx.insert(idx.end(), {at(rings - 1, i), zenith, at(rings - 1, i + 1)});
  skyIndexCount_ = static_cast<GLsizei>(idx.size());
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glGenBuffers(1, &skyIbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(float)), dirs.data(), GL_STATIC_DRAW);
  // The vertex array records the element buffer binding, so skyVao_ has to be bound here and
  // unbound before any other index buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  glBindVertexArray(0);
  return true;
}

WorldPass::~WorldPass() {
  for (GLuint* a : {&vao_, &skyVao_})
    if (*a) glDeleteVertexArrays(1, a);
  for (GLuint* b : {&vbo_, &skyVbo_, &skyIbo_})
    if (*b) glDeleteBuffers(1, b);
}

std::vector<WorldPass::Piece> WorldPass::Layout(int level, const std::vector<eng::Vec3>& road) {
  std::vector<Piece> out;
  // Without this, spot would index an empty road and take a remainder by zero.
  if (road.empty()) return out;
  Lcg rnd(static_cast<uint32_t>(level));
  const eng::Vec3 greens[] = {{0.42f, 0.74f, 0.36f}, {0.36f, 0.66f, 0.42f}, {0.52f, 0.78f, 0.34f}};
  const eng::Vec3 sand{0.93f, 0.84f, 0.62f}, rock{0.62f, 0.6f, 0.66f}, cloud{0.97f, 0.98f, 1.0f};

  // A spot beside a random stretch of road, `lo`..`hi` out to its left or
  // right, clear of the whole road by `radius` more than the clearance.
  auto spot = [&](float lo, float hi, float radius, eng::Vec3& at) {
    for (int tries = 0; tries < 24; ++tries) {
      size_t i = static_cast<size_t>(rnd.Next() * static_cast<float>(road.size())) % road.size();
      const eng::Vec3& base = road[i];
      // The direction runs from the previous point to the next, with the point itself standing in
      // at either end. A road of one point gives no direction and falls back to +z.
      eng::Vec3 next = road[i + 1 < road.size() ? i + 1 : i], prev = road[i > 0 ? i - 1 : i];
      eng::Vec2 along(next.x - prev.x, next.z - prev.z);
      along = glm::length(along) > 1e-3f ? glm::normalize(along) : eng::Vec2(0, 1);
      eng::Vec2 side(along.y, -along.x);
      float d = (rnd.Next() < 0.5f ? -1.0f : 1.0f) * (kClearance + radius + rnd.Range(lo, hi));
      eng::Vec3 p(base.x + side.x * d, 0, base.z + side.y * d);
      // d only sets the distance from the base point; a bend may bring another stretch closer, so
      // the whole road is checked. Clouds pass a negative `lo`, and a draw below 0 fails here at
      // its own base point and is tried again.
      if (NearestXZ(road, p) >= kClearance + radius) {
        at = p;
        return true;
      }
    }
    // After 24 failed tries the caller leaves the piece out, so a winding road can end up with
    // fewer pieces.
    return false;
  };

  // 12 to 17 islands, since the random part is cut to 0..5.
  int islands = 12 + static_cast<int>(rnd.Next() * 6);
  for (int i = 0; i < islands; ++i) {
    float r = rnd.Range(12, 30), h = rnd.Range(0.35f, 0.8f) * r;
    eng::Vec3 at;
    if (!spot(0, 50, r, at)) continue;
    eng::Vec3 green = greens[i % 3];
    // The sand is wider and flatter than the green on the same centre, which leaves a beach around
    // it: with r = 20 and h = 10 the scales are 50 x 7 x 50 and 40 x 20 x 40.
    out.push_back({{at.x, kSeaLevel, at.z}, {r * 2.5f, r * 0.35f, r * 2.5f}, sand});
    out.push_back({{at.x, kSeaLevel, at.z}, {r * 2, h * 2, r * 2}, green});
    // A second, smaller top off the island's centre; every other island a grey peak.
    float a = rnd.Range(0.0f, 6.2831853f), off = r * 0.45f;
    eng::Vec3 top(at.x + std::cos(a) * off, kSeaLevel + h * 0.4f, at.z + std::sin(a) * off);
    float tr = r * rnd.Range(0.4f, 0.6f);
    out.push_back({top, {tr * 2, h * 1.5f, tr * 2}, i % 2 ? rock : green * 0.9f});
  }
  int clouds = 12 + static_cast<int>(rnd.Next() * 6);
  for (int i = 0; i < clouds; ++i) {
    float w = rnd.Range(18, 40);
    eng::Vec3 at;
    if (!spot(-30, 90, w * 0.5f, at)) continue;
    float y = rnd.Range(28, 52);
    // Two smaller puffs sit on either side of the main one along this direction. Draw applies no
    // rotation, so only the line of puffs turns, not the puffs themselves.
    float dir = rnd.Range(0.0f, 6.2831853f);
    eng::Vec3 along(std::cos(dir), 0, std::sin(dir));
    out.push_back({{at.x, y, at.z}, {w, w * 0.32f, w * 0.6f}, cloud, 0.8f});
    out.push_back({eng::Vec3(at.x, y + w * 0.08f, at.z) + along * (w * 0.3f), {w * 0.6f, w * 0.3f, w * 0.45f}, cloud, 0.8f});
    out.push_back({eng::Vec3(at.x, y - w * 0.02f, at.z) - along * (w * 0.32f), {w * 0.5f, w * 0.22f, w * 0.4f}, cloud, 0.8f});
  }
  return out;
}

void WorldPass::Refresh(eng::World& world) {
  (void)world;
  RoadCtrl* ctrl = RoadCtrl::Instance();
  // With no controller or road the points stay empty and Layout clears the pieces. Once a road
  // appears the point count changes the key, and the scenery is laid out.
  RoadProxy* road = ctrl ? ctrl->GetRoad(GameType::Tovrin) : nullptr;
  std::vector<eng::Vec3> pts;
  eng::Vec3 lastForward(0, 0, 1);
  if (road) {
    for (const auto& ref : road->roadList) {
      eng::Spline* s = ref.get();
      if (!s) continue;
      float len = s->Length();
      // A spline 20 long gives points at 0, 8 and 16, and the exact end is added below.
      for (float d = 0; d < len; d += 8.0f) pts.push_back(s->EvaluateDistance(d).position);
      auto end = s->EvaluateDistance(len);
      pts.push_back(end.position);
      lastForward = end.forward;
    }
  }
  // The finish runs straight on past the road's end.
  if (!pts.empty()) {
    // A copy, not a reference: push_back may move the vector's storage. The loop adds 22 points,
    // at 8 to 176 past the end, which keeps scenery off that stretch too.
    eng::Vec3 end = pts.back();
    for (float d = 8; d <= 180; d += 8) pts.push_back(end + lastForward * d);
  }
  int level = eng::Prefs::Global().GetInt(std::to_string(static_cast<int>(GameType::Tovrin)) + "_Level", 1);
  // An FNV-style hash over whole 64-bit values, so the order of mixing counts. Heights are left
  // out because Layout places by x and z alone, and rounding to whole units keeps small float
  // noise from causing a new layout.
  uint64_t key = 1469598103934665603ull;
  auto mixIn = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ull; };
  mixIn(static_cast<uint64_t>(level));
  mixIn(pts.size());
  if (!pts.empty()) {
    for (const eng::Vec3* p : {&pts.front(), &pts.back()}) {
      mixIn(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p->x))));
      mixIn(static_cast<uint64_t>(static_cast<int64_t>(std::lround(p->z))));
    }
  }
  if (key == layoutKey_) return;
  layoutKey_ = key;
  pieces_ = Layout(level, pts);
}

// lit belongs to the caller: the camera, light, fog and model values set here stay on it, so a
// later user has to set its own.
void WorldPass::Draw(eng::World& world, const View& v, GlProgram& lit) {
  Refresh(world);
  eng::Vec3 zenith = v.horizon * eng::Vec3(0.52f, 0.68f, 0.93f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Clockwise faces are the front ones, the opposite of GL's default. This setting is still in
  // force when Draw returns, whereas culling is switched off below.
  glFrontFace(GL_CW);

  auto sphere = eng::Mesh::Primitive("sphere");
  const MeshCache::Entry* gpu = meshes_.Get(sphere);
  // Without a sphere mesh or any pieces, the sea and the sky are still drawn.
  if (gpu && !pieces_.empty()) {
    lit.Use();
    lit.Set("uViewProj", v.viewProj);
    LitLight light;
    // kLightTravel is the way the light moves; the shader wants the direction back towards it.
    light.toLight = -kLightTravel;
    light.ambientLow = eng::Vec3(0.45f, 0.45f, 0.5f) * 0.62f;
    light.ambientHigh = eng::Vec3(0.7f, 0.76f, 0.86f) * 0.62f;
    light.sun = eng::Vec3(1.0f, 0.94f, 0.82f) * 0.5f;
    light.SetOn(lit);
    lit.Set("uEye", v.eye);
    lit.Set("uFogColor", v.horizon);
    lit.Set("uFog", v.fog);
    glBindVertexArray(gpu->vao);
    for (const Piece& p : pieces_) {
      eng::Mat4 m = glm::scale(glm::translate(eng::Mat4(1), p.position), p.scale);
      lit.Set("uModel", m);
      // Uneven scales need the inverse transpose: the model matrix itself would tilt the normals
      // of a flattened sphere the wrong way.
      lit.Set("uNormalMat", glm::mat3(glm::transpose(glm::inverse(m))));
      lit.Set("uColor", eng::Vec4(p.color, 1.0f));
      lit.Set("uFlat", p.glow);
      glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    }
  }

  // The sea is one flat quad and the dome is seen from inside, so neither should depend on its
  // winding.
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  sea_.Use();
  sea_.Set("uViewProj", v.viewProj);
  sea_.Set("uCenter", eng::Vec3(v.eye.x, kSeaLevel, v.eye.z));
  // The corners lie 0.7 * sqrt(2), about 0.99, of the far distance away horizontally, just inside
  // the far plane: for 1000 the half side is 700 and a corner is 990 off.
  sea_.Set("uHalf", v.farPlane * 0.7f);
  sea_.Set("uEye", v.eye);
  sea_.Set("uDeep", eng::Vec3(0.2f, 0.56f, 0.72f));
  sea_.Set("uFogColor", v.horizon);
  sea_.Set("uFog", v.fog);
  glDrawArrays(GL_TRIANGLES, 0, 6);

  // The sky lies on the far plane: it fills only what nothing else covers.
  glDepthFunc(GL_LEQUAL);
  // The sky's shader puts w into z, so its depth is exactly 1, equal to a cleared buffer; GL_LESS
  // would reject it. It also keeps the near plane from cutting a dome only one unit from the eye.
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao_);
  sky_.Use();
  sky_.Set("uViewProj", v.viewProj);
  sky_.Set("uEye", v.eye);
  sky_.Set("uHorizon", v.horizon);
  sky_.Set("uZenith", zenith);
  glDrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
  // Depth writes in particular must return, or the next depth clear would have no effect.
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace tovrin
