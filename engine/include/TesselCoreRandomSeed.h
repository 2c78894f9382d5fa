#pragma once
// The seed of a run's random numbers. The game's draws (Math2::Util::randomFloat and randomInt)
// start over from a seed made of a game mode and a level's name, so that a level's draws follow
// from the mode and the level alone, not from what was drawn before it (a menu's or a loading
// screen's draws, as many as its frames were). Every draw of the game's rules and behaviours goes
// through those two generators; a draw that must not follow the level's sequence takes its own
// state.

#include <cstdint>
#include <string>

namespace Tessel::Core::RandomSeed
{
// The seed of a mode and a level: FNV-1a over the mode's text, a zero byte and the level's name.
// Never 0; an empty mode (no --gamemode) is a mode like any other.
uint32_t of(const std::string& p_GameMode, const std::string& p_Level);
// Seeds the float generator with of(p_GameMode, p_Level) and the integer generator with that
// seed's bits turned round by sixteen, so that the two do not draw one sequence.
void seed(const std::string& p_GameMode, const std::string& p_Level);
// Seeds the generators for the running application's game mode and the given level.
void seedForLevel(const std::string& p_Level);
} // namespace Tessel::Core::RandomSeed
