#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "game/data/SkinType.h"
#include "game/economy/SkinInfo.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// One cell of the skin screen: the skin's model with its rider, a lock label
// for skins not owned and an outline on the one worn. A tap wears an owned skin.
class SkinView {
 public:
  static constexpr int kNoRiderSkin = 3003;  // a stick that rides alone
  static constexpr float kSelectScale = 1.2f;

  explicit SkinView(eng::GameObject* go);
  ~SkinView();
  SkinView(const SkinView&) = delete;
  SkinView& operator=(const SkinView&) = delete;

  eng::Ref<eng::GameObject> go;
  eng::Ref<eng::Button> btnClick;
  eng::Ref<eng::Text> txtLock;               // "Text"
  eng::Ref<eng::Image> imgSelect;            // "outline"
  eng::Ref<eng::Image> imgIcon;              // "icon", always hidden
  eng::Ref<eng::GameObject> skinPoint_wheel; // "skinPoint_wheel"
  eng::Ref<eng::GameObject> skinPoint_char;  // "skinPoint_char"
  std::optional<SkinInfo> info;              // as it stood at the last SetData
  int skinID = 0;
  SkinType skinType = SkinType::Item;
  eng::Ref<eng::GameObject> model;
  eng::Ref<eng::GameObject> playerModel;

  void SetData(const SkinInfo& _info);
  void OnClick();
  void Select(bool select);
  bool HasSkin() const { return info.has_value(); }
  bool IsUnlock() const { return info && info->IsUnlock(); }

 private:
  static eng::GameObject* TakeModel(int id, eng::GameObject* anchor);
  int clickListener_ = 0;
};

}  // namespace tovrin
