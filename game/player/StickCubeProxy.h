#pragma once
#include "engine/core/GameObject.h"

namespace tovrin {

class RollerStickProxy;

// One segment of the roller stick: a piece on each leg at the same height,
// scaled along the leg by the segment's length fraction. Owned by its stick.
class StickCubeProxy {
 public:
  StickCubeProxy(RollerStickProxy* stick, int _index, eng::GameObject* left, eng::GameObject* right);

  int index = 0;  // position in the stick's list when made: 0 hangs from the apex
  RollerStickProxy* stickProxy = nullptr;
  eng::Ref<eng::GameObject> stickCubeL;
  eng::Ref<eng::GameObject> stickCubeR;
  float curLength = 0;  // 0..maxLength
  float maxLength = 1;

  void SetPos();
  void SetLength(float value);
  // Grows or shrinks this (the last) segment. A full segment starts a new
  // empty one when canAdd; an empty one removes itself. Nothing carries over.
  // May destroy this object: nothing may touch it after the call.
  void AddLength(float value, bool canAdd, bool delay);
  // Cuts `value` off the segment; the cut part flies off. An exhausted segment
  // removes itself (and so destroys this object).
  void RemoveHieght(float value, bool delay);
  // Gives both pieces back to the pool; with delay they are thrown sideways
  // and stay in the scene until the next total reset.
  void Remove(bool delay);
  // Throws off a copy of both pieces, `length` long, where they stand.
  void AddOffsetCube(float length);
  void SetMaterial() {}
};

}  // namespace tovrin
