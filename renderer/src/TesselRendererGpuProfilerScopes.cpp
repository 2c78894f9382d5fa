/*
 * Connects the profiler's GPU scopes to Vulkan timestamp queries. After install, beginScope finds
 * or allocates a timing for the token and writes the begin timestamp, and endScope writes the
 * matching end if frame and command buffer are still the same.
 */
#include "TesselRendererGpuProfilerScopes.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererVulkanState.h"

#include <vector>

namespace Tessel::Renderer::GpuProfilerScopes
{
namespace
{
constexpr uint16_t kNoCommandBuffer = 0xFFFFu;

struct ScopeTiming
{
  uint16_t timingIndex = Statistics::kInvalidGpuTiming;
  uint16_t commandBufferIndex = kNoCommandBuffer;
  // The frame whose begin timestamp is written; a later entry in the same frame is not timed.
  uint32_t frame = 0xFFFFFFFFu;
};

// Indexed by token - 1; only the render thread records frames.
std::vector<ScopeTiming> g_Timings;

// The index is allocated once and kept until uninstall. A failure is not remembered, so a later
// call tries again.
uint16_t timingOf(ScopeTiming& p_Timing, uint64_t p_Token)
{
  if (p_Timing.timingIndex != Statistics::kInvalidGpuTiming)
    return p_Timing.timingIndex;
  if (Statistics::ms_VulkanTimestampQueryPool == VK_NULL_HANDLE ||
      Statistics::ms_VulkanAvailableTimestampQueryIndices.size() < kReservedQueryIndices + 2u)
    return Statistics::kInvalidGpuTiming;
  p_Timing.timingIndex = Statistics::allocateGpuTiming(Foundation::Name(Profiler::getGpuScopeName(p_Token)));
  return p_Timing.timingIndex;
}

// Returns 1 if a begin timestamp was written, otherwise 0. Tokens start at 1: token 5 grows the
// table to five entries and uses slot 4.
uint64_t beginScope(uint64_t p_Token)
{
  const uint16_t commandBuffer = System::ms_CurrentPrimaryCommandBufferIndex;
  if (commandBuffer == kNoCommandBuffer)
    return 0u;
  if (g_Timings.size() < p_Token)
    g_Timings.resize(size_t(p_Token));
  ScopeTiming& timing = g_Timings[size_t(p_Token - 1u)];
  if (timing.frame == Statistics::ms_FrameCounter)
    return 0u;
  const uint16_t index = timingOf(timing, p_Token);
  if (index == Statistics::kInvalidGpuTiming)
    return 0u;
  // Stamped only once a timing exists, so after a failed attempt endScope finds an older frame and
  // writes nothing.
  timing.frame = Statistics::ms_FrameCounter;
  timing.commandBufferIndex = commandBuffer;
  Statistics::writeGpuTimestampBegin(index, commandBuffer);
  return 1u;
}

void endScope(uint64_t p_Token, uint64_t /*p_Started*/)
{
  if (p_Token == 0u || p_Token > g_Timings.size())
    return;
  const ScopeTiming& timing = g_Timings[size_t(p_Token - 1u)];
  // The frame may have ended in between (nothing to close then).
  if (timing.frame != Statistics::ms_FrameCounter || timing.commandBufferIndex != System::ms_CurrentPrimaryCommandBufferIndex)
    return;
  Statistics::writeGpuTimestampEnd(timing.timingIndex, timing.commandBufferIndex);
}

const Profiler::GpuScopeBackend kBackend = {&beginScope, &endScope};
} // namespace

void install()
{
  // kBackend has static storage, so the pointer stays valid while installed.
  Profiler::setGpuScopeBackend(&kBackend);
}

void uninstall()
{
  // Detached first, so that no new scope starts while the timings are being released.
  Profiler::setGpuScopeBackend(nullptr);
  for (ScopeTiming& timing : g_Timings)
    Statistics::releaseGpuTiming(timing.timingIndex);
  g_Timings.clear();
}
} // namespace Tessel::Renderer::GpuProfilerScopes
