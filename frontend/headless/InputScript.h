#pragma once
#include <functional>
#include <string>
#include <vector>

namespace tovrin {

// A scripted player: one event a line, "AT_SECONDS ACTION [ARGS]" with
// down X Y | move X Y | up X Y (pixels, origin bottom-left) | key NAME down|up
// | app background|foreground (the app leaves for the background or comes back).
// "#" starts a comment; a line may end in CR. Numbers follow the data tables'
// grammar (tabletext::ParseDouble / ParseFloat).
//
// A recording (what a session received, written by InputRecorder) adds:
//   screen W H        the screen the coordinates are for; they are scaled to
//                     the real one (any script may say this)
//   content HASH      the content version it was made with
//   clock MS          where the wall clock started (ms since 1970)
//   ads manual        videos stay up until an "ad close" line closes them
//   pref SPEC         a saved value at start, as --pref takes it (%XX escapes)
//   AT frame DT       from this frame on each frame lasts DT seconds; a script
//                     with frame lines runs on the game's unscaled clock
//   AT screen W H     the screen changed size
//   AT ad close       the player closed the video
//   AT focus in|out   the window gained or lost the focus
//   AT end            the recording ends here
struct InputEvent {
  double at = 0;
  enum class Kind { Down, Move, Up, KeyDown, KeyUp, Resize, AdClose, FocusIn, FocusOut, AppBackground, AppForeground } kind = Kind::Down;
  float x = 0, y = 0;  // pointer position; for Resize the new width and height
  std::string key;
};

struct FrameLength {
  double at = 0;
  float dt = 1.0f / 60.0f;
};

struct InputScript {
  // Scripts longer than this are refused rather than read into memory.
  static constexpr size_t kMaxBytes = 64u << 20;

  std::vector<InputEvent> events;  // in time order (stable for equal times)
  int screenW = 0, screenH = 0;    // declared screen; 0: the coordinates are the real screen's
  std::string content;             // content version of a recording
  double clockMs = -1;             // wall clock at the start of a recording
  bool adsManual = false;
  std::vector<std::string> prefs;  // KEY=kind:value
  std::vector<FrameLength> frames; // in time order
  double end = -1;                 // time the recording ends; -1: no end line

  // Frame lines make the script run on the game's unscaled clock with their
  // frame lengths; without them frames are 1/60 s on a fixed-step clock.
  bool live() const { return !frames.empty(); }
  // Scales the pointer coordinates from the declared screen to w x h.
  void ScaleTo(int w, int h);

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
  // Applies every event due by t; `apply` handles each (default: ApplyToGame).
  void ApplyUntil(double t);
  void ApplyUntil(double t, const std::function<void(const InputEvent&)>& apply);
  // The length of the frame that starts at t (1/60 s unless frame lines say otherwise).
  float FrameLengthAt(double t);
  bool Done() const { return next_ >= script_.events.size(); }
  const InputScript& script() const { return script_; }
  // Called for focus lines (in = true); nothing when unset.
  std::function<void(bool)> onFocus;
  // Called for app lines (foreground = true); nothing when unset.
  std::function<void(bool)> onApp;

  // Pointer and keys to the engine's input, ad close to the ad stand-in,
  // screen size to the input, focus to onFocus.
  void ApplyToGame(const InputEvent& e);

 private:
  InputScript script_;
  size_t next_ = 0;
  size_t nextFrame_ = 0;
  float dt_ = 1.0f / 60.0f;
};

}  // namespace tovrin
