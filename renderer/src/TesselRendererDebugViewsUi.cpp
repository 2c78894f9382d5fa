/*
 * Draws the debug view window and turns the chosen view into active or inactive flags on render
 * passes. drawUi runs once per frame: the widgets change the state in Internal, and
 * applyDebugPassSwitches then sets each debug pass from the final choice. The choice is an index
 * into kDebugViewLabels, with 0 for no view. Passes are found by type and name, and those that are
 * not configured are skipped.
 */
#include "TesselRendererDebugViewsUi.h"

#include "TesselRendererMeshStatistics.h"
#include "TesselRendererMissingLodViews.h"
#include "TesselRendererRenderSteps.h"

#include <imgui.h>

#include <cstring>

namespace Tessel::Renderer::DebugViews
{
// A label's position is its view number, which the radio buttons store. "Vertex Color" is 7 and
// "Polygon Complexity View" is 19, so inserting or moving a label must keep kDebugViewVertexColor
// and kDebugViewPolygonComplexity in agreement.
const char* const kDebugViewLabels[kDebugViewCount] = {"No Debug View",
                                                       "Albedo",
                                                       "Normal",
                                                       "Vertex Normal",
                                                       "Metalness",
                                                       "Occlusion",
                                                       "Roughness",
                                                       "Vertex Color",
                                                       "Motion Vectors",
                                                       "Albedo Validation (Luminance)",
                                                       "Albedo Validation (Saturation)",
                                                       "Metalness Validation",
                                                       "LDR Clipped Pixels",
                                                       "HDR Heatmap",
                                                       "HDR Superbrights (>1)",
                                                       "HDR Superbrights (>2)",
                                                       "HDR Superbrights (>10)",
                                                       "Post Splitscreen Before/After",
                                                       "Post Ambient Occlusion",
                                                       "Polygon Complexity View",
                                                       "Show Dynamic Objects"};

// Rows give the pass name first and the type second, the reverse of setPassActive's parameters. A
// pass added here follows the polygon complexity view unless isDebugPassActive names it.
const DebugPass kDebugPasses[kDebugPassCount] = {
    {"DebugMeshVertexColor", "GenericMesh"},
    {"DebugGBuffer", "GenericFullscreen"},
    {"ZPrepassPolygon", "GenericMesh"},
    {"PolygonComplexity", "GenericMesh"},
    {"PolygonComplexityParticle", "GenericParticle"},
    {"PolygonComplexityBuffer", "GenericFullscreen"},
    {"ClearPolygonComplexityBuffers", "GenericFullscreenCompute"},
};

namespace Internal
{
// ImGui keeps no widget values itself, so these hold the choices from one frame to the next.
int32_t g_DebugViewMode = 0;
bool g_VisualizeShadowCasters = false;
bool g_HideSceneGeometry = false;
bool g_ShowMeshListStatistics = false;
bool g_ShowMissingShadowCasters = false;
bool g_ShowMissingLods = false;
} // namespace Internal

namespace
{
// The scene geometry passes "Hide Scene Geometry" switches, all of type "GenericMesh".
constexpr const char* kSceneGeometryPasses[] = {"GBuffer", "ZPrepass", "GBufferStatic", "ZPrepassStatic"};

// A pass the configuration lacks is left alone: views work with whatever passes exist.
void setPassActive(const char* p_TypeName, const char* p_PassName, bool p_Active)
{
  uint8_t* flags = System::findRenderPassFlags(p_TypeName, p_PassName);
  if (flags == nullptr)
    return;
  if (p_Active)
    *flags &= uint8_t(~kRenderPassInactive);
  else
    *flags |= kRenderPassInactive;
}
} // namespace

// Exact, case-sensitive match: "HDR Heatmap" gives 13, an unknown label -1. Callers must check for
// -1 before using the result as an index.
int32_t findDebugView(const char* p_Label)
{
  for (int32_t i = 0; i < kDebugViewCount; ++i)
    if (strcmp(kDebugViewLabels[i], p_Label) == 0)
      return i;
  return -1;
}

// DebugGBuffer runs for every view but 0, including those with passes of their own. View 7
// therefore activates DebugGBuffer and DebugMeshVertexColor, while view 19 activates DebugGBuffer
// and the five passes that reach the last return.
bool isDebugPassActive(const DebugPass& p_Pass, int32_t p_View)
{
  if (strcmp(p_Pass.passName, "DebugGBuffer") == 0)
    return p_View != 0;
  if (strcmp(p_Pass.passName, "DebugMeshVertexColor") == 0)
    return p_View == kDebugViewVertexColor;
  return p_View == kDebugViewPolygonComplexity;
}

// Covers kDebugPasses only: DebugShadowCaster and the scene geometry passes keep the state their
// checkboxes last gave them.
void deactivateDebugPasses()
{
  for (const DebugPass& pass : kDebugPasses)
    setPassActive(pass.typeName, pass.passName, false);
}

void applyDebugPassSwitches(int32_t p_View)
{
  for (const DebugPass& pass : kDebugPasses)
    setPassActive(pass.typeName, pass.passName, isDebugPassActive(pass, p_View));
}

void drawUi(bool* p_Open)
{
  int32_t& view = Internal::g_DebugViewMode;
  // A closed window switches the debug passes off but leaves the selected view stored, so
  // reopening it brings that view back.
  if (!*p_Open)
  {
    deactivateDebugPasses();
    return;
  }
  ImGui::SetNextWindowSize(ImVec2(300.0f, 400.0f), ImGuiCond_FirstUseEver);
  // Begin returns false while the window is collapsed, and that resets the view to 0. The close
  // button instead clears *p_Open, which the next call acts on.
  const bool expanded = ImGui::Begin("[TSL] Debug Views", p_Open);
  if (!expanded)
    view = 0;
  else
  {
    ImGui::RadioButton(kDebugViewLabels[0], &view, 0);
    if (ImGui::CollapsingHeader("GBuffer", ImGuiTreeNodeFlags_DefaultOpen))
    {
      // All buttons share one variable, so choosing one deselects the rest. Folding this header
      // resets the view to 0.
      for (int32_t i = 1; i < kDebugViewCount; ++i)
        ImGui::RadioButton(kDebugViewLabels[i], &view, i);
    }
    else
      view = 0;
    if (ImGui::CollapsingHeader("LODs and Shadow Casters"))
    {
      ImGui::Checkbox("Visualize Shadow Casters", &Internal::g_VisualizeShadowCasters);
      // Written every frame while this section is unfolded; once it is folded, the passes keep
      // their last state.
      setPassActive("GenericMesh", "DebugShadowCaster", Internal::g_VisualizeShadowCasters);
      ImGui::Checkbox("Hide Scene Geometry", &Internal::g_HideSceneGeometry);
      for (const char* pass : kSceneGeometryPasses)
        setPassActive("GenericMesh", pass, !Internal::g_HideSceneGeometry);
      ImGui::Separator();
      ImGui::Checkbox("Mesh List Statistics", &Internal::g_ShowMeshListStatistics);
      if (Internal::g_ShowMeshListStatistics)
        drawMeshListStatisticsWindow(&Internal::g_ShowMeshListStatistics);
      ImGui::Checkbox("Missing Shadow Casters", &Internal::g_ShowMissingShadowCasters);
      if (Internal::g_ShowMissingShadowCasters)
        drawMissingShadowCastersWindow(&Internal::g_ShowMissingShadowCasters);
      ImGui::Checkbox("Missing LODs", &Internal::g_ShowMissingLods);
      if (Internal::g_ShowMissingLods)
        drawMissingLodsWindow(&Internal::g_ShowMissingLods);
    }
  }
  // ImGui requires End for every Begin, even when Begin returned false, so this stands outside the
  // branch.
  ImGui::End();
  // Runs after all widgets, so a click takes effect in the same frame.
  applyDebugPassSwitches(view);
}
} // namespace Tessel::Renderer::DebugViews
