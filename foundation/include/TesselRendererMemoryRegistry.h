#pragma once
// The heaps that the error report and the statistics window iterate, in registration order:
// the Vulkan back end's heap first, then Main, STL, STLString, Lua, RapidJson.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererMemory.h"

namespace Tessel::Renderer::Memory::Internal
{
extern Tessel::Renderer::Foundation::Vector<TlsfAllocator*> g_RegisteredAllocators;
} // namespace Tessel::Renderer::Memory::Internal
