#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "game/screens/play/ClickListener.h"
#include "game/screens/play/EndPanel.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace tovrin {

class UIAnim;

// The end screen's panel of the Tovrin game type: the title, the win group
// (multiplier, coins paid, Next or Chest) or the lose group (Restart, and
// Skip for a rewarded video when ads are enabled).
class End_Tovrin : public EndPanel {
  ENG_COMPONENT(End_Tovrin)
 public:
  static constexpr const char* kChestWindow = "ChestWindow";
  static constexpr const char* kNoAdTip = "Not ad ready";
  // Pop-in delay of the Restart button: with a Skip button on offer the
  // player sees that first.
  static constexpr float kRestartDelayWithAds = 2.0f;
  static constexpr float kRestartDelay = 0.5f;

  eng::Ref<eng::Text> txtTitle;            // "txtTitle"
  eng::Ref<eng::GameObject> winPanel;      // "Root/win"
  eng::Ref<eng::GameObject> losePanel;     // "Root/lose"
  eng::Ref<eng::Button> btnRestart;        // "Root/lose/btnRestart"
  eng::Ref<eng::Button> btnNext;           // "Root/win/btnNext"
  eng::Ref<eng::Button> btnSkip;           // "Root/lose/btnSkip"
  eng::Ref<eng::Button> btnChest;          // "Root/win/btnChest"
  eng::Ref<eng::Text> txtRewardMul;        // "Root/win/txtRewardMul"
  eng::Ref<eng::Text> txtGetCoin;          // "Root/win/coin/Text"
  eng::Ref<UIAnim> uiAnim;                 // "Root"

  void InitCtrl() override;
  void OnPreOpen() override { RefreshUI(); }
  void OnOpen() override {}
  void InitMsg() override;
  void ClearMsg() override;

  void RefreshUI();
  void OnRestartClick();
  void OnNextClick();
  void OnSkipClick();
  void OnChestClick();
  // The skip video was watched to the end: the level is passed without a win.
  static void SuccessAD();

  // A plain decimal without trailing zeros: 12 -> "12", 2.5 -> "2.5".
  static std::string PlainNumber(float v);

 private:
  ClickListener restartListener_, nextListener_, skipListener_, chestListener_;
};

}  // namespace tovrin
