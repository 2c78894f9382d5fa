// The heaps' lock: recursive for its owner, exclusive against every other thread, and no
// lost wake-up when holders and sleepers hand it around.
#include "TesselRendererFoundationMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using Tessel::Renderer::Foundation::RecursiveMutex;
using Tessel::Renderer::Foundation::isOnlyThreadOfProcess;

namespace
{
// Whether the kernel has the thread of this process asleep (state S: it waits, here on the lock).
bool isAsleep(pid_t p_Thread)
{
  std::ifstream stat("/proc/self/task/" + std::to_string(p_Thread) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = text.rfind(')');
  return name != std::string::npos && name + 2u < text.size() && text[name + 2u] == 'S';
}

// Waits until every one of the threads sleeps, however long a busy machine takes to get them
// there (CTest's TIMEOUT bounds threads that never sleep).
void waitUntilAsleep(const std::vector<std::atomic<pid_t>>& p_Threads)
{
  for (const std::atomic<pid_t>& thread : p_Threads)
  {
    while (thread.load() == 0 || !isAsleep(thread.load()))
      std::this_thread::yield();
  }
}
} // namespace

TEST(NamedHeapLockTest, OwnerReentersOthersWaitForTheLastUnlock)
{
  RecursiveMutex mutex;
  mutex.lock();
  mutex.lock();
  EXPECT_TRUE(mutex.try_lock());

  std::atomic<bool> tried{false};
  std::atomic<bool> entered{false};
  std::thread other([&] {
    EXPECT_FALSE(mutex.try_lock());
    tried = true;
    mutex.lock();
    entered = true;
    mutex.unlock();
  });
  while (!tried.load())
    std::this_thread::yield();
  mutex.unlock();
  mutex.unlock();
  // Still held once: the other thread cannot be inside.
  EXPECT_FALSE(entered.load());
  mutex.unlock();
  other.join();
  EXPECT_TRUE(entered.load());
  // Free again for anybody.
  EXPECT_TRUE(mutex.try_lock());
  mutex.unlock();
}

// More threads than processors keep holders preempted and waiters asleep; a lost wake-up
// hangs the test, a broken exclusion loses increments.
TEST(NamedHeapLockTest, ExclusiveUnderContentionWithNestedLocking)
{
  RecursiveMutex mutex;
  constexpr uint32_t kThreads = 12u;
  constexpr uint32_t kRounds = 20000u;
  uint64_t counter = 0u;
  std::vector<std::thread> threads;
  for (uint32_t t = 0u; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (uint32_t round = 0u; round < kRounds; ++round)
      {
        std::lock_guard<RecursiveMutex> outer(mutex);
        const uint64_t seen = counter;
        if (round % 3u == 0u)
        {
          std::lock_guard<RecursiveMutex> inner(mutex);
          counter = seen + 1u;
        }
        else
        {
          counter = seen + 1u;
        }
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(counter, uint64_t(kThreads) * kRounds);
}

// Waiters kept out far longer than they watch before sleeping: the queued ones sleep on their
// own words, the first one on the lock word after asking for the lock to be handed to it. A
// hand-over or a turn that wakes nobody hangs the test.
TEST(NamedHeapLockTest, WaitersAsleepInTheQueueAllGetTheLock)
{
  RecursiveMutex mutex;
  constexpr uint32_t kThreads = 6u;
  constexpr uint32_t kRounds = 200u;
  uint64_t counter = 0u;
  std::vector<std::atomic<pid_t>> waiters(kThreads);
  mutex.lock();
  std::vector<std::thread> threads;
  for (uint32_t t = 0u; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      waiters[t] = gettid();
      for (uint32_t round = 0u; round < kRounds; ++round)
      {
        std::lock_guard<RecursiveMutex> guard(mutex);
        ++counter;
      }
    });
  waitUntilAsleep(waiters);
  EXPECT_EQ(counter, 0u);
  mutex.unlock();
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(counter, uint64_t(kThreads) * kRounds);
}

// A holder that takes the lock again the moment it lets go, as a thread allocating in a loop
// does, still lets a waiting thread in: the waiter asks for the lock and gets it handed over.
TEST(NamedHeapLockTest, HolderTakingTheLockAgainLetsTheWaiterIn)
{
  RecursiveMutex mutex;
  std::atomic<bool> waiting{false};
  std::atomic<bool> entered{false};
  mutex.lock();
  std::thread waiter([&] {
    waiting = true;
    std::lock_guard<RecursiveMutex> guard(mutex);
    entered = true;
  });
  while (!waiting.load())
    std::this_thread::yield();
  while (!entered.load())
  {
    mutex.unlock();
    mutex.lock();
  }
  mutex.unlock();
  waiter.join();
  EXPECT_TRUE(entered.load());
}

// Taken while the process still had one thread, the lock was set with a plain store; a thread
// started meanwhile must still be kept out, and sleep until it is let go. Run in a process of
// its own, where no thread has been started yet. A lost wake-up hangs the test.
TEST(NamedHeapLockTest, TakenWithOneThreadItKeepsOutAndWakesThreadsStartedMeanwhile)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Sanitizer runtimes start threads of their own: then there is nothing to check here.
        if (!isOnlyThreadOfProcess())
          std::exit(0);
        RecursiveMutex mutex;
        mutex.lock();
        mutex.lock();
        std::atomic<bool> entered{false};
        std::vector<std::atomic<pid_t>> waiter(1u);
        std::thread other([&] {
          waiter[0] = gettid();
          std::lock_guard<RecursiveMutex> guard(mutex);
          entered = true;
        });
        // Until the other thread has given up watching and sleeps.
        waitUntilAsleep(waiter);
        const bool keptOut = !entered.load();
        mutex.unlock();
        mutex.unlock();
        other.join();
        std::exit(!isOnlyThreadOfProcess() && keptOut && entered.load() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
