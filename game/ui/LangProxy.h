#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tovrin {

// A language label: remembers the key and arguments its text was last set
// from, so that a language switch could set it again.
class LangProxy : public eng::Component {
  ENG_COMPONENT(LangProxy)
 public:
  std::string key;
  std::vector<std::string> args;

  // Field: "key".
  void Load(const nlohmann::json& f, eng::LoadContext& ctx) override;
};

}  // namespace tovrin
