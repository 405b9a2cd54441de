#pragma once
#include "engine/core/Object.h"
#include "game/screens/play/ClickListener.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace tovrin {

// "Do you like the Game ?" with yes (to the rating dialog) and no. Its
// template sits in a group above 5, so the state switch of the restart that
// opens it leaves it up.
class RateWindow : public BaseWindowWrapper<RateWindow> {
  ENG_COMPONENT(RateWindow)
 public:
  static constexpr const char* kQuestion = "Do you like the Game ?";

  eng::Ref<eng::Text> txtDesc;   // "BG/txtDesc"
  eng::Ref<eng::Button> btnYes;  // "BG/buttons/btnYes"
  eng::Ref<eng::Button> btnNo;   // "BG/buttons/btnNo"

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  void OnYesClick();
  void OnCloseClick();

 private:
  ClickListener yesListener_, noListener_;
};

}  // namespace tovrin
