#pragma once
// Vector-field instances (renderer resource type 30): a VectorField definition placed in the
// world for one spawned effect, moving particles along its volume texture and, with a motion
// field, owning a region of the motion-field buffer with its two commands. The operations are
// those of the pool class (TesselRendererResourcesParticleData.h); this header adds the flag
// bits and the uniform block layouts.

#include "TesselParticleSystemInstanceSupport.h"
#include "TesselRendererResourcesParticleData.h"

#include <cstdint>

namespace Tessel::ParticleSystem
{
namespace VectorFieldInstanceFlags
{
enum Enum : uint8_t
{
  FollowBoneRotation = 0x02u,
  Retire = 0x04u,
  MotionField = 0x08u,
  KeepSettings = 0x10u,
};
} // namespace VectorFieldInstanceFlags

struct VectorFieldEmitterUniformData
{
  uint32_t simulationFlags;
  uint32_t currentListOffset;
  uint32_t volumeImageId;
  uint32_t stepCount;
  int32_t tilingFactor;
  uint32_t volumeTextureAxis;
  uint32_t motionFieldBufferOffset;
  uint32_t poolSize;
  float worldOrientation[4];
  float timeScale;
  float damping;
  float velocityFactor;
  float stepLength;
  float stepRatio;
  float averageStepLength;
  uint32_t zero[2];
  float inverseWorldMatrix[16];
};
struct MotionFieldUniformData
{
  float elapsedTime;
  float motionFieldNoiseFrequency;
  float motionFieldTilingFactor;
  float motionFieldNoiseIntensity;
  uint32_t motionFieldBufferOffset;
  uint32_t zero[3];
};
struct MotionFieldDecayUniformData
{
  float motionFieldDecay;
  uint32_t motionFieldBufferOffset;
  uint32_t zero[2];
};
static_assert(sizeof(VectorFieldEmitterUniformData) == 144u && sizeof(MotionFieldUniformData) == 32u &&
                  sizeof(MotionFieldDecayUniformData) == 16u,
              "The particle programs read these layouts");
} // namespace Tessel::ParticleSystem
