// Bad files of the renderer, each run of the renderer host with one file damaged: a garbage
// ImGui settings file ("media/imgui.ini") and a corrupt pipeline cache. The run ends within
// its deadline with exit status 0 and no assertion, and leaves a pipeline cache the driver
// can use again. The tests work in their own copy of data/, so the files damaged are copies.

#include "support/TesselProcessRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string readFile(const fs::path& p_Path)
{
  std::ifstream in(p_Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using HostRun = Tessel::Testing::ProcessRun;

// The renderer host headless for a few frames on the working directory; killed after 300 s (a slow machine is not a hang).
// What the checks read (the exit status, the output, the stored pipeline cache) does not depend
// on the back buffer's size: 320 x 180 instead of the shipped settings' 1920 x 1080 spares the CPU
// rasterizer 35 of every 36 pixels.
HostRun runHost()
{
  return Tessel::Testing::runProcess("TESSEL_HEADLESS=1 '" TESSEL_RENDERER_HOST
                                     "' --headless --size 320x180 --frames 3 --data . 2>&1");
}

bool vulkanDeviceAvailable()
{
  return fs::exists("/usr/share/vulkan/icd.d/lvp_icd.json") || getenv("VK_ICD_FILENAMES") != nullptr;
}

void expectCleanRun(const HostRun& p_Run)
{
  EXPECT_EQ(p_Run.status, 0) << p_Run.output.substr(0u, 6000u);
  EXPECT_EQ(p_Run.output.find("ASSERT HIT"), std::string::npos) << p_Run.output.substr(0u, 6000u);
}

// The pipeline cache the host leaves: the one file in "media/pipeline_caches".
fs::path pipelineCacheFile()
{
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator("media/pipeline_caches", error))
    if (entry.path().extension() == ".pcache")
      return entry.path();
  return {};
}

uint32_t u32At(const std::string& p_Bytes, size_t p_Offset)
{
  uint32_t value = 0u;
  for (size_t i = 0u; i < 4u; ++i)
    value |= uint32_t(uint8_t(p_Bytes[p_Offset + i])) << (8u * i);
  return value;
}

TEST(RendererBadInputGpuTest, AGarbageImGuiSettingsFileIsNoHarm)
{
  if (!vulkanDeviceAvailable())
    GTEST_SKIP() << "no Vulkan device";
  struct Case
  {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"text and binary", std::string("this is not an ImGui settings file\n=\n[[[\n\x00\xff\xfe[Window][\x01\x02", 55u)},
      {"unterminated section, values out of range, one long line",
       "[Window][Log\nPos=-99999999999,99999999999\nSize=0,-1\nCollapsed=7\n" + std::string(1u << 20u, 'x') + "\n[Window]["},
  };
  fs::create_directories("media");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::ofstream("media/imgui.ini", std::ios::binary | std::ios::trunc) << c.content;
    expectCleanRun(runHost());
  }
}

TEST(RendererBadInputGpuTest, ACorruptPipelineCacheIsReplacedByAUsableOne)
{
  if (!vulkanDeviceAvailable())
    GTEST_SKIP() << "no Vulkan device";
  // A first run names the cache file of this device and leaves the driver's data in it.
  expectCleanRun(runHost());
  const fs::path cache = pipelineCacheFile();
  ASSERT_FALSE(cache.empty()) << "the host stored no pipeline cache";
  const std::string good = readFile(cache);
  ASSERT_GE(good.size(), 32u);

  std::string wrongDevice = good;
  wrongDevice[16] = char(wrongDevice[16] ^ 0x5A); // the cache UUID
  std::string tail = good;
  tail.append(4096u, '\xA5');
  std::string hugeHeaderSize = good;
  hugeHeaderSize[0] = hugeHeaderSize[1] = hugeHeaderSize[2] = hugeHeaderSize[3] = '\xFF';
  struct Case
  {
    const char* name;
    std::string content;
  };
  const Case cases[] = {
      {"garbage", std::string(300u, '\x7F')},
      {"truncated header", good.substr(0u, 8u)},
      {"another device", wrongDevice},
      {"header size beyond the file", hugeHeaderSize},
      {"garbage after the driver's data", tail},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << c.content;
    expectCleanRun(runHost());
    // What the run stored starts with a header of this driver: size 32, version one, vendor.
    const std::string stored = readFile(cache);
    ASSERT_GE(stored.size(), 32u);
    EXPECT_EQ(u32At(stored, 0u), 32u);
    EXPECT_EQ(u32At(stored, 4u), 1u);
    EXPECT_EQ(u32At(stored, 8u), u32At(good, 8u));
  }
}
} // namespace
