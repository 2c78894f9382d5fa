#include "TesselRendererResourcePreparation.h"

#include "TesselRendererProfiler.h"
#include "TesselRendererTaskScheduler.h"

#include <memory>

namespace Tessel::Renderer::System
{
Tasks::Scheduler* ms_SystemScheduler = nullptr;

namespace
{
namespace Internal
{
struct ResourcePreparationTask : public Tasks::UserTask
{
  void execute(uint64_t p_Argument, uint32_t, uint32_t) override
  {
    TESSELR_PROFILE_SCOPE("Renderer", "Resource Preparation", 0x80ff00ff);
    job.callback(job.refs->data(), Tasks::getRangeStart(p_Argument), Tasks::getRangeEnd(p_Argument));
  }
  virtual ~ResourcePreparationTask() = default;

  ResourcePreparationJob job;
};

Foundation::Vector<ResourcePreparationJob> g_ResourcePreparationJobs;
// Held from run to run; a task's running count is atomic, so tasks stay where they were made.
Foundation::Vector<std::unique_ptr<ResourcePreparationTask>> g_ResourcePreparationTasks;
} // namespace Internal
} // namespace

void queueResourcePreparation(ResourcePreparationCallback p_Callback, const Foundation::Vector<Resources::Ref>& p_Refs)
{
  Internal::g_ResourcePreparationJobs.push_back({p_Callback, &p_Refs});
}

uint32_t getQueuedResourcePreparationCount()
{
  return static_cast<uint32_t>(Internal::g_ResourcePreparationJobs.size());
}

void runResourcePreparation()
{
  const size_t jobCount = Internal::g_ResourcePreparationJobs.size();
  while (Internal::g_ResourcePreparationTasks.size() < jobCount)
    Internal::g_ResourcePreparationTasks.push_back(std::make_unique<Internal::ResourcePreparationTask>());
  Internal::g_ResourcePreparationTasks.resize(jobCount);

  for (size_t i = 0u; i < jobCount; ++i)
  {
    Internal::ResourcePreparationTask& task = *Internal::g_ResourcePreparationTasks[i];
    task.job = Internal::g_ResourcePreparationJobs[i];
    task.m_SetSize = static_cast<uint32_t>(task.job.refs->size());
    if (ms_SystemScheduler != nullptr)
    {
      ms_SystemScheduler->enqueueTask(task);
    }
    else if (task.m_SetSize > 0u)
    {
      // Without a scheduler the render thread prepares the whole list itself.
      task.execute(uint64_t(task.m_SetSize) << 32u, 0u, 0u);
    }
  }
  if (ms_SystemScheduler != nullptr)
    for (size_t i = 0u; i < jobCount; ++i)
      ms_SystemScheduler->waitForTask(*Internal::g_ResourcePreparationTasks[i]);
  Internal::g_ResourcePreparationJobs.clear();
}
} // namespace Tessel::Renderer::System
