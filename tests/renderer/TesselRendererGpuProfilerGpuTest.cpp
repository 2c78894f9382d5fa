// The profiler's GPU scopes are timed by the renderer's timestamp queries, on lavapipe with
// validation: a scope inside a pass gets a time of its own, above 0 and below its pass's, under
// the scope's text among the renderer's GPU timings; scopes that several passes enter in one frame
// stay valid. The renderer works in a temporary copy of the data; it starts once per process, and
// ctest runs each test on its own.

#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererGpuProfilerScopes.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererDebugPassSceneTest.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

using namespace Tessel::Renderer;

namespace
{
class GpuProfilerGpuTest : public Testing::DebugPassSceneTest
{
protected:
  GpuProfilerGpuTest() : DebugPassSceneTest("tessel-gpu-profiler") {}

  static float gpuTime(const char* p_Name)
  {
    const auto found = Statistics::ms_GpuTimings.find(Foundation::Name(p_Name).m_Hash);
    return found != Statistics::ms_GpuTimings.end() ? found->second.timeInMs : -1.0f;
  }
};

TEST_F(GpuProfilerGpuTest, GpuProfilerScopeInsideAPassGetsATimeBelowThePasss)
{
  Testing::LogCapture log;
  if (!start())
    GTEST_SKIP() << "no Vulkan device";
  Foundation::DirectoryWatcher::unwatchDirectory(Foundation::Name("ConfigFiles"));
  buildScene();
  ASSERT_TRUE(Profiler::ms_GpuTimersReady);
  const size_t freeBefore = Statistics::ms_VulkanAvailableTimestampQueryIndices.size();
  renderFrames(6u);
  const float accumulation = gpuTime("Volumetrics Accumulation Pass");
  const float pass = gpuTime("(Render Pass) Volumetrics: Volumetrics");
  EXPECT_GT(accumulation, 0.0f);
  EXPECT_GT(pass, 0.0f);
  EXPECT_LT(accumulation, pass);
  // The pass frames' own scope, entered by every pass of its type, is timed too.
  EXPECT_GT(gpuTime("Render Volumetrics Pass"), 0.0f);
  // The scopes leave room for the passes that configuration reloads set up again.
  EXPECT_GE(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), GpuProfilerScopes::kReservedQueryIndices);
  EXPECT_LE(Statistics::ms_VulkanAvailableTimestampQueryIndices.size(), freeBefore);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::shutdown();
  EXPECT_FALSE(Profiler::ms_GpuTimersReady);
}
} // namespace
