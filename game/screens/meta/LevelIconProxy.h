#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace tovrin {

// One icon of the level strip: its number (or a chest on every fifth level),
// reached or still ahead, enlarged for the current level.
class LevelIconProxy : public eng::Component {
  ENG_COMPONENT(LevelIconProxy)
 public:
  static constexpr float selectScale = 1.25f;

  eng::Ref<eng::GameObject> go;
  eng::Ref<eng::Image> imgArrive;     // "arrive"
  eng::Ref<eng::Image> imgNotArrive;  // "notArrive"
  eng::Ref<eng::Text> txtLv;          // "Text"
  eng::Ref<eng::Image> imgChest;      // "chest"
  int m_lv = 0;

  // Finds the parts below the icon.
  void InitCtrl();
  void Refresh(int lv, int curLv);
};

}  // namespace tovrin
