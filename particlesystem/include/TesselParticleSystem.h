#pragma once
// The particle system's builders of the instances' compute and draw commands and their reuse
// lists. The instances call them when they gain or give back their internal resources; until
// the command unit is linked in, these references stay unresolved (null) and the instances keep
// invalid command Refs.

#include "TesselRendererResources.h"

namespace Tessel::ParticleSystem::Internal
{
using CommandRef = Tessel::Renderer::Resources::Ref;

[[gnu::weak]] void createEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef);
[[gnu::weak]] void setupEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef, CommandRef p_ParticleMeshRef);
[[gnu::weak]] void releaseEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef);
[[gnu::weak]] void destroyEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef);
[[gnu::weak]] void createVectorFieldMotionFieldComputeCommands(CommandRef p_VectorFieldInstanceRef);
} // namespace Tessel::ParticleSystem::Internal
