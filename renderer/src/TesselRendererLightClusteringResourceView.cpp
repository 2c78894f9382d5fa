/*
 * Draws a window with tables of what the first camera sees: lights split by type, shadow casters,
 * fog volumes, specular probes and decals. drawLightingResourceView copies the lists at index 0
 * into scratch lists, sorts the copies by screen coverage and hands them to drawSection, which
 * draws the rows through drawRow. The numbers come from resource columns that the gathering of
 * visible resources fills, so that has to run first. Row checkboxes edit the global selection, and
 * the section switches and the callback are globals that last between drawings.
 */
#include "TesselRendererLightClustering.h"
#include "TesselRendererImGuiIcons.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Tessel::Renderer
{
namespace
{
using Resources::Decal;
using Resources::FogVolume;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;

constexpr const char* kLightIcon = ImGuiIcons::kLightBulb;
constexpr const char* kFogVolumeIcon = ImGuiIcons::kCloud;
constexpr const char* kImageIcon = ImGuiIcons::kImage;
constexpr uint8_t kComplexDecalFlags = (1u << 3) | (1u << 4);

// Picks the column titles and the cells that only some kinds have. It has to agree with the Pool
// argument of drawSection, because drawRow reads Light, Decal or FogVolume columns according to
// the kind.
enum class TableKind : uint8_t
{
  kLight,
  kFogVolume,
  kSpecularProbe,
  kDecal,
};

// Point lights, modulative lights, spot lights, box lights, shadow-casting lights, fog volumes,
// specular probes, decals.
constexpr uint32_t kSectionCount = 8u;
// drawMenuBar and drawLightingResourceView both rely on this index order, so moving a section
// means changing both.
bool g_ShowSections[kSectionCount] = {true, true, true, true, true, true, true, true};
LightClustering::SelectionChangedCallback g_SelectionChangedCallback = nullptr;
// Source of the ImGui IDs for the checkboxes, whose labels are empty. It restarts at 0 with each
// drawing, so an unchanged table gives its widgets the same IDs frame after frame, which ImGui
// needs to follow a click.
uint32_t g_RowCounter = 0u;

// A list of one drawing, in the frame allocator's scratch scope; rows past its room are dropped.
struct ScratchList
{
  // Points into frame memory and is not freed here, so the list must not outlive the FrameScope
  // open during reserve.
  Ref* refs = nullptr;
  uint32_t count = 0u;
  uint32_t capacity = 0u;

  void reserve(uint32_t p_Capacity)
  {
    // A failed allocation leaves capacity at 0: push then ignores its argument, count stays 0 and
    // the sorts see an empty range of two null pointers.
    refs = p_Capacity != 0u ? static_cast<Ref*>(Memory::frameAllocate(p_Capacity * uint32_t(sizeof(Ref)), alignof(Ref))) : nullptr;
    capacity = refs != nullptr ? p_Capacity : 0u;
    count = 0u;
  }
  void push(Ref p_Ref)
  {
    if (count < capacity)
      refs[count++] = p_Ref;
  }
};

const Foundation::Vector<Ref>& cameraZeroList(const LightClustering::RefLists& p_Lists)
{
  // Static because the function returns a reference and needs an object that outlives the call
  // when there are no lists.
  static const Foundation::Vector<Ref> s_Empty;
  return p_Lists.empty() ? s_Empty : p_Lists[0];
}

template <typename Pool>
float coverageOf(Ref p_Ref)
{
  return Pool::checkRef(p_Ref) ? Pool::lookup(Pool::ms_Data.screenCoverage, p_Ref) : 0.0f;
}

template <typename Pool>
void copyAndSort(ScratchList& p_List, const Foundation::Vector<Ref>& p_Source)
{
  p_List.reserve(uint32_t(p_Source.size()));
  for (const Ref ref : p_Source)
    p_List.push(ref);
  std::sort(p_List.refs, p_List.refs + p_List.count, [](const Ref& p_Left, const Ref& p_Right) { return coverageOf<Pool>(p_Left) > coverageOf<Pool>(p_Right); });
}

bool isSelected(Ref p_Ref)
{
  const auto& selection = Resources::g_SelectedResources;
  return std::find(selection.begin(), selection.end(), p_Ref) != selection.end();
}

void setSelected(Ref p_Ref, bool p_Selected)
{
  auto& selection = Resources::g_SelectedResources;
  // The callback runs before the selection changes, so during the call the selection still holds
  // the old state.
  if (g_SelectionChangedCallback != nullptr)
    g_SelectionChangedCallback(p_Ref, p_Selected);
  if (p_Selected)
  {
    if (!isSelected(p_Ref))
      selection.push_back(p_Ref);
    return;
  }
  Resources::removeFromSelection(p_Ref);
}

// A checkbox that shows a state; clicking it changes nothing.
void displayCheckbox(bool p_State)
{
  ImGui::PushID(int(g_RowCounter++));
  bool shown = p_State;
  ImGui::Checkbox("", &shown);
  ImGui::PopID();
}

template <typename Pool>
void drawCommonColumns(Ref p_Ref)
{
  auto& data = Pool::ms_Data;
  // The stored value is the sort key, not the squared centre distance. Centre distance 1300 and
  // radius 500 give 1690000 - 250000 = 1440000, whose root 1200 is shown as 12.00m.
  const float distance = std::sqrt(Pool::lookup(data.sortDistanceSquared, p_Ref)) * 0.01f;
  ImGui::Text("%.2fm / %.2f%%", distance, Pool::lookup(data.screenCoverage, p_Ref) * 100.0f);
  ImGui::NextColumn();
  ImGui::Text("%.2fm", Pool::lookup(data.boundingSphere, p_Ref).w * 0.01f);
  ImGui::NextColumn();
}

// The NextColumn calls have to match the column count in drawSection: name, two common cells and
// fading make 4 for probes, and the extra cell of the other kinds makes 5. One call too few or too
// many would shift the rows that follow.
template <typename Pool>
void drawRow(Ref p_Ref, TableKind p_Kind, const char* p_Icon)
{
  auto& data = Pool::ms_Data;
  ImGui::Text("%s", p_Icon);
  ImGui::SameLine();
  ImGui::PushID(int(g_RowCounter++));
  bool selected = isSelected(p_Ref);
  if (ImGui::Checkbox("", &selected))
    setSelected(p_Ref, selected);
  ImGui::PopID();
  if (p_Kind == TableKind::kLight)
  {
    ImGui::SameLine();
    const float side = ImGui::GetTextLineHeightWithSpacing();
    const ImVec2 position = ImGui::GetCursorScreenPos();
    const glm::vec3 color = SOA_RES(Light, descColor, p_Ref);
    // Draw list shapes take no room in the layout. The Dummy of the same size reserves it, so the
    // name starts to the right of the colour square.
    ImGui::GetWindowDrawList()->AddRectFilled(position, ImVec2(position.x + side, position.y + side),
                                              ImGui::ColorConvertFloat4ToU32(ImVec4(color.r, color.g, color.b, 1.0f)));
    ImGui::Dummy(ImVec2(side, side));
  }
  ImGui::SameLine();
  ImGui::Text("%s", Foundation::NameTable::getString(Pool::lookup(data.name, p_Ref)));
  ImGui::NextColumn();
  drawCommonColumns<Pool>(p_Ref);
  if (p_Kind == TableKind::kLight)
  {
    const uint8_t flags = SOA_RES(Light, descFlags, p_Ref);
    // The flag is tested along with the value because prepareShadowCasters does not refresh
    // shadowFading for lights without it.
    displayCheckbox((flags & Lighting::kShadowCastingLightFlag) != 0u && SOA_RES(Light, shadowFading, p_Ref) > FLT_EPSILON);
    ImGui::SameLine();
    displayCheckbox((flags & Lighting::kProjectorLightFlag) != 0u);
    ImGui::NextColumn();
  }
  else if (p_Kind == TableKind::kDecal)
  {
    displayCheckbox((SOA_RES(Decal, descFlags, p_Ref) & kComplexDecalFlags) != 0u);
    ImGui::SameLine();
    const Ref material = SOA_RES(Decal, descMaterialRef, p_Ref);
    bool materialShown = false;
    if (material.isValid() && Resources::Material::isAlive(material) && Resources::Material::isCompatible(material))
    {
      const glm::vec4 block = SOA_RES(Resources::Material, descUniformConstants[0], material);
      uint32_t secondWord = 0u;
      // Copies the bits of y instead of converting the number. The bits of integer 2 read as a
      // float of about 2.8e-45, which a conversion would turn into 0, and the comparison would
      // miss it.
      memcpy(&secondWord, &block.y, sizeof(secondWord));
      materialShown = secondWord > 1u;
    }
    displayCheckbox(materialShown);
    ImGui::NextColumn();
  }
  else if (p_Kind == TableKind::kFogVolume)
  {
    displayCheckbox(SOA_RES(FogVolume, descNoiseImageRef, p_Ref).isValid());
    ImGui::NextColumn();
  }
  ImGui::ProgressBar(std::clamp(Pool::lookup(data.fading, p_Ref), 0.0f, 1.0f), ImVec2(-1.0f, 0.0f));
  ImGui::NextColumn();
}

template <typename Pool>
void drawSection(const char* p_Title, const ScratchList& p_Rows, TableKind p_Kind, const char* p_Icon)
{
  const Foundation::Name title(p_Title);
  if (!ImGui::CollapsingHeader(Foundation::NameTable::getString(title.m_Hash), ImGuiTreeNodeFlags_DefaultOpen))
    return;
  // Counts the scratch list, so it includes refs that fail checkRef below and leaves out those
  // that found no room.
  ImGui::Text("Total: %u", p_Rows.count);
  if (p_Rows.count == 0u)
    return;
  ImGui::Separator();
  static const char* const kLightColumns[] = {"Name", "Distance/Coverage", "Bounding Radius", "Shadows/Projector", "Fading"};
  static const char* const kFogColumns[] = {"Name", "Distance/Coverage", "Bounding Radius", "Noise Image", "Fading"};
  static const char* const kProbeColumns[] = {"Name", "Distance/Coverage", "Bounding Radius", "Fading"};
  static const char* const kDecalColumns[] = {"Name", "Distance/Coverage", "Bounding Radius", "Complex Decal/Material", "Fading"};
  const char* const* columns = p_Kind == TableKind::kLight       ? kLightColumns
                               : p_Kind == TableKind::kFogVolume ? kFogColumns
                               : p_Kind == TableKind::kDecal     ? kDecalColumns
                                                                 : kProbeColumns;
  const int columnCount = p_Kind == TableKind::kSpecularProbe ? 4 : 5;
  ImGui::Columns(columnCount, nullptr, true);
  for (int i = 0; i < columnCount; ++i)
  {
    ImGui::Text("%s", columns[i]);
    ImGui::NextColumn();
  }
  ImGui::Separator();
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.75f, 0.75f, 0.75f, 1.0f));
  for (uint32_t i = 0u; i < p_Rows.count; ++i)
  {
    // A Ref that cannot index the columns has been reported; its row is left out.
    if (!Pool::checkRef(p_Rows.refs[i]))
      continue;
    drawRow<Pool>(p_Rows.refs[i], p_Kind, p_Icon);
  }
  ImGui::PopStyleColor();
  // Returns to one column; otherwise the next section's header would be laid out inside this
  // table.
  ImGui::Columns(1);
}

void drawMenuBar()
{
  // This returns false unless the window was begun with ImGuiWindowFlags_MenuBar. EndMenuBar and
  // EndMenu may follow only a Begin that returned true.
  if (!ImGui::BeginMenuBar())
    return;
  if (ImGui::BeginMenu("Selection"))
  {
    // Without telling the callback.
    if (ImGui::MenuItem("Clear All"))
      Resources::g_SelectedResources.clear();
    ImGui::EndMenu();
  }
  if (ImGui::BeginMenu("View"))
  {
    ImGui::MenuItem("Point Lights", nullptr, &g_ShowSections[0]);
    ImGui::MenuItem("Modulative Lights", nullptr, &g_ShowSections[1]);
    ImGui::MenuItem("Spot Lights", nullptr, &g_ShowSections[2]);
    ImGui::MenuItem("Box Lights", nullptr, &g_ShowSections[3]);
    ImGui::Separator();
    ImGui::MenuItem("Shadow Casting Lights", nullptr, &g_ShowSections[4]);
    ImGui::Separator();
    ImGui::MenuItem("Fog Volumes", nullptr, &g_ShowSections[5]);
    ImGui::MenuItem("Specular Probes", nullptr, &g_ShowSections[6]);
    ImGui::MenuItem("Decals", nullptr, &g_ShowSections[7]);
    ImGui::EndMenu();
  }
  ImGui::EndMenuBar();
}
} // namespace

void LightClustering::setSelectionChangedCallback(SelectionChangedCallback p_Callback)
{
  g_SelectionChangedCallback = p_Callback;
}

void LightClustering::drawLightingResourceView(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  // Stays open to the end of the function because the scratch lists are read until the last
  // section is drawn.
  Memory::FrameScope scope;
  g_RowCounter = 0u;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("[TSL] Lighting Resource View", p_Open, ImGuiWindowFlags_MenuBar))
  {
    // ImGui requires End after Begin even when Begin returns false, as it does for a collapsed
    // window.
    ImGui::End();
    return;
  }

  const Foundation::Vector<Ref>& lights = cameraZeroList(ms_VisibleLights);
  // One type may account for all the lights, so each list gets room for the full count: 10 lights
  // reserve 4 times 10 refs.
  ScratchList lightsByType[4];
  for (ScratchList& list : lightsByType)
    list.reserve(uint32_t(lights.size()));
  for (const Ref light : lights)
  {
    if (!Light::checkRef(light))
      continue;
    const uint8_t type = SOA_RES(Light, descLightType, light);
    // 0 point, 1 spot, 2 box, 3 to 5 modulative; other types have no section.
    if (type == 0u)
      lightsByType[0].push(light);
    else if (type >= 3u && type <= 5u)
      lightsByType[1].push(light);
    else if (type == 1u)
      lightsByType[2].push(light);
    else if (type == 2u)
      lightsByType[3].push(light);
  }
  for (ScratchList& list : lightsByType)
    std::sort(list.refs, list.refs + list.count, [](const Ref& p_Left, const Ref& p_Right) { return coverageOf<Light>(p_Left) > coverageOf<Light>(p_Right); });
  ScratchList shadowCasters;
  ScratchList fogVolumes;
  ScratchList specularProbes;
  ScratchList decals;
  // A light listed here also appears in the table of its type, if that type has one.
  copyAndSort<Light>(shadowCasters, cameraZeroList(ms_VisibleShadowCastingLights));
  copyAndSort<FogVolume>(fogVolumes, cameraZeroList(ms_VisibleFogVolumes));
  copyAndSort<SpecularProbe>(specularProbes, cameraZeroList(ms_VisibleSpecularProbes));
  copyAndSort<Decal>(decals, cameraZeroList(ms_VisibleDecals));

  drawMenuBar();
  if (g_ShowSections[0])
    drawSection<Light>("Visible Point Lights", lightsByType[0], TableKind::kLight, kLightIcon);
  if (g_ShowSections[1])
    drawSection<Light>("Visible Modulative Point Lights", lightsByType[1], TableKind::kLight, kLightIcon);
  if (g_ShowSections[2])
    drawSection<Light>("Visible Spot Lights", lightsByType[2], TableKind::kLight, kLightIcon);
  if (g_ShowSections[3])
    drawSection<Light>("Visible Box Lights", lightsByType[3], TableKind::kLight, kLightIcon);
  if (g_ShowSections[4])
    drawSection<Light>("Visible Shadow Casting Lights", shadowCasters, TableKind::kLight, kLightIcon);
  if (g_ShowSections[5])
    drawSection<FogVolume>("Visible Fog Volumes", fogVolumes, TableKind::kFogVolume, kFogVolumeIcon);
  if (g_ShowSections[6])
    drawSection<SpecularProbe>("Visible Specular Probes", specularProbes, TableKind::kSpecularProbe, kImageIcon);
  if (g_ShowSections[7])
    drawSection<Decal>("Visible Decals", decals, TableKind::kDecal, kImageIcon);
  ImGui::End();
}
} // namespace Tessel::Renderer
