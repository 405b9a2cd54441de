#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/app/GameType.h"
#include "game/data/SkinType.h"
#include "game/economy/BigNumber.h"
#include "game/screens/meta/SkinView.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace tovrin {

class SkinGroup;
class SkinWindow;

// One page of the skin screen: the cells of one kind of skin, the random
// purchase with its highlight run over the locked cells, and the video for coins.
class SkinPanel {
 public:
  static constexpr int randomCount = 10;     // highlight steps
  static constexpr float randomTime = 0.25f;  // seconds per step
  static constexpr int kAdGain = 2000;

  SkinPanel(SkinType _skinType, eng::GameObject* _go, SkinWindow* owner);
  ~SkinPanel();
  SkinPanel(const SkinPanel&) = delete;
  SkinPanel& operator=(const SkinPanel&) = delete;

  SkinType skinType;
  eng::Ref<eng::GameObject> go;
  eng::Ref<eng::Text> txtTitle;    // "title"
  eng::Ref<eng::Button> btnBuy;    // "BtnLayout/btnBuy"
  eng::Ref<eng::Text> txtCost;     // "BtnLayout/btnBuy/Text"
  eng::Ref<eng::Button> btnAd;     // "BtnLayout/btnAdAddCoin"
  eng::Ref<eng::Text> txtAdGain;   // "BtnLayout/btnAdAddCoin/Text"
  std::vector<std::unique_ptr<SkinView>> viewList;
  BigNumber cost{0.0};

  bool inRandom = false;
  int curCount = 0;
  float curTime = 0;
  int randomSkinID = 0;
  int curRandomID = 0;

  // The group this page shows; looked up again on every use, so the page
  // never holds on to a group the skin manager has rebuilt.
  SkinGroup* skinGroup() const;
  void SetData(SkinGroup* group, bool open);
  void Refresh();
  void OnBuyClick();
  void OnADClick();
  static void SuccessAD();
  // The per-frame step of the draw animation.
  void Update(float dt);
  void RandomSkin();
  void StopRandom();

 private:
  SkinWindow* owner_;  // owns this page
  GameType groupType_ = GameType::None;
  bool hasGroup_ = false;
  int buyListener_ = 0, adListener_ = 0;
};

}  // namespace tovrin
