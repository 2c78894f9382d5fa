#include "TesselRendererParticleDebugTables.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesParticleData.h"

#include <algorithm>
#include <cmath>

namespace Tessel::ParticleSystem::DebugTables
{
bool ms_HideEffectsNotInRange = true;
bool ms_HideCulledEffects = true;
SortChoice ms_EmitterSort{SortKey::Distance, "Distance", false};
SortChoice ms_ForceFieldSort{SortKey::AffectedEmitters, "Affected Emitters", false};
SortChoice ms_VectorFieldSort{SortKey::AffectedEmitters, "Affected Emitters", false};

namespace
{
namespace RR = Tessel::Renderer::Resources;

std::string nameText(uint32_t p_Hash)
{
  return Tessel::Renderer::Foundation::NameTable::copyString(p_Hash).c_str();
}

float distanceTo(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const glm::vec3 d = p_A - p_B;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

bool shown(bool p_InRange, uint32_t p_VisibilityMask, uint32_t p_CullingBit)
{
  return (!ms_HideEffectsNotInRange || p_InRange) && (!ms_HideCulledEffects || (p_VisibilityMask & p_CullingBit) != 0u);
}

// The largest simulation distance of the live emitters a field affects; 0 for none.
float affectedRange(const Tessel::Renderer::Foundation::Vector<RR::Ref>& p_Emitters)
{
  float range = 0.0f;
  for (const RR::Ref emitterInstanceRef : p_Emitters)
  {
    TESSELR_ASSERT(emitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstanceRef));
    if (!EmitterInstance::isAlive(emitterInstanceRef))
      continue;
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstanceRef.d.id];
    if (Emitter::Pool::isAlive(emitter))
      range = std::max(range, Emitter::getSimulationDistance(emitter));
  }
  return range;
}

// One field instance's row, with the range of the emitters it affects.
template <typename Pool, typename NameColumn>
Row fieldRow(RR::Ref p_Ref, const NameColumn& p_Names, const glm::vec3& p_Camera, float& p_Range)
{
  const uint32_t id = p_Ref.d.id;
  Row row;
  row.name = nameText(p_Names[id]);
  row.instanceName = nameText(Pool::ms_Data.name[id]);
  row.affectedEmitters = uint32_t(Pool::ms_Data.affectedEmitterRefs[id].size());
  row.radius = Pool::ms_Data.boundingSphere[id].w;
  row.visibilityMask = Pool::ms_Data.visibilityMask[id];
  row.distance = distanceTo(Pool::ms_Data.worldPosition[id], p_Camera);
  p_Range = affectedRange(Pool::ms_Data.affectedEmitterRefs[id]);
  return row;
}
} // namespace

EmitterRows emitterRows(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  EmitterRows table;
  table.rows.reserve(EmitterInstance::ms_ActiveRefs.size());
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  for (const RR::Ref eiRef : EmitterInstance::ms_ActiveRefs)
  {
    TESSELR_ASSERT(eiRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(eiRef));
    // A dead instance, or one whose emitter has gone, has no simulation distance to read.
    if (!EmitterInstance::isAlive(eiRef) || !Emitter::Pool::isAlive(data.emitterRef[eiRef.d.id]))
      continue;
    const uint32_t id = eiRef.d.id;
    Row row;
    row.simulationDistance = Emitter::getSimulationDistance(data.emitterRef[id]);
    row.distance = distanceTo(data.worldPosition[id], p_Camera);
    row.radius = data.boundingSphere[id].w;
    row.poolSize = data.poolSize[id];
    row.visibilityMask = data.visibilityMask[id];
    row.name = nameText(data.emitterName[id]);
    row.instanceName = nameText(data.name[id]);
    const bool inRange = row.simulationDistance > row.distance;
    if (shown(inRange, row.visibilityMask, p_CullingBit))
      table.rows.push_back(std::move(row));
    table.inRangeCount += inRange ? 1u : 0u;
  }
  return table;
}

std::vector<Row> forceFieldRows(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  std::vector<Row> rows;
  rows.reserve(ForceFieldInstance::ms_ActiveRefs.size());
  for (const RR::Ref ffRef : ForceFieldInstance::ms_ActiveRefs)
  {
    TESSELR_ASSERT(ffRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(ffRef));
    if (!ForceFieldInstance::isAlive(ffRef))
      continue;
    float range = 0.0f;
    Row row = fieldRow<ForceFieldInstance>(ffRef, ForceFieldInstance::ms_Data.forceFieldName, p_Camera, range);
    row.affectedMotionFields = uint32_t(ForceFieldInstance::ms_Data.affectedMotionFieldRefs[ffRef.d.id].size());
    if (shown(range > row.distance, row.visibilityMask, p_CullingBit))
      rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<Row> vectorFieldRows(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  std::vector<Row> rows;
  rows.reserve(VectorFieldInstance::ms_ActiveRefs.size());
  for (const RR::Ref vfRef : VectorFieldInstance::ms_ActiveRefs)
  {
    TESSELR_ASSERT(vfRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(vfRef));
    if (!VectorFieldInstance::isAlive(vfRef))
      continue;
    float range = 0.0f;
    Row row = fieldRow<VectorFieldInstance>(vfRef, VectorFieldInstance::ms_Data.vectorFieldName, p_Camera, range);
    if (shown(range > row.distance, row.visibilityMask, p_CullingBit))
      rows.push_back(std::move(row));
  }
  return rows;
}

void sortRows(std::vector<Row>& p_Rows, const SortChoice& p_Choice)
{
  const auto less = [&p_Choice](const Row& p_A, const Row& p_B) {
    switch (p_Choice.key)
    {
    case SortKey::Name:
      return p_A.name < p_B.name;
    case SortKey::PoolSize:
      return p_A.poolSize < p_B.poolSize;
    case SortKey::Distance:
      return p_A.distance < p_B.distance;
    case SortKey::BoundingSphere:
      return p_A.radius < p_B.radius;
    case SortKey::AffectedEmitters:
      return p_A.affectedEmitters < p_B.affectedEmitters;
    case SortKey::AffectedMotionFields:
      return p_A.affectedMotionFields < p_B.affectedMotionFields;
    }
    return false;
  };
  if (p_Choice.descending)
    std::stable_sort(p_Rows.begin(), p_Rows.end(), [&less](const Row& p_A, const Row& p_B) { return less(p_B, p_A); });
  else
    std::stable_sort(p_Rows.begin(), p_Rows.end(), less);
}

std::string maskText(uint32_t p_Mask)
{
  std::string text(32u, '-');
  for (uint32_t bit = 0u; bit < 32u; ++bit)
    if ((p_Mask & (1u << bit)) != 0u)
      text[bit] = 'v';
  return text;
}
} // namespace Tessel::ParticleSystem::DebugTables
