#pragma once
#include <string>

namespace eng {

// A layer of an animator. Layers only matter for the IK pass: each layer
// with ikPass on gets its own OnAnimatorIK(layerIndex) call every frame.
struct AnimatorLayer {
  std::string name = "Base Layer";
  bool ikPass = true;
};

}  // namespace eng
