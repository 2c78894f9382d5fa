// The particle pass's two task sets: their start-up state, and a collection spread over a
// scheduler's workers that keeps every visible pair, each compute command beside its draw command,
// and leaves out what the view does not see.

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "renderpasses/TesselRendererParticleInstanceTaskSets.h"
#include "renderpasses/TesselRendererRenderPassParticle.h"
#include "support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <map>

using namespace Tessel::Renderer;
namespace TaskSets = Tessel::Renderer::RenderPasses::Internal;
namespace Particle = Tessel::Renderer::RenderPasses::GenericParticle;

// Both task sets are process-wide globals, so this holds only while no earlier test has left
// parameters in them. That is why the tests that collect or update end with
// resetParticleTaskSets().
TEST(ParticlePassTaskSetsTest, BothTaskSetsStartWithTheSchedulerDefaultsAndNoParameters)
{
  const TaskSets::CollectParticleInstanceDrawCommandsTaskSet& collect = TaskSets::g_CollectParticleInstanceDrawCommandsTaskSet;
  const TaskSets::ParticleInstanceUniformDataUpdateTaskSet& update = TaskSets::g_ParticleInstanceUniformDataUpdateTaskSet;
  // The casts to the shared base give both sets one pointer type, so one loop can check the
  // scheduler fields they have in common.
  for (const Tasks::UserTask* task : {static_cast<const Tasks::UserTask*>(&collect), static_cast<const Tasks::UserTask*>(&update)})
  {
    EXPECT_EQ(task->m_MinRange, 0u);
    EXPECT_EQ(task->m_SetSize, 1u);
    EXPECT_EQ(task->m_PartitionsPerThread, 4u);
    EXPECT_EQ(task->m_RunningSubTaskCount.load(), 0u);
  }
  EXPECT_EQ(collect.m_DrawCommandPairs, nullptr);
  EXPECT_TRUE(collect.m_PerWorkerComputeCommandRefs.empty());
  EXPECT_TRUE(collect.m_PerWorkerDrawCommandRefs.empty());
  EXPECT_EQ(collect.m_FrustumIndex, 0u);
  EXPECT_EQ(collect.m_MaterialPassIndex, 0u);
  EXPECT_FALSE(update.m_FrustumRef.isValid());
  EXPECT_EQ(update.m_FrustumRef.d.id, 0xFFFFFFFFu);
  EXPECT_EQ(update.m_PerFrameVertexUniformOffset, 0u);
  EXPECT_EQ(update.m_PerViewFragmentUniformOffset, 0u);
  EXPECT_EQ(update.m_ComputeCommandRefs, nullptr);
  EXPECT_EQ(update.m_DrawCommandRefs, nullptr);
}

TEST(ParticlePassTaskSetsTest, ACollectionOverWorkersKeepsEveryVisiblePairAligned)
{
  namespace PS = Tessel::ParticleSystem;
  namespace RR = Tessel::Renderer::Resources;
  // The name table has to stand before the first Foundation::Name below is built.
  Foundation::NameTable::init();
  constexpr uint16_t kMaterialPass = 1u;
  constexpr uint32_t kPairs = 600u;
  // Two draw commands per pair, 2 * 600 = 1200, plus two spare slots.
  RR::DrawCommand::initializeResourceType(2u * kPairs + 2u, RR::ResourceType::kDrawCommand);
  PS::EmitterInstance::initializeResourceType(2u, RR::ResourceType::kParticleEmitterInstance);
  // The feature mask is process-wide state: it is kept here and put back at the end, so the result
  // neither depends on other tests nor changes them.
  const uint16_t features = PS::Internal::ms_EnabledFeatures;
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  const RR::Ref seen = PS::EmitterInstance::createResource(Foundation::Name("task_sets_seen"));
  const RR::Ref unseen = PS::EmitterInstance::createResource(Foundation::Name("task_sets_unseen"));
  for (const RR::Ref instance : {seen, unseen})
    PS::EmitterInstance::ms_Data.stateFlags[instance.d.id] = PS::EmitterInstanceFlags::Rendering;
  // The masks hold one bit per view. The collection below runs for view 0, so bit 0 (value 1) is
  // seen and bit 1 (value 2) is not.
  PS::EmitterInstance::ms_Data.visibilityMask[seen.d.id] = 1u;
  PS::EmitterInstance::ms_Data.visibilityMask[unseen.d.id] = 2u;

  // The table is indexed by material pass: two entries, of which entry 0 stays empty and entry 1
  // takes the pairs.
  PS::ms_ParticleDrawCommandsPerMaterialPass.assign(kMaterialPass + 1u, {});
  auto& pairs = PS::ms_ParticleDrawCommandsPerMaterialPass[kMaterialPass];
  // Every draw command's partner, to check that the merged lists keep pairs together.
  std::map<uint64_t, uint64_t> partners;
  for (uint32_t i = 0u; i < kPairs; ++i)
  {
    const RR::Ref prepare = RR::DrawCommand::createResource(Foundation::Name("task_sets_prepare"));
    const RR::Ref draw = RR::DrawCommand::createResource(Foundation::Name("task_sets_draw"));
    ASSERT_TRUE(prepare.isValid() && draw.isValid());
    // Every third pair, from 0 to 597, is hidden: 200 of the 600 stay out and 400 must come back.
    const bool visible = i % 3u != 0u;
    SOA_RES(RR::DrawCommand, emitterInstanceRef, draw) = visible ? seen : unseen;
    // A pool slot keeps the flags of the draw that held it last.
    SOA_RES(RR::DrawCommand, descFlags, draw) = 0u;
    // The preparation command goes first and the draw command second; the collected compute and
    // draw lists are checked against this order.
    pairs.emplace_back(prepare, draw);
    if (visible)
      partners[draw._raw] = prepare._raw;
  }
  {
    // The scheduler lives in this inner scope, so it is gone before the resources its workers read
    // are destroyed below.
    Testing::ScopedSystemScheduler scheduler(3u);
    // Pass 0 has no pairs and pass 7 lies beyond the two-entry table. Neither may add anything, so
    // the 400 visible pairs of pass 1 are the whole result.
    const Particle::VisibleParticleCommandLists lists =
        Particle::_collectVisibleDrawCommands(0u, Foundation::Vector<uint16_t>{0u, kMaterialPass, 7u});
    EXPECT_EQ(TaskSets::g_CollectParticleInstanceDrawCommandsTaskSet.m_PerWorkerDrawCommandRefs.size(), scheduler.threadCount())
        << "one list per worker and one for the calling thread";
    // Both sizes are asserted before the loop indexes the two lists with one counter.
    ASSERT_EQ(lists.drawCommandRefs->size(), partners.size());
    ASSERT_EQ(lists.computeCommandRefs->size(), partners.size());
    // Keyed by draw command, the comparison does not depend on the order in which the workers'
    // lists were merged. A pair collected twice still shows: with 400 entries in the list, a
    // duplicate leaves fewer than 400 keys.
    std::map<uint64_t, uint64_t> collected;
    for (size_t i = 0u; i < lists.drawCommandRefs->size(); ++i)
      collected[(*lists.drawCommandRefs)[i]._raw] = (*lists.computeCommandRefs)[i]._raw;
    EXPECT_EQ(collected, partners);
    EXPECT_EQ(TaskSets::g_CollectParticleInstanceDrawCommandsTaskSet.m_RunningSubTaskCount.load(), 0u);
  }
  for (const auto& pair : pairs)
  {
    RR::DrawCommand::destroyResource(pair.first);
    RR::DrawCommand::destroyResource(pair.second);
  }
  PS::ms_ParticleDrawCommandsPerMaterialPass.clear();
  PS::EmitterInstance::destroyResource(seen);
  PS::EmitterInstance::destroyResource(unseen);
  PS::Internal::ms_EnabledFeatures = features;
  // The collection leaves its material pass and lists in the global set; without the reset the
  // start-up test would fail when it runs after this one.
  TaskSets::resetParticleTaskSets();
}
