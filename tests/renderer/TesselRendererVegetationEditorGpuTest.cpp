// The vegetation editor and the irradiance grid editor drawn by the debug interface in headless
// frames of the shipped configuration on lavapipe with validation on: both windows appear, their
// debug lines reach the DebugLine pass, and the frames raise no validation message or assertion.

#include "TesselRendererFoundationName.h"
#include "TesselRendererIrradianceGridEditor.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVegetationDebugDrawing.h"
#include "TesselRendererVegetationSystem.h"
#include "support/TesselRendererDataDirectoryTest.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTestCamera.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <imgui.h>
#include <imgui_internal.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace
{
using namespace Tessel::Renderer;
using Resources::Ref;

// The base class supplies the renderer start that the test calls; this class adds only a named
// camera for the frames to be drawn from.
class VegetationEditorGpuTest : public Testing::RendererDataDirectoryTest
{
protected:
  VegetationEditorGpuTest() : RendererDataDirectoryTest("tessel-vegetation-editor", "simple") {}

  // ASSERT_TRUE leaves only the function it stands in, so a camera that can't be created is
  // reported here while the calling test carries on.
  static void addCamera()
  {
    using Resources::Camera;
    // Resources are registered under the hash of their name. A second camera of the same name is
    // avoided by looking that hash up first.
    if (Camera::ms_NameResourceMap.count(Foundation::Name("ActiveCamera").m_Hash) != 0u)
      return;
    ASSERT_TRUE(Testing::createTestCamera("ActiveCamera", glm::vec3(0.0f, 600.0f, 1600.0f), glm::vec3(0.0f, -500.0f, -1600.0f)).isValid());
  }
};

TEST_F(VegetationEditorGpuTest, VegetationAndIrradianceGridEditorsDrawInAValidatedFrame)
{
  // Constructed before the renderer starts, and not cleared later, so the message counts below
  // cover the start as well as the frames.
  Testing::LogCapture log;
  if (!startRenderer())
    GTEST_SKIP() << "no Vulkan device";
  addCamera();
  // Something for every list and drawing the windows show.
  VegetationSystem::addForce(Foundation::Name("EditorTestForce").m_Hash, 0u, glm::vec3(0.0f, 0.0f, 500.0f), 300.0f, 10.0f, 0u, 0u);
  // The forces and cuts reach the debug lines through the three render switches below; without an
  // entry in each list that part of the drawing would have nothing to show.
  VegetationSystem::addCut(Foundation::Name("EditorTestCut").m_Hash, glm::vec3(100.0f, 0.0f, 500.0f), 200.0f, glm::vec3(1.0f), 0u);
  VegetationSystem::renderGrid = true;
  VegetationSystem::renderStrands = true;
  VegetationSystem::renderForcesAndCuts = true;
  IrradianceGridManager::Internal::g_RenderGrid = true;
  IrradianceGridManager::Internal::g_SelectedCellIndex = 0;

  // Two probes beside the camera's cell, placed the way "Create Probe" does. The camera at
  // (0, 600, 1600) in the default grid (32 x 4 x 32 cells over half extents 15000, 5000, 15000,
  // cells 937.5 x 2500 x 937.5) lies in cell (15, 1, 17), index 2223, centred at (0, 0, 1875).
  using IrradianceGridManager::Internal::g_ProbeRefs;
  // A cell index stands for a place only under a given layout, so the layout is brought up to date
  // before probes are placed by index.
  IrradianceGridManager::updateCellLayout();
  struct NearProbe
  {
    uint32_t cell;
    float distanceSquared;
  };
  // Index 2223 is 15 + 1 * 32 + 17 * 32 * 4, so x runs fastest and neighbours in x differ by one.
  // Cell 2221 is two cells away, 2 * 937.5 = 1875 units, and 2224 is one cell away. The expected
  // distances run between cell centres; the camera's own offset inside its cell does not enter
  // them.
  const NearProbe nearProbes[] = {{2221u, 1875.0f * 1875.0f}, {2224u, 937.5f * 937.5f}};
  for (const NearProbe& nearProbe : nearProbes)
    IrradianceGridManager::placeProbe(nearProbe.cell, true);

  System::ms_DebugWindowFlags.vegetation = true;
  System::ms_DebugWindowFlags.irradianceGrid = true;
  for (uint32_t i = 0u; i < 2u; ++i)
    System::renderFrame(1.0f / 60.0f, 1.0f);
  // The log and the probe lists are read only once the submitted frames are finished, so that
  // messages raised while they run are counted too.
  SystemVulkan::waitForAllFrames();

  // The in-range list is ordered by the squared distance each probe keeps for it.
  const Foundation::Vector<Resources::Ref>& inRange = IrradianceGridManager::Internal::g_ProbesInRange;
  // Filled in the order of nearProbes, so positions[1] belongs to the nearer probe in cell 2224.
  size_t positions[2] = {};
  for (uint32_t i = 0u; i < 2u; ++i)
  {
    const uint32_t probe = IrradianceGridManager::findProbeIndexOfCell(nearProbes[i].cell);
    // A cell without a probe gives an index outside g_ProbeRefs; the fatal check keeps the
    // subscript below in range.
    ASSERT_LT(probe, g_ProbeRefs.size()) << nearProbes[i].cell;
    const Resources::Ref ref = g_ProbeRefs[probe];
    // Despite its name, cameraDistance holds a squared distance: 3515625 for the first probe and
    // 878906.25 for the second.
    EXPECT_FLOAT_EQ(SOA_RES(Resources::IrradianceProbe, cameraDistance, ref), nearProbes[i].distanceSquared) << nearProbes[i].cell;
    positions[i] = size_t(std::find_if(inRange.begin(), inRange.end(), [ref](Resources::Ref p_Ref) { return p_Ref.d.id == ref.d.id; }) -
                          inRange.begin());
    // A probe that is not in the list gives the list's size as its position, which fails here.
    ASSERT_LT(positions[i], inRange.size()) << nearProbes[i].cell;
  }
  EXPECT_LT(positions[1], positions[0]) << "the nearer probe comes first";
  // Starting at 1 leaves a list of one entry without a comparison, and equal distances are
  // allowed.
  for (size_t i = 1u; i < inRange.size(); ++i)
    EXPECT_LE(SOA_RES(Resources::IrradianceProbe, cameraDistance, inRange[i - 1u]),
              SOA_RES(Resources::IrradianceProbe, cameraDistance, inRange[i]));

  EXPECT_TRUE(System::ms_DebugWindowFlags.vegetation);
  EXPECT_TRUE(System::ms_DebugWindowFlags.irradianceGrid);
  // Fatal because FindWindowByName reads the current ImGui context.
  ASSERT_NE(ImGui::GetCurrentContext(), nullptr);
  // ImGui finds a window by the hash of its name, so these strings must match the titles the
  // windows are opened with, character for character.
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Vegetation System"), nullptr);
  EXPECT_NE(ImGui::FindWindowByName("[TSL] Irradiance Grid"), nullptr);
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(log.count("Line memory exhausted!"), 0u);

  // Values typed past a slider's range: the grid window keeps them as typed but for the
  // resolution, whose components stay between 1 and 64; the vegetation presets are brought back.
  ASSERT_FALSE(VegetationSystem::presets.empty());
  // A reference, so the checks after the frame see what the window wrote back. The preset list
  // must not be resized while it is in use.
  VegetationSystem::PaintingPreset& preset = VegetationSystem::presets[VegetationSystem::selectedPreset];
  const VegetationSystem::PaintingPreset presetBefore = preset;
  const glm::uvec3 resolutionBefore = IrradianceGridManager::Internal::g_GridResolution;
  const glm::vec3 halfExtentsBefore = IrradianceGridManager::Internal::g_GridHalfExtents;
  const glm::vec3 positionBefore = IrradianceGridManager::Internal::g_GridWorldPosition;
  IrradianceGridManager::Internal::g_GridRenderDistance = 1.0e9f;
  IrradianceGridManager::Internal::g_ProbeRenderDistance = -5.0f;
  IrradianceGridManager::Internal::g_GridHalfExtents = glm::vec3(1.0e6f, 50.0f, 200.0f);
  IrradianceGridManager::Internal::g_GridWorldPosition = glm::vec3(-1.0e6f, 0.0f, 1.0e6f);
  // Each component is limited by itself: 200 comes back as 64, 0 as 1, and 4 stays as it is.
  IrradianceGridManager::Internal::g_GridResolution = glm::uvec3(200u, 0u, 4u);
  // The pair is both out of range and inverted. The maximum of -10 is raised to 0, and the minimum
  // then ends at that maximum and not at the upper end of its own range.
  preset.slopeMin = 200.0f;
  preset.slopeMax = -10.0f;
  preset.allowAdding = 0u;
  preset.brushRadius = glm::ivec3(-3, 4, 99);
  preset.density = 2.0f;
  preset.tint = glm::vec3(-1.0f, 0.5f, 3.0f);
  preset.normalFactor = -0.5f;
  preset.normalDisplacement = 300;
  // The probe of the selected cell with offsets typed past its cell's half size (468.75, 1250, 468.75).
  IrradianceGridManager::Internal::g_SelectedCellIndex = int32_t(nearProbes[1].cell);
  const uint32_t offsetProbe = IrradianceGridManager::findProbeIndexOfCell(nearProbes[1].cell);
  ASSERT_LT(offsetProbe, g_ProbeRefs.size());
  const glm::vec3 typedOffset(1000.0f, -4000.0f, 0.5f);
  // Only the offset is written here. The probe's descPosition has to follow during the next frame.
  IrradianceGridManager::Internal::g_ProbeOffsets[offsetProbe] = typedOffset;
  System::renderFrame(1.0f / 60.0f, 1.0f);
  SystemVulkan::waitForAllFrames();
  EXPECT_EQ(IrradianceGridManager::Internal::g_GridRenderDistance, 1.0e9f);
  EXPECT_EQ(IrradianceGridManager::Internal::g_ProbeRenderDistance, -5.0f);
  EXPECT_EQ(IrradianceGridManager::Internal::g_GridHalfExtents, glm::vec3(1.0e6f, 50.0f, 200.0f));
  EXPECT_EQ(IrradianceGridManager::Internal::g_GridWorldPosition, glm::vec3(-1.0e6f, 0.0f, 1.0e6f));
  EXPECT_EQ(IrradianceGridManager::Internal::g_ProbeOffsets[offsetProbe], typedOffset);
  // The base position is read after the frame and not saved before it, because the grid's extents
  // and position were changed in the same frame.
  EXPECT_EQ(SOA_RES(Resources::IrradianceProbe, descPosition, g_ProbeRefs[offsetProbe]),
            IrradianceGridManager::Internal::g_ProbeBasePositions[offsetProbe] + typedOffset)
      << "the probe follows its offsets as typed";
  EXPECT_EQ(preset.brushRadius, glm::ivec3(0, 4, 10));
  EXPECT_EQ(preset.density, 1.0f);
  EXPECT_EQ(preset.tint, glm::vec3(0.0f, 0.5f, 1.0f));
  EXPECT_EQ(preset.normalFactor, 0.0f);
  EXPECT_EQ(preset.normalDisplacement, 127);
  EXPECT_EQ(preset.slopeMin, 0.0f) << "an inverted pair closes on its maximum";
  EXPECT_EQ(preset.slopeMax, 0.0f);
  EXPECT_EQ(IrradianceGridManager::Internal::g_GridResolution, glm::uvec3(64u, 1u, 4u));
  // The presets and the grid settings are globals that outlive this test, so the typed values are
  // taken out again.
  preset = presetBefore;
  IrradianceGridManager::Internal::g_GridResolution = resolutionBefore;
  IrradianceGridManager::Internal::g_GridHalfExtents = halfExtentsBefore;
  IrradianceGridManager::Internal::g_GridWorldPosition = positionBefore;
  IrradianceGridManager::Internal::g_GridRenderDistance = 15000.0f;
  IrradianceGridManager::Internal::g_ProbeRenderDistance = 15000.0f;

  System::ms_DebugWindowFlags.vegetation = false;
  System::ms_DebugWindowFlags.irradianceGrid = false;
  VegetationSystem::renderGrid = false;
  VegetationSystem::renderStrands = false;
  VegetationSystem::renderForcesAndCuts = false;
  IrradianceGridManager::Internal::g_RenderGrid = false;
  // A negative index selects no cell, which is why the selection is signed and cell indices are
  // cast when assigned to it.
  IrradianceGridManager::Internal::g_SelectedCellIndex = -1;
  for (const NearProbe& nearProbe : nearProbes)
    IrradianceGridManager::removeProbeOfCell(nearProbe.cell, IrradianceGridManager::Internal::g_ProbesInRange);
  // The same capture again, so this count includes the frame with the typed values. Messages of
  // the shutdown below come too late for it.
  EXPECT_EQ(log.count("[Vulkan Debug Layer]"), 0u);
  System::shutdown();
}
} // namespace
