#pragma once
// Force-field instances (renderer resource type 28): a ForceField definition placed in the world
// for one spawned effect, with the definition's force parameters, its placement and lifetime,
// and the emitter instances and motion fields it acts on. The operations are those of the pool
// class (TesselRendererResourcesParticleData.h); this header adds the uniform block layouts.

#include "TesselParticleSystemInstanceSupport.h"
#include "TesselRendererResourcesParticleData.h"

#include <cstdint>

namespace Tessel::ParticleSystem
{
namespace ForceFieldInstanceFlags
{
enum Enum : uint8_t
{
  FollowBoneRotation = 0x02u,
  Retire = 0x04u,
  KeepParameters = 0x08u,
};
} // namespace ForceFieldInstanceFlags

struct ForceFieldEmitterUniformData
{
  uint32_t forceFieldType;
  uint32_t simulationFlags;
  uint32_t particlesFlagsToSet;
  uint32_t currentListOffset;
  float previousWorldPosition[3];
  float radius;
  float worldPosition[3];
  float forceFactor;
  float typeParameters[4];
  uint32_t stepCount;
  uint32_t poolSize;
  uint32_t zero[2];
  float worldMatrix[16];
  float inverseWorldMatrix[16];
};
struct ForceFieldMotionFieldUniformData
{
  float worldPosition[3];
  float radius;
  float previousWorldPosition[3];
  float forceFactor;
  uint32_t motionFieldBufferOffset;
  uint32_t zero[3];
  float inverseWorldMatrix[16];
};
static_assert(sizeof(ForceFieldEmitterUniformData) == 208u && sizeof(ForceFieldMotionFieldUniformData) == 112u,
              "The particle programs read these layouts");
} // namespace Tessel::ParticleSystem
