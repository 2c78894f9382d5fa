/*
 * Builds the renderer's part of the ImGui frame. beginImGuiFrame may open the frame early so that
 * the program can draw windows of its own; drawDebugUI then continues that frame, or opens one
 * itself, and draws the debug windows followed by the main window whose check boxes switch them.
 * The two share ms_ImGuiFrameBegun, and neither of them calls ImGui::Render. The file also freezes
 * culling, by pointing it at a second camera that holds a snapshot of the active one.
 */
#include "TesselRendererSystemDebugUi.h"

#include "TesselRendererDebugViewsUi.h"
#include "TesselRendererDebugWindowPlacement.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererImGuiInput.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererParticleSystemDebugUi.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererProfilingReportManager.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVegetationSystem.h"
#include "TesselRendererVideoCaptureManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

namespace Tessel::Renderer::System
{
bool ms_ShowRendererWindow = false;
// True from beginImGuiFrame until the next drawDebugUI, which uses it to avoid a second NewFrame
// and then clears it.
bool ms_ImGuiFrameBegun = false;
DebugWindowFlags ms_DebugWindowFlags;
bool ms_FreezeCulling = false;
// Created on the first freeze and reused afterwards. It is the override below, not this reference,
// that tells whether a snapshot is in force.
Resources::Ref ms_CullingCameraRef;
Resources::Ref ms_CullingCameraOverrideRef;
bool ms_TaaDebugStopConvergence = false;

namespace
{
constexpr uint32_t kDebugUiProfileColor = 0x80FF00FFu;
constexpr float kFallbackDisplayWidth = 1920.0f;
constexpr float kFallbackDisplayHeight = 1080.0f;
constexpr float kMinimumImGuiTimeStep = 1.0e-6f;
// Serves both as the window's ImGui title and as the name given to the placement code, so the two
// uses must stay the same text.
constexpr const char* kRendererWindowName = "[TSL] Tessel Renderer";

// Read from the settings the first time the "Temporal AA" header is open, then owned by the panel.
struct AntiAliasingMirrors
{
  // False until the values below have been copied from the settings; without it the first opening
  // of the panel would write three cleared boxes over them.
  bool read = false;
  bool smaa = false;
  bool temporalAA = false;
  bool cas = false;
};
AntiAliasingMirrors g_AntiAliasingMirrors;
// Never read from the settings: opening "Experimental" applies the cleared box.
bool g_EyeAdaptationMirror = false;

// The windows are drawn into the back buffer at one pixel per unit, whatever the swap chain's
// size: the back buffer is the display they must fit (a headless run's first swap chain still
// has the screen's size while the frame is the size asked for).
ImVec2 findDisplaySize()
{
  // The sources are tried in order: the back buffer's size if neither side is 0, then the "Main"
  // swap chain, then 1920 by 1080.
  const glm::uvec2& backbuffer = Settings::getBackbufferSize();
  if (backbuffer.x != 0u && backbuffer.y != 0u)
    return ImVec2(float(backbuffer.x), float(backbuffer.y));
  static const Foundation::Name kMainSwapchainName("Main");
  const SwapchainEntry* entry = SystemVulkan::findSwapchainEntry(kMainSwapchainName.m_Hash);
  // The tests run left to right, so the first image is looked at only when the entry exists and
  // has one. That image is enough, since the images of a swap chain share one size.
  if (entry == nullptr || entry->imageRefs.empty() || !entry->imageRefs[0].isValid())
    return ImVec2(kFallbackDisplayWidth, kFallbackDisplayHeight);
  const glm::uvec3& dimensions = SOA_RES(Resources::Image, descDimensions, entry->imageRefs[0]);
  return ImVec2(float(dimensions.x), float(dimensions.y));
}

// Draws the windows whose flags are set. Most calls get the address of their flag, so that a
// window can clear it when the user closes it; the overlay gets none and is switched off only
// through its check box.
void drawDebugWindows()
{
  DebugWindowFlags& flags = ms_DebugWindowFlags;
  if (flags.overview)
    Statistics::drawOverlay();
  // This call and the next two are made on every frame whatever their flags say, so it is up to
  // the callee to act on the flag it is given.
  Resources::MeshInstance::drawInspectorUi(&flags.inspectors);
  Statistics::drawDashboard(&flags.dashboard);
  DebugViews::drawUi(&flags.debugViews);
  if (flags.meshInstances)
    Resources::MeshInstance::drawResourcesUi(&flags.meshInstances);
  if (flags.log)
    Logging::drawLogWindow(&flags.log);
  if (flags.lightingResourceView)
    LightClustering::drawLightingResourceView(&flags.lightingResourceView);
  if (flags.rayTracer)
    RayTracer::drawDebugWindow(&flags.rayTracer);
  if (flags.lightingDebugView)
    RenderPasses::Lighting::drawDebugViewUi(&flags.lightingDebugView);
  if (flags.vegetation)
    VegetationSystem::drawUi(&flags.vegetation);
  if (flags.profilingReports)
    ProfilingReportManager::drawUi(&flags.profilingReports);
  if (flags.particles)
    ::Tessel::ParticleSystem::drawDebugUi(&flags.particles);
  if (flags.streamingSystem)
    Resources::StreamingSystem::drawUi(&flags.streamingSystem);
  if (flags.images)
    Resources::Image::drawUi(&flags.images);
  if (flags.staticMeshInstances)
    Resources::StaticMeshInstance::drawResourcesUi(&flags.staticMeshInstances);
  if (flags.buffers)
    Resources::Buffer::drawUi(&flags.buffers);
  if (flags.materials)
    Resources::Material::drawResourcesWindow(&flags.materials);
  if (flags.shaderNodeGraphEditor)
    ShaderNodeGraphEditor::drawUi(&flags.shaderNodeGraphEditor);
  if (flags.videoCapturing)
    VideoCaptureManager::drawUi(&flags.videoCapturing);
  if (flags.irradianceGrid)
    IrradianceGridManager::drawUi(&flags.irradianceGrid);
  if (flags.dynamicResolution)
    Rendering::DynamicResolution::drawUi(&flags.dynamicResolution);
}

void drawCullingFreeze()
{
  if (!ImGui::CollapsingHeader("Frustum and GPU Occlusion Culling"))
    return;
  // Comparing the value before and after the check box runs the freeze only on a change. Applying
  // it on each frame would take a new snapshot every time, and the culling camera would follow the
  // active one.
  const bool wasFrozen = ms_FreezeCulling;
  ImGui::Checkbox("Freeze Culling", &ms_FreezeCulling);
  if (ms_FreezeCulling != wasFrozen)
    _applyCullingFreeze(ms_FreezeCulling);
}

void drawAntiAliasingPanel()
{
  AntiAliasingMirrors& mirrors = g_AntiAliasingMirrors;
  if (!mirrors.read)
  {
    mirrors.smaa = Settings::isSmaaEnabled();
    mirrors.temporalAA = Settings::isTemporalAAEnabled();
    mirrors.cas = Settings::isCasEnabled();
    mirrors.read = true;
  }
  ImGui::Checkbox("Enable TemporalAA", &mirrors.temporalAA);
  ImGui::Checkbox("Enable CAS", &mirrors.cas);
  // This slider, the next one and the convergence box edit their globals directly and need no
  // mirror.
  ImGui::SliderFloat("TAA Sharpening Amount", &ms_TaaSharpeningAmount, 0.0f, 5.0f, "%.3f");
  ImGui::SliderFloat("TAA Mip Bias", &ms_TaaMipBias, -2.0f, 2.0f, "%.3f");
  ImGui::Checkbox("TAA Debug Stop Convergence", &ms_TaaDebugStopConvergence);
  ImGui::Checkbox("Enable SMAA", &mirrors.smaa);
  // Written on every frame the header is open, so a change made elsewhere in the meantime is
  // replaced by the panel's values.
  Settings::setSmaaEnabled(mirrors.smaa);
  Settings::setTemporalAAEnabled(mirrors.temporalAA);
  Settings::setCasEnabled(mirrors.cas);
}

// The screen-space switches as the settings hold them; a click applies the switch at once.
void drawScreenSpaceEffectsPanel()
{
  // Read afresh on each frame and written only on a click, so unlike the panel above this one
  // follows changes made elsewhere.
  bool ssao = Settings::isSsaoEnabled();
  if (ImGui::Checkbox("Enable SSAO", &ssao))
    Settings::setSsaoEnabled(ssao);
  bool sss = Settings::isSssEnabled();
  if (ImGui::Checkbox("Enable SSS", &sss))
    Settings::setSssEnabled(sss);
  bool hair = Settings::isHairTransparentsEnabled();
  if (ImGui::Checkbox("Enable Hair Transparents", &hair))
    Settings::setHairTransparentsEnabled(hair);
}

// The boxes only flip flags. drawDebugWindows has already run in this frame, so a window ticked
// here first appears in the next one.
void drawRendererWindowContents()
{
  DebugWindowFlags& flags = ms_DebugWindowFlags;
  if (ImGui::CollapsingHeader("Profiling/Debugging", ImGuiTreeNodeFlags_DefaultOpen))
  {
    ImGui::Checkbox("Dashboard", &flags.dashboard);
    ImGui::Checkbox("Debug Views", &flags.debugViews);
    ImGui::Checkbox("Log", &flags.log);
  }
  if (ImGui::CollapsingHeader("Overview/Inspectors"))
  {
    ImGui::Checkbox("Overview", &flags.overview);
    ImGui::Checkbox("Inspectors", &flags.inspectors);
  }
  if (ImGui::CollapsingHeader("Lighting", ImGuiTreeNodeFlags_DefaultOpen))
  {
    ImGui::Checkbox("Resource View", &flags.lightingResourceView);
    ImGui::Checkbox("Debug View", &flags.lightingDebugView);
    ImGui::Checkbox("Irradiance Grid", &flags.irradianceGrid);
  }
  if (ImGui::CollapsingHeader("Systems", ImGuiTreeNodeFlags_DefaultOpen))
  {
    ImGui::Checkbox("Vegetation", &flags.vegetation);
    ImGui::Checkbox("Particles", &flags.particles);
    ImGui::Checkbox("Profiling Reports", &flags.profilingReports);
    ImGui::Checkbox("Streaming System", &flags.streamingSystem);
    drawCullingFreeze();
  }
  if (ImGui::CollapsingHeader("Resources", ImGuiTreeNodeFlags_DefaultOpen))
  {
    ImGui::Checkbox("Mesh Instances", &flags.meshInstances);
    ImGui::Checkbox("Static Mesh Instances", &flags.staticMeshInstances);
    ImGui::Checkbox("Images", &flags.images);
    ImGui::Checkbox("Buffers", &flags.buffers);
    ImGui::Checkbox("Materials", &flags.materials);
  }
  if (ImGui::CollapsingHeader("Experimental"))
  {
    ImGui::Checkbox("Shader Node Graph Editor", &flags.shaderNodeGraphEditor);
    ImGui::Checkbox("Video Capturing", &flags.videoCapturing);
    ImGui::Checkbox("Dynamic Resolution", &flags.dynamicResolution);
    if (RayTracer::isAvailable())
      ImGui::Checkbox("Ray Tracer", &flags.rayTracer);
    ImGui::Checkbox("Enable Eye Adaptation", &g_EyeAdaptationMirror);
    Settings::setEyeAdaptationEnabled(g_EyeAdaptationMirror);
  }
  if (ImGui::CollapsingHeader("Post Processing"))
  {
    Settings::PostProcessingSettings& post = Settings::ms_PostProcessingSettings;
    ImGui::SliderFloat("Motion Blur Intensity", &post.motionBlurIntensity, 0.0f, 100.0f);
    ImGui::SliderFloat("Lens Flare Streak Mix", &post.lensflareStreakMixFactor, 0.0f, 1.0f);
    ImGui::SliderFloat("Lens Flare Step Scale", &post.lensflareParams.w, 0.0f, 4.0f);
    // SliderFloat3 edits three consecutive floats from the given address, here x, y and z; w has
    // the separate slider above.
    ImGui::SliderFloat3("Lens Flare Params", &post.lensflareParams.x, 0.0f, 4.0f);
    ImGui::SliderFloat3("Lens Ghost Params", &post.lensghostParams.x, 0.0f, 8.0f);
    // The lens values are also copied into the frame parameters, but only while this header is
    // open; the other two sliders change just the settings.
    g_FrameParameters.lensflareParams = post.lensflareParams;
    g_FrameParameters.lensghostParams = post.lensghostParams;
  }
  if (ImGui::CollapsingHeader("Temporal AA"))
    drawAntiAliasingPanel();
  if (ImGui::CollapsingHeader("Screen-Space Effects"))
    drawScreenSpaceEffectsPanel();
}

void drawRendererWindow()
{
  if (!ms_ShowRendererWindow)
    return;
  ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin(kRendererWindowName, &ms_ShowRendererWindow, 0))
    drawRendererWindowContents();
  // Called whether or not Begin returned true, as ImGui needs the pair to match.
  ImGui::End();
}

// The camera that culling keeps using while frozen; invalid when the pools are exhausted.
Resources::Ref createCullingCamera()
{
  using Resources::Camera;
  using Resources::Frustum;
  const Resources::Ref cameraRef = Camera::createResource(Foundation::Name("CullingCamera"));
  if (!cameraRef.isValid())
    return cameraRef;
  const Resources::Ref frustumRef = Frustum::createResource(Foundation::Name("CullingCamera_Cam"));
  if (!frustumRef.isValid())
  {
    // Gives the camera back when its frustum cannot be made, so a failed attempt does not use up a
    // camera slot and the next freeze can start over.
    Camera::destroyResource(cameraRef);
    return Resources::Ref();
  }
  SOA_RES(Frustum, frustumFlags, frustumRef) = 0u;
  // Zero matrices are just a defined starting state: copyActiveCamera copies the camera's
  // description and leaves the matrices alone.
  SOA_RES(Frustum, descViewMatrix, frustumRef) = glm::mat4(0.0f);
  SOA_RES(Frustum, descProjectionMatrix, frustumRef) = glm::mat4(0.0f);
  SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustumRef) = glm::mat4(0.0f);

  SOA_RES(Camera, frustumRef, cameraRef) = frustumRef;
  SOA_RES(Camera, descProjectionType, cameraRef) = 0u;
  SOA_RES(Camera, descPosition, cameraRef) = glm::vec3(0.0f);
  // The identity rotation, set member by member so that it does not depend on the order of glm's
  // constructor arguments, which puts w first.
  glm::quat identity;
  identity.x = 0.0f;
  identity.y = 0.0f;
  identity.z = 0.0f;
  identity.w = 1.0f;
  SOA_RES(Camera, descRotation, cameraRef) = identity;
  // This and the other description values are start values that copyActiveCamera overwrites before
  // the camera is used as the override.
  SOA_RES(Camera, descFieldOfView, cameraRef) = 1.3089969f;
  SOA_RES(Camera, descNearPlane, cameraRef) = 5.0f;
  SOA_RES(Camera, descFarPlane, cameraRef) = 200000.0f;
  SOA_RES(Camera, descAspectRatio, cameraRef) = 1.7777778f;
  SOA_RES(Camera, descJitter, cameraRef) = glm::vec2(0.0f);
  return cameraRef;
}

// A snapshot of the active camera's description; the culling camera keeps its name and frustum.
bool copyActiveCamera(Resources::Ref p_CullingCameraRef)
{
  using Resources::Camera;
  // Looked up on each freeze, so the snapshot comes from whichever camera holds the name at that
  // moment.
  const auto it = Camera::ms_NameResourceMap.find(Foundation::Name("ActiveCamera").m_Hash);
  if (it == Camera::ms_NameResourceMap.end() || !it->second.isValid())
    return false;
  const Resources::Ref activeRef = it->second;
  // Values are copied one by one. Copying frustumRef too would make both cameras share one
  // frustum, and the frozen view would no longer be separate from the live one.
  SOA_RES(Camera, descProjectionType, p_CullingCameraRef) = SOA_RES(Camera, descProjectionType, activeRef);
  SOA_RES(Camera, descPosition, p_CullingCameraRef) = SOA_RES(Camera, descPosition, activeRef);
  SOA_RES(Camera, descRotation, p_CullingCameraRef) = SOA_RES(Camera, descRotation, activeRef);
  SOA_RES(Camera, descFieldOfView, p_CullingCameraRef) = SOA_RES(Camera, descFieldOfView, activeRef);
  SOA_RES(Camera, descNearPlane, p_CullingCameraRef) = SOA_RES(Camera, descNearPlane, activeRef);
  SOA_RES(Camera, descFarPlane, p_CullingCameraRef) = SOA_RES(Camera, descFarPlane, activeRef);
  SOA_RES(Camera, descAspectRatio, p_CullingCameraRef) = SOA_RES(Camera, descAspectRatio, activeRef);
  SOA_RES(Camera, descJitter, p_CullingCameraRef) = SOA_RES(Camera, descJitter, activeRef);
  return true;
}
} // namespace

// Freezing makes the culling camera if needed, fills it from the active camera and sets it as the
// override; unfreezing clears the override and keeps the camera for next time. The Hi-Z pass is
// switched along with it, so that its depth data is not rebuilt from a moving view while culling
// uses a fixed one.
void _applyCullingFreeze(bool p_Frozen)
{
  // The pass may not be found; the null checks below then leave only the camera part in effect.
  uint8_t* hiZPassFlags = findRenderPassFlags("GenerateHiZ", "GenerateMainHiZ");
  if (!p_Frozen)
  {
    ms_CullingCameraOverrideRef = Resources::Ref();
    // Clears this one bit and keeps the byte's other flags. The complement is computed as an int,
    // hence the cast back.
    if (hiZPassFlags != nullptr)
      *hiZPassFlags &= uint8_t(~kRenderPassInactive);
    return;
  }

  if (!ms_CullingCameraRef.isValid())
    ms_CullingCameraRef = createCullingCamera();
  if (!ms_CullingCameraRef.isValid())
  {
    // No camera to hold the snapshot: culling stays as it was, and the box shows that.
    ms_FreezeCulling = false;
    // Returns before the Hi-Z pass is touched, so a failed freeze leaves it running.
    return;
  }
  // The override is set only after a successful copy, so the start values from createCullingCamera
  // do not reach culling through it.
  if (copyActiveCamera(ms_CullingCameraRef))
    ms_CullingCameraOverrideRef = ms_CullingCameraRef;
  if (hiZPassFlags != nullptr)
    *hiZPassFlags |= kRenderPassInactive;
}

void drawDebugUI(float p_DeltaTime)
{
  TESSELR_PROFILE_SCOPE("Renderer", "ImGui", kDebugUiProfileColor);
  static const Foundation::Name kTimingName("ImGui");
  Statistics::ScopedCpuTiming timing(kTimingName);

  // Without a context (the render process was not initialised) there is no frame to prepare.
  if (ImGui::GetCurrentContext() == nullptr)
    return;
  ImGuiIO& io = ImGui::GetIO();
  // ImGui reads the display size and time step in NewFrame, so both are set before the call below.
  // A frame already opened by beginImGuiFrame has used the values left by the previous
  // drawDebugUI, and these serve the next one.
  io.DisplaySize = findDisplaySize();
  // Frames rendered with a time step of 0 (probe captures) still need a positive one for ImGui.
  io.DeltaTime = p_DeltaTime > 0.0f ? p_DeltaTime : kMinimumImGuiTimeStep;
  if (!ms_ImGuiFrameBegun)
  {
    // Queued input has to go in before NewFrame, which turns it into this frame's mouse and
    // keyboard state.
    ImGuiInput::applyQueued();
    ImGui::NewFrame();
  }
  // Cleared for the next frame, which would otherwise be drawn into without a NewFrame if
  // beginImGuiFrame is not called.
  ms_ImGuiFrameBegun = false;

  // A final build leaves out the renderer's own windows, but the frame is still opened and the
  // program's windows are still placed.
  if (!Settings::getFlags().finalBuild)
  {
    drawDebugWindows();
    drawRendererWindow();
  }
  // The program's own windows of the frame (drawn before this call) open clear of the renderer's.
  DebugWindowPlacement::placeAppearingWindows(io.DisplaySize, kRendererWindowName);
}

// Call this at most once before each drawDebugUI and ahead of the program's own windows: it does
// not test the flag itself, so a second call would start another frame. Without a context it does
// nothing and leaves the flag alone.
void beginImGuiFrame()
{
  if (ImGui::GetCurrentContext() == nullptr)
    return;
  ImGuiInput::applyQueued();
  ImGui::NewFrame();
  ms_ImGuiFrameBegun = true;
}

// Gives null while no context is current, so callers have to check.
ImGuiContext* getImGuiContext()
{
  return ImGui::GetCurrentContext();
}
} // namespace Tessel::Renderer::System
