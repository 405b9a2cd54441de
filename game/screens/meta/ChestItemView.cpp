/*
 * Drives one chest through closed, tapped and opened. SetData shows it closed and tappable, Update
 * bounces it, a tap only sends TryOpenChest, and the chest opens when OpenChest is called with the
 * outcome. A gold reward is paid by a delayed coroutine that works on its own copies and needs
 * nothing from the view.
 */
#include "game/screens/meta/ChestItemView.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/CoDelegator.h"
#include "game/app/Send.h"
#include "game/app/Util.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

ChestItemView::ChestItemView(eng::GameObject* go, int id) : itemGO(go), m_id(id) {
  // With a null object the references stay empty and no click listener is added.
  if (!go) return;
  rt = eng::Ref<eng::RectTransform>(go->GetComponent<eng::RectTransform>());
  btnChest = eng::Ref<eng::Button>(go->GetComponent<eng::Button>());
  animatorChest = eng::Ref<eng::Animator>(go->GetComponent<eng::Animator>());
  imgGoldGO = eng::Ref<eng::GameObject>(Util::GetChild(go, "reward/imgGold"));
  txtGold = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(go, "reward/imgGold/Text"));
  imgSkin = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(go, "reward/skin/imgSkin"));
  if (btnChest) clickListener_ = btnChest->onClick.AddListener([this] { OnBtnChestClick(); });
}

ChestItemView::~ChestItemView() {
  // The button may outlive the view; it must not call back into it.
  if (btnChest && clickListener_) btnChest->onClick.RemoveListener(clickListener_);
}

void ChestItemView::Trigger(const char* name) {
  if (animatorChest) animatorChest->SetTrigger(name);
}

void ChestItemView::SetData(int _goldNum) {
  if (btnChest) btnChest->SetInteractable(true);
  goldNum = _goldNum;
  Util::SetText(txtGold.get(), std::to_string(goldNum));
  Trigger("Idle");
  if (eng::GameObject* go = itemGO.get()) {
    eng::Transform& t = go->transform();
    // Only the closed-chest child is shown; this hides whatever an earlier opening left visible
    // among the direct children.
    for (int i = 0; i < t.childCount(); ++i) {
      eng::GameObject& child = t.GetChild(i)->gameObject();
      child.SetActive(child.name() == kClosedChild);
    }
    go->SetActive(true);
  }
  isOpen = false;
  curTime = 0;
  springTime = MINI_SPRING_TIME;
}

void ChestItemView::ClearData() {
  goldNum = 0;
  Trigger("Idle");
  if (itemGO) itemGO->SetActive(false);
}

void ChestItemView::Update(float dt) {
  if (isOpen || !itemGO || !itemGO->activeInHierarchy()) return;
  curTime += dt;
  // The timer restarts from 0, so time past the two seconds is dropped, not carried over.
  if (curTime >= springTime) {
    curTime = 0;
    Trigger("Spring");
  }
}

void ChestItemView::OnBtnChestClick() {
  if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound("click");
  if (!LevelRewardMgr::Instance().IsKeyEnough()) return;
  // Disabled until the next SetData, so further taps send no second request. Without enough keys
  // the button stays usable.
  if (btnChest) btnChest->SetInteractable(false);
  Send::SendMsg(SendType::TryOpenChest, Objs{m_id, goldNum, rt});
}

void ChestItemView::OpenChest(LevelRewardType rewardType) {
  if (rewardType == LevelRewardType::Gold) {
    // The amount is fixed here: with goldNum 50 and doubling on, payout is 100 and the label reads
    // 50x2, while goldNum stays 50.
    int payout = goldNum;
    if (LevelRewardMgr::Instance().IsDouble()) {
      payout = 2 * goldNum;
      Util::SetText(txtGold.get(), "{0}x2", goldNum);
    }
    eng::Vec3 pos(0);
    if (imgGoldGO) {
      imgGoldGO->SetActive(true);
      pos = imgGoldGO->transform().position();
    }
    CoDelegator::Coroutine(Payout(imgGoldGO, pos, BigNumber(static_cast<double>(payout))), "ChestPayout");
  } else if (imgGoldGO) {
    imgGoldGO->SetActive(false);
  }
  isOpen = true;
  if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound("chestOpen");
  Trigger("Open");
}

// Static with by-value parameters: the coroutine frame holds copies and never touches the view,
// which may be gone after the wait. The key count, by contrast, is read only after the wait.
eng::Routine ChestItemView::Payout(eng::Ref<eng::GameObject> gold, eng::Vec3 lastPos, BigNumber amount) {
  co_await eng::WaitSeconds{kPayoutDelay};
  // The chest may have been cleared meanwhile; its coins still fly and pay.
  const eng::Vec3 from = gold ? gold->transform().position() : lastPos;
  Send::SendMsg(SendType::CollectCoin, Objs{LevelRewardMgr::Instance().KeyCount(), from, amount});
}

}  // namespace tovrin
