#pragma once

namespace eng::sdk {

// The three ad forms the mediation network serves.
enum class AdKind { Inter, Reward, Banner };

// Spelled as the trace's "kind" field spells it.
inline const char* AdKindName(AdKind k) {
  switch (k) {
    case AdKind::Inter: return "inter";
    case AdKind::Reward: return "reward";
    case AdKind::Banner: return "banner";
  }
  return "inter";
}

enum class BannerSize { Banner, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

}  // namespace eng::sdk
