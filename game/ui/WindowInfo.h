/*
 * Settings that the window manager and the window animations read; the defaults give a Normal
 * window with no animation, mask or group.
 */
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tovrin {

// These values index the name tables used by Load, so change both together.
enum class WindowType : int { Normal = 0, Modal = 1, Tips = 2, System = 3 };
enum class OpenAnimType : int { None = 0, Position = 1, Scale = 2, Alpha = 3, ScaleAndAlpha = 4, Custom = 5 };

// Per-window settings, authored on the window template.
class WindowInfo : public eng::Component {
  ENG_COMPONENT(WindowInfo)
 public:
  WindowType windowType = WindowType::Normal;
  OpenAnimType animType = OpenAnimType::None;
  OpenAnimType closeAnimType = OpenAnimType::None;
  float animTime = 0.3f;
  bool closeOnEmpty = false;
  bool mask = false;
  // A Position animation opens from defaultPos to openPos and closes the other way.
  eng::Vec3 defaultPos{0, 0, 0};
  eng::Vec3 openPos{0, 0, 0};
  int group = 0;

  void Load(const nlohmann::json& f, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
