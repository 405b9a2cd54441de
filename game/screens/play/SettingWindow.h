#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/screens/play/ClickListener.h"
#include "game/screens/play/SettingButton.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Button;
}

namespace tovrin {

// The sound and vibration toggles, opened from the top bar.
class SettingWindow : public BaseWindowWrapper<SettingWindow> {
  ENG_COMPONENT(SettingWindow)
 public:
  eng::Ref<eng::Button> btnClose;  // "Root/btnClose"
  // Vibrate on "Root/btnRoot/btnVibrate", Sound on "Root/btnRoot/btnMusic".
  std::vector<std::unique_ptr<SettingButton>> buttonList;

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshSetting();
  void OnCloseClick();

 private:
  ClickListener closeListener_;
};

}  // namespace tovrin
