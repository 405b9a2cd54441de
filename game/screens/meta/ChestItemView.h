#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/economy/BigNumber.h"
#include "game/economy/LevelRewardType.h"

namespace eng {
class Animator;
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace eng

namespace tovrin {

// One chest of the chest screen: bounces every two seconds while closed, asks
// to be opened when tapped, and once opened shows its coins and sends them
// flying to the counter.
class ChestItemView {
 public:
  static constexpr float MINI_SPRING_TIME = 2;
  static constexpr float kPayoutDelay = 1;
  static constexpr const char* kClosedChild = "chestclose";

  ChestItemView(eng::GameObject* itemGO, int id);
  ~ChestItemView();
  ChestItemView(const ChestItemView&) = delete;
  ChestItemView& operator=(const ChestItemView&) = delete;

  eng::Ref<eng::GameObject> itemGO;
  eng::Ref<eng::RectTransform> rt;
  eng::Ref<eng::Button> btnChest;
  eng::Ref<eng::Animator> animatorChest;
  eng::Ref<eng::GameObject> imgGoldGO;  // "reward/imgGold"
  eng::Ref<eng::Text> txtGold;          // "reward/imgGold/Text"
  eng::Ref<eng::Image> imgSkin;         // "reward/skin/imgSkin"

  int ID() const { return m_id; }
  int goldNum = 0;
  bool isOpen = false;
  float curTime = 0;
  float springTime = MINI_SPRING_TIME;

  // A closed chest holding goldNum coins.
  void SetData(int _goldNum);
  void ClearData();
  // Counts the bounce timer on (every frame while the window is open).
  void Update(float dt);
  void OnBtnChestClick();
  void OpenChest(LevelRewardType rewardType);

 private:
  void Trigger(const char* name);
  static eng::Routine Payout(eng::Ref<eng::GameObject> gold, eng::Vec3 lastPos, BigNumber amount);

  int m_id = 0;
  int clickListener_ = 0;
};

}  // namespace tovrin
