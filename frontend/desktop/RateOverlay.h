#pragma once
#include "frontend/desktop/Overlay.h"

namespace tovrin {

// The desktop's face of the native rating dialog: five stars and "Not now".
// A tap on a star lights the stars up to it, logs the rating and closes the
// dialog a moment later. Nothing is sent anywhere.
class RateOverlay : public Overlay {
 public:
  void Open();
  bool visible() const override { return open_; }
  void Build(int w, int h, std::vector<eng::UIDrawItem>& out) override;
  void Press(eng::Vec2 p) override;
  void Release(eng::Vec2 p) override;
  bool Key(const std::string& name) override;
  void Update(float dt) override;
  int rating() const { return rating_; }

 private:
  static constexpr int kStars = 5;
  int Hit(eng::Vec2 p) const;  // 0..4 a star, 5 "Not now", -1 nothing

  bool open_ = false;
  int rating_ = 0;        // stars given, 0 while undecided
  float closeIn_ = -1;    // seconds until it closes after a rating
  int pressed_ = -1;
  eng::Rect stars_[kStars];
  eng::Rect later_;
};

}  // namespace tovrin
