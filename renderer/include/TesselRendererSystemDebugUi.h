#pragma once
// The renderer's debug user interface: the ImGui frame, the other systems' debug windows, the
// renderer window "[TSL] Tessel Renderer" with its switches, the culling freeze and the temporal
// anti-aliasing controls.

#include "TesselRendererRenderPassData.h"
#include "TesselRendererResources.h"

struct ImGuiContext;

namespace Tessel::Renderer::System
{
// The renderer window is drawn while set; its close button clears it.
extern bool ms_ShowRendererWindow;
// Set by beginImGuiFrame when the host began the ImGui frame itself; drawDebugUI clears it.
extern bool ms_ImGuiFrameBegun;

// Open flags of the debug windows, one per checkbox of the renderer window.
struct DebugWindowFlags
{
  bool overview = true;
  bool inspectors = true;
  bool dashboard = false;
  bool debugViews = false;
  bool meshInstances = false;
  bool log = false;
  bool lightingResourceView = false;
  bool lightingDebugView = false;
  bool vegetation = false;
  bool profilingReports = false;
  bool particles = false;
  bool streamingSystem = false;
  bool images = false;
  bool staticMeshInstances = false;
  bool buffers = false;
  bool materials = false;
  bool shaderNodeGraphEditor = false;
  bool videoCapturing = false;
  bool irradianceGrid = false;
  bool dynamicResolution = false;
  bool rayTracer = false;
};
extern DebugWindowFlags ms_DebugWindowFlags;

// The "Freeze Culling" checkbox.
extern bool ms_FreezeCulling;
// The Camera "CullingCamera", made at the first freeze and kept.
extern Resources::Ref ms_CullingCameraRef;
// While culling is frozen: the culling camera, whose frustum culling uses instead of the view's.
extern Resources::Ref ms_CullingCameraOverrideRef;

// Shared with the temporal anti-aliasing pass and the TAA switch of the settings.
inline float& ms_TaaSharpeningAmount = RenderPasses::TemporalAA::ms_SharpeningAmount;
inline float& ms_TaaMipBias = RenderPasses::TemporalAA::ms_MipBias;
// Asks the temporal anti-aliasing pass to drop its history for one frame; the pass clears it.
extern bool ms_TaaDebugStopConvergence;

// Once per frame on the render thread, before the render steps.
void drawDebugUI(float p_DeltaTime);
// For the host: begins the ImGui frame before the renderer's frame.
void beginImGuiFrame();
// For the host: the renderer's (current) ImGui context.
ImGuiContext* getImGuiContext();

// A change of the "Freeze Culling" checkbox, as drawDebugUI applies it.
void _applyCullingFreeze(bool p_Frozen);
} // namespace Tessel::Renderer::System
