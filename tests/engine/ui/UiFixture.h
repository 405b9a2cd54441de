#pragma once
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// A world with one root canvas on a screen of the given size, and helpers
// that drive the primary pointer through eng::Input as a front end does.
struct UiFixture : ::testing::Test {
  eng::World w;
  eng::Canvas* canvas = nullptr;

  void SetUp() override { Screen(1080, 1920); }
  void TearDown() override { eng::Input::Reset(); }

  void Screen(int width, int height) {
    eng::Input::Reset();
    eng::Input::SetScreenSize(width, height);
    if (!canvas) canvas = w.CreateObject("Canvas")->AddComponent<eng::Canvas>();
    eng::Canvas::ForceUpdateCanvases();
  }

  // A node with a RectTransform: anchors both at `anchor`, given pivot, position and size.
  eng::RectTransform* Node(const char* name, eng::Transform* parent, eng::Vec2 anchor, eng::Vec2 pivot,
                           eng::Vec2 pos, eng::Vec2 size) {
    auto* go = w.CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetPlacement(anchor, anchor, size, pos);
    rt->SetPivot(pivot);
    return rt;
  }
  // A bottom-left anchored box covering the given screen pixels at 1080 x 1920.
  eng::RectTransform* Box(const char* name, float x, float y, float width, float height,
                          eng::Transform* parent = nullptr) {
    auto* rt = Node(name, parent, {0, 0}, {0, 0}, {x, y}, {width, height});
    rt->gameObject().AddComponent<eng::Image>();
    return rt;
  }

  void Frame() {
    w.Frame(1.0f / 60);
    eng::Input::EndFrame();
  }
  void Down(float x, float y) {
    eng::Input::PointerPress({x, y});
    Frame();
  }
  void MoveTo(float x, float y) {
    eng::Input::PointerMove({x, y});
    Frame();
  }
  void Up(float x, float y) {
    eng::Input::PointerRelease({x, y});
    Frame();
  }
  void Tap(float x, float y) {
    Down(x, y);
    Up(x, y);
  }
};

inline void ExpectRect(const eng::Rect& r, float x, float y, float width, float height) {
  EXPECT_NEAR(r.x, x, 0.01f);
  EXPECT_NEAR(r.y, y, 0.01f);
  EXPECT_NEAR(r.width, width, 0.01f);
  EXPECT_NEAR(r.height, height, 0.01f);
}

inline void ExpectNear(eng::Vec2 got, eng::Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
}
