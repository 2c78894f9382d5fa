// The game's video options as a player leaves them in the user settings: vertical
// synchronisation off and a cap of 4 frames a second (well below what the machine draws at
// 160 x 90) reach the renderer, which makes its swap chain anew with the present mode chosen
// again and holds every frame to the cap.

#include "TesselProgramRun.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using Tessel::Renderer::Testing::TemporaryDirectory;
using namespace Tessel::Testing;
namespace fs = std::filesystem;

size_t countOf(const std::string& p_Output, const char* p_Text)
{
  size_t count = 0u;
  for (size_t at = p_Output.find(p_Text); at != std::string::npos; at = p_Output.find(p_Text, at + 1u))
    ++count;
  return count;
}
} // namespace

TEST(RendererShippedGameOptions, RendererShippedVsyncOffAndAFrameCapHoldTheGamesFrames)
{
  TemporaryDirectory scratch("tessel-shipped-game-options");
  ASSERT_FALSE(scratch.path().empty());
  const fs::path data = scratch.path() / "data";
  fs::copy(TESSEL_SOURCE_DATA_DIR, data, fs::copy_options::recursive);
  removeRunOutputs(data);
  writeText(data / "usersettings.ini", readText(data / "usersettings.ini") + "vsync_enabled = Off\nmax_frame_rate = 4\n");

  const ProgramRun run = runProgram(VANTREL_EXECUTABLE, {"--headless", "--frames", "60", "--size", "160x90"}, data, scratch.path());
  ASSERT_EQ(run.signal, 0) << outputEnd(run.output);
  ASSERT_EQ(run.status, 0) << outputEnd(run.output);
  // Chosen at the start and again for the switched-off synchronisation.
  EXPECT_GE(countOf(run.output, "Checking present mode to use..."), 2u) << outputEnd(run.output);
  const size_t line = run.output.find("frame 60: mean frame time ");
  ASSERT_NE(line, std::string::npos) << outputEnd(run.output);
  const double milliseconds = std::strtod(run.output.c_str() + line + 26u, nullptr);
  EXPECT_GE(milliseconds, 249.0) << run.output.substr(line, 60u);
}
