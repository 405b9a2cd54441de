/*
 * Loads libzip at run time and fills a table of function pointers that ZipSource calls through.
 * Load does the work and Get hands out its one shared result. A table with a gap is not handed
 * out, so callers need no check on single pointers.
 */
#include "engine/assets/ZipLibrary.h"

#include <dlfcn.h>

#include <type_traits>

#ifndef TOVRIN_LIBZIP_SONAME
#define TOVRIN_LIBZIP_SONAME "libzip.so"
#endif

namespace eng {
namespace {

struct Loaded {
  ZipLibrary lib;
  bool ok = false;
  std::string why;
};

Loaded Load() {
  Loaded l;
  // Kept loaded until exit.
  void* h = dlopen(TOVRIN_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!h) h = dlopen("libzip.so", RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    // dlerror may return null, which must not reach std::string.
    const char* e = dlerror();
    l.why = std::string("libzip cannot be loaded (") + (e ? e : TOVRIN_LIBZIP_SONAME) + ")";
    return l;
  }
  bool all = true;
  // Casts each symbol to the type of the pointer it fills. Binding goes on after a miss, but why
  // names just the first one.
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(h, name));
    if (!fn && all) {
      all = false;
      l.why = std::string("libzip has no ") + name;
    }
  };
  ZipLibrary& z = l.lib;
  bind(z.open, "zip_open");
  bind(z.discard, "zip_discard");
  bind(z.error_init_with_code, "zip_error_init_with_code");
  bind(z.error_strerror, "zip_error_strerror");
  bind(z.error_fini, "zip_error_fini");
  bind(z.get_num_entries, "zip_get_num_entries");
  bind(z.get_name, "zip_get_name");
  bind(z.strerror, "zip_strerror");
  bind(z.file_get_external_attributes, "zip_file_get_external_attributes");
  bind(z.stat_init, "zip_stat_init");
  bind(z.stat_index, "zip_stat_index");
  bind(z.fopen_index, "zip_fopen_index");
  bind(z.fread, "zip_fread");
  bind(z.fclose, "zip_fclose");
  bind(z.file_strerror, "zip_file_strerror");
  l.ok = all;
  return l;
}

}  // namespace

const ZipLibrary* ZipLibrary::Get(std::string& why) {
  // A function-local static: one attempt per process, so a failure is remembered rather than
  // retried.
  static const Loaded loaded = Load();
  if (!loaded.ok) {
    why = loaded.why;
    return nullptr;
  }
  return &loaded.lib;
}

}  // namespace eng
