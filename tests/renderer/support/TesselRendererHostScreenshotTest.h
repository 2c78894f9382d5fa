#pragma once

// The renderer host run headless over a copy of the data directory, ten frames at 320 x 180, and
// its screenshot read back; the data copy and the screenshots live in temporary directories.

#include "TesselRendererImageFile.h"
#include "support/TesselProcessRun.h"
#include "TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

  // The screenshot's RGBA8 pixels; empty when the host failed.
  std::vector<uint8_t> shoot(const std::string& p_Options, const char* p_Name)
  {
    const std::filesystem::path file = m_Shots.path() / p_Name;
    const Tessel::Testing::ProcessRun run = Tessel::Testing::runProcess(
        "TESSEL_HEADLESS=1 timeout -s KILL 300 '" TESSEL_RENDERER_HOST "' --headless --size 320x180 --frames 10 --data '" +
        m_Data.path().string() + "' --screenshot '" + file.string() + "' " + p_Options + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output.substr(0u, 6000u);
    EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output.substr(0u, 6000u);
    int32_t width = 0;
    int32_t height = 0;
    uint8_t* pixels = Foundation::loadImageFileRGBA8(file.c_str(), width, height);
    if (pixels == nullptr || width != kShotWidth || height != kShotHeight)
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
};
} // namespace Tessel::Renderer::Testing
