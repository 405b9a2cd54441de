/*
 * Drives one cell of the skin screen: SetData copies a skin's info into the cell and sets its lock
 * label, outline and models, while a click wears the skin if it is owned. The outline has two
 * uses: SetData puts it on the worn skin, and Select borrows it as the highlight of a random draw
 * until the next SetData.
 */
#include "game/screens/meta/SkinView.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Util.h"
#include "game/content/ObjectPool.h"
#include "game/economy/SkinMgr.h"

namespace tovrin {

namespace {
GameType CurGameType() {
  BattleCtrl* ctrl = BattleCtrl::Instance();
  return ctrl ? ctrl->curGameType : GameType::Tovrin;
}
void Show(eng::GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}
}  // namespace

SkinView::SkinView(eng::GameObject* cell) : go(cell) {
  if (!cell) return;
  btnClick = eng::Ref<eng::Button>(cell->GetComponent<eng::Button>());
  txtLock = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(cell, "Text"));
  imgSelect = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(cell, "outline"));
  imgIcon = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(cell, "icon"));
  skinPoint_wheel = eng::Ref<eng::GameObject>(Util::GetChild(cell, "skinPoint_wheel"));
  skinPoint_char = eng::Ref<eng::GameObject>(Util::GetChild(cell, "skinPoint_char"));
  if (btnClick) clickListener_ = btnClick->onClick.AddListener([this] { OnClick(); });
}

SkinView::~SkinView() {
  if (btnClick && clickListener_) btnClick->onClick.RemoveListener(clickListener_);
}

// Fetches a model from the pool by game type name and skin id and hangs it below the anchor;
// returns null if the pool, the anchor or the model is missing.
eng::GameObject* SkinView::TakeModel(int id, eng::GameObject* anchor) {
  ObjectPool* pool = ObjectPool::Instance();
  if (!pool || !anchor) return nullptr;
  eng::GameObject* m = pool->GetObj(std::string(EnumName(CurGameType())) + "/SkinModel/" + std::to_string(id));
  if (!m) return nullptr;
  eng::Transform& t = m->transform();
  t.SetParent(&anchor->transform(), false);
  // Reset so that the model sits exactly on the anchor, whatever placement it came with.
  t.SetLocalPosition(eng::Vec3(0));
  t.SetLocalRotation(eng::Identity());
  t.SetLocalScale(eng::Vec3(1));
  return m;
}

void SkinView::SetData(const SkinInfo& _info) {
  info = _info;
  skinID = _info.SkinId();
  // A skin without a table entry is treated as an Item.
  skinType = _info.refSkin ? _info.refSkin->SkinType : SkinType::Item;
  const bool owned = _info.IsUnlock();
  const int worn = SkinMgr::Instance().GetCurUseSkin(CurGameType(), skinType);

  if (txtLock) txtLock->gameObject().SetActive(!owned);
  if (imgSelect) imgSelect->gameObject().SetActive(worn == skinID);
  if (imgIcon) imgIcon->gameObject().SetActive(false);
  // Undoes the enlargement that Select may have left.
  if (go) go->transform().SetLocalScale(eng::Vec3(1));

  // The models are taken once and kept; later calls only switch them on or off.
  if (!model) {
    model = eng::Ref<eng::GameObject>(
        TakeModel(skinID, skinType == SkinType::Item ? skinPoint_wheel.get() : skinPoint_char.get()));
    // An OtherID of 0 means the skin brings no second model.
    const int rider = _info.refSkin ? _info.refSkin->OtherID : 0;
    if (rider != 0) playerModel = eng::Ref<eng::GameObject>(TakeModel(rider, skinPoint_char.get()));
  }
  Show(model.get(), owned);
  // The second model shows only with an owned skin, and never for kNoRiderSkin.
  Show(playerModel.get(), owned && skinID != kNoRiderSkin);
}

void SkinView::OnClick() {
  // Also covers a cell that has had no SetData yet, as IsUnlock is false without info.
  if (!IsUnlock()) return;
  SkinMgr::Instance().UseSkin(CurGameType(), skinType, skinID);
}

void SkinView::Select(bool select) {
  if (imgSelect) imgSelect->gameObject().SetActive(select);
  if (go) go->transform().SetLocalScale(eng::Vec3(select ? kSelectScale : 1.0f));
}

}  // namespace tovrin
