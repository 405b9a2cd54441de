/*
 * Keeps one map from class name to factory for the whole program, filled through Register and read
 * to build components by name.
 */
#include "engine/assets/ComponentRegistry.h"

#include <map>

namespace eng {
namespace {
std::map<std::string, ComponentRegistry::Factory>& Table() {
  // Created on first use, so static initialisers in other files can register in whatever order
  // they run.
  static std::map<std::string, ComponentRegistry::Factory> t;
  return t;
}
}  // namespace

void ComponentRegistry::Register(const std::string& name, Factory f) { Table()[name] = std::move(f); }
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second();
}
bool ComponentRegistry::Has(const std::string& name) { return Table().count(name) > 0; }
std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Table()) out.push_back(k);
  return out;
}

}  // namespace eng
