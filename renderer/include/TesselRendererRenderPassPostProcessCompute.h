#pragma once
// What the post-processing compute passes (Bloom, EyeAdaptation, MotionBlur, Lensflares) share:
// their images and commands made from a fixed description, bindings that refuse an invalid
// handle, dispatches whose per-instance block has its own memory (or that are left out), the
// dynamic resolution's view block, and the two-phase release of what a pass made.

#include "TesselRendererResources.h"
#include "TesselRendererResourcesManager.h"

#include <glm/vec3.hpp>
#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::PostProcess
{
// Sampler codes the bindings use.
constexpr uint8_t kLinearClamp = 0u;
constexpr uint8_t kLinearRepeat = 1u;
constexpr uint8_t kNearestClamp = 2u;
// View flag of a binding that sees one mip level (and layer) of its image.
constexpr uint8_t kSingleMipView = 1u;

// An image made on the GPU from its description, in the resolution-dependent memory; every side
// below 1 is raised to 1, so that a tiny back buffer gives a one-texel image instead of an
// extent the GPU refuses. The invalid Ref when the Image pool is exhausted (nothing written).
Resources::Ref createImage(const char* p_Name, glm::uvec3 p_Dimensions, uint8_t p_Format, uint16_t p_Usage, uint8_t p_MipLevels);

// The program registered under p_Name; the invalid Ref without a message when there is none.
Resources::Ref findProgram(const char* p_Name);

// Bind after the assertion that the resource is valid; an invalid resource or command binds
// nothing, so that no invalid handle reaches the descriptor set.
void bindImage(Resources::Ref p_CommandRef, const char* p_BindingName, Resources::Ref p_ImageRef, uint8_t p_Sampler,
               uint8_t p_ViewFlags, uint8_t p_MipLevel);
void bindBuffer(Resources::Ref p_CommandRef, const char* p_BindingName, Resources::Ref p_BufferRef, uint8_t p_UniformSlot,
                uint32_t p_Range);
void setGroupCount(Resources::Ref p_CommandRef, const glm::uvec3& p_GroupCount);
// The per-view byte range of the "PerView" binding that shows a command the "DynamicRes" block.
constexpr uint32_t kPerViewRange = 2048u;
// Shows the command's "PerView" binding the "DynamicRes" block (the dynamic resolution's share of
// the images, this frame's and the last one's) of the frustum set's camera; a command without the
// binding, a frustum set without a camera or a block not placed this frame keeps its offset.
void showDynamicResolutionView(Resources::Ref p_CommandRef, uint8_t p_FrustumSetIndex);

// true when every Ref is alive in its pool (image, buffer or compute command by its type).
bool allAlive(const Resources::RefList& p_Refs);

// Gives the command a fresh block of this frame's per-instance memory holding p_Block and
// dispatches it. When the memory is used up the dispatch is left out, logged once per pass
// and frame, and false is returned: the block is never written where another dispatch reads.
// A command without a "PerInstance" binding (or a null p_Block) is dispatched as it is. The
// command is recorded through Internal::g_DispatchComputeCommand.
bool dispatch(uint16_t p_CommandBufferIndex, Resources::Ref p_CommandRef, const void* p_Block, uint32_t p_BlockSize,
              const char* p_PassName);

// One image barrier; p_MipCount 0 covers every mip and layer of the image. Accesses follow the
// layouts (GENERAL read and write, SHADER_READ_ONLY read, UNDEFINED none).
void imageBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, VkImageLayout p_OldLayout,
                  VkImageLayout p_NewLayout, VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages,
                  uint32_t p_BaseMip = 0u, uint32_t p_MipCount = 0u);

// What a switched-off pass leaves for the passes that sample its result: every mip of the image
// black, in SHADER_READ_ONLY layout, recorded into the frame's primary command buffer (nothing
// for a dead image or without a command buffer: false then).
bool clearSwitchedOffResult(Resources::Ref p_ImageRef);

// Release of what a pass made, each list in order: the GPU objects of the live ones, then their
// slots. Invalid and dead Refs are passed over (a set-up that stopped early, a second call).
void releaseComputeCommands(const Resources::RefList& p_Refs);
void releaseImages(const Resources::RefList& p_Refs);
void releaseBuffers(const Resources::RefList& p_Refs);

namespace Internal
{
// Records one compute command into the command buffer of the entry; tests put a recorder in its
// place that watches the dispatches (and hands them on to the renderer's dispatcher).
using ComputeCommandDispatch = void (*)(uint16_t p_CommandBufferIndex, Resources::Ref p_CommandRef);
extern ComputeCommandDispatch g_DispatchComputeCommand;
} // namespace Internal
} // namespace Tessel::Renderer::RenderPasses::PostProcess
