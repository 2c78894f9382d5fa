#pragma once
// The lighting pass type: one fullscreen draw of "lighting.frag" that lights the G-buffer with the
// clustered lights, decals, probes and fog volumes, the irradiance grid and "IrradianceBuffer".
// Its init, deinit and render function are the type's module functions
// (renderpasses/TesselRendererRenderPassModules.h); its debug window is drawDebugViewUi there.

#include "TesselRendererRenderPassFullscreenDraw.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Lighting
{
constexpr const char* kFragmentProgramName = "lighting.frag";
constexpr const char* kVertexProgramName = "fullscreen_triangle.vert";
constexpr uint32_t kUniformBlockRange = 2048u;
// Recorded with every reflected binding of the pass's layout.
constexpr uint32_t kReflectionValue = 8u;

// The uniform blocks the description's six uniform keys bind on the draw command, in binding
// order: the keys left empty bind nothing.
void listUniformBlocks(const PassBaseDescription& p_Description, Foundation::Vector<FullscreenUniformBinding>& p_Blocks);

// ---- Debug view ----------------------------------------------------------------------------------
// The resource kinds of the overlay and the cluster debug geometry; mode k (1 to 6) is entry k - 1.
constexpr uint32_t kResourceKindCount = 6u;
extern const char* const kResourceKindNames[kResourceKindCount];

struct LightingPreset
{
  const char* name;
  glm::vec4 weights0;
};
constexpr uint32_t kPresetCount = 7u;
extern const LightingPreset kPresets[kPresetCount];

struct LightingFeatureCheckbox
{
  const char* label;
  uint8_t bit;
};
// In the order the window lists them; a separator before "Detail Cone Culling".
constexpr uint32_t kFeatureCheckboxCount = 6u;
extern const LightingFeatureCheckbox kFeatureCheckboxes[kFeatureCheckboxCount];

// What the window keeps between frames (the weights themselves are the frame's parameters).
struct DebugViewState
{
  const char* presetLabel = "Default";
  const char* overlayLabel = "None";
  const char* savedOverlayLabel = "None";
  uint32_t savedOverlayMode = 0u;
  uint32_t clusterGeometryMode = 0u;
  const char* clusterGeometryLabel = "None";
  bool populatedClustersOnly = true;
};
DebugViewState& debugViewState();

// The overlay mode stored in the weights' w, and setting it (with its label).
uint32_t overlayMode(const glm::vec4& p_Weights1);
void setOverlay(DebugViewState& p_State, glm::vec4& p_Weights1, const char* p_Label, uint32_t p_Mode);
// The X key: switches a shown overlay off and remembers it, or brings the remembered one back.
void toggleOverlay(DebugViewState& p_State, glm::vec4& p_Weights1);
// The flag byte with the bit set or cleared.
uint8_t withFeatureBit(uint8_t p_Flags, uint8_t p_Bit, bool p_Set);
} // namespace Tessel::Renderer::RenderPasses::Lighting
