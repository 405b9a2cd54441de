#include "frontend/desktop/GlDialect.h"

#include <cstring>

namespace tovrin {
namespace {

GlApi current = GlApi::Desktop;

}  // namespace

void GlDialect::Set(GlApi api) { current = api; }
GlApi GlDialect::api() { return current; }

const char* GlDialect::Name(GlApi api) { return api == GlApi::Es ? "es" : "gl"; }

const char* GlDialect::Header(GlApi api) {
  if (api == GlApi::Desktop) return "#version 330 core\n";
  // ES fragment shaders have no default float precision; highp is required
  // of every ES 3.0 device, and the lighting and fog need it.
  return "#version 300 es\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision mediump sampler2D;\n";
}

std::string GlDialect::Source(const char* body, GlApi api) {
  std::string s = body ? body : "";
  // Skip blank lines and drop the body's own #version line.
  size_t start = s.find_first_not_of(" \t\r\n");
  if (start != std::string::npos && s.compare(start, 8, "#version") == 0) {
    size_t eol = s.find('\n', start);
    s.erase(0, eol == std::string::npos ? s.size() : eol + 1);
  }
  return Header(api) + s;
}

bool GlDialect::DesktopAvailable() {
#if defined(__ANDROID__) || defined(TOVRIN_GLES_ONLY)
  return false;
#else
  return true;
#endif
}

bool GlDialect::SoftwareRenderer(const char* name) {
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft)) return true;
  return false;
}

}  // namespace tovrin
