#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

// Component types by class name, for templates.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void Register(const std::string& name, Factory f);
  static std::unique_ptr<Component> Create(const std::string& name);
  static bool Has(const std::string& name);
  static std::vector<std::string> Names();
};

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
// Put once in the .cpp of a component class that templates may name.
#define ENG_REGISTER_COMPONENT(T)                                                        \
  static const bool ENG_CONCAT(eng_component_registered_, __COUNTER__) =                \
      (::eng::ComponentRegistry::Register(T::StaticTypeName(),                           \
                                          [] { return std::unique_ptr<::eng::Component>(new T()); }), \
       true)

}  // namespace eng
