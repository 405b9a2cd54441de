/*
 * Prints the screen rectangle, local position and anchored position of the current level panel and
 * of three objects nested below it. It asserts nothing: the figures go to standard output, to be
 * read by a person.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "game/screens/play/MainWindow.h"
#include "game/screens/play/MainPanel.h"
#include "tests/screens/ScreensEnv.h"
using namespace tovrin;
TEST(ZzDebug, Rects) {
  test::ScreensEnv game;
  auto* w = MainWindow::Instance();
  auto* lvl = w->curPanel->levelPanel.get();
  for (const char* p : {"", "levelIcons", "levelIcons/icon1", "levelIcons/icon1/arrive"}) {
    eng::Transform* t = *p ? lvl->transform().Find(p) : &lvl->transform();
    auto r = eng::RectTransform::Ensure(t->gameObject()).ScreenRect();
    auto& rt = eng::RectTransform::Ensure(t->gameObject());
    std::printf("%s: %f %f %f %f lp %f %f ap %f %f\n", p, r.x, r.y, r.width, r.height, t->localPosition().x, t->localPosition().y, rt.anchoredPosition().x, rt.anchoredPosition().y);
  }
}
