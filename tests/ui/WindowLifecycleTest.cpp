/*
 * Drives WindowMgr through a window's whole life: making, opening, animating, layering, masking,
 * closing and failing. The probe windows append each hook they run to the shared Hooks() list, and
 * the tests compare that list, openList and the state of the game objects. UiWorld empties the
 * list when it is built and destroyed, so a test must create one before it touches a window. Time
 * passes only through Run and Frames, so whatever is checked right after a call happened inside
 * that call.
 */
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/ui/UiTestEnv.h"

using namespace tovrin;
using eng::log::Level;
using eng::Vec3;
using test::CountHook;
using test::HooksOf;
using test::UiWorld;
using Strings = std::vector<std::string>;

namespace tovrin::test {
// These classes differ in name alone, so what sets them apart, such as layer, group, mask or
// animation, is not in this code. The class name is also the name the manager is asked for and the
// prefix in Hooks().
TOVRIN_PROBE_WINDOW(ProbeWindow);
TOVRIN_PROBE_WINDOW(OtherWindow);
TOVRIN_PROBE_WINDOW(ModalProbe);
TOVRIN_PROBE_WINDOW(TipProbe);
TOVRIN_PROBE_WINDOW(SystemProbe);
TOVRIN_PROBE_WINDOW(GroupA);
TOVRIN_PROBE_WINDOW(GroupB);
TOVRIN_PROBE_WINDOW(GroupTip);
TOVRIN_PROBE_WINDOW(GroupOther);
TOVRIN_PROBE_WINDOW(MaskWindow);
TOVRIN_PROBE_WINDOW(CloseAreaWindow);
TOVRIN_PROBE_WINDOW(Unmade);  // has no template

// Hides itself its own way: the base's hiding of object and mask never runs.
class KeepMaskWindow : public BaseWindowWrapper<KeepMaskWindow> {
  ENG_COMPONENT(KeepMaskWindow)
 public:
  // Counts the call without passing it to BaseWindow::OnClose. The class does not derive from
  // Probe, so HooksOf finds nothing for it and this counter is the only record.
  void OnClose() override { ++closed; }
  int closed = 0;
};

// Unmade has no registration here; its one use expects Instance() to be null.
ENG_REGISTER_COMPONENT(ProbeWindow);
ENG_REGISTER_COMPONENT(OtherWindow);
ENG_REGISTER_COMPONENT(ModalProbe);
ENG_REGISTER_COMPONENT(TipProbe);
ENG_REGISTER_COMPONENT(SystemProbe);
ENG_REGISTER_COMPONENT(GroupA);
ENG_REGISTER_COMPONENT(GroupB);
ENG_REGISTER_COMPONENT(GroupTip);
ENG_REGISTER_COMPONENT(GroupOther);
ENG_REGISTER_COMPONENT(MaskWindow);
ENG_REGISTER_COMPONENT(CloseAreaWindow);
ENG_REGISTER_COMPONENT(KeepMaskWindow);
}  // namespace tovrin::test

using test::ProbeWindow;

TEST(WindowLifecycle, HooksRunInOrderAndRepeatedOpensAndClosesDoNothing) {
  UiWorld ui;
  // Reading the accessor makes the window, hidden, without opening it.
  ProbeWindow* w = ProbeWindow::Instance();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w, ui.mgr().GetWindow("ProbeWindow"));
  EXPECT_EQ(w->gameObject().name(), "Win_ProbeWindow");
  EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_FALSE(w->hasOpen);
  // InitCtrl belongs to the making of the window, so it runs once, before and apart from the hooks
  // of an open.
  EXPECT_EQ(HooksOf("ProbeWindow"), Strings{"InitCtrl"});

  ui.mgr().OpenWindow<ProbeWindow>();
  // Opened second so that it lies above ProbeWindow; the repeated open below could otherwise not
  // show whether it changes the order.
  ui.mgr().OpenWindow<test::OtherWindow>();
  EXPECT_EQ(HooksOf("ProbeWindow"), (Strings{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen"}));
  EXPECT_TRUE(w->gameObject().activeSelf());
  int below = w->transform().GetSiblingIndex();

  ui.mgr().OpenWindow<ProbeWindow>();  // already open
  // Still the four hooks from before. The repeated open also leaves the place in openList and the
  // sibling index alone, so it does not bring the window to the front.
  EXPECT_EQ(HooksOf("ProbeWindow").size(), 4u);
  EXPECT_EQ(ui.mgr().openList, (Strings{"ProbeWindow", "OtherWindow"}));
  EXPECT_EQ(w->transform().GetSiblingIndex(), below);
  EXPECT_LT(below, test::OtherWindow::Instance()->transform().GetSiblingIndex());

  test::Hooks().clear();
  ui.mgr().CloseWindow<ProbeWindow>();
  ui.mgr().CloseWindow<ProbeWindow>();
  // Three hooks, not six: the second close adds none. OnClose is there without a frame having run,
  // as this window closes without an animation by default.
  EXPECT_EQ(HooksOf("ProbeWindow"), (Strings{"ClearMsg", "OnPreClose", "OnClose"}));
  EXPECT_FALSE(w->gameObject().activeSelf());
  EXPECT_EQ(ui.mgr().openList, Strings{"OtherWindow"});

  // Closing a window nobody asked for before makes it, hidden.
  ui.mgr().CloseWindow("GroupB");
  ASSERT_NE(ui.mgr().GetWindow("GroupB"), nullptr);
  EXPECT_EQ(HooksOf("GroupB"), Strings{"InitCtrl"});
  EXPECT_FALSE(ui.mgr().GetWindow("GroupB")->gameObject().activeSelf());
}

TEST(WindowLifecycle, WindowsGoToTheirLayerAndGetAGroupAlpha) {
  UiWorld ui;
  struct Case {
    const char* name;
    WindowType type;
  } cases[] = {{"ProbeWindow", WindowType::Normal},
               {"ModalProbe", WindowType::Modal},
               {"TipProbe", WindowType::Tips},
               {"SystemProbe", WindowType::System}};
  for (auto& c : cases) {
    BaseWindow* w = ui.mgr().GetWindow(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->transform().parent(), &ui.Layer(c.type)) << c.name;
    // The templates carry none: one is added when the window is made.
    EXPECT_NE(w->gameObject().GetComponent<eng::CanvasGroup>(), nullptr) << c.name;
    // The accessor must give the very component on the object, since the alpha animation is read
    // through it.
    EXPECT_EQ(w->canvasGroup(), w->gameObject().GetComponent<eng::CanvasGroup>()) << c.name;
  }
}

namespace {
// Pairs an animation type with a test of its half-way state. The same test serves both directions,
// because opening and closing pass through the same range.
struct AnimCase {
  OpenAnimType type;
  // The window half-way through the animation, opening (true) or closing.
  bool (*midway)(BaseWindow& w);
};
float Y(BaseWindow& w) { return w.transform().localPosition().y; }
float S(BaseWindow& w) { return w.transform().localScale().x; }
float A(BaseWindow& w) { return w.canvasGroup()->alpha(); }
// The margin of 0.01 shuts out both ends, so a value that has not started or has already arrived
// does not count as midway.
bool Between(float v) { return v > 0.01f && v < 0.99f; }
}  // namespace

// Each type gets its own world and a 0.3 s animation, which is 18 frames. The first look comes
// after 9 frames, when the value must lie between its ends and the hook must not have run. Another
// 12 frames make 21, past the end, when the hook must have run exactly once. Position travels
// between y -1920 and 0, so its midway test keeps 10 units from either end.
TEST(WindowLifecycle, EveryAnimationRunsOnUnscaledTimeAndEndsInItsHook) {
  const AnimCase cases[] = {
      {OpenAnimType::Position, [](BaseWindow& w) { return Y(w) < -10 && Y(w) > -1910 && S(w) == 1 && A(w) == 1; }},
      {OpenAnimType::Scale, [](BaseWindow& w) { return Between(S(w)) && Y(w) == 0 && A(w) == 1; }},
      {OpenAnimType::Alpha, [](BaseWindow& w) { return Between(A(w)) && S(w) == 1; }},
      {OpenAnimType::ScaleAndAlpha, [](BaseWindow& w) { return Between(A(w)) && Between(S(w)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    UiWorld ui;
    ui.env.world->SetTimeScale(0);  // windows animate in a paused game too
    ProbeWindow* w = ProbeWindow::Instance();
    // Set once Instance() has made the window but before it opens, so the open and the close both
    // run with these values.
    w->windowInfo()->animType = c.type;
    w->windowInfo()->closeAnimType = c.type;
    w->windowInfo()->animTime = 0.3f;

    ui.mgr().OpenWindow<ProbeWindow>();
    EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 0);
    ui.Run(0.15f);
    EXPECT_TRUE(c.midway(*w)) << "opening: y " << Y(*w) << " scale " << S(*w) << " alpha " << A(*w);
    EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 0);
    ui.Run(0.2f);
    EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 1);
    // Arriving must also end the animating state and leave exact values, not ones merely close to
    // the target.
    EXPECT_FALSE(w->IsAnimating());
    EXPECT_EQ(w->transform().localPosition(), Vec3(0, 0, 0));  // resting at openPos
    EXPECT_EQ(w->transform().localScale(), Vec3(1));
    EXPECT_EQ(A(*w), 1.0f);

    ui.mgr().CloseWindow<ProbeWindow>();
    ui.Run(0.15f);
    EXPECT_TRUE(c.midway(*w)) << "closing: y " << Y(*w) << " scale " << S(*w) << " alpha " << A(*w);
    // The object has to stay active while it closes, or the animation could not be seen; hiding
    // comes with OnClose.
    EXPECT_TRUE(w->gameObject().activeSelf());
    EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 0);
    ui.Run(0.2f);
    EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 1);
    EXPECT_FALSE(w->gameObject().activeSelf());
    if (c.type == OpenAnimType::Position) {
      EXPECT_EQ(w->transform().localPosition(), Vec3(0, -1920, 0));
    }
    // 60 more frames give a late or doubled callback time to show up in the counts.
    ui.Run(1);
    EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 1);  // ScaleAndAlpha's fade adds no second call
    EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 1);
  }
}

TEST(WindowLifecycle, CustomAnimationsRunTheHookAtOnceAndSaySoInTheLog) {
  UiWorld ui;
  ProbeWindow* w = ProbeWindow::Instance();
  w->windowInfo()->animType = OpenAnimType::Custom;
  w->windowInfo()->closeAnimType = OpenAnimType::Custom;
  eng::log::Capture cap;
  ui.mgr().OpenWindow<ProbeWindow>();
  // No frame has run since the open, so the hook came from within the call itself.
  EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 1);
  ui.mgr().CloseWindow<ProbeWindow>();
  EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 1);
  // One line from the open and one from the close. CountLines compares the whole text, so a longer
  // message would not count.
  EXPECT_EQ(test::CountLines(cap, Level::Error, "未实现"), 2);
}

// Covers both interruptions: a close during an open and an open during a close. In each the
// animation cut short must drop its callback, and only the one that plays to its end runs its
// hook.
TEST(WindowLifecycle, AnInterruptedAnimationNeverRunsItsHook) {
  UiWorld ui;
  ProbeWindow* w = ProbeWindow::Instance();
  w->windowInfo()->animType = OpenAnimType::Scale;
  w->windowInfo()->closeAnimType = OpenAnimType::Scale;

  // Closed while opening: no OnOpen, and OnClose once the close has played.
  ui.mgr().OpenWindow<ProbeWindow>();
  ui.Run(0.1f);
  ui.mgr().CloseWindow<ProbeWindow>();
  ui.Run(0.2f);
  // 0.2 s after the close, and 0.3 s after the open, neither hook has run: the close plays for its
  // own time. It must be done by 0.4 s.
  EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 0);
  ui.Run(0.2f);
  EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 0);
  EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 1);
  EXPECT_FALSE(w->gameObject().activeSelf());

  // Reopened while closing: no OnClose, the window stays up.
  test::Hooks().clear();
  ui.mgr().OpenWindow<ProbeWindow>();
  ui.Run(0.5f);
  ui.mgr().CloseWindow<ProbeWindow>();
  ui.Run(0.1f);
  ui.mgr().OpenWindow<ProbeWindow>();
  ui.Run(1);
  EXPECT_EQ(CountHook("ProbeWindow", "OnClose"), 0);
  // One for each of the two opens; the close between them leaves no OnClose, even after a full
  // second.
  EXPECT_EQ(CountHook("ProbeWindow", "OnOpen"), 2);
  EXPECT_TRUE(w->gameObject().activeSelf());
  EXPECT_TRUE(w->hasOpen);
  // The reopening starts from a partly shrunken window and must still bring it back to full size.
  EXPECT_EQ(w->transform().localScale(), Vec3(1));
  EXPECT_EQ(ui.mgr().openList, Strings{"ProbeWindow"});
}

// Opening GroupB closes GroupA, which shares its group, while GroupTip and GroupOther stay. The
// manager's books change at once, the object only later: GroupA leaves openList and loses hasOpen
// inside the call, but stays active until its animation has played.
TEST(WindowLifecycle, OpeningAGroupWindowClosesItsGroupButSparesTips) {
  UiWorld ui;
  ui.mgr().OpenWindow("GroupA");  // closes with a 0.3 s scale animation
  ui.mgr().OpenWindow("GroupTip");
  ui.mgr().OpenWindow("GroupOther");
  BaseWindow* a = ui.mgr().GetWindow("GroupA");

  ui.mgr().OpenWindow("GroupB");
  EXPECT_EQ(ui.mgr().openList, (Strings{"GroupTip", "GroupOther", "GroupB"}));
  EXPECT_FALSE(a->hasOpen);
  EXPECT_TRUE(a->gameObject().activeSelf()) << "its close animation plays";
  // 0.35 s is 21 frames, just past the 18 of the 0.3 s animation.
  ui.Run(0.35f);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(CountHook("GroupA", "OnClose"), 1);
  EXPECT_TRUE(ui.mgr().GetWindow("GroupTip")->hasOpen);
  EXPECT_EQ(CountHook("GroupTip", "OnPreClose"), 0);

  // Closing by number takes out GroupB and again leaves GroupTip open.
  ui.mgr().CloseGroupWindow(2);
  EXPECT_EQ(ui.mgr().openList, (Strings{"GroupTip", "GroupOther"}));
}

TEST(WindowLifecycle, TheMaskLiesDirectlyBeneathItsWindowOnEveryOpen) {
  UiWorld ui;
  // Gives the layer another window, so that the mask's place is tested among siblings.
  ui.mgr().OpenWindow<ProbeWindow>();
  ui.mgr().OpenWindow<test::MaskWindow>();
  auto* w = test::MaskWindow::Instance();
  ASSERT_TRUE(w->mask);
  eng::GameObject* mask = w->mask.get();
  // Both must share a parent, since sibling indices of different parents say nothing about each
  // other. A mask at index 1 needs its window at index 2.
  auto beneath = [&] {
    return mask->transform().parent() == w->transform().parent() &&
           mask->transform().GetSiblingIndex() + 1 == w->transform().GetSiblingIndex();
  };
  EXPECT_EQ(mask->name(), "Mask");
  EXPECT_EQ(mask->transform().parent(), &ui.Layer(WindowType::Normal));
  EXPECT_EQ(mask->layer(), eng::Layers::NameToLayer("UI"));
  EXPECT_TRUE(beneath());
  EXPECT_TRUE(mask->activeSelf());

  ui.mgr().CloseWindow<test::MaskWindow>();
  // The probe's OnClose passes on to BaseWindow::OnClose, which hides the mask along with the
  // window.
  EXPECT_FALSE(mask->activeSelf());

  // Another window went on top meanwhile; the reopened one and its mask go above it.
  ui.mgr().OpenWindow<test::OtherWindow>();
  ui.mgr().OpenWindow<test::MaskWindow>();
  EXPECT_EQ(w->mask.get(), mask) << "one mask, made once";
  EXPECT_TRUE(beneath());
  EXPECT_TRUE(mask->activeSelf());
  // With the mask above OtherWindow and the window directly above the mask, both have moved to the
  // top.
  EXPECT_GT(mask->transform().GetSiblingIndex(), test::OtherWindow::Instance()->transform().GetSiblingIndex());

  // A window that hides itself its own way keeps its mask and its object shown.
  ui.mgr().OpenWindow<test::KeepMaskWindow>();
  auto* keep = test::KeepMaskWindow::Instance();
  ui.mgr().CloseWindow<test::KeepMaskWindow>();
  EXPECT_EQ(keep->closed, 1);
  ASSERT_TRUE(keep->mask);
  EXPECT_TRUE(keep->mask->activeSelf());
  EXPECT_TRUE(keep->gameObject().activeSelf());
}

TEST(WindowLifecycle, ATapOutsideTheContentClosesAWindowWithACloseArea) {
  UiWorld ui;
  auto* w = test::CloseAreaWindow::Instance();
  ASSERT_TRUE(w->emptyClose);
  // As first child the area lies behind the content, so a tap on the panel reaches the panel and
  // not the area.
  EXPECT_EQ(w->transform().GetChild(0), &w->emptyClose->transform());
  EXPECT_EQ(w->emptyClose->name(), "EmptyClose");
  EXPECT_EQ(w->emptyClose->layer(), eng::Layers::NameToLayer("UI"));
  // Press and release each get a frame of their own, so the input is handled as two events in
  // turn.
  auto tap = [&](float x, float y) {
    eng::Input::PointerPress({x, y});
    ui.Frames(1);
    eng::Input::PointerRelease({x, y});
    ui.Frames(1);
  };

  ui.mgr().OpenWindow<test::CloseAreaWindow>();
  // On a 1080 x 1920 screen the centred panel covers x 240 to 840 and y 760 to 1160. This point is
  // its middle; the next tap, at 60, 1800, is outside on both axes.
  tap(540, 960);  // on the 600 x 400 panel in the middle
  EXPECT_TRUE(w->hasOpen);
  tap(60, 1800);
  EXPECT_FALSE(w->hasOpen);
  EXPECT_EQ(CountHook("CloseAreaWindow", "OnClose"), 1);
  EXPECT_TRUE(ui.mgr().openList.empty());
  // Made once: a second open does not add another area.
  ui.mgr().OpenWindow<test::CloseAreaWindow>();
  int areas = 0;
  // Each comparison adds 0 or 1, so areas ends as the number of children with that name.
  for (int i = 0; i < w->transform().childCount(); ++i) areas += w->transform().GetChild(i)->gameObject().name() == "EmptyClose";
  EXPECT_EQ(areas, 1);
}

// One name has no resource, the other a prefab without the matching script. The specific error
// comes on the first try only, while the general one comes on each failed call.
TEST(WindowLifecycle, AWindowThatCannotBeMadeReportsOnceAndLaterOnlyLogs) {
  struct Case {
    const char* name;
    const char* firstError;
  } cases[] = {{"Nope", "无法获得窗口Nope资源！"}, {"NoScriptWindow", "预制上没有挂对应的脚本:NoScriptWindow"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UiWorld ui;
    eng::log::Capture cap;
    std::string later = std::string("open window fail window is null ") + c.name;
    ui.mgr().OpenWindow(c.name);
    EXPECT_EQ(test::CountLines(cap, Level::Error, c.firstError), 1);
    EXPECT_EQ(test::CountLines(cap, Level::Error, later), 1);
    ui.mgr().OpenWindow(c.name);
    // A close of such a window logs the same text as an open, so two opens and one close make 3.
    ui.mgr().CloseWindow(c.name);
    EXPECT_EQ(test::CountLines(cap, Level::Error, c.firstError), 1);
    EXPECT_EQ(test::CountLines(cap, Level::Error, later), 3);
    EXPECT_EQ(ui.mgr().GetWindow(c.name), nullptr);
    EXPECT_TRUE(ui.mgr().openList.empty());
  }
  UiWorld ui;
  EXPECT_EQ(test::Unmade::Instance(), nullptr);
}

TEST(WindowLifecycle, ASecondUiRootRemovesItself) {
  UiWorld ui;
  ASSERT_NE(ui.root, nullptr);
  EXPECT_EQ(UIRootTwoD::Instance(), ui.root);
  eng::log::Capture cap;
  // The second root finds the first while it is being instantiated, so its log line and its
  // inactive state can be checked before a frame has run.
  eng::GameObject* second = eng::Resources::LoadPrefab("Scene/UIRoot")->Instantiate();
  EXPECT_TRUE(cap.Has(Level::Info, " UIRoot2D Already Awaked !!! "));
  EXPECT_FALSE(second->activeSelf());
  // After this frame the second root is gone from the world, so the pointer second must not be
  // used any more.
  ui.Frames(1);
  EXPECT_EQ(UIRootTwoD::Instance(), ui.root);
  EXPECT_EQ(ui.env.world->Roots().size(), 1u);
  // Windows still find the first root's layers.
  EXPECT_EQ(ui.mgr().GetWindow("TipProbe")->transform().parent(), &ui.Layer(WindowType::Tips));
}
