/*
 * Numbers the game's screens from 0 without gaps, so kGameStateCount can bound a loop over them.
 */
#pragma once

namespace tovrin {

enum class GameState : int { None = 0, Loading = 1, Select = 2, Main = 3, Battle = 4, GameOver = 5 };
constexpr int kGameStateCount = 6;
const char* EnumName(GameState s);

}  // namespace tovrin
