#pragma once
// The engine's task manager as the game sees it: the frame rate averaged over the last frames
// the application ran (the application reports each frame's time).

#include <cstdint>

namespace Tessel::Core
{
class TaskManager
{
public:
  static constexpr uint32_t kAveragedFrames = 60u;

  // Frames per second over the last kAveragedFrames frames (fewer at the start); 0 before any
  // frame with a positive time.
  static float getAvgFPS();
  static void recordFrameTime(float p_Seconds);
  static void reset();
};
} // namespace Tessel::Core
