#pragma once
// Recording of one compute command: pipeline (skipped when it is the last bound one), the three
// descriptor sets with the command's dynamic offsets, and the direct or indirect dispatch.

#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

namespace Tessel::Renderer::ComputeCommandDispatcher
{
void recordComputeCommand(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ComputeCommandRef, Resources::Ref& p_LastPipelineRef);
void recordIndirectComputeCommand(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ComputeCommandRef,
                                  Resources::Ref& p_LastPipelineRef);
// Either of the above, by the command's indirect flag.
void recordAnyComputeCommand(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ComputeCommandRef, Resources::Ref& p_LastPipelineRef);
} // namespace Tessel::Renderer::ComputeCommandDispatcher
