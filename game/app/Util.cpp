/*
 * Fills numbered placeholders in display strings, puts the result on text objects and guards
 * event-trigger calls against null. SetText also leaves the raw key and arguments on the object's
 * LangProxy, when it has one, so the proxy holds the unformatted parts while the text holds the
 * finished string.
 */
#include "game/app/Util.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Text.h"
#include "game/ui/LangProxy.h"

namespace tovrin {

std::string Util::FloatArg(double v, bool single) {
  // Narrowing first gives the shortest text that reads back as the same float: 0.1f held in a
  // double prints as 0.1, not 0.10000000149011612.
  return single ? fmt::format("{}", static_cast<float>(v)) : fmt::format("{}", v);
}

// Copies str from left to right, replacing placeholders as it meets them: "{0}/{1}" with 3 and 5
// gives "3/5". Inserted text is not scanned again, so braces inside an argument come out
// unchanged.
std::string Util::Format(const std::string& str, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(str.size());
  size_t i = 0;
  while (i < str.size()) {
    char c = str[i];
    if (c == '{' && i + 1 < str.size() && str[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < str.size() && str[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = str.find('}', i);
      size_t j = i + 1;
      size_t index = 0;
      bool digits = false;
      // Stopping once index reaches 1000000 keeps a long run of digits from overflowing it; digits
      // left over then make the placeholder malformed.
      while (j < str.size() && str[j] >= '0' && str[j] <= '9' && index < 1000000) {
        index = index * 10 + static_cast<size_t>(str[j] - '0');
        digits = true;
        ++j;
      }
      // A colon or comma may end the number, but what follows it up to the brace is dropped:
      // "{0:F2}" inserts args[0] as it is.
      bool wellFormed = digits && close != std::string::npos && (j == close || str[j] == ':' || str[j] == ',');
      if (wellFormed && index < args.size()) {
        out += args[index];
        i = close + 1;
        continue;
      }
      if (wellFormed)
        eng::log::Warning("SetText: no argument for " + str.substr(i, close + 1 - i) + " in \"" + str + "\"");
    }
    // A placeholder that is malformed or has no argument also ends up here: its opening brace is
    // copied and the rest follows as ordinary characters.
    out += c;
    ++i;
  }
  return out;
}

// With no arguments Format is not run, so "{{" stays as two braces and "{0}" is shown as written.
void Util::SetText(eng::Text* text, const std::string& str, const std::vector<std::string>& objs) {
  if (!text) return;
  if (auto* lang = text->gameObject().GetComponent<LangProxy>()) {
    lang->key = str;
    lang->args = objs;
  }
  // No language table ships with this game: the key is the text.
  std::string shown = objs.empty() ? str : Format(str, objs);
  text->SetText(std::move(shown));
}

// Returns 0 when the trigger or action is missing; RemoveListener ignores that id, so the result
// can be handed back without a check.
int Util::AddListener(eng::EventTrigger* trigger, eng::PointerEventType eventType, PointerAction action) {
  if (!trigger || !action) return 0;
  return trigger->AddListener(eventType, std::move(action));
}

void Util::RemoveListener(eng::EventTrigger* trigger, eng::PointerEventType eventType, int actionId) {
  if (!trigger || actionId == 0) return;
  trigger->RemoveListener(eventType, actionId);
}

}  // namespace tovrin
