/*
 * Checks that jobs, each a callback with a list of refs, wait in a queue until
 * runResourcePreparation works through them, with a task scheduler and without one. The callback
 * is a plain function that may run on several workers at once, so it records its work in global
 * atomic counters, which SetUp resets for each test.
 */
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererTaskScheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace System = Tessel::Renderer::System;
namespace Tasks = Tessel::Renderer::Tasks;
namespace Foundation = Tessel::Renderer::Foundation;
using Tessel::Renderer::Resources::Ref;

namespace
{
// Counts, per ref id, how often a callback prepared it.
std::vector<std::atomic<uint32_t>> g_PreparedCounts(2000u);
std::atomic<uint32_t> g_CallCount{0u};

// Handles the half-open range from p_First up to but not including p_End, so one list may arrive
// in several calls. Ref ids index the counters directly and must stay below 2000.
void countPrepared(const Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  g_CallCount.fetch_add(1u);
  for (uint32_t i = p_First; i < p_End; ++i)
    g_PreparedCounts[p_Refs[i].d.id].fetch_add(1u);
}

Foundation::Vector<Ref> makeRefs(uint32_t p_First, uint32_t p_Count)
{
  Foundation::Vector<Ref> refs;
  for (uint32_t i = 0u; i < p_Count; ++i)
    refs.push_back(Ref(p_First + i, 0u, 17u));
  return refs;
}

// The parameter decides whether a scheduler with three workers is installed; with false,
// ms_SystemScheduler is left as it was.
class ResourcePreparationTest : public ::testing::TestWithParam<bool>
{
protected:
  void SetUp() override
  {
    for (std::atomic<uint32_t>& count : g_PreparedCounts)
      count = 0u;
    g_CallCount = 0u;
    if (GetParam())
    {
      Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("System");
      settings.workerCount = 3u;
      m_Scheduler.init(settings);
      System::ms_SystemScheduler = &m_Scheduler;
    }
  }
  void TearDown() override
  {
    // The global pointer is cleared before the shutdown, so it never refers to a stopped or
    // destroyed scheduler.
    System::ms_SystemScheduler = nullptr;
    if (GetParam())
      m_Scheduler.shutdown();
  }

  Tasks::Scheduler m_Scheduler;
};
} // namespace

TEST_P(ResourcePreparationTest, EveryQueuedListIsPreparedOncePerJob)
{
  // The id ranges 0 to 999 and 1000 to 1004 do not overlap, so each counter belongs to one list.
  const Foundation::Vector<Ref> lights = makeRefs(0u, 1000u);
  const Foundation::Vector<Ref> decals = makeRefs(1000u, 5u);
  const Foundation::Vector<Ref> none;
  System::queueResourcePreparation(&countPrepared, lights);
  System::queueResourcePreparation(&countPrepared, decals);
  System::queueResourcePreparation(&countPrepared, decals);
  System::queueResourcePreparation(&countPrepared, none);
  EXPECT_EQ(g_CallCount.load(), 0u) << "queueing runs nothing";
  System::runResourcePreparation();
  EXPECT_EQ(System::getQueuedResourcePreparationCount(), 0u);
  for (uint32_t id = 0u; id < 1000u; ++id)
    ASSERT_EQ(g_PreparedCounts[id].load(), 1u) << id;
  for (uint32_t id = 1000u; id < 1005u; ++id)
    EXPECT_EQ(g_PreparedCounts[id].load(), 2u) << "the same list queued twice is prepared twice";

  // The number of calls depends on how the lists were split, so it is compared with itself and not
  // with a constant.
  const uint32_t calls = g_CallCount.load();
  System::runResourcePreparation();
  EXPECT_EQ(g_CallCount.load(), calls) << "a run without jobs does nothing";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutScheduler, ResourcePreparationTest, ::testing::Bool());
