#pragma once
#include <string>

namespace tovrin {

// The two OpenGL flavours the renderer speaks: desktop OpenGL 3.3 core and
// OpenGL ES 3.0 (phones, and Mesa on any desktop).
enum class GlApi { Desktop, Es };

// The dialect of the current context, chosen once at start-up when the
// window opens. Every shader is written once, in the common subset of GLSL
// 3.30 and GLSL ES 3.00; this class gives it the version and precision lines
// of the dialect in use.
class GlDialect {
 public:
  static void Set(GlApi api);
  static GlApi api();
  static bool es() { return api() == GlApi::Es; }
  static const char* Name(GlApi api);  // "gl" or "es"

  // The lines that open every shader of this dialect.
  static const char* Header(GlApi api);
  // The shader body with the dialect's header in front; a #version line of
  // the body's own is replaced, so a source written for desktop GL serves
  // both.
  static std::string Source(const char* body, GlApi api);
  static std::string Source(const char* body) { return Source(body, api()); }

  // Whether this platform has desktop OpenGL at all (phones have only ES).
  static bool DesktopAvailable();

  // True for renderers that draw on the CPU (Mesa's llvmpipe and softpipe,
  // SwiftShader): there fill rate is what a frame costs.
  static bool SoftwareRenderer(const char* rendererName);
};

}  // namespace tovrin
