#include "engine/physics/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Mesh.h"
#include "engine/physics/BulletShape.h"
#include "engine/physics/OverlapTest.h"

namespace eng::physics {
namespace {

struct View {
  const unsigned char* vertices = nullptr;
  const unsigned char* indices = nullptr;
  size_t vertexBytes = 0, indexBytes = 0;
};

View Look(const btTriangleMesh& t) {
  View v;
  PHY_ScalarType vtype, itype;
  int nv = 0, vstride = 0, istride = 0, nf = 0;
  t.getLockedReadOnlyVertexIndexBase(&v.vertices, nv, vtype, vstride, &v.indices, istride, nf, itype);
  v.vertexBytes = static_cast<size_t>(nv) * vstride;
  v.indexBytes = static_cast<size_t>(nf) * istride;
  return v;
}

uint64_t Mix(uint64_t h, const unsigned char* p, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return h;
}

// The bounds of the triangles' corners as Bullet finds them when a shape is
// made (a search for the farthest corner along each axis, both ways, over
// every triangle in order), in one pass: the first corner that goes past
// the best so far wins, so a tie between -0 and +0 goes the same way. The
// search tree is quantised within these bounds, so they must be the same
// bit for bit. Corners beyond Bullet's "large" range are left to Bullet.
struct Bounds {
  btVector3 high{0, 0, 0}, low{0, 0, 0};
  btScalar highDot[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  btScalar lowDot[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  bool plain = true;
  void Add(const btVector3& p) {
    for (int i = 0; i < 3; ++i) {
      if (!(std::abs(p[i]) < btScalar(1e17))) plain = false;
      if (p[i] > highDot[i]) {
        highDot[i] = p[i];
        high[i] = p[i];
      }
      if (-p[i] > lowDot[i]) {
        lowDot[i] = -p[i];
        low[i] = p[i];
      }
    }
  }
};

}  // namespace

MeshShapes& MeshShapes::Shared() {
  static MeshShapes shared;
  return shared;
}

uint64_t MeshShapes::Hash(const Triangles& t) {
  size_t vertexBytes = t.points.size() * sizeof(btVector3), indexBytes = t.indices.size() * sizeof(int);
  uint64_t h = Mix(0xCBF29CE484222325ull ^ vertexBytes, reinterpret_cast<const unsigned char*>(t.points.data()),
                   vertexBytes);
  return Mix(h ^ indexBytes, reinterpret_cast<const unsigned char*>(t.indices.data()), indexBytes);
}

bool MeshShapes::Same(const btTriangleMesh& a, const Triangles& b) {
  View x = Look(a);
  size_t vertexBytes = b.points.size() * sizeof(btVector3), indexBytes = b.indices.size() * sizeof(int);
  return x.vertexBytes == vertexBytes && x.indexBytes == indexBytes &&
         std::memcmp(x.vertices, b.points.data(), vertexBytes) == 0 &&
         std::memcmp(x.indices, b.indices.data(), indexBytes) == 0;
}

std::shared_ptr<btBvhTriangleMeshShape> MeshShapes::Get(const Mesh& m, const Vec3& scale) {
  // The corners and triangles as Bullet will hold them, to look them up
  // before anything is made of them.
  Triangles t;
  t.points.reserve(m.positions.size());
  for (const Vec3& p : m.positions) t.points.push_back(ToBt(p * scale));
  t.indices.reserve(m.indices.size());
  const size_t n = m.positions.size();
  Bounds bounds;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    if (a >= n || b >= n || c >= n) continue;
    for (uint32_t k : {a, b, c}) {
      t.indices.push_back(static_cast<int>(k));
      bounds.Add(t.points[k]);
    }
  }
  if (t.indices.empty()) return nullptr;
  const uint64_t hash = Hash(t);

  std::lock_guard<std::mutex> lock(mutex_);
  auto [from, to] = records_.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (Same(*it->second.held->triangles, t)) {
      it->second.lastUse = ++uses_;
      Held& h = *it->second.held;
      return std::shared_ptr<btBvhTriangleMeshShape>(it->second.held, h.shape.get());
    }
  auto held = std::make_shared<Held>();
  held->triangles = std::make_unique<btTriangleMesh>();
  btTriangleMesh& tri = *held->triangles;
  tri.preallocateVertices(static_cast<int>(t.points.size()));
  tri.preallocateIndices(static_cast<int>(t.indices.size()));
  for (const btVector3& p : t.points) tri.findOrAddVertex(p, false);
  for (size_t i = 0; i < t.indices.size(); i += 3) tri.addTriangleIndices(t.indices[i], t.indices[i + 1], t.indices[i + 2]);
  // Bullet widens by the shape's margin, zero when it is made (-0 + 0 is +0).
  if (bounds.plain) tri.setPremadeAabb(bounds.low - btVector3(0, 0, 0), bounds.high + btVector3(0, 0, 0));
  // The bounds now (the world's broadphase needs them), the tree at first use.
  held->shape = std::make_unique<btBvhTriangleMeshShape>(&tri, true, false);
  held->shape->setUserPointer(held.get());
  // The tree's nodes (about two a triangle, and the leaves while it is
  // built) come on top of the corners and triangles.
  const size_t triangles = t.indices.size() / 3;
  held->bytes = t.points.size() * sizeof(btVector3) + t.indices.size() * sizeof(int) +
                triangles * 3 * sizeof(btQuantizedBvhNode) + sizeof(Held) + sizeof(btTriangleMesh) +
                sizeof(btBvhTriangleMeshShape) + sizeof(btOptimizedBvh);
  bytes_ += held->bytes;
  records_.emplace(hash, Record{++uses_, held});
  TrimLocked();
  return std::shared_ptr<btBvhTriangleMeshShape>(held, held->shape.get());
}

const MeshTree* MeshShapes::Tree(const btCollisionShape* shape) {
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return nullptr;
  const auto* held = static_cast<const Held*>(shape->getUserPointer());
  return held ? held->tree.get() : nullptr;
}

bool MeshShapes::MayHaveThinTriangles(const btBvhTriangleMeshShape& shape) {
  const auto* held = static_cast<const Held*>(shape.getUserPointer());
  return !held || !held->tree || held->thin;
}

void MeshShapes::Ready(btCollisionShape* shape) {
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
  auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
  if (auto* held = static_cast<Held*>(shape->getUserPointer())) {
    std::call_once(held->treeMade, [held, mesh] {
      auto tree = std::make_unique<MeshTree>();
      tree->Build(*held->triangles, mesh->getLocalAabbMin(), mesh->getLocalAabbMax());
      mesh->setOptimizedBvh(tree.get(), mesh->getLocalScaling());
      held->thin = OverlapTest::AnyTooThin(*mesh->getMeshInterface());
      held->tree = std::move(tree);
    });
    return;
  }
  if (!mesh->getOptimizedBvh()) mesh->buildOptimizedBvh();
}

void MeshShapes::Trim() {
  std::lock_guard<std::mutex> lock(mutex_);
  TrimLocked();
}

void MeshShapes::TrimLocked() {
  if (bytes_ <= budget_) return;
  // Down to three quarters of the budget, so that a run of new shapes
  // looks over the set now and then rather than at every one.
  const size_t target = budget_ - budget_ / 4;
  std::vector<std::pair<uint64_t, uint64_t>> unused;  // last use, hash
  for (const auto& [hash, r] : records_)
    if (r.held.use_count() == 1) unused.push_back({r.lastUse, hash});
  std::sort(unused.begin(), unused.end());
  for (const auto& [lastUse, hash] : unused) {
    if (bytes_ <= target) break;
    auto [from, to] = records_.equal_range(hash);
    for (auto it = from; it != to; ++it)
      if (it->second.lastUse == lastUse) {
        bytes_ -= it->second.held->bytes;
        records_.erase(it);
        break;
      }
  }
}

size_t MeshShapes::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.size();
}

size_t MeshShapes::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

}  // namespace eng::physics
