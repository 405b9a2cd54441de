/*
 * Holds the table that ties each target's name to its run and set-up functions, and finds an entry
 * by exact name.
 */
#include "fuzz/FuzzTargets.h"

#include "engine/core/Log.h"

namespace tovrin::fuzz {

const std::vector<FuzzTarget>& FuzzTargets() {
  static const std::vector<FuzzTarget> targets = {
      {"table_text", TableText, QuietLog},
      {"level_file", LevelFile, QuietLog},
      {"template", Template, TemplateSetUp},
      {"input_script", InputScript, QuietLog},
      {"pref", Pref, QuietLog},
      {"big_number", BigNumber, QuietLog},
  };
  return targets;
}

const FuzzTarget* FindTarget(const std::string& name) {
  // Taken by reference, so the returned pointer leads into the static table and stays valid.
  for (auto& t : FuzzTargets())
    if (name == t.name) return &t;
  return nullptr;
}

void QuietLog() {
  eng::log::SetConsole(false);
  eng::log::SetLevel(eng::log::Level::Error);
}

}  // namespace tovrin::fuzz
