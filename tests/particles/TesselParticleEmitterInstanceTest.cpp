// Emitter instances: creation and release with the particle budget, clocks, the uniform blocks
// byte for byte, emission and bursts with a seeded random helper. (Transforms that follow an
// engine node and bone, burst sound events and the task wrappers over placed instances run with
// the engine's side installed, in the engine's particle tests.)
#include "particles/TesselParticleInstanceTestSupport.h"

#include <cmath>

using namespace TesselParticleTest;
using PS::EmitterInstance;
using PS::EmitterInstanceFlags::Emitting;

namespace
{
// Shorthand for the instances' column store. A field is an array indexed by a Ref's d.id, so these
// reads and writes go straight to the row without an alive check; that is how the tests plant
// state that create() would not produce.
auto& EI = EmitterInstance::ms_Data;

// Adds nothing to InstanceFixture. The two empty fixtures split the tests into a lifecycle suite
// and a per-frame suite that can be run separately.
struct EmitterInstanceLifecycleTest : InstanceFixture
{
};
struct EmitterInstanceFrameTest : InstanceFixture
{
};
} // namespace

TEST_F(EmitterInstanceLifecycleTest, CreationWritesTheRowAndReservesTheBudget)
{
  const auto emitter = makeEmitter("sparks", 64u);
  PS::Emitter::setSimulationFlags(emitter, 0x000Cu);
  // The pool size is pinned after the other settings, because several emitter setters recompute it
  // from their inputs and would replace the 64 the budget check counts on.
  PS::Emitter::setPoolSize(emitter, 64u);
  // The budget is checked as a difference from this snapshot, so the test does not depend on what
  // the shared counter held before.
  const uint32_t budgetBefore = PS::ms_TotalParticleCount;
  // The arguments are chosen to be recognised in the row: -1 comes back as the lifetime, 7 as the
  // scene node index and 0xFFFF as the bone index.
  const RR::Ref ref = EmitterInstance::create(emitter, Name32("spawned"), -1.0f, 7u, 0xFFFFu, nullptr, nullptr, true);
  ASSERT_TRUE(EmitterInstance::isAlive(ref));
  EXPECT_EQ(ref.d.typeId, RR::ResourceType::kParticleEmitterInstance);
  EXPECT_TRUE(EmitterInstance::areInternalResourcesCreated(ref));
  EXPECT_EQ(PS::ms_TotalParticleCount, budgetBefore + 64u);
  EXPECT_EQ(EI.poolSize[ref.d.id], 64u);
  EXPECT_EQ(EI.sceneNodeIndex[ref.d.id], 7u);
  EXPECT_EQ(EI.boneIndex[ref.d.id], 0xFFFFu);
  EXPECT_EQ(EI.stateFlags[ref.d.id], 0x0007u | 0x0010u | 0x0200u | 0x0400u);
  EXPECT_EQ(EI.lifetime[ref.d.id], -1.0f);
  EXPECT_EQ(EI.worldMatrix[ref.d.id], glm::mat4(1.0f));
  EXPECT_EQ(EI.emitterName[ref.d.id], RName("sparks").m_Hash);
  EXPECT_EQ(EI.indirectBufferSlot[ref.d.id], 0u);
  // The second index list lies 2000000 elements behind the first, a distance equal to the whole
  // index space, so the ranges of the two halves cannot overlap whatever the first offset is.
  EXPECT_EQ(EI.particleIndexOffsets[1][ref.d.id], EI.particleIndexOffsets[0][ref.d.id] + 2000000u);
  // Without the compute-command unit the instance keeps invalid command Refs.
  EXPECT_FALSE(EI.resourceRefs[PS::EmitterInstanceRefSlot::SimulationCommand][ref.d.id].isValid());

  const RR::Ref second = createInstance(emitter);
  // Indirect buffer slots advance by 4 per instance: the first instance holds 0, the second 4.
  EXPECT_EQ(EI.indirectBufferSlot[second.d.id], 4u);
  EmitterInstance::release(ref);
  EXPECT_FALSE(EmitterInstance::isAlive(ref));
  // Two reservations of 64 less the one just returned leave 64, the share of the second instance.
  EXPECT_EQ(PS::ms_TotalParticleCount, budgetBefore + 64u);
  // The freed entries are handed out again, the row with its next generation.
  const RR::Ref third = createInstance(emitter);
  EXPECT_EQ(third.d.id, ref.d.id);
  // The raised generation is what tells the new Ref from the released one, since both carry the
  // same row id.
  EXPECT_EQ(third.d.generationId, ref.d.generationId + 1u);
  EXPECT_EQ(EI.indirectBufferSlot[third.d.id], 0u);
  EXPECT_EQ(EI.particleIndexOffsets[0][third.d.id], EI.particleIndexOffsets[0][ref.d.id]);
}

// Checks how a requested duration becomes an emission duration and a total lifetime. Durations up
// to 1e-6 count as unlimited and store -1 in both. Above that, the lifetime is the duration plus
// the time the last particle may still live.
TEST_F(EmitterInstanceLifecycleTest, DurationsSetLifetimeAndEmissionDuration)
{
  // The tail depends on the emitter type. Type 1 adds the largest initial lifetime, 1.5e-6 + 8.0;
  // type 7 adds the trail lifetime instead, 2.0 + 0.5 = 2.5. The first rows sit on both sides of
  // the 1e-6 threshold.
  const struct
  {
    float duration;
    uint8_t type;
    float expectedDuration;
    float expectedLifetime;
  } cases[] = {{0.0f, 1u, -1.0f, -1.0f},
               {1e-6f, 1u, -1.0f, -1.0f},
               {1.5e-6f, 1u, 1.5e-6f, 1.5e-6f + 8.0f},
               {2.0f, 7u, 2.0f, 2.5f}};
  for (const auto& entry : cases)
  {
    const auto emitter = makeEmitter("timed");
    PS::Emitter::setEmitterType(emitter, entry.type);
    PS::Emitter::setTrailLifetime(emitter, 0.5f);
    PS::Emitter::setInitialLifetimeMax(emitter, 8.0f);
    // Set after both lifetimes, as their setters recompute the pool size.
    PS::Emitter::setPoolSize(emitter, 32u);
    const RR::Ref ref = createInstance(emitter, entry.duration);
    ASSERT_TRUE(EmitterInstance::isAlive(ref)) << entry.duration;
    EXPECT_FLOAT_EQ(EI.emissionDuration[ref.d.id], entry.expectedDuration) << entry.duration;
    EXPECT_FLOAT_EQ(EI.lifetime[ref.d.id], entry.expectedLifetime) << entry.duration;
    // The instance is released before the emitter it was made from is destroyed, so that the next
    // case starts with neither left over.
    EmitterInstance::release(ref);
    PS::Emitter::destroy(emitter);
  }
}

// Covers refusals at different depths. After the disabled emitter and the one of type 6 no free id
// is missing; the missing mesh is noticed later, when a row has already been taken and must be
// given back.
TEST_F(EmitterInstanceLifecycleTest, RefusedCreationsLeaveNoRowBehind)
{
  const auto disabled = makeEmitter("disabled");
  PS::Emitter::setEmitterEnabled(disabled, false);
  const uint32_t freeIds = uint32_t(EmitterInstance::ms_FreeIds.size());
  EXPECT_FALSE(createInstance(disabled).isValid());
  EXPECT_EQ(EmitterInstance::ms_FreeIds.size(), freeIds);

  const auto meshEmitter = makeEmitter("mesh_emitter");
  PS::Emitter::setEmitterType(meshEmitter, 6u);
  EXPECT_FALSE(createInstance(meshEmitter).isValid());
  EXPECT_EQ(EmitterInstance::ms_FreeIds.size(), freeIds);

  const auto noMesh = makeEmitter("no_mesh");
  PS::Emitter::setModelName(noMesh, Name32("fx_missing_mesh"));
  // The last entry of the free list is the id handed out next, so its generation can be noted
  // before the attempt.
  const uint32_t nextId = EmitterInstance::ms_FreeIds.back();
  const uint16_t generation = EmitterInstance::ms_Generations[nextId];
  m_Log.clear();
  EXPECT_FALSE(createInstance(noMesh).isValid());
  EXPECT_EQ(m_Log.count("Failed to find mesh 'fx_missing_mesh'!", Tessel::Renderer::Logging::kWarning), 1u);
  EXPECT_EQ(EmitterInstance::ms_FreeIds.back(), nextId);
  // The same id is back at the end of the list but one generation further, which shows that the
  // row was taken and then released.
  EXPECT_EQ(EmitterInstance::ms_Generations[nextId], generation + 1u);
}

TEST_F(EmitterInstanceLifecycleTest, BudgetAcceptsExactlyTheLimit)
{
  const auto emitter = makeEmitter("budget", 1000u);
  // Starts at 998999, so that a pool of 1000 brings the count to 999999, the highest total
  // accepted. A second pool would make 1999999 and is refused.
  PS::ms_TotalParticleCount = 999999u - 1000u;
  const RR::Ref fits = createInstance(emitter);
  ASSERT_TRUE(fits.isValid());
  EXPECT_EQ(PS::ms_TotalParticleCount, 999999u);
  m_Log.clear();
  EXPECT_FALSE(createInstance(emitter).isValid());
  EXPECT_EQ(m_Log.count("Exceeded the total amount of particles allowed (1000000)"), 1u);
  // A killed instance has given its share back already.
  EI.stateFlags[fits.d.id] |= PS::EmitterInstanceFlags::Killed;
  EmitterInstance::release(fits);
  // With the Killed flag set by hand, release must not subtract the 1000 again, so the count stays
  // where it was.
  EXPECT_EQ(PS::ms_TotalParticleCount, 999999u);
  // The counter is static and the release above returned nothing, so it is cleared here for the
  // tests that follow.
  PS::ms_TotalParticleCount = 0u;
}

// Shrinks the pool to two rows to reach exhaustion quickly. The clean-up loop walks a copy of
// ms_ActiveRefs, so releasing instances cannot disturb the iteration.
TEST_F(EmitterInstanceLifecycleTest, PoolExhaustionReturnsTheInvalidRef)
{
  EmitterInstance::initializeResourceType(2u, RR::ResourceType::kParticleEmitterInstance);
  const auto emitter = makeEmitter("many", 8u);
  ASSERT_TRUE(createInstance(emitter).isValid());
  ASSERT_TRUE(createInstance(emitter).isValid());
  m_Log.clear();
  EXPECT_FALSE(createInstance(emitter).isValid());
  EXPECT_EQ(m_Log.count("'ParticleEmitterInstance' resource pool exhausted (available Refs in total: 2)!"), 1u);
  // Back to the full pool for the fixture's shutdown.
  for (const RR::Ref ref : RR::RefList(EmitterInstance::ms_ActiveRefs.begin(), EmitterInstance::ms_ActiveRefs.end()))
    EmitterInstance::release(ref);
  PS::initInstances();
}

// Four instances differ in one condition each: no limit, nearly used-up emission time, emission
// switched off, and another time channel. The same ticks then show which clock each condition
// holds back.
TEST_F(EmitterInstanceFrameTest, TickAdvancesClocksByTheDomainsSteps)
{
  const auto emitter = makeEmitter("clock");
  const RR::Ref unlimited = createInstance(emitter);
  const RR::Ref limited = createInstance(emitter, 1.0f);
  const RR::Ref quiet = createInstance(emitter);
  const RR::Ref otherDomain = createInstance(emitter);
  // One hundredth of a second short of the 1.0 duration, so that a tick of two steps runs past the
  // end.
  EI.emissionTime[limited.d.id] = 0.99f;
  // The cast is needed because ~ promotes the flag to int.
  EI.stateFlags[quiet.d.id] &= uint16_t(~Emitting);
  EI.timeChannel[otherDomain.d.id] = 1;
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  PS::ms_ParticleTimeState.stepLength[1] = 0.0f;
  const RR::RefList list{unlimited, limited, quiet, otherDomain};
  // Zero steps must leave the clocks untouched, even though the step length is set.
  EmitterInstance::tickInstances(list, 0u);
  EXPECT_EQ(EI.age[unlimited.d.id], 0.0f);
  EmitterInstance::tickInstances(list, 2u);
  EXPECT_FLOAT_EQ(EI.age[unlimited.d.id], 0.032f);
  EXPECT_FLOAT_EQ(EI.emissionTime[unlimited.d.id], 0.032f);
  // 0.99 + 2 * 0.016 = 1.022: the clock overshoots the duration by part of a tick and is not
  // clamped to 1.0.
  EXPECT_FLOAT_EQ(EI.emissionTime[limited.d.id], 1.022f);
  EXPECT_FLOAT_EQ(EI.age[quiet.d.id], 0.032f);
  EXPECT_EQ(EI.emissionTime[quiet.d.id], 0.0f);
  // Channel 1 has a step length of 0, so two steps add nothing to this instance.
  EXPECT_EQ(EI.age[otherDomain.d.id], 0.0f);
  EmitterInstance::tickInstances(list, 2u);
  // Once past its duration the emission clock stands still, so a further tick adds nothing.
  EXPECT_FLOAT_EQ(EI.emissionTime[limited.d.id], 1.022f);
}

TEST_F(EmitterInstanceFrameTest, SimulationAndDespawnBlocksByteForByte)
{
  const auto emitter = makeEmitter("blocks", 128u);
  PS::Emitter::setSimulationFlags(emitter, 0x0107u);
  PS::Emitter::setOverLifetimeBufferOffset(emitter, 768u);
  PS::Emitter::setPoolSize(emitter, 128u);
  const RR::Ref ref = createInstance(emitter);
  // Without the compute-command unit an instance has invalid command Refs, so the test supplies
  // them; the blocks are read back through these commands.
  giveEmitterCommands(ref);
  EI.worldMatrix[ref.d.id][3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
  // Selects the second half as the current list. The expected offsets are therefore o + 2000000
  // for the current list and o for the other, until the lists are swapped.
  EI.currentIndexHalf.set(ref.d.id, true);
  PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  PS::ms_ParticleTimeState.timeScale[0] = 0.5f;
  const uint32_t o = EI.particleIndexOffsets[0][ref.d.id];
  const RR::RefList list{ref};
  // 0xFF passes no view, which is why 0x0107 is expected back as 0x0104 below; the 2 returns as
  // the step count.
  EmitterInstance::prepareSimulation(list, 0xFFu, 2u);

  using namespace PS::EmitterInstanceOps;
  auto command = [&](uint32_t p_Slot) { return EI.resourceRefs[p_Slot][ref.d.id]; };
  const auto prepare = readBlock<PrepareSimulationBlock>(command(PS::EmitterInstanceRefSlot::PrepareSimulationCommand));
  EXPECT_EQ(prepare.currentListOffset, o + 2000000u);
  EXPECT_EQ(prepare.indirectBufferOffset, EI.indirectBufferSlot[ref.d.id]);
  EXPECT_EQ(prepare.zero[0] | prepare.zero[1], 0u);
  const auto simulation = readBlock<SimulationBlock>(command(PS::EmitterInstanceRefSlot::SimulationCommand));
  EXPECT_EQ(simulation.currentListOffset, o + 2000000u);
  EXPECT_EQ(simulation.otherListOffset, o);
  EXPECT_EQ(simulation.poolSize, 128u);
  EXPECT_EQ(simulation.overLifetimeBufferOffset, 768u);
  EXPECT_EQ(simulation.stepCount, 2u);
  EXPECT_FLOAT_EQ(simulation.stepLength, 0.016f);
  EXPECT_FLOAT_EQ(simulation.timeScale, 0.5f);
  // Without a view the two view bits are cleared.
  EXPECT_EQ(simulation.simulationFlags, 0x0104u);
  // Matrices are stored by column, so element 12 is the x translation of 1.0 written to column 3
  // above.
  EXPECT_EQ(simulation.emitterMatrix[12], 1.0f);
  EXPECT_EQ(std::memcmp(simulation.emitterMatrix, simulation.simulationSpaceMatrix, 64u), 0);
  // The per-view slot takes offset 0 without a view.
  EXPECT_EQ(RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsets,
                                       command(PS::EmitterInstanceRefSlot::SimulationCommand))[1],
            0u);
  const auto counter = readBlock<IndexListBlock>(command(PS::EmitterInstanceRefSlot::ResetIndexCounterCommand));
  EXPECT_EQ(counter.currentListOffset, o + 2000000u);
  EXPECT_EQ(counter.otherListOffset, o);
  EXPECT_EQ(counter.poolSize, 128u);

  // The swap makes the first half current, so the despawn blocks must show the two offsets
  // exchanged.
  EmitterInstance::swapParticleIndexLists(list);
  EmitterInstance::prepareDespawn(list);
  const auto toPool = readBlock<ReturnToPoolBlock>(command(PS::EmitterInstanceRefSlot::ReturnToPoolCommand));
  EXPECT_EQ(toPool.currentListOffset, o);
  EXPECT_EQ(toPool.poolSize, 128u);
  const auto reset = readBlock<IndexListBlock>(command(PS::EmitterInstanceRefSlot::ResetIndexBufferCommand));
  EXPECT_EQ(reset.currentListOffset, o);
  EXPECT_EQ(reset.otherListOffset, o + 2000000u);

  // Local space: the simulation space is the identity.
  EI.stateFlags[ref.d.id] |= PS::EmitterInstanceFlags::LocalSpace;
  EmitterInstance::prepareSimulation(list, 0xFFu, 1u);
  const auto local = readBlock<SimulationBlock>(command(PS::EmitterInstanceRefSlot::SimulationCommand));
  const glm::mat4 identity(1.0f);
  EXPECT_EQ(std::memcmp(local.simulationSpaceMatrix, &identity[0][0], 64u), 0);

  // Move-to-mesh without a target: the flag goes, no memory is used.
  EI.stateFlags[ref.d.id] |= PS::EmitterInstanceFlags::MoveToMesh;
  // The offset is noted first: if it is unchanged afterwards, the command was not pointed at a new
  // block.
  const uint32_t before = perInstanceOffset(command(PS::EmitterInstanceRefSlot::MoveToMeshCommand));
  EmitterInstance::prepareMoveToMesh(list);
  EXPECT_EQ(EI.stateFlags[ref.d.id] & PS::EmitterInstanceFlags::MoveToMesh, 0u);
  EXPECT_EQ(perInstanceOffset(command(PS::EmitterInstanceRefSlot::MoveToMeshCommand)), before);
}

TEST_F(EmitterInstanceFrameTest, ExhaustedUniformMemorySkipsTheInstanceWithAWarning)
{
  const auto emitter = makeEmitter("starved");
  const RR::Ref ref = createInstance(emitter);
  giveEmitterCommands(ref);
  // Picks the per-instance allocator of the current buffered frame, the one prepareSimulation
  // draws from.
  auto& allocator = Tessel::Renderer::UniformManager::ms_PerInstanceAllocators[Tessel::Renderer::System::ms_CurrentBufferingIndex %
                                                                               Tessel::Renderer::System::ms_MultiBufferingBufferCount];
  const uint32_t capacity = allocator.m_Capacity;
  // A capacity of 0 together with the reset leaves no room for even one block.
  allocator.m_Capacity = 0u;
  allocator.reset(allocator.m_Start);
  m_Log.clear();
  EmitterInstance::prepareSimulation(RR::RefList{ref}, 0xFFu, 1u);
  EXPECT_EQ(m_Log.count("No per-instance uniform memory left for particle instance 'test_instance'"), 1u);
  // Nothing written, no command pointed at offset 0.
  EXPECT_EQ(perInstanceOffset(EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareSimulationCommand][ref.d.id]), 0xDEADBEEFu);
  EXPECT_EQ(perInstanceOffset(EI.resourceRefs[PS::EmitterInstanceRefSlot::SimulationCommand][ref.d.id]), 0xDEADBEEFu);
  // The allocator is static, so its capacity is put back and it is reset again before other tests
  // draw from it.
  allocator.m_Capacity = capacity;
  allocator.reset(allocator.m_Start);
}

TEST_F(EmitterInstanceFrameTest, ContinuousEmissionScalesByRateAndVelocity)
{
  // The base amount is rate times factor, 20 * 0.5 = 10. With flag 0x0100 it is also scaled by the
  // displacement's length times 2: (0.3, 0, 0.4) has length 0.5 and gives 1, leaving 10; length
  // 0.1 gives 0.2 and so 2.
  const struct
  {
    uint16_t flags;
    glm::vec3 velocity;
    float expected;
  } cases[] = {{0u, {0.0f, 0.0f, 0.0f}, 10.0f}, {0x0100u, {0.3f, 0.0f, 0.4f}, 10.0f}, {0x0100u, {0.0f, 0.1f, 0.0f}, 2.0f}};
  for (const auto& entry : cases)
  {
    const auto emitter = makeEmitter("rate");
    PS::Emitter::setEmissionRate(emitter, 20.0f);
    PS::Emitter::setEmissionFlags(emitter, entry.flags);
    PS::Emitter::setEmissionRelativeToVelocityFactor(emitter, 2.0f);
    PS::Emitter::setPoolSize(emitter, 64u);
    const RR::Ref ref = createInstance(emitter);
    giveEmitterCommands(ref);
    EI.emissionRateFactor[ref.d.id] = 0.5f;
    EI.worldDisplacement[ref.d.id] = entry.velocity;
    // A frame of one step.
    PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
    PS::ms_ParticleTimeState.stepCount[0] = 1u;
    EmitterInstance::prepareEmission(RR::RefList{ref});
    const auto block = readBlock<PS::EmitterInstanceOps::PrepareEmissionBlock>(
        EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareEmissionCommand][ref.d.id]);
    // The step length travels in its own field; the amount of 10 beside it is not multiplied by
    // 0.016.
    EXPECT_FLOAT_EQ(block.emissionTimeStep, 0.016f);
    EXPECT_FLOAT_EQ(block.emissionAmount, entry.expected);
    const auto emission = readBlock<PS::EmitterInstanceOps::EmissionBlock>(
        EI.resourceRefs[PS::EmitterInstanceRefSlot::EmissionCommand][ref.d.id]);
    EXPECT_EQ(emission.poolSize, 64u);
    EXPECT_FLOAT_EQ(emission.stepLength, 0.016f);
    EmitterInstance::release(ref);
    PS::Emitter::destroy(emitter);
  }
}

// Equal minimum and maximum values take the random helper out of the result. A burst of 300 is cut
// to the pool size of 256, and a factor of -1, which would give -300, ends at 0.
TEST_F(EmitterInstanceFrameTest, BurstCountsAreCappedAndTheSoundListIsBounded)
{
  const auto emitter = makeEmitter("capped", 256u);
  PS::Emitter::setBurstIntervalMin(emitter, 0.0f);
  PS::Emitter::setBurstIntervalMax(emitter, 0.0f);
  PS::Emitter::setBurstParticleCountMin(emitter, 300u);
  PS::Emitter::setBurstParticleCountMax(emitter, 300u);
  PS::Emitter::setBurstSoundEventName(emitter, Name32("burst_sound"));
  // Written after the burst setters, since they recompute the pool size that serves as the cap
  // here.
  PS::Emitter::setPoolSize(emitter, 256u);
  RR::RefList list;
  for (int index = 0; index < 65; ++index)
  {
    list.push_back(createInstance(emitter));
    giveEmitterCommands(list.back());
  }
  EI.burstCountFactor[list[1].d.id] = -1.0f;
  m_Log.clear();
  EmitterInstance::prepareEmission(list);
  // 65 instances with a burst sound overflow the bounded list once. The emission blocks read below
  // are still written.
  EXPECT_EQ(m_Log.count("Stack overflow"), 1u);
  const auto capped = readBlock<PS::EmitterInstanceOps::PrepareEmissionBlock>(
      EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareEmissionCommand][list[0].d.id]);
  EXPECT_FLOAT_EQ(capped.emissionAmount, 256.0f);
  const auto negative = readBlock<PS::EmitterInstanceOps::PrepareEmissionBlock>(
      EI.resourceRefs[PS::EmitterInstanceRefSlot::PrepareEmissionCommand][list[1].d.id]);
  EXPECT_FLOAT_EQ(negative.emissionAmount, 0.0f);
}

