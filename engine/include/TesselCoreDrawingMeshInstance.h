#pragma once
// The renderer's own mesh instance that draws the model of one of the engine's mesh-instance
// records (TesselCoreRendererInterface.h), both by their 64-bit Refs, for the code that also sees
// the renderer library, whose Ref type has the same name as the stand-in's: the renderer back end
// names it when it draws a model with one mesh, and the particle system emits from its surface.

#include <cstdint>

namespace Tessel::Core::DrawingMeshInstance
{
// Whether the 64 bits name a live record of the engine's (not a renderer instance).
bool isRecord(uint64_t p_Bits);
// Nothing for a record that is not alive.
void set(uint64_t p_Record, uint64_t p_RendererInstance);
// All ones (the invalid renderer Ref) for a record drawn otherwise, not yet drawn or not alive.
uint64_t get(uint64_t p_Record);
} // namespace Tessel::Core::DrawingMeshInstance
