#pragma once
// What the passes that shade their outputs with one fullscreen draw command share: the uniform
// blocks of a pass's draw command and their offsets in this frame's uniform memory, the
// "ViewportSize" value, the framebuffer of the frame, and the render pass with the draw (straight
// into the pass's command buffer, or through a secondary one on the devices that want it).

#include "TesselRendererRenderPassBase.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
// One uniform data slot of a pass and how its draw command binds it.
struct FullscreenUniformBinding
{
  UniformDataSlot slot;
  // "PerFrame", "PerView" or "PerRenderPass".
  const char* bindingName;
  Resources::GpuProgramType programType;
  // The draw command's dynamic-offset slot the block's offset goes to.
  uint8_t dynamicOffsetSlot;
};
// In binding order: per frame, per view, per render pass, fragment before vertex except for the
// per-render-pass pair.
extern const FullscreenUniformBinding kFullscreenUniformBindings[kUniformDataSlotCount];

// The name of the uniform buffer the pass's description gave for a slot; 0 when none.
uint32_t passUniformDataName(const BaseData& p_Data, uint32_t p_Id, UniformDataSlot p_Slot);
// The uniform manager's buffer of the slot's frequency.
Resources::Ref passUniformBuffer(UniformDataSlot p_Slot);

// (1 / width, 1 / height, width, height); a zero side gives 0 for its reciprocal.
glm::vec4 viewportSizeValue(const glm::uvec2& p_Size);
// Publishes the pass's "ViewportSize", gathers the per-render-pass buffers and places them in
// this frame's memory under the pass's name.
void publishPassUniformData(const BaseData& p_Data, uint32_t p_Id);
// Points the draw command's per-frame, per-view and per-render-pass slots at this frame's data;
// an offset the uniform manager could not place leaves the slot's previous offset.
void updatePassUniformOffsets(const BaseData& p_Data, uint32_t p_Id, Ref p_DrawCommandRef, uint8_t p_FrustumSetIndex);

// Framebuffer 0, or the one of the current image of the pass's swapchain; the invalid Ref when
// the pass has none.
Ref passFramebuffer(const BaseData& p_Data, uint32_t p_Id);
void beginPassRenderPass(VkCommandBuffer p_CommandBuffer, const BaseData& p_Data, uint32_t p_Id, Ref p_FramebufferRef,
                         VkSubpassContents p_Contents);
// The pass's render pass with the one draw inside; on vendor 0x1002 the draw goes through a
// secondary command buffer that the pass's command buffer executes.
void recordPassDraw(const RenderPassFrame& p_Frame, const BaseData& p_Data, uint32_t p_Id, Ref p_FramebufferRef,
                    Ref p_DrawCommandRef);
} // namespace Tessel::Renderer::RenderPasses
