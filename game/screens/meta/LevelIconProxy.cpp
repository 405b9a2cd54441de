/*
 * Draws one level icon by switching its child nodes on and off; InitCtrl must find those children
 * before Refresh can change them.
 */
#include "game/screens/meta/LevelIconProxy.h"

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/app/Util.h"

namespace tovrin {

ENG_REGISTER_COMPONENT(LevelIconProxy);

namespace {
void Show(eng::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

void LevelIconProxy::InitCtrl() {
  eng::GameObject* self = &gameObject();
  go = eng::Ref<eng::GameObject>(self);
  imgArrive = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "arrive"));
  imgNotArrive = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "notArrive"));
  txtLv = eng::Ref<eng::Text>(Util::GetChildControl<eng::Text>(self, "Text"));
  imgChest = eng::Ref<eng::Image>(Util::GetChildControl<eng::Image>(self, "chest"));
}

// For example, with curLv 7, level 5 shows a chest as reached at normal size, level 7 shows its
// number as reached at 1.25, and level 8 shows as not reached.
void LevelIconProxy::Refresh(int lv, int curLv) {
  m_lv = lv;
  const bool chestLevel = lv % 5 == 0;
  if (txtLv) txtLv->SetText(std::to_string(lv));
  Show(txtLv.get(), !chestLevel);
  Show(imgChest.get(), chestLevel);
  Show(imgArrive.get(), curLv >= lv);
  Show(imgNotArrive.get(), curLv < lv);
  // Set on every call, so an icon that was the current level shrinks back to 1.
  const float s = lv == curLv ? selectScale : 1.0f;
  transform().SetLocalScale(eng::Vec3(s, s, s));
}

}  // namespace tovrin
