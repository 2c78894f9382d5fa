// The light clustering in the whole renderer on lavapipe with validation: the default scene's
// lights, decals, fog volume and probes reach the six mapped lighting buffers every frame, and
// shutdown releases the buffers in order. The system starts once per process; ctest runs each
// test on its own.

#include "TesselRendererDefaultScene.h"
#include "TesselRendererHostLightingReport.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererDataDirectoryTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Buffer;
using Resources::Ref;
using Testing::LogCapture;
using Testing::TemporaryDirectory;
namespace RendererHost = Tessel::RendererHost;

namespace
{
constexpr float kFrameTime = 1.0f / 60.0f;

class LightClusteringGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  LightClusteringGpuTest() : RendererDataDirectoryTest("tessel-light-clustering", "simple") {}

  // Returns -1 for a counter that was never registered, which keeps it apart from one that stands
  // at 0. The check for zero skipped resources therefore also proves that the counter exists.
  static int32_t counter(const char* p_Name)
  {
    const auto it = Statistics::ms_CustomCounters.find(Foundation::Name(p_Name).m_Hash);
    return it != Statistics::ms_CustomCounters.end() ? it->second.current : -1;
  }

};
} // namespace

// Runs in one sequence because the system starts once: check the buffers after startup, render the
// default scene, compare counters and mappings, then shut down and read the release order from the
// log.
TEST_F(LightClusteringGpuTest, DefaultSceneFillsTheMappedLightingBuffersAndShutdownReleasesThemInOrder)
{
  // Created before the renderer starts, so the assert count further down covers startup as well as
  // the frames.
  LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";

  struct Row
  {
    // Points at the static reference instead of copying it, so the same table can show after
    // shutdown that the reference was reset.
    const Ref* member;
    const char* name;
    uint32_t size;
  };
  // Sizes are exact byte counts. The row order is not the release order: here the fog volume
  // buffer comes before the specular probe buffer, at shutdown after it.
  const Row rows[] = {
      {&LightClustering::ms_LightBufferRef, "LightingLightBuffer", 28672u},
      {&LightClustering::ms_ExtendedLightBufferRef, "LightingExtendedLightBuffer", 40960u},
      {&LightClustering::ms_DecalBufferRef, "LightingDecalBuffer", 69632u},
      {&LightClustering::ms_FogVolumeBufferRef, "LightingFogVolumeBuffer", 9216u},
      {&LightClustering::ms_SpecularProbeBufferRef, "LightingSpecularProbeBuffer", 12288u},
      {&LightClustering::ms_ResourceIndexBufferRef, "LightingResourceIndexBuffer", 4792320u},
  };
  // Filled in row order, so entry i belongs to rows[i] when the pointers are compared again after
  // rendering.
  std::vector<void*> mapped;
  for (const Row& row : rows)
  {
    const Ref buffer = *row.member;
    // Stops the test here, since the property reads below need a live buffer.
    ASSERT_TRUE(buffer.isValid() && Buffer::isAlive(buffer)) << row.name;
    EXPECT_EQ(buffer.d.typeId, Resources::ResourceType::kBuffer);
    EXPECT_EQ(Buffer::findByName(Foundation::Name(row.name)), buffer) << row.name;
    EXPECT_EQ(SOA_RES(Buffer, descSizeInBytes, buffer), row.size) << row.name;
    EXPECT_EQ(SOA_RES(Buffer, descBufferType, buffer), Resources::BufferType::kStorage) << row.name;
    // The property holds a plain byte, so the enum value is cast to match.
    EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolType, buffer), uint8_t(Memory::GpuMemoryUsage::kStagingBuffers)) << row.name;
    EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolTag, buffer), uint8_t(Memory::GpuMemoryLifetime::kStatic)) << row.name;
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(buffer)) << row.name;
    mapped.push_back(SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, buffer).mappedData);
    EXPECT_NE(mapped.back(), nullptr) << row.name;
  }

  RendererHost::DefaultScene scene;
  ASSERT_TRUE(RendererHost::buildDefaultScene(scene));
  // The scene is updated before each render call. Several frames are drawn so that a buffer mapped
  // anew along the way would show up in the pointer comparison below.
  for (int frame = 0; frame < 4; ++frame)
  {
    RendererHost::updateDefaultScene(scene, kFrameTime);
    System::renderFrame(kFrameTime, 1.0f);
  }

  // Everything the scene places is in front of its camera.
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Lights"), int32_t(scene.lights.size()));
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Decals"), int32_t(scene.decals.size()));
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Fog Volumes"), int32_t(scene.fogVolumes.size()));
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Specular Probes"), int32_t(scene.specularProbes.size()));
  // Together with the four counts above, this shows that nothing was dropped on the way to the
  // buffers.
  EXPECT_EQ(counter("Render Pass 'Lighting': Skipped Lighting Resources"), 0);
  const RendererHost::LightingReport report = RendererHost::collectLightingReport();
  EXPECT_EQ(report.lights, scene.lights.size());
  EXPECT_GT(report.clusters, 0u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. It
  // fixes the scene at 7 lights, 2 decals, 1 fog volume and 1 probe but leaves the cluster count
  // open.
  EXPECT_EQ(RendererHost::formatLightingReport(report).rfind("lighting lights=7 decals=2 fog=1 probes=1 clusters=", 0), 0u);
  // The mapping never moves.
  for (size_t i = 0u; i < 6u; ++i)
    EXPECT_EQ(SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, *rows[i].member).mappedData, mapped[i]) << rows[i].name;
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(log.count("Too many visible"), 0u);

  // Lets debug lines through for the shutdown, whose messages are parsed below. The log is cleared
  // next so that startup and frame messages do not enter the counts.
  Logging::setMinimumLevel(Logging::kDebug);
  log.clear();
  System::shutdown();
  // The minimum level outlives this block, so it is set back once shutdown is done.
  Logging::setMinimumLevel(Logging::kNotice);
  for (const Row& row : rows)
    EXPECT_FALSE(row.member->isValid()) << row.name;

  // Six static-buffer warnings, then the buffers go in the order light, extended light, decal,
  // specular probe, fog volume, resource index.
  std::vector<std::string> released;
  // Keeps the number of warnings seen when the first lighting buffer is destroyed, which shows
  // whether the warnings came ahead of the releases.
  size_t warningsBefore = 0u;
  size_t warnings = 0u;
  for (const LogCapture::Line& line : log.lines())
  {
    if (line.text.find("Trying to free *static* buffer resource") != std::string::npos)
      ++warnings;
    // Must match the logged text letter for letter. It includes the start of the buffer name, so
    // other buffers are passed over.
    const std::string prefix = "Destryoing internal resources for buffer 'Lighting";
    const size_t at = line.text.find(prefix);
    if (at == std::string::npos)
      continue;
    if (released.empty())
      warningsBefore = warnings;
    // Steps back 8 characters to keep "Lighting" and drops the closing quote. With the
    // 50-character prefix at position 0, a line for 'LightingDecalBuffer' is 62 long: the name
    // starts at 42 and takes 62 - 42 - 1 = 19 characters.
    released.push_back(line.text.substr(at + prefix.size() - 8u, line.text.size() - (at + prefix.size() - 8u) - 1u));
  }
  // Comparing whole vectors checks the order and also that no lighting buffer is released twice or
  // left out.
  EXPECT_EQ(released, (std::vector<std::string>{"LightingLightBuffer", "LightingExtendedLightBuffer", "LightingDecalBuffer",
                                                "LightingSpecularProbeBuffer", "LightingFogVolumeBuffer", "LightingResourceIndexBuffer"}));
  // The breadcrumb buffer goes first and warns too.
  EXPECT_GE(warningsBefore, 6u);
  // Six for the lighting buffers and one for the breadcrumb buffer.
  EXPECT_EQ(warnings, 7u);
}
