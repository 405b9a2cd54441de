#pragma once
#include "engine/core/Object.h"
#include "game/app/BroadcastCallBack.h"
#include "game/screens/play/ClickListener.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// The bar across the top of the screen: the coin counter (also where flying
// coins land), the settings button, and a close button for a screen opened
// on top of the main screen. It stays open while a game type is set, so its
// template is a Tips window (state switches leave it alone).
class TopWindow : public BaseWindowWrapper<TopWindow> {
  ENG_COMPONENT(TopWindow)
 public:
  eng::Ref<eng::Button> btnSet;    // "Root/btnSet"
  eng::Ref<eng::Button> btnClose;  // "Root/btnClose"
  eng::Ref<eng::Image> imgCoin;    // "Root/coin/Image"
  eng::Ref<eng::Text> txtCoin;     // "Root/coin/Text"
  eng::Ref<BaseWindow> closeWindow;  // what the close button closes; none at first

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  // The wallet of the current game type in its short form.
  void RefreshCoin();
  void OnSetClick();
  void OnCloseClick();
  // Which buttons show, and the window the close button closes (may be none).
  void RefreshBtn(bool showSet, bool showClose, BaseWindow* _window);

  void GoldChange(Objs& objs);
  void OnDestroy() override;

 private:
  ClickListener setListener_;
  ClickListener closeListener_;
};

}  // namespace tovrin
