#pragma once
// "System" schedulers for benchmarks that compare the render thread alone with the workers.

#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationThreading.h"
#include "TesselRendererTaskScheduler.h"

#include <map>
#include <memory>

namespace Tessel::Renderer::Bench
{
// One scheduler per wanted worker count, started on first use and kept for the program's life;
// the scheduler caps the count at every hardware thread but the render thread's.
inline Tasks::Scheduler& schedulerWithWorkers(uint32_t p_WantedWorkers)
{
  static std::map<uint32_t, std::unique_ptr<Tasks::Scheduler>> schedulers;
  std::unique_ptr<Tasks::Scheduler>& scheduler = schedulers[p_WantedWorkers];
  if (!scheduler)
  {
    // The thread that asks stands for the render thread, which the renderer raises to the
    // workers' priority: below them it would lose its processor to a spinning worker.
    Foundation::setCurrentThreadPriority(Foundation::ThreadPriority::kHighest);
    scheduler = std::make_unique<Tasks::Scheduler>();
    // The renderer's own settings for it, its workers' priority included: workers left at the
    // lowest priority would measure how busy the machine is rather than the scheduler.
    scheduler->init(Tasks::SchedulerSettings::forInstance("System", p_WantedWorkers));
  }
  return *scheduler;
}
} // namespace Tessel::Renderer::Bench
