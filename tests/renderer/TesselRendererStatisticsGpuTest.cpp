/*
 * Runs GPU timestamp queries on a real Vulkan device and checks in which frame their results reach
 * the statistics. The fixture starts the Vulkan system before the query pool and shuts the pool
 * down first. Its frame() reads back, resets and then records timed scopes, so a timing goes from
 * a pending bit in its entry to a value in ms_GpuTimings on the third frame. The tables are
 * static, so the tests erase their names before measuring.
 */
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace Tessel::Renderer;

namespace
{
class StatisticsGpuTest : public Testing::SystemVulkanFixture
{
protected:
  StatisticsGpuTest() : SystemVulkanFixture("tessel-statistics-gpu") {}

  void TearDown() override
  {
    // The pool has to go before the base class tears down the Vulkan system. The first test has
    // shut it down already, so this call can be the second one.
    if (m_Started)
      Statistics::shutdownVulkan();
    SystemVulkanFixture::TearDown();
  }

  bool start()
  {
    if (!SystemVulkanFixture::start())
      return false;
    Statistics::initVulkan();
    return true;
  }

  // One frame as the frame driver runs it: results of two frames back, reset, one timed scope
  // after the other.
  void frame(std::initializer_list<uint16_t> p_GpuTimingIndices)
  {
    SystemVulkan::waitForFrame();
    Statistics::readGpuTimestampResults();
    // The reset makes the old results of these queries unavailable, so it has to follow the
    // readback.
    Statistics::resetGpuTimestampQueries();
    for (const uint16_t timing : p_GpuTimingIndices)
    {
      // The scope ends with each pass of the loop, so the timings follow one another and never
      // nest.
      Statistics::GpuTimingScope scope(System::ms_CurrentPrimaryCommandBufferIndex, timing);
    }
    endFrame();
  }
  void frame(uint16_t p_GpuTimingIndex) { frame({p_GpuTimingIndex}); }
};
} // namespace

TEST_F(StatisticsGpuTest, TimestampsOfAFrameAreReadBackTwoFramesLater)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  EXPECT_NE(Statistics::ms_VulkanTimestampQueryPool, VkQueryPool(VK_NULL_HANDLE));
  EXPECT_EQ(Statistics::getResourceCount(Foundation::Name("(Vulkan) QueryPool").m_Hash), 1);
  const Foundation::Name name("Render Frame (test)");
  Statistics::ms_GpuTimings.erase(name.m_Hash);
  const uint16_t timing = Statistics::allocateGpuTiming(name);
  ASSERT_NE(timing, Statistics::kInvalidGpuTiming);

  frame(timing);
  // Each frame in flight has its own bit: 1 after the first frame, 1 | 2 = 3 after the second. The
  // third frame reads the first one's results.
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[timing].pendingResultMask, 1u);
  frame(timing);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[timing].pendingResultMask, 3u);
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 0u) << "nothing read back yet";
  frame(timing);
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 1u);
  const float time = Statistics::getGpuTiming(name).timeInMs;
  EXPECT_GE(time, 0.0f);
  EXPECT_LE(time, 1000.0f);
  // Frames in flight may still write these queries, so the GPU has to finish before the timing and
  // the pool are released.
  SystemVulkan::waitForAllFrames();

  Statistics::releaseGpuTiming(timing);
  Statistics::shutdownVulkan();
  EXPECT_EQ(Statistics::getResourceCount(Foundation::Name("(Vulkan) QueryPool").m_Hash), 0);
  EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
}

// A pass that times nothing in a frame (its timing's queries lie between the others' and stay
// unwritten) holds back none of the timings of the passes that ran.
TEST_F(StatisticsGpuTest, TimingsOfAFrameAreReadBackBesideOneWhoseScopeDidNotRun)
{
  ASSERT_TRUE(start()) << "no Vulkan device";
  const Foundation::Name names[] = {Foundation::Name("Shadows (test)"), Foundation::Name("Skipped (test)"),
                                    Foundation::Name("Lighting (test)")};
  uint16_t timings[3] = {};
  for (size_t i = 0u; i < 3u; ++i)
  {
    Statistics::ms_GpuTimings.erase(names[i].m_Hash);
    timings[i] = Statistics::allocateGpuTiming(names[i]);
    ASSERT_NE(timings[i], Statistics::kInvalidGpuTiming);
  }

  // Three frames are the fewest that bring the first one's results back.
  for (uint32_t frameIndex = 0u; frameIndex < 3u; ++frameIndex)
    frame({timings[0], timings[2]});
  for (const size_t ran : {size_t(0u), size_t(2u)})
  {
    ASSERT_EQ(Statistics::ms_GpuTimings.count(names[ran].m_Hash), 1u) << names[ran].m_Hash;
    const float time = Statistics::getGpuTiming(names[ran]).timeInMs;
    EXPECT_GE(time, 0.0f);
    EXPECT_LE(time, 1000.0f);
  }
  EXPECT_EQ(Statistics::ms_GpuTimings.count(names[1].m_Hash), 0u) << "its scope never ran";
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[timings[1]].pendingResultMask, 0u);
  SystemVulkan::waitForAllFrames();

  for (const uint16_t timing : timings)
    Statistics::releaseGpuTiming(timing);
  EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
}
