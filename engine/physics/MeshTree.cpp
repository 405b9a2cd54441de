/*
 * Turns a triangle mesh into a flat array of quantised nodes and answers whether a ray hits one of
 * its triangles. Build collects a leaf for each triangle, works out what the split needs of each,
 * and has BuildRange order the leaves and write the nodes, each parent before its children. AnyHit
 * then walks that array from front to back without a stack, stepping over a whole subtree when the
 * ray misses its box. The leaf arrays live only during Build; the walk reads just the finished
 * nodes and the mesh, so Build has to come first.
 */
#include "engine/physics/MeshTree.h"

#include "engine/physics/RayBox.h"

#include <algorithm>

namespace eng::physics {
namespace {

// One leaf a triangle, in the mesh's own order, bounded as Bullet bounds it:
// a box at least 0.002 thick on every axis, quantised outwards.
struct LeafMaker : btInternalTriangleIndexCallback {
  LeafMaker(QuantizedNodeArray& out, const btQuantizedBvh& tree) : out(out), tree(tree) {}
  void internalProcessTriangleIndex(btVector3* triangle, int partId, int triangleIndex) override {
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    for (int k = 0; k < 3; ++k) {
      lo.setMin(triangle[k]);
      hi.setMax(triangle[k]);
    }
    const btScalar kMin = btScalar(0.002), kHalf = btScalar(0.001);
    for (int i = 0; i < 3; ++i)
      if (hi[i] - lo[i] < kMin) {
        // A flat axis with lo = hi = 1 becomes 0.999 to 1.001. The extent is compared before
        // either end moves, so both ends move or neither does.
        hi[i] = hi[i] + kHalf;
        lo[i] = lo[i] - kHalf;
      }
    btQuantizedBvhNode node;
    tree.quantize(&node.m_quantizedAabbMin[0], lo, 0);
    tree.quantize(&node.m_quantizedAabbMax[0], hi, 1);
    // Part number and triangle index share one int, the part in the high bits. The sign bit stays
    // clear, which marks a leaf: inner nodes hold their escape index negated.
    node.m_escapeIndexOrTriangleIndex = (partId << (31 - MAX_NUM_PARTS_IN_BITS)) | triangleIndex;
    out.push_back(node);
  }
  QuantizedNodeArray& out;
  const btQuantizedBvh& tree;
};

// A triangle as Bullet's ray walk reads it: corners last to first, each
// scaled by the mesh's scaling.
void ReadTriangle(const btStridingMeshInterface& mesh, int part, int index, btVector3 (&corners)[3]) {
  const unsigned char* vertices = nullptr;
  const unsigned char* faces = nullptr;
  int vertexCount = 0, vertexStride = 0, faceStride = 0, faceCount = 0;
  PHY_ScalarType vertexType, indexType;
  // This takes a lock that the function does not release; AnyHit unlocks the part once the
  // triangle is tested.
  mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &faces, faceStride,
                                        faceCount, indexType, part);
  const unsigned char* face = faces + index * faceStride;
  const btVector3& scale = mesh.getScaling();
  for (int j = 2; j >= 0; --j) {
    const int v = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(face)[j]
                                         : static_cast<int>(reinterpret_cast<const unsigned int*>(face)[j]);
    if (vertexType == PHY_FLOAT) {
      const float* p = reinterpret_cast<const float*>(vertices + v * vertexStride);
      corners[j] = btVector3(p[0] * scale.getX(), p[1] * scale.getY(), p[2] * scale.getZ());
    } else {
      const double* p = reinterpret_cast<const double*>(vertices + v * vertexStride);
      corners[j] = btVector3(btScalar(p[0]) * scale.getX(), btScalar(p[1]) * scale.getY(), btScalar(p[2]) * scale.getZ());
    }
  }
}

// Bullet's ray-triangle test, noting that it found a hit.
struct FirstHit : btTriangleRaycastCallback {
  FirstHit(const btVector3& from, const btVector3& to, unsigned flags) : btTriangleRaycastCallback(from, to, flags) {}
  btScalar reportHit(const btVector3&, btScalar, int, int) override {
    hit = true;
    // The value returned becomes the new hit fraction, and zero leaves no room for a nearer hit.
    return 0;
  }
  bool hit = false;
};

}  // namespace

bool MeshTree::AnyHit(const btStridingMeshInterface& triangles, const btVector3& from, const btVector3& to,
                      btScalar fraction, unsigned flags) const {
  FirstHit test(from, to, flags);
  // Hits at or past this fraction are not reported: with 0.5, a ray 10 long counts only those
  // nearer than 5.
  test.m_hitFraction = fraction;
  const RayBox ray(from, to);
  const btVector3 none(0, 0, 0);  // a ray casts no box
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  lo += none;
  hi += none;
  unsigned short qlo[3], qhi[3];
  // The ray may run outside the tree's bounds, where plain quantising would not fit 16 bits.
  // Clamping can make a far ray seem to touch a node at the border; the finer test below settles
  // that.
  quantizeWithClamp(qlo, lo, 0);
  quantizeWithClamp(qhi, hi, 1);
  // An empty tree has no first node to point at, and the loop then does not run.
  const btQuantizedBvhNode* node = m_curNodeIndex > 0 ? &m_quantizedContiguousNodes[0] : nullptr;
  for (int i = 0; i < m_curNodeIndex;) {
    bool crossed = false;
    const bool leaf = node->isLeafNode();
    // The integer comparison with the box around the whole ray is cheap and rejects most far
    // nodes; only those left are unquantised and tested against the ray itself.
    if (testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, node->m_quantizedAabbMin, node->m_quantizedAabbMax)) {
      btVector3 bounds[2] = {unQuantize(node->m_quantizedAabbMin), unQuantize(node->m_quantizedAabbMax)};
      bounds[0] -= none;
      bounds[1] -= none;
      crossed = ray.Crosses(bounds);
    }
    if (leaf && crossed) {
      btVector3 corners[3];
      const int part = node->getPartId(), index = node->getTriangleIndex();
      ReadTriangle(triangles, part, index, corners);
      test.processTriangle(corners, part, index);
      triangles.unLockReadOnlyVertexBase(part);
      if (test.hit) return true;
    }
    // The next element is the first child of a crossed inner node, or whatever follows a leaf. A
    // missed inner node is skipped with all below it: over two leaves its escape index is 3,
    // itself included.
    if (crossed || leaf) {
      ++node;
      ++i;
    } else {
      const int escape = node->getEscapeIndex();
      node += escape;
      i += escape;
    }
  }
  return false;
}

void MeshTree::Build(btStridingMeshInterface& triangles, const btVector3& aabbMin, const btVector3& aabbMax) {
  m_useQuantization = true;
  // This comes before the leaves are made, since quantize depends on the bounds and scale set
  // here.
  setQuantizationValues(aabbMin, aabbMax);
  LeafMaker maker(m_quantizedLeafNodes, *this);
  triangles.InternalProcessAllTriangles(&maker, m_bvhAabbMin, m_bvhAabbMax);
  const int n = m_quantizedLeafNodes.size();
  leaves_.resize(n);
  for (int i = 0; i < n; ++i) {
    Leaf& l = leaves_[i];
    const btVector3 lo = getAabbMin(i), hi = getAabbMax(i);
    l.centre = btScalar(0.5) * (hi + lo);
    // Quantising a value read back can give another result than the leaf node holds, so the box
    // for the parents is kept apart from the leaf's own.
    quantize(l.mergeMin, lo, 0);
    quantize(l.mergeMax, hi, 1);
  }
  // n leaves need 2n - 1 nodes, so four leaves fill 7 of 8 slots. Sizing the array first keeps
  // references into it valid during the recursion.
  m_quantizedContiguousNodes.resize(2 * n);
  m_curNodeIndex = 0;
  if (n == 0) return;  // no triangle, no tree (Bullet's build does not stop there)
  unsigned short lo[3], hi[3];
  BuildRange(0, n, lo, hi);
  // BuildRange adds headers only for trees above the subtree size limit; a smaller one gets a
  // single header covering it all.
  if (!m_SubtreeHeaders.size()) {
    btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
    subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
    subtree.m_rootNodeIndex = 0;
    subtree.m_subtreeSize =
        m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
  }
  m_subtreeHeaderCount = m_SubtreeHeaders.size();
  m_quantizedLeafNodes.clear();
  m_leafNodes.clear();
  leaves_.clear();
}

// Entry i of both arrays describes the same triangle, so they are always swapped together.
void MeshTree::SwapLeaves(int a, int b) {
  btQuantizedBvhNode node = m_quantizedLeafNodes[a];
  m_quantizedLeafNodes[a] = m_quantizedLeafNodes[b];
  m_quantizedLeafNodes[b] = node;
  Leaf leaf = leaves_[a];
  leaves_[a] = leaves_[b];
  leaves_[b] = leaf;
}

// Bullet's split, step for step: the axis of the widest spread of the
// leaves' centres, the leaves past the mean first, the middle when that
// leaves either side with less than a third.
void MeshTree::BuildRange(int start, int end, unsigned short* lo, unsigned short* hi) {
  const int count = end - start;
  const int first = m_curNodeIndex;
  if (count == 1) {
    assignInternalNodeFromLeafNode(m_curNodeIndex, start);
    ++m_curNodeIndex;
    // The parent gets the requantised box, while the node just written keeps the leaf's own.
    for (int k = 0; k < 3; ++k) {
      lo[k] = leaves_[start].mergeMin[k];
      hi[k] = leaves_[start].mergeMax[k];
    }
    return;
  }
  btVector3 means(0, 0, 0), variance(0, 0, 0);
  for (int i = start; i < end; ++i) means += leaves_[i].centre;
  means *= (btScalar(1.) / (btScalar)count);
  for (int i = start; i < end; ++i) {
    btVector3 d = leaves_[i].centre - means;
    d = d * d;
    variance += d;
  }
  // At least two leaves are left here, so the divisor is never zero.
  variance *= (btScalar(1.) / ((btScalar)count - 1));
  const int axis = variance.maxAxis();
  const btScalar splitValue = means[axis];
  int split = start;
  for (int i = start; i < end; ++i)
    if (leaves_[i].centre[axis] > splitValue) {
      SwapLeaves(i, split);
      ++split;
    }
  const int third = count / 3;
  // Of ten leaves from 0, a split at 4 or 5 stands, while 3 or 6 becomes 5. Two leaves always
  // split at 1, so neither half is empty and the recursion ends.
  if (split <= start + third || split >= end - 1 - third) split = start + (count >> 1);

  // A node's box is the merge of its leaves' boxes, so of its two halves'.
  const int node = m_curNodeIndex;
  ++m_curNodeIndex;
  const int left = m_curNodeIndex;
  unsigned short leftLo[3], leftHi[3], rightLo[3], rightHi[3];
  BuildRange(start, split, leftLo, leftHi);
  const int right = m_curNodeIndex;
  BuildRange(split, end, rightLo, rightHi);
  // The box starts inside out, the tree's upper bound as its minimum and the lower as its maximum,
  // so that the merge below pulls it in to the halves' boxes.
  setInternalNodeAabbMin(node, m_bvhAabbMax);
  setInternalNodeAabbMax(node, m_bvhAabbMin);
  btQuantizedBvhNode& box = m_quantizedContiguousNodes[node];
  for (int k = 0; k < 3; ++k) {
    lo[k] = std::min({box.m_quantizedAabbMin[k], leftLo[k], rightLo[k]});
    hi[k] = std::max({box.m_quantizedAabbMax[k], leftHi[k], rightHi[k]});
    box.m_quantizedAabbMin[k] = lo[k];
    box.m_quantizedAabbMax[k] = hi[k];
  }
  // Counts the nodes written since this one, itself included: 7 for four leaves.
  const int escape = m_curNodeIndex - first;
  // The children's escape indices are already set, and the headers take their subtree sizes from
  // them.
  if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES)
    updateSubtreeHeaders(left, right);
  setInternalNodeEscapeIndex(node, escape);
}

}  // namespace eng::physics
