/*
 * Builds a shader program, from the program cache if it can and from source if not, and sets its
 * uniforms by name. A GL context has to be current and the dialect chosen before Build, as the
 * dialect's header becomes part of the source. The Set methods write to whichever program is in
 * use, so Use comes before them.
 */
#include "frontend/desktop/GlProgram.h"

#include "frontend/desktop/GlDialect.h"
#include "frontend/desktop/ProgramCache.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace tovrin {
namespace {

// Gives 0 on failure, with the shader deleted and the driver's log in why.
GLuint Compile(GLenum kind, const std::string& text, std::string& why) {
  const char* source = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length counts the closing zero. Should the driver report no log, one zeroed char still
    // makes a valid empty string.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& why) {
  const std::string vertexText = GlDialect::Source(vertexSource);
  const std::string fragmentText = GlDialect::Source(fragmentSource);
  // The key is made from the full texts, header included, so the source of each dialect counts as
  // a text of its own.
  const uint64_t key = ProgramCache::Key(vertexText, fragmentText);
  id_ = glCreateProgram();
  // With a program from the cache nothing is compiled or linked.
  if (ProgramCache::Load(id_, key)) return true;

  GLuint vs = Compile(GL_VERTEX_SHADER, vertexText, why);
  // The fragment shader is tried only after the vertex shader compiled, so why holds the first
  // error. A zero fs therefore stands for a failure of either.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentText, why) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  ProgramCache::PrepareLink(id_);
  glLinkProgram(id_);
  // Linked, the program needs its shaders no more: detached, they are freed.
  glDetachShader(id_, vs);
  glDetachShader(id_, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    why = std::string("link: ") + log.data();
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  ProgramCache::CountCompiled();
  // Only a program that linked is stored.
  ProgramCache::Store(id_, key);
  return true;
}

GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A name the program doesn't have gives -1, which is remembered too; GL ignores a uniform set at
  // -1, so an unused uniform does no harm.
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, const eng::Vec2& v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const eng::Vec3& v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const eng::Vec4& v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const glm::mat3& m) {
  // GLM stores matrices by column, as GL expects, so no transpose is asked for.
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* name, const eng::Mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace tovrin
