#pragma once
// The render system's state that the base services read.

#include "TesselRendererFoundationContainers.h"

#include <cstdint>

namespace Tessel::Renderer::System
{
// Development features (debug regions, profiler start-up, the names-table dump):
// on at load, switched off in a final build.
extern bool ms_DevelopmentFeaturesEnabled;
// Names the stage the renderer is in; "Unknown" at program start.
extern Foundation::String ms_ContextLabel;

// One entry per resource type: its name hash and its live handles, reserved to the pool size.
struct ResourcePoolEntry
{
  uint32_t m_TypeName = 0u;
  uint32_t m_PoolSize = 0u;
  Foundation::Vector<uint64_t> m_LiveRefs;
};
extern Foundation::Vector<ResourcePoolEntry> resourcePoolList;
} // namespace Tessel::Renderer::System
