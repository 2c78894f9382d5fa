// The lighting debug view: the lighting weights the lighting program reads, the per-cluster
// resource count overlay, the cluster debug geometry and the lighting feature flags.

#include "TesselRendererRenderPassLighting.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererSettings.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/gtc/type_ptr.hpp>

#include <imgui.h>

#include <cstring>

namespace Tessel::Renderer::RenderPasses::Lighting
{
// The order is part of the overlay encoding. resourceKindCombo stores the index plus one as the
// mode, so "Decals" at index 4 becomes mode 5, and the cluster geometry call subtracts the one
// again. Moving an entry changes which kind each mode selects.
const char* const kResourceKindNames[kResourceKindCount] = {"Lights",          "Fog Volumes", "Irradiance Probes",
                                                            "Specular Probes", "Decals",      "Modulative Lights"};

// The components follow the first four sliders: x diffuse lighting, y specular lighting, z
// irradiance probes, w specular probes. "Diffuse Only" therefore keeps x and z, while "Diffuse
// Lighting Only" keeps x alone.
const LightingPreset kPresets[kPresetCount] = {
    {"Default", glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)},
    {"Diffuse Lighting Only", glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)},
    {"Specular Lighting Only", glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)},
    {"Irradiance Only", glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)},
    {"Specular Probes Only", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)},
    {"Diffuse Only", glm::vec4(1.0f, 0.0f, 1.0f, 0.0f)},
    {"Specular Only", glm::vec4(0.0f, 1.0f, 0.0f, 1.0f)},
};

// Row order is display order and the second value is the flag bit, so the two may differ, as for
// Fog Volumes and Specular Probes. ImGui hides the text after ## but hashes it into the id, which
// keeps the "Specular Probes" checkbox apart from the slider with the same visible label.
const LightingFeatureCheckbox kFeatureCheckboxes[kFeatureCheckboxCount] = {
    {"Lights##LightsFeature", 0u},
    {"Decals##DecalsFeature", 1u},
    {"Fog Volumes##FogVolumesFeature", 3u},
    {"Specular Probes##SpecularProbesFeature", 2u},
    {"Detail Cone Culling##DetailConeCullingFeature", 4u},
    {"Detail OBB Culling##DetailOBBCullingFeature", 5u},
};

DebugViewState& debugViewState()
{
  static DebugViewState s_State;
  return s_State;
}

// The mode travels as raw bits in a float component, so it has to be copied bytewise. Mode 3 reads
// as a float of about 4.2e-45, and a numeric cast would turn that into 0.
uint32_t overlayMode(const glm::vec4& p_Weights1)
{
  uint32_t mode = 0u;
  memcpy(&mode, &p_Weights1.w, sizeof(mode));
  return mode;
}

// Label and mode are written together because toggleOverlay decides by the label while the weights
// carry the mode. The label pointer is kept, not the text, so it must outlive the state; the
// callers here pass literals or table entries.
void setOverlay(DebugViewState& p_State, glm::vec4& p_Weights1, const char* p_Label, uint32_t p_Mode)
{
  p_State.overlayLabel = p_Label;
  memcpy(&p_Weights1.w, &p_Mode, sizeof(p_Mode));
}

// With "Decals" shown, the first call saves "Decals" and 5 and switches to "None" and 0; the
// second restores them and empties the saved pair.
void toggleOverlay(DebugViewState& p_State, glm::vec4& p_Weights1)
{
  if (strcmp(p_State.overlayLabel, "None") != 0)
  {
    p_State.savedOverlayLabel = p_State.overlayLabel;
    p_State.savedOverlayMode = overlayMode(p_Weights1);
    setOverlay(p_State, p_Weights1, "None", 0u);
    return;
  }
  setOverlay(p_State, p_Weights1, p_State.savedOverlayLabel, p_State.savedOverlayMode);
  p_State.savedOverlayLabel = "None";
  p_State.savedOverlayMode = 0u;
}

// The bit must be below 8. With flags 5, setting bit 1 gives 7, and clearing bit 2 gives 1.
uint8_t withFeatureBit(uint8_t p_Flags, uint8_t p_Bit, bool p_Set)
{
  const uint8_t mask = uint8_t(1u << p_Bit);
  return p_Set ? uint8_t(p_Flags | mask) : uint8_t(p_Flags & ~mask);
}

namespace
{
// "None", a separator, then one entry per resource kind; true with the choice when one was made.
bool resourceKindCombo(const char* p_Label, const char* p_Preview, uint32_t& p_Mode, const char*& p_ChosenLabel)
{
  bool chosen = false;
  // ImGui wants EndCombo only after a BeginCombo that returned true, hence the early return. Both
  // outputs are written only when a row is picked, so callers can pass their current values in.
  if (!ImGui::BeginCombo(p_Label, p_Preview))
    return false;
  if (ImGui::Selectable("None", false))
  {
    p_Mode = 0u;
    p_ChosenLabel = "None";
    chosen = true;
  }
  ImGui::Separator();
  for (uint32_t i = 0u; i < kResourceKindCount; ++i)
  {
    if (ImGui::Selectable(kResourceKindNames[i], false))
    {
      p_Mode = i + 1u;
      p_ChosenLabel = kResourceKindNames[i];
      chosen = true;
    }
  }
  ImGui::EndCombo();
  return chosen;
}

void drawLightingDebugViewContent(DebugViewState& p_State)
{
  glm::vec4& weights0 = g_FrameParameters.lightingWeights0;
  glm::vec4& weights1 = g_FrameParameters.lightingWeights1;

  if (ImGui::BeginCombo("Presets", p_State.presetLabel))
  {
    for (uint32_t i = 0u; i < kPresetCount; ++i)
    {
      if (ImGui::Selectable(kPresets[i].name, false))
      {
        weights0 = kPresets[i].weights0;
        p_State.presetLabel = kPresets[i].name;
      }
      if (i == 0u)
        ImGui::Separator();
    }
    ImGui::EndCombo();
  }

  ImGui::Separator();
  ImGui::SliderFloat("Diffuse Lighting", &weights0.x, 0.0f, 5.0f, "%.3f", 0);
  ImGui::SliderFloat("Specular Lighting", &weights0.y, 0.0f, 5.0f, "%.3f", 0);
  ImGui::SliderFloat("Irradiance Probes", &weights0.z, 0.0f, 5.0f, "%.3f", 0);
  ImGui::SliderFloat("Specular Probes", &weights0.w, 0.0f, 5.0f, "%.3f", 0);
  ImGui::SliderFloat("Modulative Point Lights", &weights1.x, 0.0f, 5.0f, "%.3f", 0);
  ImGui::Separator();
  ImGui::SliderFloat("Albedo Factor", &weights1.z, 0.0f, 1.0f, "%.3f", 0);
  ImGui::Separator();

  uint32_t overlay = overlayMode(weights1);
  const char* overlayLabel = p_State.overlayLabel;
  if (resourceKindCombo("Resource Count Overlay", p_State.overlayLabel, overlay, overlayLabel))
    setOverlay(p_State, weights1, overlayLabel, overlay);
  // The false argument turns key repeat off, so holding X toggles once instead of flickering.
  if (ImGui::IsWindowFocused() && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_X), false))
    toggleOverlay(p_State, weights1);

  ImGui::Separator();
  resourceKindCombo("Cluster Debug Geometry", p_State.clusterGeometryLabel, p_State.clusterGeometryMode,
                    p_State.clusterGeometryLabel);
  ImGui::Checkbox("Render Populated Clusters Only", &p_State.populatedClustersOnly);
  // Mode 0 means no geometry. The guard also keeps the subtraction below from wrapping; "Lights",
  // mode 1, is passed as kind 0.
  if (p_State.clusterGeometryMode != 0u)
  {
    const Foundation::Name cameraName("SelectedCamera");
    LightClustering::drawClusterDebugGeometry(cameraName, p_State.clusterGeometryMode - 1u, p_State.populatedClustersOnly);
  }

  if (ImGui::CollapsingHeader("Lighting Features", ImGuiTreeNodeFlags_DefaultOpen))
  {
    for (uint32_t i = 0u; i < kFeatureCheckboxCount; ++i)
    {
      if (i == 4u)
        ImGui::Separator();
      // The flags are read again for each row because the row before may just have stored a
      // change, which a copy taken ahead of the loop would overwrite.
      const uint8_t flags = Settings::getLightingFeatureFlags();
      bool set = (flags & (1u << kFeatureCheckboxes[i].bit)) != 0u;
      ImGui::Checkbox(kFeatureCheckboxes[i].label, &set);
      Settings::setLightingFeatureFlags(withFeatureBit(flags, kFeatureCheckboxes[i].bit, set));
    }
  }

  if (ImGui::CollapsingHeader("Experimental"))
  {
    ImGui::SliderFloat4("Lighting Weights #0", glm::value_ptr(weights0), 0.0f, 1.0f, "%.3f", 0);
    // The fourth component is the overlay mode's word, edited as a float.
    ImGui::SliderFloat4("Lighting Weights #1", glm::value_ptr(weights1), 0.0f, 1.0f, "%.3f", 0);
  }
}
} // namespace

void drawDebugViewUi(bool* p_Open)
{
  if (ImGui::GetCurrentContext() == nullptr)
    return;
  ImGui::SetNextWindowSize(ImVec2(500.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Lighting Debug View", p_Open, 0))
    drawLightingDebugViewContent(debugViewState());
  // ImGui requires End even when Begin returned false for a collapsed window.
  ImGui::End();
}
} // namespace Tessel::Renderer::RenderPasses::Lighting
