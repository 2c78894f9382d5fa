#pragma once
// The game's time warp: the frame loop advances the game by the real frame time times this
// modifier (1 normal). It never goes below 0.1: at 0 or less every clock of the game would
// stop or run backwards.

namespace Tessel::Foundation
{
class TimeWarp
{
public:
  static constexpr float kMinimumTimeWarp = 0.1f;
  static float getTimeWarpModifier() { return ms_TimeWarpModifier; }
  static void setTimeWarpModifier(float p_Modifier) { ms_TimeWarpModifier = p_Modifier < kMinimumTimeWarp ? kMinimumTimeWarp : p_Modifier; }

private:
  static inline float ms_TimeWarpModifier = 1.0f;
};
} // namespace Tessel::Foundation
