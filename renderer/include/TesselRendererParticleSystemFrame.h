#pragma once
// The particle system's share of a frame: buffer copies recorded at the frame's start, the
// culling of its instances against the frame's views and the lights its particles spawn.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

namespace Tessel::ParticleSystem
{
// Copies the records of the emitters changed since the last frame to the particle programs' buffers.
void uploadEmitterData();
// Frustum-culls the emitter, force-field and vector-field instances against the frame's views.
void cullInstances(const Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Resources::Ref>& p_FrustumRefs);
// The "Update Lights" work of particle-spawned lights.
void updateParticleLights();
} // namespace Tessel::ParticleSystem
