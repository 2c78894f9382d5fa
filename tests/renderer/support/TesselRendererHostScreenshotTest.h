#pragma once

// The renderer host run headless over a copy of the data directory at 320 x 180, and its
// screenshot read back; the data copy and the screenshots live in temporary directories, so the
// host's logs and caches never reach the checkout.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "support/TesselTestArguments.h"
#include "TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class HostScreenshotTest : public ::testing::Test
{
protected:
  static constexpr int32_t kShotWidth = 320;
  static constexpr int32_t kShotHeight = 180;

  // p_Prefix names the two temporary directories ("<prefix>-data", "<prefix>-shots").
  explicit HostScreenshotTest(const std::string& p_Prefix) : m_Data((p_Prefix + "-data").c_str()), m_Shots((p_Prefix + "-shots").c_str()) {}

  // The host a check program was given, else the one built with the tests.
  static std::string hostProgram()
  {
    for (const std::string& argument : Tessel::Testing::programArguments())
      if (argument.ends_with("/tessel_renderer_host"))
        return argument;
#ifdef TESSEL_RENDERER_HOST
    return TESSEL_RENDERER_HOST;
#else
    return std::string();
#endif
  }

  // The host draws on lavapipe; without it there is nothing to shoot.
  void SetUp() override
  {
    ASSERT_FALSE(hostProgram().empty()) << "no renderer host given";
    if (!std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.json") && getenv("VK_ICD_FILENAMES") == nullptr)
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(m_Data.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
  }

  // Switches the Khronos validation layer on in the data copy's settings file, for runs that
  // check their frames under it.
  void enableValidationInTheDataCopy()
  {
    const std::filesystem::path file = m_Data.path() / "settings.vulkan.json";
    std::ifstream in(file);
    std::string settings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = settings.find("\"validation_enabled\": false");
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, 27u, "\"validation_enabled\": true");
    std::ofstream(file) << settings;
  }

  // The screenshot's RGBA8 pixels after p_Frames frames; empty when the host failed.
  std::vector<uint8_t> shoot(const std::string& p_Options, const char* p_Name, uint32_t p_Frames = 10u)
  {
    const std::filesystem::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 '" + hostProgram() + "' --headless --size 320x180 --frames " +
        std::to_string(p_Frames) + " --data '" + m_Data.path().string() + "' --screenshot '" + file.string() + "' " + p_Options + " 2>&1");
    m_LastOutput = run.output;
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("Vulkan Debug Layer"), std::string::npos) << run.output.substr(0u, 6000u);
    return readPicture(file, kShotWidth, kShotHeight);
  }

  // A picture file's RGBA8 pixels; empty when it cannot be read or is not p_Width x p_Height.
  static std::vector<uint8_t> readPicture(const std::filesystem::path& p_File, int32_t p_Width, int32_t p_Height)
  {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Foundation::loadImageFileRGBA8(p_File.c_str(), width, height);
    if (pixels == nullptr || width != p_Width || height != p_Height)
    {
      free(pixels);
      return {};
    }
    std::vector<uint8_t> result(pixels, pixels + size_t(width) * size_t(height) * 4u);
    free(pixels);
    return result;
  }

  // Pixels whose colour channels differ by more than 24 in sum.
  static size_t differingPixels(const std::vector<uint8_t>& p_A, const std::vector<uint8_t>& p_B)
  {
    size_t count = 0u;
    for (size_t i = 0u; i + 3u < p_A.size(); i += 4u)
      if (std::abs(int(p_A[i]) - int(p_B[i])) + std::abs(int(p_A[i + 1u]) - int(p_B[i + 1u])) +
              std::abs(int(p_A[i + 2u]) - int(p_B[i + 2u])) > 24)
        ++count;
    return count;
  }

  TemporaryDirectory m_Data;
  TemporaryDirectory m_Shots;
  // What the last host run printed.
  std::string m_LastOutput;
};
} // namespace Tessel::Renderer::Testing
