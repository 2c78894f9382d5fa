// The scheduler's semaphore: a release of n lets exactly n sleepers through, at once, and
// the count never passes its maximum.
#include "TesselRendererFoundationThreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using Tessel::Renderer::Foundation::Semaphore;

namespace
{
void waitUntil(const std::atomic<uint32_t>& p_Value, uint32_t p_Wanted)
{
  while (p_Value.load() < p_Wanted)
    std::this_thread::yield();
}

// Nothing further may pass: give the remaining waiters a moment to (wrongly) get through.
void expectStays(const std::atomic<uint32_t>& p_Value, uint32_t p_Expected)
{
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(p_Value.load(), p_Expected);
}
} // namespace

TEST(TaskSchedulerSemaphoreTest, ReleaseLetsExactlyThatManySleepersThrough)
{
  Semaphore semaphore;
  ASSERT_TRUE(semaphore.create(0u, 9999u));
  std::atomic<uint32_t> started{0u};
  std::atomic<uint32_t> passed{0u};
  std::vector<std::thread> sleepers;
  for (int i = 0; i < 5; ++i)
    sleepers.emplace_back([&] {
      ++started;
      semaphore.wait();
      ++passed;
    });
  waitUntil(started, 5u);
  expectStays(passed, 0u);

  semaphore.release(3u);
  waitUntil(passed, 3u);
  expectStays(passed, 3u);

  semaphore.release(2u);
  for (std::thread& sleeper : sleepers)
    sleeper.join();
  EXPECT_EQ(passed.load(), 5u);
  semaphore.close();
}

TEST(TaskSchedulerSemaphoreTest, CountStopsAtTheMaximum)
{
  Semaphore semaphore;
  ASSERT_TRUE(semaphore.create(0u, 2u));
  semaphore.release(5u);
  semaphore.release(1u);
  std::atomic<uint32_t> passed{0u};
  std::vector<std::thread> takers;
  for (int i = 0; i < 3; ++i)
    takers.emplace_back([&] {
      semaphore.wait();
      ++passed;
    });
  waitUntil(passed, 2u);
  expectStays(passed, 2u);
  semaphore.release(1u);
  for (std::thread& taker : takers)
    taker.join();
  EXPECT_EQ(passed.load(), 3u);
  semaphore.close();
}
