#pragma once
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"

namespace eng {
class Text;
class EventTrigger;
}  // namespace eng

namespace tovrin {

// Child lookup, component helpers and the text and pointer-event wiring of UI objects.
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

  // Puts str on the label, formatted with objs ("{0}", "{1}" ...) when there
  // are any; a language label on the same object keeps str and objs as its
  // key and arguments.
  static void SetText(eng::Text* text, const std::string& str, const std::vector<std::string>& objs = {});
  // The same with the arguments given as values (numbers, texts, anything with ToString()).
  template <class A, class... Rest>
  static void SetText(eng::Text* text, const std::string& str, const A& first, const Rest&... rest) {
    SetText(text, str, std::vector<std::string>{ToArg(first), ToArg(rest)...});
  }
  // "{n}" (and "{n:...}") replaced by args[n], "{{" and "}}" by single braces.
  // A placeholder without its argument stays as written.
  static std::string Format(const std::string& str, const std::vector<std::string>& args);

  using PointerAction = std::function<void(const eng::PointerEventData&)>;
  // Adds the action to the trigger's first entry of that kind (made when there
  // is none); the id returned removes it again.
  static int AddListener(eng::EventTrigger* trigger, eng::PointerEventType eventType, PointerAction action);
  // Removes the action with that id from every entry of the kind.
  static void RemoveListener(eng::EventTrigger* trigger, eng::PointerEventType eventType, int actionId);

  template <class V>
  static std::string ToArg(const V& v) {
    if constexpr (std::is_same_v<V, bool>) return v ? "True" : "False";
    else if constexpr (std::is_convertible_v<V, std::string>) return std::string(v);
    else if constexpr (std::is_integral_v<V>) return std::to_string(v);
    else if constexpr (std::is_floating_point_v<V>) return FloatArg(static_cast<double>(v), sizeof(V) == sizeof(float));
    else if constexpr (std::is_enum_v<V>) return std::to_string(static_cast<long long>(v));
    else return v.ToString();
  }

 private:
  static std::string FloatArg(double v, bool single);
};

}  // namespace tovrin
