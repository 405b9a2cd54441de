/*
 * Uploads engine meshes to the GPU and hands back the same copy for as long as the mesh lives. Get
 * looks a mesh up by address, confirms through the weak pointer that it is still the same one, and
 * otherwise prepares the vertices, uploads them and stores a new entry. Sweep and the destructor
 * delete the GL objects, so they too need a current GL context.
 */
#include "frontend/desktop/MeshCache.h"

#include <algorithm>
#include <vector>

namespace tovrin {

MeshCache::~MeshCache() {
  for (auto& [k, e] : entries_) Free(e);
}

void MeshCache::Free(Entry& e) {
  if (e.vao) glDeleteVertexArrays(1, &e.vao);
  if (e.vbo) glDeleteBuffers(1, &e.vbo);
  if (e.ibo) glDeleteBuffers(1, &e.ibo);
  e.vao = e.vbo = e.ibo = 0;
}

const MeshCache::Entry* MeshCache::Get(const std::shared_ptr<const eng::Mesh>& mesh) {
  if (!mesh || mesh->empty()) return nullptr;
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // The address may belong to a newer mesh than the one uploaded.
    if (it->second.mesh.lock() == mesh) return &it->second;
    Free(it->second);
    entries_.erase(it);
  }
  const eng::Mesh& m = *mesh;
  size_t n = m.positions.size();
  bool haveNormals = m.normals.size() == n;
  std::vector<float> verts;
  std::vector<uint32_t> indices;
  indices.reserve(m.indices.size());
  for (uint32_t i : m.indices)
    if (i < n) indices.push_back(i);
  // Cuts off an incomplete last triangle: 7 indices become 6.
  indices.resize(indices.size() / 3 * 3);
  if (indices.empty()) return nullptr;
  std::vector<eng::Vec3> normals;
  if (haveNormals) {
    normals = m.normals;
  } else {
    // Smooth normals from the faces around each vertex (front faces wind clockwise).
    normals.assign(n, eng::Vec3(0));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
      const eng::Vec3 &a = m.positions[indices[t]], &b = m.positions[indices[t + 1]], &c = m.positions[indices[t + 2]];
      // The cross product is left at its own length, twice the face's area, so larger faces pull a
      // shared normal further their way.
      eng::Vec3 f = glm::cross(b - a, c - a);
      for (int k = 0; k < 3; ++k) normals[indices[t + k]] += f;
    }
    for (auto& v : normals) v = eng::Normalized(v);
  }
  verts.reserve(n * 6);
  for (size_t i = 0; i < n; ++i) {
    const eng::Vec3& p = m.positions[i];
    const eng::Vec3& q = normals[i];
    verts.insert(verts.end(), {p.x, p.y, p.z, q.x, q.y, q.z});
  }
  Entry e;
  e.mesh = mesh;
  if (n > 0) {
    eng::Vec3 lo = m.positions[0], hi = m.positions[0];
    for (const eng::Vec3& p : m.positions) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The middle of the bounding box, with the radius reaching the farthest vertex: a mesh
    // spanning (0,0,0) to (2,0,0) gets centre (1,0,0) and radius 1.
    e.center = (lo + hi) * 0.5f;
    for (const eng::Vec3& p : m.positions) e.radius = std::max(e.radius, glm::length(p - e.center));
  }
  e.indexCount = static_cast<GLsizei>(indices.size());
  glGenVertexArrays(1, &e.vao);
  glGenBuffers(1, &e.vbo);
  glGenBuffers(1, &e.ibo);
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  // The bound vertex array records this binding, so the array has to be bound before the index
  // buffer is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  auto [pos, ok] = entries_.emplace(mesh.get(), e);
  // Growing an unordered_map does not move its elements, so this pointer holds until the entry is
  // erased here or by Sweep.
  return &pos->second;
}

void MeshCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tovrin
