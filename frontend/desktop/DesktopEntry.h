#pragma once

// The desktop module's entry points, found by name once it is loaded; the
// program and the module are built together, so they share these types.
namespace tovrin {

struct DesktopOptions;
struct LevelEditOptions;

inline constexpr const char* kDesktopModuleName = "tovrin-desktop.so";
inline constexpr const char* kDesktopPlayEntry = "tovrin_desktop_play";
inline constexpr const char* kDesktopEditEntry = "tovrin_desktop_edit";
using DesktopPlayEntry = int (*)(const DesktopOptions*);
using DesktopEditEntry = int (*)(const LevelEditOptions*);

}  // namespace tovrin

extern "C" {
int tovrin_desktop_play(const tovrin::DesktopOptions* opt);
int tovrin_desktop_edit(const tovrin::LevelEditOptions* opt);
}
