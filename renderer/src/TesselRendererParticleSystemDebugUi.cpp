#include "TesselRendererParticleSystemDebugUi.h"
#include "TesselRendererImGuiIcons.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystemViews.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Tessel::ParticleSystem
{
namespace
{
namespace RR = Tessel::Renderer::Resources;

constexpr const char* kFeatureLabels[12] = {
    "Emission Enabled",        "Simulation Enabled",     "Rendering Enabled",          "Particle Lights Enabled",
    "Pre-warming Enabled",     "Force Fields Enabled",   "Vector Fields Enabled",      "Motion Fields Enabled",
    "Mesh Emitters Enabled",   "Trail Emitters Enabled", "Particle Move To Mesh Enabled", "Particle Culling Enabled"};
constexpr const char* kEmitterIcon = Tessel::Renderer::ImGuiIcons::kFire;
constexpr const char* kFieldIcon = Tessel::Renderer::ImGuiIcons::kMagnet;

bool ms_HideEffectsNotInRange = false;
bool ms_HideCulledEffects = false;

enum class SortKey : uint8_t
{
  Name,
  PoolSize,
  Distance,
  BoundingSphere,
  AffectedEmitters,
  AffectedMotionFields,
};
struct SortChoice
{
  SortKey key = SortKey::Name;
  const char* label = "Name";
  bool descending = false;
};
SortChoice g_EmitterSort;
SortChoice g_ForceFieldSort;
SortChoice g_VectorFieldSort;

struct Row
{
  std::string name;
  std::string instanceName;
  uint32_t poolSize = 0u;
  float distance = 0.0f;
  float simulationDistance = 0.0f;
  float radius = 0.0f;
  uint32_t affectedEmitters = 0u;
  uint32_t affectedMotionFields = 0u;
  uint32_t visibilityMask = 0u;
};

std::string nameText(uint32_t p_Hash)
{
  return Tessel::Renderer::Foundation::NameTable::copyString(p_Hash).c_str();
}

std::string maskText(uint32_t p_Mask)
{
  std::string text(32u, '-');
  for (uint32_t bit = 0u; bit < 32u; ++bit)
    if ((p_Mask & (1u << bit)) != 0u)
      text[bit] = 'v';
  return text;
}

void sortControls(const char* p_SortLabel, const char* p_OrderLabel, SortChoice& p_Choice,
                  const std::vector<std::pair<SortKey, const char*>>& p_Keys)
{
  ImGui::Separator();
  ImGui::Columns(2, nullptr, true);
  if (ImGui::BeginCombo(p_SortLabel, p_Choice.label))
  {
    for (const auto& [key, label] : p_Keys)
      if (ImGui::Selectable(label, false))
      {
        p_Choice.key = key;
        p_Choice.label = label;
      }
    ImGui::EndCombo();
  }
  ImGui::NextColumn();
  if (ImGui::BeginCombo(p_OrderLabel, p_Choice.descending ? "Descending" : "Ascending"))
  {
    if (ImGui::Selectable("Ascending", false))
      p_Choice.descending = false;
    if (ImGui::Selectable("Descending", false))
      p_Choice.descending = true;
    ImGui::EndCombo();
  }
  ImGui::Separator();
  ImGui::Columns(1);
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

void headers(const std::vector<const char*>& p_Headers)
{
  ImGui::Columns(int(p_Headers.size()), nullptr, true);
  for (const char* header : p_Headers)
  {
    ImGui::TextUnformatted(header);
    ImGui::NextColumn();
  }
}

void nameCell(const char* p_Icon, const Row& p_Row)
{
  ImGui::TextUnformatted(p_Icon);
  ImGui::SameLine(0.0f, -1.0f);
  ImGui::Text("%s (%s)", p_Row.name.c_str(), p_Row.instanceName.c_str());
  ImGui::NextColumn();
}

float distanceTo(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const glm::vec3 d = p_A - p_B;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void emitterTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Emitter Instances: %u", uint32_t(EmitterInstance::ms_ActiveRefs.size()));
  ImGui::Text("Total Allocated Pool Size: %u", ms_TotalParticleCount);
  if (EmitterInstance::ms_ActiveRefs.empty())
    return;
  std::vector<Row> rows;
  uint32_t inRangeCount = 0u;
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  for (const RR::Ref eiRef : EmitterInstance::ms_ActiveRefs)
  {
    TESSELR_ASSERT(eiRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(eiRef));
    // A dead instance or one whose emitter has gone has nothing to show.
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
    row.instanceName = nameText(EmitterInstance::ms_Data.name[id]);
    const bool inRange = row.simulationDistance > row.distance;
    if ((!ms_HideEffectsNotInRange || inRange) && (!ms_HideCulledEffects || (row.visibilityMask & p_CullingBit) != 0u))
      rows.push_back(row);
    inRangeCount += inRange ? 1u : 0u;
  }
  ImGui::Text("Emitters In Simulation Range: %u", inRangeCount);
  sortControls("Sort Emitters", "Order Emitters", g_EmitterSort,
               {{SortKey::Name, "Name"}, {SortKey::PoolSize, "Pool Size"}, {SortKey::Distance, "Distance"},
                {SortKey::BoundingSphere, "Bounding Sphere"}});
  sortRows(rows, g_EmitterSort);
  headers({"Emitter Name", "Pool Size", "Bounding Sphere", "Simulation Distance", "% Simulation Distance", "Visibility Mask"});
  for (const Row& row : rows)
  {
    nameCell(kEmitterIcon, row);
    ImGui::Text("%u", row.poolSize);
    ImGui::NextColumn();
    ImGui::Text("%.2fm", double(row.radius * 0.01f));
    ImGui::NextColumn();
    ImGui::Text("%.2fm / %.2fm", double(row.distance * 0.01f), double(row.simulationDistance * 0.01f));
    ImGui::NextColumn();
    if (row.distance >= row.simulationDistance)
      ImGui::TextUnformatted("Not Simulated");
    else
      ImGui::ProgressBar(row.distance / row.simulationDistance, ImVec2(-1.0f, 0.0f), "");
    ImGui::NextColumn();
    ImGui::TextUnformatted(maskText(row.visibilityMask).c_str());
    ImGui::NextColumn();
  }
}

// The largest simulation distance of the live emitters a field affects.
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

template <typename Pool, typename NameColumn>
std::vector<Row> fieldRows(const glm::vec3& p_Camera, uint32_t p_CullingBit, const NameColumn& p_Names, bool p_MotionFields)
{
  std::vector<Row> rows;
  for (const RR::Ref ref : Pool::ms_ActiveRefs)
  {
    TESSELR_ASSERT(ref.isValid() && Pool::isAlive(ref));
    if (!Pool::isAlive(ref))
      continue;
    const uint32_t id = ref.d.id;
    Row row;
    row.name = nameText(p_Names[id]);
    row.instanceName = nameText(Pool::ms_Data.name[id]);
    row.affectedEmitters = uint32_t(Pool::ms_Data.affectedEmitterRefs[id].size());
    row.radius = Pool::ms_Data.boundingSphere[id].w;
    row.visibilityMask = Pool::ms_Data.visibilityMask[id];
    row.distance = distanceTo(Pool::ms_Data.worldPosition[id], p_Camera);
    if constexpr (std::is_same_v<Pool, ForceFieldInstance>)
      row.affectedMotionFields = uint32_t(Pool::ms_Data.affectedMotionFieldRefs[id].size());
    (void)p_MotionFields;
    const float range = affectedRange(Pool::ms_Data.affectedEmitterRefs[id]);
    if ((!ms_HideEffectsNotInRange || range > row.distance) &&
        (!ms_HideCulledEffects || (row.visibilityMask & p_CullingBit) != 0u))
      rows.push_back(row);
  }
  return rows;
}

void forceFieldTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Force Field Instances: %u", uint32_t(ForceFieldInstance::ms_ActiveRefs.size()));
  if (ForceFieldInstance::ms_ActiveRefs.empty())
    return;
  std::vector<Row> rows = fieldRows<ForceFieldInstance>(p_Camera, p_CullingBit, ForceFieldInstance::ms_Data.forceFieldName, true);
  sortControls("Sort Force Fields", "Order Force Fields", g_ForceFieldSort,
               {{SortKey::Name, "Name"}, {SortKey::AffectedEmitters, "Affected Emitters"},
                {SortKey::AffectedMotionFields, "Affected Motion Fields"}, {SortKey::BoundingSphere, "Bounding Sphere"}});
  sortRows(rows, g_ForceFieldSort);
  headers({"Force Field Name", "Affected Emitter Count", "Affected Motion Field Count", "Bounding Sphere", "Visibility Mask"});
  for (const Row& row : rows)
  {
    nameCell(kFieldIcon, row);
    ImGui::Text("%u", row.affectedEmitters);
    ImGui::NextColumn();
    ImGui::Text("%u", row.affectedMotionFields);
    ImGui::NextColumn();
    ImGui::Text("%.2fm", double(row.radius * 0.01f));
    ImGui::NextColumn();
    ImGui::TextUnformatted(maskText(row.visibilityMask).c_str());
    ImGui::NextColumn();
  }
}

void vectorFieldTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Vector Field Instances: %u", uint32_t(VectorFieldInstance::ms_ActiveRefs.size()));
  if (VectorFieldInstance::ms_ActiveRefs.empty())
    return;
  std::vector<Row> rows =
      fieldRows<VectorFieldInstance>(p_Camera, p_CullingBit, VectorFieldInstance::ms_Data.vectorFieldName, false);
  sortControls("Sort Vector Fields", "Order Vector Fields", g_VectorFieldSort,
               {{SortKey::Name, "Name"}, {SortKey::AffectedEmitters, "Affected Emitters"},
                {SortKey::BoundingSphere, "Bounding Sphere"}});
  sortRows(rows, g_VectorFieldSort);
  headers({"Vector Field Name", "Affected Emitter Count", "Bounding Sphere", "Visibility Mask"});
  for (const Row& row : rows)
  {
    nameCell(kFieldIcon, row);
    ImGui::Text("%u", row.affectedEmitters);
    ImGui::NextColumn();
    ImGui::Text("%.2fm", double(row.radius * 0.01f));
    ImGui::NextColumn();
    ImGui::TextUnformatted(maskText(row.visibilityMask).c_str());
    ImGui::NextColumn();
  }
}
} // namespace

void drawDebugUi(bool* p_Open)
{
  if (!*p_Open)
    return;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  const auto camera = RR::Camera::ms_NameResourceMap.find(Tessel::Renderer::Foundation::Name("ActiveCamera").m_Hash);
  glm::vec3 cameraPosition(0.0f);
  if (camera != RR::Camera::ms_NameResourceMap.end() && RR::Camera::isAlive(camera->second))
    cameraPosition = SOA_RES(RR::Camera, descPosition, camera->second);
  if (ImGui::Begin("[TSL] Particles", p_Open, 0))
  {
    for (uint32_t bit = 0u; bit < 12u; ++bit)
    {
      bool on = (Internal::ms_EnabledFeatures & (1u << bit)) != 0u;
      if (ImGui::Checkbox(kFeatureLabels[bit], &on))
        Internal::ms_EnabledFeatures = on ? uint16_t(Internal::ms_EnabledFeatures | (1u << bit))
                                          : uint16_t(Internal::ms_EnabledFeatures & ~(1u << bit));
    }
    ImGui::Separator();
    ImGui::Checkbox("Hide Effects Not In Range", &ms_HideEffectsNotInRange);
    ImGui::Checkbox("Hide Culled Effects", &ms_HideCulledEffects);
    ImGui::Separator();
    // The camera views come first among the frame's views: view 0's culling bit is bit 0.
    const uint32_t cullingBit = 1u << 0u;
    emitterTable(cameraPosition, cullingBit);
    ImGui::Separator();
    ImGui::Columns(1);
    forceFieldTable(cameraPosition, cullingBit);
    ImGui::Separator();
    ImGui::Columns(1);
    vectorFieldTable(cameraPosition, cullingBit);
  }
  ImGui::End();
}
} // namespace Tessel::ParticleSystem
