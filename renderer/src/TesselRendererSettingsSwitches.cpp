/*
 * Turns the quality settings into passes that run or rest. A public setter compares with
 * ms_QualitySettings, stores a changed value and calls the matching apply function, which looks
 * passes up by type and name and flips the inactive bit in their flags. applyRenderPassSwitches
 * pushes all stored settings out at once, whether or not they changed. The passes have to be
 * configured before either path runs, since a pass that isn't found is left alone.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSmaaLookupImages.h"

#include <initializer_list>

namespace Tessel::Renderer::Settings
{
namespace
{
enum class MissingPass : uint8_t
{
  // Logs an error that names the pass, then carries on.
  kReported,
  // Skips the pass without a word, for passes a configuration may leave out.
  kSilent,
};

// The first configured pass of that type and name, when its Ref is valid; null otherwise.
RenderPassEntry* findSwitchablePass(const char* p_TypeName, const char* p_PassName)
{
  RenderPassEntry* instance = System::findRenderPassInstance(p_TypeName, p_PassName);
  return instance != nullptr && instance->ref.isValid() ? instance : nullptr;
}

// Clears the inactive bit to let the pass run, sets it to stop the pass; other bits stay.
void setPassActive(const RenderPassEntry& p_Instance, bool p_Active)
{
  const RenderPassTypeDescriptor& type = System::ms_RenderPassTypeRegistry[p_Instance.typeIndex];
  // Types without a flags accessor can't be switched, so the call does nothing for them.
  if (type.passFlags == nullptr)
    return;
  // Taken by reference, so the assignment below changes the pass's own flags.
  uint8_t& flags = type.passFlags(p_Instance.ref);
  flags = p_Active ? uint8_t(flags & ~kRenderPassInactive) : uint8_t(flags | kRenderPassInactive);
}

// A missing pass ends only this call, so switchPasses still reaches the rest of its list.
void switchPass(const char* p_TypeName, const char* p_PassName, bool p_Active, MissingPass p_Missing)
{
  RenderPassEntry* instance = findSwitchablePass(p_TypeName, p_PassName);
  if (instance == nullptr)
  {
    if (p_Missing == MissingPass::kReported)
      Logging::logMessage(Logging::kError, "Couldn't find Render Pass '%s'...", Foundation::Name(p_PassName).c_str());
    return;
  }
  setPassActive(*instance, p_Active);
}

// Passes of one type that run when the switch is on, and those that run when it is off.
void switchPasses(const char* p_TypeName, std::initializer_list<const char*> p_OnPasses,
                  std::initializer_list<const char*> p_OffPasses, bool p_Enabled, MissingPass p_Missing)
{
  // With p_Enabled false the SMAA lists, for example, stop SMAAEdge, SMAAWeight and SMAABlend and
  // start SMAABlit.
  for (const char* pass : p_OnPasses)
    switchPass(p_TypeName, pass, p_Enabled, p_Missing);
  for (const char* pass : p_OffPasses)
    switchPass(p_TypeName, pass, !p_Enabled, p_Missing);
}

// Stores a different value and applies its switch with it.
void setSwitch(bool& p_Stored, bool p_Enabled, void (*p_Apply)(bool))
{
  // An unchanged value touches no pass. Settings filled in by other means therefore need
  // applyRenderPassSwitches to take effect.
  if (p_Stored == p_Enabled)
    return;
  p_Stored = p_Enabled;
  p_Apply(p_Enabled);
}
} // namespace

void _applyTemporalAARenderPasses(bool p_Enabled)
{
  switchPass("TemporalAA", "TemporalAA", p_Enabled, MissingPass::kReported);
  switchPass("GenericFullscreen", "TemporalHistoryData", p_Enabled, MissingPass::kReported);
  if (p_Enabled)
  {
    // Switching off resets only the mip bias; the sharpening amount keeps this value until the
    // next switch on.
    RenderPasses::TemporalAA::ms_SharpeningAmount = 0.3f;
    RenderPasses::TemporalAA::ms_MipBias = -1.0f;
  }
  else
  {
    RenderPasses::TemporalAA::ms_MipBias = 0.0f;
  }
}

void _applySmaaRenderPasses(bool p_Enabled)
{
  switchPasses("GenericFullscreen", {"SMAAEdge", "SMAAWeight", "SMAABlend"}, {"SMAABlit"}, p_Enabled,
               MissingPass::kReported);
  // Lookup images that do not fit give no weights: the frame then stays unfiltered, as it says.
  if (p_Enabled && findSwitchablePass("GenericFullscreen", "SMAAWeight") != nullptr)
    SmaaLookupImages::check();
}

void _applySssRenderPasses(bool p_Enabled)
{
  switchPasses("GenericFullscreen", {"SSSHorizontal", "SSSVertical"}, {}, p_Enabled, MissingPass::kReported);
}

void _applySsaoRenderPasses(bool p_Enabled)
{
  switchPasses("GenericFullscreen",
               {"SSAO_HBAO", "SSAOBlur0_X", "SSAOBlur0_Y", "SSAO_Temp", "SSAOBlur1_X", "SSAOBlur1_Y", "SSAOCopy",
                "SSAOUpsampling"},
               {}, p_Enabled, MissingPass::kReported);
}

void _applyEyeAdaptationRenderPasses(bool p_Enabled)
{
  // PostCombineAvgLum is also set by _applyLuminanceRenderPasses, so whichever of the two runs
  // last decides whether it is active.
  switchPasses("GenericFullscreen", {"PostCombineEyeAdaptation"}, {"PostCombineAvgLum"}, p_Enabled, MissingPass::kSilent);
  // The shipped composite: the one that takes the exposure the eye adaptation keeps, or the other.
  switchPasses("GenericFullscreen", {"CompositeEyeAdaptation"}, {"Composite"}, p_Enabled, MissingPass::kSilent);
}

void _applyHairTransparentsRenderPasses(bool p_Enabled)
{
  switchPasses("GenericMesh", {"HairBack", "HairFront"}, {}, p_Enabled, MissingPass::kReported);
}

// Picks one of the two average luminance passes by the HDR10 output state. Both have to exist:
// with only one configured, neither is touched and PostCombineAvgLum stays as the eye adaptation
// switch left it.
void _applyLuminanceRenderPasses()
{
  RenderPassEntry* averageLuminance = findSwitchablePass("GenericFullscreen", "PostCombineAvgLum");
  RenderPassEntry* averageLuminanceHdr = findSwitchablePass("GenericFullscreen", "PostCombineAvgLumHDR");
  if (averageLuminance == nullptr || averageLuminanceHdr == nullptr)
    return;
  setPassActive(*averageLuminanceHdr, System::ms_Hdr10OutputEnabled);
  setPassActive(*averageLuminance, !System::ms_Hdr10OutputEnabled);
}

void applyRenderPassSwitches()
{
  const QualitySettings& settings = ms_QualitySettings;
  _applyTemporalAARenderPasses(settings.temporalAAEnabled);
  _applySmaaRenderPasses(settings.smaaEnabled);
  _applySssRenderPasses(settings.sssEnabled);
  _applySsaoRenderPasses(settings.ssaoEnabled);
  _applyEyeAdaptationRenderPasses(settings.eyeAdaptationEnabled);
  _applyHairTransparentsRenderPasses(settings.hairTransparentsEnabled);
  // Has to follow the eye adaptation switch. With eye adaptation on and HDR10 output off, that
  // switch stops PostCombineAvgLum and this call starts it again.
  _applyLuminanceRenderPasses();
}

void setTemporalAAEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.temporalAAEnabled, p_Enabled, &_applyTemporalAARenderPasses);
}

void setEyeAdaptationEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.eyeAdaptationEnabled, p_Enabled, &_applyEyeAdaptationRenderPasses);
}

void setHairTransparentsEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.hairTransparentsEnabled, p_Enabled, &_applyHairTransparentsRenderPasses);
}

void setSmaaEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.smaaEnabled, p_Enabled, &_applySmaaRenderPasses);
}

void setSsaoEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.ssaoEnabled, p_Enabled, &_applySsaoRenderPasses);
}

void setSssEnabled(bool p_Enabled)
{
  setSwitch(ms_QualitySettings.sssEnabled, p_Enabled, &_applySssRenderPasses);
}
} // namespace Tessel::Renderer::Settings
