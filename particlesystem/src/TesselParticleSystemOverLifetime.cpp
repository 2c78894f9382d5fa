#include "TesselParticleSystemOverLifetime.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemInternal.h"

#include <algorithm>
#include <cstring>

namespace Tessel::ParticleSystem
{
namespace
{
// The curve's value at the age ratio p_At in [0, 1], between its evenly spaced points.
template <typename T>
T sampleCurve(const std::vector<T>& p_Points, float p_At, const T& p_Flat)
{
  if (p_Points.empty())
    return p_Flat;
  if (p_Points.size() == 1u)
    return p_Points.front();
  const float at = p_At * float(p_Points.size() - 1u);
  const size_t first = std::min(size_t(at), p_Points.size() - 2u);
  const float t = at - float(first);
  return p_Points[first] * (1.0f - t) + p_Points[first + 1u] * t;
}

void writeFloats(uint8_t* p_Block, uint32_t p_Float, const float* p_Values, uint32_t p_Count)
{
  std::memcpy(p_Block + p_Float * 4u, p_Values, p_Count * 4u);
}
} // namespace

void writeOverLifetimeBlock(uint32_t p_Offset, const OverLifetimeCurves& p_Curves)
{
  if (ms_ParticleOverLifetimeBufferMemory == nullptr)
    return;
  uint8_t* block = ms_ParticleOverLifetimeBufferMemory + size_t(p_Offset) * 4u;
  for (uint32_t i = 0u; i < kOverLifetimeSamples; ++i)
  {
    const float at = float(i) / float(kOverLifetimeSamples - 1u);
    const float scale = sampleCurve(p_Curves.scale, at, 1.0f);
    const float alpha = sampleCurve(p_Curves.alpha, at, 1.0f);
    const glm::vec3 color = sampleCurve(p_Curves.color, at, glm::vec3(1.0f));
    const float velocity = sampleCurve(p_Curves.velocity, at, 1.0f);
    writeFloats(block, kOverLifetimeScaleOffset + i, &scale, 1u);
    writeFloats(block, kOverLifetimeAlphaOffset + i, &alpha, 1u);
    writeFloats(block, kOverLifetimeColorOffset + i * 3u, &color.x, 3u);
    writeFloats(block, kOverLifetimeVelocityOffset + i, &velocity, 1u);
  }
}

void writeFlatOverLifetimeBuffer(uint32_t p_EmitterCapacity)
{
  const OverLifetimeCurves flat;
  for (uint32_t slot = 0u; slot < p_EmitterCapacity; ++slot)
    writeOverLifetimeBlock(slot * kOverLifetimeRecordSize, flat);
}
} // namespace Tessel::ParticleSystem
