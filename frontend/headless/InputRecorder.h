#pragma once
#include <fstream>
#include <string>

namespace tovrin {

// Writes what a session received as an input script that replays to the
// same trace: the pointer and key changes the game was fed (watched at the
// engine's input, so whatever routed them), plus the screen, the clock, the
// saved values at start, the content version and, on a game-time clock, the
// length of every frame that differs from the one before. Lines are flushed
// as they are written, so a session that dies still leaves its recording.
class InputRecorder {
 public:
  struct Start {
    int screenW = 1080, screenH = 1920;
    double clockMs = 0;       // the wall clock the session starts at
    std::string content;      // content version
    bool adsManual = false;   // videos wait for the player's close
    bool live = false;        // frames of any length on the game's unscaled clock
  };

  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // Creates or empties the file and writes the header; false and why when
  // the file cannot be written. Starts watching the engine's input.
  bool Open(const std::string& path, const Start& start, std::string& why);
  bool active() const { return out_.is_open(); }

  // The saved values as they stand now (before the first scene loads).
  void SavePrefs();
  // The time on the script's clock of what is fed next.
  void SetTime(double t) { t_ = t; }
  // The length of the frame starting at the current time.
  void FrameLength(float dt);
  void Resized(int w, int h);
  void AdClosed();
  void Focus(bool in);
  void App(bool foreground);
  // Writes the end line at the current time and closes the file.
  void Finish();

  // Shortest text without an exponent that reads back as the same number.
  static std::string Number(double v);
  static std::string Number(float v);

 private:
  void Line(const std::string& text);
  std::ofstream out_;
  double t_ = 0;
  float dt_ = 1.0f / 60.0f;
  bool live_ = false, wroteFrame_ = false;
};

}  // namespace tovrin
