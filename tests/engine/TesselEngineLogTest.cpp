#include "TesselCoreLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

using namespace Tessel::Core;

// The renderer's threads write their own lines to the same stream while the game logs: a log
// line must reach the stream whole, or a reader of the log (a run's checks among them) finds its
// head on one line and its text on another.
TEST(EngineLog, ALineReachesTheStreamWholeWhileAnotherThreadWritesToIt)
{
  constexpr int kLines = 2000;
  const std::string logged = "[interleave] src/core/TesselCoreGameState(157) GameStateManager::pushGameState [0]: "
                             "Pushing game state 'Main'";
  Log log("interleave");
  ::testing::internal::CaptureStderr();
  std::thread other([] {
    for (int i = 0; i < kLines; ++i)
      std::fprintf(stderr, "[2] Renderer::frame: other\n");
  });
  for (int i = 0; i < kLines; ++i)
    log.logMessage("src/core/TesselCoreGameState", "GameStateManager::pushGameState", 157, 0, "Pushing game state 'Main'");
  other.join();
  std::istringstream output(::testing::internal::GetCapturedStderr());

  int loggedLines = 0, otherLines = 0;
  std::string line;
  while (std::getline(output, line))
  {
    if (line == logged)
      ++loggedLines;
    else if (line == "[2] Renderer::frame: other")
      ++otherLines;
    else
      ADD_FAILURE() << "a cut line: '" << line << "'";
    if (HasFailure())
      break;
  }
  EXPECT_EQ(loggedLines, kLines);
  EXPECT_EQ(otherLines, kLines);
}
