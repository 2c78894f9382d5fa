/*
 * Marks GPU work in two ways: named, coloured regions recorded into the current command buffer,
 * and breadcrumbs, which are 32-bit values the GPU itself writes into a buffer the CPU can read.
 * init creates that buffer, writeMarker records a fill of the next slot, reset clears the used
 * slots and starts again at slot 0, and dump turns the values found there into names.
 * ms_MarkerIndex ties these together: it is both the next free slot and the number of slots in
 * use. The file also hands dump to the logging services during static initialisation.
 */
#include "TesselRendererDebugMarkers.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererGpuProfilerScopes.h"
#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"

#include <microprofile.h>

#include <algorithm>

namespace Tessel::Renderer::DebugMarkers
{
uint32_t ms_MarkersCount = 0u;
// Advances when a fill is recorded, not when the GPU executes it, so it can run ahead of what the
// buffer holds.
uint32_t ms_MarkerIndex = 0u;
uint32_t* ms_DebugMarkersBufferMemory = nullptr;
Resources::Ref ms_DebugMarkersBuffer;

namespace Internal
{
constexpr const char* kDebugMarkersBufferName = "DebugMarkersBuffer";
constexpr const char* kRuler = "//---------------------------------------------------------------------------//";

// Channel ramps: the first row whose bound lies above t applies; the last row has no bound.
struct RampSegment
{
  float upperBound;
  float slope;
  float offset;
};

constexpr RampSegment kRedRamp[] = {
    {0.12286793f, -2.2815235f, 0.9822415f}, {0.24490462f, 0.7842524f, 0.605556f},
    {0.3729729f, 0.56386703f, 0.6595294f},  {0.5011116f, 0.9882855f, 0.5012328f},
    {0.62392825f, 0.03080198f, 0.98103887f}, {0.7520404f, -0.78649306f, 1.4909723f},
    {0.0f, 0.7318526f, 0.34911516f}, // bound compared in double precision, see evaluateRed
    {0.0f, -0.3649702f, 1.3139392f},
};
constexpr double kRedDoubleBound = 0.8796535309192707;

constexpr RampSegment kGreenRamp[] = {
    {0.24988015f, 0.86951256f, 0.7019705f}, {0.37351677f, -0.992062f, 1.1671411f},
    {0.5007872f, 0.42917362f, 0.6362858f},  {0.62622744f, 1.1880645f, 0.25624287f},
    {0.7528487f, -1.2175306f, 1.7626927f},  {0.8827504f, 0.089284346f, 0.77885866f},
    {0.0f, 0.7673675f, 0.18028054f},
};

constexpr RampSegment kBlueRamp[] = {
    {0.12329896f, 1.6850814f, 0.68295455f}, {0.24763143f, -0.94313437f, 1.0070108f},
    {0.3742361f, 0.94547117f, 0.53933275f}, {0.49985945f, -1.9252411f, 1.6136569f},
    {0.62563515f, 1.1645328f, 0.06920415f}, {0.75255096f, -0.43831882f, 1.0720044f},
    {0.8785969f, 1.4629949f, -0.35883102f}, {0.0f, 0.17860717f, 0.7696281f},
};

// The clamp matters near the ends of a row: the last red row at t = 0.8 would give about 1.02 and
// is cut to 1.
float evaluateSegment(const RampSegment& p_Segment, float p_T)
{
  return std::clamp(p_Segment.slope * p_T + p_Segment.offset, 0.0f, 1.0f);
}

// Rows must be sorted by rising bound, since the first match wins. The loop stops before the last
// row, so that row's 0.0 bound is never compared. Green at t = 0.5 passes 0.2499 and 0.3735, stops
// at 0.5008 and gives 0.4292 * 0.5 + 0.6363, about 0.851.
template <size_t Count>
float evaluateRamp(const RampSegment (&p_Ramp)[Count], float p_T)
{
  for (size_t i = 0u; i + 1u < Count; ++i)
  {
    if (p_T < p_Ramp[i].upperBound)
      return evaluateSegment(p_Ramp[i], p_T);
  }
  return evaluateSegment(p_Ramp[Count - 1u], p_T);
}

// Red needs its own walk because its last two rows both carry a 0.0 bound: evaluateRamp would
// never choose row 6. Here t = 0.8 passes the six float bounds, lies below kRedDoubleBound and
// takes row 6, giving about 0.935.
float evaluateRed(float p_T)
{
  for (size_t i = 0u; i < 6u; ++i)
  {
    if (p_T < kRedRamp[i].upperBound)
      return evaluateSegment(kRedRamp[i], p_T);
  }
  return evaluateSegment(static_cast<double>(p_T) < kRedDoubleBound ? kRedRamp[6] : kRedRamp[7], p_T);
}

// djb2 over the name's bytes, each taken as a signed 8-bit value.
uint32_t hashRegionName(const char* p_Name)
{
  uint32_t hash = 5381u;
  // The cast through int8_t gives the same hash whether plain char is signed or not. Bytes from
  // 0x80 up are sign-extended, and the sum wraps modulo 2^32.
  for (; *p_Name != '\0'; ++p_Name)
    hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p_Name)));
  return hash;
}

VkCommandBuffer getCommandBuffer(uint16_t p_CommandBufferIndex)
{
  TESSELR_ASSERT(p_CommandBufferIndex < Vulkan::commandBuffers.size());
  if (p_CommandBufferIndex >= Vulkan::commandBuffers.size())
    return VK_NULL_HANDLE;
  return Vulkan::commandBuffers[p_CommandBufferIndex].vkCommandBuffer;
}

// The breadcrumb buffer after the resource model's handle checks; VK_NULL_HANDLE when unusable.
VkBuffer getMarkersBuffer()
{
  if (!Resources::Buffer::checkRef(ms_DebugMarkersBuffer))
    return VK_NULL_HANDLE;
  return SOA_RES(Resources::Buffer, vkBuffer, ms_DebugMarkersBuffer);
}
} // namespace Internal

Color getRegionColor(const char* p_Name)
{
  // Reduces the hash to one of 1000 steps in [0, 1), so a name keeps its colour from run to run.
  // "A" hashes to 5381 * 33 + 65 = 177638, which gives t = 0.638. Different names can share a
  // step.
  const float t = static_cast<float>(Internal::hashRegionName(p_Name) % 1000u) * 0.001f;
  return {Internal::evaluateRed(t), Internal::evaluateRamp(Internal::kGreenRamp, t),
          Internal::evaluateRamp(Internal::kBlueRamp, t), 1.0f};
}

void beginRegion(const char* p_Name)
{
  if (!System::ms_ProfilingEnabled)
    return;
  const Color color = getRegionColor(p_Name);
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  // The entry point is null when the debug marker extension has not been loaded; regions are then
  // skipped silently.
  if (Vulkan::vkCmdDebugMarkerBeginEXT == nullptr || commandBuffer == VK_NULL_HANDLE)
    return;
  VkDebugMarkerMarkerInfoEXT markerInfo = {};
  markerInfo.sType = VK_STRUCTURE_TYPE_DEBUG_MARKER_MARKER_INFO_EXT;
  markerInfo.pNext = nullptr;
  markerInfo.pMarkerName = p_Name;
  markerInfo.color[0] = color.r;
  markerInfo.color[1] = color.g;
  markerInfo.color[2] = color.b;
  markerInfo.color[3] = color.a;
  Vulkan::vkCmdDebugMarkerBeginEXT(commandBuffer, &markerInfo);
}

// Tests the same conditions as beginRegion. A begin and its end stay paired only if the profiling
// flag and the current command buffer do not change between the two calls.
void endRegion()
{
  if (!System::ms_ProfilingEnabled || Vulkan::vkCmdDebugMarkerEndEXT == nullptr)
    return;
  const VkCommandBuffer commandBuffer = Vulkan::getCurrentCommandBuffer();
  if (commandBuffer != VK_NULL_HANDLE)
    Vulkan::vkCmdDebugMarkerEndEXT(commandBuffer);
}

void initProfiling()
{
  // The flag is read once here: switching profiling on later does not by itself install the GPU
  // scopes or start the trace.
  if (!System::ms_ProfilingEnabled)
    return;
  // The system's microprofile library is built without Vulkan GPU timers: the GPU scopes are timed
  // by the renderer's own timestamp queries instead.
  GpuProfilerScopes::install();
  Profiler::nameThread("Main");
  MicroProfileStartContextSwitchTrace();
  MicroProfileSetEnableAllGroups(true);
}

void init(uint32_t p_Count)
{
  ms_MarkersCount = p_Count;
  ms_MarkerIndex = 0u;
  Foundation::NameTable::registerName(Foundation::hashName(Internal::kDebugMarkersBufferName),
                                      Internal::kDebugMarkersBufferName);

  const Resources::Ref bufferRef = Resources::Buffer::createResource(Internal::kDebugMarkersBufferName);
  // ms_MarkersCount is already set at this point, so writeMarker passes its range test and depends
  // on getMarkersBuffer to stop it.
  if (bufferRef.d.id == Resources::kInvalidId)
    return; // the resource model has reported the exhausted pool
  SOA_RES(Resources::Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
  // Read-back memory, because dump reads the slots on the CPU through the mapped pointer.
  SOA_RES(Resources::Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
  SOA_RES(Resources::Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
  // One 32-bit slot per marker: 1024 markers take 4096 bytes. The description is filled in before
  // createInternalResources builds the buffer from it.
  SOA_RES(Resources::Buffer, descSizeInBytes, bufferRef) = p_Count * uint32_t(sizeof(uint32_t));
  Resources::RefList bufferRefs(1u, bufferRef);
  Resources::Buffer::createInternalResources(bufferRefs);

  ms_DebugMarkersBuffer = bufferRef;
  ms_DebugMarkersBufferMemory = static_cast<uint32_t*>(Resources::Buffer::getMappedMemory(bufferRef));
  TESSELR_ASSERT(ms_DebugMarkersBufferMemory && "Failed to allocate memory?");
}

void deinit()
{
  if (ms_DebugMarkersBuffer.d.id != Resources::kInvalidId)
  {
    Resources::RefList bufferRefs(1u, ms_DebugMarkersBuffer);
    // The internal resources go first, while the reference still names a live resource.
    Resources::Buffer::destroyInternalResources(bufferRefs);
    Resources::Buffer::destroyResource(ms_DebugMarkersBuffer);
  }
  ms_DebugMarkersBuffer = Resources::Ref();
  // With the pointer cleared, a later dump prints only its header and rulers; the zero count below
  // makes writeMarker stop at its range test.
  ms_DebugMarkersBufferMemory = nullptr;
  ms_MarkersCount = 0u;
  ms_MarkerIndex = 0u;
}

// Records one breadcrumb. The value should be the hash of a registered name, as dump looks it up
// in the name table, and not 0, which dump takes for an empty slot. Vulkan allows vkCmdFillBuffer
// only outside a render pass instance, so the call has to be placed there.
void writeMarker(uint16_t p_CommandBufferIndex, uint32_t p_Value)
{
  TESSELR_ASSERT(ms_MarkerIndex < ms_MarkersCount);
  // The slot would lie outside the buffer.
  if (ms_MarkerIndex >= ms_MarkersCount)
    return;
  const VkBuffer buffer = Internal::getMarkersBuffer();
  const VkCommandBuffer commandBuffer = Internal::getCommandBuffer(p_CommandBufferIndex);
  if (buffer == VK_NULL_HANDLE || commandBuffer == VK_NULL_HANDLE)
    return;
  // Slot 3 lies at byte offset 12; fill offsets and sizes must be multiples of 4, which whole
  // slots satisfy.
  vkCmdFillBuffer(commandBuffer, buffer, VkDeviceSize(ms_MarkerIndex) * sizeof(uint32_t), sizeof(uint32_t), p_Value);
  // Reached only after a fill was recorded, so a skipped marker leaves no gap in the slots.
  ++ms_MarkerIndex;
}

// Belongs before the frame's first writeMarker. Zeroing the slots lets dump tell a breadcrumb the
// GPU has reached from one that is only recorded; without it, values from the previous use would
// show up as reached.
void reset(uint16_t p_CommandBufferIndex)
{
  if (ms_MarkerIndex == 0u)
    return;
  const VkBuffer buffer = Internal::getMarkersBuffer();
  const VkCommandBuffer commandBuffer = Internal::getCommandBuffer(p_CommandBufferIndex);
  if (buffer != VK_NULL_HANDLE && commandBuffer != VK_NULL_HANDLE)
  {
    // Only the used slots are cleared: 5 markers mean 20 bytes. The early return above also keeps
    // this from being 0, which vkCmdFillBuffer does not accept.
    const VkDeviceSize size = VkDeviceSize(ms_MarkerIndex) * sizeof(uint32_t);
    vkCmdFillBuffer(commandBuffer, buffer, 0u, size, 0u);
    // The frame's first breadcrumbs land in the slots just cleared: they must come after the clear.
    VkBufferMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
    // Fills count as transfer writes, so both sides of the barrier name the transfer stage and
    // transfer write access.
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.buffer = buffer;
    barrier.offset = 0u;
    barrier.size = size;
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 1u,
                         &barrier, 0u, nullptr);
  }
  // Rewinds even when no clear could be recorded, so the next markers start at slot 0 either way.
  ms_MarkerIndex = 0u;
}

Foundation::String dump()
{
  Foundation::String text;
  text += "\n";
  text += Internal::kRuler;
  text += "\n// [TSL] Debug Markers\n";
  text += Internal::kRuler;
  text += "\n";
  if (ms_DebugMarkersBufferMemory != nullptr)
  {
    // Held across the whole loop, so the table cannot change between looking a name up and copying
    // its text.
    Foundation::ReadLockGuard nameTableLock(&Foundation::NameTable::getLock());
    for (uint32_t i = 0u; i < ms_MarkerIndex; ++i)
    {
      // Read once: the GPU may still be writing the slots.
      const uint32_t value = static_cast<volatile const uint32_t*>(ms_DebugMarkersBufferMemory)[i];
      // A zero slot was recorded on the CPU but its fill has not arrived, so the names printed
      // show how far the GPU got.
      if (value == 0u)
        continue;
      text += Foundation::NameTable::getString(value);
      text += "\n";
    }
  }
  text += Internal::kRuler;
  return text;
}

namespace
{
// The log sits below the renderer: a render error's line reaches the breadcrumbs here.
[[maybe_unused]] const bool g_BreadcrumbsOffered = [] {
  Logging::Internal::services().breadcrumbs = &dump;
  return true;
}();
} // namespace
} // namespace Tessel::Renderer::DebugMarkers
