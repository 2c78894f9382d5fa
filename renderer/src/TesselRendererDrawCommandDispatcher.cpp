/*
 * Builds the list of visible mesh draws for a pass and records draw lists into Vulkan secondary
 * command buffers run from a primary one. Collection filters the material pass lists on the
 * workers, merges the results, then writes uniform offsets while the keys are sorted. Dispatch
 * records a list anew, on one thread or several, or replays precompiled buffers until they turn
 * stale. Task sets and working lists are globals, so two collections must not overlap, nor two
 * dispatches. Uniform offsets are stored in the draw commands themselves, so a later collection
 * over the same draws overwrites them.
 */
#include "TesselRendererDrawCommandDispatcher.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVegetationSkinning.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer
{
// Entries of the secondary buffers recorded by the current dispatchDrawCommands call, in execution
// order. Cleared before recording starts; it is a global so that its memory is reused from one
// call to the next.
Foundation::Vector<uint16_t> g_DrawCommandBuffersToChain;

namespace
{
constexpr uint32_t kDrawDispatchProfileColor = 0x80ff00ffu;

// One recording of a precompiled command buffer. It lives in a pool of its own, which the frame's
// pool resets never touch, so that it can be executed again in later frames.
struct PrecompiledRecording
{
  // Allocated together with its slot and kept when the slot is released; it goes away with the
  // pool.
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  // The render pass and framebuffer the buffer was begun with. They are compared on each dispatch,
  // since a secondary buffer may run only inside a render pass compatible with the one it
  // inherited.
  Resources::Ref renderPassRef;
  Resources::Ref framebufferRef;
  // True only once vkEndCommandBuffer has succeeded, so an empty list or a failed recording leaves
  // nothing to execute.
  bool recorded = false;
  // Set when a new recording was asked for and this buffering index has not made it yet.
  bool stale = true;
};

// One slot, addressed by its index in g_PrecompiledCommandBuffers. It holds a recording per
// buffering index, so that the buffer being rewritten this frame is not one that an earlier frame
// may still have on the GPU.
struct PrecompiledCommandBuffer
{
  // A released slot keeps its buffers but is treated as unknown by currentRecording until it is
  // handed out again.
  bool inUse = false;
  PrecompiledRecording recordings[System::ms_MultiBufferingBufferCount];
};

// Created by the first allocation and null again after destroyPrecompiledCommandBuffers, which
// lets a later allocation start over.
VkCommandPool g_PrecompiledCommandPool = VK_NULL_HANDLE;
// Slot indices are what callers hold, so slots are not removed one by one. Growing the vector
// moves its elements: a pointer from currentRecording must not be kept across an allocation.
Foundation::Vector<PrecompiledCommandBuffer> g_PrecompiledCommandBuffers;

// Begins inside the render pass with the framebuffer's viewport, scissor and stencil reference set.
uint16_t openDrawSecondaryCommandBuffer(uint32_t p_ThreadSlot, Resources::Ref p_RenderPassRef, Resources::Ref p_FramebufferRef,
                                        uint8_t p_StencilRef)
{
  // The thread slot is passed on so that recording threads do not share a command pool, which
  // Vulkan does not allow without outside locking.
  const uint16_t entry = SecondaryCommandRecording::allocateAndBegin(p_ThreadSlot, p_RenderPassRef, p_FramebufferRef);
  // A secondary buffer does not inherit viewport, scissor or stencil reference from the primary,
  // so they have to be set in each one before its first draw.
  if (entry != CommandBufferManagerVulkan::kInvalidEntry)
    DrawCommandDispatcher::setDynamicState(CommandBufferManagerVulkan::getCommandBuffer(entry), p_FramebufferRef, p_StencilRef);
  // May be kInvalidEntry, which the caller has to check before using or ending the buffer.
  return entry;
}

// Records the draws from p_First up to but not including p_End. An end beyond the list is cut off
// at its size, so a rounded-up range does no harm.
void recordDrawRange(VkCommandBuffer p_CommandBuffer, const Foundation::Vector<Resources::Ref>& p_Refs, uint32_t p_First,
                     uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "dispatchDrawCommandsInternal", kDrawDispatchProfileColor);
  // Starts out empty for each range because a freshly begun command buffer has no pipeline bound;
  // carrying the value over from another buffer would suggest a binding that does not exist here.
  Resources::Ref lastPipelineRef;
  for (uint32_t i = p_First; i < p_End && i < p_Refs.size(); ++i)
  {
    // The flag is looked at per draw, so direct and indirect draws can be mixed in one list and
    // still share the pipeline tracking.
    if ((SOA_RES(Resources::DrawCommand, descFlags, p_Refs[i]) & Resources::kDrawIndirectFlag) != 0u)
      DrawCommandDispatcher::recordIndirectDrawCommand(p_CommandBuffer, p_Refs[i], lastPipelineRef);
    else
      DrawCommandDispatcher::recordDrawCommand(p_CommandBuffer, p_Refs[i], lastPipelineRef);
  }
}

bool createPrecompiledCommandPool()
{
  // Makes repeated calls harmless: allocatePrecompiledCommandBuffer calls this every time and the
  // pool is built once.
  if (g_PrecompiledCommandPool != VK_NULL_HANDLE)
    return true;
  VkCommandPoolCreateInfo createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
  // Lets vkBeginCommandBuffer reset a buffer that was recorded before. Without this flag a stale
  // recording could not be made again without resetting the whole pool, and with it the recordings
  // of other slots.
  createInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  // Has to be the family of the queue the primary buffer is submitted to, as secondaries run only
  // from primaries of the same family.
  createInfo.queueFamilyIndex = System::ms_VulkanGraphicsAndComputeQueueFamilyIndex;
  if (!TESSELR_VK_CHECK(vkCreateCommandPool(System::ms_VulkanDevice, &createInfo, Vulkan::allocationCallbacks, &g_PrecompiledCommandPool)))
  {
    // Puts the handle back to null so that the next allocation tries again instead of taking the
    // pool as existing.
    g_PrecompiledCommandPool = VK_NULL_HANDLE;
    return false;
  }
  DebuggingVulkan::countObjectCreated("(Vulkan) CommandPool");
  return true;
}

// Records the list into the recording, with the render pass inheritance and the dynamic state
// of the call; a recording that holds no draw is not executed.
void recordPrecompiled(PrecompiledRecording& p_Recording, const Foundation::Vector<Resources::Ref>& p_Refs,
                       Resources::Ref p_RenderPassRef, Resources::Ref p_FramebufferRef, uint8_t p_StencilRef)
{
  // Cleared before anything can fail: a failed or empty recording is not retried on the following
  // frames, but waits for a new request or for another render pass or framebuffer.
  p_Recording.stale = false;
  // Dropped first, so that each early return below leaves the old contents out of execution.
  p_Recording.recorded = false;
  p_Recording.renderPassRef = p_RenderPassRef;
  p_Recording.framebufferRef = p_FramebufferRef;
  // The previous commands are still in the buffer at this point; with recorded at false they are
  // not run, and the pass draws nothing from this slot.
  if (p_Refs.empty())
    return;
  VkCommandBufferInheritanceInfo inheritance = {};
  inheritance.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_INHERITANCE_INFO;
  // Needed because the buffer continues a render pass that the primary has already begun; the
  // draws' pipelines have to be compatible with it.
  inheritance.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, p_RenderPassRef);
  inheritance.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, p_FramebufferRef);
  VkCommandBufferBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
  // Executed again in later frames: no one-time submission.
  beginInfo.flags = VK_COMMAND_BUFFER_USAGE_RENDER_PASS_CONTINUE_BIT;
  // Read during vkBeginCommandBuffer only, so a local structure is enough.
  beginInfo.pInheritanceInfo = &inheritance;
  if (!TESSELR_VK_CHECK(vkBeginCommandBuffer(p_Recording.commandBuffer, &beginInfo)))
    return;
  DrawCommandDispatcher::setDynamicState(p_Recording.commandBuffer, p_FramebufferRef, p_StencilRef);
  recordDrawRange(p_Recording.commandBuffer, p_Refs, 0u, uint32_t(p_Refs.size()));
  // An end that fails leaves the buffer invalid, hence the result decides whether it may be
  // executed.
  p_Recording.recorded = TESSELR_VK_CHECK(vkEndCommandBuffer(p_Recording.commandBuffer));
}

// Gives the recording that belongs to the current frame, or null for an index that is out of range
// or released. kNoPrecompiledCommandBuffer ends up here as null too, since the allocation keeps
// the number of slots from exceeding that value.
PrecompiledRecording* currentRecording(uint16_t p_Precompiled)
{
  if (p_Precompiled >= g_PrecompiledCommandBuffers.size() || !g_PrecompiledCommandBuffers[p_Precompiled].inUse)
    return nullptr;
  // Wraps the frame index onto the recordings: with three of them, frame index 7 picks recording 1
  // and frame index 9 picks recording 0.
  return &g_PrecompiledCommandBuffers[p_Precompiled]
              .recordings[System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount];
}
} // namespace

// Gives the recording helper a buffer that is ready for draws. Called with the slot of the
// recording thread; the members it reads stay unchanged while the task set runs, so threads can
// call it side by side.
uint16_t DrawCommandDispatchParallelTaskSet::openCommandBuffer(uint32_t p_ThreadSlot)
{
  return openDrawSecondaryCommandBuffer(p_ThreadSlot, renderPassRef, framebufferRef, stencilRef);
}

// Records one part of the shared list into a buffer from openCommandBuffer. drawCommandRefs is a
// pointer to the caller's list, which therefore must stay alive and unchanged until all ranges are
// recorded.
void DrawCommandDispatchParallelTaskSet::recordRange(VkCommandBuffer p_CommandBuffer, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Draw Commands", kDrawDispatchProfileColor);
  recordDrawRange(p_CommandBuffer, *drawCommandRefs, p_First, p_End);
}

namespace DrawCommandDispatcher
{
// Records straight into an entry the caller has already begun. It sets no dynamic state and
// neither ends nor executes the buffer; those steps are left to the caller.
void dispatchDrawCommandsInternal(uint16_t p_CommandBuffer, const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs,
                                  uint32_t p_First, uint32_t p_End)
{
  recordDrawRange(CommandBufferManagerVulkan::getCommandBuffer(p_CommandBuffer), p_DrawCommandRefs, p_First, p_End);
}

// Records the list into secondary buffers for this frame and executes them in the primary. The
// primary has to be inside the given render pass, begun for secondary command buffer contents.
void dispatchDrawCommands(uint16_t p_PrimaryCommandBuffer, const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs,
                          Resources::Ref p_RenderPassRef, Resources::Ref p_FramebufferRef, uint8_t p_StencilRef)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Draw Commands", kDrawDispatchProfileColor);
  const uint32_t count = uint32_t(p_DrawCommandRefs.size());
  // Leaves before any buffer is opened, so an empty pass costs no secondary command buffer.
  if (count == 0u)
    return;
  // Entries of the previous dispatch would otherwise be executed a second time.
  g_DrawCommandBuffersToChain.clear();
  DrawCommandDispatchParallelTaskSet taskSet;
  taskSet.drawCommandRefs = &p_DrawCommandRefs;
  taskSet.stencilRef = p_StencilRef;
  taskSet.framebufferRef = p_FramebufferRef;
  taskSet.renderPassRef = p_RenderPassRef;
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  // Short lists are recorded here because splitting them would not pay for the extra buffers and
  // task handling; a missing scheduler leads down the same path whatever the count.
  if (!SecondaryCommandRecording::recordsInParallel(count) || scheduler == nullptr)
  {
    TESSELR_PROFILE_SCOPE("Renderer", "DrawCommandDispatcher ST rendering", kDrawDispatchProfileColor);
    SecondaryCommandRecording::recordOnThisThread(taskSet, count, g_DrawCommandBuffersToChain);
  }
  else
  {
    TESSELR_PROFILE_SCOPE("Renderer", "DrawCommandDispatcher MT rendering", kDrawDispatchProfileColor);
    SecondaryCommandRecording::recordOnWorkers(taskSet, count, *scheduler, g_DrawCommandBuffersToChain);
  }
  // No buffer may have been opened even though there were draws, and vkCmdExecuteCommands requires
  // at least one.
  if (g_DrawCommandBuffersToChain.empty())
    return;
  TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", kDrawDispatchProfileColor);
  CommandBufferManagerVulkan::executeSecondaryCommandBuffers(p_PrimaryCommandBuffer, g_DrawCommandBuffersToChain.data(),
                                                             uint32_t(g_DrawCommandBuffersToChain.size()));
}

// Hands out the lowest free slot, or adds one at the end, and returns its index.
// kNoPrecompiledCommandBuffer signals failure, and dispatchDrawCommandsPrecompiled accepts that
// value as having no recording.
uint16_t allocatePrecompiledCommandBuffer()
{
  if (!createPrecompiledCommandPool())
    return kNoPrecompiledCommandBuffer;
  // Linear search for a released slot: with slots 0 and 2 in use and 1 free it stops at 1; with
  // all in use it stops at the size, which means a new slot is needed.
  size_t index = 0u;
  while (index < g_PrecompiledCommandBuffers.size() && g_PrecompiledCommandBuffers[index].inUse)
    ++index;
  // Keeps the sentinel from ever being handed out as a real index, and the index within uint16_t
  // for the cast at the end.
  if (index >= kNoPrecompiledCommandBuffer)
    return kNoPrecompiledCommandBuffer;
  if (index == g_PrecompiledCommandBuffers.size())
  {
    PrecompiledCommandBuffer buffers;
    VkCommandBuffer handles[System::ms_MultiBufferingBufferCount] = {};
    VkCommandBufferAllocateInfo allocateInfo = {};
    allocateInfo.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocateInfo.commandPool = g_PrecompiledCommandPool;
    // Secondary level, because these buffers are run through vkCmdExecuteCommands inside the
    // primary's render pass.
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_SECONDARY;
    allocateInfo.commandBufferCount = System::ms_MultiBufferingBufferCount;
    // The slot is appended after this succeeds, so the vector holds no slot without command
    // buffers.
    if (!TESSELR_VK_CHECK(vkAllocateCommandBuffers(System::ms_VulkanDevice, &allocateInfo, handles)))
      return kNoPrecompiledCommandBuffer;
    for (uint32_t b = 0u; b < System::ms_MultiBufferingBufferCount; ++b)
      buffers.recordings[b].commandBuffer = handles[b];
    g_PrecompiledCommandBuffers.push_back(buffers);
  }
  PrecompiledCommandBuffer& buffers = g_PrecompiledCommandBuffers[index];
  buffers.inUse = true;
  // Forgets what the former user recorded but keeps the handles. Setting stale forces a recording
  // on first use even if the new user happens to draw into the same render pass and framebuffer.
  for (PrecompiledRecording& recording : buffers.recordings)
  {
    recording.recorded = false;
    recording.stale = true;
    recording.renderPassRef = Resources::Ref();
    recording.framebufferRef = Resources::Ref();
  }
  return uint16_t(index);
}

// The command buffers stay with the slot for its next user: each buffering index's buffer is
// recorded again only when that index comes round, after the GPU has finished with it.
void releasePrecompiledCommandBuffer(uint16_t p_Precompiled)
{
  // Ignores an index without a slot, kNoPrecompiledCommandBuffer included, so a caller whose
  // allocation failed can release without checking.
  if (p_Precompiled < g_PrecompiledCommandBuffers.size())
    g_PrecompiledCommandBuffers[p_Precompiled].inUse = false;
}

// Gives up all slots at once: indices handed out earlier are invalid afterwards, and their owners
// have to allocate again.
void destroyPrecompiledCommandBuffers()
{
  // Deferred because frames still in flight may be executing these buffers. Destroying the pool
  // frees its command buffers, so they need no deletion of their own.
  if (g_PrecompiledCommandPool != VK_NULL_HANDLE)
    SystemVulkan::queueDeferredDeletion(VulkanResourceType::kCommandPool, DebuggingVulkan::handleValue(g_PrecompiledCommandPool));
  g_PrecompiledCommandPool = VK_NULL_HANDLE;
  // Swapping with an empty vector also gives back the memory, which clear() would keep.
  Foundation::Vector<PrecompiledCommandBuffer>().swap(g_PrecompiledCommandBuffers);
}

// Answers for the current buffering index only. Right after a new recording it can be true in one
// frame and false in the next, until the other indices have been recorded as well.
bool isPrecompiledCommandBufferRecorded(uint16_t p_Precompiled)
{
  const PrecompiledRecording* recording = currentRecording(p_Precompiled);
  return recording != nullptr && recording->recorded;
}

// Executes the slot's recording for this frame, making it again first when it is stale. Callers
// have to pass a valid list even with p_Record at 0, because a request from an earlier frame may
// still be outstanding for this buffering index.
void dispatchDrawCommandsPrecompiled(uint16_t p_PrimaryCommandBuffer, uint16_t p_Precompiled, uint8_t p_Record,
                                     const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs, Resources::Ref p_RenderPassRef,
                                     Resources::Ref p_FramebufferRef, uint8_t p_StencilRef)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Dispatch Draw Commands Precompiled", kDrawDispatchProfileColor);
  const uint16_t fresh = openDrawSecondaryCommandBuffer(0u, p_RenderPassRef, p_FramebufferRef, p_StencilRef);
  if (fresh != CommandBufferManagerVulkan::kInvalidEntry)
    SecondaryCommandRecording::end(fresh);

  // Null when p_Precompiled is kNoPrecompiledCommandBuffer, in which case the draw list is not
  // recorded at all.
  PrecompiledRecording* recording = currentRecording(p_Precompiled);
  TESSELR_ASSERT((p_Precompiled == kNoPrecompiledCommandBuffer || recording != nullptr) && "Unknown precompiled command buffer");
  if (recording != nullptr)
  {
    // Marks all recordings, though just the current one is rewritten now. With three of them and a
    // request at frame index 4, recording 1 is made at once, and recordings 2 and 0 follow at
    // frame indices 5 and 6 from the lists passed then.
    if (p_Record != 0u)
    {
      for (PrecompiledRecording& other : g_PrecompiledCommandBuffers[p_Precompiled].recordings)
        other.stale = true;
    }
    // A recording continues one render pass and framebuffer only.
    if (recording->stale || recording->renderPassRef != p_RenderPassRef || recording->framebufferRef != p_FramebufferRef)
      recordPrecompiled(*recording, p_DrawCommandRefs, p_RenderPassRef, p_FramebufferRef, p_StencilRef);
  }

  TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", kDrawDispatchProfileColor);
  const VkCommandBuffer primary = CommandBufferManagerVulkan::getCommandBuffer(p_PrimaryCommandBuffer);
  VkCommandBuffer secondaries[2];
  // The array is filled from the front, so a missing buffer leaves no null handle among those
  // passed to Vulkan.
  uint32_t secondaryCount = 0u;
  if (fresh != CommandBufferManagerVulkan::kInvalidEntry)
    secondaries[secondaryCount++] = CommandBufferManagerVulkan::getCommandBuffer(fresh);
  // Also skips a recording that failed or was made from an empty list.
  if (recording != nullptr && recording->recorded)
    secondaries[secondaryCount++] = recording->commandBuffer;
  if (primary != VK_NULL_HANDLE && secondaryCount > 0u)
    vkCmdExecuteCommands(primary, secondaryCount, secondaries);
}
} // namespace DrawCommandDispatcher

// ---- Visible mesh draw-command collection and per-instance uniform data ----------------------
namespace Internal
{
// Sorts ascending by the 64-bit key, one byte per pass from the lowest up. Keys 0x0102, 0x0201,
// 0x0101 become 0x0201, 0x0101, 0x0102 after the first pass and 0x0101, 0x0102, 0x0201 after the
// second. p_Scratch must have room for as many records as the input and must not overlap it.
void radixSortByKey(SortableDrawCommand* p_First, SortableDrawCommand* p_Last, SortableDrawCommand* p_Scratch)
{
  const size_t count = size_t(p_Last - p_First);
  SortableDrawCommand* source = p_First;
  SortableDrawCommand* target = p_Scratch;
  for (uint32_t shift = 0u; shift < 64u; shift += 8u)
  {
    // Counts how many records fall into each byte value; the 32-bit counters limit the input to
    // fewer than 2^32 records.
    uint32_t histogram[256] = {};
    for (size_t i = 0u; i < count; ++i)
      ++histogram[(source[i].sortKey >> shift) & 0xFFu];
    // First target position of each bucket, from a running sum: counts 2, 1, 3 give starts 0, 2,
    // 3.
    uint32_t next[256];
    uint32_t sum = 0u;
    for (uint32_t bucket = 0u; bucket < 256u; ++bucket)
    {
      next[bucket] = sum;
      sum += histogram[bucket];
    }
    // Walks forward and advances the bucket's position after each write, so records with the same
    // byte keep their order. Later passes rely on this, as it preserves the order made by the
    // lower bytes.
    for (size_t i = 0u; i < count; ++i)
      target[next[(source[i].sortKey >> shift) & 0xFFu]++] = source[i];
    std::swap(source, target);
  }
  // Eight passes: the records are back in the first buffer.
}
} // namespace Internal

// The collection's task sets and working lists are reachable from this file only.
namespace DrawCommandDispatcher
{
namespace
{
constexpr uint32_t kCollectProfileColor = 0x80ff00ffu;
// Marks a draw command that belongs to no static mesh set; such draws get their own per-instance
// blocks.
constexpr uint32_t kNoStaticMeshSet = 0xFFFFFFFFu;

// Packs a half-open range the way getRangeStart and getRangeEnd take it apart: 0 to 100 becomes
// 0x0000006400000000, with the end in the upper half.
uint64_t makeRange(uint32_t p_Start, uint32_t p_End)
{
  return uint64_t(p_Start) | (uint64_t(p_End) << 32u);
}

// Treats a scheduler that exists but is not running like none at all. startTask and finishTask
// each ask anew, so the scheduler must not be started or stopped between the two.
Tasks::Scheduler* runningScheduler()
{
  Tasks::Scheduler* scheduler = System::ms_SystemScheduler;
  return scheduler != nullptr && scheduler->isRunning() ? scheduler : nullptr;
}

// Does not count the calling thread, which is why the per-worker arrays are sized with one more
// than this.
uint32_t workerCount()
{
  const Tasks::Scheduler* scheduler = runningScheduler();
  return scheduler != nullptr ? scheduler->getWorkerCount() : 0u;
}

// Without a running scheduler the caller does all the work itself, as worker 0.
void startTask(Tasks::UserTask& p_Task)
{
  // An empty set is not enqueued, and the matching finishTask then has nothing outstanding to wait
  // for.
  if (p_Task.m_SetSize == 0u)
    return;
  // In the other branch the work is complete when this returns; callers still have to call
  // finishTask, since they cannot tell which branch was taken.
  if (Tasks::Scheduler* scheduler = runningScheduler())
    scheduler->enqueueTask(p_Task);
  else
    p_Task.execute(makeRange(0u, p_Task.m_SetSize), 0u, 0u);
}

void finishTask(Tasks::UserTask& p_Task)
{
  // Must come before any result of the task is read or its members are changed. Without a running
  // scheduler startTask has already done everything.
  if (Tasks::Scheduler* scheduler = runningScheduler())
  {
    if (p_Task.m_RunningSubTaskCount.load() != 0u)
      scheduler->waitForTask(p_Task);
  }
}

namespace Internal
{
// Copied byte for byte into uniform memory, so the order and size of the members are a contract
// with the shaders.
struct MeshInstanceVertexData
{
  glm::mat4 worldMatrix;
  glm::mat4 previousWorldMatrix;
  // Stays at kNoSkinningIndex unless the instance supplies an index for the sub-mesh.
  uint32_t skinningBufferIndex;
  int32_t instancingDataOffset;
  uint32_t drawCommandId;
  uint32_t materialId;
};
// Catches a changed size, but not two members of equal size that trade places.
static_assert(sizeof(MeshInstanceVertexData) == Resources::kMeshPerInstanceVertexSize, "Vertex block layout");

// Fragment stage counterpart of the block above, under the same byte-for-byte rule. It repeats the
// draw command and material ids, as each stage reads its own block.
struct MeshInstanceFragmentData
{
  uint32_t instanceId;
  // Fills the four integers up to 16 bytes, so that parameters0 starts at offset 16 as uniform
  // block alignment demands. It is written as zero.
  uint32_t unused;
  uint32_t drawCommandId;
  uint32_t materialId;
  glm::vec4 parameters0;
  glm::vec4 parameters1;
  Resources::MeshInstanceUserData2 parameters2;
  glm::vec4 parameters3;
};
static_assert(sizeof(MeshInstanceFragmentData) == Resources::kMeshPerInstanceFragmentSize, "Fragment block layout");

// Filters one draw command list in parallel. The same object is run for list after list within a
// collection, and its output keeps growing until collect clears it.
class CollectMeshDrawCommandsTaskSet : public Tasks::UserTask
{
public:
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  // Borrowed for the time of one collectList run, and null between collections.
  const Foundation::Vector<Resources::Ref>* drawCommandList = nullptr;
  // Indexed by worker, so that each thread appends to a list of its own and no lock is needed.
  Foundation::Vector<Foundation::Vector<SortableDrawCommand>> perWorkerDrawCommands;
  // Holds the single bit of the pass being collected, ready to be tested against the instances'
  // masks.
  uint32_t passMask = 0u;
  uint16_t frustumIndex = 0u;
  uint8_t renderOrder = RenderOrder::kNone;
  Resources::Ref cameraRef;
};

// Writes uniform data and dynamic offsets for the merged draws. Its shared offsets are used again
// after the task has ended, for the vegetation's draws.
class MeshUniformDataUpdateTaskSet : public Tasks::UserTask
{
public:
  void execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  // For the four shared offsets, -1 stands for nothing to write: the draw command then keeps the
  // value it had.
  int32_t perFrameVertexOffset = -1;
  int32_t perFrameFragmentOffset = -1;
  int32_t perViewVertexOffset = 0;
  int32_t perViewFragmentOffset = 0;
  // One counter per worker, added up by finishUniformDataUpdate; a shared counter would have to be
  // atomic.
  Foundation::Vector<uint32_t> perWorkerTriangleCounts;
  // A copy of the merged references in collection order. The order does not matter here, since
  // each draw is handled on its own, and so sorting can go on at the same time.
  Foundation::Vector<Resources::Ref> drawCommands;
  // Draw commands whose per-instance block found no memory, per worker index: they must not be
  // drawn, since their offsets would point at another draw's data.
  Foundation::Vector<Foundation::Vector<Resources::Ref>> perWorkerSkippedDrawCommands;
};

CollectMeshDrawCommandsTaskSet g_CollectMeshDrawCommandsTaskSet;
MeshUniformDataUpdateTaskSet g_MeshUniformDataUpdateTaskSet;
// Runs parallel to g_MergedDrawCommandRefs, entry for entry, until it is sorted; the references
// are then rewritten from it.
Foundation::Vector<SortableDrawCommand> g_MergedDrawCommands;
Foundation::Vector<Resources::Ref> g_MergedDrawCommandRefs;
// The vegetation's draw commands of the pass, appended behind the sorted ones.
Foundation::Vector<Resources::Ref> g_VegetationDrawCommandRefs;

// Translates a fixed uniform slot into its position among the draw's dynamic offsets. A table too
// short for the slot counts as not using it, the same as an explicit kNoDynamicOffsetSlot.
uint8_t dynamicOffsetIndex(const Foundation::Vector<uint8_t>& p_Slots, uint32_t p_Slot)
{
  return p_Slot < p_Slots.size() ? p_Slots[p_Slot] : Resources::kNoDynamicOffsetSlot;
}

void writeDynamicOffset(Foundation::Vector<uint32_t>& p_Offsets, uint8_t p_Index, uint32_t p_Value)
{
  // The offsets vector has to be sized before collection; a position outside it is reported by the
  // assert and otherwise ignored.
  TESSELR_ASSERT(p_Index < p_Offsets.size() && "Dynamic offset slot out of range");
  if (p_Index < p_Offsets.size())
    p_Offsets[p_Index] = p_Value;
}

// Writes the per-frame and per-view offsets, which have the same value for all draws of one
// collection. Slots the draw does not use are passed over.
void writeSharedOffsets(Resources::Ref p_DrawCommandRef, const MeshUniformDataUpdateTaskSet& p_Offsets)
{
  const Foundation::Vector<uint8_t>& slots = SOA_RES(Resources::DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(Resources::DrawCommand, dynamicOffsets, p_DrawCommandRef);
  const struct
  {
    uint32_t slot;
    int32_t value;
  } shared[] = {{Resources::DrawUniformSlot::kPerFrameVertex, p_Offsets.perFrameVertexOffset},
                {Resources::DrawUniformSlot::kPerFrameFragment, p_Offsets.perFrameFragmentOffset},
                {Resources::DrawUniformSlot::kPerViewVertex, p_Offsets.perViewVertexOffset},
                {Resources::DrawUniformSlot::kPerViewFragment, p_Offsets.perViewFragmentOffset}};
  for (const auto& entry : shared)
  {
    const uint8_t index = dynamicOffsetIndex(slots, entry.slot);
    // Both conditions matter: the draw must have the slot, and the caller must have named a block
    // for it. Casting -1 would produce an offset of 4294967295.
    if (index != Resources::kNoDynamicOffsetSlot && entry.value != -1)
      writeDynamicOffset(offsets, index, uint32_t(entry.value));
  }
}

// Counts whole triangles on the assumption of a triangle list: 36 indices and 10 instances give
// 360 / 3 = 120. A draw without indices is counted by its vertices.
uint32_t triangleCount(Resources::Ref p_DrawCommandRef)
{
  const uint32_t indexCount = SOA_RES(Resources::DrawCommand, descIndexCount, p_DrawCommandRef);
  const uint32_t count = indexCount != 0u ? indexCount : SOA_RES(Resources::DrawCommand, descVertexCount, p_DrawCommandRef);
  return (count * SOA_RES(Resources::DrawCommand, descInstanceCount, p_DrawCommandRef)) / 3u;
}

// Overwrites the defaults set by writePerInstanceData. The parameters must be copied before the
// mask test at the end, which works on the copies and leaves the instance's own values unchanged
// for its other sub-meshes.
void fillFromMeshInstance(Resources::Ref p_InstanceRef, uint8_t p_SubMeshIndex, MeshInstanceVertexData& p_Vertex,
                          MeshInstanceFragmentData& p_Fragment)
{
  using Resources::MeshInstance;
  p_Vertex.worldMatrix = SOA_RES(MeshInstance, worldMatrix, p_InstanceRef);
  p_Vertex.previousWorldMatrix = SOA_RES(MeshInstance, previousWorldMatrix, p_InstanceRef);
  p_Fragment.parameters0 = SOA_RES(MeshInstance, descUserData0, p_InstanceRef);
  p_Fragment.parameters1 = SOA_RES(MeshInstance, descUserData1, p_InstanceRef);
  p_Fragment.parameters2 = SOA_RES(MeshInstance, descUserData2, p_InstanceRef);
  p_Fragment.parameters3 = SOA_RES(MeshInstance, descUserData3, p_InstanceRef);
  const bool hideId = (SOA_RES(MeshInstance, descFlags, p_InstanceRef) & Resources::MeshInstanceDescFlags::kHideInstanceId) != 0u;
  // 0 takes the place of the id for instances that ask for it to be hidden.
  p_Fragment.instanceId = hideId ? 0u : p_InstanceRef.d.id;
  const Foundation::Vector<uint16_t>& skinning = SOA_RES(MeshInstance, skinningBufferIndices, p_InstanceRef);
  // A sub-mesh beyond the list keeps the default kNoSkinningIndex and is thus handled as not
  // skinned.
  if (!skinning.empty() && p_SubMeshIndex < skinning.size())
    p_Vertex.skinningBufferIndex = skinning[p_SubMeshIndex];

  // The value in parameters0.z reaches only the sub-meshes named by the bit mask in parameters1.y.
  uint32_t subMeshBits = 0u;
  // The float carries an integer's bit pattern. Copying the bytes keeps it; a cast would convert
  // the number instead.
  memcpy(&subMeshBits, &p_Fragment.parameters1.y, sizeof(subMeshBits));
  // Written as a negation so that NaN counts as below one and is replaced too, unless the sub-mesh
  // is named.
  const bool belowOne = !(p_Fragment.parameters0.z >= 1.0f);
  // With z at 0.25 and mask 0x5, sub-meshes 0 and 2 keep 0.25 and sub-mesh 1 gets 1.0. Indices
  // wrap at 32, so sub-mesh 33 shares the bit of sub-mesh 1.
  if (belowOne && (subMeshBits & (1u << (p_SubMeshIndex % 32u))) == 0u)
    p_Fragment.parameters0.z = 1.0f;
}

// Sets just what a custom instance has; the instance id stays 0 and the remaining parameters keep
// the defaults of writePerInstanceData.
void fillFromCustomMeshInstance(Resources::Ref p_InstanceRef, MeshInstanceVertexData& p_Vertex,
                                MeshInstanceFragmentData& p_Fragment)
{
  using Resources::CustomMeshInstance;
  p_Vertex.worldMatrix = SOA_RES(CustomMeshInstance, worldMatrix, p_InstanceRef);
  // No earlier matrix is taken from the instance, so a comparison of the two matrices yields no
  // movement.
  p_Vertex.previousWorldMatrix = p_Vertex.worldMatrix;
  p_Vertex.skinningBufferIndex = SOA_RES(CustomMeshInstance, skinningBufferIndex, p_InstanceRef);
  const float parameter = SOA_RES(CustomMeshInstance, parameter, p_InstanceRef);
  p_Fragment.parameters0.x = parameter;
  p_Fragment.parameters0.z = parameter;
  const uint32_t bits = SOA_RES(CustomMeshInstance, parameterBits, p_InstanceRef);
  // Stored as raw bits in a float member, so a reader has to take it back as bits, not as a
  // number.
  memcpy(&p_Fragment.parameters1.x, &bits, sizeof(bits));
}

// false when the per-instance memory is exhausted; nothing is written for that block then.
bool writePerInstanceBlock(Foundation::Vector<uint32_t>& p_Offsets, uint8_t p_Index, const void* p_Block, uint32_t p_Size)
{
  // A draw that does not use the block needs no memory, which counts as success and must not get
  // it skipped.
  if (p_Index == Resources::kNoDynamicOffsetSlot)
    return true;
  // The request is the same whatever p_Size is, so a block structure that grows must still fit
  // into what one such allocation gives.
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(UniformManager::kUniformAlignment);
  if (offset == UniformManager::kInvalidOffset)
    return false;
  writeDynamicOffset(p_Offsets, p_Index, offset);
  // Without mapped memory the offset is still set and the call succeeds; just the copy is left
  // out.
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_Size);
  return true;
}

// false when a block found no memory.
bool writePerInstanceData(Resources::Ref p_DrawCommandRef)
{
  using Resources::DrawCommand;
  // Starts from values that suit a draw with no instance behind it: identity matrices, no skinning
  // and neutral parameters. The fill functions then replace what their instance provides.
  MeshInstanceVertexData vertex = {};
  vertex.worldMatrix = glm::mat4(1.0f);
  vertex.previousWorldMatrix = glm::mat4(1.0f);
  vertex.skinningBufferIndex = Resources::MeshInstance::kNoSkinningIndex;
  vertex.instancingDataOffset = SOA_RES(DrawCommand, instancingDataOffset, p_DrawCommandRef);
  vertex.drawCommandId = p_DrawCommandRef.d.id;
  vertex.materialId = SOA_RES(DrawCommand, materialRef, p_DrawCommandRef).d.id;

  MeshInstanceFragmentData fragment = {};
  fragment.drawCommandId = vertex.drawCommandId;
  fragment.materialId = vertex.materialId;
  fragment.parameters0 = glm::vec4(1.0f);
  fragment.parameters1 = glm::vec4(1.0f);
  fragment.parameters2 = {0xFFFFFFFFu, 0xFFFFFFFFu, 0.0f, 0xFFFFFFFFu};
  const uint32_t allBits = 0xFFFFFFFFu;
  // Copied as bits because this member is a float: assigning the integer would store about 4.29
  // billion rather than the all-ones pattern.
  memcpy(&fragment.parameters2.value2, &allBits, sizeof(allBits));
  fragment.parameters3 = glm::vec4(0.0f);

  const Resources::Ref instanceRef = SOA_RES(DrawCommand, meshInstanceRef, p_DrawCommandRef);
  const Resources::Ref customRef = SOA_RES(DrawCommand, customMeshInstanceRef, p_DrawCommandRef);
  // A mesh instance takes precedence over a custom one when both are set; with neither, the
  // defaults go out as they are.
  if (instanceRef.isValid())
    fillFromMeshInstance(instanceRef, SOA_RES(DrawCommand, subMeshIdx, p_DrawCommandRef), vertex, fragment);
  else if (customRef.isValid())
    fillFromCustomMeshInstance(customRef, vertex, fragment);

  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  // If the vertex block finds no memory the fragment block is not tried. If only the second one
  // fails, the first stays allocated, but the draw is reported as failed all the same.
  if (!writePerInstanceBlock(offsets, dynamicOffsetIndex(slots, Resources::DrawUniformSlot::kPerInstanceVertex), &vertex,
                             sizeof(vertex)))
    return false;
  return writePerInstanceBlock(offsets, dynamicOffsetIndex(slots, Resources::DrawUniformSlot::kPerInstanceFragment),
                               &fragment, sizeof(fragment));
}

// Handles one range of the merged draws. Workers write into the draw commands without a lock,
// which relies on a draw command being present just once in the list.
void MeshUniformDataUpdateTaskSet::execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Generic Mesh Uniform Data", kCollectProfileColor);
  TESSELR_ASSERT(p_WorkerIndex < perWorkerTriangleCounts.size());
  if (p_WorkerIndex >= perWorkerTriangleCounts.size())
    return;
  const uint32_t end = std::min<uint32_t>(Tasks::getRangeEnd(p_Range), uint32_t(drawCommands.size()));
  for (uint32_t i = Tasks::getRangeStart(p_Range); i < end; ++i)
  {
    const Resources::Ref drawCommandRef = drawCommands[i];
    // Static mesh draw commands take their instance data from the static instancing.
    if (SOA_RES(Resources::DrawCommand, staticMeshSetIndex, drawCommandRef) == kNoStaticMeshSet &&
        !writePerInstanceData(drawCommandRef))
    {
      // Noted for dropSkippedDrawCommands rather than removed here, since other workers are
      // reading the list. The continue also keeps its triangles out of the count.
      perWorkerSkippedDrawCommands[p_WorkerIndex].push_back(drawCommandRef);
      continue;
    }
    writeSharedOffsets(drawCommandRef, *this);
    perWorkerTriangleCounts[p_WorkerIndex] += triangleCount(drawCommandRef);
  }
}

// Decides whether a draw belongs to the pass and frustum. The mask tests apply to draws with a
// mesh instance; a custom instance is held back by its hidden flag or its static mesh set alone.
bool isVisible(Resources::Ref p_DrawCommandRef, uint32_t p_PassMask, uint16_t p_FrustumIndex)
{
  using Resources::DrawCommand;
  using Resources::MeshInstance;
  if ((SOA_RES(DrawCommand, descFlags, p_DrawCommandRef) & Resources::kDrawHiddenFlag) != 0u)
    return false;
  const Resources::Ref instanceRef = SOA_RES(DrawCommand, meshInstanceRef, p_DrawCommandRef);
  // All three masks have to agree: pass, frustum and render distance. For pass bit 3 the mask is
  // 8, so an instance mask of 0xA passes and 0x5 does not. Frustum indices wrap at 32.
  if (instanceRef.isValid())
  {
    // The render distance is judged against the frame's first frustum, whatever frustum is drawn.
    if ((SOA_RES(MeshInstance, descRenderPassMask, instanceRef) & p_PassMask) == 0u ||
        (SOA_RES(MeshInstance, frustumVisibilityMask, instanceRef) & (1u << (p_FrustumIndex % 32u))) == 0u ||
        (SOA_RES(MeshInstance, renderDistanceMask, instanceRef) & 1u) == 0u)
      return false;
  }
  const uint32_t set = SOA_RES(DrawCommand, staticMeshSetIndex, p_DrawCommandRef);
  const Foundation::Vector<uint32_t>& setMasks = Resources::StaticMeshInstance::ms_VisibilityMasks;
  // A set index with no visibility mask yet counts as visible, so the draw is kept rather than
  // lost.
  return set == kNoStaticMeshSet || set >= setMasks.size() || (setMasks[set] & p_PassMask) != 0u;
}

// Appends the visible draws of one range to the list of its worker. Several ranges may land on the
// same worker, so the list is extended and not cleared here.
void CollectMeshDrawCommandsTaskSet::execute(uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Collect Draw Commands", kCollectProfileColor);
  TESSELR_ASSERT(p_WorkerIndex < perWorkerDrawCommands.size());
  if (p_WorkerIndex >= perWorkerDrawCommands.size() || drawCommandList == nullptr)
    return;
  Foundation::Vector<SortableDrawCommand>& output = perWorkerDrawCommands[p_WorkerIndex];
  const uint32_t end = std::min<uint32_t>(Tasks::getRangeEnd(p_Range), uint32_t(drawCommandList->size()));
  for (uint32_t i = Tasks::getRangeStart(p_Range); i < end; ++i)
  {
    const Resources::Ref drawCommandRef = (*drawCommandList)[i];
    if (!isVisible(drawCommandRef, passMask, frustumIndex))
      continue;
    // The key depends on camera and render order, so it is computed afresh for each collection and
    // has to be up to date before the next line copies it.
    Resources::DrawCommand::updateSortKey(drawCommandRef, cameraRef, renderOrder);
    output.push_back({SOA_RES(Resources::DrawCommand, sortKey, drawCommandRef), drawCommandRef});
  }
}

// Runs one list to its end. Waiting here is required: the next call changes the list pointer and
// set size that the workers read.
void collectList(const Foundation::Vector<Resources::Ref>& p_List)
{
  CollectMeshDrawCommandsTaskSet& taskSet = g_CollectMeshDrawCommandsTaskSet;
  taskSet.drawCommandList = &p_List;
  taskSet.m_SetSize = uint32_t(p_List.size());
  startTask(taskSet);
  finishTask(taskSet);
}

// Fills the per-worker lists with the visible draws of the given material passes, from the sources
// chosen in p_Sources. A pass index listed twice would bring its draws in twice.
void collect(Resources::Ref p_CameraRef, uint8_t p_RenderOrder, uint16_t p_FrustumIndex, uint8_t p_PassBit,
             const Foundation::Vector<uint16_t>& p_MaterialPassIndices, uint8_t p_Sources)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Collect Visible Mesh Inst. Draw Commands", kCollectProfileColor);
  CollectMeshDrawCommandsTaskSet& taskSet = g_CollectMeshDrawCommandsTaskSet;
  // One more than the number of workers, to cover the calling thread; without a scheduler that
  // leaves a single list, used as worker 0.
  const uint32_t workers = workerCount() + 1u;
  if (taskSet.perWorkerDrawCommands.size() < workers)
    taskSet.perWorkerDrawCommands.resize(workers);
  // Clears all lists, including those beyond the current worker count, because merge reads every
  // one of them. clear() keeps the memory for the next pass.
  for (Foundation::Vector<SortableDrawCommand>& output : taskSet.perWorkerDrawCommands)
    output.clear();
  taskSet.m_MinRange = 0u;
  taskSet.m_PartitionsPerThread = 4u;
  taskSet.frustumIndex = p_FrustumIndex;
  taskSet.passMask = 1u << (p_PassBit % 32u);
  taskSet.cameraRef = p_CameraRef;
  taskSet.renderOrder = p_RenderOrder;

  const auto& meshLists = Resources::MeshInstance::ms_DrawCommandsPerBaseMaterialPass;
  const auto& staticLists = Resources::StaticMeshInstance::ms_DrawCommandsPerBaseMaterialPass;
  // The two sources have separate lists for the same pass index, and an index past the end of
  // either is skipped for that source alone.
  for (const uint16_t pass : p_MaterialPassIndices)
  {
    if ((p_Sources & MeshDrawSources::kMeshInstances) != 0u && pass < meshLists.size())
      collectList(meshLists[pass]);
    if ((p_Sources & MeshDrawSources::kStaticMeshInstances) != 0u && pass < staticLists.size())
      collectList(staticLists[pass]);
  }
  // The lists belong to the instance resources and may change after this, so the pointer is not
  // kept.
  taskSet.drawCommandList = nullptr;
}

// Joins the per-worker lists in worker order. Which worker handled which range varies, so without
// a render order the resulting sequence can differ from frame to frame.
void merge()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Merge Visible Draw Commands", kCollectProfileColor);
  g_MergedDrawCommands.clear();
  g_MergedDrawCommandRefs.clear();
  for (const Foundation::Vector<SortableDrawCommand>& output : g_CollectMeshDrawCommandsTaskSet.perWorkerDrawCommands)
  {
    g_MergedDrawCommands.reserve(g_MergedDrawCommands.size() + output.size());
    g_MergedDrawCommandRefs.reserve(g_MergedDrawCommandRefs.size() + output.size());
    for (const SortableDrawCommand& entry : output)
    {
      // Both lists grow in step, so that an index means the same draw in each.
      g_MergedDrawCommands.push_back(entry);
      g_MergedDrawCommandRefs.push_back(entry.drawCommand);
    }
  }
}

int32_t perFrameOffset(const uint32_t* p_Name)
{
  if (p_Name == nullptr)
    return -1;
  const uint32_t offset = UniformManager::getPerFrameOffset(*p_Name);
  // Maps the manager's own invalid value to -1, the one that writeSharedOffsets tests for.
  return offset == UniformManager::kInvalidOffset ? -1 : int32_t(offset);
}

int32_t perViewOffset(const uint32_t* p_Name, uint16_t p_FrustumIndex)
{
  return p_Name != nullptr ? int32_t(UniformManager::getPerViewOffset(*p_Name, p_FrustumIndex)) : -1;
}

// Prepares and starts the update over the merged draws, so merge has to run first. Counts and
// skipped draws can be read only after finishUniformDataUpdate.
void startUniformDataUpdate(const uint32_t* p_PerFrameVertexName, const uint32_t* p_PerFrameFragmentName,
                            const uint32_t* p_PerViewVertexName, const uint32_t* p_PerViewFragmentName,
                            uint16_t p_FrustumIndex)
{
  MeshUniformDataUpdateTaskSet& taskSet = g_MeshUniformDataUpdateTaskSet;
  taskSet.perFrameVertexOffset = perFrameOffset(p_PerFrameVertexName);
  taskSet.perFrameFragmentOffset = perFrameOffset(p_PerFrameFragmentName);
  taskSet.perViewVertexOffset = perViewOffset(p_PerViewVertexName, p_FrustumIndex);
  taskSet.perViewFragmentOffset = perViewOffset(p_PerViewFragmentName, p_FrustumIndex);
  const uint32_t workers = workerCount() + 1u;
  // Sets the counters back to zero as well as sizing them; leftovers would be added to this pass.
  taskSet.perWorkerTriangleCounts.assign(workers, 0u);
  if (taskSet.perWorkerSkippedDrawCommands.size() < workers)
    taskSet.perWorkerSkippedDrawCommands.resize(workers);
  // Draws skipped in an earlier collection would otherwise be dropped from this one too.
  for (Foundation::Vector<Resources::Ref>& skipped : taskSet.perWorkerSkippedDrawCommands)
    skipped.clear();
  taskSet.drawCommands.assign(g_MergedDrawCommandRefs.begin(), g_MergedDrawCommandRefs.end());
  taskSet.m_MinRange = 0u;
  taskSet.m_PartitionsPerThread = 4u;
  taskSet.m_SetSize = uint32_t(taskSet.drawCommands.size());
  startTask(taskSet);
}

// Waits for the workers before adding up, as they are still writing their counters until then.
uint32_t finishUniformDataUpdate()
{
  MeshUniformDataUpdateTaskSet& taskSet = g_MeshUniformDataUpdateTaskSet;
  finishTask(taskSet);
  uint32_t triangles = 0u;
  for (const uint32_t count : taskSet.perWorkerTriangleCounts)
    triangles += count;
  return triangles;
}

// Draws whose per-instance data could not be written would read another draw's blocks.
void dropSkippedDrawCommands(Foundation::Vector<Resources::Ref>& p_Refs)
{
  // Gathers the raw reference values of the skipped draws from all workers, so that one sorted
  // list can be searched.
  Foundation::Vector<uint64_t> skipped;
  for (const Foundation::Vector<Resources::Ref>& perWorker : g_MeshUniformDataUpdateTaskSet.perWorkerSkippedDrawCommands)
    for (const Resources::Ref ref : perWorker)
      skipped.push_back(ref._raw);
  if (skipped.empty())
    return;
  // binary_search below needs sorted input; it keeps the cost low when many draws are skipped.
  std::sort(skipped.begin(), skipped.end());
  Logging::logMessage(Logging::kWarning,
                      "Per-instance uniform memory exhausted: %u draw command(s) skipped this frame!", uint32_t(skipped.size()));
  // remove_if keeps the order of the remaining draws, so the sorted sequence survives the removal.
  p_Refs.erase(std::remove_if(p_Refs.begin(), p_Refs.end(),
                              [&skipped](Resources::Ref p_Ref)
                              { return std::binary_search(skipped.begin(), skipped.end(), p_Ref._raw); }),
               p_Refs.end());
}
} // namespace Internal

// Runs the whole collection: filter, merge, then uniform update and sort side by side, and finally
// the assembly of the result. The sort works on the key records while the workers read their own
// copy of the references, which is why the two may overlap.
VisibleMeshDrawCommands collectVisible(Resources::Ref p_CameraRef, uint8_t p_RenderOrder, const uint32_t* p_PerFrameVertexName,
                                       const uint32_t* p_PerFrameFragmentName, const uint32_t* p_PerViewVertexName,
                                       const uint32_t* p_PerViewFragmentName, uint16_t p_FrustumIndex, uint8_t p_PassBit,
                                       const Foundation::Vector<uint16_t>* p_MaterialPassIndices, uint8_t p_Sources)
{
  // Stands in for a null pass list, which then gives an empty result instead of a null access.
  static const Foundation::Vector<uint16_t> kNoPasses;
  Internal::collect(p_CameraRef, p_RenderOrder, p_FrustumIndex, p_PassBit,
                    p_MaterialPassIndices != nullptr ? *p_MaterialPassIndices : kNoPasses, p_Sources);
  Internal::merge();

  uint32_t triangles = 0u;
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Sort And Update Mesh Instance Uniform Data", kCollectProfileColor);
    // Started ahead of the vegetation and the sort so that this thread does both while the workers
    // write the instance data.
    Internal::startUniformDataUpdate(p_PerFrameVertexName, p_PerFrameFragmentName, p_PerViewVertexName,
                                     p_PerViewFragmentName, p_FrustumIndex);
    // The vegetation writes its own per-instance blocks and instance counts while the mesh
    // instances' update runs.
    Internal::g_VegetationDrawCommandRefs.clear();
    if ((p_Sources & MeshDrawSources::kVegetation) != 0u && p_MaterialPassIndices != nullptr)
      VegetationSystem::collectDrawCommands(*p_MaterialPassIndices, Internal::g_VegetationDrawCommandRefs);
    if (p_RenderOrder != RenderOrder::kNone)
    {
      TESSELR_PROFILE_SCOPE("Renderer", "Sort Draw Commands", kCollectProfileColor);
      Foundation::Vector<SortableDrawCommand>& merged = Internal::g_MergedDrawCommands;
      // The sort needs a second buffer as long as the first; its contents are overwritten in the
      // first pass.
      Foundation::Vector<SortableDrawCommand> scratch(merged.size(), SortableDrawCommand{0u, Resources::Ref()});
      ::Tessel::Renderer::Internal::radixSortByKey(merged.data(), merged.data() + merged.size(), scratch.data());
    }
    // Has to come before the skipped draws are evaluated, since workers may still be adding to
    // them.
    triangles += Internal::finishUniformDataUpdate();
    // Without a render order nothing was sorted, and the references already stand in merge order.
    if (p_RenderOrder != RenderOrder::kNone)
    {
      TESSELR_PROFILE_SCOPE("Renderer", "Write Sorted Draw Commands", kCollectProfileColor);
      for (size_t i = 0u; i < Internal::g_MergedDrawCommands.size(); ++i)
        Internal::g_MergedDrawCommandRefs[i] = Internal::g_MergedDrawCommands[i].drawCommand;
    }
    // Must follow the rewrite above: that loop indexes both lists by the same length, and a list
    // shortened earlier would be too small for it.
    Internal::dropSkippedDrawCommands(Internal::g_MergedDrawCommandRefs);
    // Appended after sorting and dropping, so these draws stay last and in the order the
    // vegetation gave them. The update task did not see them, hence their shared offsets and
    // triangles are handled here.
    for (const Resources::Ref drawCommandRef : Internal::g_VegetationDrawCommandRefs)
    {
      Internal::writeSharedOffsets(drawCommandRef, Internal::g_MeshUniformDataUpdateTaskSet);
      triangles += Internal::triangleCount(drawCommandRef);
      Internal::g_MergedDrawCommandRefs.push_back(drawCommandRef);
    }
  }

  VisibleMeshDrawCommands result;
  // Hands the memory to the caller instead of copying it; the swap that follows puts the
  // moved-from global into a defined empty state for the next collection.
  result.drawCommands = std::move(Internal::g_MergedDrawCommandRefs);
  Foundation::Vector<Resources::Ref>().swap(Internal::g_MergedDrawCommandRefs);
  result.triangleCount = triangles;
  return result;
}
} // namespace

// Entry point for callers outside. The returned list belongs to the caller, but the offsets its
// draws use are kept in the draw commands, so it should be recorded before the same draws are
// collected again.
VisibleMeshDrawCommands collectVisibleMeshDrawCommands(Resources::Ref p_CameraRef, uint8_t p_RenderOrder,
                                                       const uint32_t* p_PerFrameVertexName,
                                                       const uint32_t* p_PerFrameFragmentName,
                                                       const uint32_t* p_PerViewVertexName,
                                                       const uint32_t* p_PerViewFragmentName, uint16_t p_FrustumIndex,
                                                       uint8_t p_PassBit,
                                                       const Foundation::Vector<uint16_t>* p_MaterialPassIndices,
                                                       uint8_t p_Sources)
{
  return collectVisible(p_CameraRef, p_RenderOrder, p_PerFrameVertexName, p_PerFrameFragmentName, p_PerViewVertexName,
                        p_PerViewFragmentName, p_FrustumIndex, p_PassBit, p_MaterialPassIndices, p_Sources);
}
} // namespace DrawCommandDispatcher
} // namespace Tessel::Renderer
