#include "TesselRendererFrameRegions.h"

#include <cstring>

namespace Tessel::Renderer::System
{
namespace
{
// Frame begins so far; the frame being recorded carries this stamp.
uint32_t g_FrameStamp = 0u;
// Every frame with a stamp below this one has finished on the GPU.
uint32_t g_CompletedBelow = 0u;
} // namespace

uint32_t currentFrameStamp()
{
  return g_FrameStamp;
}

bool isFrameStampCompleted(uint32_t p_Stamp)
{
  return p_Stamp == 0u || p_Stamp < g_CompletedBelow;
}

void noteFrameFenceWaited()
{
  ++g_FrameStamp;
  // The fence waited for was signalled by the last frame with this buffering index, and frames
  // finish in submission order: that one and every earlier frame are done.
  const uint32_t finished = g_FrameStamp > ms_MultiBufferingBufferCount ? g_FrameStamp - ms_MultiBufferingBufferCount : 0u;
  if (finished + 1u > g_CompletedBelow)
    g_CompletedBelow = finished + 1u;
}

void noteAllFrameFencesWaited()
{
  // The frame being recorded, if any, is not submitted yet: it is not counted as finished.
  g_CompletedBelow = g_FrameStamp;
}
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer
{
int32_t findFreeRegion(const FrameRegionState& p_State)
{
  const uint32_t current = System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
  for (uint32_t i = 0u; i < System::ms_MultiBufferingBufferCount; ++i)
  {
    const uint32_t region = (current + i) % System::ms_MultiBufferingBufferCount;
    if (System::isFrameStampCompleted(p_State.readStamps[region]))
      return int32_t(region);
  }
  return -1;
}

uint8_t* regionAppendTarget(FrameRegionState& p_State, uint8_t& p_Region, size_t& p_WrittenBytes, uint8_t* p_Mapped,
                            size_t p_RegionSize, size_t p_Size)
{
  if (p_WrittenBytes == 0u)
  {
    const int32_t region = p_Mapped != nullptr ? findFreeRegion(p_State) : -1;
    if (region < 0)
    {
      const size_t at = p_State.heldBytes.size();
      p_State.heldBytes.resize(at + p_Size);
      return p_State.heldBytes.data() + at;
    }
    p_Region = uint8_t(region);
  }
  uint8_t* const region = p_Mapped + size_t(p_Region) * p_RegionSize;
  if (!p_State.heldBytes.empty())
  {
    memcpy(region + p_WrittenBytes, p_State.heldBytes.data(), p_State.heldBytes.size());
    p_WrittenBytes += p_State.heldBytes.size();
    p_State.heldBytes.clear();
  }
  uint8_t* const target = region + p_WrittenBytes;
  p_WrittenBytes += p_Size;
  return target;
}

void noteRegionRead(FrameRegionState& p_State, uint8_t p_Region)
{
  if (p_Region < p_State.readStamps.size())
    p_State.readStamps[p_Region] = System::currentFrameStamp();
}
} // namespace Tessel::Renderer
