/*
 * Collects coloured debug line segments per render pass and gives access to their vertices.
 * addLine checks the thread, the pass, its memory and the space left, then appends two vertices to
 * the pass's current region, or to its held bytes while no region is free; moveHeldLinesIntoRegion
 * hands the held ones over later. The vertex count covers vertices in both places, so the count
 * and the held bytes have to change in step.
 */
#include "TesselRendererDebugLineMemory.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassDebugLineColor.h"

#include <atomic>
#include <cstring>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
uint32_t ms_LastLineMemoryWarningFrame = 0u;

namespace
{
using Pool = PassPool<DebugLineData>;

// A default-constructed id, the initial value, means no producer has been named yet; addLine then
// accepts whichever thread calls it.
std::atomic<std::thread::id> g_ProducerThread{std::thread::id()};

// Guards the per-pass arrays before they are indexed by id. Validity is tested first so that
// isAlive sees only a valid reference, and the size of lineVertexCount stands in for the other
// arrays, which the callers index with the same id.
bool isDebugLinePass(Resources::Ref p_PassRef)
{
  return p_PassRef.isValid() && Pool::isAlive(p_PassRef) && p_PassRef.d.id < Pool::ms_Data.lineVertexCount.size();
}

// Squares the channel, scales it to 255 and truncates: 0.5 gives 63.75, stored as 63. The mask
// keeps larger results out of the neighbouring channels, so 2.0 gives 1020 and stores 252.
uint32_t channelByte(float p_Channel)
{
  return uint32_t(int64_t(p_Channel * p_Channel * 255.0f)) & 0xFFu;
}

uint32_t quarterChannelByte(float p_Channel)
{
  return uint32_t(int64_t(p_Channel * p_Channel * 0.25f * 255.0f)) & 0xFFu;
}
} // namespace

uint32_t packColor(const glm::vec3& p_Color)
{
  // Alpha is fixed at 255 in the top byte, with blue in the lowest: (1, 0.5, 0) packs to
  // 0xFFFF3F00.
  return 0xFF000000u | (channelByte(p_Color.r) << 16u) | (channelByte(p_Color.g) << 8u) | channelByte(p_Color.b);
}

uint32_t packQuarterColor(const glm::vec3& p_Color)
{
  return 0xFF000000u | (quarterChannelByte(p_Color.r) << 16u) | (quarterChannelByte(p_Color.g) << 8u) |
         quarterChannelByte(p_Color.b);
}

uint32_t packedColorFromRef(Resources::Ref p_Ref)
{
  return packColor(colorFromKey(p_Ref));
}

const LineVertex* lineVertexBufferMemory(Resources::Ref p_PassRef)
{
  if (!isDebugLinePass(p_PassRef))
    return nullptr;
  const DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const LineVertex* memory = data.lineVertexBufferMemory[id];
  if (memory == nullptr)
    return nullptr;
  // Held vertices are all the pass has: they were appended while no region was free.
  const Foundation::Vector<uint8_t>& held = data.lineRegionState[id].heldBytes;
  if (!held.empty())
    return reinterpret_cast<const LineVertex*>(held.data());
  // Regions lie back to back, so region 1 starts kMaxLineVertices vertices into the memory.
  return memory + size_t(data.lineRegion[id]) * kMaxLineVertices;
}

void moveHeldLinesIntoRegion(Resources::Ref p_PassRef)
{
  if (!isDebugLinePass(p_PassRef))
    return;
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  FrameRegionState& state = data.lineRegionState[id];
  if (state.heldBytes.empty() || data.lineVertexBufferMemory[id] == nullptr)
    return;
  // The count includes held vertices, so taking off their bytes leaves what the region already
  // contains: with 4 vertices counted and all 4 held, that is 0.
  size_t written = size_t(data.lineVertexCount[id]) * sizeof(LineVertex) - state.heldBytes.size();
  // An append of zero bytes: no segment is added, so the returned target is ignored and the count
  // stays as it is.
  regionAppendTarget(state, data.lineRegion[id], written, reinterpret_cast<uint8_t*>(data.lineVertexBufferMemory[id]),
                     size_t(kMaxLineVertices) * sizeof(LineVertex), 0u);
}

void noteLineRegionRead(Resources::Ref p_PassRef)
{
  if (isDebugLinePass(p_PassRef))
    noteRegionRead(Pool::ms_Data.lineRegionState[p_PassRef.d.id], Pool::ms_Data.lineRegion[p_PassRef.d.id]);
}

uint32_t lineVertexCount(Resources::Ref p_PassRef)
{
  return isDebugLinePass(p_PassRef) ? Pool::ms_Data.lineVertexCount[p_PassRef.d.id] : 0u;
}

void resetLineVertexCount(Resources::Ref p_PassRef)
{
  if (!isDebugLinePass(p_PassRef))
    return;
  // Cleared together with the held bytes: the written size is an unsigned difference of the two
  // and would wrap if held bytes outlived the count.
  Pool::ms_Data.lineVertexCount[p_PassRef.d.id] = 0u;
  Pool::ms_Data.lineRegionState[p_PassRef.d.id].heldBytes.clear();
}

void setLineProducerThread(std::thread::id p_Thread)
{
  g_ProducerThread.store(p_Thread);
}

void _appendLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, const glm::vec3& p_End, uint32_t p_Color)
{
  addLine(p_PassRef, p_Start, p_Color, p_End, p_Color);
}

void addLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, uint32_t p_StartColor, const glm::vec3& p_End,
             uint32_t p_EndColor)
{
  // No lock guards the line memory: only the thread that runs the frame writes it.
  const std::thread::id producer = g_ProducerThread.load();
  const bool onProducerThread = producer == std::thread::id() || producer == std::this_thread::get_id();
  TESSELR_ASSERT(onProducerThread && "Debug lines are appended on the render thread only");
  if (!onProducerThread || !isDebugLinePass(p_PassRef))
    return;
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  LineVertex* const memory = data.lineVertexBufferMemory[id];
  if (memory == nullptr)
  {
    // Reported once per pass id while its bit stays set, so a pass that adds lines every frame
    // does not flood the log.
    if (!data.missingMemoryReported.test(id))
    {
      data.missingMemoryReported.set(id, true);
      Logging::logMessage(Logging::kError, "Render pass '%s' has no line memory: its debug lines are dropped...",
                          Foundation::NameTable::copyString(data.descName[id]).c_str());
    }
    return;
  }
  uint32_t& count = data.lineVertexCount[id];
  const uint32_t index = count;
  // A segment needs two free vertices: an index of kMaxLineVertices - 2 still fits, one higher
  // drops the whole segment.
  if (index + 2u > kMaxLineVertices)
  {
    // The unsigned difference stays right when the frame counter wraps. The stored frame is shared
    // by all passes, so a warning for one also quiets the others.
    if (System::ms_FrameCounter - ms_LastLineMemoryWarningFrame > kLineMemoryWarningInterval)
    {
      Logging::logMessage(Logging::kWarning, "%s", "Line memory exhausted!");
      ms_LastLineMemoryWarningFrame = System::ms_FrameCounter;
    }
    return;
  }
  // Between frames both regions may still be read: the segment then waits in CPU memory.
  FrameRegionState& state = data.lineRegionState[id];
  size_t written = size_t(index) * sizeof(LineVertex) - state.heldBytes.size();
  const LineVertex segment[2] = {{p_Start, p_StartColor}, {p_End, p_EndColor}};
  uint8_t* const target = regionAppendTarget(state, data.lineRegion[id], written, reinterpret_cast<uint8_t*>(memory),
                                             size_t(kMaxLineVertices) * sizeof(LineVertex), sizeof(segment));
  memcpy(target, segment, sizeof(segment));
  // Raised last, because the written size above is derived from the count before this segment.
  count = index + 2u;
}
} // namespace Tessel::Renderer::RenderPasses::DebugLine
