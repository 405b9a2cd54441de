#pragma once
#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "frontend/desktop/FeelFx.h"
#include "frontend/desktop/GlProgram.h"
#include "frontend/desktop/MeshCache.h"
#include "frontend/desktop/MeshLayer.h"
#include "frontend/desktop/WorldPass.h"

namespace eng {
class GameObject;
class World;
class Camera;
class TrailRenderer;
class ParticleSystem;
class Canvas;
}  // namespace eng

namespace tovrin {

// Draws the 3D scene through its main camera: every visible mesh in its
// material colour under one directional light with a sky/ground ambient,
// a soft blob shadow under the player, then trails and particles. UI
// objects (anything under a Canvas) live in their own plane and are left to
// the UI pass; meshes among them are drawn by RenderCanvasMeshes.
//
// Engine space is left-handed (+Z forward); GL's eye space is right-handed
// looking down -Z. The view matrix flips Z, and that flip is the only place
// the difference is known. Mirroring keeps what is seen on screen, so front
// faces (clockwise seen from outside) stay clockwise on screen.
class SceneRenderer {
 public:
  bool Init(std::string& why);
  // Draws into the bound framebuffer of this size; clears it first.
  void Render(eng::World& world, int width, int height);
  // Meshes placed in a canvas (skin previews), in UI world space through an
  // orthographic view kWorldHeight tall centred on the origin, over what is
  // already drawn; depth-tested among themselves only (in a layer of their
  // own, as the picture has no depth). Nested canvases that
  // sort on their own are left to their own call.
  void RenderCanvasMeshes(eng::Canvas& canvas, int width, int height);

  // The camera and fog of the last Render, for what is drawn in the world after it.
  const WorldPass::View& view() const { return view_; }
  // The camera the last Render drew through (eng::Camera::main() then, which
  // walks the whole scene); null when there was none.
  eng::Camera* camera() const { return camera_.get(); }

  // Effects that change how meshes are drawn (hits, pickups); none by default.
  void SetFeel(FeelFx* feel) { feel_ = feel; }

  // Drawn last frame, for statistics.
  int drawnMeshes() const { return drawnMeshes_; }
  long drawnTriangles() const { return drawnTriangles_; }
  int culledMeshes() const { return culledMeshes_; }

 private:
  struct MeshDraw {
    const MeshCache::Entry* gpu;
    eng::Mat4 model;
    eng::Vec4 color;
    float distance;
  };
  struct EffectVertex {
    float x, y, z, r, g, b, a, u, v;
  };
  struct Shadow {
    eng::Vec3 center, normal;
    float radius, alpha;
  };

  // The draw of one mesh renderer of go; false when it has nothing to draw.
  bool MeshDrawOf(eng::GameObject& go, const eng::MeshRenderer& r, MeshDraw& d);
  // False when the draw's bounding sphere lies wholly outside the view.
  bool InView(const MeshDraw& d) const;
  void Gather(eng::GameObject& go, const eng::Vec3& eye);
  void GatherShadow(eng::GameObject& go);
  void GatherCanvas(eng::GameObject& go, bool isRoot, float alpha);
  void AddTrails(double now, const eng::Vec3& eye);
  void AddParticles(const eng::Vec3& eye, const eng::Vec3& camRight, const eng::Vec3& camUp);
  void DrawMesh(const MeshDraw& d);
  void DrawMeshes(const std::vector<MeshDraw>& list);
  void DrawShadows();
  // Blended, unlit quads; round ones fade out from `edge` of their radius.
  void DrawEffects(const std::vector<EffectVertex>& verts, bool round, float edge);

  GlProgram lit_, effect_;
  WorldPass worldPass_;  // sky, sea and far scenery, under everything else
  WorldPass::View view_;
  eng::Ref<eng::Camera> camera_;
  MeshCache meshes_;
  MeshLayer meshLayer_;  // depth for the meshes in a canvas, over a picture without any
  GLuint fxVao_ = 0, fxVbo_ = 0;

  eng::Mat4 viewProj_{1};
  eng::Vec4 frustum_[6];  // planes of viewProj_, inside where dot(plane, (p, 1)) >= 0
  eng::Vec3 fogColor_{0};
  std::vector<MeshDraw> opaque_, transparent_;
  std::vector<MeshDraw> uiOpaque_, uiTransparent_;
  eng::Vec3 uiLo_{0}, uiHi_{0};  // world bounds of the canvas's meshes
  std::vector<Shadow> shadows_;
  std::vector<EffectVertex> trailVerts_, particleVerts_, shadowVerts_;
  // Found by Gather; valid within one Render call.
  std::vector<eng::TrailRenderer*> trails_;
  std::vector<eng::ParticleSystem*> particles_;
  int frame_ = 0;
  int drawnMeshes_ = 0;
  int culledMeshes_ = 0;
  FeelFx* feel_ = nullptr;
  long drawnTriangles_ = 0;
};

}  // namespace tovrin
