// A refusal of memory that nothing catches, on any thread, ends the run with one line and exit
// status 1 instead of the abort of an uncaught exception; any other uncaught exception still
// aborts.

#include "TesselRendererFoundationOutOfMemory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

namespace
{
using Tessel::Renderer::Foundation::endRunsOutOfMemoryWithALine;

void throwBadAlloc()
{
  throw std::bad_alloc();
}

// As out of main: nothing above lets the refusal through.
void refuseWithNothingAbove() noexcept
{
  throwBadAlloc();
}

[[noreturn]] void runOnAThread(const std::function<void()>& p_Throw)
{
  std::thread thread(p_Throw);
  thread.join();
  std::abort();
}
} // namespace

TEST(ReliabilityRound6OutOfMemory, AnUncaughtRefusalOfMemoryEndsTheRunWithALineAndStatusOne)
{
  // The runs start threads: each death test starts a fresh process of its own.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case
  {
    const char* label;
    std::function<void()> fail;
    const char* said;
  };
  const Case cases[] = {
      // Not thrown into the death test's own statement, which would catch it first.
      {"an allocation on the main thread", [] { refuseWithNothingAbove(); },
       "^prog: the run ran out of memory \\(std::bad_alloc\\)\n$"},
      {"an allocation on a worker", [] { runOnAThread(&throwBadAlloc); },
       "^prog: the run ran out of memory \\(std::bad_alloc\\)\n$"},
      {"a thread the limit refused",
       [] { runOnAThread([] { throw std::system_error(EAGAIN, std::generic_category(), "no thread"); }); },
       "^prog: the run ran out of memory \\(no thread: "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EXIT(
        {
          endRunsOutOfMemoryWithALine("prog: ");
          c.fail();
        },
        ::testing::ExitedWithCode(1), c.said);
  }
  EXPECT_EXIT(
      {
        endRunsOutOfMemoryWithALine("prog: ");
        runOnAThread([] { throw std::runtime_error("a fault of another kind"); });
      },
      ::testing::KilledBySignal(SIGABRT), "a fault of another kind");
  GTEST_FLAG_SET(death_test_style, style);
}
