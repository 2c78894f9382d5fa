#pragma once
// The frame's preparation callbacks of lights, frustums, decals, fog volumes and probes. Each
// prepares p_Refs[p_First, p_End) of its type's active list and may run at the same time as
// itself on disjoint ranges: it writes only the rows of its own resources (and, for lights, of
// their own frustums).

#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::System
{
// Directions, bounding sphere, the spot or box frustum's view and projection, the box's inverse
// transform; resets the per-frame fade and shadow slot.
void prepareLights(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
// Derived matrices, previous-frame matrices, planes and corners from each frustum's view and
// projection.
void prepareFrustumMatrices(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
// Bounding spheres and box transforms of the oriented-box resource types.
void prepareDecals(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
void prepareFogVolumes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
void prepareIrradianceProbes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
void prepareSpecularProbes(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);
} // namespace Tessel::Renderer::System
