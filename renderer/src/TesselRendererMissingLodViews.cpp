#include "TesselRendererMissingLodViews.h"

#include "TesselRendererImGuiIcons.h"
#include "TesselRendererMeshStatistics.h"
#include "TesselRendererRenderPassDebugGeometry.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace Tessel::Renderer::DebugViews
{
namespace Internal
{
Foundation::HashMap<uint32_t, std::array<uint8_t, 4>> g_KnownLodSets;
Foundation::HashMap<uint32_t, uint32_t> g_KnownShadowCasterAssets;
} // namespace Internal

namespace
{
using Resources::MeshInstance;
using Resources::Ref;

constexpr const char* kReservedPrefixes[] = {"renderer_", "annotation_"};
constexpr size_t kShadowCasterSuffixLength = 13u; // "_ShadowCaster"
constexpr float kHighlightRadius = 100.0f;

bool g_HighlightMissingLods = false;
bool g_HighlightInvisibleLods = false;
bool g_HighlightMissingShadowCasters = false;
bool g_HighlightInvisibleShadowCasters = false;
bool g_ShowMissingShadowCasterAssets = false;
bool g_LodColumnsSet = false;
bool g_ShadowCasterColumnsSet = false;

// Reused frame after frame so the per-frame rebuild keeps its storage.
MissingMeshExamination g_Examination;
Foundation::HashMap<uint32_t, uint32_t> g_RowIndices;
Foundation::HashMap<uint32_t, Ref> g_ExaminedMeshes;

bool meshLoaded(const std::string_view& p_Name)
{
  const Foundation::Name name(std::string(p_Name).c_str());
  const auto it = Resources::Mesh::ms_NameResourceMap.find(name.m_Hash);
  return it != Resources::Mesh::ms_NameResourceMap.end() && it->second.isValid();
}

// Instances an examination marks missing are highlighted only where culling saw them.
void considerHighlight(const MissingMeshOptions& p_Options, Ref p_Instance, MissingMeshExamination& p_Result)
{
  if (!p_Options.highlight || MeshInstance::lookup(MeshInstance::ms_Data.frustumVisibilityMask, p_Instance) == 0u)
    return;
  if (MeshInstance::lookup(MeshInstance::ms_Data.renderDistanceMask, p_Instance) == 0u && !p_Options.highlightInvisible)
    return;
  p_Result.highlights.push_back(p_Instance);
}

void beginExamination(MissingMeshExamination& p_Result)
{
  p_Result.rows.clear();
  p_Result.highlights.clear();
  p_Result.highlights.reserve(MeshInstance::ms_ActiveRefs.size());
  p_Result.done = 0u;
  p_Result.examined = 0u;
  g_RowIndices.clear();
  g_ExaminedMeshes.clear();
}

void sortRowsByName(Foundation::Vector<MissingMeshRow>& p_Rows)
{
  std::sort(p_Rows.begin(), p_Rows.end(), [](const MissingMeshRow& p_A, const MissingMeshRow& p_B) {
    const Foundation::String a = Resources::Internal::nameText(p_A.meshName);
    const Foundation::String b = Resources::Internal::nameText(p_B.meshName);
    return std::string_view(a.c_str()) < std::string_view(b.c_str());
  });
}

Ref findDebugGeometryPass()
{
  const RenderPassEntry* pass = System::findRenderPassInstance("DebugGeometry", "DebugGeometry");
  return pass != nullptr ? pass->ref : Ref();
}

void drawHighlights(const Foundation::Vector<Ref>& p_Instances, const glm::vec4& p_Color)
{
  const Ref pass = findDebugGeometryPass();
  if (!pass.isValid() || p_Instances.empty())
    return;
  const auto material = Resources::Material::ms_NameResourceMap.find(Foundation::Name("renderer_debug_geometry_no_depth").m_Hash);
  const Ref materialRef = material != Resources::Material::ms_NameResourceMap.end() ? material->second : Ref();
  for (const Ref instance : p_Instances)
  {
    const glm::vec3 position = MeshInstance::lookup(MeshInstance::ms_Data.descPosition, instance);
    RenderPasses::DebugGeometry::drawSphere(pass, glm::vec4(position, kHighlightRadius), p_Color, glm::vec3(1.0f),
                                            glm::quat(1.0f, 0.0f, 0.0f, 0.0f), materialRef, Ref());
  }
}

bool isOnDebugDrawList(Ref p_Ref)
{
  const auto& list = Resources::g_SelectedResources;
  return std::find(list.begin(), list.end(), p_Ref) != list.end();
}

// The icon, then the box that puts the mesh's first instance on the debug-draw list.
void drawSelectionCell(Ref p_Instance)
{
  ImGui::Text("%s", ImGuiIcons::kCube);
  ImGui::SameLine();
  bool selected = isOnDebugDrawList(p_Instance);
  ImGui::PushID(int(Internal::g_RowCounter++));
  if (ImGui::Checkbox("", &selected))
  {
    if (selected && !isOnDebugDrawList(p_Instance))
      Resources::g_SelectedResources.push_back(p_Instance);
    else if (!selected)
      Resources::removeFromSelection(p_Instance);
  }
  ImGui::PopID();
}

void drawProgress(const char* p_Title, uint32_t p_Done, uint32_t p_All)
{
  ImGui::TextUnformatted(p_Title);
  char overlay[32];
  snprintf(overlay, sizeof(overlay), "%d/%d", int(p_Done), int(p_All));
  ImGui::ProgressBar(p_All != 0u ? float(p_Done) / float(p_All) : 0.0f, ImVec2(-1.0f, 0.0f), overlay);
  ImGui::NewLine();
  ImGui::Separator();
}

void setColumnWidthsOnce(bool& p_Set, const float* p_Fractions, int p_Count)
{
  if (p_Set)
    return;
  const float width = ImGui::GetWindowWidth();
  for (int i = 0; i < p_Count; ++i)
    ImGui::SetColumnWidth(i, p_Fractions[i] * width);
  p_Set = true;
}
} // namespace

bool isReservedMeshName(const char* p_Name)
{
  for (const char* prefix : kReservedPrefixes)
    if (strncmp(p_Name, prefix, strlen(prefix)) == 0)
      return true;
  return false;
}

bool countsAsShadowCaster(const char* p_Name)
{
  const std::string_view name(p_Name);
  if (name.size() < kShadowCasterSuffixLength)
    return meshLoaded(name);
  return meshLoaded(name.substr(0u, name.size() - kShadowCasterSuffixLength));
}

bool missesShadowCaster(const char* p_Name, bool p_ByAssets)
{
  const std::string name(p_Name);
  if (!p_ByAssets)
    return !meshLoaded(name + "_ShadowCaster");
  const auto asset = Internal::g_KnownShadowCasterAssets.find(Foundation::Name(p_Name).m_Hash);
  return asset == Internal::g_KnownShadowCasterAssets.end() ||
         std::string(Resources::Internal::nameText(asset->second).c_str()) != name + "_sc_01";
}

void examineMissingLods(const MissingMeshOptions& p_Options, MissingMeshExamination& p_Result)
{
  beginExamination(p_Result);
  for (const Ref instance : MeshInstance::ms_ActiveRefs)
  {
    const uint32_t meshName = MeshInstance::lookup(MeshInstance::ms_Data.descMeshName, instance);
    const Foundation::String text = Resources::Internal::nameText(meshName);
    if (isReservedMeshName(text.c_str()) || countsAsShadowCaster(text.c_str()))
      continue;
    auto row = g_RowIndices.find(meshName);
    if (row == g_RowIndices.end())
    {
      MissingMeshRow entry;
      entry.meshName = meshName;
      entry.firstInstance = instance;
      const auto known = Internal::g_KnownLodSets.find(meshName);
      if (known != Internal::g_KnownLodSets.end())
      {
        entry.lods = known->second;
        entry.missing = std::find(entry.lods.begin(), entry.lods.end(), uint8_t(0u)) != entry.lods.end();
        if (!entry.missing)
          ++p_Result.done;
      }
      row = g_RowIndices.insert({meshName, uint32_t(p_Result.rows.size())}).first;
      p_Result.rows.push_back(entry);
    }
    if (p_Result.rows[row->second].missing)
      considerHighlight(p_Options, instance, p_Result);
  }
  p_Result.examined = uint32_t(p_Result.rows.size());
  sortRowsByName(p_Result.rows);
}

void examineMissingShadowCasters(const MissingMeshOptions& p_Options, MissingMeshExamination& p_Result)
{
  beginExamination(p_Result);
  for (const Ref instance : MeshInstance::ms_ActiveRefs)
  {
    const uint32_t meshName = MeshInstance::lookup(MeshInstance::ms_Data.descMeshName, instance);
    const Foundation::String text = Resources::Internal::nameText(meshName);
    if (isReservedMeshName(text.c_str()) || countsAsShadowCaster(text.c_str()))
      continue;
    if (missesShadowCaster(text.c_str(), p_Options.byAssets))
    {
      if (g_RowIndices.find(meshName) == g_RowIndices.end())
      {
        MissingMeshRow entry;
        entry.meshName = meshName;
        entry.firstInstance = instance;
        g_RowIndices.insert({meshName, uint32_t(p_Result.rows.size())});
        p_Result.rows.push_back(entry);
      }
      considerHighlight(p_Options, instance, p_Result);
    }
    g_ExaminedMeshes.insert({meshName, instance});
  }
  p_Result.examined = uint32_t(g_ExaminedMeshes.size());
  p_Result.done = p_Result.examined - uint32_t(p_Result.rows.size());
  sortRowsByName(p_Result.rows);
}

void drawMissingLodsWindow(bool* p_Open)
{
  Internal::g_RowCounter = 0u;
  ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Missing LODs", p_Open))
  {
    ImGui::Checkbox("Highlight Missing LODs", &g_HighlightMissingLods);
    if (g_HighlightMissingLods)
    {
      ImGui::SameLine();
      ImGui::Checkbox("Highlight Invisible Mesh Instances", &g_HighlightInvisibleLods);
    }
    examineMissingLods({g_HighlightMissingLods, g_HighlightInvisibleLods, false}, g_Examination);
    drawHighlights(g_Examination.highlights, glm::vec4(0.0f, 0.0f, 1.0f, 0.3f));
    drawProgress("Meshes with LODs", g_Examination.done, g_Examination.examined);
    ImGui::Columns(6, "MissingLods", true);
    static const float kFractions[6] = {0.2f, 0.3f, 0.125f, 0.125f, 0.125f, 0.125f};
    setColumnWidthsOnce(g_LodColumnsSet, kFractions, 6);
    for (const char* header : {"Icon", "Name", "LOD0", "LOD1", "LOD2", "LOD3"})
    {
      ImGui::TextUnformatted(header);
      ImGui::NextColumn();
    }
    ImGui::Separator();
    for (const MissingMeshRow& row : g_Examination.rows)
    {
      drawSelectionCell(row.firstInstance);
      ImGui::NextColumn();
      ImGui::TextUnformatted(Resources::Internal::nameText(row.meshName).c_str());
      ImGui::NextColumn();
      for (const uint8_t present : row.lods)
      {
        if (present != 0u)
          ImGui::Text(" %s ", ImGuiIcons::kCheck);
        ImGui::NextColumn();
      }
    }
    ImGui::Columns(1);
  }
  ImGui::End();
  beginExamination(g_Examination);
}

void drawMissingShadowCastersWindow(bool* p_Open)
{
  Internal::g_RowCounter = 0u;
  ImGui::SetNextWindowSize(ImVec2(400.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Missing Shadow Casters", p_Open))
  {
    ImGui::Checkbox("Highlight Missing Shadow Casters", &g_HighlightMissingShadowCasters);
    if (g_HighlightMissingShadowCasters)
    {
      ImGui::SameLine();
      ImGui::Checkbox("Highlight Invisible Mesh Instances", &g_HighlightInvisibleShadowCasters);
    }
    ImGui::Checkbox("Show missing shadowcaster assets", &g_ShowMissingShadowCasterAssets);
    examineMissingShadowCasters({g_HighlightMissingShadowCasters, g_HighlightInvisibleShadowCasters, g_ShowMissingShadowCasterAssets},
                                g_Examination);
    drawHighlights(g_Examination.highlights, glm::vec4(1.0f, 0.0f, 0.0f, 0.3f));
    drawProgress("Meshes with Shadow Casters", g_Examination.done, g_Examination.examined);
    ImGui::Columns(2, "MissingShadowCasters", true);
    static const float kFractions[2] = {0.2f, 0.8f};
    setColumnWidthsOnce(g_ShadowCasterColumnsSet, kFractions, 2);
    ImGui::TextUnformatted("Icon");
    ImGui::NextColumn();
    ImGui::TextUnformatted("Mesh Name");
    ImGui::NextColumn();
    ImGui::Separator();
    for (const MissingMeshRow& row : g_Examination.rows)
    {
      drawSelectionCell(row.firstInstance);
      ImGui::NextColumn();
      ImGui::TextUnformatted(Resources::Internal::nameText(row.meshName).c_str());
      ImGui::NextColumn();
    }
    ImGui::Columns(1);
  }
  ImGui::End();
  beginExamination(g_Examination);
}
} // namespace Tessel::Renderer::DebugViews
