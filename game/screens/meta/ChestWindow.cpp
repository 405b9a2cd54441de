/*
 * Runs the chest screen: it fills the window with copies of its own template's nodes and redraws
 * them from LevelRewardMgr, which holds the key count and the opened state. InitCtrl has to run
 * before OnPreOpen, because RefreshList and RefreshKey work on the references and key icons it
 * sets up. Between InitMsg and ClearMsg, messages about opened chests and new keys lead back to
 * RefreshKey. The player leaves through either close button, which restarts the battle, or asks
 * for a video whose reward is sent on as a message.
 */
#include "game/screens/meta/ChestWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/content/LocalAssetMgr.h"
#include "game/economy/LevelRewardMgr.h"
#include "game/kit/AdManager.h"
#include "game/ui/MsgTipWindow.h"
#include "game/ui/SoundMgr.h"
#include "game/ui/WindowMgr.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(ChestWindow);

namespace {
void PlayClick() {
  if (SoundMgr* s = SoundMgr::Instance()) s->PlaySound("click");
}
// The null check lets callers pass a reference whose node was not found in the template.
void SetShown(eng::Component* c, bool shown) {
  if (c) c->gameObject().SetActive(shown);
}

// The engine copies templates, not live objects: a copy of one node of the
// window's template is made from the template file itself.
std::shared_ptr<eng::Prefab> NodeTemplate(const std::string& windowName, const std::string& nodePath) {
  PrefabPtr window = LocalAssetMgr::Instance().Load_UI(windowName);
  return window ? window->Part(nodePath) : nullptr;
}
}  // namespace

void ChestWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  txtTip = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "Root/txtTip"));
  btnAD = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/OpenChest/btnAD"));
  btnADClose = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/OpenChest/btnADClose"));
  btnClose = eng::Ref<eng::Button>(Util::GetChildControl<eng::Button>(self, "Root/btnClose"));
  imgKey = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "Root/OpenChest/Key/imgKey"));
  keyRT = eng::Ref<eng::RectTransform>(Util::GetChildControl<eng::RectTransform>(self, "Root/OpenChest/Key"));
  chestGO = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/OpenChest/chestRoot/chest"));
  chestRT = eng::Ref<eng::RectTransform>(Util::GetChildControl<eng::RectTransform>(self, "Root/OpenChest/chestRoot"));
  imgGoldRT = eng::Ref<eng::RectTransform>(Util::GetChildControl<eng::RectTransform>(self, "Root/txtCoin/ImgCoin"));
  // The live template nodes stay hidden; the player sees the copies made by CreateKey and
  // RefreshList.
  SetShown(imgKey.get(), false);
  if (chestGO) chestGO->SetActive(false);
  // Has to follow the lookup of keyRT, the parent of the copies.
  CreateKey();
}

void ChestWindow::CreateKey() {
  // Emptied before the early returns, so without a parent or template the list is empty and
  // RefreshKey has no icons to colour.
  chestKeyList.clear();
  if (!keyRT) return;
  auto key = NodeTemplate(WindowName(), kKeyPath);
  if (!key) return;
  for (int i = 0; i < LevelRewardMgr::DEFAULT_KEY_COUNT; ++i) {
    eng::GameObject* copy = key->Instantiate(&keyRT->transform());
    copy->SetName("imgKey" + std::to_string(i));
    // Switched on explicitly, so the copy shows whatever active state the template node was saved
    // with.
    copy->SetActive(true);
    chestKeyList.emplace_back(copy->GetComponent<eng::Image>());
  }
}

// Chest views and key icons are kept between openings, so both are brought up to date each time.
void ChestWindow::OnPreOpen() {
  RefreshList();
  RefreshKey();
}

void ChestWindow::OnClose() {
  ClearViews();
  BaseWindow::OnClose();
}

// Empties the views but keeps them in the list, so the next RefreshList can fill them again
// without new copies.
void ChestWindow::ClearViews() {
  for (auto& view : itemProxyList)
    if (view) view->ClearData();
}

void ChestWindow::InitMsg() {
  // The ids are kept because ClearMsg needs them to remove exactly these listeners.
  if (btnAD) adListener_ = btnAD->onClick.AddListener([this] { OnBtnAdClick(); });
  if (btnADClose) adCloseListener_ = btnADClose->onClick.AddListener([this] { OnBtnAdCloseClick(); });
  if (btnClose) closeListener_ = btnClose->onClick.AddListener([this] { OnBtnAdCloseClick(); });
  Send::RegisterMsg(SendType::OpenChest, this, &ChestWindow::OnOpenChest);
  Send::RegisterMsg(SendType::NewChestKey, this, &ChestWindow::OnNewChestKey);
  Send::RegisterMsg(SendType::ShowChestClose, this, &ChestWindow::OnShowChestClose);
}

void ChestWindow::ClearMsg() {
  if (btnAD) btnAD->onClick.RemoveListener(adListener_);
  if (btnADClose) btnADClose->onClick.RemoveListener(adCloseListener_);
  if (btnClose) btnClose->onClick.RemoveListener(closeListener_);
  adListener_ = adCloseListener_ = closeListener_ = 0;
  Send::UnregisterMsg(SendType::OpenChest, this, &ChestWindow::OnOpenChest);
  Send::UnregisterMsg(SendType::NewChestKey, this, &ChestWindow::OnNewChestKey);
  Send::UnregisterMsg(SendType::ShowChestClose, this, &ChestWindow::OnShowChestClose);
}

// Handlers registered while open must not outlive the window (the base does it).
void ChestWindow::OnDestroy() { BaseWindow::OnDestroy(); }

// Hands the frame time on to the chest views, which this window owns.
void ChestWindow::Update() {
  const float dt = eng::Time::deltaTime();
  for (auto& view : itemProxyList)
    if (view) view->Update(dt);
}

void ChestWindow::RefreshList() {
  ClearViews();
  std::shared_ptr<eng::Prefab> chest;
  for (int id = 0; id < LevelRewardMgr::CHEST_COUNT; ++id) {
    // Asked once per chest inside the loop, so the manager can give each chest its own amount.
    const int gold = LevelRewardMgr::Instance().GetChestGold();
    // Only missing views are created: the first call builds all of them, later calls reuse them.
    // As id rises by one and each pass adds at most one view, a new view lands at index id.
    if (id >= static_cast<int>(itemProxyList.size())) {
      if (!chestRT) break;
      // Loaded when the first missing view needs it and then shared by the rest of the loop.
      // Without it the loop stops, and the list simply stays shorter.
      if (!chest) chest = NodeTemplate(WindowName(), kChestPath);
      if (!chest) break;
      eng::GameObject* copy = chest->Instantiate(&chestRT->transform());
      copy->SetName("chest" + std::to_string(id));
      itemProxyList.push_back(std::make_unique<ChestItemView>(copy, id));
    }
    itemProxyList[static_cast<size_t>(id)]->SetData(gold);
  }
  for (size_t i = LevelRewardMgr::CHEST_COUNT; i < itemProxyList.size(); ++i)
    if (itemProxyList[i]) itemProxyList[i]->ClearData();
}

// Colours the key icons, then picks one of three button layouts: all chests opened, keys left, or
// out of keys.
void ChestWindow::RefreshKey() {
  LevelRewardMgr& mgr = LevelRewardMgr::Instance();
  const eng::Color show = ToolMgr::HtmlToColor(colorShowKey), hide = ToolMgr::HtmlToColor(colorHideKey);
  // Icon i is lit while i is below the key count: with 2 keys, icons 0 and 1 are lit and icon 2
  // gets the hide colour.
  for (size_t i = 0; i < chestKeyList.size(); ++i)
    if (eng::Image* key = chestKeyList[i].get()) key->SetColor(static_cast<int>(i) < mgr.KeyCount() ? show : hide);

  eng::GameObject* keyRow = keyRT ? &keyRT->gameObject() : nullptr;
  // Tested before the keys, so a player who spent the last key on the last chest gets the plain
  // close button and no video offer.
  if (mgr.IsOpenAllChest()) {
    SetShown(btnClose.get(), true);
    SetShown(txtTip.get(), false);
    SetShown(btnAD.get(), false);
    SetShown(btnADClose.get(), false);
  } else if (mgr.IsKeyEnough()) {
    // While keys remain there is no close button, so the turn goes on until they are spent.
    if (keyRow) keyRow->SetActive(true);
    SetShown(txtTip.get(), false);
    SetShown(btnAD.get(), false);
    SetShown(btnADClose.get(), false);
    SetShown(btnClose.get(), false);
  } else {
    // Out of keys with chests left: the tip and the video offer replace the key row, and both
    // close buttons appear.
    if (keyRow) keyRow->SetActive(false);
    SetShown(txtTip.get(), true);
    SetShown(btnAD.get(), true);
    SetShown(btnADClose.get(), true);
    SetShown(btnClose.get(), true);
  }
}

void ChestWindow::OnOpenChest(Objs& objs) {
  // A missing id becomes -1, which fails the range check below, so no chest opens.
  const int id = Arg<int>(objs, 0, -1);
  const LevelRewardType type = Arg<LevelRewardType>(objs, 2, LevelRewardType::Gold);
  if (id >= 0 && id < static_cast<int>(itemProxyList.size()) && itemProxyList[static_cast<size_t>(id)])
    itemProxyList[static_cast<size_t>(id)]->OpenChest(type);
  // Runs even when the id was rejected, and reads the count from the manager instead of the
  // message's second argument.
  RefreshKey();
}

void ChestWindow::OnNewChestKey(Objs&) { RefreshKey(); }

void ChestWindow::OnShowChestClose(Objs&) {}

void ChestWindow::OnBtnAdClick() {
  PlayClick();
  Vesk::AdManager& ads = Vesk::AdManager::Instance();
  if (!ads.IsRewardADReady(true)) {
    if (MsgTipWindow* tip = MsgTipWindow::Instance()) tip->ShowTip("Not ad ready");
    return;
  }
  // The reward callback is static and holds no window pointer, so it does not depend on this
  // window still being open when the video ends.
  ads.ShowReward(Vesk::ADType::ChestKey, &ChestWindow::RewardAddChestKey);
}

void ChestWindow::RewardAddChestKey() { Send::SendMsg(SendType::AddChestKey, Objs{true}); }

// Serves both close buttons. Nothing after CloseWindow touches a member, so these steps do not
// depend on the window object still existing; keep it that way when adding to them.
void ChestWindow::OnBtnAdCloseClick() {
  PlayClick();
  WindowMgr::Instance().CloseWindow<ChestWindow>();
  if (BattleCtrl* ctrl = BattleCtrl::Instance()) ctrl->Restart();
  Send::SendMsg(SendType::CloseChest);
}

}  // namespace tovrin
