#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

// A plain label (no rich text). fontSize is in canvas units.
class Text : public Graphic {
  ENG_COMPONENT(Text)
 public:
  Text() { color_ = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

  const std::string& text() const { return text_; }
  void SetText(std::string s) { text_ = std::move(s); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s < 1 ? 1 : s; }
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  bool bold() const { return bold_; }
  void SetBold(bool b) { bold_ = b; }

  // Fields: "text", "fontSize", "color", "alignment" (a TextAnchor name such
  // as "MiddleCenter"), "bold", "raycastTarget".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  std::string text_;
  int fontSize_ = 14;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  bool bold_ = false;
};

}  // namespace eng
