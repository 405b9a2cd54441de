/*
 * Sweeps a 2D profile along the curve on the same object and hands the result to the MeshFilter
 * and then the MeshCollider. Setters only store values and raise a counter; Rebuild compares that
 * counter, the curve's table serial and the object's placement with those of the last build and
 * returns early when they match. Otherwise it samples the curve in rows, places each profile
 * corner on each row in local space, and joins neighbouring rows with two triangles per profile
 * edge.
 */
#include "engine/spline/SplineMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/spline/Spline.h"

namespace eng {
ENG_REGISTER_COMPONENT(SplineMesh);

void SplineMesh::SetShape(std::vector<Vec2> points, bool closed) {
  shape_ = std::move(points);
  closedShape_ = closed;
  ++params_;
}

void SplineMesh::SetClipRange(double from, double to) {
  // Either order is accepted: (0.8, 0.2) is stored as 0.2 to 0.8.
  clipFrom_ = std::clamp(std::min(from, to), 0.0, 1.0);
  clipTo_ = std::clamp(std::max(from, to), 0.0, 1.0);
  ++params_;
}

void SplineMesh::SetSpacing(float s) {
  spacing_ = std::max(s, 0.01f);
  ++params_;
}

void SplineMesh::Rebuild() {
  if (!owner_) return;
  Spline* spline = owner_->GetComponent<Spline>();
  if (!spline) return;
  float length = spline->Length();  // brings the table up to date first
  MeshFilter* filter = owner_->GetComponent<MeshFilter>();
  // The filter must still hold this very mesh; if another was put there, the build runs again even
  // with unchanged inputs. The serial is read after Length(), which may itself have rebuilt the
  // table.
  if (mesh_ && filter && filter->mesh() == mesh_ && builtSpline_ == spline && builtParams_ == params_ &&
      builtTable_ == spline->tableSerial() && !transform().ChangedSince(builtPlacement_))
    return;
  builtSpline_ = spline;
  builtParams_ = params_;
  builtTable_ = spline->tableSerial();
  builtPlacement_ = Transform::changeCount();

  std::vector<Vec2> profile = shape_;
  bool closed = closedShape_;
  if (profile.empty()) {
    float h = width_ * 0.5f;
    if (thickness_ > 0) {
      // Corner order decides which way faces point: the top edge runs left to right, so its normal
      // is up, and the rest goes on round with the normals outwards.
      profile = {{-h, 0}, {h, 0}, {h, -thickness_}, {-h, -thickness_}};
      closed = true;
    } else {
      profile = {{-h, 0}, {h, 0}};
      closed = false;
    }
  }
  int corners = static_cast<int>(profile.size());
  // Four corners give four edges when closed and three when open. Two corners give one edge even
  // when closed, since a closing edge would only double back over it.
  int edges = corners < 2 ? 0 : (closed && corners > 2 ? corners : corners - 1);
  std::vector<float> across(corners, 0.0f);  // texture u along the profile
  for (int i = 1; i < corners; ++i) across[i] = across[i - 1] + glm::length(profile[i] - profile[i - 1]);
  float perimeter = across.back() + (closed && corners > 2 ? glm::length(profile[0] - profile.back()) : 0.0f);

  auto mesh = std::make_shared<Mesh>();
  double from = clipFrom_ * length, to = clipTo_ * length;
  double span = to - from;
  if (edges > 0 && spline->pointCount() >= 2 && span > 1e-6) {
    // A span of 10 at spacing 0.5 gives 21 rows, 20 steps apart. Rounding up keeps the steps no
    // longer than the spacing, and the minimum of 2 leaves at least one strip.
    int rows = std::max(2, static_cast<int>(std::ceil(span / std::max(spacing_, 0.01f))) + 1);
    Transform& tr = transform();
    glm::mat4 toLocal = tr.worldToLocalMatrix();
    Quat toLocalRot = glm::inverse(tr.rotation());
    std::vector<SplineSample> samples(rows);
    for (int r = 0; r < rows; ++r) samples[r] = spline->EvaluateDistance(static_cast<float>(from + span * r / (rows - 1)));
    // Each profile corner's place on every row, once: neighbouring edges
    // share their corner.
    std::vector<Vec3> at(size_t(rows) * corners);
    for (int r = 0; r < rows; ++r) {
      const SplineSample& s = samples[r];
      for (int i = 0; i < corners; ++i) {
        Vec2 c = profile[i];
        Vec3 world = s.position + (s.right * c.x + s.up * c.y) * s.size;
        at[size_t(r) * corners + i] = Vec3(toLocal * Vec4(world, 1.0f));
      }
    }
    // Each edge has its own two vertices per row, so that adjoining edges can have different
    // normals and keep a hard crease between them.
    const size_t verts = size_t(edges) * rows * 2;
    mesh->positions.resize(verts);
    mesh->normals.resize(verts);
    mesh->uvs.resize(verts);
    mesh->indices.resize(size_t(edges) * (rows - 1) * 6);
    size_t v = 0, x = 0;
    for (int e = 0; e < edges; ++e) {
      int ia = e, ib = (e + 1) % corners;
      Vec2 a = profile[ia], b = profile[ib];
      Vec2 d = b - a;
      // The edge turned a quarter left: (1, 0) gives (0, 1), which is up. Coinciding corners have
      // no direction to normalize and take up instead.
      Vec2 n2 = glm::length(d) > 1e-8f ? glm::normalize(Vec2(-d.y, d.x)) : Vec2(0, 1);
      // The closing edge returns to corner 0, whose u is 0, so its end takes the whole perimeter
      // instead. A slab 1 wide and 0.25 thick has perimeter 2.5, and its last edge runs from 0.9
      // to 1.
      float ua = perimeter > 0 ? across[ia] / perimeter : 0, ub = perimeter > 0 ? (ib == 0 ? perimeter : across[ib]) / perimeter : 1;
      uint32_t base = static_cast<uint32_t>(v);
      for (int r = 0; r < rows; ++r) {
        const SplineSample& s = samples[r];
        Vec3 n = toLocalRot * (s.right * n2.x + s.up * n2.y);
        mesh->positions[v] = at[size_t(r) * corners + ia];
        mesh->normals[v] = n;
        mesh->uvs[v] = {ua, s.distance};
        ++v;
        mesh->positions[v] = at[size_t(r) * corners + ib];
        mesh->normals[v] = n;
        mesh->uvs[v] = {ub, s.distance};
        ++v;
      }
      // Rows advance along the curve: (A, C, B) and (B, C, D) face along the profile normal.
      for (int r = 0; r + 1 < rows; ++r) {
        uint32_t A = base + r * 2, B = A + 1, C = A + 2, D = A + 3;
        for (uint32_t i : {A, C, B, B, C, D}) mesh->indices[x++] = i;
      }
    }
  }
  // With too few points or an empty clip range the mesh is still replaced, by an empty one, so the
  // old geometry does not linger.
  mesh_ = std::move(mesh);
  if (!filter) filter = owner_->AddComponent<MeshFilter>();
  filter->SetMesh(mesh_);
  if (auto* collider = owner_->GetComponent<MeshCollider>()) collider->Rebuild();
}

void SplineMesh::Load(const nlohmann::json& f, LoadContext& ctx) {
  auto it = f.find("shape");
  if (it != f.end()) {
    std::vector<Vec2> pts;
    bool ok = it->is_array();
    if (ok)
      for (const auto& p : *it) {
        Vec3 v;
        if (!p.is_array() || p.size() != 2 || !fields::ToVec3(p, v)) {
          ok = false;
          break;
        }
        pts.emplace_back(v.x, v.y);
      }
    // One bad entry rejects the whole list and leaves the earlier shape in place.
    if (ok) shape_ = std::move(pts);
    else ctx.Warn("SplineMesh \"shape\" should be a list of [x, y]");
  }
  fields::Read(f, "closedShape", closedShape_, &ctx);
  fields::Read(f, "width", width_, &ctx);
  fields::Read(f, "thickness", thickness_, &ctx);
  double from = clipFrom_, to = clipTo_;
  fields::Read(f, "clipFrom", from, &ctx);
  fields::Read(f, "clipTo", to, &ctx);
  SetClipRange(from, to);
  float s = spacing_;
  if (fields::Read(f, "spacing", s, &ctx)) SetSpacing(s);
  // The fields above are written without their setters, so the counter is raised here for Rebuild
  // to notice.
  ++params_;
}

}  // namespace eng
