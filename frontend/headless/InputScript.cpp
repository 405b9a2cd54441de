#include "frontend/headless/InputScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/Input.h"
#include "game/data/TableText.h"

namespace tovrin {
namespace {

// The words of one line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > b) out.push_back(line.substr(b, i - b));
  }
  return out;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads the arguments of one action into e; returns "" or why the line is bad.
using ActionReader = std::string (*)(const std::vector<std::string_view>& args, InputEvent& e);

std::string PointerArgs(const std::vector<std::string_view>& args, InputEvent& e, const char* name) {
  if (args.size() != 2) return Quoted(name) + " needs X Y";
  if (!tabletext::ParseFloat(args[0], e.x)) return Quoted(name) + ": X " + Quoted(args[0]) + " is out of range or not a number";
  if (!tabletext::ParseFloat(args[1], e.y)) return Quoted(name) + ": Y " + Quoted(args[1]) + " is out of range or not a number";
  return "";
}

struct Action {
  const char* name;
  ActionReader read;
};

const Action kActions[] = {
    {"down", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Down; return PointerArgs(a, e, "down"); }},
    {"move", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Move; return PointerArgs(a, e, "move"); }},
    {"up", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Up; return PointerArgs(a, e, "up"); }},
    {"key",
     [](auto& a, InputEvent& e) -> std::string {
       if (a.size() != 2 || (a[1] != "down" && a[1] != "up")) return "\"key\" needs NAME down|up";
       e.key = std::string(a[0]);
       e.kind = a[1] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
       return "";
     }},
};

}  // namespace

InputScript InputScript::Parse(const std::string& text, std::vector<std::string>& errors) {
  InputScript s;
  std::string_view rest(text);
  int n = 0;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) continue;
    auto bad = [&](const std::string& why) { errors.push_back("line " + std::to_string(n) + ": " + why); };
    InputEvent e;
    if (!tabletext::ParseDouble(words[0], e.at) || e.at < 0) {
      bad("bad time " + Quoted(words[0]) + " (seconds, 0 or more)");
      continue;
    }
    if (words.size() < 2) {
      bad("missing action");
      continue;
    }
    const Action* act = nullptr;
    for (auto& a : kActions)
      if (words[1] == a.name) act = &a;
    if (!act) {
      std::string names;
      for (auto& a : kActions) names += (names.empty() ? "" : ", ") + std::string(a.name);
      bad("unknown action " + Quoted(words[1]) + " (" + names + ")");
      continue;
    }
    std::vector<std::string_view> args(words.begin() + 2, words.end());
    if (std::string why = act->read(args, e); !why.empty()) {
      bad(why);
      continue;
    }
    s.events.push_back(e);
  }
  std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.at < b.at; });
  return s;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not an input script";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the input script";
    return false;
  }
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
      error = path + ": the input script is longer than " + std::to_string(kMaxBytes >> 20) + " MiB";
      return false;
    }
  }
  if (in.bad()) {
    error = path + ": cannot read the input script";
    return false;
  }
  std::vector<std::string> errors;
  InputScript s = Parse(text, errors);
  if (!errors.empty()) {
    // "line N: why" becomes "PATH:N: why".
    const std::string& first = errors.front();
    error = path + ":" + (first.rfind("line ", 0) == 0 ? first.substr(5) : first);
    if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more bad lines)";
    return false;
  }
  out = std::move(s);
  return true;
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
