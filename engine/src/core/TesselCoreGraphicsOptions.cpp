/*
 * Exposes graphics and a few other player options as named properties and registers a setting for
 * them. A table links a settings key to a property name, and the property of that name carries the
 * setter and getter that do the work. Some values live in this object, while others, such as
 * full-screen mode, subtitles and bloom, are read from and written to the application. A detail
 * preset overwrites several of the individual levels, so the order in which values are applied
 * matters.
 */
#include "TesselCoreGraphicsOptions.h"

#include "TesselCoreApplication.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"

#include <memory>
#include <vector>

namespace Tessel::Core
{
namespace
{
using G = GraphicsOptions;
// Shared by the four quality levels, so a number means the same quality in all of them;
// setGeneralDetailLevel relies on this when it writes one number to all four.
constexpr const char* kQualityNames = "Low:Medium:High:VeryHigh";

struct OptionSetting
{
  const char* key;
  // Must repeat, letter for letter, a name given in buildProperties. The key is spelled
  // independently of it: "vsync_enabled" leads to "VSyncMode". The compiler checks neither string.
  const char* property;
  const char* helpText;
};

// In registration order: a detail level comes before the levels it sets, so that applying
// every pending value at once leaves the levels the player picked after it.
constexpr OptionSetting kOptionSettings[] = {
    {"screen_size_fullscreen", "ScreenSizeFullscreen", "full-screen resolution (0x0: the screen's own)"},
    {"screen_size_windowed", "ScreenSizeWindowed", "window size"},
    {"fullscreen", "Fullscreen", "full-screen mode"},
    {"gpu_device_hint", "GpuDeviceHint", "index of the graphics device to render with"},
    {"vsync_enabled", "VSyncMode", "vertical synchronisation"},
    {"max_frame_rate", "MaxFrameRate", "frame-rate cap while vertical synchronisation is off"},
    {"refresh_rate", "RefreshRate", "refresh rate of the full-screen mode in Hz (0: the display's own)"},
    {"brightness", "Brightness", "brightness offset"},
    {"general_detail_level", "GeneralDetailLevel", "detail preset (Custom: the levels as set one by one)"},
    {"internal_renderbuffer_scale", "BackBufferScale", "scale of the internal render buffers"},
    {"dynamic_resolution_mode", "DynamicResolutionMode", "dynamic resolution"},
    {"dynamic_resolution_factor", "DynamicResolutionFactor", "resolution factor of the dynamic resolution"},
    {"streaming_quality_level", "StreamingQualityLevel", "streaming quality"},
    {"texture_quality_level", "TextureQualityLevel", "texture quality"},
    {"shadows_quality_level", "ShadowsQualityLevel", "shadow quality"},
    {"volumetrics_quality_level", "VolumetricsQualityLevel", "volumetric lighting quality"},
    {"image_streaming_enabled", "ImageStreamingEnabled", "stream images in while playing"},
    {"antialiasing_mode", "AntiAliasingMode", "anti-aliasing"},
    {"ssao_enabled", "SSAOEnabled", "screen-space ambient occlusion"},
    {"sss_enabled", "SSSEnabled", "subsurface scattering"},
    {"ssr_enabled", "SSREnabled", "screen-space reflections"},
    {"bloom_intensity", "BloomIntensity", "bloom intensity"},
    {"lens_flare_intensity", "LensFlareIntensity", "lens flare intensity"},
    {"chroma_shift_intensity", "ChromaShiftIntensity", "chromatic aberration intensity"},
    {"motion_blur_intensity", "MotionBlurIntensity", "motion blur intensity"},
    {"subtitles_enabled", "SubtitlesEnabled", "conversations show their texts"},
    {"rumble_enabled", "RumbleEnabled", "controller rumble"},
    {"img_set_selector_hint", "ImageSetSelectorHint", "button images shown (0x0: by the device in use)"},
};

// Allocates a new set of property objects on each call and leaves them to the caller to delete;
// addPropertiesToList therefore calls it a single time.
PropertyList buildProperties()
{
  PropertyList list;
  // These helpers fix the value type through the member pointer signatures, so a setter and getter
  // of the wrong type fail to compile instead of misreading a value.
  auto flag = [&list](const char* p_Name, void (G::*p_Setter)(bool), bool (G::*p_Getter)() const) {
    list.push_back(PropertyEntry{new GenericProperty<G, bool>(Foundation::Name32(p_Name), p_Setter, p_Getter), 0u});
  };
  auto number = [&list](const char* p_Name, void (G::*p_Setter)(float), float (G::*p_Getter)() const) {
    list.push_back(PropertyEntry{new GenericProperty<G, float>(Foundation::Name32(p_Name), p_Setter, p_Getter), 0u});
  };
  auto count = [&list](const char* p_Name, void (G::*p_Setter)(uint32_t), uint32_t (G::*p_Getter)() const) {
    list.push_back(PropertyEntry{new GenericProperty<G, uint32_t>(Foundation::Name32(p_Name), p_Setter, p_Getter), 0u});
  };
  // The choices are one colon-separated string whose order has to agree with the numbers the
  // setter and getter use; inserting a name in the middle shifts the ones after it.
  auto choice = [&list](const char* p_Name, const char* p_Values, void (G::*p_Setter)(uint8_t),
                        uint8_t (G::*p_Getter)() const) {
    list.push_back(PropertyEntry{new GenericEnumProperty<G>(Foundation::Name32(p_Name), p_Values, p_Setter, p_Getter), 0u});
  };
  // For getters that return a reference to a string. A getter that builds its text on the spot
  // cannot be passed here.
  auto text = [&list](const char* p_Name, void (G::*p_Setter)(const Foundation::String&),
                      const Foundation::String& (G::*p_Getter)() const) {
    list.push_back(PropertyEntry{
        new GenericPropertyConstRef<G, Foundation::String>(Foundation::Name32(p_Name), p_Setter, p_Getter), 0u});
  };
  text("ScreenSizeFullscreen", &G::setScreenSizeFullscreen, &G::getScreenSizeFullscreen);
  text("ScreenSizeWindowed", &G::setScreenSizeWindowed, &G::getScreenSizeWindowed);
  flag("Fullscreen", &G::setFullscreen, &G::getFullscreen);
  count("GpuDeviceHint", &G::setGpuDeviceHint, &G::getGpuDeviceHint);
  choice("VSyncMode", "Off:On", &G::setVSyncMode, &G::getVSyncMode);
  count("MaxFrameRate", &G::setMaxFrameRate, &G::getMaxFrameRate);
  count("RefreshRate", &G::setRefreshRate, &G::getRefreshRate);
  number("Brightness", &G::setBrightness, &G::getBrightness);
  choice("GeneralDetailLevel", "Auto:Low:Medium:High:VeryHigh:Custom", &G::setGeneralDetailLevel,
         &G::getGeneralDetailLevel);
  number("BackBufferScale", &G::setBackBufferScale, &G::getBackBufferScale);
  choice("DynamicResolutionMode", "Off:Performance:Quality", &G::setDynamicResolutionMode, &G::getDynamicResolutionMode);
  number("DynamicResolutionFactor", &G::setDynamicResolutionFactor, &G::getDynamicResolutionFactor);
  choice("StreamingQualityLevel", kQualityNames, &G::setStreamingQualityLevel, &G::getStreamingQualityLevel);
  choice("TextureQualityLevel", kQualityNames, &G::setTextureQualityLevel, &G::getTextureQualityLevel);
  choice("ShadowsQualityLevel", kQualityNames, &G::setShadowsQualityLevel, &G::getShadowsQualityLevel);
  choice("VolumetricsQualityLevel", kQualityNames, &G::setVolumetricsQualityLevel, &G::getVolumetricsQualityLevel);
  flag("ImageStreamingEnabled", &G::setImageStreamingEnabled, &G::getImageStreamingEnabled);
  choice("AntiAliasingMode", "Off:SMAA:TAA", &G::setAntiAliasingMode, &G::getAntiAliasingMode);
  flag("SSAOEnabled", &G::setSSAOEnabled, &G::getSSAOEnabled);
  flag("SSSEnabled", &G::setSSSEnabled, &G::getSSSEnabled);
  flag("SSREnabled", &G::setSSREnabled, &G::getSSREnabled);
  number("BloomIntensity", &G::setBloomIntensity, &G::getBloomIntensity);
  number("LensFlareIntensity", &G::setLensFlareIntensity, &G::getLensFlareIntensity);
  number("ChromaShiftIntensity", &G::setChromaShiftIntensity, &G::getChromaShiftIntensity);
  number("MotionBlurIntensity", &G::setMotionBlurIntensity, &G::getMotionBlurIntensity);
  flag("SubtitlesEnabled", &G::setSubtitlesEnabled, &G::getSubtitlesEnabled);
  flag("RumbleEnabled", &G::setRumbleEnabled, &G::getRumbleEnabled);
  // Built by hand because this getter returns a new string by value, which the text helper's
  // signature does not accept.
  list.push_back(PropertyEntry{new GenericProperty<G, Foundation::String, Foundation::String>(
                                   Foundation::Name32("ImageSetSelectorHint"), &G::setImageSetSelectorHintText,
                                   &G::getImageSetSelectorHintText),
                               0u});
  return list;
}
} // namespace

// Many getters and setters forward to this application, so it has to outlive the options object.
GraphicsOptions::GraphicsOptions(Application& p_Application)
    : Object(Foundation::Name32("GraphicsOptions")), m_Application(p_Application)
{
}

Foundation::Name32 GraphicsOptions::getTypeName() const
{
  return Foundation::Name32("GraphicsOptions");
}

void GraphicsOptions::addPropertiesToList(PropertyList& p_List) const
{
  // Made once for the process, like every class's static property objects, and owned here so
  // that they go with the process.
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    // Taking the raw pointers into unique_ptr gives the property objects one owner; the list they
    // came in is discarded.
    std::vector<std::unique_ptr<Property>> owned;
    for (const PropertyEntry& entry : buildProperties())
      owned.emplace_back(entry.property);
    return owned;
  }();
  // The caller's list receives borrowed pointers and must not delete them. Every GraphicsOptions
  // object hands out the same property objects.
  for (const std::unique_ptr<Property>& property : s_Properties)
    p_List.push_back(PropertyEntry{property.get(), 0u});
}

// Passes on names, not property objects, so a new option needs both a row in the table and an
// entry of the same name in buildProperties.
void GraphicsOptions::registerSettings()
{
  for (const OptionSetting& option : kOptionSettings)
    registerSetting(Foundation::Name32(option.property), option.key, option.helpText, true, false, false);
}

bool GraphicsOptions::getFullscreen() const
{
  // The application's current mode is the answer; no copy is held here that could fall out of step
  // with it.
  return m_Application.isFullScreen();
}

void GraphicsOptions::setFullscreen(bool p_FullScreen)
{
  m_Application.setFullScreen(p_FullScreen);
}

void GraphicsOptions::setGeneralDetailLevel(uint8_t p_Level)
{
  // Stored before the preset is worked out, so Auto still reads back as Auto and not as the level
  // it resolved to.
  m_GeneralDetailLevel = p_Level;
  // Custom leaves the individual levels exactly as they stand, as does any number beyond it.
  if (p_Level == DetailCustom || p_Level > DetailCustom)
    return;
  // Auto takes the level the engine chose for this machine (High before it has run).
  const uint32_t automatic = Application::getAutoSetting();
  // An automatic level outside Low to VeryHigh falls back to High, which also keeps Auto itself
  // from reaching the subtraction below.
  const uint8_t preset =
      p_Level == DetailAuto ? static_cast<uint8_t>(automatic >= DetailLow && automatic <= DetailVeryHigh ? automatic : uint32_t(DetailHigh))
                            : p_Level;
  // The detail names start with Auto and the quality names do not, hence the shift by one. Counted
  // from zero, High is 3 among the detail levels and 2 among the qualities: 3 - 1 = 2.
  const uint8_t quality = static_cast<uint8_t>(preset - 1u);
  m_StreamingQualityLevel = quality;
  m_TextureQualityLevel = quality;
  m_ShadowsQualityLevel = quality;
  m_VolumetricsQualityLevel = quality;
  // The three screen effects have no steps, so the preset switches them: Medium turns them all
  // off, High and VeryHigh turn them all on, whatever was set before.
  m_SSAOEnabled = preset >= DetailHigh;
  m_SSSEnabled = preset >= DetailHigh;
  m_SSREnabled = preset >= DetailHigh;
}

bool GraphicsOptions::getSubtitlesEnabled() const
{
  // A static of the application, so all GraphicsOptions objects share this one value.
  return Application::subtitlesEnabled;
}

void GraphicsOptions::setSubtitlesEnabled(bool p_Enabled)
{
  Application::subtitlesEnabled = p_Enabled;
}

Foundation::String GraphicsOptions::getImageSetSelectorHintText() const
{
  const Foundation::Name32 hint = m_Application.getImageSetSelectorHint();
  // A blank hint is written as "0x0" so that the setting always has a visible text, and the setter
  // turns that text back into blank.
  return hint.valid() ? Foundation::StringUtil::toString(hint) : Foundation::String("0x0");
}

void GraphicsOptions::setImageSetSelectorHintText(Foundation::String p_Text)
{
  // Both "0x0" and an empty text clear the hint; an empty text therefore comes back from the
  // getter as "0x0". Other text becomes the name as it is, with no check that such an image set
  // exists.
  m_Application.setImageSetSelectorHint(p_Text == "0x0" || p_Text.empty() ? Foundation::Name32::Blank
                                                                          : Foundation::Name32(p_Text));
}

// Bloom, lens flare and chroma shift are held behind the application, so the getters return what
// it reports and not a value remembered here.
float GraphicsOptions::getBloomIntensity() const
{
  return m_Application.getRendererBloomIntensity();
}

void GraphicsOptions::setBloomIntensity(float p_Value)
{
  // The value is passed on as given, with no range applied at this level; the same goes for the
  // lens flare and chroma shift setters.
  m_Application.setRendererBloomIntensity(p_Value);
}

float GraphicsOptions::getLensFlareIntensity() const
{
  return m_Application.getRendererLensFlareIntensity();
}

void GraphicsOptions::setLensFlareIntensity(float p_Value)
{
  m_Application.setRendererLensFlareIntensity(p_Value);
}

float GraphicsOptions::getChromaShiftIntensity() const
{
  return m_Application.getRendererChromaShiftIntensity();
}

void GraphicsOptions::setChromaShiftIntensity(float p_Value)
{
  m_Application.setRendererChromaShiftIntensity(p_Value);
}
} // namespace Tessel::Core
