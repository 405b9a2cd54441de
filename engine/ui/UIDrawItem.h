#pragma once
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

// One thing for the renderer to draw, in screen pixels (origin bottom-left,
// the screen size eng::Input reports). Items come back to front.
struct UIDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  Rect rect;              // what to fill: the visible part of a filled image, the box of a text
  Rect uv{0, 0, 1, 1};    // part of the sprite shown in rect; (0, 0) is the sprite's bottom-left
  Color color;            // graphic colour x button tint, alpha x group alphas
  std::shared_ptr<const Sprite> sprite;  // null: a plain coloured rect (images)
  std::string text;
  float fontSize = 0;     // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  int sortingOrder = 0;   // of the canvas it is drawn in
};

}  // namespace eng
