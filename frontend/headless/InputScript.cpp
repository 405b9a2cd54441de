/*
 * Turns script text into time-ordered events and feeds them to the engine as time passes. Parse
 * sends untimed lines to ReadHeader and event lines to a reader from kActions, collecting
 * complaints instead of stopping; Load wraps it and refuses a script that has even one. ScaleTo
 * has to run before the script is moved into an InputPlayer, which gives only const access to it.
 * The player walks events and frames with two cursors that only move forward, so callers must ask
 * for times in rising order.
 */
#include "frontend/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/core/Input.h"
#include "engine/sdk/AdMediation.h"
#include "game/data/TableText.h"

namespace tovrin {
namespace {

// The words of one line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line) {
  // The views point into the caller's text and are good only while it lives; Parse holds the text
  // for its whole loop.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave i equal to b, and the test keeps that empty word out.
    if (i > b) out.push_back(line.substr(b, i - b));
  }
  return out;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads the arguments of one action into e; returns "" or why the line is bad.
using ActionReader = std::string (*)(const std::vector<std::string_view>& args, InputEvent& e);

// X may already be stored when Y fails; Parse drops the whole event on any message.
std::string PointerArgs(const std::vector<std::string_view>& args, InputEvent& e, const char* name) {
  if (args.size() != 2) return Quoted(name) + " needs X Y";
  if (!tabletext::ParseFloat(args[0], e.x)) return Quoted(name) + ": X " + Quoted(args[0]) + " is out of range or not a number";
  if (!tabletext::ParseFloat(args[1], e.y)) return Quoted(name) + ": Y " + Quoted(args[1]) + " is out of range or not a number";
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes back to bytes; false on a broken escape.
bool Unescape(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // A '%' with fewer than two characters after it gives -1 here, the same as a character that is
    // not a hex digit. For "a%20b" hi is 2 and lo is 0, so the byte is 2 * 16 + 0 = 32, a blank,
    // which could not be written plainly because words are split at blanks.
    int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1, lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    // Moves to the second digit; the loop's own ++i then leaves the escape behind.
    i += 2;
  }
  return true;
}

// W H: whole pixels from 1 to 16384.
bool ScreenSize(const std::vector<std::string_view>& args, int& w, int& h) {
  // Parsed into locals so that w and h keep their old values when either number is refused.
  int a = 0, b = 0;
  if (args.size() != 2 || !tabletext::ParseInt(args[0], a) || !tabletext::ParseInt(args[1], b)) return false;
  if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
  w = a;
  h = b;
  return true;
}

const char* const kScreenNeeds = "\"screen\" needs W H (whole pixels, 1 to 16384)";

struct Action {
  const char* name;
  ActionReader read;
};

// Each reader gets the words after the action name and sets the event's kind itself. Parse
// searches this table and also lists it in the "unknown action" message, so a new row shows up
// there by itself.
const Action kActions[] = {
    {"down", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Down; return PointerArgs(a, e, "down"); }},
    {"move", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Move; return PointerArgs(a, e, "move"); }},
    {"up", [](auto& a, InputEvent& e) { e.kind = InputEvent::Kind::Up; return PointerArgs(a, e, "up"); }},
    {"key",
     [](auto& a, InputEvent& e) -> std::string {
       if (a.size() != 2 || (a[1] != "down" && a[1] != "up")) return "\"key\" needs NAME down|up";
       if (!Unescape(a[0], e.key)) return "broken %-escape in " + Quoted(a[0]);
       e.kind = a[1] == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
       return "";
     }},
    {"screen",
     [](auto& a, InputEvent& e) -> std::string {
       int w = 0, h = 0;
       if (!ScreenSize(a, w, h)) return kScreenNeeds;
       e.kind = InputEvent::Kind::Resize;
       // Whole numbers up to 16384 are exact in a float, so ApplyToGame gets the same pixels back
       // when it casts to int.
       e.x = static_cast<float>(w);
       e.y = static_cast<float>(h);
       return "";
     }},
    {"ad",
     [](auto& a, InputEvent& e) -> std::string {
       if (a.size() != 1 || a[0] != "close") return "\"ad\" takes only \"close\"";
       e.kind = InputEvent::Kind::AdClose;
       return "";
     }},
    {"focus",
     [](auto& a, InputEvent& e) -> std::string {
       if (a.size() != 1 || (a[0] != "in" && a[0] != "out")) return "\"focus\" needs in|out";
       e.kind = a[0] == "in" ? InputEvent::Kind::FocusIn : InputEvent::Kind::FocusOut;
       return "";
     }},
    {"app",
     [](auto& a, InputEvent& e) -> std::string {
       if (a.size() != 1 || (a[0] != "background" && a[0] != "foreground")) return "\"app\" needs background|foreground";
       e.kind = a[0] == "foreground" ? InputEvent::Kind::AppForeground : InputEvent::Kind::AppBackground;
       return "";
     }},
};

// Lines without a time, which describe the whole script; "" or why the line is bad.
std::string ReadHeader(std::string_view word, const std::vector<std::string_view>& args, InputScript& s) {
  // The one header with two values, so it has to be handled before the test for a single value.
  if (word == "screen") return ScreenSize(args, s.screenW, s.screenH) ? "" : kScreenNeeds;
  if (args.size() != 1) return Quoted(word) + " needs one value";
  if (word == "content") {
    s.content = std::string(args[0]);
  } else if (word == "clock") {
    // Negative values are refused because clockMs uses -1 for "no clock line".
    if (!tabletext::ParseDouble(args[0], s.clockMs) || s.clockMs < 0) return "bad clock " + Quoted(args[0]);
  } else if (word == "ads") {
    if (args[0] != "manual") return "\"ads\" takes only \"manual\"";
    s.adsManual = true;
  } else {
    // Only "pref" is left here, since IsHeader lets no other word through. Repeated lines add up
    // in file order.
    std::string spec;
    if (!Unescape(args[0], spec)) return "broken %-escape in " + Quoted(args[0]);
    s.prefs.push_back(std::move(spec));
  }
  return "";
}

// Must name the same words as ReadHeader handles: a word added only here would be stored as a
// pref.
bool IsHeader(std::string_view w) {
  return w == "screen" || w == "content" || w == "clock" || w == "ads" || w == "pref";
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, std::vector<std::string>& errors) {
  InputScript s;
  std::string_view rest(text);
  int n = 0;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    // Without a newline nl is npos, and substr then takes all that is left, so a last line needs
    // no line end.
    std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so the numbers in messages match the
    // file.
    ++n;
    // Words does not split at CR, so it would otherwise stick to the last word and "up" would not
    // match.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Cuts at the first '#' even inside a word; a key or pref that contains one has to write it as
    // %23.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    auto words = Words(line);
    if (words.empty()) continue;
    // Load relies on this exact "line " prefix when it puts the path in front.
    auto bad = [&](const std::string& why) { errors.push_back("line " + std::to_string(n) + ": " + why); };
    if (IsHeader(words[0])) {
      if (std::string why = ReadHeader(words[0], {words.begin() + 1, words.end()}, s); !why.empty()) bad(why);
      continue;
    }
    InputEvent e;
    if (!tabletext::ParseDouble(words[0], e.at) || e.at < 0) {
      bad("bad time " + Quoted(words[0]) + " (seconds, 0 or more)");
      continue;
    }
    if (words.size() < 2) {
      bad("missing action");
      continue;
    }
    // Timing lines of a recording.
    if (words[1] == "frame") {
      FrameLength f;
      f.at = e.at;
      // Written as !(dt > 0) rather than dt <= 0 so that a NaN would be refused too.
      if (words.size() != 3 || !tabletext::ParseFloat(words[2], f.dt) || !(f.dt > 0) || f.dt > 1) {
        bad("\"frame\" needs a length in seconds (more than 0, at most 1)");
        continue;
      }
      s.frames.push_back(f);
      continue;
    }
    if (words[1] == "end") {
      if (words.size() != 2) {
        bad("\"end\" takes nothing more");
        continue;
      }
      // With several end lines the last one in the file counts, whatever its time.
      s.end = e.at;
      continue;
    }
    const Action* act = nullptr;
    for (auto& a : kActions)
      if (words[1] == a.name) act = &a;
    if (!act) {
      std::string names;
      for (auto& a : kActions) names += (names.empty() ? "" : ", ") + std::string(a.name);
      // These two have no row in kActions because they make no event, so they are added by hand.
      names += ", frame, end";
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
  // ApplyUntil and FrameLengthAt stop at the first entry that is not yet due, so both lists must
  // be sorted. The stable sort keeps a down and an up at the same time in the order they were
  // written.
  std::stable_sort(s.events.begin(), s.events.end(), [](auto& a, auto& b) { return a.at < b.at; });
  std::stable_sort(s.frames.begin(), s.frames.end(), [](auto& a, auto& b) { return a.at < b.at; });
  return s;
}

// Does nothing when the script declares no screen or the sizes already match. From 1080x1920 to
// 540x960 both factors are 0.5, so a press at 200 300 lands at 100 150.
void InputScript::ScaleTo(int w, int h) {
  if (screenW <= 0 || screenH <= 0 || w <= 0 || h <= 0 || (w == screenW && h == screenH)) return;
  const float sx = static_cast<float>(w) / static_cast<float>(screenW);
  const float sy = static_cast<float>(h) / static_cast<float>(screenH);
  for (auto& e : events) {
    if (e.kind == InputEvent::Kind::Down || e.kind == InputEvent::Kind::Move || e.kind == InputEvent::Kind::Up) {
      e.x *= sx;
      e.y *= sy;
    } else if (e.kind == InputEvent::Kind::Resize) {
      // Rounded because ApplyToGame cuts to int, and held at 1 or more because a small size could
      // round to 0: 4 * 0.1 = 0.4 gives 0, then 1.
      e.x = std::max(1.0f, std::round(e.x * sx));
      e.y = std::max(1.0f, std::round(e.y * sy));
    }
  }
  // The coordinates now belong to this size, so a second call with the same w and h changes
  // nothing.
  screenW = w;
  screenH = h;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::error_code ec;
  // Opening a folder as a stream can succeed on Linux and fail only at the first read, so it is
  // tested for first. With ec a missing path does not throw; it falls through to the failed open
  // below.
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
  // The last block is usually short, which makes read fail although bytes arrived; gcount lets
  // them in. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    // Tested after each block, so at most one block beyond the limit is ever held.
    if (text.size() > kMaxBytes) {
      error = path + ": the input script is longer than " + std::to_string(kMaxBytes >> 20) + " MiB";
      return false;
    }
  }
  // The normal end of the file sets only eof and fail, so bad means a real read error.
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
  // Reached only without errors, so out keeps its old value after any failure.
  out = std::move(s);
  return true;
}

void InputPlayer::ApplyUntil(double t) {
  ApplyUntil(t, [this](const InputEvent& e) { ApplyToGame(e); });
}

// The 1e-9 lets an event through when summed frame times end a hair below its time. next_ moves on
// before apply runs, so Done() is already true while the last event is handled.
void InputPlayer::ApplyUntil(double t, const std::function<void(const InputEvent&)>& apply) {
  while (next_ < script_.events.size() && script_.events[next_].at <= t + 1e-9) apply(script_.events[next_++]);
}

// A frame line holds until the next one: with 0.016 at 0 and 0.033 at 2, t = 1 gives 0.016 and t =
// 2 gives 0.033. When several lines are passed at once, the latest wins.
float InputPlayer::FrameLengthAt(double t) {
  while (nextFrame_ < script_.frames.size() && script_.frames[nextFrame_].at <= t + 1e-9)
    dt_ = script_.frames[nextFrame_++].dt;
  return dt_;
}

void InputPlayer::ApplyToGame(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::Down: eng::Input::PointerPress({e.x, e.y}); break;
    case InputEvent::Kind::Move: eng::Input::PointerMove({e.x, e.y}); break;
    case InputEvent::Kind::Up: eng::Input::PointerRelease({e.x, e.y}); break;
    case InputEvent::Kind::KeyDown: eng::Input::SetKey(e.key, true); break;
    case InputEvent::Kind::KeyUp: eng::Input::SetKey(e.key, false); break;
    case InputEvent::Kind::Resize: eng::Input::SetScreenSize(static_cast<int>(e.x), static_cast<int>(e.y)); break;
    case InputEvent::Kind::AdClose:
      // An "ad close" line that comes while no video is showing is dropped.
      if (eng::sdk::AdMediation::IsShowingVideo()) eng::sdk::AdMediation::Close();
      break;
    case InputEvent::Kind::FocusIn:
    case InputEvent::Kind::FocusOut:
      if (onFocus) onFocus(e.kind == InputEvent::Kind::FocusIn);
      break;
    case InputEvent::Kind::AppBackground:
    case InputEvent::Kind::AppForeground:
      if (onApp) onApp(e.kind == InputEvent::Kind::AppForeground);
      break;
  }
}

}  // namespace tovrin
