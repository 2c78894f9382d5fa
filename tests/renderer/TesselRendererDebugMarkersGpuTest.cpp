/*
 * Runs GPU tests of breadcrumb markers: hashes that command buffers write into a host-visible
 * buffer, so that a dump can list the steps the GPU really reached. A test records markers through
 * the shared Vulkan command buffer list, ends and submits the buffers, then compares the dump text
 * or the raw slots with what should have executed. The marker index moves while recording, but
 * slot contents change only when the GPU runs the commands, so slots and dumps are checked after
 * submitAndWait.
 */
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DebugMarkers = Tessel::Renderer::DebugMarkers;
namespace Vulkan = Tessel::Renderer::Vulkan;
namespace Logging = Tessel::Renderer::Logging;
using Tessel::Renderer::Foundation::hashName;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::beginOneTimeCommands;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::recordHostReadBarrier;
using Tessel::Renderer::Testing::VulkanGpuTest;

namespace
{
const std::string kRuler = "//" + std::string(75u, '-') + "//";
// Built from kRuler, so it has to stay below it: globals in one source file are initialized in
// order of definition.
const std::string kHeader = "\n" + kRuler + "\n// [TSL] Debug Markers\n" + kRuler + "\n";

// Registers "GpuStep<i>" and returns its hash.
uint32_t stepName(uint32_t p_Index)
{
  const std::string name = "GpuStep" + std::to_string(p_Index);
  NameTable::registerName(hashName(name.c_str()), name.c_str());
  return hashName(name.c_str());
}

// Builds the dump text for steps 0 to p_StepCount - 1, one name per line between header and
// closing ruler. For 2 the body is "GpuStep0\nGpuStep1\n"; an empty dump is just kHeader + kRuler.
std::string expectedDump(uint32_t p_StepCount)
{
  std::string body;
  for (uint32_t i = 0u; i < p_StepCount; ++i)
    body += "GpuStep" + std::to_string(i) + "\n";
  return kHeader + body + kRuler;
}

// Gives the tests logging, a name table and command buffers, and undoes the global state they
// share. Command buffers are passed around as indices into Vulkan::commandBuffers, while
// m_CommandBuffers keeps the handles to free at the end.
class DebugMarkersGpuTest : public VulkanGpuTest
{
protected:
  void SetUp() override
  {
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    Logging::init();
    m_PreviousLevel = Logging::getMinimumLevel();
    // The creation message that one test counts is logged at debug level.
    Logging::setMinimumLevel(Logging::kDebug);
    NameTable::init();
    Tessel::Renderer::Resources::Buffer::initializeResourceType(4u, Tessel::Renderer::Resources::ResourceType::kBuffer);
  }
  void TearDown() override
  {
    // GoogleTest calls TearDown even after SetUp has skipped, so there may be no context to clean
    // up.
    if (ms_Context == nullptr)
      return;
    // Also reached when the test has already called deinit or never called init.
    DebugMarkers::deinit();
    for (VkCommandBuffer commandBuffer : m_CommandBuffers)
      ms_Context->freeCommandBuffer(commandBuffer);
    // The list is global; emptying it makes the next test's first command buffer index 0 again.
    Vulkan::commandBuffers.clear();
    Vulkan::currentCommandBufferIndex = Vulkan::kNoCommandBuffer;
    // Comes after the cleanup so that validation errors raised by deinit or by freeing are caught
    // too.
    expectNoValidationErrors();
    Logging::setMinimumLevel(m_PreviousLevel);
    Logging::shutdown();
  }

  // A command buffer in recording state, appended to the back end's list.
  uint16_t beginCommandBuffer()
  {
    const VkCommandBuffer commandBuffer = beginOneTimeCommands(*ms_Context);
    m_CommandBuffers.push_back(commandBuffer);
    Vulkan::commandBuffers.push_back({commandBuffer});
    return static_cast<uint16_t>(Vulkan::commandBuffers.size() - 1u);
  }

  // Makes the buffer fills visible to the host once the queue is done, and ends recording.
  VkCommandBuffer endCommandBuffer(uint16_t p_Index)
  {
    const VkCommandBuffer commandBuffer = Vulkan::commandBuffers[p_Index].vkCommandBuffer;
    // The barrier is itself a recorded command, so it must precede vkEndCommandBuffer.
    recordHostReadBarrier(commandBuffer);
    vkEndCommandBuffer(commandBuffer);
    return commandBuffer;
  }

  std::vector<VkCommandBuffer> m_CommandBuffers;
  uint8_t m_PreviousLevel = 1u;
  LogCapture m_Log;
};
} // namespace

TEST_F(DebugMarkersGpuTest, InitCreatesAMappedBreadcrumbBuffer)
{
  DebugMarkers::init(1024u);
  EXPECT_EQ(DebugMarkers::ms_MarkersCount, 1024u);
  EXPECT_EQ(DebugMarkers::ms_MarkerIndex, 0u);
  ASSERT_NE(DebugMarkers::ms_DebugMarkersBufferMemory, nullptr);
  EXPECT_EQ(m_Log.count("Creating internal resources for buffer 'DebugMarkersBuffer'", Logging::kDebug), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(std::string(DebugMarkers::dump().c_str()), kHeader + kRuler);

  DebugMarkers::deinit();
  EXPECT_EQ(m_Log.count("Trying to free *static* buffer resource.", Logging::kWarning), 1u);
  EXPECT_EQ(DebugMarkers::ms_DebugMarkersBufferMemory, nullptr);
}

TEST_F(DebugMarkersGpuTest, DumpListsTheBreadcrumbsTheGpuExecuted)
{
  DebugMarkers::init(1024u);
  ASSERT_NE(DebugMarkers::ms_DebugMarkersBufferMemory, nullptr);
  // Seventeen breadcrumbs in recording order, across two command buffers of the frame; the
  // GPU executes only the first, which holds twelve of them.
  const uint16_t first = beginCommandBuffer();
  const uint16_t second = beginCommandBuffer();
  Vulkan::currentCommandBufferIndex = first;
  for (uint32_t i = 0u; i < 17u; ++i)
  {
    // lavapipe lacks VK_EXT_debug_marker: the regions take the absent-extension path.
    DebugMarkers::MarkerScope scope("GpuStepRegion");
    // Steps 0 to 11 go to the first buffer and 12 to 16 to the second. All take a slot, but the
    // last five slots stay zero because their buffer is never submitted.
    DebugMarkers::writeMarker(i < 12u ? first : second, stepName(i));
  }
  EXPECT_EQ(DebugMarkers::ms_MarkerIndex, 17u);
  const VkCommandBuffer executed = endCommandBuffer(first);
  endCommandBuffer(second);
  ASSERT_TRUE(ms_Context->submitAndWait({executed}));

  EXPECT_EQ(std::string(DebugMarkers::dump().c_str()), expectedDump(12u));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // The next frame's reset zeroes the used slots and restarts the index.
  const uint16_t next = beginCommandBuffer();
  DebugMarkers::reset(next);
  // The index is back to 0 as soon as the reset is recorded; the slots are cleared only by the
  // submit below.
  EXPECT_EQ(DebugMarkers::ms_MarkerIndex, 0u);
  ASSERT_TRUE(ms_Context->submitAndWait({endCommandBuffer(next)}));
  for (uint32_t i = 0u; i < 17u; ++i)
    EXPECT_EQ(DebugMarkers::ms_DebugMarkersBufferMemory[i], 0u) << "slot " << i;
  EXPECT_EQ(std::string(DebugMarkers::dump().c_str()), kHeader + kRuler);
}

TEST_F(DebugMarkersGpuTest, WritesBeyondTheSlotCountRecordNothing)
{
  DebugMarkers::init(4u);
  ASSERT_NE(DebugMarkers::ms_DebugMarkersBufferMemory, nullptr);
  const uint16_t frame = beginCommandBuffer();
  for (uint32_t i = 0u; i < 6u; ++i)
    DebugMarkers::writeMarker(frame, stepName(i));
  EXPECT_EQ(DebugMarkers::ms_MarkerIndex, 4u);
  // Writes 4 and 5 find all four slots taken, and each logs one failed check.
  EXPECT_EQ(m_Log.count("ms_MarkerIndex < ms_MarkersCount", Logging::kError), 2u);
  // A fill past the end of the buffer would be reported by the validation layer (checked in
  // TearDown) or write outside the buffer's memory.
  ASSERT_TRUE(ms_Context->submitAndWait({endCommandBuffer(frame)}));
  EXPECT_EQ(std::string(DebugMarkers::dump().c_str()), expectedDump(4u));

  // The reset covers the four slots in use, not the refused writes.
  const uint16_t next = beginCommandBuffer();
  DebugMarkers::reset(next);
  ASSERT_TRUE(ms_Context->submitAndWait({endCommandBuffer(next)}));
  for (uint32_t i = 0u; i < 4u; ++i)
    EXPECT_EQ(DebugMarkers::ms_DebugMarkersBufferMemory[i], 0u) << "slot " << i;
}

TEST_F(DebugMarkersGpuTest, RegionsWithoutTheExtensionOrACommandBufferAreSkipped)
{
  EXPECT_EQ(Vulkan::vkCmdDebugMarkerBeginEXT, nullptr);
  EXPECT_EQ(Vulkan::vkCmdDebugMarkerEndEXT, nullptr);
  const uint16_t frame = beginCommandBuffer();
  // The first pass has no current command buffer; the second has a valid one, leaving the null
  // extension pointers as the reason to skip.
  for (uint16_t current : {Vulkan::kNoCommandBuffer, frame})
  {
    Vulkan::currentCommandBufferIndex = current;
    DebugMarkers::beginRegion("GpuRegion");
    DebugMarkers::endRegion();
  }
  ASSERT_TRUE(ms_Context->submitAndWait({endCommandBuffer(frame)}));
}
