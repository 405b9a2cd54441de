/*
 * Drives one settings toggle. The constructor finds the parts and attaches the click, Refresh
 * copies the stored setting into the switch's colour and knob, and OnClick writes the opposite
 * value and calls Refresh. The field open holds what Refresh last read, and OnClick inverts that
 * value.
 */
#include "game/screens/play/SettingButton.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/screens/play/ScreenSound.h"
#include "game/ui/SettingsMgr.h"

namespace tovrin {

SettingButton::SettingButton(eng::GameObject* go_, SettingType type_) : go(go_), type(type_) {
  openOffset = 22.4f;
  open = true;
  // Without a node the parts stay empty and no click is attached. Refresh can still be called, and
  // it skips the colour and the knob.
  if (!go_) {
    eng::log::Warning(std::string("SettingWindow: no toggle for ") + EnumName(type_));
    return;
  }
  imgIcon = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(go_, "imgIcon"));
  txtTitle = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(go_, "txtDes"));
  button = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(go_, "imgChoose"));
  imgToggle = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(go_, "imgChoose/Finger"));
  // The callback keeps a raw this, so the toggle must stay at one address for as long as the
  // listener is attached.
  clickListener_.Set(button.get(), [this] { OnClick(); });
  go_->SetActive(true);
}

void SettingButton::Refresh() {
  SettingsMgr& settings = SettingsMgr::Instance();
  open = type == SettingType::Sound ? settings.OpenMusic() : settings.OpenVibrate();
  Util::SetText(txtTitle.get(), EnumName(type));
  if (button)
    if (auto* img = button->gameObject().GetComponent<eng::Image>())
      img->SetColor(ToolMgr::HtmlToColor(open ? kOnColor : kOffColor));
  if (imgToggle) {
    // A quick second tap restarts the slide from where the knob is.
    knobTween_.Kill();
    // The target is a fixed position, not a step: on slides to x -22.4 and off to x 22.4, so
    // repeated refreshes do not add up.
    knobTween_ = eng::Tween::LocalMoveX(imgToggle->transform(), open ? -openOffset : openOffset, kSlideTime);
  }
}

void SettingButton::OnClick() {
  ScreenSound::Click();
  SettingsMgr& settings = SettingsMgr::Instance();
  if (type == SettingType::Sound) settings.SetOpenMusic(!open);
  else settings.SetOpenVibrate(!open);
  Refresh();
}

}  // namespace tovrin
