#include "frontend/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Input.h"

namespace tovrin {

InputScript InputScript::Parse(const std::string& text, std::vector<std::string>& errors) {
  InputScript s;
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string atText, action;
    if (!(ls >> atText)) continue;
    auto bad = [&](const std::string& why) { errors.push_back("line " + std::to_string(n) + ": " + why); };
    InputEvent e;
    try {
      size_t used = 0;
      e.at = std::stod(atText, &used);
      if (used != atText.size() || !std::isfinite(e.at) || e.at < 0) throw std::invalid_argument("time");
    } catch (...) {
      bad("bad time \"" + atText + "\"");
      continue;
    }
    if (!(ls >> action)) {
      bad("missing action");
      continue;
    }
    if (action == "down" || action == "move" || action == "up") {
      e.kind = action == "down" ? InputEvent::Kind::Down : action == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
      if (!(ls >> e.x >> e.y)) {
        bad("\"" + action + "\" needs X Y");
        continue;
      }
    } else if (action == "key") {
      std::string dir;
      if (!(ls >> e.key >> dir) || (dir != "down" && dir != "up")) {
        bad("\"key\" needs NAME down|up");
        continue;
      }
      e.kind = dir == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    } else {
      bad("unknown action \"" + action + "\"");
      continue;
    }
    std::string extra;
    if (ls >> extra) {
      bad("unexpected \"" + extra + "\"");
      continue;
    }
    s.events.push_back(e);
  }
  std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.at < b.at; });
  return s;
}

void InputPlayer::ApplyUntil(double t) {
  while (next_ < script_.events.size() && script_.events[next_].at <= t + 1e-9) {
    const InputEvent& e = script_.events[next_++];
    switch (e.kind) {
      case InputEvent::Kind::Down: eng::Input::PointerPress({e.x, e.y}); break;
      case InputEvent::Kind::Move: eng::Input::PointerMove({e.x, e.y}); break;
      case InputEvent::Kind::Up: eng::Input::PointerRelease({e.x, e.y}); break;
      case InputEvent::Kind::KeyDown: eng::Input::SetKey(e.key, true); break;
      case InputEvent::Kind::KeyUp: eng::Input::SetKey(e.key, false); break;
    }
  }
}

}  // namespace tovrin
