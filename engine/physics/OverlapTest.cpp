#include "engine/physics/OverlapTest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/MeshShapes.h"

namespace eng::physics {
namespace {

using Outcome = OverlapTest::Outcome;

Outcome Judge(float depth, float slop, float margin) {
  if (depth > slop + margin) return Outcome::Overlap;
  if (depth < slop - margin) return Outcome::Apart;
  return Outcome::Unsure;
}

struct Segment {
  btVector3 a, b;
  float radius;
};

Segment CapsuleSegment(const btCapsuleShape& c, const btTransform& t) {
  btVector3 axis(0, 0, 0);
  axis[c.getUpAxis()] = c.getHalfHeight();
  return {t(axis), t(-axis), c.getRadius()};
}

// The capsule's axis comes within `depth` of the sphere's centre exactly.
Outcome CapsuleSphere(const btCapsuleShape& c, const btTransform& ct, const btSphereShape& s, const btTransform& st,
                      float slop, float margin) {
  Segment seg = CapsuleSegment(c, ct);
  const btVector3& p = st.getOrigin();
  float t = OverlapTest::ClosestOnSegment(p, seg.a, seg.b);
  float d = (seg.a + (seg.b - seg.a) * t - p).length();
  return Judge(seg.radius + s.getRadius() - d, slop, margin);
}

// Only a sure overlap is told: a ball that fits in both shapes around the
// capsule axis's point nearest the box centre, of radius r, means that
// moving them apart takes at least 2r.
Outcome CapsuleBox(const btCapsuleShape& c, const btTransform& ct, const btBoxShape& box, const btTransform& bt,
                   float slop, float margin) {
  Segment seg = CapsuleSegment(c, ct);
  btTransform inv = bt.inverse();
  btVector3 a = inv(seg.a), b = inv(seg.b);
  float t = OverlapTest::ClosestOnSegment(btVector3(0, 0, 0), a, b);
  btVector3 p = a + (b - a) * t;
  btVector3 half = box.getHalfExtentsWithMargin();
  float rounded = box.getMargin();  // Bullet rounds the box's edges by its margin
  float room = seg.radius;
  for (int i = 0; i < 3; ++i) {
    float inside = half[i] - std::abs(p[i]);
    if (inside < rounded) return Outcome::Unsure;  // near an edge the rounding counts
    room = std::min(room, inside);
  }
  return 2 * room > slop + margin ? Outcome::Overlap : Outcome::Unsure;
}

// The deepest any triangle near the sphere lets it in. Triangles too thin
// to have a normal are skipped as Bullet skips them; one so thin that
// rounding could decide makes the answer unsure where it could matter.
// In a mesh with no thin triangle nothing can make the answer unsure, so
// once one triangle lets the sphere in deeper than `enough` the answer is
// an overlap whatever the others do, and the search may stop (done).
struct DeepestTriangle : btTriangleCallback {
  btVector3 centre;
  float radius;
  float deepest = -1e30f;
  bool unsure = false;
  float care;  // depths below this cannot change the outcome
  float enough = std::numeric_limits<float>::infinity();
  bool done = false;
  int doneAt = -1;  // the triangle that made it done

  void processTriangle(btVector3* tri, int, int index) override {
    if (OverlapTest::TooThin(tri[0], tri[1], tri[2])) {
      btVector3 q = OverlapTest::ClosestOnTriangle(centre, tri[0], tri[1], tri[2]);
      if (radius - (centre - q).length() >= care) unsure = true;
      return;
    }
    btVector3 q = OverlapTest::ClosestOnTriangle(centre, tri[0], tri[1], tri[2]);
    deepest = std::max(deepest, radius - (centre - q).length());
    if (deepest > enough && !done) {
      done = true;
      doneAt = index;
    }
  }
};

// A mesh in the one layout the walk below reads itself: one part, float
// corners, int indices, and a quantised tree.
struct Layout {
  const unsigned char* vertexBase = nullptr;
  const unsigned char* indexBase = nullptr;
  int vertexStride = 0, indexStride = 0, faceCount = 0;
};

bool ReadLayout(const btStridingMeshInterface& triangles, Layout& out) {
  if (triangles.getNumSubParts() != 1) return false;
  int vertexCount = 0;
  PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
  triangles.getLockedReadOnlyVertexIndexBase(&out.vertexBase, vertexCount, vertexType, out.vertexStride,
                                             &out.indexBase, out.indexStride, out.faceCount, indexType, 0);
  triangles.unLockReadOnlyVertexBase(0);
  return out.vertexBase && vertexType == PHY_FLOAT && indexType == PHY_INTEGER;
}

// Triangle `index`'s corners as the walk hands them over: each scaled by
// the mesh's scaling.
void ReadCorners(const Layout& l, const btVector3& scaling, int index, btVector3 (&corners)[3]) {
  const int* corner = reinterpret_cast<const int*>(l.indexBase + index * l.indexStride);
  for (int j = 2; j >= 0; --j) {
    const float* v = reinterpret_cast<const float*>(l.vertexBase + corner[j] * l.vertexStride);
    corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
  }
}

// What the mesh shape's processAllTriangles does, node for node and
// triangle for triangle, without a call through the tree and the mesh's
// interface for each triangle: the tree walked in its order, each leaf whose
// quantised box meets the query box handing its triangle over, until the
// callback is done. Meshes in other layouts go through Bullet, to the end.
void EachTriangleNear(const btBvhTriangleMeshShape& mesh, DeepestTriangle& cb, const btVector3& lo,
                      const btVector3& hi) {
  auto& shape = const_cast<btBvhTriangleMeshShape&>(mesh);
  btOptimizedBvh* tree = shape.getOptimizedBvh();
  const btStridingMeshInterface* triangles = mesh.getMeshInterface();
  Layout layout;
  if (!tree || !tree->isQuantized() || !ReadLayout(*triangles, layout)) {
    mesh.processAllTriangles(&cb, lo, hi);
    return;
  }
  unsigned short qlo[3], qhi[3];
  tree->quantizeWithClamp(qlo, lo, 0);
  tree->quantizeWithClamp(qhi, hi, 1);
  const btVector3& scaling = triangles->getScaling();
  const btQuantizedBvhNode* node = &tree->getQuantizedNodeArray()[0];
  const int end = node->isLeafNode() ? 1 : node->getEscapeIndex();
  btVector3 corners[3];
  for (int at = 0; at < end;) {
    const bool overlap =
        testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin, node->m_quantizedAabbMax) != 0;
    const bool leaf = node->isLeafNode();
    if (leaf && overlap) {
      const int index = node->getTriangleIndex();
      ReadCorners(layout, scaling, index, corners);
      cb.processTriangle(corners, node->getPartId(), index);
      if (cb.done) return;
    }
    if (overlap || leaf) {
      ++node;
      ++at;
    } else {
      const int escape = node->getEscapeIndex();
      node += escape;
      at += escape;
    }
  }
}

constexpr int kSinkTries = 4;

Outcome SphereMesh(const btSphereShape& s, const btTransform& st, const btBvhTriangleMeshShape& mesh,
                   const btTransform& mt, float slop, float margin, OverlapTest::SinkHint* hint) {
  DeepestTriangle cb;
  cb.centre = mt.invXform(st.getOrigin());
  cb.radius = s.getRadius();
  cb.care = slop - margin;
  const bool plain = !MeshShapes::MayHaveThinTriangles(mesh);
  if (plain) cb.enough = slop + margin;
  int slot = -1;
  if (hint && plain) {
    slot = hint->mesh[0] == &mesh ? 0 : hint->mesh[1] == &mesh ? 1 : -1;
    Layout layout;
    if (slot >= 0 && hint->triangle[slot] >= 0 && ReadLayout(*mesh.getMeshInterface(), layout)) {
      // The triangle that sank the sphere last time and the next few of the
      // mesh (a strip laid along the way goes on there), each on its own.
      btVector3 corners[3];
      for (int k = 0; k < kSinkTries; ++k) {
        const int t = hint->triangle[slot] + k;
        if (t >= layout.faceCount) break;
        DeepestTriangle probe = cb;
        ReadCorners(layout, mesh.getMeshInterface()->getScaling(), t, corners);
        probe.processTriangle(corners, 0, t);
        if (probe.done) {
          hint->triangle[slot] = t;
          return Outcome::Overlap;
        }
      }
    }
  }
  btVector3 reach(cb.radius + margin, cb.radius + margin, cb.radius + margin);
  EachTriangleNear(mesh, cb, cb.centre - reach, cb.centre + reach);
  if (hint && cb.done) {
    if (slot < 0) {
      slot = hint->next;
      hint->next = 1 - slot;
      hint->mesh[slot] = &mesh;
    }
    hint->triangle[slot] = cb.doneAt;
  }
  if (cb.unsure) return Outcome::Unsure;
  return Judge(cb.deepest, slop, margin);
}

}  // namespace

bool OverlapTest::AnyTooThin(const btStridingMeshInterface& mesh) {
  Layout layout;
  if (!ReadLayout(mesh, layout)) return true;
  const btVector3& scaling = mesh.getScaling();
  btVector3 corners[3];
  for (int i = 0; i < layout.faceCount; ++i) {
    ReadCorners(layout, scaling, i, corners);
    if (TooThin(corners[0], corners[1], corners[2])) return true;
  }
  return false;
}

float OverlapTest::ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  btVector3 ab = b - a;
  float len2 = ab.length2();
  if (len2 <= 0) return 0;
  return std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
}

btVector3 OverlapTest::ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                         const btVector3& c) {
  // By the region of the triangle's plane p falls in: a vertex, an edge or the face.
  btVector3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  btVector3 bp = p - b;
  float d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  btVector3 cp = p - c;
  float d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float sum = va + vb + vc;
  if (!(sum > 0)) return a;  // no area: the vertex stands for it
  return a + ab * (vb / sum) + ac * (vc / sum);
}

OverlapTest::Outcome OverlapTest::Test(const btCollisionObject& a, const btCollisionObject& b, float slop,
                                       float margin) {
  return Test(a, b, slop, margin, nullptr, nullptr);
}

OverlapTest::Outcome OverlapTest::Test(const btCollisionObject& a, const btCollisionObject& b, float slop,
                                       float margin, SinkHint* hintA, SinkHint* hintB) {
  const btCollisionObject* x = &a;
  const btCollisionObject* y = &b;
  SinkHint* hintX = hintA;
  // One order per kind of pair: capsule first, else sphere first.
  auto rank = [](int type) {
    return type == CAPSULE_SHAPE_PROXYTYPE ? 0 : type == SPHERE_SHAPE_PROXYTYPE ? 1 : 2;
  };
  if (rank(y->getCollisionShape()->getShapeType()) < rank(x->getCollisionShape()->getShapeType())) {
    std::swap(x, y);
    hintX = hintB;
  }
  const btCollisionShape* sx = x->getCollisionShape();
  const btCollisionShape* sy = y->getCollisionShape();
  const btTransform& tx = x->getWorldTransform();
  const btTransform& ty = y->getWorldTransform();
  int kx = sx->getShapeType(), ky = sy->getShapeType();
  if (kx == CAPSULE_SHAPE_PROXYTYPE && ky == SPHERE_SHAPE_PROXYTYPE)
    return CapsuleSphere(*static_cast<const btCapsuleShape*>(sx), tx, *static_cast<const btSphereShape*>(sy), ty, slop,
                         margin);
  if (kx == CAPSULE_SHAPE_PROXYTYPE && ky == BOX_SHAPE_PROXYTYPE)
    return CapsuleBox(*static_cast<const btCapsuleShape*>(sx), tx, *static_cast<const btBoxShape*>(sy), ty, slop,
                      margin);
  if (kx == SPHERE_SHAPE_PROXYTYPE && ky == TRIANGLE_MESH_SHAPE_PROXYTYPE)
    return SphereMesh(*static_cast<const btSphereShape*>(sx), tx, *static_cast<const btBvhTriangleMeshShape*>(sy), ty,
                      slop, margin, hintX);
  return Outcome::Unsure;
}

}  // namespace eng::physics
