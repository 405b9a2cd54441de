#pragma once
#include <string>

#include "engine/core/Math.h"
#include "game/app/Singleton.h"

namespace eng {
class Image;
}

namespace tovrin {

// Random numbers, rotations about a point, signed angles, colours and sprites.
class ToolMgr : public Singleton<ToolMgr> {
 public:
  void Init() {}
  void Clear() {}

  // Uniform integer from min to max, both included.
  static int RangeWithMax(int min, int max);
  // Engine integer range: max excluded.
  static int Range(int min, int max);
  // pos1 turned about centerPos by angle degrees: in the horizontal plane
  // (keeping the centre's height) or in the x-y plane.
  eng::Vec3 GetRotPos(eng::Vec3 pos1, eng::Vec3 centerPos, float angle, bool yAxis) const;
  // Angle from a to b signed by the side of n, in (0, 360].
  static float SignedAngleBetween(eng::Vec3 a, eng::Vec3 b, eng::Vec3 n);
  // "#" + str parsed as an HTML colour (RRGGBB or RRGGBBAA); white when unreadable.
  static eng::Color HtmlToColor(const std::string& str);
  static void SetSprite(eng::Image* image, const std::string& spriteName, const std::string& atlasName,
                        bool setNative);
};

}  // namespace tovrin
