// The particle system in the whole renderer on lavapipe with validation: its start with the
// global buffers, lights and lists, the compute and draw commands of an emitter instance and
// their reuse, the emission pass on the GPU, the particle lights, a configuration reload and the
// shutdown. The renderer starts once per process; ctest runs each test on its own.

#include "renderer/TesselRendererParticleSystemGpuFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The test frames the particle system's whole life with two resource counts. In between it checks
// the sizes, start contents and free lists that instances later draw from, and the last part
// checks that shutdown empties or refills each of them.
TEST_F(ParticleSystemLifecycleGpuTest, StartMakesBuffersListsAndLightsAndShutdownGivesEverythingBack)
{
  // Taken before PS::init(), so the renderer's own buffers, commands and lights are part of the
  // baseline and do not disturb the comparison at the end.
  const std::map<uint32_t, size_t> before = resourceCounts();
  ASSERT_TRUE(PS::init());
  EXPECT_EQ(m_Log.count("Initializing Particle System...", Tessel::Renderer::Logging::kInfo), 1u);

  struct Row
  {
    const RR::Ref* buffer;
    const char* name;
    uint32_t size;
    uint8_t type;
    // Whether the CPU holds a pointer to the memory. In this table that is true for the lights
    // buffer, which the CPU reads and resets, and for the staging buffer.
    bool mapped;
  };
  // The sizes follow from the layouts. The free list has 1000001 words: a counter and 1000000
  // indices. The dispatch buffer has 2048 slots of 4 words, the draw buffer 2048 slots of 5 words,
  // the size of an indexed indirect draw. The lights buffer has 2 slots of 1 + 64 x 5 = 321 words,
  // so 2 x 321 x 4 = 2568 bytes. The last four rows hold one record for each of the fixture's 16
  // emitters.
  const Row rows[] = {
      {&PS::ms_FreeParticleIndexBufferRef, "FreeParticleIndexBuffer", 4000004u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleIndexBufferRef, "ParticleIndexBuffer", 16000000u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleBufferRef, "ParticleBuffer", 48000000u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleExtensionBufferRef, "ParticleExtensionBuffer", 32000000u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleDispatchIndirectBufferRef, "ParticleDispatchIndirectBuffer", 32768u, RR::BufferType::kIndirect, false},
      {&PS::ms_ParticleDrawIndirectBufferRef, "ParticleDrawIndirectBuffer", 40960u, RR::BufferType::kIndirect, false},
      {&PS::ms_MotionFieldBufferRef, "MotionFieldBuffer", 16777216u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleLightsBufferRef, "LightsBuffer", 2568u, RR::BufferType::kStorage, true},
      {&PS::ms_ParticleOverLifetimeBufferPool.buffer, "OverLifetimeBuffer", 16u * 1536u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleEmitterEmissionDataBufferPool.buffer, "ParticleEmitterEmissionDataBuffer", 16u * 160u,
       RR::BufferType::kStorage, false},
      {&PS::ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool.buffer,
       "ParticleEmitterSpriteRenderingFragmentDataBuffer", 16u * 112u, RR::BufferType::kStorage, false},
      {&PS::ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool.stagingBuffer, "InternalStagingBuffer", 16u * 112u,
       RR::BufferType::kStorage, true},
  };
  for (const Row& row : rows)
  {
    // Fatal, because the lookups below index the buffer data with this ref.
    ASSERT_TRUE(RR::Buffer::isAlive(*row.buffer)) << row.name;
    EXPECT_EQ(SOA_RES(RR::Buffer, name, *row.buffer), RName(row.name).m_Hash) << row.name;
    EXPECT_EQ(SOA_RES(RR::Buffer, descSizeInBytes, *row.buffer), row.size) << row.name;
    EXPECT_EQ(SOA_RES(RR::Buffer, descBufferType, *row.buffer), row.type) << row.name;
    EXPECT_EQ(SOA_RES(RR::Buffer, vulkanGpuMemoryAllocationInfo, *row.buffer).mappedData != nullptr, row.mapped) << row.name;
    EXPECT_EQ(SOA_RES(RR::Buffer, descMemoryPoolTag, *row.buffer),
              uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kStatic))
        << row.name;
  }
  // These pointers are the CPU side of the record buffers; the upload test compares the device
  // copies against such memory.
  EXPECT_NE(PS::ms_ParticleLightsBufferMemory, nullptr);
  EXPECT_NE(PS::ms_ParticleOverLifetimeBufferMemory, nullptr);
  EXPECT_NE(PS::ms_ParticleEmitterEmissionDataBufferMemory, nullptr);

  // Every particle index is free, the last one on top; the index lists start empty.
  const std::vector<uint8_t> freeIndices = readBack(PS::ms_FreeParticleIndexBufferRef, 0u, 4000004u);
  // Fatal, because the loop below reads up to the last word.
  ASSERT_EQ(freeIndices.size(), 4000004u);
  uint32_t wrong = 0u;
  // Word 1 holds the highest index and word PS_MAX_PARTICLE_COUNT holds 0. Mismatches are summed,
  // so a broken fill reports one number instead of a failure per index.
  for (uint32_t j = 1u; j <= PS::PS_MAX_PARTICLE_COUNT; ++j)
    wrong += word(freeIndices, j) == PS::PS_MAX_PARTICLE_COUNT - j ? 0u : 1u;
  // Word 0 is the counter of free indices; the emission test watches it drop by 40.
  EXPECT_EQ(word(freeIndices, 0u), PS::PS_MAX_PARTICLE_COUNT);
  EXPECT_EQ(wrong, 0u);
  const std::vector<uint8_t> dispatch = readBack(PS::ms_ParticleDispatchIndirectBufferRef, 0u, 32768u);
  // An indirect dispatch with zero group counts does no work, so a slot that has not been prepared
  // yet starts nothing.
  EXPECT_EQ(std::count(dispatch.begin(), dispatch.end(), uint8_t(0u)), 32768);

  // The entries are word offsets, 4 words to a slot: the front is 2047 x 4 = 8188 and the back is
  // 0. Offsets are taken from the back, so the first instance gets offset 0, which the command
  // test relies on.
  ASSERT_EQ(PS::ms_FreeIndirectBufferOffsets.size(), 2048u);
  EXPECT_EQ(PS::ms_FreeIndirectBufferOffsets.front(), 8188u);
  EXPECT_EQ(PS::ms_FreeIndirectBufferOffsets.back(), 0u);
  // One block for each of the 16 emitters in the fixture's capacities.
  ASSERT_EQ(PS::ms_FreeOverLifetimeBufferOffsets.size(), 16u);
  EXPECT_EQ(PS::ms_FreeOverLifetimeBufferOffsets.back(), 0u);
  // 64 fields of 65536 words at 4 bytes each make up the 16777216 bytes of the motion field
  // buffer. These offsets count words as well.
  ASSERT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), 64u);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.front(), 63u * 65536u);

  for (const RR::Ref light : PS::ms_ParticleLightRefs)
  {
    ASSERT_TRUE(RR::Light::isAlive(light));
    EXPECT_EQ(SOA_RES(RR::Light, name, light), RName("ParticleLight").m_Hash);
    // The lights exist from the start but have no intensity, so they add nothing to the picture
    // until a light record gives them some.
    EXPECT_EQ(SOA_RES(RR::Light, descIntensity, light), 0.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descRange, light), 250.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descColor, light), glm::vec3(1.0f));
    EXPECT_EQ(SOA_RES(RR::Light, descPosition, light), glm::vec3(0.0f));
    EXPECT_EQ(SOA_RES(RR::Light, descSphereRadius, light), 30.0f);
    // The sphere radius is the first scalar the lighting reads; the lights are listed up to
    // 10000 units away, fade over the last tenth of that and cast shadows up to 5000.
    EXPECT_EQ(SOA_RES(RR::Light, descLightScalarA, light), 30.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descLightScalarB, light), 0.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descLightScalarC, light), 8.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descModulationScalar, light), 0.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descHalfExtents, light), glm::vec3(100.0f));
    // The inner and outer angles are 20 and 45 degrees in radians. The comparison is exact, so the
    // code has to arrive at the very same floats.
    EXPECT_EQ(SOA_RES(RR::Light, descInnerConeAngle, light), 0.34906584f);
    EXPECT_EQ(SOA_RES(RR::Light, descOuterConeAngle, light), 0.78539819f);
    EXPECT_EQ(SOA_RES(RR::Light, descProjectorScalar, light), 1.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descProjectorVector, light), glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(SOA_RES(RR::Light, descShadowStrength, light), 1.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descLightScalarD, light), 1.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descSpotScalar, light), 15.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descMaxDistance, light), 10000.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descMaxShadowDistance, light), 5000.0f);
    EXPECT_EQ(SOA_RES(RR::Light, descFadeRange, light), 0.1f);
  }
  // All 64 lights share one name, and the lookup by that name yields the one at the end of the
  // array.
  EXPECT_EQ(RR::Light::findByName(RName("ParticleLight")), PS::ms_ParticleLightRefs[63]);

  const RR::Ref clear = PS::ms_ClearIndexBufferComputeCommandRef;
  ASSERT_TRUE(RR::ComputeCommand::isAlive(clear));
  EXPECT_TRUE(RR::ComputeCommand::areInternalResourcesCreated(clear));
  // The index buffer's 16000000 bytes are 4000000 words, which leaves 64 words to each of the
  // 62500 groups. The group count stays below 65535, the least that Vulkan guarantees per
  // dimension.
  EXPECT_EQ(SOA_RES(RR::ComputeCommand, descDispatchSize, clear), glm::uvec3(62500u, 1u, 1u));
  EXPECT_EQ(SOA_RES(RR::ComputeCommand, descFlags, clear), 0u);
  for (uint32_t slot = 0u; slot < PS::PSS_COUNT; ++slot)
    EXPECT_TRUE(RR::GpuProgram::isAlive(PS::ms_ComputePrograms[slot])) << PS::kComputeProgramNames[slot];

  // An instance lives and goes; shutdown then gives back every buffer, command and light.
  const RR::Ref instance = createInstance(makeEmitter("shutdown_emitter", 64u));
  // The instance is deliberately not released, so PS::shutdown() itself has to give back its
  // commands for the counts to match.
  ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
  const char* const staticFree = "Trying to free *static* buffer resource.";
  // Static buffers may have been freed earlier in the run, so only the increase during shutdown is
  // compared.
  const size_t staticFreesBefore = m_Log.count(staticFree, Tessel::Renderer::Logging::kWarning);
  PS::shutdown();
  EXPECT_EQ(m_Log.count("Shutting down Particle System...", Tessel::Renderer::Logging::kInfo), 1u);
  // The seven pool buffers, the lights buffer and the five record buffers with their staging twins.
  EXPECT_EQ(m_Log.count(staticFree, Tessel::Renderer::Logging::kWarning) - staticFreesBefore, 18u);
  // The buffers readBack() made along the way were destroyed there, so they do not show up here.
  EXPECT_EQ(resourceCounts(), before);
  // Full again: the slot held by the instance that was still alive has returned to the list.
  EXPECT_EQ(PS::ms_FreeIndirectBufferOffsets.size(), 2048u);
  EXPECT_EQ(PS::ms_FreeMotionFieldBufferOffsets.size(), 64u);
  EXPECT_EQ(PS::ms_ParticleLightsBufferMemory, nullptr);
  EXPECT_EQ(PS::ms_TotalParticleCount, 0u);
  // Shutdown must reset the refs themselves, not only destroy the lights they name.
  for (const RR::Ref light : PS::ms_ParticleLightRefs)
    EXPECT_FALSE(light.isValid());
  expectOnlyTheMissingVolumetricsReported();
}

// One table over the builders: each command runs the program of its slot, binds its buffers by
// name and dispatches directly (with its group counts) or indirectly from the dispatch buffer.
TEST_F(ParticleSystemLifecycleGpuTest, BuildersGiveEachCommandItsProgramBindingsAndDispatch)
{
  // Needed before the table below, which copies buffer refs by value and would otherwise hold the
  // ones from before the start.
  ASSERT_TRUE(PS::init());
  using Builder = RR::Ref& (*)(RR::Ref&);
  struct Case
  {
    const char* name;
    Builder build;
    PS::ParticleSimulationStage slot;
    // An indirect command takes its group counts from the dispatch buffer at run time; its own
    // group size stays at 1, 1, 1.
    bool indirect;
    glm::uvec3 groups;
    // The number of bindings the finished command holds, the per-instance block included where it
    // has one.
    size_t bindings;
    // The argument buffer a prepare command must bind so that it can fill it for a later indirect
    // call. An invalid ref means there is nothing to check.
    RR::Ref dispatchArguments;
  };
  const RR::Ref none;
  // Three of the rows prepare arguments: those for emission and simulation bind the dispatch
  // buffer, the one for rendering the draw buffer. Each row names its builder and its stage
  // separately, so a builder that picks the wrong program is noticed.
  const Case cases[] = {
      {"ParticleClearIndexBufferComputeCommand", &PS::Internal::createClearIndexBufferComputeCommand,
       PS::PSS_CLEAR_INDEX_BUFFER, false, {62500u, 1u, 1u}, 1u, none},
      {"ParticleEmissionComputeCommand", &PS::Internal::createEmissionComputeCommand, PS::PSS_EMISSION, true, {1u, 1u, 1u}, 6u, none},
      {"ParticlePrepareEmissionComputeCommand", &PS::Internal::createPrepareEmissionComputeCommand,
       PS::PSS_PREPARE_EMISSION, false, {1u, 1u, 1u}, 3u, PS::ms_ParticleDispatchIndirectBufferRef},
      {"ParticlePrepareSimulationComputeCommand", &PS::Internal::createPrepareSimulationComputeCommand,
       PS::PSS_PREPARE_SIMULATION, false, {1u, 1u, 1u}, 3u, PS::ms_ParticleDispatchIndirectBufferRef},
      {"ParticlePrepareRenderingComputeCommand", &PS::Internal::createPrepareRenderingComputeCommand,
       PS::PSS_PREPARE_RENDERING, false, {1u, 1u, 1u}, 3u, PS::ms_ParticleDrawIndirectBufferRef},
      {"ParticleSimulationComputeCommand", &PS::Internal::createSimulationComputeCommand, PS::PSS_SIMULATION, true,
       {1u, 1u, 1u}, 14u, none},
      {"ParticleReturnToPoolComputeCommand", &PS::Internal::createReturnToPoolComputeCommand, PS::PSS_RETURN_TO_POOL,
       true, {1u, 1u, 1u}, 3u, none},
      {"ParticleResetIndexCounterComputeCommand", &PS::Internal::createResetIndexCounterComputeCommand,
       PS::PSS_RESET_INDEX_COUNTER, false, {1u, 1u, 1u}, 2u, none},
      {"ParticleResetIndexBufferComputeCommand", &PS::Internal::createResetIndexBufferComputeCommand,
       PS::PSS_RESET_INDEX_BUFFER, false, {1u, 1u, 1u}, 2u, none},
      {"ParticleSimulateFFieldEmitterComputeCommand", &PS::Internal::createSimulateFFieldEmitterComputeCommand,
       PS::PSS_FF_SIMULATION, true, {1u, 1u, 1u}, 4u, none},
      {"ParticleSimulateVFieldEmitterComputeCommand", &PS::Internal::createSimulateVFieldEmitterComputeCommand,
       PS::PSS_VF_SIMULATION, true, {1u, 1u, 1u}, 5u, none},
      {"ParticleSimulateFFieldMotionFieldComputeCommand", &PS::Internal::createSimulateFFieldMotionFieldComputeCommand,
       PS::PSS_MF_SIMULATION, false, {32u, 1u, 1u}, 2u, none},
      {"ParticleSimulateVFieldMFDecayComputeCommand", &PS::Internal::createSimulateVFieldMFDecayComputeCommand,
       PS::PSS_MF_DECAY, false, {8u, 8u, 8u}, 2u, none},
      {"ParticleSimulateVFieldMFNoiseComputeCommand", &PS::Internal::createSimulateVFieldMFNoiseComputeCommand,
       PS::PSS_MF_NOISE, false, {8u, 8u, 8u}, 2u, none},
  };
  const RR::Ref perInstance = Tessel::Renderer::UniformManager::ms_PerInstanceUniformBuffer;
  RR::RefList built;
  for (const Case& c : cases)
  {
    RR::Ref made;
    const RR::Ref& returned = c.build(made);
    // A builder assigns through its parameter and returns that same object, not a copy.
    EXPECT_EQ(&returned, &made) << c.name;
    ASSERT_TRUE(RR::ComputeCommand::isAlive(made)) << c.name;
    built.push_back(made);
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, name, made), RName(c.name).m_Hash);
    // The command does not name its program directly; it is reached through the pipeline.
    const RR::Ref pipeline = SOA_RES(RR::ComputeCommand, pipelineRef, made);
    ASSERT_TRUE(RR::Pipeline::isAlive(pipeline)) << c.name;
    EXPECT_EQ(SOA_RES(RR::Pipeline, descComputeGpuProgramRef, pipeline), PS::ms_ComputePrograms[c.slot]) << c.name;
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, descFlags, made), c.indirect ? 1u : 0u) << c.name;
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, descDispatchSize, made), c.groups) << c.name;
    // All bits set means that no slot has been chosen yet. A builder knows no instance; the offset
    // becomes the slot's byte offset once the command belongs to one, as the reload test shows.
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, made), 0xFFFFFFFFu) << c.name;
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, dispatchIndirectBufferRef, made),
              c.indirect ? PS::ms_ParticleDispatchIndirectBufferRef : RR::Ref())
        << c.name;
    const auto& bindings = SOA_RES(RR::ComputeCommand, descBoundResources, made);
    // Bindings are made by name, so a name that does not match the program shows up as a count
    // that is too small.
    EXPECT_EQ(bindings.size(), c.bindings) << c.name << ": every binding found in the program";
    bool perInstanceBound = false;
    // Starts out true when the row expects no argument buffer. For the emission row it is true
    // from the outset; for the prepare-emission row it needs one matching binding.
    bool argumentsBound = !c.dispatchArguments.isValid();
    for (const RR::BoundResource& bound : bindings)
    {
      // Both have to match: the right buffer under another uniform slot does not count.
      perInstanceBound = perInstanceBound || (bound.resourceRef == perInstance && bound.uniformSlot == RR::kPerInstanceCompute);
      argumentsBound = argumentsBound || bound.resourceRef == c.dispatchArguments;
      // The prepare-rendering command never binds the dispatch buffer.
      if (c.slot == PS::PSS_PREPARE_RENDERING)
      {
        EXPECT_NE(bound.resourceRef, PS::ms_ParticleDispatchIndirectBufferRef);
      }
    }
    // The clear command is the one exception in the table; its single binding is not the
    // per-instance block.
    EXPECT_EQ(perInstanceBound, c.slot != PS::PSS_CLEAR_INDEX_BUFFER) << c.name;
    EXPECT_TRUE(argumentsBound) << c.name;
  }
  // Creating the device objects for all commands lets the validation layer judge programs and
  // bindings together; any message it logs fails the test in TearDown.
  RR::ComputeCommand::createInternalResources(built);
  // These commands were built outside any emitter instance, so the test that made them destroys
  // them.
  for (const RR::Ref made : built)
    PS::Internal::destroyComputeCommand(made);
  expectOnlyTheMissingVolumetricsReported();
}

// An emitter instance gets its seven compute commands and, per accepted particle material pass
// of its two materials, one draw command with its own prepare-rendering command; a later
// instance takes the commands the first gave back.
TEST_F(ParticleSystemLifecycleGpuTest, EmitterInstanceGetsItsCommandsAndReusesReleasedOnes)
{
  // The test first looks at a fresh instance, then releases it and creates a second one from the
  // same emitter, and finally goes through the render styles with a new emitter for each.
  ASSERT_TRUE(PS::init());
  const Tessel::Foundation::Ref emitter = makeEmitter("sprite_emitter", 64u);
  const RR::Ref first = createInstance(emitter);
  ASSERT_TRUE(PS::EmitterInstance::isAlive(first));
  using Slot = PS::EmitterInstanceRefSlot::Enum;
  // The order matters only within the test: position k here is position k in firstCommands, which
  // the second instance is compared against.
  const Slot kinds[] = {Slot::PrepareEmissionCommand, Slot::EmissionCommand, Slot::PrepareSimulationCommand,
                        Slot::SimulationCommand, Slot::ReturnToPoolCommand, Slot::ResetIndexCounterCommand,
                        Slot::ResetIndexBufferCommand};
  std::vector<RR::Ref> firstCommands;
  for (const Slot kind : kinds)
  {
    const RR::Ref made = command(first, kind);
    ASSERT_TRUE(RR::ComputeCommand::isAlive(made)) << kind;
    EXPECT_TRUE(RR::ComputeCommand::areInternalResourcesCreated(made)) << kind;
    // Copies of the refs, kept because the instance they came from is released further down.
    firstCommands.push_back(made);
  }
  EXPECT_FALSE(command(first, Slot::MoveToMeshCommand).isValid());
  // The first instance takes the back of the free list, which is offset 0.
  EXPECT_EQ(SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, command(first, Slot::SimulationCommand)), 0u);

  // "particle_sprite" and "polygon_complexity_particle_sprite", one particle pass each.
  const auto& drawCommands = PS::EmitterInstance::ms_Data.drawCommandRefs[first.d.id];
  // Both names refer to the live instance's own lists, so they are not used after the release
  // below. Entry i here is the prepare-rendering command of draw command i.
  const auto& prepareCommands = PS::EmitterInstance::ms_Data.prepareRenderingCommandRefs[first.d.id];
  ASSERT_EQ(drawCommands.size(), 2u);
  ASSERT_EQ(prepareCommands.size(), 2u);
  const char* materials[2] = {"particle_sprite", "polygon_complexity_particle_sprite"};
  for (size_t i = 0u; i < drawCommands.size(); ++i)
  {
    const RR::Ref draw = drawCommands[i];
    ASSERT_TRUE(RR::DrawCommand::isAlive(draw));
    // The order is fixed too: the sprite's own material comes first, the one for polygon
    // complexity second.
    EXPECT_EQ(SOA_RES(RR::DrawCommand, materialRef, draw), RR::Material::findByName(RName(materials[i])));
    EXPECT_EQ(SOA_RES(RR::DrawCommand, descFlags, draw) & 2u, 2u);
    EXPECT_EQ(SOA_RES(RR::DrawCommand, descIndirectBufferRef, draw), PS::ms_ParticleDrawIndirectBufferRef);
    EXPECT_EQ(SOA_RES(RR::DrawCommand, emitterInstanceRef, draw), first);
    EXPECT_GT(SOA_RES(RR::DrawCommand, descIndexCount, draw), 0u);
    const uint16_t base = SOA_RES(RR::DrawCommand, baseMaterialPassIndex, draw);
    // Fatal, because the index is used for the lookup right below.
    ASSERT_LT(base, PS::ms_ParticleDrawCommandsPerMaterialPass.size());
    const auto& pairs = PS::ms_ParticleDrawCommandsPerMaterialPass[base];
    // The list of a material pass holds pairs, so whoever walks it finds the draw command together
    // with the command that prepares its arguments. A draw paired with another draw's prepare
    // command fails here.
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), std::make_pair(prepareCommands[i], draw)), pairs.end());
  }

  PS::EmitterInstance::release(first);
  // One for each of the two draw commands. They are not destroyed but wait in this list for the
  // next instance.
  EXPECT_EQ(PS::ms_PrepareRenderingCommandsToRelease.size(), 2u);
  // Draw commands must leave these lists at once, or a pass would go on drawing an instance that
  // was released.
  for (const auto& pairs : PS::ms_ParticleDrawCommandsPerMaterialPass)
    EXPECT_TRUE(pairs.empty());
  // Counted after the release, when the returned commands are still active resources. Reuse keeps
  // the number the same; building even one new command raises it.
  const size_t computeCommands = RR::ComputeCommand::ms_ActiveRefs.size();
  const RR::Ref second = createInstance(emitter);
  ASSERT_TRUE(PS::EmitterInstance::isAlive(second));
  EXPECT_EQ(RR::ComputeCommand::ms_ActiveRefs.size(), computeCommands) << "no compute command is built";
  // Each kind had just one command to hand out, so the second instance must hold the very same
  // refs and not merely the same number of them.
  for (size_t k = 0u; k < std::size(kinds); ++k)
    EXPECT_EQ(command(second, kinds[k]), firstCommands[k]) << kinds[k];
  // The second instance has two draw commands as well and took both waiting commands.
  EXPECT_TRUE(PS::ms_PrepareRenderingCommandsToRelease.empty());

  // Each render style and its flags choose the materials; trails draw without indices.
  struct Style
  {
    const char* name;
    uint8_t renderStyle;
    uint16_t renderingFlags;
    // The expected materials in the order of the draw commands, one for each.
    std::vector<const char*> materials;
    bool trail;
  };
  // The sprite rows differ by flag: 0x0001 selects the double-sided materials and 0x0200 the trail
  // ones. Distortion swaps only the first material and keeps the plain one for polygon complexity.
  // The mesh row gets a single draw command, because there the material comes from the mesh.
  const Style styles[] = {
      {"double-sided sprite", 1u, 0x0001u, {"particle_sprite_doublesided", "polygon_complexity_particle_sprite_doublesided"}, false},
      {"distortion", 2u, 0x0000u, {"particle_distort", "polygon_complexity_particle_sprite"}, false},
      {"sprite trail", 1u, 0x0200u, {"particle_sprite_trail", "polygon_complexity_particle_sprite_trail"}, true},
      {"mesh particles, through their mesh material's particle pass", 0u, 0x0000u, {"renderer_default_no_normal_mapping"}, false},
  };
  for (const Style& style : styles)
  {
    const Tessel::Foundation::Ref styled = makeEmitter(style.name, 16u);
    PS::Emitter::setRenderStyle(styled, style.renderStyle);
    // Set again because the style was changed after makeEmitter() had named the cube.
    PS::Emitter::setModelName(styled, Name32("renderer_default_cube"));
    PS::Emitter::setRenderingFlags(styled, style.renderingFlags);
    const RR::Ref instance = createInstance(styled);
    ASSERT_TRUE(PS::EmitterInstance::isAlive(instance)) << style.name;
    const auto& draws = PS::EmitterInstance::ms_Data.drawCommandRefs[instance.d.id];
    ASSERT_EQ(draws.size(), style.materials.size()) << style.name;
    EXPECT_EQ(PS::EmitterInstance::ms_Data.prepareRenderingCommandRefs[instance.d.id].size(), draws.size()) << style.name;
    for (size_t i = 0u; i < draws.size(); ++i)
    {
      EXPECT_EQ(SOA_RES(RR::DrawCommand, materialRef, draws[i]), RR::Material::findByName(RName(style.materials[i])))
          << style.name;
      // Comparing two conditions checks both directions: a trail must have no indices, and any
      // other style must have some.
      EXPECT_EQ(SOA_RES(RR::DrawCommand, descIndexCount, draws[i]) == 0u, style.trail) << style.name;
      EXPECT_EQ(SOA_RES(RR::DrawCommand, descIndexBufferRef, draws[i]).isValid(), !style.trail) << style.name;
    }
    PS::EmitterInstance::release(instance);
  }
  expectOnlyTheMissingVolumetricsReported();
}

// Preparing the emission of a burst of 40 particles (40 over a step of 1), emitting them and
// preparing the simulation leaves 40 live particles in the instance's dispatch slot and takes 40
// indices off the free list.
TEST_F(ParticleSystemLifecycleGpuTest, EmissionPassLeavesTheAliveCountInTheDispatchArguments)
{
  ASSERT_TRUE(PS::init());
  const Tessel::Foundation::Ref emitter = makeEmitter("emitting_emitter", 64u);
  // Equal bounds leave one possible lifetime, so the burst does not depend on a choice between
  // them.
  PS::Emitter::setInitialLifetimeMin(emitter, 5.0f);
  PS::Emitter::setInitialLifetimeMax(emitter, 5.0f);
  const RR::Ref instance = createInstance(emitter);
  ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
  using Slot = PS::EmitterInstanceRefSlot::Enum;
  // Where the instance's current list begins in the index buffer. The three blocks below must name
  // the same list, or the stages would work on different particles.
  const uint32_t list = PS::EmitterInstance::ms_Data.particleIndexOffsets[0][instance.d.id];
  // A word offset into the dispatch buffer, which is why the read-back below multiplies it by 4.
  const uint32_t slot = PS::EmitterInstance::ms_Data.indirectBufferSlot[instance.d.id];
  const uint32_t name = PS::EmitterInstance::ms_Data.name[instance.d.id];
  PS::EmitterInstanceOps::PrepareEmissionBlock prepareEmission{};
  prepareEmission.currentListOffset = list;
  prepareEmission.indirectBufferOffset = slot;
  // The pool has room for 64 particles, so the burst of 40 is not cut short by its size.
  prepareEmission.poolSize = 64u;
  prepareEmission.emissionTimeStep = 1.0f;
  prepareEmission.emissionAmount = 40.0f;
  PS::EmitterInstanceOps::EmissionBlock emission{};
  emission.currentListOffset = list;
  emission.poolSize = 64u;
  // Tells the shader which emitter's record to read; the records lie in the device buffers by
  // emitter index.
  emission.emitterIndex = emitter.index();
  const glm::mat4 identity(1.0f);
  // A glm matrix is 16 consecutive floats in column order, so one copy from its first element
  // takes all of it.
  std::memcpy(emission.emissionMatrix, &identity[0][0], sizeof(emission.emissionMatrix));
  PS::EmitterInstanceOps::PrepareSimulationBlock prepareSimulation{list, slot, {0u, 0u}};
  // Each command has its own per-instance block, and all three are filled before anything is
  // recorded.
  ASSERT_TRUE(PS::Internal::writePerInstanceBlock(command(instance, Slot::PrepareEmissionCommand), &prepareEmission,
                                                  sizeof(prepareEmission), name));
  ASSERT_TRUE(PS::Internal::writePerInstanceBlock(command(instance, Slot::EmissionCommand), &emission, sizeof(emission), name));
  ASSERT_TRUE(PS::Internal::writePerInstanceBlock(command(instance, Slot::PrepareSimulationCommand), &prepareSimulation,
                                                  sizeof(prepareSimulation), name));
  // Comes after the blocks are written and before the dispatches that read them.
  Tessel::Renderer::UniformManager::updateUniformBufferBindings();
  record([&](VkCommandBuffer) {
    // The emission shader reads the emitter's records on the device, so the lifetime set above has
    // to be uploaded ahead of the dispatches.
    PS::uploadEmitterData();
    const uint16_t buffer = System::ms_CurrentPrimaryCommandBufferIndex;
    // Runs first because the emission command is indirect: its group counts are whatever this
    // stage leaves in the dispatch buffer, which starts as zeros.
    Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands({command(instance, Slot::PrepareEmissionCommand)}, buffer);
    PS::Internal::emitParticles(Tessel::ParticleSystem::CommandRefList{instance});
    // Emission appends to the index list and the next stage takes the count from it. Without the
    // barrier that stage could still see the list as it was before the burst.
    RR::Internal::insertBufferMemoryBarrier(Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(buffer),
                                            PS::ms_ParticleIndexBufferRef, 3u, 3u, 32u, 32u);
    Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands({command(instance, Slot::PrepareSimulationCommand)}, buffer);
  });
  // Four words of the instance's slot: three group counts, then the number of live particles. 40
  // particles need a single group, hence 1, 1, 1, 40.
  const std::vector<uint8_t> arguments = readBack(PS::ms_ParticleDispatchIndirectBufferRef, slot * 4u, 16u);
  EXPECT_EQ(word(arguments, 0u), 1u);
  EXPECT_EQ(word(arguments, 1u), 1u);
  EXPECT_EQ(word(arguments, 2u), 1u);
  EXPECT_EQ(word(arguments, 3u), 40u);
  // The counter at the head of the free list started at the maximum, so it shows that exactly 40
  // indices were taken.
  EXPECT_EQ(word(readBack(PS::ms_FreeParticleIndexBufferRef, 0u, 4u), 0u), PS::PS_MAX_PARTICLE_COUNT - 40u);
  EXPECT_EQ(m_Log.count("Emission"), 0u) << "no warning names the pass";
  expectOnlyTheMissingVolumetricsReported();
}

// A program that writes three light records into the slot of the frame's parity lights the
// first three particle lights; the others take their records dark, and the count is reset.
TEST_F(ParticleSystemLifecycleGpuTest, LightRecordsWrittenOnTheGpuLightTheParticleLights)
{
  ASSERT_TRUE(PS::init());
  ASSERT_TRUE(PS::EmitterInstance::isAlive(createInstance(makeEmitter("light_emitter", 8u))));
  // The map is keyed by the hash of the name. The entry exists because the fixture added the
  // program to the configuration before the renderer started.
  const auto program = RR::GpuProgram::ms_NameResourceMap.find(RName("particle_test_light_writer.comp").m_Hash);
  ASSERT_NE(program, RR::GpuProgram::ms_NameResourceMap.end());
  const RR::Ref writer = RR::ComputeCommand::create(RName("ParticleTestLightWriter"), program->second);
  // The names given here are the block names in the shader. 16 bytes cover its uniform block:
  // slot, count and two unused words.
  RR::ComputeCommand::setBuffer(writer, RName("PerInstance"), Tessel::Renderer::UniformManager::ms_PerInstanceUniformBuffer,
                                RR::kPerInstanceCompute, 16u, 0u);
  RR::ComputeCommand::setBuffer(writer, RName("LightsBuffer"), PS::ms_ParticleLightsBufferRef, RR::kNoUniformSlot,
                                RR::kWholeBufferRange, 0u);
  RR::RefList commands{writer};
  RR::ComputeCommand::createInternalResources(commands);
  // The buffer has two slots that alternate by frame. In frame 7, for instance, 7 & 1 = 1, and the
  // shader starts writing at word 321.
  const uint32_t slot = System::ms_FrameBufferIndex & 1u;
  // Only the count is 3. The shader's invocations do not look at it when they write their records,
  // so the lights beyond the third find complete records too.
  const uint32_t block[4] = {slot, 3u, 0u, 0u};
  ASSERT_TRUE(PS::Internal::writePerInstanceBlock(writer, block, sizeof(block), 0u));
  Tessel::Renderer::UniformManager::updateUniformBufferBindings();
  record([&](VkCommandBuffer) {
    Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands(commands, System::ms_CurrentPrimaryCommandBufferIndex);
  });
  // As after an update that simulated the emitter instance.
  PS::ms_HasSimulatedEmitters = true;
  // Reads the records through mapped memory, which works here because record() waited for the GPU
  // to finish.
  PS::updateParticleLights();
  PS::ms_HasSimulatedEmitters = false;
  for (uint32_t i = 0u; i < PS::kParticleLightCount; ++i)
  {
    const RR::Ref light = PS::ms_ParticleLightRefs[i];
    // The shader packs its values as half floats. Whole numbers up to 63, 40, 12, 0.5 and 0.25 are
    // all exact in that format, so plain equality holds.
    EXPECT_EQ(SOA_RES(RR::Light, descPosition, light), glm::vec3(float(i), 1.0f, 2.0f)) << i;
    EXPECT_EQ(SOA_RES(RR::Light, descRange, light), 40.0f) << i;
    EXPECT_EQ(SOA_RES(RR::Light, descColor, light), glm::vec3(1.0f, 0.5f, 0.25f)) << i;
    // The one property that depends on the count: lights 0 to 2 get the record's intensity of 3,
    // while the rest take position, range and colour but stay at 0.
    EXPECT_EQ(SOA_RES(RR::Light, descIntensity, light), i < 3u ? 3.0f : 0.0f) << i;
    EXPECT_EQ(SOA_RES(RR::Light, descSphereRadius, light), 12.0f) << i;
    EXPECT_EQ(SOA_RES(RR::Light, descLightScalarA, light), 12.0f) << i;
  }
  // Starts as something other than 0, so the zero expected below can only come from the buffer.
  uint32_t count = 0xFFu;
  // The count is the first word of a slot. Each slot takes half of the buffer's 2568 bytes, so
  // slot 1 begins at byte 1284.
  std::memcpy(&count, PS::ms_ParticleLightsBufferMemory + slot * PS::kLightsBufferSlotSize, 4u);
  EXPECT_EQ(count, 0u) << "the slot's count is reset for the next frame of its parity";
  // Made by the test and not by an emitter instance, so it is destroyed here.
  PS::Internal::destroyComputeCommand(writer);
  expectOnlyTheMissingVolumetricsReported();
}

// A changed emitter's five blocks reach the device buffers through the frame's upload; an
// emitter destroyed while it waits in the queue is dropped without a report, and the queue ends
// empty.
TEST_F(ParticleSystemLifecycleGpuTest, ChangedEmitterReachesTheDeviceRecordsThroughTheUpload)
{
  ASSERT_TRUE(PS::init());
  const Tessel::Foundation::Ref first = makeEmitter("uploaded_first", 64u);
  const Tessel::Foundation::Ref second = makeEmitter("uploaded_second", 64u);
  const Tessel::Foundation::Ref destroyed = makeEmitter("uploaded_destroyed", 64u);
  // New emitters wait for their first upload. Emptying the queue first makes sure that the checks
  // below see only the changes made after it.
  record([](VkCommandBuffer) { PS::uploadEmitterData(); });
  ASSERT_TRUE(PS::ms_EmittersPendingUpload.empty());

  PS::Emitter::setInitialLifetimeMin(first, 7.5f);
  PS::Emitter::setInitialLifetimeMax(second, 9.25f);
  PS::Emitter::setInitialLifetimeMax(destroyed, 3.0f);
  PS::Emitter::destroy(destroyed);
  // One entry for each changed emitter. The upload therefore has to cope with refs whose emitter
  // is gone.
  EXPECT_EQ(PS::ms_EmittersPendingUpload.size(), 3u) << "destroying does not take the emitter off the queue";
  record([](VkCommandBuffer) { PS::uploadEmitterData(); });
  EXPECT_TRUE(PS::ms_EmittersPendingUpload.empty());

  struct Block
  {
    const char* name;
    // Refers to the pool itself, whose device buffer is the target of the upload.
    const PS::BufferPool& pool;
    // The CPU side of the same records, where a changed value is written first.
    const uint8_t* staging;
    uint32_t size;
  };
  // These four pools hold fixed-size records found by emitter index. The fifth, over-lifetime, has
  // offsets of its own and is checked separately below.
  const Block blocks[] = {
      {"emission", PS::ms_ParticleEmitterEmissionDataBufferPool, PS::ms_ParticleEmitterEmissionDataBufferMemory,
       PS::kEmissionDataRecordSize},
      {"simulation", PS::ms_ParticleEmitterSimulationDataBufferPool, PS::ms_ParticleEmitterSimulationDataBufferMemory,
       PS::kSimulationDataRecordSize},
      {"sprite vertex", PS::ms_ParticleEmitterSpriteRenderingVertexDataBufferPool,
       PS::ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory, PS::kSpriteRenderingVertexDataRecordSize},
      {"sprite fragment", PS::ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool,
       PS::ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory, PS::kSpriteRenderingFragmentDataRecordSize}};
  for (const Tessel::Foundation::Ref emitter : {first, second})
  {
    const uint32_t slot = emitter.index();
    for (const Block& block : blocks)
    {
      // Fatal, because the staged bytes are read through this pointer.
      ASSERT_NE(block.staging, nullptr) << block.name;
      // The record of emitter n starts at n times the record size; with 160-byte emission records,
      // emitter 1 occupies bytes 160 to 319.
      const std::vector<uint8_t> device = readBack(block.pool.buffer, slot * block.size, block.size);
      const std::vector<uint8_t> staged(block.staging + slot * block.size, block.staging + (slot + 1u) * block.size);
      // Shows that the upload copied the record faithfully, but not that the new value was in it;
      // the lifetime check at the end adds that.
      EXPECT_EQ(device, staged) << block.name << " block of slot " << slot;
    }
    // The offset counts words, so it is multiplied by 4. A block is 1536 bytes, or 384 words.
    const uint32_t overLifetime = PS::Emitter::getOverLifetimeBufferOffset(emitter) * 4u;
    ASSERT_NE(PS::ms_ParticleOverLifetimeBufferMemory, nullptr);
    const std::vector<uint8_t> device = readBack(PS::ms_ParticleOverLifetimeBufferPool.buffer, overLifetime, 1536u);
    const std::vector<uint8_t> staged(PS::ms_ParticleOverLifetimeBufferMemory + overLifetime,
                                      PS::ms_ParticleOverLifetimeBufferMemory + overLifetime + 1536u);
    EXPECT_EQ(device, staged) << "over-lifetime block of slot " << slot;
  }
  // The changed lifetime is in the device copy of the emission block (bytes 56 to 59).
  const std::vector<uint8_t> emission =
      readBack(PS::ms_ParticleEmitterEmissionDataBufferPool.buffer, first.index() * PS::kEmissionDataRecordSize,
               PS::kEmissionDataRecordSize);
  // Starts at a value other than 7.5, so the check passes only if the device copy holds the new
  // lifetime.
  float lifetimeMin = 0.0f;
  std::memcpy(&lifetimeMin, emission.data() + 56u, 4u);
  EXPECT_EQ(lifetimeMin, 7.5f) << "the first emitter's new minimum lifetime is on the device";
  expectOnlyTheMissingVolumetricsReported();
}

// A reload gives every command back and builds them anew on the reloaded programs; the live
// instance keeps its particles: range, slot and pool size.
TEST_F(ParticleSystemLifecycleGpuTest, ReloadKeepsTheParticlesAndRebuildsTheCommands)
{
  ASSERT_TRUE(PS::init());
  const RR::Ref instance = createInstance(makeEmitter("reloaded_emitter", 128u));
  ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
  const uint32_t id = instance.d.id;
  // What must survive the reload is written down by value: the instance's place in the index
  // buffer, its dispatch slot and the total particle budget.
  const uint32_t range = PS::EmitterInstance::ms_Data.particleIndexOffsets[0][id];
  const uint32_t slot = PS::EmitterInstance::ms_Data.indirectBufferSlot[id];
  // Reserving the instance's pool a second time during the reload would raise this number.
  const uint32_t budget = PS::ms_TotalParticleCount;
  using Slot = PS::EmitterInstanceRefSlot::Enum;
  // Kept as copies, so that the test can ask after the reload whether the old commands are gone.
  const RR::Ref oldSimulation = command(instance, Slot::SimulationCommand);
  const RR::Ref oldClear = PS::ms_ClearIndexBufferComputeCommandRef;
  const size_t drawCommands = PS::EmitterInstance::ms_Data.drawCommandRefs[id].size();
  const std::map<uint32_t, size_t> before = resourceCounts();

  System::reloadConfiguration();

  // The old ref still has to be valid: the instance is kept, not created again under a new id.
  ASSERT_TRUE(PS::EmitterInstance::isAlive(instance));
  EXPECT_EQ(PS::EmitterInstance::ms_Data.poolSize[id], 128u);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.particleIndexOffsets[0][id], range);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.indirectBufferSlot[id], slot);
  EXPECT_EQ(PS::ms_TotalParticleCount, budget);
  EXPECT_FALSE(RR::ComputeCommand::isAlive(oldClear));
  EXPECT_TRUE(RR::ComputeCommand::isAlive(PS::ms_ClearIndexBufferComputeCommandRef));
  // Unlike a plain release, where the next instance gets the same commands back, a reload must not
  // reuse any, because their pipelines refer to the programs from before it.
  EXPECT_FALSE(RR::ComputeCommand::isAlive(oldSimulation)) << "every command is built anew";
  const RR::Ref newSimulation = command(instance, Slot::SimulationCommand);
  ASSERT_TRUE(RR::ComputeCommand::isAlive(newSimulation));
  EXPECT_TRUE(RR::ComputeCommand::areInternalResourcesCreated(newSimulation));
  // The new command has to be pointed at the slot the instance kept. The slot counts words and the
  // indirect offset bytes, hence the factor of 4.
  EXPECT_EQ(SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, newSimulation), slot * 4u);
  EXPECT_EQ(PS::EmitterInstance::ms_Data.drawCommandRefs[id].size(), drawCommands);
  // A command left waiting in one of these lists would later be handed to a new instance with its
  // old program.
  EXPECT_TRUE(PS::ms_SimulationCommandsToRelease.empty());
  EXPECT_TRUE(PS::ms_PrepareRenderingCommandsToRelease.empty());
  // Equal counts mean that each command built anew replaced one that was destroyed.
  EXPECT_EQ(resourceCounts(), before) << "the reload leaks no command";
  expectOnlyTheMissingVolumetricsReported();
}
