#pragma once
// The "Shadows" pass type: renders the cascade splits of the directional light and the scheduled
// local shadow-casting lights into the layers of one depth array image, "<name>ShadowBuffer".
// Layers 0 to pssm_split_count - 1 hold the splits in split order; layer pssm_split_count + s holds
// the light whose shadow slot is s. The description's own keys and the layer arithmetic are kept
// apart from the pass's resources, so that they can be checked without a device.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResources.h"
#include "TesselRendererSettings.h"

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Shadows
{
// What a description says beyond the common keys.
struct Description
{
  // Name hashes of "materialPasses", in array order, duplicates kept.
  Foundation::Vector<uint32_t> materialPassNames;
  bool hasUseStaticCommandBuffer = false;
  // Only the JSON value true counts.
  bool useStaticCommandBuffer = false;
};

// Reads "materialPasses" and "useStaticCommandBuffer" of a step object. A key of the wrong JSON
// type is reported with the pass name, the key and the expected type and read as absent; an
// element of "materialPasses" that is not a string is left out after the same report.
Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description);

// Layers of a shadow buffer set up under these settings: one per split, one per local slot.
uint32_t computeShadowLayerCount(const Settings::ShadowSettings& p_Settings);
// "<pass name>ShadowBuffer".
Foundation::String shadowBufferName(const char* p_PassName);

// Uniform data names the pass takes for names the description left empty.
constexpr const char* kDefaultPerFrameUniformData = "MeshPerFrame";
constexpr const char* kDefaultPerViewUniformData = "MeshPerView";
constexpr const char* kDefaultPerRenderPassUniformData = "MeshPerRenderPass";

// Frames that must pass before a repeated warning is written again.
constexpr uint32_t kWarningFrameInterval = 120u;

// The frame numbers of the last warnings, shared by every Shadows pass; 0 at start.
struct WarningFrames
{
  uint32_t missingMaterialPass = 0u;
  // Render camera, split or shadow slot beyond what the pass was set up for.
  uint32_t outOfRange = 0u;
};
extern WarningFrames g_WarningFrames;

// true, and the stamp moved to the frame counter, when more than kWarningFrameInterval frames
// have passed since the stamp (unsigned arithmetic).
bool isWarningDue(uint32_t& p_LastFrame, uint32_t p_FrameCounter);

// The base material pass indices of p_Names in order, resolved through
// Resources::Material::ms_BaseMaterialPassIndices, into p_Indices. Runs only while the two
// lengths differ; a name that does not resolve is skipped (so the list stays short and is
// resolved again at the next call) with "Failed to find base material pass '%s'!", at most
// once per kWarningFrameInterval frames across all Shadows passes.
void resolveMaterialPasses(const Foundation::Vector<uint32_t>& p_Names, Foundation::Vector<uint16_t>& p_Indices);

// p_Format with two unsigned values, at level 3, at most once per kWarningFrameInterval frames
// across all Shadows passes and all out-of-range causes.
void warnOutOfRange(const char* p_Format, uint32_t p_Value, uint32_t p_Limit);

// The frame's render camera p_Index; null, after warnOutOfRange, when the frame has no such camera.
const FrustumSet* findShadowCamera(uint8_t p_Index);

// The layer a local light's shadow map goes to: p_SplitCount + p_ShadowSlot. false when that
// layer is beyond p_LayerCount (the light is then not drawn).
bool localShadowLayer(uint32_t p_SplitCount, uint8_t p_ShadowSlot, uint32_t p_LayerCount, uint32_t& p_Layer);
} // namespace Tessel::Renderer::RenderPasses::Shadows
