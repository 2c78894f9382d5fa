// The vegetation's editor window "[TSL] Vegetation System": statistics of the voxel grid around
// the camera, the painting presets and mesh selection of the brush, voxel clearing, the undo
// history, the data file, the debug drawing and the simulation settings with the force, cut and
// event lists.

#include "TesselRendererFoundationName.h"
#include "TesselRendererImGuiIcons.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererVegetationDebugDrawing.h"
#include "TesselRendererVegetationEdits.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationFiles.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSystem.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::VegetationSystem
{
// In this window the three switches take effect only while the Debug Rendering header is open,
// because the draw calls sit beside their checkboxes; collapsing it stops the drawing but keeps
// the choices.
bool renderGrid = false;
bool renderStrands = false;
bool renderForcesAndCuts = false;

namespace
{
using Resources::Ref;

char fileNameBuffer[128] = {};

const char* nameText(uint32_t p_Hash)
{
  const char* text = Foundation::NameTable::getString(p_Hash);
  return text != nullptr ? text : "<unknown_name>";
}

Ref findPass(const char* p_TypeName, const char* p_PassName)
{
  const RenderPassEntry* entry = System::findRenderPassInstance(p_TypeName, p_PassName);
  return entry != nullptr ? entry->ref : Ref();
}

bool isAbsent(Ref p_Ref)
{
  return p_Ref.d.id == Resources::kInvalidId || p_Ref.d.generationId == 0xFFFFu || p_Ref.d.typeId == 0xFFFFu;
}

// A min/max pair is never left inverted; typed values stay inside the slider's range.
void keepOrdered(float& p_Min, float& p_Max, float p_Low, float p_High)
{
  p_Min = std::clamp(p_Min, p_Low, p_High);
  p_Max = std::clamp(p_Max, p_Low, p_High);
  // The minimum gives way: a typed pair of 5.0 and 3.0 becomes 3.0 and 3.0. The clamps come first,
  // so both ends are already in range when they are compared.
  if (p_Max < p_Min)
    p_Min = p_Max;
}

// Cell 0, 0, 0 and key 0 are also what a missing camera leaves here, so valid must be checked
// before they are used as a real cell. A slot of -1 means that the camera's cell was not found
// among the grid slots.
struct CameraValues
{
  bool valid = false;
  glm::ivec3 cameraCell = glm::ivec3(0);
  glm::vec3 cameraCellPosition = glm::vec3(0.0f);
  uint32_t cameraCellKey = 0u;
  int32_t cameraSlot = -1;
};

CameraValues findCameraValues()
{
  CameraValues values;
  using Resources::Camera;
  const Ref cameraRef = Camera::findByName(Foundation::Name("ActiveCamera"));
  if (!Camera::isAlive(cameraRef))
    return values;
  values.valid = true;
  values.cameraCell = computeCellIndex(SOA_RES(Camera, descPosition, cameraRef));
  values.cameraCellPosition = glm::vec3(values.cameraCell) * kCellSize;
  values.cameraCellKey = computeCellKey(values.cameraCell);
  for (size_t i = 0u; i < gridSlotCells.size(); ++i)
    if (gridSlotCells[i] == values.cameraCell)
    {
      values.cameraSlot = int32_t(i);
      break;
    }
  return values;
}

void drawStats(const CameraValues& p_Camera)
{
  if (!ImGui::CollapsingHeader("Stats", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Text("Current Cell Coordinates: %i, %i, %i", p_Camera.cameraCell.x, p_Camera.cameraCell.y, p_Camera.cameraCell.z);
  ImGui::Text("Current Cell Pos.: %.2f, %.2f, %.2f", p_Camera.cameraCellPosition.x, p_Camera.cameraCellPosition.y, p_Camera.cameraCellPosition.z);
  ImGui::Text("Simulated Cells: %u", visibleSlotCount);
  ImGui::Separator();
  uint32_t voxels = 0u;
  for (const auto& cell : voxelGrid)
    voxels += uint32_t(cell.second.voxels.size());
  ImGui::Text("Populated Grid Cells: %u", uint32_t(voxelGrid.size()));
  ImGui::Text("Total Voxel Count: %u", voxels);
  // An invalid camera goes straight to end(), since its default key 0 could otherwise match a real
  // cell.
  const auto cell = p_Camera.valid ? voxelGrid.find(p_Camera.cameraCellKey) : voxelGrid.end();
  const uint32_t cellVoxels = cell != voxelGrid.end() ? uint32_t(cell->second.voxels.size()) : 0u;
  // The size counts 16 bytes per voxel: 640 voxels give 640 * 16 / 1024 = 10.00 KB.
  ImGui::Text("Voxel Count (Current Cell): %u (%.2f KB)", cellVoxels, float(cellVoxels) * 16.0f / 1024.0f);
  if (p_Camera.cameraSlot >= 0 && size_t(p_Camera.cameraSlot) < gridSlotStrandCounts.size())
  {
    const uint32_t count = gridSlotStrandCounts[size_t(p_Camera.cameraSlot)];
    const ImVec4 color = count >= kMaxStrandsPerSlot ? ImVec4(1.0f, 0.0f, 0.0f, 1.0f) : ImGui::GetStyle().Colors[ImGuiCol_Text];
    ImGui::TextColored(color, "Spawned Strand Count (Current Cell): %u/%u", count, kMaxStrandsPerSlot);
  }
}

// Draws the selectable meshes and then rebuilds selectedMeshIndices from the selected flags.
// drawPainting calls this only for presets that add or filter; for the others the list is left as
// it was.
void drawMeshList()
{
  ImGui::Text("Vegetation Meshes");
  // EndChild has to be called whatever BeginChild returns, so the result is ignored here and in
  // the other lists below.
  ImGui::BeginChild("Vegetation Meshes", ImVec2(0.0f, 100.0f), false, 0);
  for (size_t i = 0u; i < meshes.size(); ++i)
  {
    VegetationMesh& mesh = meshes[i];
    // Cut variants are kept out of the list, yet i stays the position in meshes, so the widget ids
    // and the indices collected below refer to the full array.
    if ((mesh.flags & kMeshFlagCutVariant) != 0u)
      continue;
    ImGui::PushID(int(i));
    if (isAbsent(mesh.mesh) || !Resources::Mesh::isAlive(mesh.mesh))
      ImGui::Text("!!! Mesh not loaded !!!");
    else
    {
      bool selected = mesh.selected != 0u;
      if (ImGui::Selectable(nameText(SOA_RES(Resources::Mesh, name, mesh.mesh)), &selected))
        mesh.selected = selected ? 1u : 0u;
      if (mesh.cutMeshIndex != kNoCutMesh)
      {
        ImGui::SameLine();
        ImGui::Text("[Cuttable]");
      }
      if ((mesh.flags & kMeshFlagSimulated) != 0u)
      {
        ImGui::SameLine();
        ImGui::Text("[Simulated]");
      }
    }
    ImGui::PopID();
  }
  // Cleared and refilled in mesh order, so a deselected mesh disappears and none is entered twice.
  // The loop looks at every mesh, including those the list above skipped.
  selectedMeshIndices.clear();
  for (size_t i = 0u; i < meshes.size(); ++i)
    if (meshes[i].selected != 0u)
      selectedMeshIndices.push_back(uint8_t(i));
  ImGui::EndChild();
}

void drawFlagBit(const char* p_Label, uint32_t& p_Flags, uint32_t p_Bit)
{
  ImGui::CheckboxFlags(p_Label, &p_Flags, p_Bit);
}

// Edits the preset in place. The numeric sliders are followed by a clamp or by keepOrdered because
// ImGui lets a value be typed with Ctrl+click, which may lie outside the slider's range.
void drawPresetControls(PaintingPreset& p_Preset)
{
  if (p_Preset.allowAdding == 0u)
  {
    ImGui::SliderInt3("Brush Radius (In Voxels)", &p_Preset.brushRadius.x, 0, 10, "%d");
    p_Preset.brushRadius = glm::clamp(p_Preset.brushRadius, glm::ivec3(0), glm::ivec3(10));
  }
  ImGui::SliderFloat("Density", &p_Preset.density, 0.0f, 1.0f, "%.3f");
  p_Preset.density = std::clamp(p_Preset.density, 0.0f, 1.0f);
  ImGui::Separator();
  bool allowAdding = p_Preset.allowAdding != 0u;
  bool allowModifying = p_Preset.allowModifying != 0u;
  bool filter = p_Preset.filterBySelectedMeshes != 0u;
  ImGui::Checkbox("Allow Adding Voxels", &allowAdding);
  ImGui::Checkbox("Allow Modifying Voxels", &allowModifying);
  ImGui::Checkbox("Filter By Selected Meshes", &filter);
  p_Preset.allowAdding = allowAdding ? 1u : 0u;
  p_Preset.allowModifying = allowModifying ? 1u : 0u;
  p_Preset.filterBySelectedMeshes = filter ? 1u : 0u;
  ImGui::Separator();
  ImGui::ColorEdit3("Tint", &p_Preset.tint.x, 0);
  p_Preset.tint = glm::clamp(p_Preset.tint, glm::vec3(0.0f), glm::vec3(1.0f));
  ImGui::Separator();
  ImGui::SliderFloat("Normal Factor", &p_Preset.normalFactor, 0.0f, 1.0f, "%.3f");
  p_Preset.normalFactor = std::clamp(p_Preset.normalFactor, 0.0f, 1.0f);
  ImGui::SliderFloat3("Normal Variation", &p_Preset.normalVariation.x, 0.0f, 1.0f, "%.3f");
  p_Preset.normalVariation = glm::clamp(p_Preset.normalVariation, glm::vec3(0.0f), glm::vec3(1.0f));
  ImGui::Separator();
  // A chain link while the scales are linked, a broken link otherwise.
  ImGui::Text("%s", p_Preset.linkScales != 0u ? ImGuiIcons::kLink : ImGuiIcons::kBrokenLink);
  ImGui::SameLine();
  bool link = p_Preset.linkScales != 0u;
  ImGui::Checkbox("Link XZ/Y Scale", &link);
  p_Preset.linkScales = link ? 1u : 0u;
  float xz[2] = {p_Preset.scaleXZMin, p_Preset.scaleXZMax};
  // This tests the value after the click, so the sliders switch in the same frame. The icon above
  // was drawn from the old value and follows one frame later.
  if (link)
    ImGui::SliderFloat2("Scale XYZ (Min/Max)", xz, 0.0f, 10.0f, "%.3f");
  else
  {
    float y[2] = {p_Preset.scaleYMin, p_Preset.scaleYMax};
    ImGui::SliderFloat2("Scale Y (Min/Max)", y, 0.0f, 10.0f, "%.3f");
    keepOrdered(y[0], y[1], 0.0f, 10.0f);
    p_Preset.scaleYMin = y[0];
    p_Preset.scaleYMax = y[1];
    ImGui::SliderFloat2("Scale XZ (Min/Max)", xz, 0.0f, 10.0f, "%.3f");
  }
  keepOrdered(xz[0], xz[1], 0.0f, 10.0f);
  p_Preset.scaleXZMin = xz[0];
  p_Preset.scaleXZMax = xz[1];
  // While linked, Y is overwritten by XZ on every draw: with XZ 0.5/1.5 and Y 2.0/3.0, ticking the
  // box makes Y 0.5/1.5, and unticking it does not bring 2.0/3.0 back.
  if (link)
  {
    p_Preset.scaleYMin = p_Preset.scaleXZMin;
    p_Preset.scaleYMax = p_Preset.scaleXZMax;
  }
  ImGui::Separator();
  float slope[2] = {p_Preset.slopeMin, p_Preset.slopeMax};
  ImGui::SliderFloat2("Min/Max Slope", slope, 0.0f, 180.0f, "%.3f");
  keepOrdered(slope[0], slope[1], 0.0f, 180.0f);
  p_Preset.slopeMin = slope[0];
  p_Preset.slopeMax = slope[1];
  ImGui::Separator();
  ImGui::SliderInt("Normal Displacement", &p_Preset.normalDisplacement, -127, 127, "%d");
  p_Preset.normalDisplacement = std::clamp(p_Preset.normalDisplacement, -127, 127);
  ImGui::Separator();
}

void drawUndoHistory()
{
  if (!ImGui::CollapsingHeader("Undo/Redo History"))
    return;
  if (ImGui::Button("< Undo"))
    undo();
  ImGui::SameLine();
  if (ImGui::Button("Redo >"))
    redo();
  ImGui::SameLine();
  if (ImGui::Button("< Undo (All)"))
    undoAll();
  ImGui::SameLine();
  if (ImGui::Button("Redo > (All)"))
    redoAll();
  ImGui::SameLine();
  if (ImGui::Button("Clear Undo History"))
    clearUndoHistory();
  ImGui::BeginChild("VoxelUndoRedo", ImVec2(0.0f, 100.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
  // Indexed by the entry's type: 0 prints Remove, 1 prints Add, and min() sends 2 and anything
  // larger to Change.
  static const char* const kLines[] = {"%u. Remove Voxel", "%u. Add Voxel", "%u. Change Voxel"};
  // Entries are numbered from undoOldest up to, but not including, undoTop. The empty test keeps
  // the modulo below from dividing by zero before the ring is allocated.
  for (uint32_t i = undoOldest; i != undoTop && !undoHistory.empty(); ++i)
  {
    const VoxelUndoEntry& entry = undoHistory[(i & (kUndoHistorySize - 1u)) % uint32_t(undoHistory.size())];
    const char* format = kLines[std::min<uint32_t>(entry.type, 2u)];
    // The green line is the change last applied. With oldest 3, position 6 and top 8 the lines run
    // from 3 to 7, 5 is green, and 6 and 7 wait for a redo. With everything undone no line is
    // marked.
    if (undoPosition != undoOldest && i == undoPosition - 1u)
    {
      ImGui::TextColored(ImVec4(0.0f, 1.0f, 0.0f, 1.0f), format, i);
      ImGui::SetScrollHereY(0.5f);
    }
    else
      ImGui::Text(format, i);
  }
  ImGui::EndChild();
}

void drawLoadSave()
{
  if (!ImGui::CollapsingHeader("Load/Save", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  // strncpy adds no terminator when the name fills all 127 bytes, hence the explicit one on the
  // next line.
  strncpy(fileNameBuffer, vegetationDataName.c_str(), sizeof(fileNameBuffer) - 1u);
  fileNameBuffer[sizeof(fileNameBuffer) - 1u] = '\0';
  ImGui::InputText("Vegetation Data Filename", fileNameBuffer, sizeof(fileNameBuffer), 0);
  vegetationDataName = fileNameBuffer;
  // No separator is inserted, so the directory must bring its own at the end: "data/" and "forest"
  // give "data/forest.tslv".
  const Foundation::String path = vegetationDataDirectory + vegetationDataName + ".tslv";
  if (ImGui::Button("Save"))
  {
    optimizeVoxelGrid();
    // A failed write has already said why; confirming it as saved would hide the loss.
    if (saveVoxelGrid(path.c_str()))
    {
      Logging::logMessage(Logging::kNotice, "%s", "(Vegetation System) Saved!");
      Logging::logMessage(Logging::kInfo, "(Vegetation System) Voxel data saved to: '%s'...", path.c_str());
    }
  }
  ImGui::SameLine();
  if (ImGui::Button("Load"))
  {
    if (loadVoxelGrid(path.c_str()))
    {
      Logging::logMessage(Logging::kNotice, "%s", "(Vegetation System) Loaded!");
      Logging::logMessage(Logging::kInfo, "(Vegetation System) Voxel data loaded from: '%s'...", path.c_str());
    }
  }
}

void drawPainting(const CameraValues& p_Camera)
{
  if (!ImGui::CollapsingHeader("Painting", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  if (presets.empty())
  {
    ImGui::Text("No painting presets");
    return;
  }
  if (selectedPreset >= presets.size())
    selectedPreset = 0u;
  // Bound before the combo, so a preset picked below shows in the controls from the next frame;
  // edits made in this frame still go to the old one.
  PaintingPreset& preset = presets[selectedPreset];
  if (ImGui::BeginCombo("Presets", nameText(preset.name), 0))
  {
    for (size_t i = 0u; i < presets.size(); ++i)
    {
      ImGui::PushID(int(i));
      if (ImGui::Selectable(nameText(presets[i].name), false))
      {
        const uint32_t clicked = presets[i].name;
        // Selection goes by name, and the first preset with the clicked name wins. In a list A, B,
        // A a click on the third entry selects index 0.
        for (size_t j = 0u; j < presets.size(); ++j)
          if (presets[j].name == clicked)
          {
            selectedPreset = uint32_t(j);
            break;
          }
      }
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  if (preset.allowAdding != 0u || preset.filterBySelectedMeshes != 0u)
    drawMeshList();
  drawPresetControls(preset);
  if (ImGui::Button("Clear All Voxels"))
    clearVoxelGrid();
  ImGui::SameLine();
  // The button is tested first so that it is drawn even without a camera; a click then does
  // nothing, as there is no cell to clear.
  if (ImGui::Button("Clear Voxels In Current Grid Cell") && p_Camera.valid)
    clearCell(p_Camera.cameraCell);
  if (preset.allowModifying != 0u && ImGui::CollapsingHeader("Modification Flags"))
  {
    drawFlagBit("Mesh", preset.modificationFlags, kModifyMesh);
    drawFlagBit("Displacement", preset.modificationFlags, kModifyDisplacement);
    drawFlagBit("Scale", preset.modificationFlags, kModifyScale);
    drawFlagBit("Tint", preset.modificationFlags, kModifyTint);
    drawFlagBit("Normal", preset.modificationFlags, kModifyNormal);
    // All and Toggle work on the full 32 bits, not just the five shown above, so None followed by
    // Toggle equals All.
    if (ImGui::Button("All"))
      preset.modificationFlags = 0xFFFFFFFFu;
    ImGui::SameLine();
    if (ImGui::Button("None"))
      preset.modificationFlags = 0u;
    ImGui::SameLine();
    if (ImGui::Button("Toggle"))
      preset.modificationFlags = ~preset.modificationFlags;
  }
  drawUndoHistory();
  drawLoadSave();
}

void drawDebugRendering(const CameraValues& p_Camera, Ref p_LinePass, Ref p_NoDepthPass)
{
  if (!ImGui::CollapsingHeader("Debug Rendering", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  // Both passes are required although only the grid uses the one without depth test; if either is
  // missing, the checkboxes are not shown.
  if (!p_LinePass.isValid() || !p_NoDepthPass.isValid())
    return;
  ImGui::Checkbox("Render Grid", &renderGrid);
  if (renderGrid && p_Camera.valid)
    drawGridCells(p_LinePass, p_NoDepthPass, p_Camera.cameraCell);
  ImGui::Checkbox("Render Strands", &renderStrands);
  if (renderStrands)
    drawStrands(p_LinePass);
  ImGui::Checkbox("Render Forces/Cuts", &renderForcesAndCuts);
  if (renderForcesAndCuts)
    drawForcesAndCuts(p_LinePass);
}

// A slider that keeps a typed value inside its range; true when the value changed.
bool settingSlider(const char* p_Label, float& p_Value, float p_Low, float p_High)
{
  const bool changed = ImGui::SliderFloat(p_Label, &p_Value, p_Low, p_High, "%.3f");
  // Applied even when the slider was not touched, so a value set out of range elsewhere is pulled
  // in as soon as it is drawn. The result reports the slider's change alone.
  p_Value = std::clamp(p_Value, p_Low, p_High);
  return changed;
}

// Works directly on simulationSettings. Only the distance factor and the global density lead to
// dirty slots; the other values are simply stored.
void drawSettings()
{
  SimulationSettings& s = simulationSettings;
  bool respawn = settingSlider("Particle Distance Factor", s.particleDistanceFactor, 0.0f, 2.0f);
  ImGui::Separator();
  settingSlider("Integration Damping", s.integrationDamping, 0.0f, 1.0f);
  settingSlider("Stiffness", s.stiffness, 0.0f, 1.0f);
  // Stored in radians and shown in degrees: 0.5236 reads as about 30. It is written back only on a
  // change, so that the rounding of the round trip does not alter the limit on every frame.
  float degrees = s.angularLimit * 57.29578f;
  if (settingSlider("Angular Limit", degrees, 0.0f, 90.0f))
    s.angularLimit = degrees * 0.017453292f;
  settingSlider("Local Constraints Factor (Positional)", s.localConstraintsFactorPositional, 0.0f, 0.1f);
  settingSlider("Local Constraints Factor (Angular)", s.localConstraintsFactorAngular, 0.0f, 0.1f);
  settingSlider("Interaction Force", s.interactionForce, 0.0f, 100.0f);
  settingSlider("Wind Force", s.windForce, 0.0f, 100.0f);
  settingSlider("Gravity", s.gravity, 0.0f, 100.0f);
  ImGui::Separator();
  // The |= always evaluates the call, so this slider is drawn even when respawn is already true; a
  // short-circuiting || would make it vanish for that frame.
  respawn |= settingSlider("Global Density Factor", s.globalDensityFactor, 0.0f, 1.0f);
  settingSlider("Wind Noise Intensity", s.windNoiseIntensity, 0.0f, 1.0f);
  ImGui::Separator();
  settingSlider("Lod Distance Start (Meters)", s.lodDistanceStart, 0.0f, 100.0f);
  settingSlider("Lod Distance End (Meters)", s.lodDistanceEnd, 0.0f, 100.0f);
  // The squares are derived anew on each draw so that they cannot lag behind the sliders.
  // Distances are scaled by 100 before squaring: 20 meters give 20 * 20 * 10000 = 4000000.
  s.lodDistanceStartSq = s.lodDistanceStart * s.lodDistanceStart * 10000.0f;
  s.lodDistanceEndSq = s.lodDistanceEnd * s.lodDistanceEnd * 10000.0f;
  s.lodDistanceRangeSq = s.lodDistanceEndSq - s.lodDistanceStartSq;
  if (respawn)
  {
    slotDirty.resize(gridSlotCount);
    markAllSlotsDirty();
  }
}

void drawLists(Ref p_LinePass)
{
  if (ImGui::CollapsingHeader("Force Entries"))
  {
    ImGui::BeginChild("ForceEntries", ImVec2(0.0f, 200.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const ForceEntry& entry : forceEntries)
      ImGui::Text("'%s' @ x: %.2f, y: %.2f, z: %.2f; Radius: %.2f; Force: %.2f", nameText(entry.name), entry.position.x,
                  entry.position.y, entry.position.z, entry.radius, entry.force);
    ImGui::EndChild();
  }
  if (ImGui::CollapsingHeader("Cut Entries"))
  {
    ImGui::BeginChild("CutEntries", ImVec2(0.0f, 200.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Cut entries hold the squared radius, so the root is taken for display: 625 shows as 25.00.
    // max() keeps a negative value from turning into NaN.
    for (const CutEntry& entry : cutEntries)
      ImGui::Text("'%s' @ x: %.2f, y: %.2f, z: %.2f; Radius: %.2f; Tint: 0x%08x", nameText(entry.name), entry.position.x,
                  entry.position.y, entry.position.z, std::sqrt(std::max(entry.radiusSquared, 0.0f)), entry.tint);
    ImGui::EndChild();
  }
  if (ImGui::CollapsingHeader("Events"))
  {
    ImGui::BeginChild("Events", ImVec2(0.0f, 200.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Delivery adds one row per matching listener, so an event that found no listener does not
    // show up here.
    for (const VegetationEventArgs& event : eventHistory)
      ImGui::Text("Sender: '%s', EventName: '%s', Type: '%s", nameText(event.source), nameText(event.eventName),
                  event.type == VegetationEventType::kCut ? "Cut" : "Force");
    if (p_LinePass.isValid())
      drawEvents(p_LinePass);
    ImGui::EndChild();
  }
}
} // namespace

void drawUi(bool* p_Open)
{
  // None of the ImGui calls below may run without a current context, so this is checked together
  // with the open flag.
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  ImGui::SetNextWindowSize(ImVec2(400.0f, 500.0f), ImGuiCond_FirstUseEver);
  // The pointer lets the window's close button clear the caller's flag. End must be called even
  // when Begin returns false, so it stands outside this block.
  if (ImGui::Begin("[TSL] Vegetation System", p_Open, 0))
  {
    // Taken once, so that all sections work on the same camera cell within a frame.
    const CameraValues camera = findCameraValues();
    drawStats(camera);
    drawPainting(camera);
    const Ref linePass = findPass("DebugLine", "DebugLine");
    const Ref noDepthPass = findPass("DebugLine", "DebugLineNoDepthTest");
    drawDebugRendering(camera, linePass, noDepthPass);
    if (ImGui::CollapsingHeader("Debugging"))
    {
      if (ImGui::CollapsingHeader("Settings"))
        drawSettings();
      drawLists(linePass);
    }
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::VegetationSystem
