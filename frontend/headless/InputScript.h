#pragma once
#include <string>
#include <vector>

namespace tovrin {

// A scripted player: one event a line, "AT_SECONDS ACTION [ARGS]" with
// down X Y | move X Y | up X Y (pixels, origin bottom-left) | key NAME down|up.
// "#" starts a comment; a line may end in CR. Numbers follow the data tables'
// grammar (tabletext::ParseDouble / ParseFloat).
struct InputEvent {
  double at = 0;
  enum class Kind { Down, Move, Up, KeyDown, KeyUp } kind = Kind::Down;
  float x = 0, y = 0;
  std::string key;
};

struct InputScript {
  // Scripts longer than this are refused rather than read into memory.
  static constexpr size_t kMaxBytes = 64u << 20;

  std::vector<InputEvent> events;  // in time order (stable for equal times)
  // Parses text; bad lines are reported in errors ("line N: why") and skipped.
  static InputScript Parse(const std::string& text, std::vector<std::string>& errors);
  // Reads and parses the script at path. False, with one line in error, when
  // the path is a folder, cannot be read, is too long, or has a bad line
  // ("PATH:N: why", the first bad line).
  static bool Load(const std::string& path, InputScript& out, std::string& error);
};

// Feeds the events that are due to the engine's input.
class InputPlayer {
 public:
  explicit InputPlayer(InputScript s) : script_(std::move(s)) {}
  void ApplyUntil(double t);
  bool Done() const { return next_ >= script_.events.size(); }

 private:
  InputScript script_;
  size_t next_ = 0;
};

}  // namespace tovrin
