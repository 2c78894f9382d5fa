#include "TesselRendererResourcePreparation.h"

#include "TesselRendererProfiler.h"

namespace Tessel::Renderer::Internal
{
void ResourcePreparationTask::execute(uint64_t p_Argument, uint32_t, uint32_t)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Resource Preparation", 0x80ff00ff);
  // The list is read now, not when the job was queued: it may have changed in between.
  job.callback(job.refs->data(), Tasks::getRangeStart(p_Argument), Tasks::getRangeEnd(p_Argument));
}
} // namespace Tessel::Renderer::Internal

namespace Tessel::Renderer::System
{
Tasks::Scheduler* ms_SystemScheduler = nullptr;
Foundation::Vector<ResourcePreparationJob> ms_ResourcePreparationJobs;
Foundation::Vector<std::unique_ptr<Renderer::Internal::ResourcePreparationTask>> ms_ResourcePreparationTasks;

void queueResourcePreparation(ResourcePreparationCallback p_Callback, const Foundation::Vector<Resources::Ref>& p_Refs)
{
  if (ms_ResourcePreparationJobs.size() == ms_ResourcePreparationJobs.capacity())
    ms_ResourcePreparationJobs.reserve(ms_ResourcePreparationJobs.empty() ? 1u : ms_ResourcePreparationJobs.size() * 2u);
  ms_ResourcePreparationJobs.push_back({p_Callback, &p_Refs});
}

uint32_t getQueuedResourcePreparationCount()
{
  return static_cast<uint32_t>(ms_ResourcePreparationJobs.size());
}

void runTaskSetOnSystemScheduler(Tasks::UserTask& p_Task)
{
  Tasks::Scheduler* scheduler = ms_SystemScheduler;
  if (scheduler != nullptr && scheduler->isRunning())
  {
    scheduler->run(p_Task);
    return;
  }
  if (p_Task.m_SetSize > 0u)
    p_Task.execute(uint64_t(p_Task.m_SetSize) << 32u, 0u, 0u);
}

void runResourcePreparation()
{
  const size_t jobCount = ms_ResourcePreparationJobs.size();
  while (ms_ResourcePreparationTasks.size() < jobCount)
    ms_ResourcePreparationTasks.push_back(std::make_unique<Renderer::Internal::ResourcePreparationTask>());
  ms_ResourcePreparationTasks.resize(jobCount);

  for (size_t i = 0u; i < jobCount; ++i)
  {
    Renderer::Internal::ResourcePreparationTask& task = *ms_ResourcePreparationTasks[i];
    task.job = ms_ResourcePreparationJobs[i];
    task.m_SetSize = static_cast<uint32_t>(task.job.refs->size());
    // Decided once: the cost the decision reads changes while an enqueued list runs.
    task.onCallingThread = ms_SystemScheduler != nullptr && Tasks::Scheduler::runsOnCallingThread(task);
    if (ms_SystemScheduler != nullptr && !task.onCallingThread)
    {
      ms_SystemScheduler->enqueueTask(task);
    }
    else if (ms_SystemScheduler == nullptr && task.m_SetSize > 0u)
    {
      // Without a scheduler the render thread prepares the whole list itself.
      task.execute(uint64_t(task.m_SetSize) << 32u, 0u, 0u);
    }
  }
  if (ms_SystemScheduler != nullptr)
  {
    // The short lists are the render thread's while the workers take the long ones.
    for (size_t i = 0u; i < jobCount; ++i)
      if (ms_ResourcePreparationTasks[i]->onCallingThread)
        ms_SystemScheduler->run(*ms_ResourcePreparationTasks[i]);
    for (size_t i = 0u; i < jobCount; ++i)
      ms_SystemScheduler->waitForTask(*ms_ResourcePreparationTasks[i]);
  }
  ms_ResourcePreparationJobs.clear();
}
} // namespace Tessel::Renderer::System
