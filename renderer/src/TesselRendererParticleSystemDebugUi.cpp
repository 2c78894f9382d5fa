#include "TesselRendererParticleSystemDebugUi.h"
#include "TesselRendererParticleDebugTables.h"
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

void sortControls(const char* p_SortLabel, const char* p_OrderLabel, DebugTables::SortChoice& p_Choice,
                  const std::vector<std::pair<DebugTables::SortKey, const char*>>& p_Keys)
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

void headers(const std::vector<const char*>& p_Headers)
{
  ImGui::Columns(int(p_Headers.size()), nullptr, true);
  for (const char* header : p_Headers)
  {
    ImGui::TextUnformatted(header);
    ImGui::NextColumn();
  }
}

void nameCell(const char* p_Icon, const DebugTables::Row& p_Row)
{
  ImGui::TextUnformatted(p_Icon);
  ImGui::SameLine(0.0f, -1.0f);
  ImGui::Text("%s (%s)", p_Row.name.c_str(), p_Row.instanceName.c_str());
  ImGui::NextColumn();
}

void emitterTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Emitter Instances: %u", uint32_t(EmitterInstance::ms_ActiveRefs.size()));
  ImGui::Text("Total Allocated Pool Size: %u", ms_TotalParticleCount);
  if (EmitterInstance::ms_ActiveRefs.empty())
    return;
  DebugTables::EmitterRows table = DebugTables::emitterRows(p_Camera, p_CullingBit);
  std::vector<DebugTables::Row>& rows = table.rows;
  const uint32_t inRangeCount = table.inRangeCount;
  ImGui::Text("Emitters In Simulation Range: %u", inRangeCount);
  sortControls("Sort Emitters", "Order Emitters", DebugTables::ms_EmitterSort,
               {{DebugTables::SortKey::Name, "Name"}, {DebugTables::SortKey::PoolSize, "Pool Size"}, {DebugTables::SortKey::Distance, "Distance"},
                {DebugTables::SortKey::BoundingSphere, "Bounding Sphere"}});
  DebugTables::sortRows(rows, DebugTables::ms_EmitterSort);
  headers({"Emitter Name", "Pool Size", "Bounding Sphere", "Simulation Distance", "% Simulation Distance", "Visibility Mask"});
  for (const DebugTables::Row& row : rows)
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
    ImGui::TextUnformatted(DebugTables::maskText(row.visibilityMask).c_str());
    ImGui::NextColumn();
  }
}

void forceFieldTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Force Field Instances: %u", uint32_t(ForceFieldInstance::ms_ActiveRefs.size()));
  if (ForceFieldInstance::ms_ActiveRefs.empty())
    return;
  std::vector<DebugTables::Row> rows = DebugTables::forceFieldRows(p_Camera, p_CullingBit);
  sortControls("Sort Force Fields", "Order Force Fields", DebugTables::ms_ForceFieldSort,
               {{DebugTables::SortKey::Name, "Name"}, {DebugTables::SortKey::AffectedEmitters, "Affected Emitters"},
                {DebugTables::SortKey::AffectedMotionFields, "Affected Motion Fields"}, {DebugTables::SortKey::BoundingSphere, "Bounding Sphere"}});
  DebugTables::sortRows(rows, DebugTables::ms_ForceFieldSort);
  headers({"Force Field Name", "Affected Emitter Count", "Affected Motion Field Count", "Bounding Sphere", "Visibility Mask"});
  for (const DebugTables::Row& row : rows)
  {
    nameCell(kFieldIcon, row);
    ImGui::Text("%u", row.affectedEmitters);
    ImGui::NextColumn();
    ImGui::Text("%u", row.affectedMotionFields);
    ImGui::NextColumn();
    ImGui::Text("%.2fm", double(row.radius * 0.01f));
    ImGui::NextColumn();
    ImGui::TextUnformatted(DebugTables::maskText(row.visibilityMask).c_str());
    ImGui::NextColumn();
  }
}

void vectorFieldTable(const glm::vec3& p_Camera, uint32_t p_CullingBit)
{
  ImGui::Text("Total Vector Field Instances: %u", uint32_t(VectorFieldInstance::ms_ActiveRefs.size()));
  if (VectorFieldInstance::ms_ActiveRefs.empty())
    return;
  std::vector<DebugTables::Row> rows = DebugTables::vectorFieldRows(p_Camera, p_CullingBit);
  sortControls("Sort Vector Fields", "Order Vector Fields", DebugTables::ms_VectorFieldSort,
               {{DebugTables::SortKey::Name, "Name"}, {DebugTables::SortKey::AffectedEmitters, "Affected Emitters"},
                {DebugTables::SortKey::BoundingSphere, "Bounding Sphere"}});
  DebugTables::sortRows(rows, DebugTables::ms_VectorFieldSort);
  headers({"Vector Field Name", "Affected Emitter Count", "Bounding Sphere", "Visibility Mask"});
  for (const DebugTables::Row& row : rows)
  {
    nameCell(kFieldIcon, row);
    ImGui::Text("%u", row.affectedEmitters);
    ImGui::NextColumn();
    ImGui::Text("%.2fm", double(row.radius * 0.01f));
    ImGui::NextColumn();
    ImGui::TextUnformatted(DebugTables::maskText(row.visibilityMask).c_str());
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
    ImGui::Checkbox("Hide Effects Not In Range", &DebugTables::ms_HideEffectsNotInRange);
    ImGui::Checkbox("Hide Culled Effects", &DebugTables::ms_HideCulledEffects);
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
