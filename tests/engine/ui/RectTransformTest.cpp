#include "engine/tween/Tween.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

TEST_F(UiFixture, AnchorsAndPivotsScaleWithTheScreen) {
  // Laid out once at the reference size, then re-laid for each screen.
  RectTransform* a = Node("a", nullptr, {0, 0}, {0, 0}, {100, 200}, {300, 400});
  RectTransform* b = Node("b", nullptr, {0, 0}, {0.5f, 0.5f}, {0, 0}, {-100, -200});
  b->SetAnchorMax({1, 1});  // stretched, 50 in from the sides and 100 from top and bottom
  RectTransform* c = Node("c", nullptr, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
  RectTransform* d = Node("d", &b->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {40, 40});

  struct Case {
    int w, h;
    float match, scale, cw, ch;  // scale factor and canvas size in canvas units
  } cases[] = {
      {1080, 1920, 0, 1, 1080, 1920},
      {540, 960, 0, 0.5f, 1080, 1920},
      {1440, 1920, 1, 1, 1440, 1920},      // matching height: a wider canvas
      {1440, 1920, 0, 4 / 3.0f, 1080, 1440},  // matching width: a shorter one
  };
  for (auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    canvas->SetMatchWidthOrHeight(k.match);
    Screen(k.w, k.h);
    float s = k.scale;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
    ExpectRect(canvas->gameObject().GetComponent<RectTransform>()->rect(), -k.cw / 2, -k.ch / 2, k.cw, k.ch);
    ExpectRect(a->ScreenRect(), 100 * s, 200 * s, 300 * s, 400 * s);
    ExpectRect(b->ScreenRect(), 50 * s, 100 * s, (k.cw - 100) * s, (k.ch - 200) * s);
    ExpectRect(c->ScreenRect(), (k.cw - 220) * s, (k.ch - 130) * s, 200 * s, 100 * s);
    ExpectRect(d->ScreenRect(), (k.cw / 2 - 10) * s, (k.ch / 2 - 20) * s, 40 * s, 40 * s);
    // The Transform follows: the pivot relative to the parent's pivot (the canvas centre).
    EXPECT_NEAR(a->transform().localPosition().x, 100 - k.cw / 2, 0.01f);
    EXPECT_NEAR(a->transform().localPosition().y, 200 - k.ch / 2, 0.01f);
    // UI world space: the screen is 10 units tall around the origin.
    auto corners = b->GetWorldCorners();
    EXPECT_NEAR(corners[1].y, (k.ch / 2 - 100) * s * 10 / k.h, 1e-4f);
    EXPECT_NEAR(Canvas::ScreenToWorld({float(k.w), float(k.h)}).y, 5.0f, 1e-5f);
  }
}

TEST_F(UiFixture, TransformAndRectStayInStep) {
  RectTransform* n = Node("n", nullptr, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 100});
  EXPECT_EQ(Vec2(n->transform().localPosition()), Vec2(-440, -860));

  // A Transform tween moves the rect: local (0, 0) is the canvas centre.
  Tween::LocalMove(n->transform(), {0, 0, 0}, 0.1f);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(n->anchoredPosition(), Vec2(540, 960));
  ExpectRect(n->ScreenRect(), 490, 910, 100, 100);

  Tween::AnchorPos(*n, {200, 300}, 0.1f);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(Vec2(n->transform().localPosition()), Vec2(-340, -660));

  // Resizing a parent moves a child pinned to its corner, keeping a nudge
  // that was made through the child's Transform.
  RectTransform* p = Node("p", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400});
  RectTransform* k = Node("k", &p->transform(), {1, 1}, {1, 1}, {0, 0}, {50, 50});
  EXPECT_EQ(Vec2(k->transform().localPosition()), Vec2(200, 200));
  k->transform().SetLocalPosition({190, 200, 0});
  p->SetSizeDelta({800, 800});
  EXPECT_EQ(Vec2(k->transform().localPosition()), Vec2(390, 400));
  EXPECT_EQ(k->anchoredPosition(), Vec2(-10, 0));
}

TEST_F(UiFixture, ARectIsCurrentWithoutALayoutPass) {
  // A stretched node reads the canvas size as soon as the screen changes.
  RectTransform* a = Node("a", nullptr, {0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  a->SetAnchorMax({1, 1});
  ExpectRect(a->rect(), -540, -960, 1080, 1920);
  Input::SetScreenSize(1440, 1920);  // matching width: 1080 x 1440 canvas units
  ExpectRect(a->rect(), -540, -720, 1080, 1440);
  canvas->SetMatchWidthOrHeight(1);  // matching height: 1440 x 1920
  ExpectRect(a->rect(), -720, -960, 1440, 1920);
  // A node two levels down follows a size change of the node above its parent.
  RectTransform* mid = Node("mid", &a->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  mid->SetAnchors({0, 0}, {1, 1});
  RectTransform* leaf = Node("leaf", &mid->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
  leaf->SetAnchors({0, 0}, {0.5f, 1});
  ExpectRect(leaf->rect(), 0, 0, 720, 1920);
  a->SetSizeDelta({-440, -920});
  ExpectRect(leaf->rect(), 0, 0, 500, 1000);

  // Under a plain node a rect sees an empty parent rect, until that node gets
  // a rect of its own (here while hidden, so nothing else about it changes).
  GameObject* holder = w.CreateObject("holder");
  holder->SetActive(false);
  RectTransform* b = w.CreateObject("b", &holder->transform())->AddComponent<RectTransform>();
  b->SetAnchors({0, 0}, {1, 1});
  b->SetSizeDelta({0, 0});
  ExpectRect(b->rect(), 0, 0, 0, 0);
  holder->AddComponent<RectTransform>();  // 100 x 100 about its centre
  ExpectRect(b->rect(), -50, -50, 100, 100);
}
