#pragma once
// The engine's task manager as the game sees it: the frame rate averaged over the last frames
// the application ran (the application reports each frame's time), and the count of frames
// run since start (behaviours that spread work over frames pick their share by it).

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
  // Counts the frame whatever its time.
  static void recordFrameTime(float p_Seconds);
  static uint64_t getTotalFrameCounter();
  // Tests and tools that drive behaviours frame by frame without the application.
  static void setTotalFrameCounter(uint64_t p_Frames);
  static void reset();
};
} // namespace Tessel::Core
