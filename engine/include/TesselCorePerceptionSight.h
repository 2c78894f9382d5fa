#pragma once
// The actors' sight of the player: every frame before the behaviours decide, each AI actor of
// the level whose perception looks (sight bit 0x1) and that has the player within its sight
// radius, inside the half-range of directions about where it looks and in a clear line, is
// told so by a game message of type 2 from the player, the first frame it sees the player and
// then every sighting interval while it keeps seeing it.

namespace Tessel::Core
{
class Level;

class PerceptionSight
{
public:
  // Seconds between two sighting messages to an actor that keeps seeing the player.
  static constexpr float kSightingInterval = 0.5f;

  // Looks for the player from every AI actor of the level; the messages go out with the
  // level's next message delivery. The number of actors told comes back.
  static unsigned lookForPlayer(const Level& p_Level, float p_Seconds);
};
} // namespace Tessel::Core
