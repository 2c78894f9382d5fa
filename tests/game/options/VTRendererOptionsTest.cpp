// The game's video options as the renderer's quality levels: a category the player sets holds
// under the shipped settings (overall level from the settings file, preset "high") through the
// reload of the quality settings that the category's setter runs, and again after a restart.

#include "TesselCoreApplication.h"
#include "TesselCoreGraphicsOptions.h"
#include "TesselCoreSettingsManager.h"
#include "TesselRendererSettings.h"
#include "VantrelRendererOptions.h"
#include "renderer/support/TesselRendererScopedSettings.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace Settings = Tessel::Renderer::Settings;
using Tessel::Core::Application;
using Tessel::Core::GraphicsOptions;
using Tessel::Core::SettingsManager;
using Tessel::Foundation::Name32;

// The renderer's settings read from a copy of the shipped settings file and presets; every
// renderer setting the run changes is put back.
class RendererOptionsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const std::filesystem::path data = VANTREL_DATA_DIR;
    std::filesystem::create_directories(m_Directory.path() / "config");
    std::filesystem::copy_file(data / "settings.vulkan.json", m_Directory.path() / "settings.vulkan.json");
    for (const char* preset : {"low", "medium", "high", "very_high"})
    {
      const std::string file = std::string("config/") + preset + ".quality_settings.json";
      std::filesystem::copy_file(data / file, m_Directory.path() / file);
    }
    std::filesystem::current_path(m_Directory.path());
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    Vantrel::RendererOptions::reset();
  }
  void TearDown() override
  {
    Vantrel::RendererOptions::reset();
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"renderer-options"};
  // Declared after the directory, so that the settings are back before it goes.
  Tessel::Renderer::Testing::ScopedSettings m_Settings;
};

struct Levels
{
  uint32_t general;
  uint32_t shadows;
  uint32_t volumetrics;
  uint32_t streaming;
};

// The renderer's settings as a new process reads them: the defaults, then the files.
bool startRenderer()
{
  Settings::ms_GeneralSettings.setDefaults();
  Settings::ms_QualitySettings.setDefaults();
  Settings::ms_SettingsDocument.SetNull();
  return Settings::load(false);
}

Levels rendererLevels()
{
  return {Settings::getGeneralQualityLevel(), Settings::getShadowsQualityLevel(), Settings::getVolumetricsQualityLevel(),
          Settings::getStreamingQualityLevel()};
}

void expectLevels(const Levels& p_Expected, const char* p_When)
{
  const Levels live = rendererLevels();
  EXPECT_EQ(Settings::getQualityLevel(), static_cast<uint32_t>(Settings::kCustom)) << p_When;
  EXPECT_EQ(live.general, p_Expected.general) << p_When;
  EXPECT_EQ(live.shadows, p_Expected.shadows) << p_When;
  EXPECT_EQ(live.volumetrics, p_Expected.volumetrics) << p_When;
  EXPECT_EQ(live.streaming, p_Expected.streaming) << p_When;
}

TEST_F(RendererOptionsTest, ACategoryChosenLowHoldsThroughTheReloadAndTheRestart)
{
  // The shipped preset, High, gives every category level 2; the choice moves one to Low (0).
  const struct
  {
    const char* key;
    Levels expected;
  } cases[] = {
      {"shadows_quality_level", {2u, 0u, 2u, 2u}},
      {"texture_quality_level", {0u, 2u, 2u, 2u}},
      {"volumetrics_quality_level", {2u, 2u, 0u, 2u}},
      {"streaming_quality_level", {2u, 2u, 2u, 0u}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    SettingsManager manager;
    Application application;
    GraphicsOptions options(application);
    options.registerSettings();
    ASSERT_TRUE(startRenderer());
    ASSERT_EQ(Settings::getShadowsQualityLevel(), 2u) << "the shipped preset";
    Vantrel::RendererOptions::sync();
    EXPECT_NE(Settings::getQualityLevel(), static_cast<uint32_t>(Settings::kCustom)) << "nothing chosen yet";

    Tessel::Core::Setting* setting = manager.getSettingByKey(Name32(c.key));
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(setting->set("Low", true));
    Vantrel::RendererOptions::sync();
    expectLevels(c.expected, "after the choice");

    // A restart: the renderer reads its settings file and preset again, the game its options.
    Vantrel::RendererOptions::reset();
    ASSERT_TRUE(startRenderer());
    Vantrel::RendererOptions::sync();
    expectLevels(c.expected, "after the restart");
    Vantrel::RendererOptions::reset();
  }
}

// The advanced video page shows the renderer's anti-aliasing and dynamic resolution by the
// options' own value lists ("Off:SMAA:TAA", "Off:Performance:Quality"): each choice reaches the
// renderer's switches and reads back as the same entry.
TEST_F(RendererOptionsTest, AScalingChoiceReachesTheRendererAndReadsBackAsChosen)
{
  const struct
  {
    const char* key;
    const char* value;
    uint8_t antiAliasing;
    uint8_t dynamicResolution;
    bool smaa;
    bool taa;
    bool dynamicResolutionOn;
    bool onlyWidth;
  } cases[] = {
      {"antialiasing_mode", "Off", 0u, 0u, false, false, false, true},
      {"antialiasing_mode", "SMAA", 1u, 0u, true, false, false, true},
      {"dynamic_resolution_mode", "Performance", 2u, 1u, false, true, true, false},
      {"dynamic_resolution_mode", "Quality", 2u, 2u, false, true, true, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    SettingsManager manager;
    Application application;
    GraphicsOptions options(application);
    options.registerSettings();
    ASSERT_TRUE(startRenderer());
    Vantrel::RendererOptions::sync();
    ASSERT_TRUE(Settings::isTemporalAAEnabled()) << "the shipped preset";

    Tessel::Core::Setting* setting = manager.getSettingByKey(Name32(c.key));
    ASSERT_NE(setting, nullptr);
    ASSERT_TRUE(setting->set(c.value, true));
    uint8_t antiAliasing = 9u;
    uint8_t dynamicResolution = 9u;
    Vantrel::RendererOptions::getScalingModes(antiAliasing, dynamicResolution);
    EXPECT_EQ(antiAliasing, c.antiAliasing);
    EXPECT_EQ(dynamicResolution, c.dynamicResolution);
    EXPECT_EQ(Settings::isSmaaEnabled(), c.smaa);
    EXPECT_EQ(Settings::isTemporalAAEnabled(), c.taa);
    EXPECT_EQ(Settings::getDynamicResolutionSettings().enabled, c.dynamicResolutionOn);
    EXPECT_EQ(Settings::getDynamicResolutionSettings().scaleOnlyWidth, c.onlyWidth);
    Vantrel::RendererOptions::reset();
  }
}
} // namespace
