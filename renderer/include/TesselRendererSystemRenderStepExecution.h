#pragma once
// Running the render steps of the loaded renderer configuration inside a frame, the Vulkan side
// of the steps' image layouts, and the teardown of a configuration.

#include "TesselRendererRenderSteps.h"
#include "TesselRendererResources.h"

#include <glm/vec4.hpp>
#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer
{
// What one MemoryBarrierImageLayout means to Vulkan, on either side of a barrier.
struct ImageLayoutTransitionInfo
{
  VkImageLayout layout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkPipelineStageFlags stages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
  VkAccessFlags access = 0u;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
// Values above kGeneral assert and are taken as kUndefined.
ImageLayoutTransitionInfo getImageLayoutTransitionInfo(uint8_t p_Layout);
// Depth and stencil for the depth-stencil formats, depth for the depth-only ones, else colour.
VkImageAspectFlags getImageAspectMask(uint8_t p_Format);
// Fills the barrier of a whole image (every mip level and layer) between two layouts.
VkImageMemoryBarrier buildImageMemoryBarrier(Resources::Ref p_ImageRef, uint8_t p_SourceLayout, uint8_t p_TargetLayout);
// Records that barrier on p_CommandBuffer, which must exist.
void insertImageMemoryBarrier(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, uint8_t p_SourceLayout,
                              uint8_t p_TargetLayout);
// Brings a new image from the undefined layout to p_TargetLayout with every texel zero. Memory a
// reload hands on still holds what the old images wrote (NaNs in a float target), and a step
// whose writer is skipped for a frame would read it.
void recordClearedInitialLayout(VkCommandBuffer p_CommandBuffer, Resources::Ref p_ImageRef, uint8_t p_TargetLayout);

// Runs ms_RenderSteps in order on the frame's graphics command buffer; lights are clustered for
// a frustum set before the first step that uses it.
void executeRenderSteps(float p_DeltaTime);
// Called before a configuration is loaded and at shutdown; must not overlap a frame. Passes
// last first, configuration images, steps, frustum sets, then swap chains and windows.
void unloadRendererConfig();

// The renderer's own tasks that "Task" steps can name: "ClearSceneColor" clears the image
// "SceneColor" to the configuration's "clearColor"; "BlitSceneColor" copies it into
// "SceneScreenshots" (the screenshot source) and into the "Main" swap chain's image where a
// display shows it (a headless one's image is only put in the colour-attachment layout). Both
// expect and leave their images in the colour-attachment layout. Added once; the loader calls it.
void registerBuiltInRenderStepTasks();
constexpr const char* kSceneColorImageName = "SceneColor";
constexpr const char* kScreenshotImageName = "SceneScreenshots";
constexpr const char* kBackbufferSwapchainName = "Main";
// The renderer configuration's "clearColor" (red, green, blue, alpha); opaque black without it.
glm::vec4 getConfiguredClearColor();
// Set when the swap chains are made with transfer-destination usage: only then does
// "BlitSceneColor" write the back buffer.
extern bool ms_BackbufferTransferEnabled;

namespace Internal
{
// Clusters the lighting resources for a frustum set's camera view before the steps that use it.
extern void (*g_ClusterLightingResources)(uint8_t p_FrustumSetIndex);
} // namespace Internal
} // namespace Tessel::Renderer::System
