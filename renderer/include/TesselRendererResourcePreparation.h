#pragma once
// The frame's resource preparation: one callback per resource type over that type's live refs,
// spread over the "System" scheduler while the render thread helps.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::Tasks
{
class Scheduler;
}

namespace Tessel::Renderer
{
// Prepares p_Refs[p_First, p_End); may run at the same time as itself on disjoint ranges.
using ResourcePreparationCallback = void (*)(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End);

struct ResourcePreparationJob
{
  ResourcePreparationCallback callback = nullptr;
  // Not owned; must not change until the run that executes the job has returned.
  const Foundation::Vector<Resources::Ref>* refs = nullptr;
};
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
// The scheduler the runs use; the render system installs its "System" scheduler.
extern Tasks::Scheduler* ms_SystemScheduler;

// Appends the job; nothing runs yet. Render thread only.
void queueResourcePreparation(ResourcePreparationCallback p_Callback, const Foundation::Vector<Resources::Ref>& p_Refs);
// Runs every queued job and returns when all have finished; the job list is then empty.
void runResourcePreparation();
// Jobs queued and not yet run.
uint32_t getQueuedResourcePreparationCount();
} // namespace Tessel::Renderer::System
