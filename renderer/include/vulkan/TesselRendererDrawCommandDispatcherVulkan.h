#pragma once
// Recording of one draw command: pipeline (skipped when it is the last bound one), the three
// descriptor sets with the dynamic offsets, vertex and index buffers, and the direct or indirect draw.

#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::DrawCommandDispatcher
{
void recordDrawCommand(VkCommandBuffer p_CommandBuffer, Resources::Ref p_DrawCommandRef, Resources::Ref& p_LastPipelineRef);
void recordIndirectDrawCommand(VkCommandBuffer p_CommandBuffer, Resources::Ref p_DrawCommandRef, Resources::Ref& p_LastPipelineRef);
// Scissor and viewport over the framebuffer and the front-face stencil reference.
void setDynamicState(VkCommandBuffer p_CommandBuffer, Resources::Ref p_FramebufferRef, uint8_t p_StencilRef);
} // namespace Tessel::Renderer::DrawCommandDispatcher
