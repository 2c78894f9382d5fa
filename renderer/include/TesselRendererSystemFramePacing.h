#pragma once
// Frame pacing: with vertical synchronisation off, the render thread holds every frame to the
// target frame time of the settings (a coarse sleep, then a short busy spin).

#include <cstdint>

namespace Tessel::Renderer::System
{
// Monotonic-clock time (nanoseconds) at which the previous pacing point finished waiting; 0
// before the first call.
extern uint64_t ms_LastFramePacingTime;
// Nanoseconds from the previous pacing point to the last one, its wait included: the frame
// time the player sees; 0 before the first frame.
extern uint64_t ms_LastFrameIntervalNs;

// The wait of one pacing point, derived from the time since the previous one.
struct FramePacingWait
{
  // Nanoseconds still to wait; 0 when vsync is on or the frame already took the target time.
  uint64_t remainingNs = 0u;
  // Whole milliseconds slept before the spin; the last 2 ms (and any fraction) are spun.
  uint64_t sleepMs = 0u;
};
FramePacingWait computeFramePacingWait(uint64_t p_ElapsedNs, float p_TargetFrameTimeInMs, bool p_VsyncEnabled);

// Once per frame, after submission: waits out the rest of the target frame time when vsync is off
// and records "Time Since Last Frame".
void waitForTargetFrameRate();
} // namespace Tessel::Renderer::System
