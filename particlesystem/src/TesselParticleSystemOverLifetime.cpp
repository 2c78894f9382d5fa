/*
 * Turns the scale, alpha, color and velocity curves of an emitter's JSON entry into tables of
 * kOverLifetimeSamples values in that emitter's block of the over-lifetime buffer.
 * readOverLifetimeCurves collects the points, writeOverLifetimeBlock resamples and stores them,
 * and the emitter is then queued for upload. A curve without points is stored as a constant 1, and
 * writeFlatOverLifetimeBuffer fills the blocks of all slots that way.
 */
#include "TesselParticleSystemOverLifetime.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemInternal.h"

#include <algorithm>
#include <cmath>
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
  // The cap keeps first + 1 inside the list at p_At = 1, and relies on the early returns having
  // ruled out fewer than two points. With 3 points, 1.0 gives at = 2, first = 1 and t = 1, which
  // is the last point.
  const size_t first = std::min(size_t(at), p_Points.size() - 2u);
  const float t = at - float(first);
  return p_Points[first] * (1.0f - t) + p_Points[first + 1u] * t;
}

bool finiteNumber(const rapidjson::Value& p_Value)
{
  return p_Value.IsNumber() && std::isfinite(p_Value.GetDouble());
}

std::vector<float> readNumbers(const rapidjson::Value& p_Curves, const char* p_Key)
{
  std::vector<float> points;
  const auto member = p_Curves.FindMember(p_Key);
  if (member == p_Curves.MemberEnd() || !member->value.IsArray())
    return points;
  // Unusable elements are dropped, not replaced, and the rest spread evenly over the lifetime: [0,
  // "x", 1] is read as two points, not three.
  for (const rapidjson::Value& point : member->value.GetArray())
    if (finiteNumber(point))
      points.push_back(float(point.GetDouble()));
  return points;
}

std::vector<glm::vec3> readColors(const rapidjson::Value& p_Curves)
{
  std::vector<glm::vec3> points;
  const auto member = p_Curves.FindMember("Color");
  if (member == p_Curves.MemberEnd() || !member->value.IsArray())
    return points;
  for (const rapidjson::Value& point : member->value.GetArray())
    if (point.IsArray() && point.Size() == 3u && finiteNumber(point[0]) && finiteNumber(point[1]) && finiteNumber(point[2]))
      points.emplace_back(float(point[0].GetDouble()), float(point[1].GetDouble()), float(point[2].GetDouble()));
  return points;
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
  // Offsets count floats, hence the factor 4; widening first keeps the product from overflowing 32
  // bits.
  uint8_t* block = ms_ParticleOverLifetimeBufferMemory + size_t(p_Offset) * 4u;
  for (uint32_t i = 0u; i < kOverLifetimeSamples; ++i)
  {
    // Dividing by the sample count less one puts the last sample exactly at 1, on the curve's end
    // point.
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

void readOverLifetimeCurves(Tessel::Foundation::Ref p_Emitter, const rapidjson::Value& p_Entry)
{
  if (!Emitter::Pool::isAlive(p_Emitter))
    return;
  OverLifetimeCurves curves;
  const rapidjson::Value* object = p_Entry.IsObject() ? &p_Entry : nullptr;
  const auto member = object != nullptr ? object->FindMember("OverLifetime") : rapidjson::Value::ConstMemberIterator();
  if (object != nullptr && member != object->MemberEnd() && member->value.IsObject())
  {
    curves.scale = readNumbers(member->value, "Scale");
    curves.alpha = readNumbers(member->value, "Alpha");
    curves.color = readColors(member->value);
    curves.velocity = readNumbers(member->value, "Velocity");
  }
  // Written even without an "OverLifetime" object: the flat values then replace whatever the slot
  // held before.
  writeOverLifetimeBlock(Emitter::getOverLifetimeBufferOffset(p_Emitter), curves);
  queueEmitterUpload(p_Emitter);
}

void writeFlatOverLifetimeBuffer(uint32_t p_EmitterCapacity)
{
  const OverLifetimeCurves flat;
  for (uint32_t slot = 0u; slot < p_EmitterCapacity; ++slot)
    writeOverLifetimeBlock(slot * kOverLifetimeRecordSize, flat);
}
} // namespace Tessel::ParticleSystem
