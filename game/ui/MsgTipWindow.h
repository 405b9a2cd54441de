#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Text;
class Button;
}  // namespace eng

namespace tovrin {

// A short message that pops up and closes itself after closeTime seconds of game time.
class MsgTipWindow : public BaseWindowWrapper<MsgTipWindow> {
  ENG_COMPONENT(MsgTipWindow)
 public:
  eng::Ref<eng::Text> txtTitle;    // "imgBG/txtTitle"
  eng::Ref<eng::Button> btnClose;  // "btnClose"
  float curTime = 0;
  float closeTime = 1.5f;

  // Shows the message; a tip already showing only changes its text and keeps its time.
  void ShowTip(const std::string& titleStr);
  void OnCloseClick();

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;
  void Update() override;

 private:
  int closeListener_ = 0;
};

}  // namespace tovrin
