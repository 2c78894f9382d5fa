// The mesh instance debug windows: the filterable list of visible instances with selection, and
// the inspector of the first selected instance.

#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesMeshInstanceFrameData.h"
#include "TesselRendererSystemVulkan.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::Resources
{
namespace MeshInstanceUiDetail
{
// 180 divided by pi. The inspector multiplies Euler angles in radians by it, so 1.5708 is shown as
// 90.00.
constexpr float kRadiansToDegrees = 57.29578f;
// U+F007 from the debug font's icon set.
constexpr const char* kUserIcon = "\xEF\x80\x87";
// Counts the terminating zero, so the filter holds at most 127 characters.
constexpr uint32_t kFilterCapacity = 128u;

// ImGui edits this array in place and it lives across frames. The list window reads it again in
// each frame to filter its rows.
char g_FilterText[kFilterCapacity] = {};
// Becomes true after the first layout of the columns. Setting the widths in each frame would undo
// a column the user has dragged.
bool g_ColumnWidthsSet = false;

bool isSelected(Ref p_Ref)
{
  return std::find(g_SelectedResources.begin(), g_SelectedResources.end(), p_Ref) != g_SelectedResources.end();
}

// Keeps the selection free of duplicates: a Ref is appended only when the linear search does not
// find it. g_SelectedResources is shared with other resource types, so nothing here may assume
// that it holds mesh instances only.
void setSelected(Ref p_Ref, bool p_Selected)
{
  if (p_Selected)
  {
    if (!isSelected(p_Ref))
      g_SelectedResources.push_back(p_Ref);
    return;
  }
  removeFromSelection(p_Ref);
}

// The selection keeps its order of insertion, so the mesh instance selected longest ago wins, and
// entries of other types are passed over. An invalid Ref means that no mesh instance is selected.
Ref firstSelectedMeshInstance()
{
  for (const Ref ref : g_SelectedResources)
    if (ref.d.typeId == ResourceType::kMeshInstance)
      return ref;
  return Ref();
}

// Plain lookup, no default fallback.
Ref findMeshByName(uint32_t p_NameHash)
{
  // A name can be mapped to a Ref that is no longer valid. That case and an unknown name both end
  // as Ref(), so callers need a single isValid() test.
  const auto it = Mesh::ms_NameResourceMap.find(p_NameHash);
  return it != Mesh::ms_NameResourceMap.end() && it->second.isValid() ? it->second : Ref();
}

// The main window's size, from its first swap chain image; 1920 x 1080 without one.
ImVec2 mainWindowSize()
{
  // The name is hashed once, on the first call, and the hash is kept for later frames.
  static const uint32_t mainName = Foundation::Name("Main").m_Hash;
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(mainName);
  if (entry == nullptr || entry->imageRefs.empty() || !entry->imageRefs[0].isValid())
    return ImVec2(1920.0f, 1080.0f);
  const glm::uvec3 dimensions = SOA_RES(Image, descDimensions, entry->imageRefs[0]);
  return ImVec2(float(dimensions.x), float(dimensions.y));
}

void drawRow(uint32_t p_RowIdx, const MeshInstanceUi::Row& p_Row)
{
  const Ref ref = p_Row.ref;
  ImGui::Text("%s", kUserIcon);
  ImGui::SameLine();
  bool selected = isSelected(ref);
  // Both checkboxes of a row have an empty label, so their ImGui identity comes from the pushed
  // number alone. Each row takes an even and an odd one: row 3 uses 6 for the selection and 7 for
  // the skinned state. With equal numbers a click could reach the wrong box.
  ImGui::PushID(int(2u * p_RowIdx));
  if (ImGui::Checkbox("", &selected))
    setSelected(ref, selected);
  ImGui::PopID();
  ImGui::SameLine();
  ImGui::Text("%s", Internal::nameText(SOA_RES(MeshInstance, name, ref)).c_str());
  ImGui::NextColumn();

  // The distance is scaled by 0.01 for display in metres, so a stored 250 is shown as 2.50m.
  ImGui::Text("%.2fm", p_Row.distance * 0.01f);
  ImGui::NextColumn();

  // One index that differs from kNoSkinningIndex is enough to count as skinned. An empty list
  // gives false.
  const Foundation::Vector<uint16_t>& skinningIndices = SOA_RES(MeshInstance, skinningBufferIndices, ref);
  bool skinned = std::any_of(skinningIndices.begin(), skinningIndices.end(),
                             [](uint16_t p_Index) { return p_Index != MeshInstance::kNoSkinningIndex; });
  ImGui::PushID(int(2u * p_RowIdx + 1u));
  // Shown only: the value is rebuilt every frame.
  ImGui::Checkbox("", &skinned);
  ImGui::PopID();
  ImGui::NextColumn();

  ImGui::Text("%u", uint32_t(SOA_RES(MeshInstance, drawCommandRefs, ref).size()));
  ImGui::NextColumn();
  ImGui::Text("%s", MeshInstanceUi::visibilityMaskText(SOA_RES(MeshInstance, frustumVisibilityMask, ref)).c_str());
  ImGui::NextColumn();
}

void drawMeshSections(Ref p_Ref, Ref p_MeshRef)
{
  const Foundation::Vector<uint32_t>& materialNames = SOA_RES(Mesh, descMaterialNamesPerSubMesh, p_MeshRef);
  if (ImGui::CollapsingHeader("Sub Mesh Materials", ImGuiTreeNodeFlags_DefaultOpen))
  {
    for (const uint32_t materialName : materialNames)
      ImGui::Text("%s", Internal::nameText(materialName).c_str());
  }
  if (ImGui::CollapsingHeader("Details"))
  {
    const RefList& drawCommandRefs = SOA_RES(MeshInstance, drawCommandRefs, p_Ref);
    ImGui::Text("Sub Mesh Count: %u", uint32_t(materialNames.size()));
    ImGui::Text("Triangle Count: %u", MeshInstanceUi::triangleCount(p_MeshRef));
    ImGui::Text("Draw Command Count: %u", uint32_t(drawCommandRefs.size()));
    if (ImGui::CollapsingHeader("Draw Commands"))
    {
      for (const Ref drawCommandRef : drawCommandRefs)
        ImGui::Text("%s", Internal::nameText(SOA_RES(DrawCommand, name, drawCommandRef)).c_str());
    }
  }
}
} // namespace MeshInstanceUiDetail

namespace MeshInstanceUi
{
// Walks the active instances, drops those with an empty visibility mask or a name without the
// filter text, and returns the rest sorted from near to far. A null or empty filter lets each name
// pass.
Foundation::Vector<Row> collectVisibleRows(const char* p_Filter, const glm::vec3& p_CameraPosition)
{
  const bool filtered = p_Filter != nullptr && p_Filter[0] != '\0';
  Foundation::Vector<Row> rows;
  for (const Ref ref : MeshInstance::ms_ActiveRefs)
  {
    if (SOA_RES(MeshInstance, frustumVisibilityMask, ref) == 0u)
      continue;
    // size_t(-1) is the "not found" result of find. The test comes after the cheaper mask test, so
    // no name text is built for invisible instances.
    if (filtered && Internal::nameText(SOA_RES(MeshInstance, name, ref)).find(p_Filter) == size_t(-1))
      continue;
    const float distance = glm::length(p_CameraPosition - SOA_RES(MeshInstance, descPosition, ref));
    // Snaps the distance to steps of 50: 120 gives 2.4, rounds to 2 and becomes 100, while 130
    // gives 2.6 and becomes 150. Small camera moves therefore rarely reorder the list.
    rows.push_back({ref, std::round(distance * 0.02f) * 50.0f});
  }
  // Snapping makes equal distances common. The stable sort keeps such rows in the order of
  // ms_ActiveRefs, so they do not jump about between frames.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& p_Left, const Row& p_Right) { return p_Left.distance < p_Right.distance; });
  return rows;
}

Foundation::String visibilityMaskText(uint32_t p_Mask)
{
  // 32 characters and the terminator. Bit 0 is the leftmost character, so mask 5 reads "v-v"
  // followed by 29 dashes.
  char text[33];
  for (uint32_t bit = 0u; bit < 32u; ++bit)
    text[bit] = (p_Mask & (1u << bit)) != 0u ? 'v' : '-';
  text[32] = '\0';
  return Foundation::String(text);
}

uint32_t triangleCount(Ref p_MeshRef)
{
  uint32_t indexCount = 0u;
  for (const Ref indexBuffer : SOA_RES(Mesh, indexBufferPerSubMesh, p_MeshRef))
  {
    // Any type other than kIndex16 is taken as 4 bytes per index. A 16-bit buffer of 72 bytes
    // holds 36 indices, which the division at the end turns into 12 triangles.
    const uint32_t indexSize = SOA_RES(Buffer, descBufferType, indexBuffer) == uint8_t(BufferType::kIndex16) ? 2u : 4u;
    indexCount += SOA_RES(Buffer, descSizeInBytes, indexBuffer) / indexSize;
  }
  return indexCount / 3u;
}
} // namespace MeshInstanceUi

void MeshInstance::drawResourcesUi(bool* p_Open)
{
  using namespace MeshInstanceUiDetail;
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Visible Mesh Instance Resources", p_Open, ImGuiWindowFlags_MenuBar))
  {
    if (ImGui::BeginMenuBar())
    {
      if (ImGui::BeginMenu("Selection"))
      {
        // Empties the shared selection, including resources of other types.
        if (ImGui::MenuItem("Clear All"))
          g_SelectedResources.clear();
        ImGui::EndMenu();
      }
      ImGui::EndMenuBar();
    }
    if (ImGui::Button("Clear"))
      g_FilterText[0] = '\0';
    ImGui::SameLine();
    ImGui::TextUnformatted("Filter:");
    ImGui::SameLine();
    ImGui::InputText("##Filter", g_FilterText, kFilterCapacity);
    ImGui::Separator();

    // Without an active camera distances are measured from the world origin.
    const Ref cameraRef = findActiveCamera();
    const glm::vec3 cameraPosition = cameraRef.isValid() ? cameraWorldPosition(cameraRef) : glm::vec3(0.0f);
    const Foundation::Vector<MeshInstanceUi::Row> rows = MeshInstanceUi::collectVisibleRows(g_FilterText, cameraPosition);
    ImGui::Text("Total: %u", uint32_t(rows.size()));

    ImGui::Columns(5, nullptr, true);
    if (!g_ColumnWidthsSet)
    {
      const float width = ImGui::GetWindowWidth();
      const float fractions[5] = {0.4f, 0.1f, 0.1f, 0.2f, 0.2f};
      for (int column = 0; column < 5; ++column)
        ImGui::SetColumnWidth(column, fractions[column] * width);
      g_ColumnWidthsSet = true;
    }
    for (const char* header : {"Name", "Distance", "Skinned", "Draw Commands", "Visibility Mask"})
    {
      ImGui::Text("%s", header);
      ImGui::NextColumn();
    }
    for (uint32_t rowIdx = 0u; rowIdx < rows.size(); ++rowIdx)
      drawRow(rowIdx, rows[rowIdx]);
    ImGui::Columns(1);
  }
  // ImGui wants End() for each Begin(), also when Begin() returned false for a collapsed window,
  // so it stays outside the if.
  ImGui::End();
}

void MeshInstance::drawInspectorUi(bool* p_Open)
{
  using namespace MeshInstanceUiDetail;
  if (p_Open == nullptr || !*p_Open)
    return;
  // Nothing selected, no window: the anchor is looked up only when there is something to show.
  const Ref ref = firstSelectedMeshInstance();
  if (!ref.isValid())
    return;
  const ImVec2 windowSize = mainWindowSize();

  ImGui::SetNextWindowBgAlpha(0.75f);
  // The pivot (1, 1) puts the window's lower right corner at this point, 25 pixels inside the main
  // window. For 1920 x 1080 that is (1895, 1055), and the window grows up and to the left as its
  // content changes.
  ImGui::SetNextWindowPos(ImVec2(windowSize.x - 25.0f, windowSize.y - 25.0f), ImGuiCond_Always, ImVec2(1.0f, 1.0f));
  if (ImGui::Begin("[TSL] Mesh Instance Inspector", p_Open, ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysAutoResize))
  {
    const uint32_t meshName = SOA_RES(MeshInstance, descMeshName, ref);
    ImGui::Text("Mesh Instance Name: '%s'", Internal::nameText(SOA_RES(MeshInstance, name, ref)).c_str());
    ImGui::Text("Mesh Name: '%s'", Internal::nameText(meshName).c_str());
    ImGui::Separator();

    const glm::vec3 position = SOA_RES(MeshInstance, descPosition, ref);
    const glm::vec3 scale = SOA_RES(MeshInstance, descScale, ref);
    const glm::vec3 euler = glm::eulerAngles(SOA_RES(MeshInstance, descOrientation, ref)) * kRadiansToDegrees;
    ImGui::Text("World Position: x: %.2f, y: %.2f, z: %.2f", position.x, position.y, position.z);
    ImGui::Text("World Scale: x: %.2f, y: %.2f, z: %.2f", scale.x, scale.y, scale.z);
    ImGui::Text("World Orient.: x: %.2f, y: %.2f, z: %.2f", euler.x, euler.y, euler.z);

    // The instance holds only the name of its mesh. When no valid mesh has that name, the window
    // still shows the name and transform and leaves out the mesh sections.
    const Ref meshRef = findMeshByName(meshName);
    if (meshRef.isValid())
      drawMeshSections(ref, meshRef);
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::Resources
