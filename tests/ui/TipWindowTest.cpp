#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/assets/ComponentRegistry.h"
#include "game/app/LoadingWindow.h"
#include "game/app/Send.h"
#include "game/content/LocalAssetMgr.h"
#include "game/ui/MsgTipWindow.h"
#include "tests/ui/UiTestEnv.h"

using namespace tovrin;

namespace {
// The shipped resources with the window layers of the shipped scene.
struct GameUi {
  test::CleanWorld env;
  UIRootTwoD* root = nullptr;
  GameUi() {
    eng::Input::SetScreenSize(1080, 1920);
    auto scene = eng::Resources::LoadJson("Scene/Main");
    if (!scene) return;
    for (auto& node : (*scene)["children"])
      if (node.value("name", "") == "UIRoot")
        if (auto prefab = eng::Prefab::FromJson(node, "Scene/Main UIRoot"))
          root = prefab->Instantiate()->GetComponent<UIRootTwoD>();
  }
  void Run(float seconds) { env.Frames(static_cast<int>(std::ceil(seconds * 60 - 1e-4f))); }
};
}  // namespace

TEST(MsgTipWindow, ShowsItsTextForOneAndAHalfSecondsOfGameTime) {
  GameUi ui;
  ASSERT_NE(ui.root, nullptr);
  MsgTipWindow* tip = MsgTipWindow::Instance();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->txtTitle);
  ASSERT_TRUE(tip->btnClose);
  EXPECT_EQ(tip->transform().parent(), &ui.root->tipCanvas->transform());

  tip->ShowTip("Not enough coin");
  EXPECT_EQ(tip->txtTitle->text(), "Not enough coin");
  EXPECT_TRUE(tip->hasOpen);
  ui.Run(1.0f);
  // A second tip only changes the text: the 1.5 s still count from the first.
  tip->ShowTip("Not ad ready");
  EXPECT_EQ(tip->txtTitle->text(), "Not ad ready");
  ui.Run(0.45f);
  EXPECT_TRUE(tip->hasOpen);
  ui.Run(0.1f);
  EXPECT_FALSE(tip->hasOpen);
  ui.Run(1.0f);
  EXPECT_FALSE(tip->gameObject().activeSelf());

  // Shown again, it counts from zero; while the game is paused it waits.
  tip->ShowTip("Not enough coin");
  ui.env.world->SetTimeScale(0);
  ui.Run(3);
  EXPECT_TRUE(tip->hasOpen);
  ui.env.world->SetTimeScale(1);
  ui.Run(1.45f);
  EXPECT_TRUE(tip->hasOpen);
  ui.Run(0.1f);
  EXPECT_FALSE(tip->hasOpen);
}

TEST(MsgTipWindow, ATapOnTheTipClosesItOnTheNextFrame) {
  GameUi ui;
  MsgTipWindow* tip = MsgTipWindow::Instance();
  tip->ShowTip("Not ad ready");
  ui.Run(0.5f);  // opened and settled
  eng::Rect panel = tip->btnClose->gameObject().GetComponent<eng::RectTransform>()->ScreenRect();
  eng::Vec2 at{panel.x + panel.width / 2, panel.y + panel.height / 2};
  eng::Input::PointerPress(at);
  ui.env.Frames(1);
  eng::Input::PointerRelease(at);
  ui.env.Frames(1);  // the click
  ui.env.Frames(1);
  EXPECT_FALSE(tip->hasOpen);
  // The listener went with the close; a reopen has one again, not two.
  tip->ShowTip("again");
  EXPECT_EQ(tip->btnClose->onClick.ListenerCount(), 1);
}

TEST(WindowTemplates, TheShippedWindowsHaveTheirKindsAndLayout) {
  GameUi ui;
  ASSERT_NE(ui.root, nullptr);
  for (auto* c : {ui.root->normalCanvas.get(), ui.root->modalCanvas.get(), ui.root->tipCanvas.get(),
                  ui.root->systemCanvas.get()}) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isRootCanvas());
    EXPECT_EQ(c->referenceResolution(), eng::Vec2(1080, 1920));
  }
  EXPECT_LT(ui.root->normalCanvas->sortingOrder(), ui.root->modalCanvas->sortingOrder());
  EXPECT_LT(ui.root->modalCanvas->sortingOrder(), ui.root->tipCanvas->sortingOrder());

  // The loading screen: closed by every state switch, since it sits in a group of 0 to 5.
  LoadingWindow* loading = LoadingWindow::Instance();
  ASSERT_NE(loading, nullptr);
  WindowInfo* info = loading->windowInfo();
  EXPECT_TRUE(info->windowType == WindowType::System || info->windowType == WindowType::Normal);
  EXPECT_GE(info->group, 0);
  EXPECT_LE(info->group, 5);
  bool named = false;
  for (auto* t : loading->gameObject().GetComponentsInChildren<eng::Text>(true)) named |= t->text() == "Tovrin";
  EXPECT_TRUE(named);

  // The tip's panel sits in the upper part of the screen, inside it.
  MsgTipWindow* tip = MsgTipWindow::Instance();
  EXPECT_EQ(tip->windowInfo()->windowType, WindowType::Tips);
  tip->ShowTip("x");
  ui.Run(0.5f);
  auto* bg = tip->transform().Find("imgBG")->gameObject().GetComponent<eng::RectTransform>();
  eng::Rect r = bg->ScreenRect();
  EXPECT_GT(r.y + r.height / 2, 1920 * 0.55f);
  EXPECT_LT(r.y + r.height, 1920.0f);
  EXPECT_GT(r.x, 0.0f);
  EXPECT_LT(r.x + r.width, 1080.0f);

  for (const char* prefab : {"WindowMask", "WindowClose"})
    EXPECT_NE(LocalAssetMgr::Instance().Load_UIPrefab(prefab), nullptr) << prefab;
}

namespace tovrin::test {
// Registers a handler when it opens, never unregisters it, and overrides
// OnDestroy without calling the base: the window that forgets.
class ForgetfulWindow : public BaseWindowWrapper<ForgetfulWindow> {
  ENG_COMPONENT(ForgetfulWindow)
 public:
  void InitMsg() override { Send::RegisterMsg(SendType::GoldChange, this, &ForgetfulWindow::OnGold); }
  void OnDestroy() override {}
  void OnGold(Objs&) { ++golds; }
  int golds = 0;
};
ENG_REGISTER_COMPONENT(ForgetfulWindow);
}  // namespace tovrin::test

TEST(WindowTemplates, AWindowDestroyedWhileOpenLeavesNoHandlerOnTheBus) {
  GameUi ui;
  ASSERT_NE(ui.root, nullptr);
  auto handlers = [](SendType type) {
    auto& table = Send::Instance().broadcastTable;
    auto it = table.find(type);
    return it == table.end() ? size_t{0} : it->second.size();
  };
  WindowMgr::Instance().OpenWindow<LoadingWindow>();
  LoadingWindow* loading = LoadingWindow::Instance();
  ASSERT_TRUE(loading && loading->hasOpen);
  ASSERT_EQ(handlers(SendType::LoadingProgress), 1u);

  // A window made by hand, of a class that cleans up nothing itself.
  eng::GameObject* copy = ui.env.world->CreateObject("Win_ForgetfulWindow");
  copy->AddComponent<WindowInfo>();
  auto* forgetful = copy->AddComponent<test::ForgetfulWindow>();
  forgetful->DoOpen();
  ASSERT_EQ(handlers(SendType::GoldChange), 1u);

  ui.env.world->Destroy(&loading->gameObject());
  ui.env.world->Destroy(copy);
  ui.Run(0.1f);
  EXPECT_EQ(handlers(SendType::LoadingProgress), 0u);
  EXPECT_EQ(handlers(SendType::GoldChange), 0u);
  // Nothing reaches the destroyed windows (the sanitizer build would catch it).
  Send::SendMsg(SendType::LoadingProgress, Objs{0.5f});
  Send::SendMsg(SendType::GoldChange);
}
