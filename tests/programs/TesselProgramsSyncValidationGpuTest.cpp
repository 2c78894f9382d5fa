// The default frames of the game and of the renderer host (after the shipped effect's prewarming),
// and the host's frame with its debug windows open, the scene resources' debug shapes and the
// dynamic objects view, recorded for 120 frames under the validation layer's synchronisation
// checks: every read of a buffer or image waits for the write before it, and no write races
// another. The shipped effect's force field pulls on its sprites in the host's default frames, so
// the force-field pass's waits on the dispatch arguments, the particles and their extension data
// are among those checked (each left out makes that run report hazards).

#include "TesselProgramRun.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Tessel::Renderer::Testing::TemporaryDirectory;
using namespace Tessel::Testing;
namespace fs = std::filesystem;

struct FrameCase
{
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  // A line the run prints when it took the path the case names; null for none.
  const char* shows = nullptr;
};

void PrintTo(const FrameCase& p_Case, std::ostream* p_Stream)
{
  *p_Stream << p_Case.name;
}

const FrameCase kFrameCases[] = {
    {"GameDefault", VANTREL_EXECUTABLE, {"--headless", "--frames", "120", "--size", "320x180"}},
    {"HostDefault", TESSEL_RENDERER_HOST_EXECUTABLE, {"--headless", "--frames", "120", "--size", "320x180", "--data", ".", "--prewarm"},
     "particles prewarmed in 31 off-screen frames"},
    {"HostDebugUi",
     TESSEL_RENDERER_HOST_EXECUTABLE,
     {"--headless", "--frames", "120", "--size", "320x180", "--data", ".", "--debug-ui", "--debug-geometry", "0x1FF7",
      "--debug-view", "Show Dynamic Objects"}},
};

// Lines of the output that carry p_Text, at most p_Limit of them, for the failure message.
std::string linesWith(const std::string& p_Output, const char* p_Text, size_t p_Limit = 12u)
{
  std::string lines;
  size_t found = 0u;
  size_t start = 0u;
  while (start < p_Output.size() && found < p_Limit)
  {
    const size_t end = std::min(p_Output.find('\n', start), p_Output.size());
    const std::string line = p_Output.substr(start, end - start);
    if (line.find(p_Text) != std::string::npos)
    {
      lines += line.substr(0u, 1200u) + "\n";
      ++found;
    }
    start = end + 1u;
  }
  return lines;
}

size_t countOf(const std::string& p_Output, const char* p_Text)
{
  size_t count = 0u;
  for (size_t at = p_Output.find(p_Text); at != std::string::npos; at = p_Output.find(p_Text, at + 1u))
    ++count;
  return count;
}

class SyncValidationGpuTest : public testing::TestWithParam<FrameCase>
{
};

// A copy of the shipped data with the validation layer switched on, which both programs read
// from the renderer's settings file of their data.
void copyDataWithValidation(const fs::path& p_Data)
{
  fs::copy(TESSEL_SOURCE_DATA_DIR, p_Data, fs::copy_options::recursive);
  removeRunOutputs(p_Data);
  std::string settings = readText(p_Data / "settings.vulkan.json");
  const size_t key = settings.find("\"validation_enabled\"");
  ASSERT_NE(key, std::string::npos);
  const size_t value = settings.find("false", key);
  ASSERT_NE(value, std::string::npos);
  settings.replace(value, 5u, "true");
  writeText(p_Data / "settings.vulkan.json", settings);
}

TEST_P(SyncValidationGpuTest, FramesRecordNoHazard)
{
  const FrameCase& c = GetParam();
  TemporaryDirectory scratch("tessel-sync-validation");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path data = scratch.path() / "data";
  copyDataWithValidation(data);
  if (HasFatalFailure())
    return;
  // The layer reads its feature switches from the environment the runs inherit.
  setenv("VK_LAYER_ENABLES", "VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT", 1);

  const ProgramRun run = runProgram(c.program, c.arguments, data, scratch.path());
  ASSERT_EQ(run.signal, 0) << run.output.substr(0u, 20000u);
  ASSERT_EQ(run.status, 0) << run.output.substr(0u, 20000u);
  // Without the layer the checks below would pass over a run that was never checked.
  ASSERT_NE(run.output.find("Enabling: 'VK_LAYER_KHRONOS_validation'"), std::string::npos) << run.output.substr(0u, 20000u);
  if (c.shows != nullptr)
    EXPECT_NE(run.output.find(c.shows), std::string::npos) << run.output.substr(0u, 4000u);
  EXPECT_EQ(countOf(run.output, "SYNC-HAZARD"), 0u) << linesWith(run.output, "SYNC-HAZARD");
  EXPECT_EQ(countOf(run.output, "[Vulkan Debug Layer]"), 0u) << linesWith(run.output, "[Vulkan Debug Layer]");
}

INSTANTIATE_TEST_SUITE_P(SyncValidation, SyncValidationGpuTest, testing::ValuesIn(kFrameCases),
                         [](const testing::TestParamInfo<FrameCase>& p_Info) { return std::string(p_Info.param.name); });

// The renderer host on back buffers down to a single texel, under the validation layer: images of
// one texel's height or width, and the passes' derived sizes of 0, give no validation message.
class RendererLetterSmallBackBufferGpuTest : public testing::TestWithParam<const char*>
{
};

TEST_P(RendererLetterSmallBackBufferGpuTest, TheHostRunsValidationClean)
{
  TemporaryDirectory scratch("tessel-small-back-buffer");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path data = scratch.path() / "data";
  copyDataWithValidation(data);
  if (HasFatalFailure())
    return;
  unsetenv("VK_LAYER_ENABLES");
  const ProgramRun run =
      runProgram(TESSEL_RENDERER_HOST_EXECUTABLE, {"--headless", "--frames", "3", "--size", GetParam(), "--data", "."}, data, scratch.path());
  ASSERT_EQ(run.signal, 0) << run.output.substr(0u, 20000u);
  EXPECT_EQ(run.status, 0) << run.output.substr(0u, 20000u);
  ASSERT_NE(run.output.find("Enabling: 'VK_LAYER_KHRONOS_validation'"), std::string::npos) << run.output.substr(0u, 20000u);
  EXPECT_EQ(countOf(run.output, "[Vulkan Debug Layer]"), 0u) << linesWith(run.output, "[Vulkan Debug Layer]");
  EXPECT_EQ(countOf(run.output, "ASSERT HIT"), 0u) << linesWith(run.output, "ASSERT HIT");
}

INSTANTIATE_TEST_SUITE_P(BackBuffer, RendererLetterSmallBackBufferGpuTest, testing::Values("64x36", "3x3", "1x1"),
                         [](const testing::TestParamInfo<const char*>& p_Info) {
                           std::string name = p_Info.param;
                           name[name.find('x')] = '_';
                           return "Size" + name;
                         });
} // namespace
