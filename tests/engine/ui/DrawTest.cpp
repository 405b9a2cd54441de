/*
 * Checks how UI objects turn into an ordered list of draw items, and how a JSON template fills the
 * fields of UI components. UIDraw::Collect walks the canvases by sorting order and yields items
 * with pixel rects, texts and colours that already include the group alphas. CollectLayers returns
 * the same items grouped by canvas. The fixture brings the World, a canvas and helpers to make
 * nodes and compare rects. The first test halves the screen size before collecting, so its
 * expected numbers are half the authored ones.
 */
#include "engine/assets/Prefab.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDraw.h"
#include "tests/engine/ui/UiFixture.h"

using namespace eng;

TEST_F(UiFixture, CollectListsCanvasesInSortingOrderWithGroupAlpha) {
  // Makes a canvas with a single image, whose red value later tells which canvas an item came
  // from.
  auto canvasWith = [&](const char* name, int order, float red) {
    auto* c = w.CreateObject(name)->AddComponent<Canvas>();
    c->SetSortingOrder(order);
    auto* img = w.CreateObject("img", &c->transform())->AddComponent<Image>();
    img->SetColor({red, 0, 0, 1});
  };
  // The canvas that must be drawn last is created first, so creation order alone cannot produce
  // the expected list.
  canvasWith("front", 5, 0.5f);
  canvasWith("back", -1, 0.25f);
  // The fixture's canvas (order 0): two groups at half alpha above a filled image.
  RectTransform* outer = Node("outer", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  outer->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* bar = Box("bar", 100, 100, 400, 40, &outer->transform());
  bar->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  bar->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* fill = bar->gameObject().GetComponent<Image>();
  fill->SetColor({1, 1, 1, 0.8f});
  fill->SetType(Image::Type::Filled);
  fill->SetFillAmount(0.25f);
  // The anchor is the middle of the 1080 x 1920 node, at (540, 960), so the offset leads to (100,
  // 60).
  bar->SetAnchoredPosition({-440, -900});  // bottom-left at screen (100, 60)
  auto* label = w.CreateObject("label", &outer->transform())->AddComponent<Text>();
  label->SetFontSize(40);
  label->SetText("level 7");
  auto* off = Box("off", 0, 0, 10, 10, &outer->transform());
  off->gameObject().AddComponent<Button>()->SetInteractable(false);

  Input::SetScreenSize(540, 960);  // drawing follows the screen: half the pixels
  auto items = UIDraw::Collect(w);
  // One image from each extra canvas and three items from the fixture's own: bar, label and off.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].color.r, 0.25f);  // order -1
  EXPECT_EQ(items[0].sortingOrder, -1);
  EXPECT_NEAR(items[1].color.a, 0.2f, 1e-6f);  // 0.8 x 0.5 x 0.5
  ExpectRect(items[1].rect, 50, 30, 50, 20);   // a quarter of 200 x 20 px
  // The fill cuts the texture range by the same share as the rect, so the image is cropped and not
  // squeezed.
  EXPECT_EQ(items[1].uv.width, 0.25f);
  EXPECT_EQ(items[2].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(items[2].text, "level 7");
  // The authored size of 40 is scaled by the same half as the rects.
  EXPECT_NEAR(items[2].fontSize, 20, 1e-4f);
  // One factor is the outer group's alpha, the other the alpha of the disabled tint. The bar's
  // group does not count, since this box is not below it.
  EXPECT_NEAR(items[3].color.a, 0.5f * 0.5f, 1e-6f);  // disabled tint on the button's image
  EXPECT_NEAR(items[3].color.r, 0.78f, 1e-6f);
  EXPECT_EQ(items[4].color.r, 0.5f);  // order 5 on top

  // Split by canvas: the same items in the same order, one layer per canvas.
  auto layers = UIDraw::CollectLayers(w);
  ASSERT_EQ(layers.size(), 3u);
  std::vector<UIDrawItem> joined;
  for (auto& l : layers) joined.insert(joined.end(), l.items.begin(), l.items.end());
  ASSERT_EQ(joined.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(joined[i].sortingOrder, items[i].sortingOrder);
  EXPECT_EQ(layers[0].canvas->gameObject().name(), "back");
  EXPECT_EQ(layers[2].canvas->gameObject().name(), "front");
  // The middle layer is the fixture's canvas, as its order 0 falls between -1 and 5.
  EXPECT_EQ(layers[1].items.size(), 3u);
}

TEST_F(UiFixture, TemplatesReadTheUiFields) {
  auto prefab = Prefab::FromJson(nlohmann::json::parse(R"({
    "name": "Win",
    "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   {"type": "CanvasGroup", "alpha": 0.5}],
    "children": [
      {"name": "btn", "position": [10, 20, 0],
       "components": [{"type": "RectTransform", "sizeDelta": [200, 80]},
                      {"type": "Image", "color": "#FF000080", "imageType": "Filled", "fillAmount": 0.5,
                       "sprite": "Atlas/UI/none"},
                      {"type": "Button", "interactable": false}]},
      {"name": "label",
       "components": [{"type": "RectTransform", "anchoredPosition": [0, -100]},
                      {"type": "Text", "text": "level 3", "fontSize": 40, "alignment": "MiddleCenter", "bold": true}]},
      {"name": "grid", "components": [{"type": "GridLayoutGroup", "cellSize": [10, 10], "constraint": "Sideways"}]}
    ]})"), "ui/Win_Test");
  ASSERT_TRUE(prefab);
  // Starts capturing after the parse and before Instantiate, because the warnings are given when
  // components are created from the template.
  log::Capture cap;
  GameObject* win = prefab->Instantiate(&canvas->transform());
  // A missing sprite and an unknown constraint only warn. The checks below show that the other
  // fields and children are still read.
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "sprite \"Atlas/UI/none\" not found"));
  EXPECT_TRUE(cap.Contains(log::Level::Warning, "unknown grid constraint \"Sideways\""));

  EXPECT_EQ(win->GetComponent<CanvasGroup>()->alpha(), 0.5f);
  // Anchors at opposite corners with a zero sizeDelta stretch the window over its whole parent.
  ExpectRect(win->GetComponent<RectTransform>()->ScreenRect(), 0, 0, 1080, 1920);
  Transform* bt = win->transform().Find("btn");
  ASSERT_TRUE(bt);
  GameObject* btn = &bt->gameObject();
  // Without an anchoredPosition, the node's position is the offset from the parent's centre: (540
  // + 10, 960 + 20) is the button's centre, and taking off half of 200 x 80 gives (450, 940).
  ExpectRect(btn->GetComponent<RectTransform>()->ScreenRect(), 450, 940, 200, 80);  // from "position"
  auto* img = btn->GetComponent<Image>();
  EXPECT_EQ(img->type(), Image::Type::Filled);
  EXPECT_EQ(img->fillAmount(), 0.5f);
  EXPECT_NEAR(img->color().a, 128 / 255.0f, 1e-6f);
  EXPECT_FALSE(btn->GetComponent<Button>()->interactable());
  auto* text = win->transform().Find("label")->gameObject().GetComponent<Text>();
  EXPECT_EQ(text->text(), "level 3");
  EXPECT_EQ(text->fontSize(), 40);
  EXPECT_EQ(text->alignment(), TextAnchor::MiddleCenter);
  EXPECT_TRUE(text->bold());
  // The template gives no sizeDelta, so the size stays 100 x 100. The centre is at (540, 960 -
  // 100), and taking off 50 each way gives (490, 810).
  ExpectRect(text->rectTransform()->ScreenRect(), 490, 810, 100, 100);
}
