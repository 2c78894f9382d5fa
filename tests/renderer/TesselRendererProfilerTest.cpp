#include "TesselRendererProfiler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Profiler = Tessel::Renderer::Profiler;

// A worker's first scope and the render thread's may ask for their tokens at the same moment, in
// a process whose profiler nobody has used yet. Each round runs in a child process, which starts
// with the profiler as this process has it: untouched, since the suite runs in a process of its
// own. Under ThreadSanitizer a race ends the child with the sanitizer's exit code.
TEST(ProfilerThreadsTest, FirstTokensFromSeveralThreadsAtOnceAreEachTheirOwn)
{
  enum ChildResult : int
  {
    kDistinct = 0,
    kShared = 1,
    kUnstable = 2,
  };
  constexpr uint32_t kThreads = 8u;
  for (uint32_t round = 0u; round < 4u; ++round)
  {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
      std::vector<std::string> names;
      for (uint32_t thread = 0u; thread < kThreads; ++thread)
        names.push_back("First Scope " + std::to_string(thread));
      std::vector<uint64_t> tokens(kThreads, 0u);
      std::atomic<uint32_t> ready{0u};
      std::vector<std::thread> threads;
      for (uint32_t thread = 0u; thread < kThreads; ++thread)
        threads.emplace_back(
            [&, thread]()
            {
              ready.fetch_add(1u);
              while (ready.load() < kThreads)
                std::this_thread::yield();
              tokens[thread] = Profiler::getToken("Renderer", names[thread].c_str(), 0xff00ffu);
            });
      for (std::thread& thread : threads)
        thread.join();
      if (std::set<uint64_t>(tokens.begin(), tokens.end()).size() != kThreads)
        _exit(kShared);
      for (uint32_t thread = 0u; thread < kThreads; ++thread)
        if (Profiler::getToken("Renderer", names[thread].c_str(), 0xff00ffu) != tokens[thread])
          _exit(kUnstable);
      _exit(kDistinct);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
    EXPECT_EQ(WEXITSTATUS(status), kDistinct) << "round " << round << " (1: two threads got one token, 2: a name's "
                                              << "token changed, other: the sanitizer's exit code)";
  }
}
