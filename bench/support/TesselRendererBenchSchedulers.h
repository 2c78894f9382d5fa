#pragma once
// "System" schedulers for benchmarks that compare the render thread alone with the workers.

#include "TesselRendererFoundationName.h"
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
    scheduler = std::make_unique<Tasks::Scheduler>();
    Tasks::SchedulerSettings settings;
    settings.name = Foundation::Name("System");
    settings.workerCount = p_WantedWorkers;
    scheduler->init(settings);
  }
  return *scheduler;
}
} // namespace Tessel::Renderer::Bench
