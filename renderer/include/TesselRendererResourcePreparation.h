#pragma once
// The frame's resource preparation: one callback per resource type over that type's live refs,
// spread over the "System" scheduler while the render thread helps.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <cstdint>
#include <memory>

namespace Tessel::Renderer
{
// Prepares p_Refs[p_First, p_End); may run at the same time as itself on disjoint ranges.
using ResourcePreparationCallback = void (*)(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);

struct ResourcePreparationJob
{
  ResourcePreparationCallback callback = nullptr;
  // Not owned; read when the job runs, so it must live and hold still until the run returns.
  const Foundation::Vector<Resources::Ref>* refs = nullptr;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::Internal
{
// One queued job as a scheduler task: its items are the indices of the job's Ref list.
struct ResourcePreparationTask : public Tasks::UserTask
{
  // p_Argument: first index in the low 32 bits, end index in the high 32 bits.
  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;
  virtual ~ResourcePreparationTask() = default;

  ResourcePreparationJob job;
  // This run's list is short enough for the render thread alone (Scheduler::run).
  bool onCallingThread = false;
};
} // namespace Tessel::Renderer::Internal

namespace Tessel::Renderer::System
{
// The scheduler the runs use; the render system installs its "System" scheduler.
extern Tasks::Scheduler* ms_SystemScheduler;
// Queued jobs; emptied by every run.
extern Foundation::Vector<ResourcePreparationJob> ms_ResourcePreparationJobs;
// One task per job of the last run, reused by the next runs. Held by pointer: a task's running
// count is atomic, so a task must stay where it was made.
extern Foundation::Vector<std::unique_ptr<Renderer::Internal::ResourcePreparationTask>> ms_ResourcePreparationTasks;

// Runs the task set on the "System" scheduler and helps until it is done; without a running
// scheduler (tools, tests) the calling thread runs the whole range itself.
void runTaskSetOnSystemScheduler(Tasks::UserTask& p_Task);

// Appends the job; nothing runs yet. Render thread only.
void queueResourcePreparation(ResourcePreparationCallback p_Callback, const Foundation::Vector<Resources::Ref>& p_Refs);
// Runs every queued job and returns when all have finished; the job list is then empty.
void runResourcePreparation();
// Jobs queued and not yet run.
uint32_t getQueuedResourcePreparationCount();
} // namespace Tessel::Renderer::System
