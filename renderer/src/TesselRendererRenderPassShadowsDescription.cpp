/*
 * Holds the parts of the shadow pass that record nothing: reading its description, working out
 * layer numbers, finding the camera of a frustum set and limiting warnings. The frames of the last
 * warnings are shared through g_WarningFrames, so a warning about one value out of range also
 * silences those about others for a while. The layer count and the layer of a local light build on
 * the same order, splits first and lights behind.
 */
#include "renderpasses/TesselRendererRenderPassShadows.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"

#include <cstdio>

namespace Tessel::Renderer::RenderPasses::Shadows
{
WarningFrames g_WarningFrames;

Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description)
{
  Description description;
  if (!p_Description.IsObject())
    return description;

  readNameArrayKey(p_Description, p_PassName, "materialPasses", description.materialPassNames);

  // Without the key the pass keeps what its slot held; only the JSON value true counts.
  description.hasUseStaticCommandBuffer = p_Description.HasMember("useStaticCommandBuffer");
  description.useStaticCommandBuffer = readBoolKey(p_Description, p_PassName, "useStaticCommandBuffer", false);
  return description;
}

uint32_t computeShadowLayerCount(const Settings::ShadowSettings& p_Settings)
{
  // With 4 splits and 4 lights this gives 8: layers 0 to 3 for the splits, 4 to 7 for the lights.
  return p_Settings.maxDynamicShadowCastingLights + p_Settings.pssmSplitCount;
}

Foundation::String shadowBufferName(const char* p_PassName)
{
  return Foundation::String(p_PassName) + "ShadowBuffer";
}

bool isWarningDue(uint32_t& p_LastFrame, uint32_t p_FrameCounter)
{
  // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFFE to 3 it gives 5.
  if (uint32_t(p_FrameCounter - p_LastFrame) <= kWarningFrameInterval)
    return false;
  p_LastFrame = p_FrameCounter;
  return true;
}

void resolveMaterialPasses(const Foundation::Vector<uint32_t>& p_Names, Foundation::Vector<uint16_t>& p_Indices)
{
  resolveBaseMaterialPassIndices(p_Names, p_Indices, g_WarningFrames.missingMaterialPass);
}

void warnOutOfRange(const char* p_Format, uint32_t p_Value, uint32_t p_Limit)
{
  if (!isWarningDue(g_WarningFrames.outOfRange, System::ms_FrameCounter))
    return;
  char text[256];
  // p_Format has to take exactly two unsigned values, in the order value, limit.
  snprintf(text, sizeof(text), p_Format, p_Value, p_Limit);
  Logging::logMessage(Logging::kWarning, "%s", text);
}

const FrustumSet* findShadowCamera(uint8_t p_Index)
{
  if (p_Index < System::ms_FrustumSets.size())
    return &System::ms_FrustumSets[p_Index];
  warnOutOfRange("Shadows: render camera %u is beyond the frame's %u render cameras, skipping...", p_Index,
                 uint32_t(System::ms_FrustumSets.size()));
  return nullptr;
}

bool localShadowLayer(uint32_t p_SplitCount, uint8_t p_ShadowSlot, uint32_t p_LayerCount, uint32_t& p_Layer)
{
  p_Layer = p_SplitCount + uint32_t(p_ShadowSlot);
  return p_Layer < p_LayerCount;
}
} // namespace Tessel::Renderer::RenderPasses::Shadows
