#pragma once
#include <iosfwd>
#include <string>

#include "frontend/headless/GameSession.h"

namespace tovrin {

struct LevelToolOptions {
  SessionOptions session;
  int level = 1;
  bool json = false;
  int from = 1;
  int to = 50;
  std::string pngDir;  // level prove: maps of the lost levels go here
  int jobs = 0;        // level prove: worker processes; 0 = one per core, at most 8
  std::string png;     // level render N: the map's file
  std::string dir;     // level render --from --to: the contact sheets' folder
  std::string size;    // level render: WxH of a map (of one cell on a sheet)
};

// `tovrin level show N [--json]`: the level's pieces and items as the game builds them.
int LevelShow(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);
// `tovrin level check [--from A] [--to B]`: builds every level of the range
// and lists its problems; 1 when there is any, 2 for bad arguments.
int LevelCheck(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);

// `tovrin level prove [--from A] [--to B] [--json] [--png-dir DIR]`: a bot
// plays every level of the range through the battle screen's pointer; one
// line per level and a summary. 1 when a hand-made level (1-11) is lost.
int LevelProve(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);

// `tovrin level render N --png FILE [--size WxH]` (level > 0), or
// `tovrin level render --from A --to B --dir DIR [--size WxH]` (level 0):
// top-down maps; 2 for bad arguments or an unwritable folder.
int LevelRender(const LevelToolOptions& opt, std::ostream& out, std::ostream& err);

int LevelShow(const LevelToolOptions& opt);
int LevelRender(const LevelToolOptions& opt);
int LevelCheck(const LevelToolOptions& opt);
int LevelProve(const LevelToolOptions& opt);

}  // namespace tovrin
