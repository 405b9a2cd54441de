#pragma once
#include <memory>

#include "engine/core/GameObject.h"
#include "game/economy/TovrinUpgrade.h"
#include "game/screens/play/ClickListener.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// One upgrade button of the main screen. It buys the next level with coins
// when the wallet covers it; otherwise, with ads enabled, it offers the level
// for a rewarded video ("Free"), and with ads disabled it shows the price and
// refuses with a tip.
class TovrinUpgradeBtn : public std::enable_shared_from_this<TovrinUpgradeBtn> {
 public:
  static constexpr const char* kNoCoinTip = "Not enough coin";
  static constexpr const char* kNoAdTip = "Not ad ready";

  // Parts of _go: its own Button, "btnUpgrade/iconCoin", "btnUpgrade/iconAds",
  // "btnUpgrade/Text" (price) and "Text" (level line). Made through Create,
  // so that a video's reward can find out whether the button is still there.
  static std::shared_ptr<TovrinUpgradeBtn> Create(eng::GameObject* _go, TovrinUpgrade _type);

  TovrinUpgrade type;
  eng::Ref<eng::GameObject> go;
  eng::Ref<eng::Button> btnClick;
  eng::Ref<eng::Image> imgCoin;
  eng::Ref<eng::Image> imgAD;
  eng::Ref<eng::Text> txtCost;
  eng::Ref<eng::Text> txtLv;
  bool canBuy = false;
  bool isMax = false;
  int lv = 1;
  bool adEnable = true;  // the run controller's switch when the button was made

  void Refresh();
  void OnClick();
  // The video was watched to the end: a level without paying.
  void SuccessAD();

 private:
  TovrinUpgradeBtn(eng::GameObject* _go, TovrinUpgrade _type);
  void Bind();
  ClickListener clickListener_;
};

}  // namespace tovrin
