#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/app/BroadcastCallBack.h"
#include "game/screens/meta/ChestItemView.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace tovrin {

// The stage of a chest turn: nine bouncing chests, a row of three keys, a
// video offer for more keys when they run out, and the way back to the main
// screen.
class ChestWindow : public BaseWindowWrapper<ChestWindow> {
  ENG_COMPONENT(ChestWindow)
 public:
  static constexpr const char* colorShowKey = "FFCD00FF";
  static constexpr const char* colorHideKey = "00000052";
  static constexpr const char* kKeyPath = "Root/OpenChest/Key/imgKey";
  static constexpr const char* kChestPath = "Root/OpenChest/chestRoot/chest";

  eng::Ref<eng::Text> txtTip;           // "Root/txtTip"
  eng::Ref<eng::Button> btnAD;          // "Root/OpenChest/btnAD"
  eng::Ref<eng::Button> btnADClose;     // "Root/OpenChest/btnADClose"
  eng::Ref<eng::Button> btnClose;       // "Root/btnClose"
  eng::Ref<eng::Image> imgKey;          // "Root/OpenChest/Key/imgKey", the key template
  eng::Ref<eng::RectTransform> keyRT;   // "Root/OpenChest/Key"
  eng::Ref<eng::GameObject> chestGO;    // "Root/OpenChest/chestRoot/chest", the chest template
  eng::Ref<eng::RectTransform> chestRT; // "Root/OpenChest/chestRoot"
  eng::Ref<eng::RectTransform> imgGoldRT;  // "Root/txtCoin/ImgCoin"
  std::vector<eng::Ref<eng::Image>> chestKeyList;
  std::vector<std::unique_ptr<ChestItemView>> itemProxyList;  // index = chest id

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnClose() override;
  void InitMsg() override;
  void ClearMsg() override;
  void Update() override;
  void OnDestroy() override;

  void CreateKey();
  void RefreshList();
  void RefreshKey();

  void OnOpenChest(Objs& objs);      // [0] int chest id, [1] int keys left, [2] LevelRewardType
  void OnNewChestKey(Objs& objs);
  void OnShowChestClose(Objs& objs);

  void OnBtnAdClick();
  void OnBtnAdCloseClick();
  // The video's reward: three more keys and a doubled turn.
  static void RewardAddChestKey();

 private:
  void ClearViews();
  int adListener_ = 0, adCloseListener_ = 0, closeListener_ = 0;
};

}  // namespace tovrin
