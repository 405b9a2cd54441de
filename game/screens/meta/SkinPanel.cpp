/*
 * Runs one page of the skin screen: it fills the cells from a skin group, sells a random skin and
 * offers a video for coins. A purchase is settled at once in OnBuyClick; what follows is only
 * animation, which Update steps through with RandomSkin until the highlight lands on the skin
 * already drawn. While inRandom is set, Refresh leaves the cells alone and further buy clicks are
 * ignored. The owner has to call Update each frame, or the run never ends.
 */
#include "game/screens/meta/SkinPanel.h"

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/TimeMgr.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/economy/CurrencyMgr.h"
#include "game/economy/SkinGroup.h"
#include "game/economy/SkinMgr.h"
#include "game/kit/AdManager.h"
#include "game/screens/meta/SkinWindow.h"
#include "game/ui/MsgTipWindow.h"
#include "game/ui/SoundMgr.h"

namespace tovrin {

namespace {
void PlaySound(const char* name) {
  if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound(name);
}
void ShowTip(const char* text) {
  if (MsgTipWindow* tip = MsgTipWindow::Instance()) tip->ShowTip(text);
}
}  // namespace

SkinPanel::SkinPanel(SkinType _skinType, eng::GameObject* _go, SkinWindow* owner)
    : skinType(_skinType), go(_go), owner_(owner) {
  if (!_go) return;
  txtTitle = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(_go, "title"));
  btnBuy = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(_go, "BtnLayout/btnBuy"));
  txtCost = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(_go, "BtnLayout/btnBuy/Text"));
  btnAd = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(_go, "BtnLayout/btnAdAddCoin"));
  txtAdGain = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(_go, "BtnLayout/btnAdAddCoin/Text"));
  if (eng::GameObject* skins = Util::GetChild(_go, "skins")) {
    eng::Transform& t = skins->transform();
    for (int i = 0; i < t.childCount(); ++i) viewList.push_back(std::make_unique<SkinView>(&t.GetChild(i)->gameObject()));
  }
  _go->SetActive(true);
  BattleCtrl* ctrl = BattleCtrl::Instance();
  // The video button is hidden when ads are disabled or there is no battle controller.
  if (btnAd) btnAd->gameObject().SetActive(ctrl && ctrl->adEnable);
  if (btnBuy) buyListener_ = btnBuy->onClick.AddListener([this] { OnBuyClick(); });
  if (btnAd) adListener_ = btnAd->onClick.AddListener([this] { OnADClick(); });
}

// The click listeners capture this, so they must be gone before the page is; an id of 0 means none
// was added.
SkinPanel::~SkinPanel() {
  if (btnBuy && buyListener_) btnBuy->onClick.RemoveListener(buyListener_);
  if (btnAd && adListener_) btnAd->onClick.RemoveListener(adListener_);
}

SkinGroup* SkinPanel::skinGroup() const {
  return hasGroup_ ? SkinMgr::Instance().GetSkinGroup(groupType_, skinType) : nullptr;
}

void SkinPanel::SetData(SkinGroup* group, bool open) {
  hasGroup_ = group != nullptr;
  groupType_ = group ? group->gameType : GameType::None;
  // Opening the page drops a highlight run left from before, while a plain data update lets a
  // current run continue.
  if (open) StopRandom();
  Refresh();
}

void SkinPanel::StopRandom() {
  inRandom = false;
  curCount = 0;
  curTime = 0;
}

void SkinPanel::Refresh() {
  SkinGroup* group = skinGroup();
  const std::vector<SkinInfo>* skins = group ? group->Skins(skinType) : nullptr;
  const size_t count = skins ? skins->size() : 0;
  // Redrawing the cells in mid-run would overwrite the moving highlight and could reveal the new
  // skin early. Title and price are still updated.
  if (!inRandom) {
    for (size_t j = 0; j < viewList.size(); ++j) {
      SkinView& view = *viewList[j];
      // Cells beyond the number of skins are hidden: with 9 cells and 7 skins, the last two go
      // dark.
      const bool used = j < count;
      if (view.go) view.go->SetActive(used);
      if (used) view.SetData((*skins)[j]);
    }
  }
  Util::SetText(txtTitle.get(), EnumName(skinType));
  // Without a group the price is 0.
  cost = BigNumber(group ? static_cast<double>(group->GetCost(skinType)) : 0.0);
  if (group && group->IsMax(skinType)) Util::SetText(txtCost.get(), "SellOut");
  else Util::SetText(txtCost.get(), cost.ToString());
}

void SkinPanel::OnBuyClick() {
  if (inRandom) return;
  PlaySound("click");
  SkinGroup* group = skinGroup();
  if (!group || !group->CanBuy(skinType)) {
    ShowTip("Not enough coin");
    return;
  }
  // Set before the purchase, so a Refresh that arrives while RandomBuy runs does not redraw the
  // cells.
  inRandom = true;
  PlaySound("cost");
  // Seeded from the clock at the moment of buying; headless runs pin the
  // clock, so they draw the same skin every time.
  eng::Random::InitState(static_cast<int32_t>(TimeMgr::GetTimeStamp(true)));
  randomSkinID = group->RandomBuy(skinType);
  if (randomSkinID == 0) {
    // Nothing was left to draw and nothing was charged: no animation to show.
    StopRandom();
    Refresh();
    return;
  }
  curCount = 0;
  curRandomID = 0;
  // Starts the timer full, so the first highlight comes on the next Update instead of a quarter
  // second later.
  curTime = randomTime;
}

void SkinPanel::Update(float dt) {
  if (!inRandom) return;
  curTime += dt;
  if (curTime < randomTime) return;
  curTime = 0;
  // Ticks 1 to 10 each move the highlight, and the eleventh ends the run, so the final skin stays
  // lit for one more step, about 2.5 seconds after the first highlight.
  if (curCount < randomCount) {
    RandomSkin();
    return;
  }
  // Has to come before Refresh, which skips the cells while inRandom is set.
  StopRandom();
  PlaySound("unlock");
  Refresh();
  if (owner_) owner_->ChangeModel();
}

// Moves the highlight to a random candidate, and on the last step to the skin that was bought.
void SkinPanel::RandomSkin() {
  curCount += 1;
  std::vector<SkinView*> candidates;
  for (auto& v : viewList) {
    if (!v->go || !v->go->activeSelf() || !v->HasSkin()) continue;
    // Leaves out owned skins, except the one just bought, and the cell lit in the previous step,
    // so a random pick always moves.
    if ((v->IsUnlock() && v->skinID != randomSkinID) || v->skinID == curRandomID) continue;
    candidates.push_back(v.get());
  }
  if (candidates.empty()) {
    // Jumps to the end of the run. With a single locked skin left, step 1 lights it, step 2 finds
    // no other candidate, and the next tick finishes.
    curCount = randomCount;
    return;
  }
  int pick = candidates[static_cast<size_t>(ToolMgr::RangeWithMax(0, static_cast<int>(candidates.size()) - 1))]->skinID;
  // On step 10 the random pick is replaced by the bought skin, so the run ends on the right cell.
  if (curCount >= randomCount) pick = randomSkinID;
  curRandomID = pick;
  for (auto& v : viewList) v->Select(v->skinID == pick && v->HasSkin());
}

void SkinPanel::OnADClick() {
  PlaySound("click");
  Vesk::AdManager& ads = Vesk::AdManager::Instance();
  if (!ads.IsRewardADReady(true)) {
    ShowTip("Not ad ready");
    return;
  }
  ads.ShowReward(Vesk::ADType::FreeCoin, &SkinPanel::SuccessAD);
}

// Static, so the reward does not depend on the page still existing when the video ends.
void SkinPanel::SuccessAD() {
  BattleCtrl* ctrl = BattleCtrl::Instance();
  CurrencyMgr::Instance().AddCoin(ctrl ? ctrl->curGameType : GameType::Tovrin, kAdGain);
}

}  // namespace tovrin
