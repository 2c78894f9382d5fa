/*
 * Tests of how the renderer's settings are read from JSON, defaulted, clamped and turned into
 * render-pass switches. A test writes small settings and preset files into a temporary directory,
 * calls load or a setter, and then checks the static settings records, the reload and swapchain
 * flags and the captured log lines. That state is global to the process, so the fixture resets it
 * before a test and puts it back afterwards. A derived fixture adds registered render passes, so
 * that the switches can be followed down to the flag bits of each pass.
 */
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResources.h"
#include "TesselRendererSettings.h"
#include "TesselRendererVulkanState.h"
#include "fixtures/render7/TesselRendererRenderPassTypesFixture.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererScopedSettings.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace Settings = Tessel::Renderer::Settings;
namespace Logging = Tessel::Renderer::Logging;
namespace System = Tessel::Renderer::System;
namespace Resources = Tessel::Renderer::Resources;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::RenderPassEntry;
using Tessel::Renderer::Testing::RenderPassTypesFixture;

namespace
{
// Runs in a temporary working directory and restores every settings value it may change.
class SettingsTest : public ::testing::Test
{
protected:
  // Runs before each test body. The log level and the two error report texts are saved first,
  // because a load may overwrite them from the file. The rest is forced to a known start, since
  // the records are static and would otherwise carry over from the test before.
  void SetUp() override
  {
    m_PreviousLevel = Logging::getMinimumLevel();
    m_PreviousTool = Settings::errorReportTool.c_str();
    m_PreviousWebhook = Settings::errorReportWebhook.c_str();
    // The slash is appended by hand because path::string() gives none, and the working directories
    // that the tests expect end in one.
    Settings::setWorkingDirectory((m_Directory.string() + "/").c_str());
    Settings::ms_GeneralSettings.setDefaults();
    Settings::ms_QualitySettings.setDefaults();
    // A failed load leaves the previous document in place, so without this a test could still see
    // members parsed in an earlier one.
    Settings::ms_SettingsDocument.SetNull();
    Settings::ms_SwapchainUpdateRequired = false;
    System::ms_ConfigurationReloadPending = 0u;
    // writeFile creates no directories, so the folder for the presets must exist before the first
    // writePreset.
    std::filesystem::create_directories(m_Directory / "config");
  }
  // gtest calls this before the fixture's members are destroyed, so the saved texts are still
  // alive and m_Settings does its own restoring afterwards. The three configuration names go back
  // to fixed names, not to saved ones. The general and quality records are left as they are here;
  // the next SetUp resets them.
  void TearDown() override
  {
    Settings::ms_RendererConfig = "simple";
    Settings::ms_MaterialPassConfig = "simple";
    Settings::ms_GpuProgramConfig = "vulkan";
    Settings::ms_SwapchainUpdateRequired = false;
    System::ms_ConfigurationReloadPending = 0u;
    Logging::setMinimumLevel(m_PreviousLevel);
    Settings::errorReportTool = m_PreviousTool.c_str();
    Settings::errorReportWebhook = m_PreviousWebhook.c_str();
  }

  // Binary mode keeps line ends and backslashes byte for byte, on Windows too. The stream is a
  // temporary that is closed at the end of the statement, so the file is complete before the next
  // load reads it. An existing file is replaced, which lets a test write the same name several
  // times.
  void writeFile(const std::string& p_RelativePath, const std::string& p_Text)
  {
    std::ofstream(m_Directory / p_RelativePath, std::ios::binary) << p_Text;
  }
  // This is the name that load(false) reads. The final-build variant has another name and is
  // written through writeFile where it is needed.
  void writeSettings(const std::string& p_Text) { writeFile("settings.vulkan.json", p_Text); }
  void writePreset(const char* p_Name, const std::string& p_Text)
  {
    writeFile(std::string("config/") + p_Name + ".quality_settings.json", p_Text);
  }
  // One preset per name whose shadows, volumetrics, streaming and general blocks and switches
  // carry the preset's index, so that every pick can be traced to its file.
  void writeIndexedPresets()
  {
    // The number written is the index plus one: the preset at index 0 carries 1 and the one at
    // index 2 carries 3. Zero is therefore never a preset's value, and a test can store 0 as a
    // marker to see whether a file was read again. The general block also turns occlusion culling
    // off, against the default of true, so that copying it would show.
    for (uint32_t i = 0u; i < Settings::kQualityPresetCount; ++i)
    {
      const std::string n = std::to_string(i + 1u);
      writePreset(Settings::kQualityPresetNames[i],
                  "{ \"shadows\": { \"shadow_map_resolution\": " + n + " },"
                  "  \"volumetrics\": { \"depth_range\": " + n + " },"
                  "  \"streaming\": { \"max_quality_level\": " + n + " },"
                  "  \"general\": { \"mip_stripping_level\": " + n + ", \"occlusion_culling_enabled\": false },"
                  "  \"lighting\": { \"feature_flags\": " + n + " },"
                  "  \"shader_features\": [ { \"name\": \"PRESET\", \"value\": " + n + " } ] }");
    }
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  LogCapture m_Log;
  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary{"tessel-settings"};
  // Initialised from m_Temporary, so it has to stay below it: members are constructed in the order
  // of their declaration.
  const std::filesystem::path m_Directory = m_Temporary.path();
  // Declared after the directory, so that the settings are back before it goes.
  Tessel::Renderer::Testing::ScopedSettings m_Settings;
  // Held as own copies of the text, because the settings strings they come from are overwritten
  // during a test.
  std::string m_PreviousTool;
  std::string m_PreviousWebhook;
  uint8_t m_PreviousLevel = 1u;
};

// Flattens the feature list to one string in list order, so that a single comparison checks names,
// values, order and duplicates. Two entries named A with the values 1 and 2 give "A=1;A=2;", and
// an empty list gives an empty text.
std::string featureText(const Settings::QualitySettings& p_Settings)
{
  std::string text;
  for (const Settings::ShaderFeature& feature : p_Settings.shaderFeatures)
    text += std::string(feature.name.c_str()) + "=" + std::to_string(feature.value) + ";";
  return text;
}
} // namespace

// Looks at freshly constructed records, not at the static ones, so no fixture is needed. Other
// tests lean on these start values: a general value is read from the file only while it still has
// its start value.
TEST(SettingsDefaults, RecordsStartWithTheirDocumentedValues)
{
  const Settings::GeneralSettings general;
  EXPECT_EQ(general.backbufferSize, glm::uvec2(1920u, 1080u));
  // All bits set means 4294967295, the number that the warning shows when a hint of -1 is refused.
  EXPECT_EQ(general.gpuDeviceIdHint, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(general.targetFrameTimeInMs, 16.666666f);
  EXPECT_TRUE(general.vsync);
  EXPECT_TRUE(general.vsyncAdaptive);
  EXPECT_EQ(uint8_t(general.flags), 0u);

  const Settings::QualitySettings quality;
  EXPECT_EQ(quality.qualityLevel, 0u);
  EXPECT_EQ(quality.shadowsQualityLevel, 2u);
  EXPECT_FALSE(quality.dynamicResolution.enabled);
  EXPECT_TRUE(quality.dynamicResolution.scaleOnlyWidth);
  EXPECT_EQ(quality.dynamicResolution.minBackbufferSize, glm::uvec2(1280u, 720u));
  EXPECT_FLOAT_EQ(quality.dynamicResolution.adaptionFactor, 0.05f);
  EXPECT_FALSE(quality.temporalAAEnabled);
  EXPECT_TRUE(quality.smaaEnabled);
  EXPECT_EQ(quality.lightingFeatureFlags, 0xFFu);
  EXPECT_EQ(quality.volumetrics.volumeResolution, glm::uvec3(160u, 90u, 128u));
  EXPECT_EQ(quality.shadows.pssmSplitCount, 3u);
  EXPECT_EQ(quality.shadows.maxDynamicShadowCastingLightsPerFrame, 2u);
  EXPECT_TRUE(quality.streaming.levelClampEnabled);
  EXPECT_TRUE(quality.general.occlusionCullingEnabled);
  EXPECT_EQ(quality.cubeMapProcessingResolution, glm::uvec2(256u, 256u));
  EXPECT_TRUE(quality.shaderFeatures.empty());
}

TEST(SettingsFlags, ConvertToAndFromTheirBitPattern)
{
  // Seven switches fill the bits 0 to 6, so the values 0 to 127 are all the combinations, and each
  // must come back unchanged.
  for (uint32_t bits = 0u; bits < 0x80u; ++bits)
    EXPECT_EQ(uint8_t(Settings::Flags::fromBits(uint8_t(bits))), bits);
  EXPECT_EQ(uint8_t(Settings::Flags::fromBits(0xFFu)), 0x7Fu) << "bit 7 is never set";
}

// working_dir is looked up in the current directory, and renderer_dir in the directory that
// working_dir names. The result is the current directory followed by both parts, with a closing
// slash.
TEST_F(SettingsTest, TheWorkingDirectoryFollowsTheDirectoryFiles)
{
  struct Case
  {
    const char* workingDir; // null: no file
    const char* rendererDir; // relative to the directory built from working_dir
    const char* suffix;
  };
  // Without a file the result is the parent directory. The fourth text holds two backslashes once
  // the compiler has read the literal; like the doubled slash in the next case, they end up as one
  // slash. A trailing line feed or carriage return is dropped, as an editor may leave one at the
  // end of the file.
  const Case cases[] = {
      {nullptr, nullptr, "/../"},
      {"Data", nullptr, "/Data/"},
      {"Data", "Renderer", "/Data/Renderer/"},
      {"Data\\\\Sub", nullptr, "/Data/Sub/"},
      {"a//b/", nullptr, "/a/b/"},
      {".", nullptr, "/./"},
      {"Data\n", nullptr, "/Data/"},
      {"Data\r\n", "Renderer\n", "/Data/Renderer/"},
  };
  // The files are found relative to the process's current directory, not to the working directory
  // that SetUp has set.
  std::filesystem::current_path(m_Directory);
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.suffix);
    // Each case must start without the files of the one before. A renderer_dir left over from the
    // third case would turn the "/Data/" expected for "Data\n" into "/Data/Renderer/".
    std::filesystem::remove_all(m_Directory / "Data");
    std::filesystem::remove("working_dir");
    if (testCase.workingDir)
      std::ofstream("working_dir", std::ios::binary) << testCase.workingDir;
    if (testCase.rendererDir)
    {
      // Both cases with a renderer_dir use Data as their working directory, so the folder name can
      // be fixed here.
      std::filesystem::create_directories(m_Directory / "Data");
      std::ofstream(m_Directory / "Data" / "renderer_dir", std::ios::binary) << testCase.rendererDir;
    }
    Settings::initWorkingDirectory();
    EXPECT_EQ(std::string(Settings::ms_WorkingDirectory.c_str()), m_Directory.string() + testCase.suffix);
  }
}

TEST_F(SettingsTest, RendererBaseLetterSettlingTheWorkingDirectoryClearsTheGenerationCheck)
{
  // Switched on as a stale-handle hunt would; the start-up step must leave lookups unchecked.
  const bool previous = Resources::g_ValidateRefGenerations;
  Resources::g_ValidateRefGenerations = true;
  std::filesystem::current_path(m_Directory);
  Settings::initWorkingDirectory();
  EXPECT_FALSE(Resources::g_ValidateRefGenerations);
  // Restored by hand because the flag is global. The check above is an EXPECT, which does not
  // leave the function on failure, so this line is still reached.
  Resources::g_ValidateRefGenerations = previous;
}

// Reads one key at a time with four values. The number 1 and the quoted "true" count as false,
// like false itself.
TEST_F(SettingsTest, EachSwitchIsSetOnlyByTheLiteralTrue)
{
  struct Case
  {
    const char* key;
    uint8_t flag;
  };
  const Case cases[] = {
      {"validation_enabled", Settings::kValidationEnabled},
      {"gpu_program_hot_reloading_disabled", Settings::kGpuProgramHotReloadingDisabled},
      {"config_hot_reloading_disabled", Settings::kConfigHotReloadingDisabled},
      {"renderdoc_layer_enabled", Settings::kRenderdocLayerEnabled},
      {"final_build", Settings::kFinalBuild},
      {"event_polling_disabled", Settings::kEventPollingDisabled},
      {"slack_messages_disabled", Settings::kSlackMessagesDisabled},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.key);
    for (const char* value : {"true", "false", "1", "\"true\""})
    {
      writeSettings(std::string("{ \"") + testCase.key + "\": " + value + " }");
      // Starts with all seven flags set. The file names only one key, so the expected value, a
      // single flag or 0, also proves that the load clears the switches the file does not mention.
      Settings::setFlags(0x7Fu);
      m_Log.clear();
      Settings::load(false);
      const bool isTrue = std::string(value) == "true";
      EXPECT_EQ(uint8_t(Settings::getFlags()), isTrue ? testCase.flag : 0u) << value;
      EXPECT_EQ(m_Log.count(std::string(testCase.key) + " = '" + (isTrue ? "true" : "false") + "'"), 1u) << value;
    }
  }
}

// A value of the wrong type must give one warning that names the file, the key and the value used
// instead, and must not end in an assertion.
TEST_F(SettingsTest, AWrongTypedValueIsNamedOnceWithTheValueUsed)
{
  struct Case
  {
    const char* text;
    const char* warning;
  };
  // A pair is taken whole or not at all: [1280, "tall"] leaves 1920 by 1080 and not 1280 by 1080.
  // A boolean of the wrong type becomes false, even for vsync, whose start value is true. The hint
  // of -1 is no unsigned whole number, so the start value is shown instead.
  const Case cases[] = {
      {R"({ "backbuffer_size": "big" })", "\"backbuffer_size\" should be an array of two whole numbers; using '(1920, 1080)'"},
      {R"({ "backbuffer_size": [1280, "tall"] })", "\"backbuffer_size\" should be an array of two whole numbers; using '(1920, 1080)'"},
      {R"({ "log_reporting_level": "loud" })", "\"log_reporting_level\" should be a whole number; using '"},
      {R"({ "vsync": "yes" })", "\"vsync\" should be true or false; using false"},
      {R"({ "validation_enabled": 1 })", "\"validation_enabled\" should be true or false; using false"},
      {R"({ "renderer_config": 5 })", "\"renderer_config\" should be a text; using 'simple'"},
      {R"({ "target_frame_time_in_ms": "fast" })", "\"target_frame_time_in_ms\" should be a number; using '16.6667'"},
      {R"({ "gpu_device_id_hint": -1 })", "\"gpu_device_id_hint\" should be a whole number; using '4294967295'"},
  };
  const std::string file = "'" + (m_Directory / "settings.vulkan.json").string() + "': ";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Needed in each round, because a general value that has moved off its start value is no
    // longer read. The vsync case, for one, leaves vsync false.
    Settings::ms_GeneralSettings.setDefaults();
    writeSettings(c.text);
    m_Log.clear();
    Settings::load(false);
    EXPECT_EQ(m_Log.count(file + c.warning, Logging::kWarning), 1u);
    // Counting the bare phrase as well shows that no second warning with another key or text came
    // along with the expected one.
    EXPECT_EQ(m_Log.count("should be"), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
    EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(1920u, 1080u));
  }
  // Values of the right type give no warning.
  writeSettings(R"({ "backbuffer_size": [1280, 720], "vsync": false, "log_reporting_level": 1 })");
  Settings::ms_GeneralSettings.setDefaults();
  m_Log.clear();
  Settings::load(false);
  EXPECT_EQ(m_Log.count("should be"), 0u);
}

// One file sets the keys together, and each value must arrive in its own place. The file also
// holds both kinds of comment, so the parser has to accept them.
TEST_F(SettingsTest, SettingsKeysReachTheirValues)
{
  // Puts the level at 0, so that the 2 expected after the load shows that log_reporting_level was
  // applied.
  Logging::setMinimumLevel(0u);
  writeSettings(R"({
    /* block comment */
    "renderer_config": "deferred", // line comment
    "material_pass_config": "materials",
    "gpu_program_config": "programs",
    "log_reporting_level": 2,
    "backbuffer_size": [1280, 720],
    "gpu_device_id_hint": 1,
    "target_frame_time_in_ms": 33,
    "vsync": false,
    "vsync_adaptive": 1,
    "error_report_webhook": "https://hooks.invalid/x",
    "error_report_tool": "tools/curl/curl"
  })");
  Settings::load(false);
  EXPECT_STREQ(Settings::ms_RendererConfig.c_str(), "deferred");
  EXPECT_STREQ(Settings::ms_MaterialPassConfig.c_str(), "materials");
  EXPECT_STREQ(Settings::ms_GpuProgramConfig.c_str(), "programs");
  EXPECT_EQ(Logging::getMinimumLevel(), 2u);
  EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(1280u, 720u));
  EXPECT_EQ(Settings::getGpuDeviceIdHint(), 1u);
  // The file gives the whole number 33, which is accepted for a float and logged with eight
  // decimals.
  EXPECT_FLOAT_EQ(Settings::getTargetFrameTimeInMs(), 33.0f);
  EXPECT_FALSE(Settings::isVsyncEnabled());
  EXPECT_FALSE(Settings::isVsyncAdaptive()) << "only the literal true is true";
  EXPECT_STREQ(Settings::errorReportWebhook.c_str(), "https://hooks.invalid/x");
  EXPECT_STREQ(Settings::errorReportTool.c_str(), "tools/curl/curl");
  EXPECT_EQ(m_Log.count("backbuffer_size = '(1280, 720)'"), 1u);
  EXPECT_EQ(m_Log.count("target_frame_time_in_ms = '33.00000000'"), 1u);
  EXPECT_EQ(m_Log.count("gpu_device_id_hint = '1'"), 1u);
  // The parsed document stays available after the load, so that keys can be looked up in it later.
  EXPECT_TRUE(Settings::ms_SettingsDocument.HasMember("renderer_config"));
}

// The load compares a general value with its start value to decide whether to read it, so a size
// chosen at run time survives a reload of the file.
TEST_F(SettingsTest, GeneralValuesChangedAtRunTimeAreNotReadAgain)
{
  writeSettings(R"({ "backbuffer_size": [1280, 720], "vsync": false })");
  Settings::setBackbufferSize(glm::uvec2(2560u, 1440u));
  Settings::load(false);
  EXPECT_EQ(Settings::getBackbufferSize(), glm::uvec2(2560u, 1440u));
  // The key is skipped altogether and not even logged. vsync was still at its start value of true,
  // so the false from the same file is taken.
  EXPECT_EQ(m_Log.count("backbuffer_size"), 0u);
  EXPECT_FALSE(Settings::isVsyncEnabled());

  // vsync is now false, which differs from its start value, so the true in the new file is
  // ignored. The same rule protects values that came from a file, not just those set by a call.
  writeSettings(R"({ "vsync": true })");
  Settings::load(false);
  EXPECT_FALSE(Settings::isVsyncEnabled()) << "a value off its start value stays";
}

TEST_F(SettingsTest, AMissingOrBrokenFileFallsBackToDefaultsAndKeepsTheDocument)
{
  // A good load comes first, so that there is a document and a configuration name which the
  // failing loads below could lose.
  writeSettings(R"({ "validation_enabled": true, "renderer_config": "kept", "quality_settings": "low" })");
  Settings::load(false);
  ASSERT_TRUE(Settings::ms_SettingsDocument.HasMember("quality_settings"));
  Settings::setCasEnabled(true);
  // Moved off its default of true, so that finding it true again shows that the quality record was
  // reset.
  Settings::ms_QualitySettings.smaaEnabled = false;

  struct Case
  {
    const char* text; // null: no file
    const char* parseError;
  };
  // Three ways to fail: no file, an empty file, and a trailing comma, which leaves the parser
  // waiting for another member name. The parser's own message is expected only where there was a
  // file to parse.
  const Case cases[] = {
      {nullptr, nullptr},
      {"", "The document is empty."},
      {R"({ "vsync": false, })", "Missing a name for object member."},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.text ? testCase.text : "(no file)");
    // Takes away the file of the previous round. The case without a file would otherwise read the
    // good settings written at the start.
    std::filesystem::remove(m_Directory / "settings.vulkan.json");
    if (testCase.text)
      writeSettings(testCase.text);
    m_Log.clear();
    // Called for a final build, so that the flags being 0 afterwards shows that a failed load does
    // not force the final-build flag as a successful one does.
    Settings::load(true);
    EXPECT_EQ(m_Log.count("Failed to find/parse renderer settings, using default values!", Logging::kWarning), 1u);
    if (testCase.parseError)
    {
      EXPECT_EQ(m_Log.count(std::string("Received error: '") + testCase.parseError + "'", Logging::kWarning), 1u);
    }
    EXPECT_EQ(uint8_t(Settings::getFlags()), 0u) << "even the final-build flag is cleared";
    EXPECT_TRUE(Settings::isCasEnabled());
    EXPECT_TRUE(Settings::isSmaaEnabled());
    EXPECT_TRUE(Settings::getShaderFeatures().empty());
    // The name and the document still come from the last good load, while the flags and the
    // quality values are reset. A failed load is thus no complete return to the defaults.
    EXPECT_STREQ(Settings::ms_RendererConfig.c_str(), "kept");
    EXPECT_TRUE(Settings::ms_SettingsDocument.HasMember("quality_settings"));
    EXPECT_EQ(m_Log.count("// <-"), 1u);
  }
}

// With load(true) the final-build file is tried first and the plain file is the fallback.
// load(false) takes the plain file even when both exist.
TEST_F(SettingsTest, TheFinalBuildFileIsPreferredOnlyForAFinalBuild)
{
  writeSettings(R"({ "final_build": false, "renderer_config": "plain" })");
  Settings::load(true);
  EXPECT_STREQ(Settings::ms_RendererConfig.c_str(), "plain");
  EXPECT_TRUE(Settings::getFlags().finalBuild) << "forced whatever the file says";

  // Both files now exist, and their different names for the renderer configuration show which one
  // was read.
  writeFile("settings.vulkan.final_build.json", R"({ "renderer_config": "final" })");
  Settings::load(true);
  EXPECT_STREQ(Settings::ms_RendererConfig.c_str(), "final");
  Settings::load(false);
  EXPECT_STREQ(Settings::ms_RendererConfig.c_str(), "plain");
  EXPECT_FALSE(Settings::getFlags().finalBuild);
}

TEST_F(SettingsTest, AnEmptyConfigurationNameIsReported)
{
  writeSettings(R"({ "renderer_config": "" })");
  Settings::load(false);
  EXPECT_EQ(m_Log.count("!ms_RendererConfig.empty()", Logging::kError), 1u);
}

// The quality level picks the preset file, and the index of that preset is then stored as the
// level of all four categories.
TEST_F(SettingsTest, EachPresetLevelReadsItsFileAndSetsEveryCategoryLevel)
{
  writeIndexedPresets();
  writePreset("custom_name", R"({ "shadows": { "shadow_map_resolution": 77 } })");
  struct Case
  {
    uint32_t qualityLevel;
    const char* settingsPreset; // "quality_settings" of the settings file
    uint32_t expectedResolution;
    uint32_t expectedIndex;
  };
  // The third and fourth columns are the number in the file and the index, for example 2 and 1 for
  // medium. Level 7 is unknown and is treated as high. With kSettingsFile the name comes from the
  // settings file; a name that is no standard preset still loads its file, here with 77, but the
  // categories get the index of high, 2.
  const Case cases[] = {
      {Settings::kLow, nullptr, 1u, 0u},     {Settings::kMedium, nullptr, 2u, 1u},
      {Settings::kHigh, nullptr, 3u, 2u},    {Settings::kVeryHigh, nullptr, 4u, 3u},
      {7u, nullptr, 3u, 2u},                 {Settings::kSettingsFile, "medium", 2u, 1u},
      {Settings::kSettingsFile, "custom_name", 77u, 2u},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.qualityLevel);
    writeSettings(testCase.settingsPreset ? std::string("{ \"quality_settings\": \"") + testCase.settingsPreset + "\" }"
                                          : std::string("{}"));
    Settings::ms_QualitySettings.setDefaults();
    // Stored straight into the record and not through the setter, so that the one load below does
    // all the reading that is checked.
    Settings::ms_QualitySettings.qualityLevel = testCase.qualityLevel;
    Settings::load(false);
    const Settings::QualitySettings& quality = Settings::ms_QualitySettings;
    EXPECT_EQ(quality.shadows.shadowMapResolution, testCase.expectedResolution);
    for (uint32_t level : {quality.shadowsQualityLevel, quality.volumetricsQualityLevel, quality.streamingQualityLevel,
                           quality.generalQualityLevel})
      EXPECT_EQ(level, testCase.expectedIndex);
    EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u) << "the settings load requests no reload";
  }
}

// The quality level is at its default and the file names no preset. The load then leaves the live
// quality values alone and only adds the one feature.
TEST_F(SettingsTest, WithoutAPresetNameOnlyTheVolumetricCloudsFeatureIsAdded)
{
  writeSettings("{}");
  // Both values differ from their defaults, 3 and 2, and 9 is also above the limit of 5 that
  // applies once a preset is named. A reset or a clamp would therefore show.
  Settings::ms_QualitySettings.shadows.pssmSplitCount = 9u;
  Settings::ms_QualitySettings.shadowsQualityLevel = 1u;
  Settings::load(false);
  EXPECT_EQ(m_Log.count("No quality settings file specified, using default settings...", Logging::kWarning), 1u);
  EXPECT_EQ(featureText(Settings::ms_QualitySettings), "GLOBAL_FEAT_VOLUMETRIC_CLOUDS=1;");
  EXPECT_EQ(Settings::ms_QualitySettings.shadows.pssmSplitCount, 9u) << "no clamp on this path";
  EXPECT_EQ(Settings::ms_QualitySettings.shadowsQualityLevel, 1u);
}

TEST_F(SettingsTest, PresetFilesAreReadKeyByKeyAndClamped)
{
  writeSettings(R"({ "quality_settings": "high" })");
  // The numbers are chosen to pass the limits: 9 splits become 5, 40 and 30 lights become 16, and
  // a minimum streaming level of 6 becomes 4. The maximum of 2 stays, although it is then below
  // the minimum. The flags 511 need nine bits and end as 255. An unknown category is passed over
  // without stopping the load.
  writePreset("high", R"({
    "shadows": { "pssm_split_count": 9, "max_dynamic_shadow_casting_lights": 40,
                 "max_dynamic_shadow_casting_lights_per_frame": 30, "pssm_split_exponent": 2 },
    "streaming": { "min_quality_level": 6, "max_quality_level": 2 },
    "volumetrics": { "volume_resolution": [1, 2, 3] },
    "dynamic_resolution": { "adaption_factor": 1, "min_backbuffer_size": [640, 360], "enabled": true },
    "lighting": { "feature_flags": 511 },
    "antialiasing": { "enableTAA": 1 },
    "cube_map_processing": { "resolution": [64, 32] },
    "shader_features": [ { "name": "A", "value": 1 }, { "name": "A", "value": 2 } ],
    "unknown_category": { "x": 1 }
  })");
  // Set to true first, so that the false expected later must come from "enableTAA": 1, which is
  // not the literal true.
  Settings::ms_QualitySettings.temporalAAEnabled = true;
  Settings::load(false);
  const Settings::QualitySettings& quality = Settings::ms_QualitySettings;
  EXPECT_EQ(quality.shadows.pssmSplitCount, 5u);
  EXPECT_EQ(quality.shadows.maxDynamicShadowCastingLights, 16u);
  EXPECT_EQ(quality.shadows.maxDynamicShadowCastingLightsPerFrame, 16u);
  EXPECT_FLOAT_EQ(quality.shadows.pssmSplitExponent, 2.0f);
  EXPECT_EQ(quality.streaming.minQualityLevel, 4u);
  EXPECT_EQ(quality.streaming.maxQualityLevel, 2u);
  EXPECT_EQ(quality.volumetrics.volumeResolution, glm::uvec3(1u, 2u, 3u));
  EXPECT_FLOAT_EQ(quality.dynamicResolution.adaptionFactor, 1.0f);
  EXPECT_EQ(quality.dynamicResolution.minBackbufferSize, glm::uvec2(640u, 360u));
  EXPECT_TRUE(quality.dynamicResolution.enabled);
  EXPECT_EQ(quality.lightingFeatureFlags, 0xFFu);
  EXPECT_FALSE(quality.temporalAAEnabled);
  EXPECT_EQ(quality.cubeMapProcessingResolution, glm::uvec2(64u, 32u));
  EXPECT_EQ(featureText(quality), "A=1;A=2;");
  // The log shows the value as the file gives it, before it is limited to 255.
  EXPECT_EQ(m_Log.count("feature_flags = '511'"), 1u);
  EXPECT_EQ(m_Log.count("adaption_factor = '1.00000000'"), 1u);
  EXPECT_EQ(m_Log.count("volume_resolution = '(1, 2, 3)'"), 1u);
  EXPECT_EQ(m_Log.count("enableTAA = 'false'"), 1u);
}

// Unlike the general settings, a refused preset value falls back to what is in use at that moment
// and not to the default. Booleans are the exception: they become false.
TEST_F(SettingsTest, AWrongTypedPresetValueIsNamedOnceAndKeepsTheValueInUse)
{
  struct Case
  {
    const char* preset;
    const char* warning;
  };
  // The key is logged with its category. A volume resolution needs three numbers above 0, so [64,
  // 0, 32] is refused as a whole, as is a list of two. In the shader features only the bad entries
  // are dropped: A has a text as its value and 3 is no object, so B alone is left.
  const Case cases[] = {
      {R"({ "shadows": { "shadow_map_resolution": "huge" } })",
       "\"shadows/shadow_map_resolution\" should be a whole number; using '333'"},
      {R"({ "shadows": { "pssm_split_count": -2 } })", "\"shadows/pssm_split_count\" should be a whole number; using '4'"},
      {R"({ "volumetrics": { "depth_range": "far" } })",
       "\"volumetrics/depth_range\" should be a number; using '64.00000000'"},
      {R"({ "volumetrics": { "volume_resolution": [1, 2] } })",
       "\"volumetrics/volume_resolution\" should be an array of three whole numbers above 0; using '(160, 90, 128)'"},
      {R"({ "volumetrics": { "volume_resolution": [64, 0, 32] } })",
       "\"volumetrics/volume_resolution\" should be an array of three whole numbers above 0; using '(160, 90, 128)'"},
      {R"({ "general": { "occlusion_culling_enabled": "yes" } })",
       "\"general/occlusion_culling_enabled\" should be true or false; using 'false'"},
      {R"({ "dynamic_resolution": { "min_backbuffer_size": 640 } })",
       "\"dynamic_resolution/min_backbuffer_size\" should be an array of two whole numbers; using '(960, 540)'"},
      {R"({ "lighting": { "feature_flags": "all" } })", "\"lighting/feature_flags\" should be a whole number; using '7'"},
      {R"({ "ssao": true })", "\"ssao\" should be an object; using the values already in use"},
      {R"({ "shader_features": [ { "name": "A", "value": "on" }, 3, { "name": "B", "value": 1 } ] })",
       "\"shader_features\" should be an array of objects with a text \"name\" and a whole \"value\"; using only the "
       "entries that are"},
  };
  writeSettings(R"({ "quality_settings": "high" })");
  const std::string file = "'" + (m_Directory / "config" / "high.quality_settings.json").string() + "': ";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.preset);
    Settings::ms_QualitySettings.setDefaults();
    // The values are seeded again in each round, as the load works on the live record. 333, 4, 64,
    // 960 by 540 and 7 are recognisable in the warnings, and 4 splits stay below the limit of 5,
    // so the clamp does not change them. Occlusion culling starts as true, which makes the false
    // visible.
    Settings::ms_QualitySettings.shadows.shadowMapResolution = 333u;
    Settings::ms_QualitySettings.shadows.pssmSplitCount = 4u;
    Settings::ms_QualitySettings.volumetrics.depthRange = 64.0f;
    Settings::ms_QualitySettings.volumetrics.volumeResolution = glm::uvec3(160u, 90u, 128u);
    Settings::ms_QualitySettings.general.occlusionCullingEnabled = true;
    Settings::ms_QualitySettings.dynamicResolution.minBackbufferSize = glm::uvec2(960u, 540u);
    Settings::ms_QualitySettings.lightingFeatureFlags = 7u;
    writePreset("high", c.preset);
    m_Log.clear();
    Settings::load(false);
    EXPECT_EQ(m_Log.count(file + c.warning, Logging::kWarning), 1u);
    EXPECT_EQ(m_Log.count("should be"), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
    const Settings::QualitySettings& quality = Settings::ms_QualitySettings;
    EXPECT_EQ(quality.shadows.shadowMapResolution, 333u);
    EXPECT_EQ(quality.volumetrics.volumeResolution, glm::uvec3(160u, 90u, 128u));
    EXPECT_EQ(quality.dynamicResolution.minBackbufferSize, glm::uvec2(960u, 540u));
    EXPECT_FLOAT_EQ(quality.volumetrics.depthRange, 64.0f);
    EXPECT_EQ(quality.lightingFeatureFlags, 7u);
  }
  // Looks at the state that the last case of the table left behind, so the shader feature case has
  // to stay last.
  EXPECT_EQ(featureText(Settings::ms_QualitySettings), "B=1;");
  // Values of the right type give no warning.
  writePreset("high", R"({ "shadows": { "shadow_map_resolution": 512 }, "general": { "occlusion_culling_enabled": false },
                          "volumetrics": { "volume_resolution": [1, 2, 3], "depth_range": 10 } })");
  m_Log.clear();
  Settings::load(false);
  EXPECT_EQ(m_Log.count("should be"), 0u);
}

// Shader features that are no list are reported as the list check; loading goes on and takes
// no feature from them.
TEST_F(SettingsTest, RendererBaseLetterShaderFeaturesThatAreNoListAreReported)
{
  writeSettings(R"({ "quality_settings": "high" })");
  // The shadows block stands after the faulty features, and its 512 shows that the rest of the
  // file is still read.
  writePreset("high", R"({ "shader_features": { "name": "A", "value": 1 }, "shadows": { "shadow_map_resolution": 512 } })");
  m_Log.clear();
  Settings::load(false);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'shaderFeatures.IsArray()'", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), 1u);
  EXPECT_EQ(featureText(Settings::ms_QualitySettings), "");
  EXPECT_EQ(Settings::ms_QualitySettings.shadows.shadowMapResolution, 512u);
}

// A lighting block that is present but has no feature_flags sets the flags to 0. A preset with no
// lighting block at all leaves them as they were, here 5.
TEST_F(SettingsTest, ALightingCategoryWithoutFlagsClearsThemAndAbsentOneKeepsThem)
{
  writeSettings(R"({ "quality_settings": "high" })");
  writePreset("high", R"({ "lighting": {} })");
  Settings::load(false);
  EXPECT_EQ(Settings::getLightingFeatureFlags(), 0u);
  Settings::setLightingFeatureFlags(5u);
  writePreset("high", "{}");
  Settings::load(false);
  EXPECT_EQ(Settings::getLightingFeatureFlags(), 5u);
}

TEST_F(SettingsTest, AMissingOrBrokenPresetKeepsTheLiveValues)
{
  writeSettings(R"({ "quality_settings": "high" })");
  Settings::ms_QualitySettings.shadows.shadowMapResolution = 333u;
  Settings::ms_QualitySettings.shadows.pssmSplitCount = 8u;
  // The first round has no preset file and the second one has a text that breaks off. The cast
  // gives both list elements the same pointer type, without which the braced list would not
  // compile.
  for (const char* preset : {static_cast<const char*>(nullptr), "{ \"shadows\": "})
  {
    std::filesystem::remove(m_Directory / "config" / "high.quality_settings.json");
    if (preset)
      writePreset("high", preset);
    m_Log.clear();
    Settings::load(false);
    EXPECT_EQ(m_Log.count("Failed to parse/load quality settings file, using defaults...", Logging::kWarning), 1u);
    // In spite of the word "defaults" in the log line, the live 333 stays. The clamps run even so,
    // which brings the 8 splits down to 5 in the first round.
    EXPECT_EQ(Settings::ms_QualitySettings.shadows.shadowMapResolution, 333u);
    EXPECT_EQ(Settings::ms_QualitySettings.shadows.pssmSplitCount, 5u) << "the clamps still run";
    EXPECT_TRUE(Settings::getShaderFeatures().empty());
  }
}

// Under the custom level each category has its own preset index. Changing one of them reads the
// presets and copies from each only the part that belongs to its category.
TEST_F(SettingsTest, CustomLevelPicksEachCategoryFromItsOwnPreset)
{
  writeIndexedPresets();
  writeSettings("{}");
  Settings::load(false);
  Settings::setQualityLevel(Settings::kCustom);
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u) << "choosing custom only records it";
  EXPECT_EQ(m_Log.count("PRESET"), 0u);

  // These three values are set so that a copy from a preset would show: the presets turn occlusion
  // culling off and hold small lighting flags, and levelClampEnabled is moved off its default of
  // true.
  Settings::ms_QualitySettings.general.occlusionCullingEnabled = true;
  Settings::ms_QualitySettings.lightingFeatureFlags = 0xFFu;
  Settings::ms_QualitySettings.streaming.levelClampEnabled = false;
  Settings::setVolumetricsQualityLevel(1u);
  Settings::setGeneralQualityLevel(0u);
  Settings::setStreamingQualityLevel(3u);
  Settings::setShadowsQualityLevel(2u); // unchanged: nothing happens
  const Settings::QualitySettings& quality = Settings::ms_QualitySettings;
  // The shadows setter did nothing, as 2 was already stored. The 3 arrives because the other
  // setters refresh all categories, and index 2 belongs to the preset that carries 3.
  EXPECT_EQ(quality.shadows.shadowMapResolution, 3u);
  EXPECT_FLOAT_EQ(quality.volumetrics.depthRange, 2.0f);
  EXPECT_EQ(quality.streaming.maxQualityLevel, 4u);
  // The preset files do not name levelClampEnabled, so the true is the default of the record into
  // which the preset was read.
  EXPECT_TRUE(quality.streaming.levelClampEnabled) << "the whole streaming block is copied";
  EXPECT_EQ(quality.general.mipStrippingLevel, 1u);
  // Of the general block the mip stripping level is taken but not the occlusion switch, which the
  // preset sets to false. Lighting flags and shader features belong to no category level and stay
  // as well.
  EXPECT_TRUE(quality.general.occlusionCullingEnabled);
  EXPECT_EQ(quality.lightingFeatureFlags, 0xFFu);
  EXPECT_EQ(featureText(quality), "GLOBAL_FEAT_VOLUMETRIC_CLOUDS=1;");
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 1u);
}

// There are four presets, so the last valid index is 3. A level of 9 is stored as 3, not just read
// as such, and the resolution 4 comes from that last preset.
TEST_F(SettingsTest, CustomCategoryLevelsPastThePresetsAreClamped)
{
  writeIndexedPresets();
  writeSettings("{}");
  Settings::load(false);
  Settings::setQualityLevel(Settings::kCustom);
  Settings::setShadowsQualityLevel(9u);
  EXPECT_EQ(Settings::getShadowsQualityLevel(), 3u);
  EXPECT_EQ(Settings::ms_QualitySettings.shadows.shadowMapResolution, 4u);
  EXPECT_EQ(m_Log.count("out of range", Logging::kWarning), 1u);
}

// Differs from a named preset that is missing, where the live values stay. Here the category takes
// the default of its record, a depth range of 25000.
TEST_F(SettingsTest, CustomWithAMissingPresetTakesTheDefaultsForItsCategories)
{
  writeIndexedPresets();
  std::filesystem::remove(m_Directory / "config" / "medium.quality_settings.json");
  writeSettings("{}");
  Settings::load(false);
  Settings::setQualityLevel(Settings::kCustom);
  m_Log.clear();
  Settings::setVolumetricsQualityLevel(1u);
  EXPECT_FLOAT_EQ(Settings::getVolumetricsSettings().depthRange, 25000.0f);
  EXPECT_EQ(m_Log.count("Failed to parse/load quality settings file", Logging::kWarning), 1u);
}

// Under a fixed preset the categories cannot be chosen one by one. A setter called with a new
// level loads the whole preset again, and that writes the preset's own index back over the level
// just asked for.
TEST_F(SettingsTest, CategorySettersUnderAPresetReloadThatPreset)
{
  writeIndexedPresets();
  writeSettings("{}");
  struct Case
  {
    void (*setter)(uint32_t);
    bool requestsReload;
  };
  // The streaming level is the only one of the four that asks for no configuration reload.
  const Case cases[] = {
      {&Settings::setShadowsQualityLevel, true},
      {&Settings::setVolumetricsQualityLevel, true},
      {&Settings::setGeneralQualityLevel, true},
      {&Settings::setStreamingQualityLevel, false},
  };
  for (const Case& testCase : cases)
  {
    Settings::ms_QualitySettings.setDefaults();
    Settings::load(false);
    Settings::setQualityLevel(Settings::kHigh);
    // Cleared after the level was chosen, so that a request seen below comes from the category
    // setter alone.
    System::ms_ConfigurationReloadPending = 0u;
    // Zero is a marker that no preset contains. It turns to 3 if the high file is read again and
    // stays 0 if the setter returns early.
    Settings::ms_QualitySettings.shadows.shadowMapResolution = 0u;
    testCase.setter(0u);
    EXPECT_EQ(Settings::ms_QualitySettings.shadows.shadowMapResolution, 3u) << "the high file is read again";
    EXPECT_EQ(Settings::getShadowsQualityLevel(), 2u);
    EXPECT_EQ(Settings::getStreamingQualityLevel(), 2u);
    EXPECT_EQ(System::ms_ConfigurationReloadPending, testCase.requestsReload ? 1u : 0u);

    // Equal to the stored (preset) level: nothing read, nothing requested.
    System::ms_ConfigurationReloadPending = 0u;
    Settings::ms_QualitySettings.shadows.shadowMapResolution = 0u;
    // The reload has put the level back to 2, so this call asks for what is already stored and
    // must stop before it reads anything.
    testCase.setter(2u);
    EXPECT_EQ(Settings::ms_QualitySettings.shadows.shadowMapResolution, 0u);
    EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u);
  }
}

// Covers setters that do not load a file. A changed size or vsync value marks the swapchain for an
// update, while an equal one does not.
TEST_F(SettingsTest, PlainSettersStoreAndRequestWhatTheirValuesNeed)
{
  Settings::setBackbufferSize(glm::uvec2(1920u, 1080u));
  EXPECT_FALSE(Settings::ms_SwapchainUpdateRequired);
  // One row fewer is enough to count as a change.
  Settings::setBackbufferSize(glm::uvec2(1920u, 1079u));
  EXPECT_TRUE(Settings::ms_SwapchainUpdateRequired);

  for (void (*setter)(bool) : {&Settings::setVsyncEnabled, &Settings::setVsyncAdaptive})
  {
    // The flag stays set until someone clears it, so it is cleared for each setter. Both values
    // start as true, which makes the first call an equal one.
    Settings::setSwapchainUpdateRequired(false);
    setter(true);
    EXPECT_FALSE(Settings::ms_SwapchainUpdateRequired) << "unchanged";
    setter(false);
    EXPECT_TRUE(Settings::ms_SwapchainUpdateRequired);
  }

  // NaN is refused and the time in use stays. Once stored, it would spread through any arithmetic
  // done with the frame time.
  Settings::setTargetFrameTimeInMs(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(Settings::getTargetFrameTimeInMs(), 16.666666f);
  Settings::setTargetFrameTimeInMs(8.0f);
  EXPECT_FLOAT_EQ(Settings::getTargetFrameTimeInMs(), 8.0f);

  // The last argument concerns scaleOnlyWidth, which starts as true: 2 turns it off, and after the
  // calls with 1 and 0 it is on again. The size and the enabled flag are stored by each call,
  // while the adaption factor keeps its default of 0.05, as the setter has no argument for it.
  Settings::setDynamicResolutionSettings(glm::uvec2(800u, 600u), true, 2);
  EXPECT_FALSE(Settings::getDynamicResolutionSettings().scaleOnlyWidth);
  Settings::setDynamicResolutionSettings(glm::uvec2(800u, 600u), false, 1);
  Settings::setDynamicResolutionSettings(glm::uvec2(640u, 480u), true, 0);
  EXPECT_TRUE(Settings::getDynamicResolutionSettings().scaleOnlyWidth);
  EXPECT_TRUE(Settings::getDynamicResolutionSettings().enabled);
  EXPECT_EQ(Settings::getDynamicResolutionSettings().minBackbufferSize, glm::uvec2(640u, 480u));
  EXPECT_FLOAT_EQ(Settings::getDynamicResolutionSettings().adaptionFactor, 0.05f);
}

TEST_F(SettingsTest, TheShippedSettingsAndPresetsLoadWithoutWarnings)
{
  // The tests run from the shipped data directory.
  const std::filesystem::path data = m_Settings.startDirectory();
  // The test needs real data files, so it is skipped and does not fail when it is started from
  // elsewhere.
  if (!std::filesystem::exists(data / "settings.vulkan.json"))
    GTEST_SKIP() << "not started from the data directory";
  // Replaces the temporary directory that SetUp chose, so that the load finds the shipped files.
  Settings::setWorkingDirectory((data.string() + "/").c_str());
  Settings::load(false);
  EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u);
  EXPECT_EQ(m_Log.count("", Logging::kError), 0u);
  EXPECT_FALSE(Settings::getShaderFeatures().empty());
  // The levels from kLow on count from 1 and the preset names from 0, hence the level - 1 in the
  // message. The log is not cleared between rounds, so a warning from one preset also fails the
  // later ones; the first failure names the cause.
  for (uint32_t level = Settings::kLow; level <= Settings::kVeryHigh; ++level)
  {
    Settings::setQualityLevel(level);
    EXPECT_EQ(m_Log.count("", Logging::kWarning), 0u) << Settings::kQualityPresetNames[level - 1u];
  }
}

// ---- Render-pass switches -------------------------------------------------------------------

class SettingsSwitchTest : public SettingsTest
{
protected:
  // A member of the derived class, so it is constructed after the base members and destroyed
  // before them, while the log and the settings are still there.
  RenderPassTypesFixture m_Passes;
};

// Bit 0 of a pass's flags means inactive. The blit pass stands in when SMAA is off, so it is
// switched the opposite way to the other three.
TEST_F(SettingsSwitchTest, SmaaSwitchesItsPassesAndOnlyBitZero)
{
  // The high bits are set to check that they survive: SMAAEdge goes from 0xF0 to 0xF1 and SMAABlit
  // from 0xF1 to 0xF0, each changing only bit 0.
  m_Passes.addPass("GenericFullscreen", "SMAAEdge", 0xF0u);
  m_Passes.addPass("GenericFullscreen", "SMAAWeight");
  m_Passes.addPass("GenericFullscreen", "SMAABlend");
  const RenderPassEntry& blit = m_Passes.addPass("GenericFullscreen", "SMAABlit", 0xF1u);
  Settings::ms_QualitySettings.smaaEnabled = true;
  m_Log.clear();
  Settings::setSmaaEnabled(false);
  EXPECT_FALSE(RenderPassTypesFixture::isActive("GenericFullscreen", "SMAAEdge"));
  EXPECT_FALSE(RenderPassTypesFixture::isActive("GenericFullscreen", "SMAAWeight"));
  EXPECT_FALSE(RenderPassTypesFixture::isActive("GenericFullscreen", "SMAABlend"));
  EXPECT_EQ(RenderPassTypesFixture::flagsOf(*System::findRenderPassInstance("GenericFullscreen", "SMAAEdge")), 0xF1u);
  EXPECT_EQ(RenderPassTypesFixture::flagsOf(blit), 0xF0u);
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass"), 0u);

  RenderPassTypesFixture::calls().clear();
  // Stored directly, so that the setter below finds the value it is given already in place and
  // returns before it touches a pass.
  Settings::ms_QualitySettings.smaaEnabled = false;
  System::findRenderPassInstance("GenericFullscreen", "SMAAEdge")->ref = Tessel::Renderer::Resources::Ref();
  Settings::setSmaaEnabled(false);
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass"), 0u) << "an equal value looks up nothing";
}

TEST_F(SettingsSwitchTest, MissingPassesAreReportedExceptForEyeAdaptationAndLuminance)
{
  // SMAABlit is left out on purpose. Its absence is reported once, and the three passes that do
  // exist are still switched.
  m_Passes.addPass("GenericFullscreen", "SMAAEdge");
  m_Passes.addPass("GenericFullscreen", "SMAAWeight");
  m_Passes.addPass("GenericFullscreen", "SMAABlend");
  // A pass is found by type and name together. This one has the right name under GenericMesh, so
  // the search under GenericFullscreen misses it.
  m_Passes.addPass("GenericMesh", "SSAO_HBAO");
  Settings::_applySmaaRenderPasses(true);
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass 'SMAABlit'...", Logging::kError), 1u);
  EXPECT_TRUE(RenderPassTypesFixture::isActive("GenericFullscreen", "SMAAEdge"));

  m_Log.clear();
  Settings::_applySsaoRenderPasses(true);
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass 'SSAO_HBAO'...", Logging::kError), 1u) << "the type differs";
  // Eight passes make up SSAO, and a missing one does not end the search for the others, so each
  // gives its own line.
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass", Logging::kError), 8u);

  m_Log.clear();
  Settings::_applyEyeAdaptationRenderPasses(true);
  Settings::_applyLuminanceRenderPasses();
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass"), 0u);
}

// The HDR switch runs the average luminance of the HDR output while the swapchain presents HDR10,
// the plain one otherwise.
TEST_F(SettingsSwitchTest, RendererBaseLetterTheHdrSwitchPicksTheAverageLuminanceOfTheOutput)
{
  m_Passes.addPass("GenericFullscreen", "PostCombineAvgLum");
  m_Passes.addPass("GenericFullscreen", "PostCombineAvgLumHDR");
  const bool previous = System::ms_Hdr10OutputEnabled;
  // Both directions are run one after the other, so each of the two passes has to be turned on and
  // off at least once in relation to the other.
  for (const bool hdr : {true, false})
  {
    SCOPED_TRACE(hdr);
    System::ms_Hdr10OutputEnabled = hdr;
    Settings::_applyLuminanceRenderPasses();
    EXPECT_EQ(RenderPassTypesFixture::isActive("GenericFullscreen", "PostCombineAvgLumHDR"), hdr);
    EXPECT_EQ(RenderPassTypesFixture::isActive("GenericFullscreen", "PostCombineAvgLum"), !hdr);
  }
  System::ms_Hdr10OutputEnabled = previous;
}

// The search stops at the first match. The second SSSVertical entry has the same type and name and
// keeps its bit 0 clear, which means that it stays active.
TEST_F(SettingsSwitchTest, OnlyTheFirstPassOfATypeAndNameIsSwitched)
{
  m_Passes.addPass("GenericFullscreen", "SSSVertical");
  m_Passes.addPass("GenericFullscreen", "SSSVertical");
  m_Passes.addPass("GenericFullscreen", "SSSHorizontal");
  Settings::_applySssRenderPasses(false);
  EXPECT_EQ(RenderPassTypesFixture::flagsOf(System::ms_RenderPassEntries[0]) & 1u, 1u);
  EXPECT_EQ(RenderPassTypesFixture::flagsOf(System::ms_RenderPassEntries[1]) & 1u, 0u);
}

// Sets the stored values without any setter, then applies all switches in one call, as is needed
// when the passes are there but do not yet follow the settings.
TEST_F(SettingsSwitchTest, ApplyingAllSwitchesFollowsTheStoredValuesAndLuminanceDecidesLast)
{
  const char* fullscreenPasses[] = {"TemporalHistoryData", "SMAAEdge", "SMAAWeight", "SMAABlend", "SMAABlit",
                                    "SSSHorizontal", "SSSVertical", "SSAO_HBAO", "SSAOBlur0_X", "SSAOBlur0_Y",
                                    "SSAO_Temp", "SSAOBlur1_X", "SSAOBlur1_Y", "SSAOCopy", "SSAOUpsampling",
                                    "PostCombineEyeAdaptation", "PostCombineAvgLum", "PostCombineAvgLumHDR"};
  // These passes start inactive and TemporalAA starts active, so the expected result needs changes
  // in both directions and cannot come from doing nothing.
  for (const char* pass : fullscreenPasses)
    m_Passes.addPass("GenericFullscreen", pass, Tessel::Renderer::kRenderPassInactive);
  m_Passes.addPass("GenericMesh", "HairBack", Tessel::Renderer::kRenderPassInactive);
  m_Passes.addPass("GenericMesh", "HairFront", Tessel::Renderer::kRenderPassInactive);
  m_Passes.addPass("TemporalAA", "TemporalAA");

  // Written to the record directly, because the setters would switch the passes at once and leave
  // nothing for the call under test.
  Settings::QualitySettings& quality = Settings::ms_QualitySettings;
  quality.temporalAAEnabled = false;
  quality.smaaEnabled = true;
  quality.sssEnabled = true;
  quality.ssaoEnabled = false;
  quality.eyeAdaptationEnabled = true;
  quality.hairTransparentsEnabled = true;
  System::ms_Hdr10OutputEnabled = false;
  m_Log.clear();
  Settings::applyRenderPassSwitches();
  // All passes that the switches look for were registered above, so no search may miss.
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass"), 0u);

  struct Expectation
  {
    const char* type;
    const char* pass;
    bool active;
  };
  // SMAA is on, so SMAABlit must be off. TemporalAA is off, which has to reach both of its passes,
  // although they have different types.
  const Expectation expectations[] = {
      {"TemporalAA", "TemporalAA", false},          {"GenericFullscreen", "TemporalHistoryData", false},
      {"GenericFullscreen", "SMAAEdge", true},      {"GenericFullscreen", "SMAABlit", false},
      {"GenericFullscreen", "SSSVertical", true},   {"GenericFullscreen", "SSAOUpsampling", false},
      {"GenericFullscreen", "PostCombineEyeAdaptation", true},
      {"GenericFullscreen", "PostCombineAvgLum", true}, // HDR10 off decides over eye adaptation
      {"GenericFullscreen", "PostCombineAvgLumHDR", false},
      {"GenericMesh", "HairFront", true},
  };
  for (const Expectation& expectation : expectations)
    EXPECT_EQ(RenderPassTypesFixture::isActive(expectation.type, expectation.pass), expectation.active) << expectation.pass;
}

// The switch also sets two static parameters of the TemporalAA pass class. The history pass is not
// registered here: that is reported once, and the parameters are set all the same.
TEST_F(SettingsSwitchTest, TemporalAASwitchSetsItsParametersEvenWithoutPasses)
{
  using Tessel::Renderer::RenderPasses::TemporalAA;
  m_Passes.addPass("TemporalAA", "TemporalAA", Tessel::Renderer::kRenderPassInactive);
  Settings::ms_QualitySettings.temporalAAEnabled = false;
  // Away from the 0.3 that switching on stores, so that the change can be seen.
  TemporalAA::ms_SharpeningAmount = 1.0f;
  Settings::setTemporalAAEnabled(true);
  EXPECT_TRUE(Settings::isTemporalAAEnabled());
  EXPECT_TRUE(RenderPassTypesFixture::isActive("TemporalAA", "TemporalAA"));
  EXPECT_EQ(m_Log.count("Couldn't find Render Pass 'TemporalHistoryData'...", Logging::kError), 1u);
  EXPECT_FLOAT_EQ(TemporalAA::ms_SharpeningAmount, 0.3f);
  EXPECT_FLOAT_EQ(TemporalAA::ms_MipBias, -1.0f);

  // A marker: 0.7 would go back to 0.3 if the second call with the same value did any work.
  TemporalAA::ms_SharpeningAmount = 0.7f;
  Settings::setTemporalAAEnabled(true);
  EXPECT_FLOAT_EQ(TemporalAA::ms_SharpeningAmount, 0.7f) << "an equal value does nothing";
  Settings::setTemporalAAEnabled(false);
  EXPECT_FALSE(RenderPassTypesFixture::isActive("TemporalAA", "TemporalAA"));
  // Switching off returns the mip bias from -1 to 0 but leaves the sharpening amount alone, so the
  // 0.7 is still there.
  EXPECT_FLOAT_EQ(TemporalAA::ms_MipBias, 0.0f);
  EXPECT_FLOAT_EQ(TemporalAA::ms_SharpeningAmount, 0.7f);
  // The amount is static and the switch does not reset it, so it is put back to the value given at
  // the start of the test.
  TemporalAA::ms_SharpeningAmount = 1.0f;
}
