#pragma once
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace tovrin {

// A linked vertex + fragment shader with its uniforms looked up by name.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's log in why. The sources
  // are GLSL bodies; the dialect's version line is put in front of them.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& why);
  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }

  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, const eng::Vec2& v);
  void Set(const char* name, const eng::Vec3& v);
  void Set(const char* name, const eng::Vec4& v);
  void Set(const char* name, const glm::mat3& m);
  void Set(const char* name, const eng::Mat4& m);

 private:
  GLint Location(const char* name);
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace tovrin
