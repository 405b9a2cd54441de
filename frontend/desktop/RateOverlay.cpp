/*
 * Shows a modal star rating and turns pointer input into a rating or a dismissal. Build stores the
 * star and button rectangles that Hit tests, so input is judged against the last layout built.
 * Press notes what was touched, Release acts if it ends on the same target, and Update closes the
 * dialog once the thank-you time has run out.
 */
#include "frontend/desktop/RateOverlay.h"

#include "engine/core/Log.h"

namespace tovrin {

void RateOverlay::Open() {
  open_ = true;
  rating_ = 0;
  closeIn_ = -1;
  pressed_ = -1;
}

void RateOverlay::Build(int w, int h, std::vector<eng::UIDrawItem>& out) {
  float s = Scale(w, h);
  float cx = w * 0.5f, cy = h * 0.5f;
  out.push_back(Box({0, 0, static_cast<float>(w), static_cast<float>(h)}, {0, 0, 0, 0.55f}));
  out.push_back(Box(Centered(cx, cy, 860 * s, 600 * s), {1, 1, 1, 1}, "Atlas/UI/panel"));
  eng::Color ink{0.2f, 0.22f, 0.3f, 1};
  out.push_back(Label(Centered(cx, cy + 190 * s, 800 * s, 90 * s), "Rate Tovrin", 64 * s, true, ink));
  out.push_back(Label(Centered(cx, cy + 95 * s, 800 * s, 70 * s),
                      rating_ ? "Thank you!" : "Enjoying the ride? Tap a star.", 42 * s, false, ink));
  float size = 120 * s, gap = 18 * s;
  // At s = 1 the row is 5 * 120 + 4 * 18 = 672 wide, so it starts 336 left of the centre.
  float x0 = cx - (kStars * size + (kStars - 1) * gap) / 2;
  for (int i = 0; i < kStars; ++i) {
    stars_[i] = {x0 + i * (size + gap), cy - 50 * s - size / 2, size, size};
    bool lit = i < rating_;
    out.push_back(Box(stars_[i], {1, 1, 1, pressed_ == i ? 0.7f : 1.0f}, lit ? "Atlas/UI/star" : "Atlas/UI/starEmpty"));
  }
  later_ = Centered(cx, cy - 215 * s, 380 * s, 110 * s);
  out.push_back(Box(later_, {1, 1, 1, pressed_ == kStars ? 0.7f : 1.0f}, "Atlas/UI/btnGrey"));
  out.push_back(Label(later_, "Not now", 44 * s, true));
}

int RateOverlay::Hit(eng::Vec2 p) const {
  for (int i = 0; i < kStars; ++i)
    if (stars_[i].Contains(p)) return i;
  return later_.Contains(p) ? kStars : -1;
}

void RateOverlay::Press(eng::Vec2 p) { pressed_ = rating_ ? -1 : Hit(p); }

void RateOverlay::Release(eng::Vec2 p) {
  int hit = Hit(p);
  int was = pressed_;
  pressed_ = -1;
  // The first rating stands until Open clears it, and sliding off the pressed target before
  // letting go cancels the tap.
  if (rating_ || hit < 0 || hit != was) return;
  if (hit == kStars) {
    open_ = false;
    return;
  }
  rating_ = hit + 1;
  // Starts the countdown in Update; a negative value means none is running.
  closeIn_ = 0.8f;
  eng::log::Info("rate dialog: " + std::to_string(rating_) + " of 5 stars");
}

bool RateOverlay::Key(const std::string& name) {
  if (name != "escape") return false;
  open_ = false;
  return true;
}

void RateOverlay::Update(float dt) {
  if (closeIn_ < 0) return;
  closeIn_ -= dt;
  if (closeIn_ <= 0) {
    closeIn_ = -1;
    open_ = false;
  }
}

}  // namespace tovrin
