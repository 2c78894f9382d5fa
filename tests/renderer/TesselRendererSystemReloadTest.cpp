/*
 * These tests register the render process's directory watches, feed them file changes, and load
 * ImGui themes, all without a Vulkan device. The watch fixture points the global settings at a
 * temporary directory and replaces the watcher's clock, so time moves only when a test changes
 * s_NowMs. Watches live in one global list: a test finds its own by index past the count taken in
 * SetUp, and the fixture removes them by name. The theme fixture shares only the idea of a
 * temporary working directory and checks the global ImGui style after each load.
 */
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererImGuiContext.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Tessel::Renderer::Foundation::DirectoryWatcher;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::String;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
namespace WatchInternal = Tessel::Renderer::Foundation::Internal;
namespace fs = std::filesystem;

// Cleanup goes by these names. A watch registered under a name not listed here would stay in the
// global list and fail the count check in TearDown.
constexpr const char* kWatchNames[] = {"ConfigFiles", "SettingsFile", "GpuPrograms", "Scripts"};

uint64_t s_NowMs = 0u;
uint64_t fakeClock()
{
  return s_NowMs;
}

// Global because a watch callback is a plain function pointer and cannot carry a test's state;
// SetUp clears it.
std::vector<std::string> s_ReportedPaths;
void recordPath(const String& p_Path)
{
  s_ReportedPaths.emplace_back(p_Path.c_str());
}

// A working directory with the directories the render process watches; the settings the watch
// registration reads are restored afterwards, and every watch it made is removed.
class RenderProcessWatchTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The old values are copied before anything is overwritten, since the settings are
    // process-wide and TearDown has to put them back.
    m_PreviousFlags = Settings::getFlags();
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    m_PreviousGpuProgramConfig = Settings::ms_GpuProgramConfig.c_str();
    // The directories must exist before registration; a watch on a missing one gets a null handle.
    for (const char* directory : {"config", "assets/shaders", "assets/scripts"})
      fs::create_directories(m_Directory.path() / directory);
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    // No such file: the GPU program load only warns, so the phase needs no device.
    Settings::ms_GpuProgramConfig = "missing";
    // Watches from before the test are left alone; indices from this count onwards belong to the
    // test.
    m_WatchCountBefore = WatchInternal::g_WatchedDirectories.size();
    s_ReportedPaths.clear();
    s_NowMs = 1000000u;
    DirectoryWatcher::setClock(&fakeClock);
  }

  void TearDown() override
  {
    // Removal comes before the count check, which then shows that exactly the earlier number of
    // watches is left.
    removeOwnWatches();
    EXPECT_EQ(WatchInternal::g_WatchedDirectories.size(), m_WatchCountBefore);
    DirectoryWatcher::setClock(nullptr);
    Settings::ms_GpuProgramConfig = m_PreviousGpuProgramConfig.c_str();
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::setFlags(m_PreviousFlags);
  }

  static void removeOwnWatches()
  {
    for (const char* name : kWatchNames)
    {
      // Repeats until no entry has the name, so several watches under one name are removed too.
      while (std::any_of(WatchInternal::g_WatchedDirectories.begin(), WatchInternal::g_WatchedDirectories.end(),
                         [&](const WatchInternal::WatchedDirectory& p_Watch) { return p_Watch.name == Name(name); }))
        DirectoryWatcher::unwatchDirectory(Name(name));
    }
  }

  // The watches added since SetUp, in registration order.
  static std::vector<const WatchInternal::WatchedDirectory*> addedWatches(size_t p_Before)
  {
    // The pointers refer to entries of the global list, so use them before watches are added or
    // removed.
    std::vector<const WatchInternal::WatchedDirectory*> added;
    for (size_t i = p_Before; i < WatchInternal::g_WatchedDirectories.size(); ++i)
      added.push_back(&WatchInternal::g_WatchedDirectories[i]);
    return added;
  }

  void advanceAndUpdate(uint64_t p_Milliseconds)
  {
    s_NowMs += p_Milliseconds;
    DirectoryWatcher::update();
  }

  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-render-process"};
  std::string m_PreviousWorkingDirectory;
  std::string m_PreviousGpuProgramConfig;
  uint8_t m_PreviousFlags = 0u;
  size_t m_WatchCountBefore = 0u;
};
} // namespace

TEST_F(RenderProcessWatchTest, WatchesFollowTheTwoHotReloadingSwitches)
{
  struct Expected
  {
    const char* name;
    bool subtree;
  };
  struct Case
  {
    bool configHotReloadingDisabled;
    bool gpuProgramHotReloadingDisabled;
    std::vector<Expected> watches;
  };
  // Neither switch controls "Scripts", so it appears in all four cases. With only configuration
  // reloading disabled, "ConfigFiles" and "SettingsFile" drop out and two watches remain.
  const Case cases[] = {
      {false, false, {{"ConfigFiles", false}, {"SettingsFile", false}, {"GpuPrograms", true}, {"Scripts", true}}},
      {true, false, {{"GpuPrograms", true}, {"Scripts", true}}},
      {false, true, {{"ConfigFiles", false}, {"SettingsFile", false}, {"Scripts", true}}},
      {true, true, {{"Scripts", true}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string("config disabled ") + (c.configHotReloadingDisabled ? "1" : "0") + ", gpu program disabled " +
                 (c.gpuProgramHotReloadingDisabled ? "1" : "0"));
    // Starts from zero rather than the current flags, so no other flag influences a case.
    uint8_t flags = 0u;
    if (c.configHotReloadingDisabled)
      flags |= Settings::kConfigHotReloadingDisabled;
    if (c.gpuProgramHotReloadingDisabled)
      flags |= Settings::kGpuProgramHotReloadingDisabled;
    Settings::setFlags(flags);

    System::RenderProcess::watchDirectoriesAndLoadGpuPrograms();

    const auto added = addedWatches(m_WatchCountBefore);
    // Stops the test on a mismatch, because the loop below indexes the expected list with the same
    // i.
    ASSERT_EQ(added.size(), c.watches.size());
    for (size_t i = 0u; i < added.size(); ++i)
    {
      EXPECT_EQ(added[i]->name, Name(c.watches[i].name)) << c.watches[i].name;
      EXPECT_EQ(added[i]->watchSubtree, c.watches[i].subtree) << c.watches[i].name;
      EXPECT_NE(added[i]->handle, nullptr) << c.watches[i].name;
    }
    // Without this the next case would count these as well: the second would find 4 + 2 = 6
    // watches instead of 2.
    removeOwnWatches();
  }
  EXPECT_EQ(m_Log.count("Invalid directory to watch provided!"), 0u);
  // The configuration loads even when no watch is made.
  EXPECT_EQ(m_Log.count("Failed to load GPU program config file 'missing.gpu_program_config.json'!"), 4u);
}

TEST_F(RenderProcessWatchTest, ConfigurationWatchesReportTheConfigDirectoryAndTheWorkingDirectoryOnly)
{
  System::watchConfigurationDirectories();
  const auto added = addedWatches(m_WatchCountBefore);
  ASSERT_EQ(added.size(), 2u);
  for (const WatchInternal::WatchedDirectory* watch : added)
    EXPECT_EQ(watch->callback, &System::onConfigFileChanged);
  // Recorded instead of reloaded: the reload needs a device.
  for (size_t i = m_WatchCountBefore; i < WatchInternal::g_WatchedDirectories.size(); ++i)
    WatchInternal::g_WatchedDirectories[i].callback = &recordPath;

  // Neither this new subdirectory nor the file written into it may be reported, as both watches
  // are registered without their subtrees. The scripts file is likewise too deep for the working
  // directory's watch.
  fs::create_directories(m_Directory.path() / "config" / "old");
  m_Directory.writeFile("config/simple.renderer_config.json", "{}");
  m_Directory.writeFile("settings.vulkan.json", "{}");
  m_Directory.writeFile("config/old/simple.renderer_config.json", "{}");
  m_Directory.writeFile("assets/scripts/ignored.json", "{}");
  // The first update notices the changes at time 1000000; the second runs at 1000251, once the
  // files have been quiet long enough to be reported.
  advanceAndUpdate(0u);
  advanceAndUpdate(251u);

  // Sorted so that the check does not depend on which watch reports first. The paths are relative
  // to the watched directory, hence no "config/" prefix.
  std::sort(s_ReportedPaths.begin(), s_ReportedPaths.end());
  EXPECT_EQ(s_ReportedPaths, (std::vector<std::string>{"settings.vulkan.json", "simple.renderer_config.json"}));
}

TEST_F(RenderProcessWatchTest, ConfigurationWatchOnAMissingDirectoryWarnsAndStays)
{
  fs::remove_all(m_Directory.path() / "config");
  System::watchConfigurationDirectories();
  const auto added = addedWatches(m_WatchCountBefore);
  // The failed watch still takes its place in the list, with a null handle, and the working
  // directory's watch is registered after it regardless.
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0]->name, Name("ConfigFiles"));
  EXPECT_EQ(added[0]->handle, nullptr);
  EXPECT_NE(added[1]->handle, nullptr);
  EXPECT_EQ(m_Log.count("Invalid directory to watch provided!", 3), 1u);
}

TEST_F(RenderProcessWatchTest, ChangedFileWithoutJsonInItsNameIsIgnored)
{
  // The match is case-sensitive and needs the whole ".json": "config.JSON" and the shortened
  // ".jso" both fail it.
  for (const char* path : {"notes.txt", "settings.vulkan.jso", "config.JSON", ""})
  {
    SCOPED_TRACE(path);
    System::onConfigFileChanged(String(path));
  }
  EXPECT_EQ(m_Log.count("changed, reconfiguring renderer"), 0u);
  // An ignored file leaves no log line at all. The capture is a fixture member, so this covers
  // SetUp too.
  EXPECT_TRUE(m_Log.lines().empty());
}

namespace
{
class ImGuiThemeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    fs::create_directories(m_Directory.path() / "imgui_themes");
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
  }
  // Runs before m_Directory is destroyed, so the settings no longer point into it by then.
  void TearDown() override { Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str()); }

  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::Renderer::Testing::HeadlessImGui m_ImGui;
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-imgui-theme"};
  std::string m_PreviousWorkingDirectory;
};
} // namespace

TEST_F(ImGuiThemeTest, ThemeFileSetsItsColoursAndAnUnreadableOneKeepsTheStyle)
{
  // Covers both colour notations: an array of 0 to 255 components and a hexadecimal string.
  m_Directory.writeFile("imgui_themes/night.json",
                        R"({"theme": {"color_text": [64, 128, 192], "color_base_alternative": "#1A1A1A"}})");
  // Cut off in the middle, so the file can be opened but not parsed.
  m_Directory.writeFile("imgui_themes/broken.json", "{ \"theme\": ");
  Tessel::Renderer::ImGuiSupport::loadTheme("night");
  const ImVec4 text = ImGui::GetStyle().Colors[ImGuiCol_Text];
  EXPECT_FLOAT_EQ(text.x, 64.0f / 255.0f);
  EXPECT_FLOAT_EQ(text.y, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(text.z, 192.0f / 255.0f);
  // An array colour is opaque.
  EXPECT_EQ(text.w, 1.0f);
  // 0x1A is 26, so each channel becomes 26 / 255, about 0.102; the alternative base colour ends up
  // as the window background.
  EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, 26.0f / 255.0f);
  EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].w, 1.0f);
  EXPECT_EQ(m_Log.count("Failed to load ImGui theme"), 0u);

  for (const char* theme : {"missing", "broken"})
  {
    SCOPED_TRACE(theme);
    Tessel::Renderer::ImGuiSupport::loadTheme(theme);
    // Still the red component set by "night": a failed load leaves the earlier style in place.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, 64.0f / 255.0f);
  }
  // Both names fail to load, but only "broken" gets as far as the parser, hence two messages here
  // and one below.
  EXPECT_EQ(m_Log.count("Failed to load ImGui theme from '", 3), 2u);
  EXPECT_EQ(m_Log.count("Failed parsing JSON document '", 3), 1u);

  // A name that leads out of the themes' folder is no theme name: the file there is not read.
  m_Directory.writeFile("outside.json", R"({"theme": {"color_text": [255, 0, 0]}})");
  for (const char* theme : {"../outside", "..", "night/../../outside"})
  {
    SCOPED_TRACE(theme);
    Tessel::Renderer::ImGuiSupport::loadTheme(theme);
    // Reading outside.json would turn this component into 255 / 255 = 1, so the unchanged value
    // shows that the file was not applied.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().Colors[ImGuiCol_Text].x, 64.0f / 255.0f);
  }
  EXPECT_EQ(m_Log.count("is no theme name", 3), 3u);
}
