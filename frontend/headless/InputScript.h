#pragma once
#include <string>
#include <vector>

namespace tovrin {

// A scripted player: one event a line, "AT_SECONDS ACTION [ARGS]" with
// down X Y | move X Y | up X Y (pixels, origin bottom-left) | key NAME down|up.
// "#" starts a comment.
struct InputEvent {
  double at = 0;
  enum class Kind { Down, Move, Up, KeyDown, KeyUp } kind = Kind::Down;
  float x = 0, y = 0;
  std::string key;
};

struct InputScript {
  std::vector<InputEvent> events;  // in time order (stable for equal times)
  // Parses text; bad lines are reported in errors ("line N: why") and skipped.
  static InputScript Parse(const std::string& text, std::vector<std::string>& errors);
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
