#pragma once
// Mapped buffers that the CPU fills while the GPU reads them keep one region per frame in flight.
// A region is free for the CPU once the frame that last read it has finished: that frame's fence
// has been waited for by a later frame's begin. Writers that append between frames (after a
// frame's submission, before the next one's wait) may find every region still read; what they
// append is then held in CPU memory and copied into a region once one is free.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererVulkanState.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::System
{
// The stamp of the frame being recorded (counts frame begins; never 0).
uint32_t currentFrameStamp();
// Whether the GPU work of the frame with the stamp has finished; stamp 0 means "never read".
bool isFrameStampCompleted(uint32_t p_Stamp);
// The frame's begin, right after it has waited for the fence of its buffering index.
void noteFrameFenceWaited();
// After a wait for every frame's fence: all submitted frames have finished.
void noteAllFrameFencesWaited();
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer
{
// One batch's regions: which frame last read each, and what was appended while none was free.
struct FrameRegionState
{
  std::array<uint32_t, System::ms_MultiBufferingBufferCount> readStamps = {};
  Foundation::Vector<uint8_t> heldBytes;
};

// A region no unfinished frame reads, the current buffering index's first; -1 when none is.
int32_t findFreeRegion(const FrameRegionState& p_State);

// Where p_Size bytes appended to a batch go. p_WrittenBytes are the batch's bytes in its region
// p_Region (0: the batch has none there and a free region is picked). With a free region, held
// bytes are first copied into it and the target lies in the mapped memory; without one the bytes
// are held. p_Size 0 only moves held bytes into a free region (before the batch is drawn).
uint8_t* regionAppendTarget(FrameRegionState& p_State, uint8_t& p_Region, size_t& p_WrittenBytes, uint8_t* p_Mapped,
                            size_t p_RegionSize, size_t p_Size);

// The batch's region is read by the frame being recorded.
void noteRegionRead(FrameRegionState& p_State, uint8_t p_Region);
} // namespace Tessel::Renderer
