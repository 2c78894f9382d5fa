#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace Settings = Tessel::Renderer::Settings;
namespace Logging = Tessel::Renderer::Logging;

namespace
{
// Runs in a temporary directory and restores the settings it changes.
class SettingsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousCurrentDirectory = std::filesystem::current_path();
    m_PreviousWorkingDirectory = Settings::workingDirectory.c_str();
    m_PreviousFlags = Settings::getFlags();
    m_PreviousLevel = Logging::getMinimumLevel();
    m_PreviousTool = Settings::errorReportTool.c_str();
    m_PreviousWebhook = Settings::errorReportWebhook.c_str();
  }
  void TearDown() override
  {
    std::filesystem::current_path(m_PreviousCurrentDirectory);
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::setFlags(m_PreviousFlags);
    Logging::setMinimumLevel(m_PreviousLevel);
    Settings::errorReportTool = m_PreviousTool.c_str();
    Settings::errorReportWebhook = m_PreviousWebhook.c_str();
  }

  std::string writeSettings(const std::string& p_Text)
  {
    const std::filesystem::path path = m_Directory / "renderer_settings.json";
    std::ofstream(path) << p_Text;
    return path.string();
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary{"tessel-settings"};
  const std::filesystem::path m_Directory = m_Temporary.path();
  std::filesystem::path m_PreviousCurrentDirectory;
  std::string m_PreviousWorkingDirectory;
  std::string m_PreviousTool;
  std::string m_PreviousWebhook;
  uint8_t m_PreviousFlags = 0u;
  uint8_t m_PreviousLevel = 1u;
};
} // namespace

TEST(SettingsDefaults, HoldBeforeAnyFileIsRead)
{
  EXPECT_STREQ(Settings::rendererConfig.c_str(), "simple");
  EXPECT_STREQ(Settings::materialPassConfig.c_str(), "simple");
  EXPECT_STREQ(Settings::gpuProgramConfig.c_str(), "vulkan");
  EXPECT_EQ(Settings::backbufferSize, glm::uvec2(1920u, 1080u));
  EXPECT_EQ(Settings::minBackbufferSize, glm::uvec2(1280u, 720u));
  EXPECT_EQ(Settings::volumeResolution, glm::uvec3(160u, 90u, 128u));
  EXPECT_EQ(Settings::cubeMapProcessingResolution, glm::uvec2(256u, 256u));
  EXPECT_TRUE(Settings::qualityFeatureNames.empty());
}

TEST_F(SettingsTest, TheWorkingDirectoryComesFromTheCurrentDirectoryAndTheDirectoryFiles)
{
  struct Case
  {
    const char* workingDir; // null: no file
    const char* rendererDir;
    const char* suffix;
  };
  const Case cases[] = {
      {nullptr, nullptr, "/"},
      {"../game\n", nullptr, "/../game/"},
      {nullptr, "renderer\\data", "/renderer/data/"},
      {"a//b/", "\\\\c\\", "/a/b/c/"},
      {"", nullptr, "/"},
  };
  std::filesystem::current_path(m_Directory);
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.suffix);
    std::filesystem::remove("working_dir");
    std::filesystem::remove("renderer_dir");
    if (testCase.workingDir)
      std::ofstream("working_dir") << testCase.workingDir;
    if (testCase.rendererDir)
      std::ofstream("renderer_dir") << testCase.rendererDir;
    Settings::extendedChecksEnabled = true;
    Settings::init();
    EXPECT_FALSE(Settings::extendedChecksEnabled);
    EXPECT_EQ(std::string(Settings::workingDirectory.c_str()), m_Directory.string() + testCase.suffix);
  }
}

TEST_F(SettingsTest, EachFlagIsSetOnlyByTheValueTrue)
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
    Settings::setFlags(0xFFu);
    ASSERT_TRUE(Settings::load(writeSettings(std::string("{ \"") + testCase.key + "\": true }").c_str()));
    EXPECT_EQ(Settings::getFlags(), testCase.flag);
    ASSERT_TRUE(Settings::load(writeSettings(std::string("{ \"") + testCase.key + "\": false }").c_str()));
    EXPECT_EQ(Settings::getFlags(), 0u);
    ASSERT_TRUE(Settings::load(writeSettings(std::string("{ \"") + testCase.key + "\": 1 }").c_str()));
    EXPECT_EQ(Settings::getFlags(), 0u);
  }
}

TEST_F(SettingsTest, LogLevelAndErrorReportKeysAreRead)
{
  Logging::setMinimumLevel(1u);
  ASSERT_TRUE(Settings::load(writeSettings(R"({
    // comments are allowed
    "log_reporting_level": 3,
    "error_report_webhook": "https://hooks.invalid/x",
    "error_report_tool": "tools/curl/curl"
  })").c_str()));
  EXPECT_EQ(Logging::getMinimumLevel(), 3u);
  EXPECT_STREQ(Settings::errorReportWebhook.c_str(), "https://hooks.invalid/x");
  EXPECT_STREQ(Settings::errorReportTool.c_str(), "tools/curl/curl");

  ASSERT_TRUE(Settings::load(writeSettings("{}").c_str()));
  EXPECT_EQ(Logging::getMinimumLevel(), 3u) << "without the key the level stays";
}

TEST_F(SettingsTest, UnreadableOrBrokenFilesChangeNothing)
{
  Settings::setFlags(Settings::kFinalBuild);
  EXPECT_FALSE(Settings::load((m_Directory / "missing.json").c_str()));
  EXPECT_FALSE(Settings::load(writeSettings("{ \"final_build\": fal").c_str()));
  EXPECT_FALSE(Settings::load(writeSettings("[true]").c_str()));
  EXPECT_EQ(Settings::getFlags(), Settings::kFinalBuild);
}
