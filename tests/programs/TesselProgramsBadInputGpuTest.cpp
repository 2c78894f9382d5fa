// The game and the renderer host as a user starts them: bad options end with the usage and
// status 2, data the renderer cannot use with one line naming the file and status 1, a good
// run with status 0; every run ends by itself (CTest's TIMEOUT bounds one that hangs) and
// without an assertion.

#include "TesselProgramRun.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Tessel::Renderer::Testing::TemporaryDirectory;
using namespace Tessel::Testing;
namespace fs = std::filesystem;

enum class Program
{
  kGame,
  kHost,
};

struct Case
{
  std::string name;
  Program program;
  std::vector<std::string> arguments;
  // Changes the copy of the shipped data the program runs on; null: the data as shipped.
  std::function<void(const fs::path&)> breakData;
  int status;
  // A text the output must hold; empty for none.
  const char* message;
};

const char* const kRendererConfig = "config/simple.renderer_config.json";

void emptyConfiguration(const fs::path& p_Data)
{
  writeText(p_Data / kRendererConfig, "");
}
void truncatedConfiguration(const fs::path& p_Data)
{
  const std::string text = readText(p_Data / kRendererConfig);
  writeText(p_Data / kRendererConfig, text.substr(0u, text.size() / 2u));
}
void malformedConfiguration(const fs::path& p_Data)
{
  writeText(p_Data / kRendererConfig, "{ \"name\": \"Simple\",, \"images\": [] }");
}
void brokenShader(const fs::path& p_Data)
{
  writeText(p_Data / "assets/shaders/fullscreen/composite.frag.glsl", "#version 450\nvoid main() { not glsl }\n");
}

void missingMaterialPasses(const fs::path& p_Data)
{
  fs::remove(p_Data / "config/simple.matpass_config.json");
}
void noData(const fs::path& p_Data)
{
  fs::remove_all(p_Data);
  fs::create_directories(p_Data);
}

std::vector<Case> cases()
{
  std::vector<Case> all = {
      {"GameNegativeFrameCount", Program::kGame, {"--headless", "--frames", "-1"}, nullptr, 2, "not '-1'"},
      {"GameZeroFrames", Program::kGame, {"--headless", "--frames", "0"}, nullptr, 2, "not '0'"},
      {"GameWordAsFrameCount", Program::kGame, {"--headless", "--frames", "abc"}, nullptr, 2, "not 'abc'"},
      {"GameFrameCountTooLarge", Program::kGame, {"--headless", "--frames", "99999999999"}, nullptr, 2, "not '99999999999'"},
      {"GameMistypedOption", Program::kGame, {"--headless", "--frame", "30"}, nullptr, 2, "unknown option '--frame'"},
      // Past the renderer's interval for the missing-camera warning: the game's camera is there.
      // The good runs pass on their status and log, which the back buffer's size does not change:
      // the game's 130 frames are drawn at 160 x 90, the host's at 320 x 180 (the host's start at
      // its default size is renderer_host_smoke's).
      {"GameGoodRun", Program::kGame, {"--headless", "--frames", "130", "--size", "160x90"}, nullptr, 0, ""},
      {"HostNegativeFrameCount", Program::kHost, {"--headless", "--frames", "-1"}, nullptr, 2, "--frames needs a whole number"},
      {"HostUnknownOption", Program::kHost, {"--headless", "--fast"}, nullptr, 2, "unknown option '--fast'"},
      {"HostMissingDataDirectory", Program::kHost, {"--headless", "--data", "no/such/directory"}, nullptr, 2, "cannot enter the data directory"},
      {"HostGoodRun", Program::kHost, {"--headless", "--frames", "3", "--data", ".", "--size", "320x180"}, nullptr, 0, ""},
  };
  // Both programs meet the same bad data.
  struct BadData
  {
    const char* name;
    std::function<void(const fs::path&)> breakData;
    const char* message;
  };
  const BadData badData[] = {
      {"WithoutData", noData, "default.resource_pool_config.json"},
      {"EmptyConfiguration", emptyConfiguration, "The document is empty."},
      {"TruncatedConfiguration", truncatedConfiguration, "simple.renderer_config.json': it is not valid JSON"},
      {"MalformedConfiguration", malformedConfiguration, "simple.renderer_config.json': it is not valid JSON"},
      {"ShaderThatDoesNotCompile", brokenShader, "'fullscreen/composite.frag.glsl' does not compile"},
      {"MissingMaterialPasses", missingMaterialPasses, "simple.matpass_config.json': the file is missing"},
  };
  for (const BadData& bad : badData)
  {
    all.push_back({std::string("Game") + bad.name, Program::kGame, {"--headless", "--frames", "3"}, bad.breakData, 1, bad.message});
    all.push_back({std::string("Host") + bad.name, Program::kHost, {"--headless", "--frames", "3", "--data", "."}, bad.breakData,
                   1, bad.message});
  }
  return all;
}

void PrintTo(const Case& p_Case, std::ostream* p_Stream)
{
  *p_Stream << p_Case.name;
}

class ProgramsBadInputGpuTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ProgramsBadInputGpuTest, EndsInTimeWithItsMessageAndStatus)
{
  const Case& c = GetParam();
  TemporaryDirectory scratch("tessel-programs");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path data = scratch.path() / "data";
  fs::copy(TESSEL_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
  removeRunOutputs(data);
  if (c.breakData)
    c.breakData(data);

  const std::string program = c.program == Program::kGame ? VANTREL_EXECUTABLE : TESSEL_RENDERER_HOST_EXECUTABLE;
  // A fresh data copy has no shader cache: the run compiles every program first, which on a
  // loaded machine takes minutes; the run is waited for until it ends.
  const ProgramRun run = runProgram(program, c.arguments, data, scratch.path());
  ASSERT_NE(run.status, -1) << "did not exit:\n" << run.output;
  EXPECT_EQ(run.status, c.status) << run.output;
  if (c.message[0] != '\0')
  {
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
  if (c.status == 2)
  {
    EXPECT_NE(run.output.find("usage:"), std::string::npos) << run.output;
  }
  if (c.status == 1)
  {
    EXPECT_NE(run.output.find("the renderer did not start: "), std::string::npos) << run.output;
  }
  EXPECT_EQ(run.output.find("ASSERT HIT"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Failed to find camera with the name 'ActiveCamera'"), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Runs, ProgramsBadInputGpuTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& p_Info) { return p_Info.param.name; });
} // namespace
