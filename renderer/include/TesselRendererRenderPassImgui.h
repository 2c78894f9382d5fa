#pragma once
// The Imgui pass type: the renderer's Dear ImGui windows drawn into the pass's outputs. Every
// Imgui pass shares one pipeline layout and pipeline ("ImGui"), one vertex and one index buffer
// (a region per frame in flight each) and one draw command per image that ImGui shows, which a
// frame evicts once it has gone two frames unused. The render system tears the shared objects
// down at a configuration reload and at shutdown; a pass's deinit leaves them.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
struct RenderPassFrameType;
}

namespace Tessel::Renderer::RenderPasses::Imgui
{
// The texts and profiler tokens the pass's frames open.
const RenderPassFrameType& frameType();

// Each buffer's size at start; a frame whose draw data does not fit its region makes the next
// frame grow both.
constexpr uint32_t kInitialBufferSize = 2097152u;
constexpr uint32_t kVertexSize = 20u;
constexpr uint32_t kIndexSize = 2u;
constexpr uint32_t kProjectionSize = 64u;

// The clip-space projection of a W x H target, pixel row 0 at the top.
glm::mat4 projection(float p_Width, float p_Height);
// ImGui's clip rectangle (min x, min y, max x, max y) as a scissor inside a target of p_Extent;
// false when nothing of it is left.
bool clipRectToScissor(const glm::vec4& p_ClipRect, const glm::uvec2& p_Extent, VkRect2D& p_Scissor);
// Where the regions of a buffering index start in buffers of p_BufferSize bytes: the index region
// at index * size / 2, the vertex region there rounded up to a whole vertex.
uint32_t indexRegionStart(uint32_t p_BufferingIndex, uint32_t p_BufferSize);
uint32_t vertexRegionStart(uint32_t p_BufferingIndex, uint32_t p_BufferSize);
// An entry stamped p_LastUsedFrame is kept in frame p_Frame when at most one frame old (modulo 2^32).
bool isImageDrawCommandStale(uint32_t p_Frame, uint32_t p_LastUsedFrame);

Resources::Ref _createPipelineLayout();
Resources::Ref _createPipeline(Resources::Ref p_RenderPassRef, Resources::Ref p_PipelineLayoutRef);
void _clearImageCache();
// The cached draw command of an image (the invalid Ref: the font atlas "ImGui"), built on a miss
// and stamped with the frame; the invalid Ref when the image is not alive.
Resources::Ref _getImageDrawCommand(Resources::Ref p_ImageRef);
void _evictStaleImageDrawCommands();
void _recordDrawData(float p_DeltaTime, Resources::Ref p_PassRef);

namespace Internal
{
struct ImageDrawCommandCacheEntry
{
  uint32_t lastUsedFrame = 0u;
  Resources::Ref drawCommandRef;
};
extern Resources::Ref g_PipelineLayoutRef;
extern Resources::Ref g_PipelineRef;
extern Resources::Ref g_VertexBufferRef;
extern Resources::Ref g_IndexBufferRef;
// Size of each of the two buffers.
extern uint32_t g_BufferSize;
// By the image Ref's 64 bits.
extern Foundation::HashMap<uint64_t, ImageDrawCommandCacheEntry> g_ImageDrawCommandCache;
} // namespace Internal
} // namespace Tessel::Renderer::RenderPasses::Imgui
