#pragma once
// The debug views window "[TSL] Debug Views": it picks the debug view whose number the per-frame
// uniforms hand to the shaders ("DebugViewMode".x) and switches the configuration's debug passes,
// the shadow-caster visualisation and the scene geometry passes on and off.

#include <cstdint>

namespace Tessel::Renderer::DebugViews
{
constexpr int32_t kDebugViewCount = 21;
constexpr int32_t kDebugViewVertexColor = 7;
constexpr int32_t kDebugViewPolygonComplexity = 19;
// The radio-button labels, indexed by view number; 0 is "No Debug View".
extern const char* const kDebugViewLabels[kDebugViewCount];
// The number of the view with that label; -1 for none.
int32_t findDebugView(const char* p_Label);

// The passes that exist only for the debug views.
struct DebugPass
{
  const char* passName;
  // Pass type without "RenderPass".
  const char* typeName;
};
constexpr uint32_t kDebugPassCount = 7u;
extern const DebugPass kDebugPasses[kDebugPassCount];
// Whether view p_View makes that pass active.
bool isDebugPassActive(const DebugPass& p_Pass, int32_t p_View);

namespace Internal
{
// The chosen view, 0..20; the uniform update reads it every frame.
extern int32_t g_DebugViewMode;
// The checkboxes "Visualize Shadow Casters" and "Hide Scene Geometry".
extern bool g_VisualizeShadowCasters;
extern bool g_HideSceneGeometry;
// The open flags of the tool windows the "LODs and Shadow Casters" header opens.
extern bool g_ShowMeshListStatistics;
extern bool g_ShowMissingShadowCasters;
extern bool g_ShowMissingLods;
} // namespace Internal

// Every frame: while *p_Open, the window (its close button clears *p_Open); otherwise every
// debug pass is made inactive.
void drawUi(bool* p_Open);
// Makes every pass of kDebugPasses that the configuration has inactive.
void deactivateDebugPasses();
// Sets the debug passes for view p_View (active or inactive, as isDebugPassActive says).
void applyDebugPassSwitches(int32_t p_View);
} // namespace Tessel::Renderer::DebugViews
