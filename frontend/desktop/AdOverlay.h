#pragma once
#include <functional>

#include "frontend/desktop/Overlay.h"

namespace tovrin {

// The ad network's video as the desktop shows it: a dimmed full-screen panel
// saying "Video" with the seconds left and a close button. Closing early
// forfeits a reward, as on a phone; a finished video waits for the close.
class AdOverlay : public Overlay {
 public:
  bool visible() const override;
  void Build(int w, int h, std::vector<eng::UIDrawItem>& out) override;
  void Press(eng::Vec2 p) override;
  void Release(eng::Vec2 p) override;
  bool Key(const std::string& name) override;
  // Told each time the player closes the video (replays record it).
  std::function<void()> onClose;

 private:
  void Close();
  eng::Rect close_;
  bool pressedClose_ = false;
};

}  // namespace tovrin
