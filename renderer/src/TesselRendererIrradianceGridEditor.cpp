// The irradiance grid's editor window: loads and saves the grid file, clears, populates and bakes
// the grid, edits the probe of the cell around the camera and the grid's settings, and draws the
// grid's bounds and cells as debug lines.

#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererIrradianceGridEditor.h"

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesManager.h"

#include <glm/geometric.hpp>

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Tessel::Renderer::IrradianceGridManager
{
namespace Internal
{
// -1 means no cell is selected. The value outlives frames and resolution changes, so its users
// check it again.
int32_t g_SelectedCellIndex = -1;
bool g_FreezeCameraPosition = false;
// The position that the camera cell and the probe range are computed from; it stops following the
// camera while frozen.
glm::vec3 g_CachedCameraPosition = glm::vec3(0.0f);
bool g_RenderGrid = false;
bool g_ShowProbes = false;
float g_GridRenderDistance = 15000.0f;
float g_ProbeRenderDistance = 15000.0f;
// Scratch text for the input field, refilled from g_FileName whenever the section is drawn. It
// holds 127 characters and the terminator.
char g_FileNameBuffer[128] = {};
// Live probes within g_ProbeRenderDistance of the camera cell's centre, nearest first. Rebuilt on
// each drawn frame.
Foundation::Vector<Resources::Ref> g_ProbesInRange;
} // namespace Internal

namespace
{
using Resources::Ref;

constexpr uint32_t kBoundsColor = 0xFFFF00FFu;
constexpr uint32_t kSelectedCellColor = 0xFF00FF00u;
constexpr uint32_t kPopulatedCellColor = 0xFF00FFFFu;
// The debug passes draw the irradiance probes of the debug-draw list under this category bit.
constexpr uint16_t kIrradianceProbeCategory = 0x40u;

void logNotice(const char* p_Text)
{
  Logging::logMessage(Logging::kNotice, "%s", p_Text);
}

// A pass that isn't found gives an invalid reference, which callers must test before adding lines.
Ref findPass(const char* p_TypeName, const char* p_PassName)
{
  const RenderPassEntry* entry = System::findRenderPassInstance(p_TypeName, p_PassName);
  return entry != nullptr ? entry->ref : Ref();
}

void drawBox(Ref p_Pass, const glm::vec3& p_Center, const glm::vec3& p_HalfSize, uint32_t p_Color)
{
  const glm::vec3 h = p_HalfSize;
  // Corners 0 to 3 go round the -z face and 4 to 7 round the +z face in the same order, so corner
  // i + 4 lies opposite corner i. The line table relies on this.
  const glm::vec3 corners[8] = {
      p_Center + glm::vec3(-h.x, -h.y, -h.z), p_Center + glm::vec3(h.x, -h.y, -h.z), p_Center + glm::vec3(h.x, h.y, -h.z),
      p_Center + glm::vec3(-h.x, h.y, -h.z),  p_Center + glm::vec3(-h.x, -h.y, h.z), p_Center + glm::vec3(h.x, -h.y, h.z),
      p_Center + glm::vec3(h.x, h.y, h.z),    p_Center + glm::vec3(-h.x, h.y, h.z)};
  // The first twelve pairs are the box's edges; the last eight are both diagonals of the -z, -x,
  // +x and +z faces. The two y faces get none.
  static constexpr uint8_t kLines[20][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6},
                                            {6, 7}, {7, 4}, {0, 2}, {3, 1}, {0, 7}, {3, 4}, {1, 6}, {2, 5}, {4, 6}, {5, 7}};
  for (const auto& line : kLines)
    RenderPasses::DebugLine::addLine(p_Pass, corners[line[0]], p_Color, corners[line[1]], p_Color);
}

// The camera's cell index by rounding half away from zero per axis; not clamped, wrapping.
uint32_t computeCameraCellIndex()
{
  const glm::uvec3 resolution = Internal::g_GridResolution;
  glm::ivec3 cell(0);
  for (int axis = 0; axis < 3; ++axis)
  {
    const float halfSize = Internal::g_CellHalfSize[axis];
    // The offset from the grid's position in whole cells, since a cell is two half sizes wide. A
    // flat axis gives 0 instead of a division by zero.
    const float f = halfSize != 0.0f ? (Internal::g_CachedCameraPosition[axis] - Internal::g_GridWorldPosition[axis]) /
                                           (2.0f * halfSize)
                                     : 0.0f;
    // Adding half a cell towards the sign and then truncating rounds to the nearest: 1.3 becomes
    // 1.8 and then 1, -1.6 becomes -2.1 and then -2.
    const float sign = f > 0.0f ? 1.0f : (f < 0.0f ? -1.0f : 0.0f);
    const float rounded = f + 0.5f * sign;
    // A camera or grid position typed far out (or a half size that makes the quotient not a
    // number) gives a quotient past the integers; it lands on the outermost integer instead of an
    // undefined conversion.
    const int32_t k = !(rounded == rounded)        ? 0
                      : rounded >= 2147483648.0f  ? INT32_MAX
                      : rounded < -2147483648.0f ? INT32_MIN
                                                 : int32_t(rounded);
    // Cell (n - 1) / 2 sits on the grid's position: with 8 cells that is cell 3, so an offset of 1
    // gives cell 4. The sum is unsigned because k can be an outermost integer, where signed
    // addition would overflow.
    cell[axis] = int32_t(uint32_t((int32_t(resolution[axis]) - 1) / 2) + uint32_t(k));
  }
  // x runs fastest, then y, then z: cell (1, 2, 3) of an 8 by 8 by 8 grid is (3 * 8 + 2) * 8 + 1 =
  // 209.
  return (uint32_t(cell.z) * resolution.y + uint32_t(cell.y)) * resolution.x + uint32_t(cell.x);
}

// The cell centre of any index by the grid's lattice rule (unsigned decoding), without the
// validity check the grid's own look-ups make.
glm::vec3 latticeCellCenter(uint32_t p_CellIndex)
{
  // At least 1 per axis, so the modulo and divisions below never divide by zero.
  const glm::uvec3 r = glm::max(Internal::g_GridResolution, glm::uvec3(1u));
  // Undoes the flattening: 209 with 8 cells per axis gives x 1, y 26 % 8 = 2 and z 209 / 64 = 3. z
  // has no modulo, so an index past the grid yields a centre past it.
  const glm::uvec3 cell(p_CellIndex % r.x, (p_CellIndex / r.x) % r.y, p_CellIndex / (r.x * r.y));
  glm::vec3 center;
  // With 8 cells of half size 100, cell 3 lies on the grid's position, cell 0 at -600 and cell 4
  // at +200 from it.
  for (int axis = 0; axis < 3; ++axis)
    center[axis] = float(int32_t(cell[axis]) - (int32_t(r[axis]) - 1) / 2) * 2.0f * Internal::g_CellHalfSize[axis] +
                   Internal::g_GridWorldPosition[axis];
  return center;
}

// Left squared to save the root; callers compare it with a squared limit.
float distanceSquared(const glm::vec3& p_A, const glm::vec3& p_B)
{
  const glm::vec3 d = p_A - p_B;
  return glm::dot(d, d);
}

void rebuildProbesInRange(const glm::vec3& p_CameraCellCenter, Foundation::Vector<Ref>& p_Previous)
{
  using Resources::IrradianceProbe;
  // Hands the last frame's list to the caller, which needs it to take probes that have left the
  // range out of the debug-draw list.
  p_Previous.swap(Internal::g_ProbesInRange);
  Internal::g_ProbesInRange.clear();
  Internal::g_ProbesInRange.reserve(Internal::g_ProbeRefs.size());
  const float limit = Internal::g_ProbeRenderDistance * Internal::g_ProbeRenderDistance;
  for (const Ref probe : Internal::g_ProbeRefs)
  {
    // g_ProbeRefs may hold references to destroyed probes, whose fields must not be read.
    if (!IrradianceProbe::isAlive(probe))
      continue;
    // Measured from the centre of the camera's cell, so the list doesn't change with camera
    // movement inside one cell.
    const float d2 = distanceSquared(SOA_RES(IrradianceProbe, descPosition, probe), p_CameraCellCenter);
    if (d2 < limit)
    {
      // Stored before the sort below, whose comparison reads it.
      SOA_RES(IrradianceProbe, cameraDistance, probe) = d2;
      Internal::g_ProbesInRange.push_back(probe);
    }
  }
  std::sort(Internal::g_ProbesInRange.begin(), Internal::g_ProbesInRange.end(), [](Ref p_A, Ref p_B)
            { return SOA_RES(IrradianceProbe, cameraDistance, p_A) < SOA_RES(IrradianceProbe, cameraDistance, p_B); });
}

// The generation is compared too, so an old reference doesn't match a newer resource that has the
// same id.
bool sameRef(Ref p_A, Ref p_B)
{
  return p_A.d.id == p_B.d.id && p_A.d.generationId == p_B.d.generationId && p_A.d.typeId == p_B.d.typeId;
}

void removeFromDebugDrawList(const Foundation::Vector<Ref>& p_Refs)
{
  Foundation::Vector<Ref>& list = Resources::g_SelectedResources;
  for (const Ref ref : p_Refs)
    for (size_t i = 0u; i < list.size();)
    {
      if (sameRef(list[i], ref))
      {
        // The last entry fills the gap, so the list's order isn't kept. The index stays put
        // because the moved entry has yet to be tested; duplicates of a reference go too.
        list[i] = list.back();
        list.pop_back();
      }
      else
        ++i;
    }
}

void writeCategoryMasks(Ref p_LinePass, Ref p_GeometryPass, uint16_t p_Mask)
{
  // Hashed once. The masks are stored per pass under this name, so entries under other names keep
  // their values.
  static const uint32_t s_EntryName = Foundation::Name("IrradianceGrid").m_Hash;
  using namespace RenderPasses;
  if (p_LinePass.isValid())
    PassPool<DebugLineData>::ms_Data.flagMasks[p_LinePass.d.id][s_EntryName] = p_Mask;
  if (p_GeometryPass.isValid())
    PassPool<DebugGeometryData>::ms_Data.flagMasks[p_GeometryPass.d.id][s_EntryName] = p_Mask;
}

void drawGeneralStats()
{
  if (!ImGui::CollapsingHeader("General Stats", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Text("Probes In Range: %u", uint32_t(Internal::g_ProbesInRange.size()));
  ImGui::Text("Populated Cells: %u", uint32_t(Internal::g_PopulatedCells.size()));
}

void drawLoadingSaving()
{
  if (!ImGui::CollapsingHeader("Loading/Saving", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  strncpy(Internal::g_FileNameBuffer, Internal::g_FileName.c_str(), sizeof(Internal::g_FileNameBuffer) - 1u);
  // strncpy writes no terminator when the name fills the space it was given.
  Internal::g_FileNameBuffer[sizeof(Internal::g_FileNameBuffer) - 1u] = '\0';
  ImGui::InputText("File Name", Internal::g_FileNameBuffer, sizeof(Internal::g_FileNameBuffer));
  // Written back before the buttons, so Load and Save ask for their path with the name just typed.
  Internal::g_FileName = Internal::g_FileNameBuffer;
  if (Internal::g_UnsavedChanges)
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 0.0f, 1.0f), "You've got unsaved changes - please consider saving soon!");
  // The short circuit loads only on a click, and the notice appears only when loading succeeded.
  if (ImGui::Button("Load") && load(getGridFilePath().c_str()))
    logNotice("(Irradiance Grid) Loaded!");
  ImGui::SameLine();
  if (ImGui::Button("Save") && save(getGridFilePath().c_str()))
    logNotice("(Irradiance Grid) Saved!");
}

void drawGridSection()
{
  if (!ImGui::CollapsingHeader("Grid", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  if (ImGui::Button("Clear Grid"))
  {
    clearGrid();
    // The list was built earlier in this frame, before the clear, and the debug drawing further
    // down still reads it.
    Internal::g_ProbesInRange.clear();
    logNotice("(Irradiance Grid) Grid cleared!");
  }
  ImGui::SameLine();
  if (ImGui::Button("Clear and Populate Grid"))
  {
    clearGrid();
    Internal::g_ProbesInRange.clear();
    // Must come before the loop, which takes its bound from g_CellCount.
    updateCellLayout();
    for (uint32_t cell = 0u; cell < Internal::g_CellCount; ++cell)
      placeProbe(cell, false);
    logNotice("(Irradiance Grid) Cleared and populated!");
  }
  ImGui::SameLine();
  if (ImGui::Button("Process All Probes"))
  {
    logNotice("(Irradiance Grid) Processing all probes...");
    Rendering::IBL::captureProbes(Internal::g_ProbeRefs, "");
  }
  ImGui::Checkbox("Freeze Camera Position", &Internal::g_FreezeCameraPosition);
  ImGui::SameLine();
  if (ImGui::Button("Process Probes In Range"))
  {
    logNotice("(Irradiance Grid) Processing probes (in range)...");
    // Hands the probes over nearest first, as the rebuild sorted them.
    Rendering::IBL::captureProbes(Internal::g_ProbesInRange, "");
  }
}

void drawProbeSection(uint32_t p_CameraCellIndex)
{
  using Resources::IrradianceProbe;
  if (!ImGui::CollapsingHeader("Probe", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  if (ImGui::Button("Pick Cell"))
  {
    // A cell outside the grid cannot hold a probe: picking one keeps the last selection.
    if (Internal::isCellIndexValid(p_CameraCellIndex))
      Internal::g_SelectedCellIndex = int32_t(p_CameraCellIndex);
  }
  if (Internal::g_SelectedCellIndex == -1)
    return;
  const uint32_t cell = uint32_t(Internal::g_SelectedCellIndex);
  // Looked up again on each frame, because removing probes can change indices. The same index
  // serves g_ProbeRefs, g_ProbeOffsets and g_ProbeBasePositions.
  const uint32_t probe = findProbeIndexOfCell(cell);
  bool removed = false;
  if (probe == kInvalidProbeIndex)
  {
    ImGui::SameLine();
    // The selected cell was valid when picked, but the resolution may have shrunk since, so it is
    // tested again.
    if (ImGui::Button("Create Probe") && Internal::isCellIndexValid(cell))
      placeProbe(cell, true);
  }
  else
  {
    ImGui::SameLine();
    if (ImGui::Button("Remove Probe"))
    {
      // Takes the in-range list as well, since that was built before the removal and is used again
      // below.
      removeProbeOfCell(cell, Internal::g_ProbesInRange);
      removed = true;
    }
  }
  ImGui::SameLine();
  // Drawn whether or not the cell has a probe; without one a click does nothing.
  const bool process = ImGui::Button("Process Probe");
  // After a removal the index no longer stands for this probe. After a creation it is still the
  // invalid value from the look-up above, so the sliders appear on the next frame.
  if (removed || probe == kInvalidProbeIndex || probe >= Internal::g_ProbeRefs.size())
    return;
  if (process)
    Rendering::IBL::captureProbes(Foundation::Vector<Ref>(1u, Internal::g_ProbeRefs[probe]), "");
  const glm::vec3 h = Internal::g_CellHalfSize;
  // The sliders write straight into the grid's array through this reference.
  glm::vec3& offset = Internal::g_ProbeOffsets[probe];
  // Plus and minus one half size is the range packCellOffset can encode: -h becomes byte 0, the
  // centre 128 and +h 255.
  ImGui::SliderFloat("Probe Offset X", &offset.x, -h.x, h.x, "%.3f");
  ImGui::SliderFloat("Probe Offset Y", &offset.y, -h.y, h.y, "%.3f");
  ImGui::SliderFloat("Probe Offset Z", &offset.z, -h.z, h.z, "%.3f");
  const Ref probeRef = Internal::g_ProbeRefs[probe];
  // Recomputed from the unchanged base position, so repeated edits don't add up.
  if (IrradianceProbe::isAlive(probeRef))
    SOA_RES(IrradianceProbe, descPosition, probeRef) = Internal::g_ProbeBasePositions[probe] + offset;
}

void drawDebugRendering(Ref p_LinePass, Ref p_GeometryPass, const glm::vec3& p_CameraCellCenter,
                        const Foundation::Vector<Ref>& p_Previous)
{
  if (!ImGui::CollapsingHeader("Debug Rendering", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  ImGui::Checkbox("Render Grid", &Internal::g_RenderGrid);
  ImGui::SliderFloat("Grid Render Distance", &Internal::g_GridRenderDistance, 1000.0f, 50000.0f, "%.3f");
  if (Internal::g_RenderGrid && p_LinePass.isValid())
  {
    const float limit = Internal::g_GridRenderDistance * Internal::g_GridRenderDistance;
    for (const CellBox& box : Internal::g_PopulatedCells)
      if (distanceSquared(box.center, p_CameraCellCenter) < limit)
        drawBox(p_LinePass, box.center, box.halfSize, kPopulatedCellColor);
  }
  // Kept to detect a toggle, so that the masks are written only when the checkbox changes.
  const bool showProbesBefore = Internal::g_ShowProbes;
  ImGui::Checkbox("Show Probes", &Internal::g_ShowProbes);
  ImGui::SliderFloat("Probe Render Distance", &Internal::g_ProbeRenderDistance, 1000.0f, 50000.0f, "%.3f");
  // Showing writes 0xFFFF; hiding writes 0xFFBF, which is every bit but 0x40.
  if (Internal::g_ShowProbes != showProbesBefore)
  {
    if (!Internal::g_ShowProbes)
    {
      // Both lists are needed: the previous one still names probes that left the range in this
      // frame.
      removeFromDebugDrawList(p_Previous);
      removeFromDebugDrawList(Internal::g_ProbesInRange);
    }
    // Shown: the passes keep their irradiance-probe category; hidden: the category is masked out.
    writeCategoryMasks(p_LinePass, p_GeometryPass, Internal::g_ShowProbes ? uint16_t(0xFFFFu) : uint16_t(~kIrradianceProbeCategory));
  }
  if (Internal::g_ShowProbes)
  {
    // Taking out last frame's probes before adding the current ones drops those now out of range.
    removeFromDebugDrawList(p_Previous);
    Foundation::Vector<Ref>& list = Resources::g_SelectedResources;
    // The list is shared with other resource selections, so a probe already in it isn't added
    // twice.
    for (const Ref probe : Internal::g_ProbesInRange)
      if (std::none_of(list.begin(), list.end(), [probe](Ref p_Ref) { return sameRef(p_Ref, probe); }))
        list.push_back(probe);
  }
}

void drawGridSettings()
{
  if (!ImGui::CollapsingHeader("Grid Settings", ImGuiTreeNodeFlags_DefaultOpen))
    return;
  const glm::uvec3 before = Internal::g_GridResolution;
  // The slider edits signed integers, so it works on a copy that is checked before it is stored.
  glm::ivec3 resolution(before);
  ImGui::SliderInt3("Grid Resolution", &resolution.x, 1, int32_t(kMaxResolution), "%d");
  for (int axis = 0; axis < 3; ++axis)
  {
    // Above 64 read unsigned (a negative value too) is 64; 0 would divide the cell look-ups by zero.
    uint32_t value = uint32_t(resolution[axis]);
    // -1 reads as 4294967295 and so ends up at the maximum.
    if (value > kMaxResolution)
      value = kMaxResolution;
    if (value == 0u)
      value = 1u;
    Internal::g_GridResolution[axis] = value;
  }
  // Cell indices depend on the resolution: 209 is cell (1, 2, 3) with 8 cells per axis but (1, 13,
  // 0) with 16. Existing probes would land in other cells.
  if (Internal::g_GridResolution != before)
    clearGrid();
  ImGui::SliderFloat3("Grid Half Extents", &Internal::g_GridHalfExtents.x, 100.0f, 50000.0f, "%.3f");
  ImGui::SliderFloat3("Grid World Position", &Internal::g_GridWorldPosition.x, -10000.0f, 10000.0f, "%.3f");
}

void drawDebugging()
{
  if (!ImGui::CollapsingHeader("Debugging"))
    return;
  // Only raises the request. updateBuffer does the upload, and keeps the request pending while
  // buffers are missing or the previous copy is too recent.
  if (ImGui::Button("Update Buffer"))
    Internal::g_BufferUpdateRequested = true;
}
} // namespace

void drawUi(bool* p_Open)
{
  // Without an ImGui context the calls below would have nothing to work on.
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  ImGui::SetNextWindowSize(ImVec2(400.0f, 500.0f), ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("[TSL] Irradiance Grid", p_Open, 0))
  {
    // A collapsed window still needs its End. Returning here also skips the range rebuild and the
    // debug lines.
    ImGui::End();
    return;
  }
  const Ref linePass = findPass("DebugLine", "DebugLine");
  const Ref geometryPass = findPass("DebugGeometry", "DebugGeometry");

  using Resources::Camera;
  // A look-up with find leaves the map unchanged when there is no active camera; the cached
  // position then stays in use.
  const auto camera = Camera::ms_NameResourceMap.find(Foundation::Name("ActiveCamera").m_Hash);
  const Ref activeCamera = camera != Camera::ms_NameResourceMap.end() ? camera->second : Ref();
  TESSELR_ASSERT(activeCamera.isValid());
  if (!Internal::g_FreezeCameraPosition && activeCamera.isValid() && Camera::isAlive(activeCamera))
    Internal::g_CachedCameraPosition = SOA_RES(Camera, descPosition, activeCamera);

  // The order matters: the cached position gives the cell, the cell its centre, and the centre the
  // range that the sections below show and process.
  const uint32_t cameraCellIndex = computeCameraCellIndex();
  const glm::vec3 cameraCellCenter = latticeCellCenter(cameraCellIndex);
  Foundation::Vector<Ref> previousInRange;
  rebuildProbesInRange(cameraCellCenter, previousInRange);

  drawGeneralStats();
  drawLoadingSaving();
  drawGridSection();
  drawProbeSection(cameraCellIndex);
  if (linePass.isValid())
  {
    drawBox(linePass, Internal::g_GridWorldPosition, Internal::g_GridHalfExtents, kBoundsColor);
    drawBox(linePass, cameraCellCenter, Internal::g_CellHalfSize, kBoundsColor);
    // Read after the probe section, so a newly picked cell is outlined in the same frame.
    if (Internal::g_SelectedCellIndex != -1)
      drawBox(linePass, latticeCellCenter(uint32_t(Internal::g_SelectedCellIndex)), Internal::g_CellHalfSize,
              kSelectedCellColor);
  }
  drawDebugRendering(linePass, geometryPass, cameraCellCenter, previousInRange);
  // Comes after the drawing, so a resolution change clears the grid only once the probes and cell
  // boxes have been used for this frame.
  drawGridSettings();
  drawDebugging();
  ImGui::End();
}
} // namespace Tessel::Renderer::IrradianceGridManager
