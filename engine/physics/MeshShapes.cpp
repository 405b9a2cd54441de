#include "engine/physics/MeshShapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Mesh.h"
#include "engine/physics/BulletShape.h"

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

uint64_t MeshShapes::Hash(const btTriangleMesh& t) {
  View v = Look(t);
  uint64_t h = Mix(0xCBF29CE484222325ull ^ v.vertexBytes, v.vertices, v.vertexBytes);
  return Mix(h ^ v.indexBytes, v.indices, v.indexBytes);
}

bool MeshShapes::Same(const btTriangleMesh& a, const btTriangleMesh& b) {
  View x = Look(a), y = Look(b);
  return x.vertexBytes == y.vertexBytes && x.indexBytes == y.indexBytes &&
         std::memcmp(x.vertices, y.vertices, x.vertexBytes) == 0 &&
         std::memcmp(x.indices, y.indices, x.indexBytes) == 0;
}

std::shared_ptr<btBvhTriangleMeshShape> MeshShapes::Get(const Mesh& m, const Vec3& scale) {
  auto tri = std::make_unique<btTriangleMesh>();
  std::vector<btVector3> points;
  points.reserve(m.positions.size());
  for (const Vec3& p : m.positions) points.push_back(ToBt(p * scale));
  tri->preallocateVertices(static_cast<int>(points.size()));
  tri->preallocateIndices(static_cast<int>(m.indices.size()));
  for (const btVector3& p : points) tri->findOrAddVertex(p, false);
  int n = static_cast<int>(m.positions.size());
  int added = 0;
  Bounds bounds;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    int a = static_cast<int>(m.indices[i]), b = static_cast<int>(m.indices[i + 1]),
        c = static_cast<int>(m.indices[i + 2]);
    if (a >= n || b >= n || c >= n) continue;
    tri->addTriangleIndices(a, b, c);
    for (int k : {a, b, c}) bounds.Add(points[k]);
    ++added;
  }
  if (added == 0) return nullptr;
  // Bullet widens by the shape's margin, zero when it is made (-0 + 0 is +0).
  if (bounds.plain)
    tri->setPremadeAabb(bounds.low - btVector3(0, 0, 0), bounds.high + btVector3(0, 0, 0));
  uint64_t hash = Hash(*tri);
  auto [from, to] = records_.equal_range(hash);
  for (auto it = from; it != to; ++it)
    if (Same(*it->second.held->triangles, *tri)) {
      it->second.lastUse = ++uses_;
      Held& h = *it->second.held;
      return std::shared_ptr<btBvhTriangleMeshShape>(it->second.held, h.shape.get());
    }
  auto held = std::make_shared<Held>();
  held->triangles = std::move(tri);
  // The bounds now (the world's broadphase needs them), the tree at first use.
  held->shape = std::make_unique<btBvhTriangleMeshShape>(held->triangles.get(), true, false);
  records_.emplace(hash, Record{++uses_, held});
  return std::shared_ptr<btBvhTriangleMeshShape>(held, held->shape.get());
}

void MeshShapes::Ready(btCollisionShape* shape) {
  if (!shape || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return;
  auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
  if (!mesh->getOptimizedBvh()) mesh->buildOptimizedBvh();
}

void MeshShapes::Trim() {
  std::vector<std::pair<uint64_t, uint64_t>> unused;  // last use, hash
  for (const auto& [hash, r] : records_)
    if (r.held.use_count() == 1) unused.push_back({r.lastUse, hash});
  if (unused.size() <= kKeptUnused) return;
  std::sort(unused.begin(), unused.end());
  unused.resize(unused.size() - kKeptUnused);
  for (const auto& [lastUse, hash] : unused) {
    auto [from, to] = records_.equal_range(hash);
    for (auto it = from; it != to; ++it)
      if (it->second.lastUse == lastUse) {
        records_.erase(it);
        break;
      }
  }
}

}  // namespace eng::physics
