#pragma once
#include <vector>

namespace tovrin {

// The share of the picture's width and height the 3D scene is drawn at.
// Fixed, or picked automatically from measured render times: a frame that
// takes too long lowers the scale, one with plenty of room raises it, in
// steps, with a pause after each change so one slow frame does not make it
// hunt. A step down that does not make frames faster (the frame is bound by
// something other than the scene's fill) is taken back, and the scale stays
// at or above it from then on. The UI is always drawn at full resolution.
class RenderScale {
 public:
  static constexpr float kMin = 0.4f, kStep = 0.05f;
  // Render time a frame aims for: 60 frames a second leave room for the
  // game, the window's present and the swap.
  static constexpr double kBudget = 0.011;
  static constexpr int kWindow = 9;   // frames whose median is judged
  static constexpr int kSettle = 20;  // frames after a change before the next is judged

  // Pixels of scene a software renderer starts from: the size of the
  // default window's picture.
  static constexpr double kSoftwareStartPixels = 540.0 * 960.0;

  // The scale automatic choice starts at for a picture this size: full on a
  // GPU; on a renderer on the CPU, one whose scene has about
  // kSoftwareStartPixels, so a large window does not begin with frames of a
  // full-size scene (and its buffers) before the first judgement.
  static float StartFor(int width, int height, bool software);
  // A fixed scale, clamped to [kMin, 1].
  void Fix(float scale);
  // Automatic, starting at this scale.
  void Auto(float start);
  bool automatic() const { return auto_; }
  float value() const { return scale_; }
  float floor() const { return floor_; }

  // One frame's render time in seconds; true when the scale changed.
  bool Add(double seconds);

 private:
  static float Quantise(float s);
  bool auto_ = false;
  float scale_ = 1;
  float floor_ = kMin;      // lowest scale still worth trying
  float before_ = 0;        // scale before the last step down (0: none to judge)
  double beforeTime_ = 0;   // median render time at that scale
  int hold_ = 0;            // frames to wait before judging again
  std::vector<double> window_;
};

}  // namespace tovrin
