/*
 * Checks how long a frame waits to reach its target time, first as plain arithmetic and then
 * through the real pacing call. One test feeds computeFramePacingWait a table of times and
 * compares exact results. The other calls waitForTargetFrameRate twice with vsync on and reads the
 * state it leaves in System and Statistics.
 */
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFramePacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Tessel::Renderer;

TEST(FramePacingTest, WaitFollowsTheTimeSinceTheLastPacingPoint)
{
  constexpr uint64_t kMs = 1000000u;
  constexpr float kTarget = 16.666666f;
  // Comes to 16666666 ns. The table compares nanoseconds exactly, so its expected values derive
  // from the same float target.
  const uint64_t targetNs = uint64_t(double(kTarget) * 1.0e6);
  struct Case
  {
    const char* label;
    uint64_t elapsedNs;
    float targetMs;
    bool vsync;
    uint64_t remainingNs;
    uint64_t sleepMs;
  };
  // The sleep is the whole milliseconds left minus two, and never below zero: 5 ms of work leaves
  // 11666666 ns, so 11 - 2 = 9, while 2.5 ms left gives 0.
  const Case cases[] = {
      {"vsync on never waits", 5u * kMs, kTarget, true, 0u, 0u},
      {"5 ms of work: sleep 9 ms, spin the rest", 5u * kMs, kTarget, false, targetNs - 5u * kMs, 9u},
      {"2.5 ms left is spun entirely", targetNs - 2500000u, kTarget, false, 2500000u, 0u},
      {"3.5 ms left sleeps 1 ms", targetNs - 3500000u, kTarget, false, 3500000u, 1u},
      {"a frame over the target does not wait", 20u * kMs, kTarget, false, 0u, 0u},
      {"a frame of exactly the target does not wait", targetNs, kTarget, false, 0u, 0u},
      {"first call waits almost the whole target", 0u, kTarget, false, targetNs, 14u},
      {"no target", 0u, 0.0f, false, 0u, 0u},
      {"negative target", 0u, -5.0f, false, 0u, 0u},
      {"NaN target", 0u, std::numeric_limits<float>::quiet_NaN(), false, 0u, 0u},
      {"an absurd target is capped", 0u, 1.0e30f, false, 1000000000000000000u, 999999999998u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    const System::FramePacingWait wait = System::computeFramePacingWait(c.elapsedNs, c.targetMs, c.vsync);
    EXPECT_EQ(wait.remainingNs, c.remainingNs);
    EXPECT_EQ(wait.sleepMs, c.sleepMs);
  }
}

TEST(FramePacingTest, VsyncOnRecordsTheFrameTimeAndMovesThePacingPoint)
{
  const bool savedVsync = Settings::ms_GeneralSettings.vsync;
  Settings::ms_GeneralSettings.vsync = true;
  const uint32_t timingName = Foundation::Name("Time Since Last Frame").m_Hash;
  // Drops any older entry, so that finding one below proves these calls recorded it.
  Statistics::ms_CpuTimings.erase(timingName);

  System::waitForTargetFrameRate();
  const uint64_t first = System::ms_LastFramePacingTime;
  EXPECT_NE(first, 0u);
  System::waitForTargetFrameRate();
  // Equality is allowed because the clock may not tick between two calls this close.
  EXPECT_GE(System::ms_LastFramePacingTime, first);
  const auto timing = Statistics::ms_CpuTimings.find(timingName);
  ASSERT_NE(timing, Statistics::ms_CpuTimings.end());
  EXPECT_GE(timing->second.timeInMs, 0.0f);
  EXPECT_LE(timing->second.timeInMs, 1000.0f);
  Settings::ms_GeneralSettings.vsync = savedVsync;
}
