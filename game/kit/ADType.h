#pragma once
#include <cstdint>

namespace Vesk {

// What a rewarded video is watched for; its name goes into analytics events.
enum class ADType : int32_t { None = 0, ChestKey = 1, FreeCoin = 2, FreeUpgrade = 3, SkipLevel = 4 };

inline const char* EnumName(ADType t) {
  switch (t) {
    case ADType::None: return "None";
    case ADType::ChestKey: return "ChestKey";
    case ADType::FreeCoin: return "FreeCoin";
    case ADType::FreeUpgrade: return "FreeUpgrade";
    case ADType::SkipLevel: return "SkipLevel";
  }
  return "None";
}

}  // namespace Vesk
