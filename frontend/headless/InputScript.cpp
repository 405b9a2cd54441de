#include "frontend/headless/InputScript.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/sdk/AdMediation.h"

namespace tovrin {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" escapes back to bytes; false on a broken escape.
bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1, lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

bool ScreenSize(std::istringstream& ls, int& w, int& h) {
  long long a = 0, b = 0;
  if (!(ls >> a >> b)) return false;
  if (a <= 0 || b <= 0 || a > 16384 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

void InputScript::ScaleTo(int w, int h) {
  if (screenW <= 0 || screenH <= 0 || w <= 0 || h <= 0 || (w == screenW && h == screenH)) return;
  const float sx = static_cast<float>(w) / static_cast<float>(screenW);
  const float sy = static_cast<float>(h) / static_cast<float>(screenH);
  for (auto& e : events) {
    if (e.kind == InputEvent::Kind::Down || e.kind == InputEvent::Kind::Move || e.kind == InputEvent::Kind::Up ||
        e.kind == InputEvent::Kind::Resize) {
      e.x *= sx;
      e.y *= sy;
    }
  }
  for (auto& e : events)
    if (e.kind == InputEvent::Kind::Resize) e.x = std::round(e.x), e.y = std::round(e.y);
  screenW = w;
  screenH = h;
}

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
    // Lines without a time describe the whole script.
    if (atText == "screen" || atText == "content" || atText == "clock" || atText == "ads" || atText == "pref") {
      std::string arg, extra;
      if (atText == "screen") {
        if (!ScreenSize(ls, s.screenW, s.screenH)) {
          bad("\"screen\" needs W H (whole pixels, 1 to 16384)");
          continue;
        }
      } else if (!(ls >> arg)) {
        bad("\"" + atText + "\" needs a value");
        continue;
      } else if (atText == "content") {
        s.content = arg;
      } else if (atText == "clock") {
        try {
          size_t used = 0;
          double ms = std::stod(arg, &used);
          if (used != arg.size() || !std::isfinite(ms) || ms < 0) throw std::invalid_argument("clock");
          s.clockMs = ms;
        } catch (...) {
          bad("bad clock \"" + arg + "\"");
          continue;
        }
      } else if (atText == "ads") {
        if (arg != "manual") {
          bad("\"ads\" takes only \"manual\"");
          continue;
        }
        s.adsManual = true;
      } else {
        std::string spec;
        if (!Unescape(arg, spec)) {
          bad("broken %-escape in \"" + arg + "\"");
          continue;
        }
        s.prefs.push_back(spec);
      }
      if (ls >> extra) bad("unexpected \"" + extra + "\"");
      continue;
    }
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
      if (std::string raw = e.key; !Unescape(raw, e.key)) {
        bad("broken %-escape in \"" + raw + "\"");
        continue;
      }
      e.kind = dir == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    } else if (action == "frame") {
      FrameLength f;
      f.at = e.at;
      std::string dtText, extra;
      try {
        if (!(ls >> dtText)) throw std::invalid_argument("dt");
        size_t used = 0;
        f.dt = std::stof(dtText, &used);
        if (used != dtText.size() || !std::isfinite(f.dt) || !(f.dt > 0) || f.dt > 1) throw std::invalid_argument("dt");
      } catch (...) {
        bad("\"frame\" needs a length in seconds (more than 0, at most 1)");
        continue;
      }
      if (ls >> extra) {
        bad("unexpected \"" + extra + "\"");
        continue;
      }
      s.frames.push_back(f);
      continue;
    } else if (action == "screen") {
      int w = 0, h = 0;
      if (!ScreenSize(ls, w, h)) {
        bad("\"screen\" needs W H (whole pixels, 1 to 16384)");
        continue;
      }
      e.kind = InputEvent::Kind::Resize;
      e.x = static_cast<float>(w);
      e.y = static_cast<float>(h);
    } else if (action == "ad") {
      std::string what;
      if (!(ls >> what) || what != "close") {
        bad("\"ad\" takes only \"close\"");
        continue;
      }
      e.kind = InputEvent::Kind::AdClose;
    } else if (action == "focus") {
      std::string dir;
      if (!(ls >> dir) || (dir != "in" && dir != "out")) {
        bad("\"focus\" needs in|out");
        continue;
      }
      e.kind = dir == "in" ? InputEvent::Kind::FocusIn : InputEvent::Kind::FocusOut;
    } else if (action == "end") {
      std::string extra;
      if (ls >> extra) {
        bad("unexpected \"" + extra + "\"");
        continue;
      }
      s.end = e.at;
      continue;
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
  std::stable_sort(s.frames.begin(), s.frames.end(), [](auto& a, auto& b) { return a.at < b.at; });
  return s;
}

void InputPlayer::ApplyUntil(double t) {
  ApplyUntil(t, [this](const InputEvent& e) { ApplyToGame(e); });
}

void InputPlayer::ApplyUntil(double t, const std::function<void(const InputEvent&)>& apply) {
  while (next_ < script_.events.size() && script_.events[next_].at <= t + 1e-9) apply(script_.events[next_++]);
}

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
      if (eng::sdk::AdMediation::IsShowingVideo()) eng::sdk::AdMediation::Close();
      break;
    case InputEvent::Kind::FocusIn:
    case InputEvent::Kind::FocusOut:
      if (onFocus) onFocus(e.kind == InputEvent::Kind::FocusIn);
      break;
  }
}

}  // namespace tovrin
