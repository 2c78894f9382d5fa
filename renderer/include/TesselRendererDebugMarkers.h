#pragma once
// GPU breadcrumbs (name hashes the GPU writes into a host-readable buffer as it executes a frame)
// and named, coloured debug regions in the command stream.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::DebugMarkers
{
struct Color
{
  float r;
  float g;
  float b;
  float a;
};

// Number of breadcrumb slots; 0 before init.
extern uint32_t ms_MarkersCount;
// Next free slot in the current frame.
extern uint32_t ms_MarkerIndex;
// The breadcrumb buffer's mapped memory; slot i is ms_DebugMarkersBufferMemory[i], 0 until written.
extern uint32_t* ms_DebugMarkersBufferMemory;
extern Resources::Ref ms_DebugMarkersBuffer;

// Colour of a region, from the djb2 hash of its name: the same name always gets the same colour.
Color getRegionColor(const char* p_Name);

// Regions record nothing in a final build, without VK_EXT_debug_marker or without a current
// command buffer.
void beginRegion(const char* p_Name);
void endRegion();

class MarkerScope
{
public:
  explicit MarkerScope(const char* p_Name) { beginRegion(p_Name); }
  ~MarkerScope() { endRegion(); }
  MarkerScope(const MarkerScope&) = delete;
  MarkerScope& operator=(const MarkerScope&) = delete;
};

// The profiler start-up; once the Vulkan device exists.
void initProfiling();
// Creates the breadcrumb buffer with p_Count slots.
void init(uint32_t p_Count);
void deinit();

// Records the write of p_Value into the next slot; the value is a name hash whose text the
// caller has registered in the name table.
void writeMarker(uint16_t p_CommandBufferIndex, uint32_t p_Value);
// Records a fill of zeros over the slots used since the last reset; the index restarts at 0.
void reset(uint16_t p_CommandBufferIndex);
// The names of the breadcrumbs the GPU has written so far, in recording order, between rulers.
Foundation::String dump();
} // namespace Tessel::Renderer::DebugMarkers
