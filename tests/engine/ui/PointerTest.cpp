/*
 * Builds small UI trees on the fixture's canvas, sends pointer steps through the screen and checks
 * which objects hear them. Listeners append to a string log, so the log's contents give both the
 * receivers and their order. Down, MoveTo and Up each run one frame, so a delta is the movement
 * since the step before, not since the press.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

namespace {
// The listener keeps a reference to the log but its own copy of the name, so the log has to
// outlive any click on the button.
Button* MakeButton(RectTransform* rt, std::vector<std::string>& log, const std::string& name) {
  auto* b = rt->gameObject().AddComponent<Button>();
  b->onClick.AddListener([&log, name] { log.push_back(name); });
  return b;
}
}  // namespace

TEST_F(UiFixture, ClickReachesTheTopmostButtonThatTakesIt) {
  struct Case {
    const char* what;
    bool topBlocks, topInteractable;
    std::vector<std::string> clicked;
  } cases[] = {
      {"top on top", true, true, {"top"}},
      {"top lets the pointer through", false, true, {"bottom"}},
      {"a disabled top still catches it", true, false, {}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> log;
    RectTransform* bottom = Box("bottom", 100, 100, 400, 400);
    // The group spans the canvas but has no Image, so it adds no hit of its own: the raycast below
    // finds two objects at most.
    RectTransform* group = Node("group", nullptr, {0, 0}, {0, 0}, {0, 0}, {1080, 1920});
    RectTransform* top = Box("top", 300, 300, 400, 400, &group->transform());  // later sibling: drawn on top
    MakeButton(bottom, log, "bottom");
    MakeButton(top, log, "top")->SetInteractable(k.topInteractable);
    group->gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(k.topBlocks);

    // (350, 350) lies in both boxes: bottom covers 100 to 500 on each axis, top 300 to 700. A
    // disabled button still counts as a hit, so the size depends on topBlocks alone.
    auto hits = UISystem::Of(w).Raycast({350, 350});
    ASSERT_EQ(hits.size(), k.topBlocks ? 2u : 1u);
    EXPECT_EQ(hits.front(), k.topBlocks ? &top->gameObject() : &bottom->gameObject());

    Tap(350, 350);  // where they overlap
    EXPECT_EQ(log, k.clicked);
    log.clear();
    Tap(150, 150);  // bottom alone
    EXPECT_EQ(log, std::vector<std::string>{"bottom"});
    log.clear();
    Down(350, 350);  // pressed on one, released off it: no click
    Up(900, 1500);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(UISystem::Of(w).IsPointerOverUI());

    // The objects go at once, while the log is still alive, so the next case's raycast doesn't
    // count these boxes as well.
    w.DestroyImmediate(&bottom->gameObject());
    w.DestroyImmediate(&group->gameObject());
  }
}

TEST_F(UiFixture, EventTriggerGetsPressDragAndRelease) {
  RectTransform* area = Box("area", 0, 0, 1080, 1920);
  auto* et = area->gameObject().AddComponent<EventTrigger>();
  std::vector<std::string> log;
  auto record = [&](const char* name) {
    return [&log, name](const PointerEventData& d) {
      log.push_back(std::string(name) + " " + std::to_string(int(d.position.x)) + " " + std::to_string(int(d.delta.x)));
    };
  };
  for (auto type : {PointerEventType::PointerDown, PointerEventType::PointerUp, PointerEventType::PointerClick,
                    PointerEventType::BeginDrag, PointerEventType::Drag, PointerEventType::EndDrag})
    et->AddListener(type, record(type == PointerEventType::PointerDown    ? "down"
                                 : type == PointerEventType::PointerUp    ? "up"
                                 : type == PointerEventType::PointerClick ? "click"
                                 : type == PointerEventType::BeginDrag    ? "begin"
                                 : type == PointerEventType::Drag         ? "drag"
                                                                          : "end"));
  // The step to 105 is 5 px from the press and logs nothing. The step to 150 logs begin and drag
  // in one frame, both with 150 - 105 = 45. At the end, up comes before end, and a press that
  // became a drag gives no click.
  Down(100, 500);
  MoveTo(105, 500);  // inside the drag threshold
  MoveTo(150, 500);
  MoveTo(200, 500);
  Up(200, 500);
  EXPECT_EQ(log, (std::vector<std::string>{"down 100 0", "begin 150 45", "drag 150 45", "drag 200 50", "up 200 0",
                                           "end 200 0"}));
  log.clear();
  Tap(300, 300);
  EXPECT_EQ(log, (std::vector<std::string>{"down 300 0", "up 300 0", "click 300 0"}));
}

TEST_F(UiFixture, ScrollRectDragMovesContentAndTakesTheDragFromAButton) {
  RectTransform* view = Box("view", 0, 600, 1080, 600);
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  // Content 2160 wide in a 1080 view can travel 1080, so its anchored x runs from 0 to -1080.
  RectTransform* content = Node("content", &view->transform(), {0, 0.5f}, {0, 0.5f}, {0, 0}, {2160, 600});
  scroll->SetContent(content);
  scroll->SetVertical(false);
  scroll->SetInertia(false);
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  std::vector<std::string> log;
  scroll->onBeginDrag.AddListener([&](const PointerEventData&) { log.push_back("begin"); });
  scroll->onEndDrag.AddListener([&](const PointerEventData&) { log.push_back("end"); });
  MakeButton(Box("cell", 700, 0, 200, 600, &content->transform()), log, "cell");

  Down(800, 900);    // on the cell
  MoveTo(790, 900);  // the drag starts here (10 px)
  // The content follows from 790, where the drag began, not from the press at 800: 500 - 790 =
  // -290. The 10 px upward are dropped because vertical scrolling is off.
  MoveTo(500, 910);
  ExpectNear(content->anchoredPosition(), Vec2(-290, 0));
  EXPECT_NEAR(scroll->normalizedPosition().x, 290 / 1080.0f, 1e-5f);
  MoveTo(-2000, 900);  // clamped at the right end
  ExpectNear(content->anchoredPosition(), Vec2(-1080, 0));
  Up(-2000, 900);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));  // and no click on the cell

  scroll->SetNormalizedPosition({0.5f, 0});
  ExpectNear(content->anchoredPosition(), Vec2(-540, 0));
}
