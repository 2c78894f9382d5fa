/*
 * Drives the debug UI through a headless ImGui context and checks which windows appear, when an
 * ImGui frame is begun, how freezing culling copies the active camera, and how an open panel
 * writes settings back. The code under test keeps its state in static members of System and
 * Settings, so the fixture saves or resets what it touches and rebuilds the camera and frustum
 * pools around each test. A test changing settings beyond those has to restore them itself, as the
 * temporal anti-aliasing one does.
 */
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemDebugUi.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

using namespace Tessel::Renderer;
using Resources::Ref;

namespace
{
// Has static storage because the pass type hands out a reference to it from a lambda that captures
// nothing.
uint8_t g_HiZPassFlags = 0u;

class DebugUiTest : public ::testing::Test
{
protected:
  // The saved values are put back in TearDown. The camera Refs are cleared together with the
  // pools, since a Ref kept from an earlier pool would name a camera that no longer exists.
  void SetUp() override
  {
    m_SavedFlags = Settings::ms_GeneralSettings.flags;
    m_SavedTypes = System::ms_RenderPassTypeRegistry;
    m_SavedInstances = System::ms_RenderPassEntries;
    m_SavedWindowFlags = System::ms_DebugWindowFlags;
    System::ms_ShowRendererWindow = false;
    System::ms_FreezeCulling = false;
    System::ms_CullingCameraRef = Ref();
    System::ms_CullingCameraOverrideRef = Ref();
    resetCameraPools();
  }
  // Empty pools: no camera of these tests is left for the next ones.
  static void resetCameraPools()
  {
    // Three slots are enough for the culling camera, the active camera and one filler; the pool
    // exhaustion test relies on that exact number.
    Resources::Camera::initializeResourceType(3u, Resources::ResourceType::kCamera);
    Resources::Frustum::initializeResourceType(3u, Resources::ResourceType::kFrustum);
  }
  void TearDown() override
  {
    Settings::ms_GeneralSettings.flags = m_SavedFlags;
    // Types and entries are restored as a pair, because an entry refers to its type by index.
    System::ms_RenderPassTypeRegistry = m_SavedTypes;
    System::ms_RenderPassEntries = m_SavedInstances;
    System::ms_DebugWindowFlags = m_SavedWindowFlags;
    System::ms_ShowRendererWindow = false;
    System::ms_FreezeCulling = false;
    System::ms_CullingCameraRef = Ref();
    System::ms_CullingCameraOverrideRef = Ref();
    resetCameraPools();
  }

  // One frame as the renderer runs it: the debug UI, then the draw data the ImGui pass would draw.
  void frame()
  {
    System::drawDebugUI(1.0f / 60.0f);
    // Ends the ImGui frame. ImGui asserts when a new frame is begun while the previous one is
    // still open.
    ImGui::Render();
  }

  void addMainHiZPass()
  {
    RenderPassTypeDescriptor type;
    type.name = Foundation::Name("GenerateHiZ").m_Hash;
    // Ignores the Ref it is given, so the flags of any entry of this type land in the one global
    // byte.
    type.passFlags = [](Ref) -> uint8_t& { return g_HiZPassFlags; };
    System::ms_RenderPassTypeRegistry.push_back(type);
    RenderPassEntry instance;
    instance.typeIndex = uint16_t(System::ms_RenderPassTypeRegistry.size() - 1u);
    instance.name = Foundation::Name("GenerateMainHiZ").m_Hash;
    System::ms_RenderPassEntries.push_back(instance);
    g_HiZPassFlags = 0u;
  }

  // The freeze finds its source camera by the name "ActiveCamera", so the name matters here.
  Ref makeActiveCamera(float p_FieldOfView, float p_AspectRatio, const glm::vec3& p_Position)
  {
    const Ref camera = Resources::Camera::createResource(Foundation::Name("ActiveCamera"));
    moveCamera(camera, p_FieldOfView, p_AspectRatio, p_Position);
    return camera;
  }
  // Writes the descriptor fields alone. The near and far planes differ from the defaults of 5 and
  // 200000 that a new culling camera gets.
  static void moveCamera(Ref p_Camera, float p_FieldOfView, float p_AspectRatio, const glm::vec3& p_Position)
  {
    SOA_RES(Resources::Camera, descFieldOfView, p_Camera) = p_FieldOfView;
    SOA_RES(Resources::Camera, descAspectRatio, p_Camera) = p_AspectRatio;
    SOA_RES(Resources::Camera, descPosition, p_Camera) = p_Position;
    SOA_RES(Resources::Camera, descNearPlane, p_Camera) = 0.1f;
    SOA_RES(Resources::Camera, descFarPlane, p_Camera) = 500.0f;
  }

  // Declared before the ImGui context, so it is constructed first and destroyed last.
  Testing::LogCapture m_Log;
  Testing::HeadlessImGui m_ImGui;
  Settings::Flags m_SavedFlags;
  Foundation::Vector<RenderPassTypeDescriptor> m_SavedTypes;
  Foundation::Vector<RenderPassEntry> m_SavedInstances;
  System::DebugWindowFlags m_SavedWindowFlags;
};
} // namespace

TEST_F(DebugUiTest, FramesAreBegunOnceAndShowOnlyTheOpenWindows)
{
  Settings::ms_GeneralSettings.flags.finalBuild = 0u;
  const int startFrame = ImGui::GetFrameCount();
  frame();
  EXPECT_EQ(ImGui::GetFrameCount(), startFrame + 1);
  // The display is the back buffer the windows are drawn into: no swap chain is looked up.
  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  ASSERT_NE(backbuffer.x * backbuffer.y, 0u);
  EXPECT_EQ(m_Log.count("nullptr != entry"), 0u);
  EXPECT_EQ(ImGui::GetIO().DisplaySize.x, float(backbuffer.x));
  EXPECT_EQ(ImGui::GetIO().DisplaySize.y, float(backbuffer.y));
  // ImGui keeps a window object once it has been submitted, so null means that the window was not
  // drawn in any frame so far.
  EXPECT_EQ(ImGui::FindWindowByName("[TSL] Tessel Renderer"), nullptr);
  EXPECT_EQ(ImGui::FindWindowByName("[TSL] Log"), nullptr);

  // The host began the frame: drawDebugUI does not begin another; the next frame it does again.
  System::beginImGuiFrame();
  frame();
  // Two begins were possible here, the host's and the one in drawDebugUI, yet the count rose by
  // one. The flag is cleared afterwards, so the next frame is begun by drawDebugUI again.
  EXPECT_EQ(ImGui::GetFrameCount(), startFrame + 2);
  EXPECT_FALSE(System::ms_ImGuiFrameBegun);
  frame();
  EXPECT_EQ(ImGui::GetFrameCount(), startFrame + 3);

  System::ms_ShowRendererWindow = true;
  System::ms_DebugWindowFlags.log = true;
  frame();
  const ImGuiWindow* rendererWindow = ImGui::FindWindowByName("[TSL] Tessel Renderer");
  ASSERT_NE(rendererWindow, nullptr);
  EXPECT_TRUE(rendererWindow->Active);
  EXPECT_EQ(rendererWindow->Size.x, 300.0f);
  EXPECT_EQ(rendererWindow->Size.y, 400.0f);
  const ImGuiWindow* logWindow = ImGui::FindWindowByName("[TSL] Log");
  ASSERT_NE(logWindow, nullptr);
  EXPECT_TRUE(logWindow->Active);

  // A closed window is not drawn any more.
  System::ms_DebugWindowFlags.log = false;
  frame();
  // The window object outlives its closing, so the old pointer stays usable. ImGui clears Active
  // at the start of a frame and sets it again when the window is submitted.
  EXPECT_FALSE(logWindow->Active);
}

TEST_F(DebugUiTest, EachOpenFlagDrawsItsWindow)
{
  Settings::ms_GeneralSettings.flags.finalBuild = 0u;
  struct Case
  {
    // A pointer to member lets one loop switch each flag without naming it again.
    bool System::DebugWindowFlags::*flag;
    const char* title;
  };
  const Case cases[] = {
      {&System::DebugWindowFlags::log, "[TSL] Log"},
      {&System::DebugWindowFlags::debugViews, "[TSL] Debug Views"},
      {&System::DebugWindowFlags::vegetation, "[TSL] Vegetation System"},
      {&System::DebugWindowFlags::profilingReports, "[TSL] Profiling Reports"},
      {&System::DebugWindowFlags::particles, "[TSL] Particles"},
      {&System::DebugWindowFlags::shaderNodeGraphEditor, "[TSL] Shader Node Graph Editor"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.title);
    System::ms_DebugWindowFlags.*c.flag = true;
    frame();
    ImGuiWindow* window = ImGui::FindWindowByName(c.title);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
    // Closed again before the next row, so that each window is seen to follow its own flag.
    System::ms_DebugWindowFlags.*c.flag = false;
    frame();
    EXPECT_FALSE(window->Active);
  }
}

TEST_F(DebugUiTest, FinalBuildDrawsNoWindowButStillTimesAndBeginsTheFrame)
{
  Settings::ms_GeneralSettings.flags.finalBuild = 1u;
  System::ms_ShowRendererWindow = true;
  System::ms_DebugWindowFlags.log = true;
  const uint32_t timingName = Foundation::Name("ImGui").m_Hash;
  // Removes an entry left by earlier tests, so that finding one below proves this frame was timed.
  Statistics::ms_CpuTimings.erase(timingName);
  const int startFrame = ImGui::GetFrameCount();
  frame();
  EXPECT_EQ(ImGui::GetFrameCount(), startFrame + 1);
  EXPECT_NE(Statistics::ms_CpuTimings.find(timingName), Statistics::ms_CpuTimings.end());
  // Both windows were asked for above, so their absence comes from the final build flag.
  EXPECT_EQ(ImGui::FindWindowByName("[TSL] Tessel Renderer"), nullptr);
  EXPECT_EQ(ImGui::FindWindowByName("[TSL] Log"), nullptr);
}

TEST_F(DebugUiTest, FreezingCullingSnapshotsTheActiveCamera)
{
  addMainHiZPass();
  const Ref active = makeActiveCamera(1.0471976f, 2.0f, glm::vec3(1.0f, 2.0f, 3.0f));

  // Creates the culling camera, copies the active camera's descriptor into it, makes it the
  // override and marks the Hi-Z pass inactive.
  System::_applyCullingFreeze(true);
  const Ref culling = System::ms_CullingCameraRef;
  ASSERT_TRUE(culling.isValid());
  EXPECT_EQ(System::ms_CullingCameraOverrideRef, culling);
  EXPECT_EQ(Resources::Camera::findByName(Foundation::Name("CullingCamera")), culling);
  // The camera owns a frustum registered under the camera's name plus "_Cam".
  const Ref frustum = SOA_RES(Resources::Camera, frustumRef, culling);
  EXPECT_EQ(Resources::Frustum::ms_NameResourceMap.at(Foundation::Name("CullingCamera_Cam").m_Hash), frustum);
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descFieldOfView, culling), 1.0471976f);
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descAspectRatio, culling), 2.0f);
  EXPECT_EQ(SOA_RES(Resources::Camera, descPosition, culling), glm::vec3(1.0f, 2.0f, 3.0f));
  // Masked, so other bits in the flags do not disturb the check.
  EXPECT_EQ(g_HiZPassFlags & kRenderPassInactive, kRenderPassInactive);

  // Moving the active camera does not move the snapshot.
  moveCamera(active, 0.5f, 1.0f, glm::vec3(9.0f));
  EXPECT_EQ(SOA_RES(Resources::Camera, descPosition, culling), glm::vec3(1.0f, 2.0f, 3.0f));

  System::_applyCullingFreeze(false);
  // Unfreezing drops the override and reactivates the pass but keeps the culling camera, which the
  // next freeze reuses.
  EXPECT_FALSE(System::ms_CullingCameraOverrideRef.isValid());
  EXPECT_EQ(g_HiZPassFlags & kRenderPassInactive, 0u);

  // Freezing again reuses the camera with a new snapshot and keeps its frustum.
  System::_applyCullingFreeze(true);
  EXPECT_EQ(System::ms_CullingCameraRef, culling);
  EXPECT_EQ(SOA_RES(Resources::Camera, frustumRef, culling), frustum);
  EXPECT_EQ(SOA_RES(Resources::Camera, descPosition, culling), glm::vec3(9.0f));
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descFieldOfView, culling), 0.5f);
  // The active and the culling camera. A freeze that created a second culling camera would make it
  // 3.
  EXPECT_EQ(Resources::Camera::ms_ActiveRefs.size(), 2u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(DebugUiTest, FreezeWithoutActiveCameraOrPassOrPoolSpace)
{
  // No "ActiveCamera": the camera is made with its defaults, no override, the pass still off.
  addMainHiZPass();
  System::_applyCullingFreeze(true);
  const Ref culling = System::ms_CullingCameraRef;
  ASSERT_TRUE(culling.isValid());
  EXPECT_FALSE(System::ms_CullingCameraOverrideRef.isValid());
  EXPECT_EQ(g_HiZPassFlags & kRenderPassInactive, kRenderPassInactive);
  // These four are the defaults of a camera for which there was nothing to copy.
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descFieldOfView, culling), 1.3089969f);
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descNearPlane, culling), 5.0f);
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descFarPlane, culling), 200000.0f);
  EXPECT_FLOAT_EQ(SOA_RES(Resources::Camera, descAspectRatio, culling), 1.7777778f);
  // Unfreezes first, so the next freeze starts from a cleared override.
  System::_applyCullingFreeze(false);

  // No pass of that name: everything else still happens.
  System::ms_RenderPassEntries = m_SavedInstances;
  makeActiveCamera(1.0f, 1.0f, glm::vec3(0.0f));
  System::_applyCullingFreeze(true);
  // The camera made earlier is reused, and now that an active camera exists it becomes the
  // override.
  EXPECT_EQ(System::ms_CullingCameraOverrideRef, culling);
  System::_applyCullingFreeze(false);

  // A full Camera pool: culling stays unfrozen and nothing is written through an invalid Ref.
  System::ms_CullingCameraRef = Ref();
  // Takes the third and last slot after the culling and the active camera. With the culling Ref
  // cleared, the next freeze has to create a camera and fails.
  Resources::Camera::createResource(Foundation::Name("Filler"));
  // Set beforehand so that the check below shows the failed freeze switching it off again.
  System::ms_FreezeCulling = true;
  System::_applyCullingFreeze(true);
  EXPECT_FALSE(System::ms_FreezeCulling);
  EXPECT_FALSE(System::ms_CullingCameraRef.isValid());
  EXPECT_FALSE(System::ms_CullingCameraOverrideRef.isValid());
  EXPECT_EQ(m_Log.count("resource pool exhausted"), 1u);
}

TEST_F(DebugUiTest, TemporalAAHeaderReadsTheSettingsOnceAndWritesItsMirrorsBack)
{
  Settings::ms_GeneralSettings.flags.finalBuild = 0u;
  const bool savedTaa = Settings::ms_QualitySettings.temporalAAEnabled;
  const bool savedSmaa = Settings::ms_QualitySettings.smaaEnabled;
  const bool savedCas = Settings::ms_QualitySettings.casEnabled;
  const float savedSharpening = System::ms_TaaSharpeningAmount;
  const float savedMipBias = System::ms_TaaMipBias;
  Settings::ms_QualitySettings.temporalAAEnabled = true;
  Settings::ms_QualitySettings.smaaEnabled = false;
  Settings::ms_QualitySettings.casEnabled = true;

  System::ms_ShowRendererWindow = true;
  // The first frame creates the window, which has to exist before the state of its header can be
  // edited.
  frame();
  ImGuiWindow* window = ImGui::FindWindowByName("[TSL] Tessel Renderer");
  ASSERT_NE(window, nullptr);
  // Opens the header without a click: ImGui keeps the open state as an integer in the window's
  // storage under the label's ID, and that ID depends on the window.
  window->StateStorage.SetInt(window->GetID("Temporal AA"), 1);
  // The first frame with the header open copies the settings into the panel's own values; later
  // frames write those back.
  frame();
  // Another caller switches temporal anti-aliasing off; the open panel switches it back on.
  Settings::ms_QualitySettings.temporalAAEnabled = false;
  System::ms_TaaSharpeningAmount = 1.0f;
  frame();
  EXPECT_TRUE(Settings::ms_QualitySettings.temporalAAEnabled);
  // The 1.0 set above is overwritten as well, so while the panel is open its values win over other
  // writers.
  EXPECT_FLOAT_EQ(System::ms_TaaSharpeningAmount, 0.3f);
  EXPECT_FLOAT_EQ(System::ms_TaaMipBias, -1.0f);
  // Written back unchanged: SMAA was off and CAS on when the panel read them.
  EXPECT_FALSE(Settings::ms_QualitySettings.smaaEnabled);
  EXPECT_TRUE(Settings::ms_QualitySettings.casEnabled);

  // The fixture saves the general flags but not the quality settings, so they are restored here.
  Settings::ms_QualitySettings.temporalAAEnabled = savedTaa;
  Settings::ms_QualitySettings.smaaEnabled = savedSmaa;
  Settings::ms_QualitySettings.casEnabled = savedCas;
  System::ms_TaaSharpeningAmount = savedSharpening;
  System::ms_TaaMipBias = savedMipBias;
}
