#include "TesselCoreThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace Tessel::Core;

struct CountingJob : ThreadPoolJob
{
  CountingJob() : ThreadPoolJob(Tessel::Foundation::Name32("counting")) {}
  void execute() override { runs.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> runs{0};
};

// A held pool keeps its queued jobs waiting (waiting for idle returns with them queued);
// a withdrawn one never runs, the others run once the pool is released.
TEST(EngineThreadPool, HeldJobsWaitUntilReleased)
{
  ThreadPool pool(2u);
  pool.hold();
  EXPECT_TRUE(pool.isHolding());
  CountingJob kept;
  CountingJob withdrawn;
  ASSERT_TRUE(pool.tryEnqueue(&kept));
  ASSERT_TRUE(pool.tryEnqueue(&withdrawn));
  EXPECT_FALSE(pool.tryEnqueue(&kept));
  pool.waitUntilIdle();
  EXPECT_EQ(pool.getQueuedCount(), 2u);
  EXPECT_EQ(kept.runs.load(), 0);
  EXPECT_TRUE(pool.withdraw(&withdrawn));
  EXPECT_TRUE(withdrawn.isIdle());

  pool.release();
  EXPECT_FALSE(pool.isHolding());
  pool.waitUntilIdle();
  EXPECT_EQ(kept.runs.load(), 1);
  EXPECT_EQ(kept.getRunCount(), 1u);
  EXPECT_EQ(withdrawn.runs.load(), 0);
  EXPECT_EQ(pool.getQueuedCount(), 0u);
}

// A pool destroyed while it holds drops its queued jobs, idle again.
TEST(EngineThreadPool, HeldJobsAreDroppedWithThePool)
{
  CountingJob job;
  {
    ThreadPool pool(1u);
    pool.hold();
    ASSERT_TRUE(pool.tryEnqueue(&job));
  }
  EXPECT_TRUE(job.isIdle());
  EXPECT_EQ(job.runs.load(), 0);
}
} // namespace
