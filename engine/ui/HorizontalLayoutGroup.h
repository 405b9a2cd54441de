#pragma once
#include "engine/ui/LayoutGroup.h"

namespace eng {

// Children in a row, left to right, each keeping its own size, `spacing`
// apart; the row and each child within its height follow childAlignment.
class HorizontalLayoutGroup : public LayoutGroup {
  ENG_COMPONENT(HorizontalLayoutGroup)
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float s) {
    spacing_ = s;
    SettingsChanged();
  }

  void Layout() override;
  // Fields: "spacing", "padding", "childAlignment".
  void Load(const nlohmann::json& fields, LoadContext& ctx) override;

 private:
  float spacing_ = 0;
};

}  // namespace eng
