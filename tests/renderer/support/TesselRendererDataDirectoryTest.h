#pragma once
// A renderer gpu test run inside a temporary copy of the data directory. The renderer reads every
// file relative to the working directory, so the test moves into the copy once its settings are
// written and moves back when it ends; it starts once per process, so a second test in the same
// process is skipped.

#include "TesselRendererSystem.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Tessel::Renderer::Testing
{
class RendererDataDirectoryTest : public ::testing::Test
{
protected:
  // With p_Configuration, the test enters the copy with that renderer configuration before it
  // runs; without, it calls enterDataDirectory itself.
  explicit RendererDataDirectoryTest(const char* p_DirectoryPrefix, const char* p_Configuration = nullptr)
      : m_Directory(p_DirectoryPrefix), m_Configuration(p_Configuration != nullptr ? p_Configuration : "")
  {
  }

  void SetUp() override
  {
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    m_PreviousDirectory = std::filesystem::current_path();
    if (!m_Configuration.empty())
      enterDataDirectory(m_Configuration);
  }

  void TearDown() override
  {
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
  }

  // The settings validated for the renderer configuration p_Configuration, then the working
  // directory moved into the copy.
  void enterDataDirectory(const std::string& p_Configuration, const std::string& p_Quality = "high")
  {
    m_Directory.writeValidatedRendererSettings(p_Configuration, p_Quality);
    std::filesystem::current_path(m_Directory.path());
  }

  // The renderer configuration p_Name made from the shipped "simple" one: its render steps
  // replaced by p_Steps (a JSON array), or the shipped steps kept when p_Steps is null.
  void writeConfigurationFromShipped(const std::string& p_Name, const char* p_Steps)
  {
    std::string text = readText(m_Directory.path() / "config" / "simple.renderer_config.json");
    const size_t steps = text.find("\"renderSteps\"");
    ASSERT_NE(steps, std::string::npos);
    if (p_Steps != nullptr)
      text = text.substr(0u, steps) + "\"renderSteps\": " + p_Steps + "\n}";
    m_Directory.writeFile(("config/" + p_Name + ".renderer_config.json").c_str(), text);
  }

  // False without a device (the caller skips). A device that cannot start the render process
  // fails the test rather than skipping it.
  static bool startRenderer()
  {
    System::init(false, 2u);
    if (!System::ms_Initialized || !SystemVulkan::isInitialized())
      return false;
    const bool started = System::initRenderProcess();
    EXPECT_TRUE(started) << "the render process did not start";
    return started;
  }

  static std::string readText(const std::filesystem::path& p_Path)
  {
    std::ifstream file(p_Path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  TemporaryDirectory m_Directory;
  std::filesystem::path m_PreviousDirectory;
  std::string m_Configuration;
};
} // namespace Tessel::Renderer::Testing
