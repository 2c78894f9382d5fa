#pragma once
// Records lists of draw commands into secondary command buffers that continue the caller's open
// render pass, in parallel for long lists, executed by the primary buffer in list order; and the
// precompiled dispatch of rarely changing draw commands; and the collection of the draw commands
// of the visible mesh instances of one pass, ordered, with their per-instance uniform data.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererSecondaryCommandRecording.h"

#include <cstdint>

namespace Tessel::Renderer
{
// One collected draw command with the key the list is ordered by (ascending).
struct SortableDrawCommand
{
  uint64_t sortKey;
  Resources::Ref drawCommand;
};
static_assert(sizeof(SortableDrawCommand) == 16u, "Collected draw commands are sorted as 16-byte records");

// The order a mesh-drawing pass asks for (its "renderOrder" setting).
namespace RenderOrder
{
enum Enum : uint8_t
{
  kNone = 0u,
  kFrontToBack = 1u,
  kBackToFront = 2u,
  kPipeline = 3u,
};
} // namespace RenderOrder

// Bit set of the lists a collection reads; other bits are ignored.
namespace MeshDrawSources
{
enum Enum : uint8_t
{
  kMeshInstances = 1u << 0,
  kStaticMeshInstances = 1u << 1,
  kVegetation = 1u << 2,
};
} // namespace MeshDrawSources

struct VisibleMeshDrawCommands
{
  // In drawing order; the caller owns the storage.
  Foundation::Vector<Resources::Ref> drawCommands;
  uint32_t triangleCount = 0u;
};

namespace Internal
{
// Stable least-significant-digit radix sort of [p_First, p_Last) by sortKey, eight passes of
// eight bits; p_Scratch holds at least as many records.
void radixSortByKey(SortableDrawCommand* p_First, SortableDrawCommand* p_Last, SortableDrawCommand* p_Scratch);
} // namespace Internal

struct DrawCommandDispatchParallelTaskSet final : public SecondaryCommandRecordingTaskSet
{
  uint16_t openCommandBuffer(uint32_t p_ThreadSlot) override;
  void recordRange(VkCommandBuffer p_CommandBuffer, uint32_t p_First, uint32_t p_End) override;

  const Foundation::Vector<Resources::Ref>* drawCommandRefs = nullptr;
  uint8_t stencilRef = 0u;
  Resources::Ref framebufferRef;
  Resources::Ref renderPassRef;
};

// The secondary buffers of the last call, in execution order.
extern Foundation::Vector<uint16_t> g_DrawCommandBuffersToChain;

namespace DrawCommandDispatcher
{
constexpr uint16_t kNoPrecompiledCommandBuffer = 0xFFFFu;

// The draw commands of the material passes p_MaterialPassIndices (in list order) whose instance is
// visible in frustum p_FrustumIndex (mod 32), within render distance of frustum 0 and enabled for
// pass bit p_PassBit (mod 32), ordered by p_RenderOrder, with their per-instance blocks and their
// per-frame and per-view offsets written for this frame. Render thread only, not re-entrant; every
// task it starts has finished when it returns. A draw command whose per-instance block found no
// memory is left out of the result, with a warning, rather than pointed at another draw's data.
VisibleMeshDrawCommands collectVisibleMeshDrawCommands(Resources::Ref p_CameraRef, uint8_t p_RenderOrder,
                                                       const uint32_t* p_PerFrameVertexName,
                                                       const uint32_t* p_PerFrameFragmentName,
                                                       const uint32_t* p_PerViewVertexName,
                                                       const uint32_t* p_PerViewFragmentName, uint16_t p_FrustumIndex,
                                                       uint8_t p_PassBit,
                                                       const Foundation::Vector<uint16_t>* p_MaterialPassIndices,
                                                       uint8_t p_Sources);

// The render pass is begun on the primary buffer with secondary-buffer contents; it stays open.
void dispatchDrawCommands(uint16_t p_PrimaryCommandBuffer, const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs,
                          Resources::Ref p_RenderPassRef, Resources::Ref p_FramebufferRef, uint8_t p_StencilRef);

// A precompiled command buffer keeps one recording per buffering index that outlives the frame.
// Passes allocate one when they use a static command buffer and release it when they go away.
uint16_t allocatePrecompiledCommandBuffer();
void releasePrecompiledCommandBuffer(uint16_t p_Precompiled);
// Frees every precompiled command buffer; after the GPU has finished all frames.
void destroyPrecompiledCommandBuffers();
// Whether the recording of the current buffering index holds draws.
bool isPrecompiledCommandBufferRecorded(uint16_t p_Precompiled);

// Executes the draw commands kept in the precompiled buffer. With p_Record set, the list is
// recorded into it again (for every buffering index, each when its turn comes); a recording made
// for another render pass or framebuffer is renewed from the list as well. Callers pass their
// current list on every call, and raise p_Record whenever a listed command's internal resources
// were re-created: a recording holds the commands' descriptor sets and buffers.
void dispatchDrawCommandsPrecompiled(uint16_t p_PrimaryCommandBuffer, uint16_t p_Precompiled, uint8_t p_Record,
                                     const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs, Resources::Ref p_RenderPassRef,
                                     Resources::Ref p_FramebufferRef, uint8_t p_StencilRef);

// The recording loop over [p_First, p_End) into the entry's command buffer.
void dispatchDrawCommandsInternal(uint16_t p_CommandBuffer, const Foundation::Vector<Resources::Ref>& p_DrawCommandRefs,
                                  uint32_t p_First, uint32_t p_End);
} // namespace DrawCommandDispatcher
} // namespace Tessel::Renderer
