#pragma once
#include "engine/core/Component.h"
#include "game/app/BroadcastCallBack.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// The battle screen's progress bar: the level number, a bar filled by the
// share of the road covered, and a marker riding on the bar.
class LevelSliderProxy : public eng::Component {
  ENG_COMPONENT(LevelSliderProxy)
 public:
  eng::Ref<eng::Image> imgSlider;  // "levelSlider", a filled image
  eng::Ref<eng::Image> imgPoint;   // "levelSliderPoint"
  eng::Ref<eng::Text> txtLv;       // "levelIcon/Text"
  float maxPosX = 0;               // width of the bar's rectangle

  void InitCtrl();
  void OnPreOpen();
  void OnOpen() {}
  void InitMsg();
  void ClearMsg();
  // [0] float: share of the road covered, clamped to 0..1.
  void LevelProgress(Objs& objs);

  void OnDestroy() override;
};

}  // namespace tovrin
