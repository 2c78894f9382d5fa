#pragma once
// The renderer's and the window's options that the engine registers as settings of its own
// (after the game's), so that the options menu finds them by key like the game's settings:
//
//   screen_size_fullscreen, screen_size_windowed ("WxH"; "0x0" is the native screen size),
//   fullscreen, gpu_device_hint (index into the physical devices), vsync_enabled (Off, On),
//   max_frame_rate, refresh_rate (the full screen's rate in Hz, 0: the display's own),
//   brightness (-0.5 to 0.5), general_detail_level (Auto, Low, Medium, High,
//   VeryHigh, Custom), internal_renderbuffer_scale, dynamic_resolution_mode (Off, Performance,
//   Quality), dynamic_resolution_factor, streaming_quality_level, texture_quality_level,
//   shadows_quality_level, volumetrics_quality_level (Low, Medium, High, VeryHigh),
//   image_streaming_enabled, antialiasing_mode (Off, SMAA, TAA), ssao_enabled, sss_enabled,
//   ssr_enabled, bloom_intensity, lens_flare_intensity, chroma_shift_intensity,
//   motion_blur_intensity, subtitles_enabled, rumble_enabled, img_set_selector_hint ("0x0"
//   for automatic, else the name of an image set).
//
// All of them are player settings (written to usersettings.ini). The options are the
// renderer's live state, which the Application's getRenderer... functions read. A detail level
// from Low to VeryHigh sets the four quality levels to its own and the screen-space effects on
// from High up; Auto takes the level of the engine's automatic choice
// (Application::getAutoSetting, High before it has run); Custom leaves the levels as they are.

#include "TesselCoreObject.h"
#include "TesselFoundationMemory.h"

#include <cstdint>

namespace Tessel::Core
{
class Application;

class GraphicsOptions : public Object
{
public:
  enum eDetailLevel : uint8_t
  {
    DetailAuto = 0,
    DetailLow = 1,
    DetailMedium = 2,
    DetailHigh = 3,
    DetailVeryHigh = 4,
    DetailCustom = 5,
  };
  static constexpr uint8_t kQualityLevelCount = 4u;

  explicit GraphicsOptions(Application& p_Application);

  Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(PropertyList& p_List) const override;
  // Registers every option with the settings manager; once, after the game's settings.
  void registerSettings();

  const Foundation::String& getScreenSizeFullscreen() const { return m_ScreenSizeFullscreen; }
  void setScreenSizeFullscreen(const Foundation::String& p_Size) { m_ScreenSizeFullscreen = p_Size; }
  const Foundation::String& getScreenSizeWindowed() const { return m_ScreenSizeWindowed; }
  void setScreenSizeWindowed(const Foundation::String& p_Size) { m_ScreenSizeWindowed = p_Size; }
  bool getFullscreen() const;
  void setFullscreen(bool p_FullScreen);
  uint32_t getGpuDeviceHint() const { return m_GpuDeviceHint; }
  void setGpuDeviceHint(uint32_t p_Index) { m_GpuDeviceHint = p_Index; }
  uint8_t getVSyncMode() const { return m_VSyncMode; }
  void setVSyncMode(uint8_t p_Mode) { m_VSyncMode = p_Mode; }
  uint32_t getMaxFrameRate() const { return m_MaxFrameRate; }
  void setMaxFrameRate(uint32_t p_Rate) { m_MaxFrameRate = p_Rate; }
  uint32_t getRefreshRate() const { return m_RefreshRate; }
  void setRefreshRate(uint32_t p_Hertz) { m_RefreshRate = p_Hertz; }
  float getBrightness() const { return m_Brightness; }
  void setBrightness(float p_Value) { m_Brightness = p_Value; }
  uint8_t getGeneralDetailLevel() const { return m_GeneralDetailLevel; }
  void setGeneralDetailLevel(uint8_t p_Level);
  float getBackBufferScale() const { return m_BackBufferScale; }
  void setBackBufferScale(float p_Scale) { m_BackBufferScale = p_Scale; }
  uint8_t getDynamicResolutionMode() const { return m_DynamicResolutionMode; }
  void setDynamicResolutionMode(uint8_t p_Mode) { m_DynamicResolutionMode = p_Mode; }
  float getDynamicResolutionFactor() const { return m_DynamicResolutionFactor; }
  void setDynamicResolutionFactor(float p_Factor) { m_DynamicResolutionFactor = p_Factor; }
  uint8_t getStreamingQualityLevel() const { return m_StreamingQualityLevel; }
  void setStreamingQualityLevel(uint8_t p_Level) { m_StreamingQualityLevel = p_Level; }
  uint8_t getTextureQualityLevel() const { return m_TextureQualityLevel; }
  void setTextureQualityLevel(uint8_t p_Level) { m_TextureQualityLevel = p_Level; }
  uint8_t getShadowsQualityLevel() const { return m_ShadowsQualityLevel; }
  void setShadowsQualityLevel(uint8_t p_Level) { m_ShadowsQualityLevel = p_Level; }
  uint8_t getVolumetricsQualityLevel() const { return m_VolumetricsQualityLevel; }
  void setVolumetricsQualityLevel(uint8_t p_Level) { m_VolumetricsQualityLevel = p_Level; }
  bool getImageStreamingEnabled() const { return m_ImageStreamingEnabled; }
  void setImageStreamingEnabled(bool p_Enabled) { m_ImageStreamingEnabled = p_Enabled; }
  uint8_t getAntiAliasingMode() const { return m_AntiAliasingMode; }
  void setAntiAliasingMode(uint8_t p_Mode) { m_AntiAliasingMode = p_Mode; }
  bool getSSAOEnabled() const { return m_SSAOEnabled; }
  void setSSAOEnabled(bool p_Enabled) { m_SSAOEnabled = p_Enabled; }
  bool getSSSEnabled() const { return m_SSSEnabled; }
  void setSSSEnabled(bool p_Enabled) { m_SSSEnabled = p_Enabled; }
  bool getSSREnabled() const { return m_SSREnabled; }
  void setSSREnabled(bool p_Enabled) { m_SSREnabled = p_Enabled; }
  float getMotionBlurIntensity() const { return m_MotionBlurIntensity; }
  void setMotionBlurIntensity(float p_Value) { m_MotionBlurIntensity = p_Value; }
  bool getRumbleEnabled() const { return m_RumbleEnabled; }
  void setRumbleEnabled(bool p_Enabled) { m_RumbleEnabled = p_Enabled; }
  bool getSubtitlesEnabled() const;
  void setSubtitlesEnabled(bool p_Enabled);
  // The image-set hint as its setting text: "0x0" while the engine picks the set itself.
  Foundation::String getImageSetSelectorHintText() const;
  void setImageSetSelectorHintText(Foundation::String p_Text);
  float getBloomIntensity() const;
  void setBloomIntensity(float p_Value);
  float getLensFlareIntensity() const;
  void setLensFlareIntensity(float p_Value);
  float getChromaShiftIntensity() const;
  void setChromaShiftIntensity(float p_Value);

private:
  Application& m_Application;
  Foundation::String m_ScreenSizeFullscreen = "0x0";
  Foundation::String m_ScreenSizeWindowed = "1280x720";
  uint32_t m_GpuDeviceHint = 0u;
  uint8_t m_VSyncMode = 1u;
  uint32_t m_MaxFrameRate = 60u;
  uint32_t m_RefreshRate = 0u;
  float m_Brightness = 0.0f;
  uint8_t m_GeneralDetailLevel = DetailAuto;
  float m_BackBufferScale = 1.0f;
  uint8_t m_DynamicResolutionMode = 0u;
  float m_DynamicResolutionFactor = 1.0f;
  uint8_t m_StreamingQualityLevel = 2u;
  uint8_t m_TextureQualityLevel = 2u;
  uint8_t m_ShadowsQualityLevel = 2u;
  uint8_t m_VolumetricsQualityLevel = 2u;
  bool m_ImageStreamingEnabled = true;
  uint8_t m_AntiAliasingMode = 2u;
  bool m_SSAOEnabled = true;
  bool m_SSSEnabled = true;
  bool m_SSREnabled = true;
  float m_MotionBlurIntensity = 0.5f;
  bool m_RumbleEnabled = true;
};
} // namespace Tessel::Core
