// The particle frame without a device: the fixed steps of a particle clock, the lists an emitter
// instance is sorted into, and the barriers every particle compute pass records (through a
// recorder in place of the Vulkan one).

#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemPasses.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererResourcesStaticMeshInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
using PS::Internal::EmitterWork::Alive;
using PS::Internal::EmitterWork::Emitting;
using PS::Internal::EmitterWork::Finished;
using PS::Internal::EmitterWork::MoveToMesh;
using PS::Internal::EmitterWork::Simulated;

// ---- Fixed steps ------------------------------------------------------------------------------
struct ClockCase
{
  const char* name;
  float speed;
  // Zero means no upper limit on the step.
  float maxStep;
  float frameTime;
  // Time left over from earlier frames, added to this frame's time before steps are counted.
  float accumulatorBefore;
  uint32_t stepCount;
  float step;
  float remainder;
};

TEST(ParticleFrameClock, FrameTimeBecomesAtMostTwoFixedSteps)
{
  // The base step is 0.016. A frame of 0.085 holds five of them plus 0.005; two are taken, the
  // other three are dropped and 0.005 is carried, so a slow frame builds up no backlog. With a
  // largest step of 0.010, the 0.050 frame is cut to 0.010 as well, which leaves one step and no
  // remainder.
  const ClockCase cases[] = {
      {"a frame too short for a step", 1.0f, 0.0f, 0.010f, 0.0f, 0u, 0.0f, 0.010f},
      {"one step and its remainder", 1.0f, 0.0f, 0.020f, 0.0f, 1u, 0.016f, 0.004f},
      {"the carried remainder completes a step", 1.0f, 0.0f, 0.010f, 0.010f, 1u, 0.016f, 0.004f},
      {"five steps' time keeps two and the remainder", 1.0f, 0.0f, 0.085f, 0.0f, 2u, 0.016f, 0.005f},
      {"double speed halves the frames per step", 2.0f, 0.0f, 0.016f, 0.0f, 1u, 0.032f, 0.0f},
      {"the largest step bounds the step and the frame", 1.0f, 0.010f, 0.050f, 0.0f, 1u, 0.010f, 0.0f},
      {"a stopped clock takes no step and keeps its time", 0.0f, 0.0f, 0.050f, 0.003f, 0u, 0.0f, 0.003f},
  };
  for (const ClockCase& row : cases)
  {
    // A fresh state per row keeps one row's remainder out of the next.
    PS::ParticleTimeState state;
    // Clock 1 is advanced rather than clock 0, so that a wrong index would show up in the
    // untouched slot checked below.
    state.accumulator[1] = row.accumulatorBefore;
    PS::Internal::advanceParticleClock(state, 1u, row.speed, row.maxStep, row.frameTime);
    EXPECT_EQ(state.stepCount[1], row.stepCount) << row.name;
    EXPECT_NEAR(state.stepLength[1], row.step, 1e-6f) << row.name;
    EXPECT_NEAR(state.accumulator[1], row.remainder, 1e-5f) << row.name;
    EXPECT_EQ(state.stepCount[0], 0u) << row.name << ": the other clock is left alone";
  }
}

TEST(ParticleFrameClock, RatioAverageAndScaleFollowThePreviousStep)
{
  // One state runs through all three updates, because ratio and average are formed from the step
  // stored by the previous call. The order of the calls is part of the test.
  PS::ParticleTimeState state;
  // First update of a running clock: nothing before, so the ratio is 1 and the mean half a step.
  PS::Internal::advanceParticleClock(state, 0u, 1.0f, 0.0f, 0.016f);
  EXPECT_FLOAT_EQ(state.stepRatio[0], 1.0f);
  EXPECT_FLOAT_EQ(state.averageStepLength[0], 0.008f);
  // Half speed: the step halves, and so does the ratio.
  PS::Internal::advanceParticleClock(state, 0u, 0.5f, 0.0f, 0.016f);
  EXPECT_FLOAT_EQ(state.stepRatio[0], 0.5f);
  // Mean of the previous step 0.016 and the new step 0.008.
  EXPECT_FLOAT_EQ(state.averageStepLength[0], 0.012f);
  EXPECT_FLOAT_EQ(state.timeScale[0], 0.5f);
  // Stopped: ratio 0, the last running speed kept.
  PS::Internal::advanceParticleClock(state, 0u, 0.0f, 0.0f, 0.016f);
  EXPECT_FLOAT_EQ(state.stepRatio[0], 0.0f);
  // A stopped clock does not overwrite the scale, so the 0.5 of the last running update is still
  // there.
  EXPECT_FLOAT_EQ(state.timeScale[0], 0.5f);
  EXPECT_EQ(state.stepCount[0], 0u);
  EXPECT_FLOAT_EQ(state.stepLength[0], 0.0f);
}

// ---- Sorting ----------------------------------------------------------------------------------
PS::Internal::EmitterInstanceFrameInputs runningInstance()
{
  // Baseline that passes every test of the classifier for view 0 and yields Alive, Emitting and
  // Simulated. The cases below change as little as possible from here, so a different result
  // points at the changed input.
  PS::Internal::EmitterInstanceFrameInputs inputs;
  inputs.stateFlags = PS::EmitterInstanceFlags::Emitting | PS::EmitterInstanceFlags::Simulating;
  // A negative lifetime or emission duration means unlimited; zero is a real limit and ends the
  // instance at once.
  inputs.lifetime = -1.0f;
  inputs.age = 1.0f;
  inputs.emissionDuration = -1.0f;
  inputs.emissionTime = 1.0f;
  inputs.hasStep = true;
  inputs.emitterType = 1u;
  inputs.simulationDistance = 1000.0f;
  inputs.fadeFarDistance = 1000.0f;
  // The w component is the radius, which is added to the fade distance when the instance is
  // culled.
  inputs.boundingSphere = glm::vec4(0.0f, 0.0f, 0.0f, 50.0f);
  inputs.visibilityMask = 0x1u;
  return inputs;
}

TEST(ParticleFrameSorting, InstancesGoOnTheListsTheirStateAndViewAllow)
{
  using Inputs = PS::Internal::EmitterInstanceFrameInputs;
  struct Case
  {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(Inputs&);
    uint16_t features;
    // Distance along x from the centre of the bounding sphere, which sits at the origin.
    float cameraDistance;
    uint32_t expected;
  };
  const uint16_t all = 0xFFFFu;
  // The limits are inclusive. Age 1.0 against lifetime 1.0 is finished, and a camera at exactly
  // 1000 is already out of simulation range. The fade case raises the simulation distance to 5000
  // so that only the fade limit can act: 1000 plus radius 50 gives 1050. Distance, visibility and
  // a disabled emitter type take away emission and simulation but leave the instance alive,
  // whereas the emission and simulation switches each remove just their own bit.
  const Case cases[] = {
      {"running", [](Inputs&) {}, all, 100.0f, Alive | Emitting | Simulated},
      {"invalidated", [](Inputs& p) { p.stateFlags |= PS::EmitterInstanceFlags::Killed; }, all, 100.0f, Finished},
      {"lifetime reached", [](Inputs& p) { p.lifetime = 1.0f; }, all, 100.0f, Finished},
      {"lifetime zero ends at once", [](Inputs& p) { p.lifetime = 0.0f; p.age = 0.0f; }, all, 100.0f, Finished},
      {"no step this frame", [](Inputs& p) { p.hasStep = false; }, all, 100.0f, Alive},
      {"emission spent", [](Inputs& p) { p.emissionDuration = 1.0f; }, all, 100.0f, Alive | Simulated},
      {"nothing emitted yet", [](Inputs& p) { p.emissionTime = 0.0f; }, all, 100.0f, Alive | Emitting},
      {"moves to a mesh", [](Inputs& p) { p.stateFlags |= PS::EmitterInstanceFlags::MoveToMesh; }, all, 100.0f,
       Alive | Emitting | Simulated | MoveToMesh},
      {"exactly at the simulation distance", [](Inputs&) {}, all, 1000.0f, Alive},
      {"beyond the fade distance plus radius", [](Inputs& p) { p.simulationDistance = 5000.0f; }, all, 1050.0f, Alive},
      {"not visible in the view", [](Inputs& p) { p.visibilityMask = 0x2u; }, all, 100.0f, Alive},
      {"mesh emitter with mesh emitters off", [](Inputs& p) { p.emitterType = 6u; },
       uint16_t(all & ~PS::ParticleSystemFeature::MeshEmitters), 100.0f, Alive},
      {"trail emitter with trail emitters off", [](Inputs& p) { p.emitterType = 7u; },
       uint16_t(all & ~PS::ParticleSystemFeature::TrailEmitters), 100.0f, Alive},
      {"emission off", [](Inputs&) {}, uint16_t(all & ~PS::ParticleSystemFeature::Emission), 100.0f, Alive | Simulated},
      {"simulation off", [](Inputs&) {}, uint16_t(all & ~PS::ParticleSystemFeature::Simulation), 100.0f, Alive | Emitting},
      {"move to mesh off", [](Inputs& p) { p.stateFlags |= PS::EmitterInstanceFlags::MoveToMesh; },
       uint16_t(all & ~PS::ParticleSystemFeature::MoveToMesh), 100.0f, Alive | Emitting | Simulated},
  };
  for (const Case& row : cases)
  {
    // Each row starts from a new baseline, so changes do not add up.
    Inputs inputs = runningInstance();
    row.change(inputs);
    const uint32_t work = PS::Internal::classifyEmitterInstance(inputs, glm::vec3(row.cameraDistance, 0.0f, 0.0f), 0u,
                                                                row.features);
    EXPECT_EQ(work, row.expected) << row.name;
  }
}

TEST(ParticleFrameSorting, CullingIndexAboveThirtyOneWrapsToItsBit)
{
  PS::Internal::EmitterInstanceFrameInputs inputs = runningInstance();
  inputs.visibilityMask = 0x2u;
  // Index 33 wraps to 33 - 32 = 1, and mask 0x2 has exactly bit 1 set. The camera is at the sphere
  // centre, so distance cannot cull the instance.
  EXPECT_NE(PS::Internal::classifyEmitterInstance(inputs, glm::vec3(0.0f), 33u, 0xFFFFu) & Simulated, 0u);
}

// ---- Field selection ---------------------------------------------------------------------------
TEST(ParticleFrameFieldSelection, FieldsGoOnTheListsTheirStateViewAndRangeAllow)
{
  using Inputs = PS::Internal::FieldFrameInputs;
  namespace Work = PS::Internal::FieldWork;
  struct Case
  {
    const char* name;
    Inputs inputs;
    // Stands for the feature switch of this field type; turning it off has the same effect on the
    // result as being invisible.
    bool featureOn;
    // Number of fields already accepted this frame, which the limit of 64 is compared with.
    size_t simulatedSoFar;
    uint32_t expected;
  };
  // Visible in view 0, 100 units away, simulated up to 500.
  const Inputs visible{-1.0f, 2.0f, false, 0x1u, 500.0f, 100.0f * 100.0f};
  // Returns a changed copy and leaves the shared baseline untouched.
  const auto with = [&](void (*p_Change)(Inputs&)) {
    Inputs inputs = visible;
    p_Change(inputs);
    return inputs;
  };
  // A lifetime end equal to the current time 2.0 destroys the field, while 3.0 keeps it. The last
  // input is a squared distance, so a range of 100 against 100 * 100 is already out. Fields that
  // are in range but not visible are still marked Simulated, and the limit does not touch them: at
  // 64, a visible field loses both Visible and Simulated and becomes Limited, while an invisible
  // one keeps Simulated.
  const Case cases[] = {
      {"visible and in range", visible, true, 0u, Work::Alive | Work::Visible | Work::Simulated},
      {"lifetime reached", with([](Inputs& p) { p.lifetimeEnd = 2.0f; }), true, 0u, Work::Destroyed},
      {"lifetime ahead", with([](Inputs& p) { p.lifetimeEnd = 3.0f; }), true, 0u, Work::Alive | Work::Visible | Work::Simulated},
      {"retired", with([](Inputs& p) { p.retired = true; }), true, 0u, Work::Destroyed},
      {"out of range", with([](Inputs& p) { p.simulationDistance = 100.0f; }), true, 0u, Work::Alive | Work::Visible},
      {"not visible in the view, in range", with([](Inputs& p) { p.visibilityMask = 0x2u; }), true, 0u,
       Work::Alive | Work::Simulated},
      {"feature off, in range", visible, false, 0u, Work::Alive | Work::Simulated},
      {"63 already simulated", visible, true, 63u, Work::Alive | Work::Visible | Work::Simulated},
      {"64 already simulated", visible, true, 64u, Work::Alive | Work::Limited},
      {"64 already simulated, not visible", with([](Inputs& p) { p.visibilityMask = 0u; }), true, 64u,
       Work::Alive | Work::Simulated},
  };
  for (const Case& row : cases)
    EXPECT_EQ(PS::Internal::classifyFieldInstance(row.inputs, 0u, row.featureOn, row.simulatedSoFar), row.expected) << row.name;
}

TEST(ParticleFrameFieldSelection, AtMostSixtyFourVisibleFieldsAreSimulated)
{
  const PS::Internal::FieldFrameInputs visible{-1.0f, 0.0f, false, 0x1u, 500.0f, 0.0f};
  // The running count is fed back into each call, since the classifier itself keeps no total.
  size_t simulated = 0u;
  uint32_t limited = 0u;
  for (int field = 0; field < 70; ++field)
  {
    const uint32_t work = PS::Internal::classifyFieldInstance(visible, 0u, true, simulated);
    simulated += (work & PS::Internal::FieldWork::Simulated) != 0u ? 1u : 0u;
    limited += (work & PS::Internal::FieldWork::Limited) != 0u ? 1u : 0u;
  }
  EXPECT_EQ(simulated, size_t(PS::Internal::kMaxSimulatedFieldInstances));
  // 70 visible fields minus the 64 accepted.
  EXPECT_EQ(limited, 6u);
}

// ---- Pass barriers ----------------------------------------------------------------------------
struct RecordedBarrier
{
  // Buffer id alone; the fixture gives each global buffer its own.
  uint32_t buffer;
  uint32_t srcAccess;
  uint32_t dstAccess;
  uint32_t srcStages;
  uint32_t dstStages;
};
// Global because the hooks are plain function pointers and carry no context to a fixture object.
std::vector<RecordedBarrier> g_Barriers;
// One entry per dispatch, holding the number of commands in it, so both the count of dispatches
// and their sizes can be checked.
std::vector<size_t> g_Dispatches;

// Stands in for the Vulkan recorder. The flags are translated before they are stored, so the
// expectations compare the Vulkan bits and cover the translation too.
void recordBarrier(uint16_t, RR::Ref p_Buffer, uint32_t p_SrcAccess, uint32_t p_DstAccess, uint32_t p_SrcStages,
                   uint32_t p_DstStages)
{
  g_Barriers.push_back({p_Buffer.d.id, uint32_t(RR::Internal::toVulkanAccessFlags(p_SrcAccess)),
                        uint32_t(RR::Internal::toVulkanAccessFlags(p_DstAccess)),
                        uint32_t(RR::Internal::toVulkanPipelineStageFlags(p_SrcStages)),
                        uint32_t(RR::Internal::toVulkanPipelineStageFlags(p_DstStages))});
}

void recordDispatch(const PS::CommandRefList& p_Commands, uint16_t)
{
  g_Dispatches.push_back(p_Commands.size());
}

// The global buffers as distinct ids: 1 index, 2 free index, 3 particle, 4 extension,
// 5 dispatch-indirect, 6 lights.
class ParticleFramePassBarriers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The order here must match the indices used in TearDown, or the buffer references would be
    // restored to the wrong globals.
    m_Saved = {PS::ms_ParticleIndexBufferRef, PS::ms_FreeParticleIndexBufferRef, PS::ms_ParticleBufferRef,
               PS::ms_ParticleExtensionBufferRef, PS::ms_ParticleDispatchIndirectBufferRef, PS::ms_ParticleLightsBufferRef};
    const RR::Ref* targets[6] = {&PS::ms_ParticleIndexBufferRef, &PS::ms_FreeParticleIndexBufferRef, &PS::ms_ParticleBufferRef,
                                 &PS::ms_ParticleExtensionBufferRef, &PS::ms_ParticleDispatchIndirectBufferRef,
                                 &PS::ms_ParticleLightsBufferRef};
    for (uint32_t i = 0u; i < 6u; ++i)
    {
      // Ids start at 1 in the order of the targets array, which is what kIndex to kLights rely on.
      RR::Ref ref;
      ref.d.id = i + 1u;
      ref.d.generationId = 0u;
      ref.d.typeId = RR::ResourceType::kBuffer;
      *const_cast<RR::Ref*>(targets[i]) = ref;
    }
    // No breadcrumb buffer: a marker is skipped instead of reported.
    m_SavedMarkers = Tessel::Renderer::DebugMarkers::ms_MarkersCount;
    Tessel::Renderer::DebugMarkers::ms_MarkersCount = 1024u;
    Tessel::Renderer::DebugMarkers::ms_MarkerIndex = 0u;
    PS::Internal::g_RecordBufferBarrier = &recordBarrier;
    PS::Internal::g_DispatchComputeCommands = &recordDispatch;
    // The recordings are globals and outlive a test, so leftovers of the previous one are dropped
    // here.
    g_Barriers.clear();
    g_Dispatches.clear();
  }
  void TearDown() override
  {
    // The barrier hook goes back to the named Vulkan function, whereas the dispatch hook goes back
    // to the value saved when the fixture was built.
    PS::Internal::g_RecordBufferBarrier = &PS::Internal::recordVulkanBufferBarrier;
    PS::Internal::g_DispatchComputeCommands = m_SavedDispatch;
    PS::ms_ParticleIndexBufferRef = m_Saved[0];
    PS::ms_FreeParticleIndexBufferRef = m_Saved[1];
    PS::ms_ParticleBufferRef = m_Saved[2];
    PS::ms_ParticleExtensionBufferRef = m_Saved[3];
    PS::ms_ParticleDispatchIndirectBufferRef = m_Saved[4];
    PS::ms_ParticleLightsBufferRef = m_Saved[5];
    Tessel::Renderer::DebugMarkers::ms_MarkersCount = m_SavedMarkers;
    Tessel::Renderer::DebugMarkers::ms_MarkerIndex = 0u;
  }
  std::vector<RR::Ref> m_Saved;
  uint32_t m_SavedMarkers = 0u;
  // Initialised when the fixture object is constructed, which googletest does before SetUp, so
  // this captures the hook before recordDispatch replaces it.
  PS::Internal::ComputeCommandDispatch m_SavedDispatch = PS::Internal::g_DispatchComputeCommands;
};

constexpr uint32_t kIndex = 1u;
constexpr uint32_t kFree = 2u;
constexpr uint32_t kParticle = 3u;
constexpr uint32_t kExtension = 4u;
constexpr uint32_t kDispatch = 5u;
constexpr uint32_t kLights = 6u;
// Shader read and write (0x20 | 0x40) on both sides within the compute stage (0x800): a pass sees
// what the previous compute pass wrote to the buffer.
constexpr RecordedBarrier rw(uint32_t p_Buffer)
{
  return {p_Buffer, 0x60u, 0x60u, 0x800u, 0x800u};
}
// Makes dispatch arguments written by a compute shader visible to the indirect command read
// (access 0x1, stage 0x2) of the dispatch that follows.
constexpr RecordedBarrier kPublish{kDispatch, 0x60u, 0x1u, 0x800u, 0x2u};
// The reverse of kPublish: the indirect read has to finish before a compute shader rewrites the
// arguments.
constexpr RecordedBarrier kWait{kDispatch, 0x1u, 0x60u, 0x2u, 0x800u};

// Aggregates get no comparison on their own. All five fields take part, so a barrier with the
// right buffer but wrong stages does not match.
bool operator==(const RecordedBarrier& p_A, const RecordedBarrier& p_B)
{
  return p_A.buffer == p_B.buffer && p_A.srcAccess == p_B.srcAccess && p_A.dstAccess == p_B.dstAccess &&
         p_A.srcStages == p_B.srcStages && p_A.dstStages == p_B.dstStages;
}

TEST_F(ParticleFramePassBarriers, EveryPassRecordsItsBarriersInOrderBeforeOneDispatch)
{
  struct Case
  {
    const char* name;
    void (*pass)(PS::CommandRefSpan);
    std::vector<RecordedBarrier> barriers;
  };
  // The position in each list matters: Prepare Emission waits on the arguments before the index
  // barrier, Prepare Simulation after it. The prepare passes use kWait because they write the
  // arguments, and the passes consuming them start with kPublish.
  const Case cases[] = {
      {"Prepare Emission", &PS::Internal::prepareEmission, {kWait, rw(kIndex)}},
      {"Emission", &PS::Internal::emitParticles, {kPublish, rw(kIndex), rw(kFree), rw(kParticle), rw(kExtension)}},
      {"Move To Mesh", &PS::Internal::moveToMesh, {kPublish, rw(kIndex), rw(kParticle), rw(kExtension)}},
      {"Prepare Simulation", &PS::Internal::prepareSimulation, {rw(kIndex), kWait}},
      {"Simulation", &PS::Internal::simulateParticles,
       {kPublish, rw(kFree), rw(kIndex), rw(kParticle), rw(kExtension), rw(kLights)}},
      {"Reset Index Counter", &PS::Internal::resetIndexCounter, {rw(kIndex)}},
      {"Reset Index Buffer", &PS::Internal::resetIndexBuffer, {rw(kIndex)}},
  };
  for (const Case& row : cases)
  {
    g_Barriers.clear();
    g_Dispatches.clear();
    // Called directly, a pass records its barriers and one dispatch even for an empty list.
    row.pass(PS::CommandRefList());
    // ASSERT rather than EXPECT, because the loop below indexes g_Barriers by the expected size
    // and would run past its end if fewer were recorded.
    ASSERT_EQ(g_Barriers.size(), row.barriers.size()) << row.name;
    for (size_t i = 0u; i < row.barriers.size(); ++i)
      EXPECT_TRUE(g_Barriers[i] == row.barriers[i]) << row.name << ", barrier " << i;
    EXPECT_EQ(g_Dispatches, std::vector<size_t>{0u}) << row.name;
  }
}

TEST_F(ParticleFramePassBarriers, EmptyListsRecordNoWork)
{
  // Nothing to return: only the timers and the region.
  PS::Internal::returnParticlesToPool(PS::CommandRefList());
  // Unlike the passes called one by one above, returnParticlesToPool and simulateEmitters leave
  // out barriers and dispatches altogether when their lists are empty.
  EXPECT_TRUE(g_Barriers.empty());
  EXPECT_TRUE(g_Dispatches.empty());
  // Nothing to emit, move or simulate.
  PS::Internal::simulateEmitters(PS::CommandRefList(), PS::CommandRefList(), PS::CommandRefList(), 1u, 0u);
  EXPECT_TRUE(g_Barriers.empty());
  EXPECT_TRUE(g_Dispatches.empty());
}

TEST_F(ParticleFramePassBarriers, DeadInstancesAreReportedAndNotDispatched)
{
  // No instance is created for this id and generation, so the reference is well typed but refers
  // to nothing alive.
  RR::Ref dead;
  dead.d.id = 7u;
  dead.d.generationId = 3u;
  dead.d.typeId = RR::ResourceType::kParticleEmitterInstance;
  PS::Internal::simulateParticles(PS::CommandRefList{dead});
  // The dispatch still takes place, but with zero commands: the dead reference is filtered out of
  // the list and does not cancel the pass.
  EXPECT_EQ(g_Dispatches, std::vector<size_t>{0u});
}
} // namespace
