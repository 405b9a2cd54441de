#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// A label standing in the 3D world: one line of text in the object's local
// XY plane, centred on its origin and read from its -Z side (as a quad mesh
// faces), `size` world units tall before the object's scale. It has no
// collider and takes no pointer events; only the renderer reads it.
class WorldText : public Component {
  ENG_COMPONENT(WorldText)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string s) { text_ = std::move(s); }
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float size() const { return size_; }
  void SetSize(float s) { size_ = s > 0 ? s : 0; }
  bool bold() const { return bold_; }
  // Drawn with a dark rim so it reads on any colour.
  bool outline() const { return outline_; }

  // Fields: "text", "color", "size", "bold", "outline".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  std::string text_;
  Color color_{1, 1, 1, 1};
  float size_ = 1;
  bool bold_ = true;
  bool outline_ = true;
};

}  // namespace eng
