#pragma once
// The two task sets of the particle pass's per-view work, spread over the renderer's system
// scheduler: collecting the visible (preparation, draw) command pairs of a material pass, and
// writing the per-instance blocks and shared offsets of the collected pairs. Each exists once, for
// the whole process, and is used by one view at a time on the thread that runs the render steps.

#include "TesselParticleSystemInstanceSupport.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTaskScheduler.h"

#include <cstdint>
#include <utility>

namespace Tessel::Renderer::RenderPasses::Internal
{
using ParticleDrawCommandPair = std::pair<Resources::Ref, Resources::Ref>;

class CollectParticleInstanceDrawCommandsTaskSet final : public Tasks::UserTask
{
public:
  // Sub-range [begin, end) of the pair list: pairs whose instance is drawn and visible in the view
  // go to the two lists of the worker that runs it.
  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  const Foundation::Vector<ParticleDrawCommandPair>* m_DrawCommandPairs = nullptr;
  Foundation::Vector<Foundation::Vector<Resources::Ref>> m_PerWorkerComputeCommandRefs;
  Foundation::Vector<Foundation::Vector<Resources::Ref>> m_PerWorkerDrawCommandRefs;
  uint16_t m_FrustumIndex = 0u;
  uint16_t m_MaterialPassIndex = 0u;
};

class ParticleInstanceUniformDataUpdateTaskSet final : public Tasks::UserTask
{
public:
  // Sub-range [begin, end) of the draw list: the blocks of each pair and its shared offsets.
  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  Resources::Ref m_FrustumRef;
  uint32_t m_PerFrameVertexUniformOffset = 0u;
  uint32_t m_PerFrameFragmentUniformOffset = 0u;
  uint32_t m_PerViewVertexUniformOffset = 0u;
  uint32_t m_PerViewFragmentUniformOffset = 0u;
  const Foundation::Vector<Resources::Ref>* m_ComputeCommandRefs = nullptr;
  const Foundation::Vector<Resources::Ref>* m_DrawCommandRefs = nullptr;
  // The "Volumetrics" pass's frame counter, read once per update on the calling thread.
  uint32_t m_VolumetricsFrameCounter = 0u;
};

extern CollectParticleInstanceDrawCommandsTaskSet g_CollectParticleInstanceDrawCommandsTaskSet;
extern ParticleInstanceUniformDataUpdateTaskSet g_ParticleInstanceUniformDataUpdateTaskSet;

// Puts both task sets back in their start-up state, releasing the worker lists: a particle pass
// going away leaves nothing a later pass (on a scheduler with another worker count) inherits.
void resetParticleTaskSets();
// Runs the task set over its m_SetSize items on the system scheduler, the calling thread
// helping, and returns once every sub-range has run; without a running scheduler the calling
// thread runs the whole set as worker 0.
void runParticleTaskSet(Tasks::UserTask& p_Task);
// The worker lists a collection needs: one per scheduler worker and one for the calling thread.
uint32_t particleTaskSetWorkerSlots();
} // namespace Tessel::Renderer::RenderPasses::Internal
