#include "TesselCoreTaskManager.h"

#include <array>

namespace Tessel::Core
{
namespace
{
struct FrameTimes
{
  std::array<float, TaskManager::kAveragedFrames> seconds{};
  uint32_t next = 0u;
  uint32_t count = 0u;
  uint64_t total = 0u;
};

FrameTimes& frameTimes()
{
  static FrameTimes s_Times;
  return s_Times;
}
} // namespace

float TaskManager::getAvgFPS()
{
  const FrameTimes& times = frameTimes();
  float total = 0.0f;
  for (uint32_t i = 0u; i < times.count; ++i)
    total += times.seconds[i];
  return total > 0.0f ? static_cast<float>(times.count) / total : 0.0f;
}

void TaskManager::recordFrameTime(float p_Seconds)
{
  FrameTimes& times = frameTimes();
  ++times.total;
  // A frame without a positive time says nothing about the rate.
  if (!(p_Seconds > 0.0f))
    return;
  times.seconds[times.next] = p_Seconds;
  times.next = (times.next + 1u) % kAveragedFrames;
  if (times.count < kAveragedFrames)
    ++times.count;
}

uint64_t TaskManager::getTotalFrameCounter()
{
  return frameTimes().total;
}

void TaskManager::setTotalFrameCounter(uint64_t p_Frames)
{
  frameTimes().total = p_Frames;
}

void TaskManager::reset()
{
  frameTimes() = FrameTimes();
}
} // namespace Tessel::Core
