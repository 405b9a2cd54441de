#pragma once
#include <cstdint>

namespace Vesk {

// The ad kinds whose loads are spaced and backed off.
enum class RequestType : int32_t { Inter = 0, Reward = 1, Banner = 2 };

inline const char* EnumName(RequestType t) {
  switch (t) {
    case RequestType::Inter: return "Inter";
    case RequestType::Reward: return "Reward";
    case RequestType::Banner: return "Banner";
  }
  return "Inter";
}

}  // namespace Vesk
