#pragma once
// The per-frame update of the particle instances as far as their clocks and placement go: the
// two time domains' fixed steps from the frame time, the engine's placement of the effects its
// main level's components show (through the engine's calls; nothing without an engine), every
// emitter instance ticked, the ended ones released and
// the kept ones placed on their nodes; then the same for force-field and vector-field instances.

#include <cstdint>

namespace Tessel::ParticleSystem
{
// The fixed step of both time domains.
constexpr float kParticleFixedStepLength = 1.0f / 60.0f;
// At most this many fixed steps are taken in one frame.
constexpr uint32_t kMaxParticleStepsPerFrame = 2u;

// Without the GPU particle system: the instances' clocks, ticks and ends on the CPU alone.
void updateInstances(float p_FrameDeltaTime);
// With it: only the engine's placement of its effects and nodes; the particle update of the
// frame does the rest.
void syncEffectInstances();
// Between frames, once a new main level's models are drawn: the level makes its mesh emission
// entries (through the engine's calls), which get their buffers at once, so that the effects
// placed next emit from them. Nothing without the GPU particle system, an engine or a main level.
void loadMainLevelMeshEmissionEntries();
} // namespace Tessel::ParticleSystem
