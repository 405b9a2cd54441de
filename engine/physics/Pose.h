#pragma once
// Internal to the physics module: placements read straight from the scene
// graph, without building matrices.
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Math.h"
#include "engine/core/GameObject.h"

namespace eng::physics {

// Position, rotation and scale (no shear), composed the way Transform
// composes its matrices.
struct Pose {
  Vec3 p{0, 0, 0};
  Quat q{1, 0, 0, 0};
  Vec3 s{1, 1, 1};
  bool operator==(const Pose& o) const { return p == o.p && q == o.q && s == o.s; }

  static Pose Local(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }
  // parent.p + parent.q * (parent.s * child.p), parent.q * child.q and
  // parent.s * child.s, as glm reckons them: the same operations in the same
  // order, so the same bits, four lanes at a time where the machine has them.
  static Pose Compose(const Pose& parent, const Pose& child) {
#if defined(__SSE2__)
    return ComposeLanes(parent, child);
#else
    return {parent.p + parent.q * (parent.s * child.p), parent.q * child.q, parent.s * child.s};
#endif
  }
  // World pose of t, composed from t up: t with its parent, that with the
  // grandparent, and so on.
  static Pose World(const Transform& t);
  // Pose of t in the rigid frame of `body` (t itself or an ancestor) whose
  // world scale is bodyScale: position in world units, scale the world scale.
  static Pose Relative(const Transform& t, const Transform& body, const Vec3& bodyScale);

#if defined(__SSE2__)
 private:
  static Pose ComposeLanes(const Pose& parent, const Pose& child);
#endif
};

#if defined(__SSE2__)
// Lanes hold x, y, z (and w for a rotation); a fourth lane of a vector is
// zero and never read back.
inline Pose Pose::ComposeLanes(const Pose& parent, const Pose& child) {
  auto load3 = [](const Vec3& v) { return _mm_set_ps(0.0f, v.z, v.y, v.x); };
  auto store3 = [](__m128 r) {
    alignas(16) float f[4];
    _mm_store_ps(f, r);
    return Vec3(f[0], f[1], f[2]);
  };
  // (a.y b.z - b.y a.z, a.z b.x - b.z a.x, a.x b.y - b.x a.y), as glm::cross.
  auto cross = [](__m128 a, __m128 b) {
    __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1)), b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1)), a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(a1, b2), _mm_mul_ps(b1, a2));
  };
  const __m128 ps = load3(parent.s);
  const __m128 pq = _mm_loadu_ps(&parent.q.x);  // x y z w
  const __m128 cq = _mm_loadu_ps(&child.q.x);
  // Position: v + ((uv * w) + uuv) * 2 with v the scaled child position.
  const __m128 v = _mm_mul_ps(ps, load3(child.p));
  const __m128 qv = _mm_set_ps(0.0f, parent.q.z, parent.q.y, parent.q.x);
  const __m128 uv = cross(qv, v);
  const __m128 uuv = cross(qv, uv);
  const __m128 w = _mm_set1_ps(parent.q.w);
  const __m128 turned = _mm_add_ps(v, _mm_mul_ps(_mm_add_ps(_mm_mul_ps(uv, w), uuv), _mm_set1_ps(2.0f)));
  const __m128 p = _mm_add_ps(load3(parent.p), turned);
  // Rotation, lane by lane as glm's quaternion product:
  //   x = pw qx + px qw + py qz - pz qy    w = pw qw - px qx - py qy - pz qz
  //   y = pw qy + py qw + pz qx - px qz
  //   z = pw qz + pz qw + px qy - py qx
  // a - b is a + (-b) exactly, so w's first two signs are flipped terms.
  const __m128 a = _mm_mul_ps(w, cq);
  const __m128 b = _mm_mul_ps(_mm_shuffle_ps(pq, pq, _MM_SHUFFLE(0, 2, 1, 0)), _mm_shuffle_ps(cq, cq, _MM_SHUFFLE(0, 3, 3, 3)));
  const __m128 c = _mm_mul_ps(_mm_shuffle_ps(pq, pq, _MM_SHUFFLE(1, 0, 2, 1)), _mm_shuffle_ps(cq, cq, _MM_SHUFFLE(1, 1, 0, 2)));
  const __m128 d = _mm_mul_ps(_mm_shuffle_ps(pq, pq, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(cq, cq, _MM_SHUFFLE(2, 0, 2, 1)));
  const __m128 wSign = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0, 0, 0));
  const __m128 q = _mm_sub_ps(_mm_add_ps(_mm_add_ps(a, _mm_xor_ps(b, wSign)), _mm_xor_ps(c, wSign)), d);
  Pose r;
  r.p = store3(p);
  _mm_storeu_ps(&r.q.x, q);
  r.s = store3(_mm_mul_ps(ps, load3(child.s)));
  return r;
}
#endif

}  // namespace eng::physics
