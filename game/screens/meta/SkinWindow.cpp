/*
 * Shows skin pages on a horizontal strip, with a dot per page and a preview of the worn stick and
 * rider. InitCtrl finds the nodes and wraps each strip child in a SkinPanel held in panelDic;
 * pointDic holds the dots under the same SkinType keys. Opening resets the strip, fills the Item
 * page from SkinMgr and repaints; a UseSkinChange message repeats the fill and repaint without the
 * reset. Ending a drag picks curTypePage from the strip position, and a tween moves the strip
 * there. InitCtrl must run first, as the other methods work on what it found.
 */
#include "game/screens/meta/SkinWindow.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/app/BattleCtrl.h"
#include "game/app/Send.h"
#include "game/app/ToolMgr.h"
#include "game/app/Util.h"
#include "game/content/LocalAssetMgr.h"
#include "game/economy/SkinMgr.h"
#include "game/screens/meta/ScrollProxy.h"
#include "game/screens/play/TopWindow.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(SkinWindow);

namespace {
// Without a BattleCtrl the Tovrin type stands in, so the skin lookups still have a game type to
// ask for.
GameType CurGameType() {
  BattleCtrl* ctrl = BattleCtrl::Instance();
  return ctrl ? ctrl->curGameType : GameType::Tovrin;
}

// The engine copies templates, not live objects: a copy of one node of the
// window's template is made from the template file itself.
std::shared_ptr<eng::Prefab> NodeTemplate(const std::string& windowName, const std::string& nodePath) {
  PrefabPtr window = LocalAssetMgr::Instance().Load_UI(windowName);
  return window ? window->Part(nodePath) : nullptr;
}
}  // namespace

void SkinWindow::InitCtrl() {
  eng::GameObject* self = &gameObject();
  wheelModel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/skin/model/wheelModel"));
  playerModel = eng::Ref<eng::GameObject>(Util::GetChild(self, "Root/skin/model/playerModel"));
  scroll = eng::Ref<ScrollProxy>(Util::AddMissingComponent<ScrollProxy>(Util::GetChild(self, "Root/panel")));
  panel = eng::Ref<eng::RectTransform>(Util::GetChildControl<eng::RectTransform>(self, "Root/panel/layout"));
  skinPanel = eng::Ref<eng::GameObject>(Util::GetChild(self, kPagePath));
  imgPoint = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, kPointPath));
  // The live dot only marks the place: AddPoint puts the visible copies under its parent, so it
  // has to be found before the loop below.
  if (imgPoint) imgPoint->gameObject().SetActive(false);
  if (panel) {
    eng::Transform& strip = panel->transform();
    for (int i = 0; i < strip.childCount(); ++i) {
      // Child order decides the type: strip child 0 becomes SkinType value 1, child 1 value 2, so
      // the template's order must match the enum.
      const auto type = static_cast<SkinType>(i + 1);
      panelDic[type] = std::make_unique<SkinPanel>(type, &strip.GetChild(i)->gameObject(), this);
      AddPoint(type);
    }
  }
}

void SkinWindow::AddPoint(SkinType type) {
  if (!imgPoint) return;
  auto dot = NodeTemplate(WindowName(), kPointPath);
  if (!dot) return;
  eng::Transform* parent = imgPoint->transform().parent();
  eng::GameObject* copy = dot->Instantiate(parent);
  copy->SetName(std::string("Point_") + EnumName(type));
  copy->SetActive(true);
  pointDic[type] = eng::Ref<eng::Image>(copy->GetComponent<eng::Image>());
}

void SkinWindow::OnPreOpen() {
  curTypePage = SkinType::Item;
  // A snap cut short by closing never re-enabled the scrolling.
  tweener.Kill();
  if (scroll)
    if (eng::ScrollRect* s = scroll->Scroll()) {
      s->StopMovement();
      s->SetEnabled(true);
    }
  // The tween is killed before this, or a snap still running could pull the strip away from 0
  // again.
  if (panel) panel->SetAnchoredPosition(eng::Vec2(0, 0));
  RefreshList(true);
  // Runs after RefreshList, which may have just created the Item page and its dot, so that the new
  // dot is coloured too.
  ChangeModel();
}

void SkinWindow::OnClose() {
  BaseWindow::OnClose();
  if (TopWindow* top = TopWindow::Instance()) top->RefreshBtn(true, false, nullptr);
}

void SkinWindow::InitMsg() {
  Send::RegisterMsg(SendType::UseSkinChange, this, &SkinWindow::UseSkinChange);
  if (scroll) {
    // Both handlers capture this without owning it, so ClearMsg has to empty them before the
    // window goes.
    scroll->beginDragAction = [this](eng::Vec2 p) { ScrollStartDrag(p); };
    scroll->endDragAction = [this](eng::Vec2 p) { ScrollEndDrag(p); };
  }
}

void SkinWindow::ClearMsg() {
  Send::UnregisterMsg(SendType::UseSkinChange, this, &SkinWindow::UseSkinChange);
  if (scroll) {
    scroll->beginDragAction = nullptr;
    scroll->endDragAction = nullptr;
  }
}

void SkinWindow::OnDestroy() { BaseWindow::OnDestroy(); }

void SkinWindow::Update() {
  const float dt = eng::Time::deltaTime();
  for (auto& [type, page] : panelDic)
    if (page) page->Update(dt);
}

void SkinWindow::UseSkinChange(Objs&) {
  RefreshList(false);
  ChangeModel();
}

// Only the Item page is given data. If the strip had no child for it, the page and its dot are
// made from the template first; without a strip or template the call ends early.
void SkinWindow::RefreshList(bool open) {
  auto it = panelDic.find(SkinType::Item);
  if (it == panelDic.end() || !it->second) {
    if (!panel) return;
    auto page = NodeTemplate(WindowName(), kPagePath);
    if (!page) return;
    eng::GameObject* copy = page->Instantiate(&panel->transform());
    panelDic[SkinType::Item] = std::make_unique<SkinPanel>(SkinType::Item, copy, this);
    AddPoint(SkinType::Item);
    it = panelDic.find(SkinType::Item);
  }
  it->second->SetData(SkinMgr::Instance().GetSkinGroup(CurGameType()), open);
}

bool SkinWindow::AnyInRandom() const {
  for (auto& [type, page] : panelDic)
    if (page && page->inRandom) return true;
  return false;
}

// Activates the child of root's "skin" node that has this name and switches off its siblings; a
// name without a match hides them all.
void SkinWindow::ShowOnly(eng::GameObject* root, const std::string& childName) {
  eng::GameObject* holder = root ? Util::GetChild(root, "skin") : nullptr;
  if (!holder) return;
  eng::Transform& t = holder->transform();
  for (int i = 0; i < t.childCount(); ++i) {
    eng::GameObject& child = t.GetChild(i)->gameObject();
    child.SetActive(child.name() == childName);
  }
}

// While some page has inRandom set, preview and dots stay as they are. Otherwise the skin ids pick
// models by name: a stick id of 3 leaves just the wheel child called "3" active.
void SkinWindow::ChangeModel() {
  if (AnyInRandom()) return;
  const GameType game = CurGameType();
  const int stick = SkinMgr::Instance().GetCurUseSkin(game, SkinType::Item);
  const int rider = SkinMgr::Instance().GetCurUseSkin(game, SkinType::Player);
  if (playerModel) playerModel->SetActive(stick != SkinView::kNoRiderSkin);
  ShowOnly(wheelModel.get(), std::to_string(stick));
  ShowOnly(playerModel.get(), std::to_string(rider));
  const eng::Color on = ToolMgr::HtmlToColor(curColor), off = ToolMgr::HtmlToColor(lockColor);
  for (auto& [type, dot] : pointDic)
    if (dot) dot->SetColor(type == curTypePage ? on : off);
}

void SkinWindow::ScrollStartDrag(eng::Vec2) { tweener.Kill(); }

void SkinWindow::ScrollEndDrag(eng::Vec2) {
  eng::ScrollRect* s = scroll ? scroll->Scroll() : nullptr;
  if (s) {
    // Leftover inertia or a new scroll would fight the snap tween, so scrolling stays off until
    // OnComplete switches it back on.
    s->StopMovement();
    s->SetEnabled(false);
  }
  CheckType(panel ? panel->anchoredPosition() : eng::Vec2(0));
  ChangeModel();
  if (!panel) return;
  // Page value 1 rests at x 0, value 2 at -578 and value 3 at -1156.
  const float x = -offsetX * static_cast<float>(static_cast<int>(curTypePage) - 1);
  // The callback holds the proxy instead of this and checks it on firing, since the scroll may be
  // gone by then.
  eng::Ref<ScrollProxy> proxy = scroll;
  tweener = eng::Tween::AnchorPosX(*panel, x, kSnapTime).OnComplete([proxy] {
    if (proxy)
      if (eng::ScrollRect* r = proxy->Scroll()) r->SetEnabled(true);
  });
}

// Picks the page nearest to the strip position. A page's local x is halved before it is compared
// with -p: with the strip at x -500, a page at local (1156, 0) counts as 578 and lies 78 away. If
// no page is within offsetX the result is Item; on a tie the later key wins.
void SkinWindow::CheckType(eng::Vec2 p) {
  float best = offsetX;
  SkinType page = SkinType::Item;
  for (auto& [type, view] : panelDic) {
    if (!view || !view->go) continue;
    const eng::Vec3 local = view->go->transform().localPosition();
    const float d = glm::length(eng::Vec2(local.x * 0.5f, local.y) - (-p));
    if (d <= best) {
      best = d;
      page = type;
    }
  }
  curTypePage = page;
}

}  // namespace tovrin
