#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "engine/core/Mesh.h"

namespace tovrin {

// GPU copies of meshes. Engine meshes never change once shared, so a copy
// is keyed by the mesh's identity and dropped once the mesh is gone.
class MeshCache {
 public:
  struct Entry {
    std::weak_ptr<const eng::Mesh> mesh;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    // A sphere around the mesh in its own space, for culling.
    eng::Vec3 center{0};
    float radius = 0;
  };

  MeshCache() = default;
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // Uploads on first use; nullptr for an empty mesh.
  const Entry* Get(const std::shared_ptr<const eng::Mesh>& mesh);
  // Frees the copies of meshes nobody holds any more.
  void Sweep();
  size_t size() const { return entries_.size(); }

 private:
  static void Free(Entry& e);
  std::unordered_map<const eng::Mesh*, Entry> entries_;
};

}  // namespace tovrin
