/*
 * Holds the frame rate to a target by making the calling thread wait out the rest of each frame.
 * waitForTargetFrameRate measures the time since its previous call ended, lets
 * computeFramePacingWait split what is left into a coarse sleep and a busy wait, and stores the
 * new end time for the next call. That state sits in unlocked globals, so the calls belong on one
 * thread.
 */
#include "TesselRendererSystemFramePacing.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "platform/TesselRendererPlatformClock.h"

#include <algorithm>

namespace Tessel::Renderer::System
{
uint64_t ms_LastFramePacingTime = 0u;
uint64_t ms_LastFrameIntervalNs = 0u;

namespace
{
constexpr uint64_t kNanosecondsPerMillisecond = 1000000u;
// Kept out of the sleep: the system sleep may overshoot by about this much.
constexpr uint64_t kSpinMarginMs = 2u;
constexpr double kMaximumTargetNs = 1.0e18;
} // namespace

FramePacingWait computeFramePacingWait(uint64_t p_ElapsedNs, float p_TargetFrameTimeInMs, bool p_VsyncEnabled)
{
  FramePacingWait wait;
  // The negated test also rejects a NaN target, which a plain "<= 0" would let through.
  if (p_VsyncEnabled || !(p_TargetFrameTimeInMs > 0.0f))
    return wait;
  // Capped so that absurd targets still convert to a defined nanosecond count.
  const uint64_t targetNs =
      uint64_t(std::min(double(p_TargetFrameTimeInMs) * double(kNanosecondsPerMillisecond), kMaximumTargetNs));
  if (targetNs <= p_ElapsedNs)
    return wait;
  wait.remainingNs = targetNs - p_ElapsedNs;
  const uint64_t wholeMs = wait.remainingNs / kNanosecondsPerMillisecond;
  // With a 16 ms target and 10 ms elapsed, 6 ms remain: 4 are slept and the last 2 are spun.
  wait.sleepMs = wholeMs > kSpinMarginMs ? wholeMs - kSpinMarginMs : 0u;
  return wait;
}

void waitForTargetFrameRate()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Wait For Target Frame Rate", 0x80FF00FFu);
  static const Foundation::Name kTimingName("Time Since Last Frame");

  // Zero means no frame yet: the first call then measures almost nothing and, when pacing applies,
  // waits nearly the full target.
  if (ms_LastFramePacingTime == 0u)
    ms_LastFramePacingTime = Platform::getMonotonicTimeNs();
  const uint64_t elapsedNs = Platform::getMonotonicTimeNs() - ms_LastFramePacingTime;

  const FramePacingWait wait =
      computeFramePacingWait(elapsedNs, Settings::getTargetFrameTimeInMs(), Settings::isVsyncEnabled());
  if (wait.remainingNs > 0u)
  {
    const uint64_t startNs = Platform::getMonotonicTimeNs();
    if (wait.sleepMs > 0u)
      Platform::sleepUntilMonotonicTimeNs(startNs + wait.sleepMs * kNanosecondsPerMillisecond);
    while (Platform::getMonotonicTimeNs() - startNs < wait.remainingNs)
    {
    }
  }

  // In microseconds and without this wait, whereas ms_LastFrameIntervalNs includes it.
  Statistics::recordCpuTiming(kTimingName.m_Hash, elapsedNs / 1000u);
  const uint64_t endNs = Platform::getMonotonicTimeNs();
  ms_LastFrameIntervalNs = endNs - ms_LastFramePacingTime;
  ms_LastFramePacingTime = endNs;
}
} // namespace Tessel::Renderer::System
