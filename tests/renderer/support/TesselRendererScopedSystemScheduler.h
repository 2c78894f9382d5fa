#pragma once
// A "System" scheduler with workers, installed as the renderer's for one test's scope. It is
// uninstalled and stopped even when a fatal assertion leaves the test early, so later tests never
// queue work on a scheduler that has gone.

#include "TesselRendererResourcePreparation.h"
#include "TesselRendererTaskScheduler.h"

namespace Tessel::Renderer::Testing
{
class ScopedSystemScheduler
{
public:
  explicit ScopedSystemScheduler(uint32_t p_WorkerCount)
  {
    m_Scheduler.init(Tasks::SchedulerSettings::forInstance("System", p_WorkerCount));
    System::ms_SystemScheduler = &m_Scheduler;
  }
  ~ScopedSystemScheduler()
  {
    System::ms_SystemScheduler = nullptr;
    m_Scheduler.shutdown();
  }
  ScopedSystemScheduler(const ScopedSystemScheduler&) = delete;
  ScopedSystemScheduler& operator=(const ScopedSystemScheduler&) = delete;

  Tasks::Scheduler& scheduler() { return m_Scheduler; }
  // The workers the process's hardware threads leave room for, and the calling thread: on a
  // machine of two threads the three workers asked for are one.
  uint32_t threadCount() const { return m_Scheduler.getWorkerCount() + 1u; }

private:
  Tasks::Scheduler m_Scheduler;
};
} // namespace Tessel::Renderer::Testing
