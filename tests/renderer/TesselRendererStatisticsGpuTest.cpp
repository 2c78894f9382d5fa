#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Tessel::Renderer;

namespace
{
class StatisticsGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
    Memory::initFrameAllocator();
    m_PreviousFlags = Settings::getFlags();
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setFlags(uint8_t(m_PreviousFlags | Settings::kValidationEnabled));
    std::filesystem::create_directories(m_Directory.path() / "media" / "pipeline_caches");
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
  }
  void TearDown() override
  {
    if (m_Started)
    {
      Statistics::shutdownVulkan();
      SystemVulkan::shutdown();
      SystemVulkan::destroy();
    }
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::setFlags(m_PreviousFlags);
  }

  bool start()
  {
    if (!SystemVulkan::initialize())
      return false;
    m_Started = true;
    Memory::GpuMemoryManagerVulkan::initialize();
    StatesVulkan::initialize();
    CommandBufferManagerVulkan::initialize(0u);
    System::ms_CurrentBufferingIndex = 0u;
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
    SystemVulkan::submitAndPresent();
    ++m_FrameCounter;
    System::ms_CurrentBufferingIndex = m_FrameCounter % 2u;
  }

  Testing::LogCapture m_Log;
  Testing::TemporaryDirectory m_Directory{"tessel-statistics-gpu"};
  std::string m_PreviousWorkingDirectory;
  uint8_t m_PreviousFlags = 0u;
  uint32_t m_FrameCounter = 0u;
  bool m_Started = false;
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
