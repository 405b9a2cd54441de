#include "frontend/desktop/RenderScale.h"

#include <algorithm>
#include <cmath>

namespace tovrin {

float RenderScale::Quantise(float s) {
  float q = std::round(std::clamp(s, kMin, 1.0f) / kStep) * kStep;
  return std::clamp(q, kMin, 1.0f);
}

float RenderScale::StartFor(int width, int height, bool software) {
  const double pixels = static_cast<double>(width) * static_cast<double>(height);
  if (!software || pixels <= kSoftwareStartPixels) return 1.0f;
  // Rounded down a step, so the scene stays within the pixels.
  float s = static_cast<float>(std::sqrt(kSoftwareStartPixels / pixels));
  return std::clamp(std::floor(s / kStep + 1e-4f) * kStep, kMin, 1.0f);
}

void RenderScale::Fix(float scale) {
  auto_ = false;
  scale_ = Quantise(scale);
  window_.clear();
}

void RenderScale::Auto(float start) {
  auto_ = true;
  scale_ = Quantise(start);
  floor_ = kMin;
  before_ = 0;
  hold_ = 2;  // the first frames pay for shader compiles and uploads
  window_.clear();
}

bool RenderScale::Add(double seconds) {
  if (!auto_ || !(seconds >= 0)) return false;
  if (hold_ > 0) {
    --hold_;
    return false;
  }
  window_.push_back(seconds);
  if (window_.size() < static_cast<size_t>(kWindow)) return false;
  std::vector<double> v = window_;
  window_.clear();
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  const double median = v[v.size() / 2];

  if (before_ > 0) {
    // Judge the last step down: fill cost goes with the square of the scale,
    // so a step that buys less than a tenth was not worth its sharpness.
    float was = before_;
    before_ = 0;
    if (median > beforeTime_ * 0.9) {
      floor_ = was;
      scale_ = was;
      hold_ = kSettle;
      return true;
    }
  }

  float next = scale_;
  if (median > kBudget * 1.15 && scale_ > floor_) {
    // Aim just under the budget, at least one step down.
    float ideal = scale_ * static_cast<float>(std::sqrt(kBudget * 0.9 / median));
    next = std::max(floor_, Quantise(std::min(ideal, scale_ - kStep)));
    before_ = scale_;
    beforeTime_ = median;
  } else if (median < kBudget * 0.55 && scale_ < 1.0f) {
    next = Quantise(scale_ + kStep);
  }
  if (next == scale_) {
    before_ = 0;
    return false;
  }
  scale_ = next;
  hold_ = kSettle;
  return true;
}

}  // namespace tovrin
