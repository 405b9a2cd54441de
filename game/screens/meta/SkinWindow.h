#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"
#include "game/app/BroadcastCallBack.h"
#include "game/data/SkinType.h"
#include "game/screens/meta/SkinPanel.h"
#include "game/ui/BaseWindow.h"

namespace eng {
class Image;
class RectTransform;
}  // namespace eng

namespace tovrin {

class ScrollProxy;

// The skin screen: pages of stick skins (each with its rider), a large
// preview of what is worn, page dots, and snapping of the page strip.
class SkinWindow : public BaseWindowWrapper<SkinWindow> {
  ENG_COMPONENT(SkinWindow)
 public:
  static constexpr float offsetX = 578;
  static constexpr float kSnapTime = 0.25f;
  static constexpr const char* curColor = "FFDB47FF";
  static constexpr const char* lockColor = "00000086";
  static constexpr const char* kPagePath = "Root/panel/layout/skinBg";
  static constexpr const char* kPointPath = "Root/Points/Image";

  eng::Ref<eng::GameObject> wheelModel;   // "Root/skin/model/wheelModel"
  eng::Ref<eng::GameObject> playerModel;  // "Root/skin/model/playerModel"
  eng::Ref<ScrollProxy> scroll;           // on "Root/panel"
  eng::Ref<eng::RectTransform> panel;     // "Root/panel/layout", the page strip
  eng::Ref<eng::GameObject> skinPanel;    // "Root/panel/layout/skinBg", the page template
  eng::Ref<eng::Image> imgPoint;          // "Root/Points/Image", the dot template
  std::map<SkinType, std::unique_ptr<SkinPanel>> panelDic;
  std::map<SkinType, eng::Ref<eng::Image>> pointDic;
  SkinType curTypePage = SkinType::Item;
  eng::Tweener tweener;

  void InitCtrl() override;
  void OnPreOpen() override;
  void OnClose() override;
  void InitMsg() override;
  void ClearMsg() override;
  void Update() override;
  void OnDestroy() override;

  void UseSkinChange(Objs& objs);
  void RefreshList(bool open);
  // The large preview of the worn stick and rider, and the page dots.
  void ChangeModel();
  void ScrollStartDrag(eng::Vec2 pos);
  void ScrollEndDrag(eng::Vec2 pos);
  void CheckType(eng::Vec2 p);
  bool AnyInRandom() const;

 private:
  void AddPoint(SkinType type);
  static void ShowOnly(eng::GameObject* root, const std::string& childName);
};

}  // namespace tovrin
