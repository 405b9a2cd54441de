#pragma once
#include <string>
#include <vector>

#include "frontend/tools/RideGrid.h"

namespace tovrin {

// How one bot run ended.
struct BotOutcome {
  int level = 0;
  bool ended = false;  // the run ended (won or lost) within the time allowed
  bool won = false;
  double multiplier = 0;
  int coins = 0;          // picked up in the run
  double runSeconds = 0;  // from the start of the ride to the end of the run
  // For a loss: "saw" (cut), "fall" (no ground under the wheels), "worn"
  // (obstacles wore the stick away), "timeout" (the run did not end) or
  // "no-start" (the level never started); empty for a win.
  std::string cause;
  std::string what;     // the item (or, for a fall, the road piece) met there
  float distance = 0;   // road distance from the road's start where it ended
  float roadLength = 0; // the road's full length
};

struct BotOptions {
  std::string resources;
  std::string dataDir;  // empty: a fresh folder under the temp folder, removed afterwards
  std::string tracePath;
  std::vector<std::string> prefs;  // extra saved values, as `--pref` takes them
  int screenW = 1080, screenH = 1920;
  double maxSeconds = 90;  // give up a run after this long
};

// A player that wins levels: it surveys the level as the checker builds it,
// plans a spread for every stretch of road clear of hazards and ground under
// the wheels, taking pads and coins where it can, then plays the level
// headless with a finger on the battle screen (pointer down, moves, up) the
// way a person would, steering the legs along the plan. It reads the game
// only to watch it, as a player watches the screen.
class PlayBot {
 public:
  explicit PlayBot(BotOptions opt) : opt_(std::move(opt)) {}

  // Plays level lv once in a fresh game (a new rider) and reports the end.
  BotOutcome Play(int lv);

  // The half-spread to hold at each sample of the grid.
  static std::vector<float> Plan(const RideGrid& g);

 private:
  BotOptions opt_;
};

}  // namespace tovrin
