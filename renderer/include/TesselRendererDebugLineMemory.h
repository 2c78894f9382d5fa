#pragma once
// The line memory of a "DebugLine" pass: the segments debug tools append during a frame, two
// line vertices each, for the pass to draw. Kept in a CPU list per pass instance; the pass's
// vertex count says how many vertices of it are in use.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
// 16 bytes: world position, then the colour 0xAARRGGBB.
struct LineVertex
{
  glm::vec3 position;
  uint32_t color;
};
static_assert(sizeof(LineVertex) == 16u);

// Per pass: at most this many vertices (500,000 segments).
constexpr uint32_t kMaxLineVertices = 1000000u;
constexpr uint32_t kLineMemoryWarningInterval = 120u;
// The frame counter at the last "Line memory exhausted!"; shared by every pass and appender.
extern uint32_t ms_LastLineMemoryWarningFrame;

// 0xFF000000 | R << 16 | G << 8 | B, each channel byte the truncated c * c * 255.
uint32_t packColor(const glm::vec3& p_Color);

// The pass's vertices in use; empty for a Ref that is not a live DebugLine pass.
const LineVertex* lineVertexBufferMemory(Resources::Ref p_PassRef);
uint32_t lineVertexCount(Resources::Ref p_PassRef);
// Forgets the pass's segments (the pass does so once it has drawn them).
void resetLineVertexCount(Resources::Ref p_PassRef);

// Appends the segment, or drops it when the pass holds kMaxLineVertices - 1 or more vertices;
// a drop logs "Line memory exhausted!" at most once in any 121 frames.
void _appendLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, const glm::vec3& p_End, uint32_t p_Color);
} // namespace Tessel::Renderer::RenderPasses::DebugLine
