#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/ui/UIDrawItem.h"

namespace tovrin {

// A piece of the desktop's own UI drawn over the game (the stand-ins' ad
// and rate dialog faces). While one is visible it takes the pointer.
// Layout is in screen pixels, origin bottom-left, scaled from 1080 x 1920.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual bool visible() const = 0;
  // Lays itself out for a screen of w x h pixels and appends what to draw.
  virtual void Build(int w, int h, std::vector<eng::UIDrawItem>& out) = 0;
  virtual void Press(eng::Vec2 p) {}
  virtual void Release(eng::Vec2 p) {}
  // A key went down while visible; true when it was used.
  virtual bool Key(const std::string& name) { return false; }
  // Real seconds since the last call.
  virtual void Update(float dt) {}

 protected:
  static float Scale(int w, int h) { return std::min(w / 1080.0f, h / 1920.0f); }
  static eng::UIDrawItem Box(eng::Rect r, eng::Color c, const char* sprite = nullptr) {
    eng::UIDrawItem it;
    it.kind = eng::UIDrawItem::Kind::Image;
    it.rect = r;
    it.color = c;
    if (sprite) it.sprite = eng::Resources::LoadSprite(sprite);
    return it;
  }
  static eng::UIDrawItem Label(eng::Rect r, std::string text, float size, bool bold = false,
                               eng::Color c = {1, 1, 1, 1}) {
    eng::UIDrawItem it;
    it.kind = eng::UIDrawItem::Kind::Text;
    it.rect = r;
    it.text = std::move(text);
    it.fontSize = size;
    it.bold = bold;
    it.color = c;
    it.alignment = eng::TextAnchor::MiddleCenter;
    return it;
  }
  // A rect of w x h centred on (cx, cy).
  static eng::Rect Centered(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, w, h}; }
};

}  // namespace tovrin
