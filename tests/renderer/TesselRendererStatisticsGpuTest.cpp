#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;

namespace
{
class StatisticsGpuTest : public Testing::SystemVulkanFixture
{
protected:
  StatisticsGpuTest() : SystemVulkanFixture("tessel-statistics-gpu") {}

  void TearDown() override
  {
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

  // One frame as the frame driver runs it: results of two frames back, reset, one timed scope.
  void frame(uint16_t p_GpuTimingIndex)
  {
    SystemVulkan::waitForFrame();
    Statistics::readGpuTimestampResults();
    Statistics::resetGpuTimestampQueries();
    {
      Statistics::GpuTimingScope scope(System::ms_CurrentPrimaryCommandBufferIndex, p_GpuTimingIndex);
    }
    endFrame();
  }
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
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[timing].pendingResultMask, 1u);
  frame(timing);
  EXPECT_EQ(Statistics::ms_GpuTimingEntries[timing].pendingResultMask, 3u);
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 0u) << "nothing read back yet";
  frame(timing);
  EXPECT_EQ(Statistics::ms_GpuTimings.count(name.m_Hash), 1u);
  const float time = Statistics::getGpuTiming(name).timeInMs;
  EXPECT_GE(time, 0.0f);
  EXPECT_LE(time, 1000.0f);
  SystemVulkan::waitForAllFrames();

  Statistics::releaseGpuTiming(timing);
  Statistics::shutdownVulkan();
  EXPECT_EQ(Statistics::getResourceCount(Foundation::Name("(Vulkan) QueryPool").m_Hash), 0);
  EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
}
