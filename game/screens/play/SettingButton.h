#pragma once
#include "engine/core/GameObject.h"
#include "engine/tween/Tweener.h"
#include "game/screens/play/ClickListener.h"
#include "game/screens/play/SettingType.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// One on/off toggle of the settings window: the switch's image shows green
// when on and red when off, and its knob slides to the left (on) or right (off).
class SettingButton {
 public:
  static constexpr const char* kOnColor = "3CCF3CFF";
  static constexpr const char* kOffColor = "FF5454FF";
  static constexpr float kSlideTime = 0.25f;

  // Children of go: "imgIcon", "txtDes", "imgChoose" (the switch) and "imgChoose/Finger" (the knob).
  SettingButton(eng::GameObject* go, SettingType type);

  eng::Ref<eng::GameObject> go;
  SettingType type;
  eng::Ref<eng::Image> imgIcon;
  eng::Ref<eng::Text> txtTitle;
  eng::Ref<eng::Button> button;
  eng::Ref<eng::Image> imgToggle;
  float openOffset = 22.4f;
  bool open = true;

  // Shows the stored setting.
  void Refresh();
  // Flips the stored setting (saved at once) and shows it.
  void OnClick();

 private:
  ClickListener clickListener_;
  eng::Tweener knobTween_;
};

}  // namespace tovrin
