#pragma once
// The line memory of a "DebugLine" pass: the segments the pass and other debug tools append
// during a frame, two line vertices each, written straight into the pass's mapped vertex buffer.
// The buffer has one region of kMaxLineVertices per frame in flight; the vertices in use lie in a
// region no unfinished frame reads, so the CPU never writes what GPU work still reads. Segments
// appended while both regions are read (between two frames) wait in CPU memory until one is free.

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <thread>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
// 16 bytes: world position, then the colour 0xAARRGGBB (bytes B, G, R, A in memory).
struct LineVertex
{
  glm::vec3 position;
  uint32_t color;
};
static_assert(sizeof(LineVertex) == 16u);

// Per pass and region: at most this many vertices (500,000 segments).
constexpr uint32_t kMaxLineVertices = 1000000u;
constexpr uint32_t kLineMemoryWarningInterval = 120u;
// The frame counter at the last "Line memory exhausted!"; shared by every pass and appender.
extern uint32_t ms_LastLineMemoryWarningFrame;

// 0xFF000000 | R << 16 | G << 8 | B, each channel byte the low 8 bits of the truncated c * c * 255.
uint32_t packColor(const glm::vec3& p_Color);
// The same from c * c * 0.25 * 255: the dimmer line of a light's range and inner cone.
uint32_t packQuarterColor(const glm::vec3& p_Color);
// The packed debug colour of a handle (colorFromKey packed); objects without a colour of their own.
uint32_t packedColorFromRef(Resources::Ref p_Ref);

// The vertices in use of the pass (in their region); null for a Ref that is not a live DebugLine
// pass and for a pass without line memory.
const LineVertex* lineVertexBufferMemory(Resources::Ref p_PassRef);
uint32_t lineVertexCount(Resources::Ref p_PassRef);
// Forgets the pass's segments (the pass does so once it has drawn them).
void resetLineVertexCount(Resources::Ref p_PassRef);
// Before the pass draws: segments held in CPU memory go into a free region.
void moveHeldLinesIntoRegion(Resources::Ref p_PassRef);
// The pass's region is read by the frame being recorded.
void noteLineRegionRead(Resources::Ref p_PassRef);

// The thread allowed to append (the one that loads the configuration and runs the frame). Before
// any is set, every thread is.
void setLineProducerThread(std::thread::id p_Thread);

// Appends the segment, or drops it when it would take the pass past kMaxLineVertices vertices;
// a drop logs "Line memory exhausted!" at most once in any 121 frames. A pass without line memory
// takes nothing (logged once per pass); another thread's append is refused with an assertion.
void _appendLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, const glm::vec3& p_End, uint32_t p_Color);
// The same with a colour of its own at each end.
void addLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, uint32_t p_StartColor, const glm::vec3& p_End,
             uint32_t p_EndColor);
} // namespace Tessel::Renderer::RenderPasses::DebugLine
