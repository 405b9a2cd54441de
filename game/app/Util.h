#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace tovrin {

// Child lookup and component helpers. The UI helpers (SetText, AddListener)
// live in game/ui/UiUtil.h with the UI framework.
class Util {
 public:
  // The T component of the descendant of _obj at the "/"-separated path.
  template <class T>
  static T* GetChildControl(eng::GameObject* _obj, const std::string& _target) {
    if (!_obj) return nullptr;
    eng::Transform* t = _obj->transform().Find(_target);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  static eng::GameObject* GetChild(eng::GameObject* _obj, const std::string& _target) {
    if (!_obj) return nullptr;
    eng::Transform* t = _obj->transform().Find(_target);
    return t ? &t->gameObject() : nullptr;
  }
  template <class T>
  static T* AddMissingComponent(eng::GameObject* go) {
    if (!go) return nullptr;
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
  }
  template <class T>
  static T* AddMissingComponent(eng::Component* comp) {
    return comp ? AddMissingComponent<T>(&comp->gameObject()) : nullptr;
  }
};

}  // namespace tovrin
