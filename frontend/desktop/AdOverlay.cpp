/*
 * Draws the video ad panel from AdMediation's state and lets the player close it by button or
 * escape key. Build lays everything out again for the given window size and stores the close
 * button's rect, which Press and Release then test against.
 */
#include "frontend/desktop/AdOverlay.h"

#include <cmath>

#include "engine/sdk/AdMediation.h"

namespace tovrin {

using eng::sdk::AdMediation;

bool AdOverlay::visible() const { return AdMediation::IsShowingVideo(); }

void AdOverlay::Build(int w, int h, std::vector<eng::UIDrawItem>& out) {
  float s = Scale(w, h);
  float cx = w * 0.5f, cy = h * 0.52f;
  out.push_back(Box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.02f, 0.02f, 0.04f, 0.97f}));
  // The "screen" the video plays on.
  eng::Rect frame = Centered(cx, cy, 960 * s, 540 * s);
  out.push_back(Box(frame, {0.13f, 0.14f, 0.18f, 1}));
  out.push_back(Box(Centered(cx, cy + 60 * s, 190 * s, 190 * s), {1, 1, 1, 0.9f}, "Atlas/UI/ads"));
  out.push_back(Label(Centered(cx, cy - 130 * s, 900 * s, 110 * s), "Video", 88 * s, true));

  bool reward = AdMediation::ShowingKind() == eng::sdk::AdKind::Reward;
  float left = AdMediation::SecondsLeft();
  std::string status, hint;
  // Rounded up, so 4.2 seconds left reads as 5 and the countdown does not show 0 while time
  // remains.
  if (left > 0) {
    status = "Ends in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    if (reward) hint = "Watch to the end for your reward";
  } else {
    status = reward ? "Reward earned" : "Finished";
    hint = "Close the video to go on";
  }
  eng::Color soft{0.85f, 0.88f, 0.95f, 1};
  out.push_back(Label(Centered(cx, frame.y - 80 * s, 1000 * s, 90 * s), status, 52 * s, true, soft));
  if (!hint.empty()) out.push_back(Label(Centered(cx, frame.y - 160 * s, 1000 * s, 70 * s), hint, 40 * s, false, soft));

  float b = 128 * s, m = 48 * s;
  // The origin is bottom-left, so this is the top right corner, one margin in from both edges.
  close_ = {w - m - b, h - m - b, b, b};
  float glow = pressedClose_ ? 0.75f : 1.0f;
  out.push_back(Box(close_, {glow, glow, glow, 1}, "Atlas/UI/close"));
}

void AdOverlay::Press(eng::Vec2 p) { pressedClose_ = close_.Contains(p); }

// Closing needs both press and release on the button; sliding off before letting go cancels it.
void AdOverlay::Release(eng::Vec2 p) {
  bool hit = pressedClose_ && close_.Contains(p);
  pressedClose_ = false;
  if (hit) Close();
}

void AdOverlay::Close() {
  // The listener runs before AdMediation is told to close.
  if (onClose) onClose();
  AdMediation::Close();
}

bool AdOverlay::Key(const std::string& name) {
  if (name != "escape") return false;
  Close();
  return true;
}

}  // namespace tovrin
