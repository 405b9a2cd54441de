/*
 * Draws the 3D world for a frame and, in a separate call, the meshes that belong to a UI canvas.
 * Render walks the object tree once, sorts what it finds into lists and draws them in a fixed
 * order: opaque meshes, surrounding scenery, shadows, transparent meshes, trails, particles.
 * RenderCanvasMeshes gathers its own lists and draws them with an orthographic view, in a layer
 * with depth when it can get one. Both share the lit program, the mesh cache, the counters and the
 * fog colour that Render sets. Init has to succeed first, with a GL context current.
 */
#include "frontend/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "frontend/desktop/LitVertexShader.h"

namespace tovrin {
namespace {

// The fog share is squared so that it sets in gently: halfway between its start and end only a
// quarter of the fog colour is mixed in. Alpha is left as it is, so fog tints a transparent mesh
// but does not make it more solid.
const char* kLitFs = R"(
in vec3 vLight;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  float d = length(uEye - vWorld);
  float fog = clamp((d - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(uColor.rgb * vLight, uFogColor, fog * fog), uColor.a);
}
)";

// Positions arrive in world space, already expanded into triangles on the CPU, so there is no
// model matrix.
const char* kEffectVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
void main() {
  vColor = aColor;
  vUv = aUv;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Round quads fade from the fraction uEdge of their radius to nothing at the rim, which also hides
// the quad's corners. Others are ribbons with v running across them: full strength in the middle,
// easing down to 40 percent at both borders.
const char* kEffectFs = R"(
in vec4 vColor;
in vec2 vUv;
uniform int uRound;
uniform float uEdge;
out vec4 fragColor;
void main() {
  float a = vColor.a;
  if (uRound != 0) a *= 1.0 - smoothstep(uEdge, 1.0, length(vUv * 2.0 - 1.0));
  else a *= 1.0 - smoothstep(0.6, 1.0, abs(vUv.y * 2.0 - 1.0)) * 0.6;
  fragColor = vec4(vColor.rgb, a);
}
)";

// Travelling direction of the sun: down, a little left and forward, so the
// faces the follow camera sees (top, back, right side) all catch some light.
const eng::Vec3 kLightTravel = glm::normalize(eng::Vec3(-0.35f, -1.0f, 0.5f));

// The scene's light: a warm sun, an ambient from the ground's colour below
// to the sky's above, and a soft fill from the viewer that keeps faces
// turned to the camera readable.
LitLight SceneLight() {
  LitLight l;
  l.toLight = -kLightTravel;
  l.ambientLow = eng::Vec3(0.42f, 0.38f, 0.34f) * 0.6f;
  l.ambientHigh = eng::Vec3(0.62f, 0.68f, 0.78f) * 0.6f;
  l.sun = eng::Vec3(1.0f, 0.97f, 0.9f) * 0.55f;
  l.fill = 0.22f;
  return l;
}

eng::Vec4 ToVec(const eng::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Starts at the parent, not at go itself, so that of nested objects tagged Player only the
// outermost casts a shadow.
bool UnderPlayerTag(const eng::GameObject& go) {
  for (const eng::Transform* t = go.transform().parent(); t; t = t->parent())
    if (t->gameObject().CompareTag("Player")) return true;
  return false;
}

// World bounds of every visible mesh at or under go.
bool MeshBounds(eng::GameObject& go, eng::Vec3& lo, eng::Vec3& hi) {
  // Stays false when no mesh qualifies; lo and hi are then left unset and the caller has to supply
  // its own.
  bool any = false;
  for (auto* r : go.GetComponentsInChildren<eng::MeshRenderer>()) {
    if (!r->isVisible()) continue;
    auto* f = r->gameObject().GetComponent<eng::MeshFilter>();
    if (!f || !f->mesh() || f->mesh()->empty()) continue;
    eng::Vec3 mn, mx;
    f->mesh()->Bounds(mn, mx);
    eng::Mat4 m = r->transform().localToWorldMatrix();
    // The bits of i pick the corner: i = 5 (binary 101) is max x, min y, max z. All eight are
    // transformed because a rotated box can reach its extremes at any of them.
    for (int i = 0; i < 8; ++i) {
      eng::Vec3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
      eng::Vec3 w = eng::Vec3(m * eng::Vec4(c, 1));
      if (!any) lo = hi = w;
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
      any = true;
    }
  }
  return any;
}

}  // namespace

bool SceneRenderer::Init(std::string& why) {
  if (!lit_.Build(kLitVertexShader, kLitFs, why)) return false;
  if (!effect_.Build(kEffectVs, kEffectFs, why)) return false;
  if (!worldPass_.Init(why)) return false;

  // The attribute offsets follow EffectVertex: three floats of position, four of colour from float
  // 3, two of texture coordinates from float 7. Changing the struct means changing these and the
  // inputs of kEffectVs together.
  glGenVertexArrays(1, &fxVao_);
  glGenBuffers(1, &fxVbo_);
  glBindVertexArray(fxVao_);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(7 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

// Fills d for one renderer; on false d may be half filled and must not be used. Whether the object
// is active is not looked at here: both gathering walks have checked that before they call.
bool SceneRenderer::MeshDrawOf(eng::GameObject& go, const eng::MeshRenderer& r, MeshDraw& d) {
  if (!r.enabled()) return false;
  auto* f = go.GetComponent<eng::MeshFilter>();
  if (!f) return false;
  d.gpu = meshes_.Get(f->mesh());
  if (!d.gpu) return false;
  d.model = go.transform().localToWorldMatrix();
  d.color = ToVec(r.color());
  return true;
}

// Tests the mesh's bounding sphere against the six planes Render prepared. A sphere near a corner
// of the frustum may pass although it is outside, which costs a draw but never drops a visible
// mesh.
bool SceneRenderer::InView(const MeshDraw& d) const {
  eng::Vec3 c = eng::Vec3(d.model * eng::Vec4(d.gpu->center, 1));
  // The columns' lengths are the scales along the three axes. The largest is used so that the
  // sphere still encloses a stretched mesh: radius 2 with scales 1, 3, 1 gives 6.
  float scale = std::max({glm::length(eng::Vec3(d.model[0])), glm::length(eng::Vec3(d.model[1])),
                          glm::length(eng::Vec3(d.model[2]))});
  float r = d.gpu->radius * scale;
  for (const eng::Vec4& p : frustum_)
    if (glm::dot(eng::Vec3(p), c) + p.w < -r) return false;
  return true;
}

// Depth-first walk of the tree; returning early on an inactive object or a canvas leaves out
// everything below it as well.
void SceneRenderer::Gather(eng::GameObject& go, const eng::Vec3& eye) {
  if (!go.activeInHierarchy()) return;
  if (go.GetComponent<eng::Canvas>()) return;  // the UI plane is drawn by the UI pass
  if (go.CompareTag("Player") && !UnderPlayerTag(go)) GatherShadow(go);

  for (auto* r : go.GetComponents<eng::MeshRenderer>()) {
    MeshDraw d;
    if (!MeshDrawOf(go, *r, d)) continue;
    // Runs before the culling and the choice of list, so an adjusted matrix or colour counts in
    // both.
    if (feel_) feel_->Adjust(go, d.model, d.color);
    if (!InView(d)) {
      ++culledMeshes_;
      continue;
    }
    // Measured to the object's origin, not to the middle of its mesh, so a mesh built far from its
    // origin sorts by where the origin is.
    d.distance = glm::length(eng::Vec3(d.model[3]) - eye);
    (d.color.a < 0.999f ? transparent_ : opaque_).push_back(d);
  }
  for (auto* t : go.GetComponents<eng::TrailRenderer>())
    if (t->enabled()) trails_.push_back(t);
  for (auto* p : go.GetComponents<eng::ParticleSystem>())
    if (p->enabled() && p->particleCount() > 0) particles_.push_back(p);

  eng::Transform& tr = go.transform();
  for (int i = 0; i < tr.childCount(); ++i) Gather(tr.GetChild(i)->gameObject(), eye);
}

// alpha is passed by value and multiplied on the way down, so it affects this branch alone: a
// group at 0.5 inside another at 0.5 draws its meshes at 0.25. isRoot exempts the canvas being
// drawn from the nested-canvas test, which would otherwise stop the walk at once if it overrides
// sorting.
void SceneRenderer::GatherCanvas(eng::GameObject& go, bool isRoot, float alpha) {
  if (!go.activeInHierarchy() || go.IsDestroyRequested()) return;
  if (!isRoot)
    if (auto* c = go.GetComponent<eng::Canvas>(); c && c->overrideSorting()) return;  // drawn with its own layer
  for (auto* g : go.GetComponents<eng::CanvasGroup>()) alpha *= g->alpha();

  for (auto* r : go.GetComponents<eng::MeshRenderer>()) {
    MeshDraw d;
    if (!MeshDrawOf(go, *r, d)) continue;
    auto* f = go.GetComponent<eng::MeshFilter>();
    d.color.a *= alpha;
    // Too faint to see; leaving it out also keeps it from enlarging the bounds, and with them the
    // layer.
    if (d.color.a <= 0.002f) continue;
    d.distance = d.model[3].z;  // the view looks along +Z
    eng::Vec3 mn, mx;
    f->mesh()->Bounds(mn, mx);
    for (int i = 0; i < 8; ++i) {
      eng::Vec3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
      eng::Vec3 w = eng::Vec3(d.model * eng::Vec4(c, 1));
      // Both lists are still empty for every corner of the first mesh, as it is pushed after this
      // loop, so i == 0 is needed to reset the bounds exactly once.
      bool first = uiOpaque_.empty() && uiTransparent_.empty() && i == 0;
      uiLo_ = first ? w : glm::min(uiLo_, w);
      uiHi_ = first ? w : glm::max(uiHi_, w);
    }
    (d.color.a < 0.999f ? uiTransparent_ : uiOpaque_).push_back(d);
  }

  eng::Transform& tr = go.transform();
  for (int i = 0; i < tr.childCount(); ++i) GatherCanvas(tr.GetChild(i)->gameObject(), false, alpha);
}

// Places one blob under the player: size from the visible meshes' bounds, height and tilt from a
// ray cast down through their middle.
void SceneRenderer::GatherShadow(eng::GameObject& go) {
  eng::Vec3 lo, hi;
  if (!MeshBounds(go, lo, hi)) {
    // With no visible mesh the bounds shrink to a point, and the blob gets the smallest radius.
    lo = hi = go.transform().position();
  }
  eng::Vec3 c = (lo + hi) * 0.5f;
  float extent = std::max(hi.x - lo.x, hi.z - lo.z);
  Shadow s;
  // An extent of 2 gives a radius of 1.5; the limits take over below 1.2 and above about 4.7.
  s.radius = std::clamp(extent * 0.75f, 0.9f, 3.5f);
  s.normal = eng::Vec3(0, 1, 0);
  // Used when the ray finds no ground: a level blob at the feet, at full strength since height
  // stays 0.
  s.center = eng::Vec3(c.x, lo.y, c.z);
  float height = 0;
  // The ground is the nearest solid collider below that is not the player's own.
  auto hits = eng::Physics::RaycastAll(eng::Vec3(c.x, hi.y + 0.1f, c.z), eng::Vec3(0, -1, 0), 60.0f);
  // The first hit that passes the tests ends the loop, so this relies on hits coming nearest
  // first.
  for (auto& h : hits) {
    eng::Collider* col = h.collider.get();
    if (!col || col->isTrigger()) continue;
    if (col->transform().IsChildOf(go.transform())) continue;
    if (h.point.y > lo.y + 0.5f) continue;  // something the player stands inside of
    s.center = h.point;
    // A missing, zero-length normal would leave DrawShadows without a plane to lay the blob on, so
    // straight up stands in.
    s.normal = glm::dot(h.normal, h.normal) > 0.5f ? h.normal : eng::Vec3(0, 1, 0);
    height = lo.y - h.point.y;
    break;
  }
  // Fades as the player rises: 0.6 on the ground, 0.3 at 5 units, and no lower than 0.15 from 7.5
  // units up.
  s.alpha = 0.6f * std::clamp(1.0f - height / 10.0f, 0.25f, 1.0f);
  // Lifts the blob just off the surface so the two do not fight over depth.
  s.center += s.normal * 0.03f;
  shadows_.push_back(s);
}

// Turns each trail into a ribbon of triangles that faces the eye. Points have to be ordered oldest
// first, since the object's present position is appended at the end.
void SceneRenderer::AddTrails(double now, const eng::Vec3& eye) {
  for (eng::TrailRenderer* t : trails_) {
    std::vector<eng::Vec3> pts;
    std::vector<float> us;
    float life = std::max(t->time(), 1e-4f);
    for (const auto& p : t->points()) {
      pts.push_back(p.position);
      // Age as a share of the trail's life, which picks width and colour: a point 0.5 s old in a 2
      // s trail gets 0.25.
      us.push_back(std::clamp(static_cast<float>((now - p.time) / life), 0.0f, 1.0f));
    }
    if (pts.empty()) continue;
    // The ribbon reaches the object itself, as the newest point.
    if (t->emitting()) {
      eng::Vec3 head = t->transform().position();
      if (glm::length(head - pts.back()) > 1e-4f) {
        pts.push_back(head);
        us.push_back(0.0f);
      }
    }
    if (pts.size() < 2) continue;
    std::vector<EffectVertex> left, right;
    for (size_t i = 0; i < pts.size(); ++i) {
      // The direction at a point runs from its previous to its next neighbour, which smooths the
      // bends; at the ends the point itself replaces the missing one.
      eng::Vec3 a = pts[i > 0 ? i - 1 : i], b = pts[i + 1 < pts.size() ? i + 1 : i];
      eng::Vec3 along = b - a;
      eng::Vec3 side = glm::cross(along, eye - pts[i]);
      float len = glm::length(side);
      // The cross product vanishes when the trail runs straight at the eye or its points coincide;
      // a fixed side avoids dividing by zero.
      side = len > 1e-6f ? side / len : eng::Vec3(1, 0, 0);
      float half = 0.5f * t->WidthAt(us[i]);
      eng::Color c = t->ColorAt(us[i]);
      eng::Vec3 l = pts[i] - side * half, r = pts[i] + side * half;
      left.push_back({l.x, l.y, l.z, c.r, c.g, c.b, c.a, us[i], 0});
      right.push_back({r.x, r.y, r.z, c.r, c.g, c.b, c.a, us[i], 1});
    }
    // Neighbouring segments share their edge vertices, so the ribbon has no gaps; n points make 6
    // * (n - 1) vertices.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      trailVerts_.insert(trailVerts_.end(), {left[i], right[i], right[i + 1], left[i], right[i + 1], left[i + 1]});
    }
  }
}

// Puts the particles of all systems into one list sorted farthest first, so that overlapping
// systems blend correctly. The quads hold pointers to the particles, so the systems must not
// change until the loop is done.
void SceneRenderer::AddParticles(const eng::Vec3& eye, const eng::Vec3& camRight, const eng::Vec3& camUp) {
  struct Quad {
    const eng::Particle* p;
    float d;
  };
  std::vector<Quad> quads;
  for (eng::ParticleSystem* ps : particles_)
    for (const auto& p : ps->particles()) quads.push_back({&p, glm::length(p.position - eye)});
  std::sort(quads.begin(), quads.end(), [](const Quad& a, const Quad& b) { return a.d > b.d; });
  for (const Quad& q : quads) {
    const eng::Particle& p = *q.p;
    float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    // Full strength for the first 70 percent of life, then a straight fade: at 85 percent it is
    // 0.5. A particle without a lifetime counts as finished and is dropped below.
    float fade = std::clamp((1.0f - life) / 0.3f, 0.0f, 1.0f);
    eng::Color c = p.color;
    c.a *= fade;
    if (c.a <= 0.004f) continue;
    eng::Vec3 r = camRight * (0.5f * p.size), u = camUp * (0.5f * p.size);
    eng::Vec3 v00 = p.position - r - u, v10 = p.position + r - u, v11 = p.position + r + u, v01 = p.position - r + u;
    EffectVertex a{v00.x, v00.y, v00.z, c.r, c.g, c.b, c.a, 0, 0}, b{v10.x, v10.y, v10.z, c.r, c.g, c.b, c.a, 1, 0},
        cc{v11.x, v11.y, v11.z, c.r, c.g, c.b, c.a, 1, 1}, d{v01.x, v01.y, v01.z, c.r, c.g, c.b, c.a, 0, 1};
    particleVerts_.insert(particleVerts_.end(), {a, b, cc, a, cc, d});
  }
}

// Expects lit_ to be in use with its view, light and fog already set; only the values that differ
// from mesh to mesh are set here.
void SceneRenderer::DrawMesh(const MeshDraw& d) {
  lit_.Set("uModel", d.model);
  // The inverse transpose keeps normals perpendicular to the surface when a model is scaled
  // unevenly.
  lit_.Set("uNormalMat", glm::mat3(glm::transpose(glm::inverse(d.model))));
  lit_.Set("uColor", d.color);
  glBindVertexArray(d.gpu->vao);
  glDrawElements(GL_TRIANGLES, d.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
  drawnTriangles_ += d.gpu->indexCount / 3;
}

void SceneRenderer::DrawMeshes(const std::vector<MeshDraw>& list) {
  for (const MeshDraw& d : list) {
    DrawMesh(d);
    ++drawnMeshes_;
  }
}

void SceneRenderer::DrawShadows() {
  // A blob is a round effect quad: dark, fading out from a quarter of its radius.
  shadowVerts_.clear();
  for (const Shadow& s : shadows_) {
    eng::Vec3 a = glm::cross(s.normal, eng::Vec3(0, 0, 1));
    // A normal along Z gives no cross product with Z, so X is tried instead; either way a and b
    // end up spanning the surface.
    if (glm::length(a) < 1e-3f) a = glm::cross(s.normal, eng::Vec3(1, 0, 0));
    a = glm::normalize(a);
    eng::Vec3 b = glm::normalize(glm::cross(a, s.normal));
    auto corner = [&](float x, float y) {
      eng::Vec3 p = s.center + a * (s.radius * x) + b * (s.radius * y);
      return EffectVertex{p.x, p.y, p.z, 0.05f, 0.06f, 0.1f, s.alpha, 0.5f * x + 0.5f, 0.5f * y + 0.5f};
    };
    shadowVerts_.insert(shadowVerts_.end(),
                        {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, -1), corner(1, 1), corner(-1, 1)});
  }
  DrawEffects(shadowVerts_, true, 0.25f);
}

// Draws the vertices in the order given, in a single call, with whatever blend and depth state the
// caller has set. It leaves effect_ in use, so lit_ has to be selected again before more meshes
// are drawn.
void SceneRenderer::DrawEffects(const std::vector<EffectVertex>& verts, bool round, float edge) {
  if (verts.empty()) return;
  effect_.Use();
  effect_.Set("uViewProj", viewProj_);
  effect_.Set("uRound", round ? 1 : 0);
  effect_.Set("uEdge", edge);
  glBindVertexArray(fxVao_);
  glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
  // Fresh storage for each upload: rewriting what a queued draw still reads
  // makes a software renderer finish the frame so far first.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(EffectVertex)), verts.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
}

void SceneRenderer::Render(eng::World& world, int width, int height) {
  opaque_.clear();
  transparent_.clear();
  shadows_.clear();
  trails_.clear();
  particles_.clear();
  trailVerts_.clear();
  particleVerts_.clear();
  // Reset here and not in RenderCanvasMeshes, whose draws are added to the same frame's totals.
  drawnMeshes_ = 0;
  drawnTriangles_ = 0;
  culledMeshes_ = 0;
  if (++frame_ % 120 == 0) meshes_.Sweep();
  meshLayer_.Tick();

  eng::Camera* cam = eng::Camera::main();
  camera_ = eng::Ref<eng::Camera>(cam);
  eng::Color bg = cam ? cam->backgroundColor() : eng::Color{0.08f, 0.09f, 0.12f, 1};
  // Fog has the colour the frame is cleared to, so distant meshes melt into the background before
  // the far plane cuts them off.
  fogColor_ = {bg.r, bg.g, bg.b};
  // glClear obeys both the scissor and the depth mask, so leftovers from another pass would keep
  // parts of the last frame.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam || width <= 0 || height <= 0) return;

  eng::Transform& ct = cam->transform();
  eng::Vec3 eye = ct.position();
  eng::Quat rot = ct.rotation();
  // A hit's shake moves the view only, on top of where the camera is.
  if (feel_) {
    eng::Vec2 s = feel_->Shake();
    // The offset runs along the camera's own right and up. Fog, sorting and culling all follow the
    // shifted eye.
    eye += rot * eng::Vec3(s.x, s.y, 0);
  }
  // Undoes the camera's position, then its rotation, then flips Z, since the camera looks along +Z
  // while the projection expects -Z.
  eng::Mat4 view = glm::scale(eng::Mat4(1), eng::Vec3(1, 1, -1)) * glm::mat4_cast(glm::conjugate(rot)) *
                   glm::translate(eng::Mat4(1), -eye);
  float aspect = static_cast<float>(width) / static_cast<float>(height);
  // Keeps the projection valid whatever the camera holds: near 0 and far 0 become 0.001 and 0.002.
  float nearP = std::max(cam->nearClipPlane(), 1e-3f);
  float farP = std::max(cam->farClipPlane(), nearP * 2);
  float fov = glm::radians(std::clamp(cam->fieldOfView(), 1.0f, 179.0f));
  eng::Mat4 proj = glm::perspectiveRH_NO(fov, aspect, nearP, farP);
  viewProj_ = proj * view;
  {
    // Clip-space planes (Gribb and Hartmann), normalised so distances are in world units.
    eng::Mat4 t = glm::transpose(viewProj_);
    // After the transpose t[i] is row i of the matrix. The left plane, for example, is w + x >= 0,
    // so the normals point inwards, which the sign of the test in InView depends on.
    const eng::Vec4 planes[6] = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (int i = 0; i < 6; ++i) frustum_[i] = planes[i] / std::max(glm::length(eng::Vec3(planes[i])), 1e-12f);
  }
  // A far plane at 1000 gives fog from 147 to 420, one at 200 from 70 to 200, so fog is complete
  // at or before the far plane.
  float fogEnd = std::min(farP, 420.0f);
  const eng::Vec2 fog(fogEnd * 0.35f, fogEnd);
  view_ = {viewProj_, eye, fogColor_, fog, farP};

  for (eng::GameObject* root : world.Roots()) Gather(*root, eye);
  // Opaque meshes nearest first, so the depth test spares the shading of
  // what they hide; transparent ones farthest first, to blend right.
  std::stable_sort(opaque_.begin(), opaque_.end(), [](auto& a, auto& b) { return a.distance < b.distance; });
  std::sort(transparent_.begin(), transparent_.end(), [](auto& a, auto& b) { return a.distance > b.distance; });
  AddTrails(world.time(), eye);
  AddParticles(eye, rot * eng::Vec3(1, 0, 0), rot * eng::Vec3(0, 1, 0));

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces are clockwise, the reverse of GL's default; without this, culling would remove the
  // visible sides.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  lit_.Use();
  lit_.Set("uViewProj", viewProj_);
  SceneLight().SetOn(lit_);
  lit_.Set("uEye", eye);
  lit_.Set("uFogColor", fogColor_);
  lit_.Set("uFog", fog);
  DrawMeshes(opaque_);
  // The world around the road fills in what the opaque meshes leave.
  worldPass_.Draw(world, view_, lit_);

  glEnable(GL_BLEND);
  // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5
  // = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // From here on depth is tested but not written: opaque meshes still hide effects, while effects
  // do not cut holes in one another.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the blobs towards the viewer in depth, more so on steep slopes, so the ground they lie
  // on does not swallow them.
  glPolygonOffset(-1.0f, -4.0f);
  DrawShadows();
  glDisable(GL_POLYGON_OFFSET_FILL);

  glEnable(GL_CULL_FACE);
  lit_.Use();
  // The world pass lit its scenery in its own light.
  SceneLight().SetOn(lit_);
  lit_.Set("uEye", eye);
  lit_.Set("uFogColor", fogColor_);
  lit_.Set("uFog", fog);
  DrawMeshes(transparent_);
  // Which way a ribbon's triangles wind depends on how the trail runs across the view, so culling
  // would remove parts of it.
  glDisable(GL_CULL_FACE);
  DrawEffects(trailVerts_, false, 0.0f);
  DrawEffects(particleVerts_, true, 0.55f);

  // Writing depth is switched back on for the canvas meshes and the next clear; blending stays on.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

// Takes the canvas to be centred on the world's origin, as the view has no translation. Call it
// after Render, whose fog colour and counters it goes on using.
void SceneRenderer::RenderCanvasMeshes(eng::Canvas& canvas, int width, int height) {
  uiOpaque_.clear();
  uiTransparent_.clear();
  if (width <= 0 || height <= 0) return;
  eng::Transform* parent = canvas.transform().parent();
  // Groups above the canvas are not visited by the walk, so their combined alpha is its starting
  // value.
  GatherCanvas(canvas.gameObject(), true, parent ? eng::CanvasGroup::AlphaOf(parent->gameObject()) : 1.0f);
  // Beyond saving work, this guards the bounds below: with nothing gathered they still hold an
  // earlier canvas's values.
  if (uiOpaque_.empty() && uiTransparent_.empty()) return;
  // Farther first, so faded models blend over what is behind them.
  std::sort(uiTransparent_.begin(), uiTransparent_.end(), [](auto& a, auto& b) { return a.distance > b.distance; });

  // The UI plane has no depth of its own: the clip range just spans the meshes.
  float margin = std::max(0.01f, (uiHi_.z - uiLo_.z) * 0.01f);
  // Meshes from z = 0 to 5 get the range -0.05 to 5.05. The margin's minimum of 0.01 keeps the
  // range from being empty for a flat mesh.
  float nearZ = uiLo_.z - margin, farZ = uiHi_.z + margin;
  float halfH = eng::Canvas::kWorldHeight * 0.5f;
  float halfW = halfH * static_cast<float>(width) / static_cast<float>(height);
  eng::Mat4 view = glm::scale(eng::Mat4(1), eng::Vec3(1, 1, -1));
  eng::Mat4 viewProj = glm::orthoRH_NO(-halfW, halfW, -halfH, halfH, nearZ, farZ) * view;

  // The meshes go into a layer with depth over the part of the picture they
  // cover (the view is orthographic: their bounds' corners bound them), a
  // pixel of margin around it.
  auto pixelX = [&](float x) { return (x / halfW * 0.5f + 0.5f) * static_cast<float>(width); };
  auto pixelY = [&](float y) { return (y / halfH * 0.5f + 0.5f) * static_cast<float>(height); };
  // Rounded outwards so that pixels the meshes cover in part are inside, then clamped to the
  // picture. Meshes wholly off one side end up with equal limits, and the check below returns.
  int x0 = std::clamp(static_cast<int>(std::floor(pixelX(uiLo_.x))) - 1, 0, width);
  int x1 = std::clamp(static_cast<int>(std::ceil(pixelX(uiHi_.x))) + 1, 0, width);
  int y0 = std::clamp(static_cast<int>(std::floor(pixelY(uiLo_.y))) - 1, 0, height);
  int y1 = std::clamp(static_cast<int>(std::ceil(pixelY(uiHi_.y))) + 1, 0, height);
  if (x1 <= x0 || y1 <= y0) return;
  const bool layered = meshLayer_.Begin(x0, y0, x1 - x0, y1 - y0, width, height);
  if (!layered) {
    glViewport(0, 0, width, height);  // no layer to be had: drawn straight over, without depth
    glDisable(GL_SCISSOR_TEST);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  lit_.Use();
  lit_.Set("uViewProj", viewProj);
  SceneLight().SetOn(lit_);
  // A far eye straight in front makes the viewer fill act as a directional one.
  lit_.Set("uEye", eng::Vec3(0, 0, nearZ - 1000.0f));
  lit_.Set("uFogColor", fogColor_);
  lit_.Set("uFog", eng::Vec2(1e8f, 2e8f));  // no fog in the UI
  DrawMeshes(uiOpaque_);

  if (!uiTransparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The second draw of a model lands on exactly the depth its first one wrote, which GL_LESS
    // would reject.
    glDepthFunc(GL_LEQUAL);
    // Each faded model lays down its depth first, so only its front surface shows through.
    for (const MeshDraw& d : uiTransparent_) {
      // The first draw writes depth alone. As models come farthest first, the depth of a near one
      // does not block those behind it, which are already drawn.
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      DrawMesh(d);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      DrawMesh(d);
      // Counted once although drawn twice; drawnTriangles_ includes both draws.
      ++drawnMeshes_;
    }
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
  }

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  if (layered) meshLayer_.End();
  glViewport(0, 0, width, height);
}

}  // namespace tovrin
