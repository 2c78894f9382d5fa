#pragma once
// Recording one command list into secondary command buffers, the way the draw and compute
// dispatchers share: short lists on the calling thread into one buffer, long lists split over
// the "System" scheduler with one buffer per scheduler thread that takes part.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer
{
class SecondaryCommandRecordingTaskSet : public Tasks::UserTask
{
public:
  // Opens the thread's buffer on its first range, then records the range into it.
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) final;

  // Allocates and begins the buffer of a scheduler thread; kInvalidEntry when none is left.
  virtual uint16_t openCommandBuffer(uint32_t p_ThreadSlot) = 0;
  virtual void recordRange(VkCommandBuffer p_CommandBuffer, uint32_t p_First, uint32_t p_End) = 0;

  // Command buffer entry per scheduler thread; 0xFFFF: none yet.
  Foundation::Vector<uint16_t> allocatedCommandBufferPerThread;

protected:
  ~SecondaryCommandRecordingTaskSet() = default;
};

namespace SecondaryCommandRecording
{
// Lists this long or longer are split over the scheduler's workers.
constexpr uint32_t kParallelThreshold = 64u;
constexpr uint32_t kMinRange = 32u;

// Whether a list of p_Count commands is recorded on the workers.
bool recordsInParallel(uint32_t p_Count);
// Allocates a secondary buffer for the thread slot under the allocation mutex and begins it,
// inside the render pass and framebuffer when they are given.
uint16_t allocateAndBegin(uint32_t p_ThreadSlot, Resources::Ref p_RenderPassRef = Resources::Ref(),
                          Resources::Ref p_FramebufferRef = Resources::Ref());
void end(uint16_t p_Entry);
// Records [0, p_Count) on the calling thread into one buffer of slot 0; p_Chain then holds that
// buffer, ended (or nothing when no buffer was left).
void recordOnThisThread(SecondaryCommandRecordingTaskSet& p_TaskSet, uint32_t p_Count, Foundation::Vector<uint16_t>& p_Chain);
// Records [0, p_Count) on the scheduler's threads; p_Chain then holds their buffers, ended, in
// thread-slot order.
void recordOnWorkers(SecondaryCommandRecordingTaskSet& p_TaskSet, uint32_t p_Count, Tasks::Scheduler& p_Scheduler,
                     Foundation::Vector<uint16_t>& p_Chain);
} // namespace SecondaryCommandRecording
} // namespace Tessel::Renderer
