#pragma once
// The over-lifetime block of an emitter: four curves over a particle's life (scale, alpha,
// colour, velocity), 64 samples each from birth to death, in the emitter's 384 floats of the
// over-lifetime buffer (the programs read them as particle_common.glsl lays them out). Written
// into the buffer's staging memory; the emitter's upload carries the block to the device.

#include "TesselFoundationRef.h"

#include <glm/vec3.hpp>
#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

namespace Tessel::ParticleSystem
{
// Control points of each curve, evenly spaced from birth (first) to death (last); an empty curve
// is flat at 1, a single point holds its value over the whole life.
struct OverLifetimeCurves
{
  std::vector<float> scale;
  std::vector<float> alpha;
  std::vector<glm::vec3> color;
  std::vector<float> velocity;
};

constexpr uint32_t kOverLifetimeSamples = 64u;
constexpr uint32_t kOverLifetimeScaleOffset = 0u;
constexpr uint32_t kOverLifetimeAlphaOffset = 64u;
constexpr uint32_t kOverLifetimeColorOffset = 128u;
constexpr uint32_t kOverLifetimeVelocityOffset = 320u;

// Fills the block at p_Offset (in floats) from the curves; nothing when the buffer is not mapped.
void writeOverLifetimeBlock(uint32_t p_Offset, const OverLifetimeCurves& p_Curves);
// Every block of the staging memory flat, as the particle system starts.
void writeFlatOverLifetimeBuffer(uint32_t p_EmitterCapacity);
// The curves of an emitter's entry in an effect file, its optional "OverLifetime" object with the
// optional arrays "Scale", "Alpha", "Velocity" (numbers) and "Color" (arrays of three numbers);
// written into the emitter's block (flat without the object) and queued for upload. Values that
// are not numbers, or not finite, are left out of their curve.
void readOverLifetimeCurves(Tessel::Foundation::Ref p_Emitter, const rapidjson::Value& p_Entry);
} // namespace Tessel::ParticleSystem
