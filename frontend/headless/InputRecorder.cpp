/*
 * Turns what the engine's input reports, and what the front end tells it, into timed script lines.
 * Open writes the header and then installs a watcher; SavePrefs adds the starting values without a
 * time; after that each event passes through Line, stamped with the last SetTime. An open file is
 * the one sign of being active, so calls that write do nothing before Open or after Finish.
 */
#include "frontend/headless/InputRecorder.h"

#include <charconv>
#include <cstdio>
#include <variant>

#include "engine/core/Input.h"
#include "engine/prefs/Prefs.h"

namespace tovrin {
namespace {

// Keeps a value on one script token: "%XX" for "%", "#", spaces and controls.
std::string Escape(const std::string& s) {
  std::string out;
  // Unsigned matters: as signed char, UTF-8 bytes above 0x7f would be negative and be escaped as
  // controls. "a b" becomes "a%20b".
  for (unsigned char c : s) {
    if (c <= 0x20 || c == 0x7f || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string InputRecorder::Number(double v) {
  // Without an exponent the largest double takes 309 digits and tiny ones over 300 decimals, so
  // 400 is enough.
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

// Not widened to double: 0.1f gives "0.1" here, but 0.10000000149011612 as a double.
std::string InputRecorder::Number(float v) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

InputRecorder::~InputRecorder() {
  // The watcher holds this pointer, so it must not outlive the recorder.
  if (active()) eng::Input::SetWatcher(nullptr);
}

bool InputRecorder::Open(const std::string& path, const Start& start, std::string& why) {
  out_.open(path, std::ios::trunc);
  if (!out_) {
    why = "cannot write the recording " + path;
    return false;
  }
  live_ = start.live;
  out_ << "# tovrin recording: replay with --input\n";
  out_ << "content " << start.content << "\n";
  out_ << "screen " << start.screenW << " " << start.screenH << "\n";
  out_ << "clock " << Number(start.clockMs) << "\n";
  if (start.adsManual) out_ << "ads manual\n";
  out_.flush();
  if (!out_) {
    why = "cannot write the recording " + path;
    out_.close();
    return false;
  }
  // Installed only once the header is written, so a failed Open leaves no watcher behind.
  eng::Input::SetWatcher([this](eng::Input::Change c, eng::Vec2 p, const std::string& key) {
    std::string xy = " " + Number(p.x) + " " + Number(p.y);
    switch (c) {
      case eng::Input::Change::Press: Line("down" + xy); break;
      case eng::Input::Change::Move: Line("move" + xy); break;
      case eng::Input::Change::Release: Line("up" + xy); break;
      case eng::Input::Change::KeyDown: Line("key " + Escape(key) + " down"); break;
      case eng::Input::Change::KeyUp: Line("key " + Escape(key) + " up"); break;
    }
  });
  return true;
}

void InputRecorder::SavePrefs() {
  if (!active()) return;
  for (const auto& [key, value] : eng::Prefs::Global().All()) {
    std::string spec = key + "=";
    if (auto* i = std::get_if<int>(&value)) spec += "int:" + std::to_string(*i);
    else if (auto* f = std::get_if<float>(&value)) spec += "float:" + Number(*f);
    else spec += "text:" + std::get<std::string>(value);
    // The whole setting is escaped, key included, to stay one token: coins holding 5 gives "pref
    // coins=int:5".
    out_ << "pref " << Escape(spec) << "\n";
  }
  out_.flush();
}

void InputRecorder::Line(const std::string& text) {
  if (!active()) return;
  out_ << Number(t_) << " " << text << "\n";
  out_.flush();
}

void InputRecorder::FrameLength(float dt) {
  // The first length is written even if it equals the default dt_; later ones only on a change, so
  // 0.016, 0.016, 0.02 gives two lines.
  if (!live_ || (wroteFrame_ && dt == dt_)) return;
  wroteFrame_ = true;
  dt_ = dt;
  Line("frame " + Number(dt));
}

void InputRecorder::Resized(int w, int h) { Line("screen " + std::to_string(w) + " " + std::to_string(h)); }
void InputRecorder::AdClosed() { Line("ad close"); }
void InputRecorder::Focus(bool in) { Line(in ? "focus in" : "focus out"); }
void InputRecorder::App(bool foreground) { Line(foreground ? "app foreground" : "app background"); }

void InputRecorder::Finish() {
  if (!active()) return;
  // Must come before the close, since Line writes nothing once the file is shut.
  Line("end");
  eng::Input::SetWatcher(nullptr);
  out_.close();
}

}  // namespace tovrin
