// The particle system's bookkeeping without a GPU: size classes, the offset free lists with their
// refusals, the reuse lists of emitter instance commands, and the particle lights update.
#include "TesselParticleSystem.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "particles/TesselParticleInstanceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace TesselParticleTest;

namespace
{
class ParticleSystemLifecycleFixture : public InstanceFixture
{
protected:
  void SetUp() override
  {
    InstanceFixture::SetUp();
    clearReuseLists();
    PS::Internal::resetParticleIndexRanges();
  }
  void TearDown() override
  {
    destroyBareSlots<PS::EmitterInstance>();
    destroyBareSlots<PS::VectorFieldInstance>();
    PS::ms_Initialized = false;
    clearReuseLists();
    PS::Internal::resetParticleIndexRanges();
    InstanceFixture::TearDown();
  }
  static void clearReuseLists()
  {
    for (PS::CommandRefList* list :
         {&PS::ms_PrepareEmissionCommandsToRelease, &PS::ms_EmissionCommandsToRelease,
          &PS::ms_PrepareSimulationCommandsToRelease, &PS::ms_SimulationCommandsToRelease,
          &PS::ms_ReturnToPoolCommandsToRelease, &PS::ms_ResetIndexCounterCommandsToRelease,
          &PS::ms_ResetIndexBufferCommandsToRelease, &PS::ms_PrepareRenderingCommandsToRelease})
      list->clear();
    PS::ms_MeshEmissionCommandsToRelease.clear();
    PS::ms_MoveToMeshCommandsToRelease.clear();
  }
  // An emitter instance slot with a pool size, made without the creation path.
  RR::Ref makeInstanceSlot(uint32_t p_PoolSize)
  {
    const RR::Ref ref = PS::EmitterInstance::createResource(RName("OffsetTestInstance"));
    PS::EmitterInstance::ms_Data.poolSize[ref.d.id] = p_PoolSize;
    return ref;
  }
  static uint32_t firstOffset(RR::Ref p_Ref) { return PS::EmitterInstance::ms_Data.particleIndexOffsets[0][p_Ref.d.id]; }
  static uint32_t secondOffset(RR::Ref p_Ref) { return PS::EmitterInstance::ms_Data.particleIndexOffsets[1][p_Ref.d.id]; }
  static uint32_t slot(RR::Ref p_Ref) { return PS::EmitterInstance::ms_Data.indirectBufferSlot[p_Ref.d.id]; }
};
} // namespace

TEST(ParticleSystemLifecycleOffsets, PoolSizesMapToTheirSizeClasses)
{
  struct Case
  {
    uint32_t poolSize;
    uint32_t sizeClass;
  };
  const Case cases[] = {{0u, 0u}, {8u, 0u}, {15u, 0u}, {16u, 1u}, {31u, 1u}, {32u, 2u}, {64u, 3u}, {262144u, 15u}, {524287u, 15u}};
  for (const Case& c : cases)
    EXPECT_EQ(PS::Internal::getPoolTypeOfPoolSize(c.poolSize), c.sizeClass) << c.poolSize;
  for (uint32_t type = 0u; type < PS::PPT_COUNT; ++type)
  {
    EXPECT_EQ(PS::Internal::getPoolSizeOfPoolType(type), 8u << type);
    EXPECT_EQ(PS::Internal::getPoolTypeOfPoolSize(8u << type), type);
  }
}

// Ranges and slots come back in the reverse order of their return; a new size class cuts at the
// bump offset.
TEST_F(ParticleSystemLifecycleFixture, OffsetsAreHandedOutLowestFirstAndReusedLastReturnedFirst)
{
  const RR::Ref first = makeInstanceSlot(8u);
  ASSERT_TRUE(PS::Internal::acquireEmitterInstanceBufferOffsets(first));
  EXPECT_EQ(firstOffset(first), 0u);
  EXPECT_EQ(secondOffset(first), PS::PS_MAX_PARTICLE_INDEX_COUNT);
  EXPECT_EQ(slot(first), 0u);
  const RR::Ref second = makeInstanceSlot(64u);
  ASSERT_TRUE(PS::Internal::acquireEmitterInstanceBufferOffsets(second));
  EXPECT_EQ(firstOffset(second), 12u);
  EXPECT_EQ(secondOffset(second), 12u + PS::PS_MAX_PARTICLE_INDEX_COUNT);
  EXPECT_EQ(slot(second), 4u);

  PS::Internal::releaseEmitterInstanceBufferOffsets(first);
  PS::Internal::releaseEmitterInstanceBufferOffsets(second);
  // The release leaves the instance's fields as they were.
  EXPECT_EQ(firstOffset(first), 0u);
  const RR::Ref again = makeInstanceSlot(8u);
  ASSERT_TRUE(PS::Internal::acquireEmitterInstanceBufferOffsets(again));
  EXPECT_EQ(firstOffset(again), 0u);
  EXPECT_EQ(slot(again), 4u) << "the slot given back last is handed out first";
  const RR::Ref other = makeInstanceSlot(16u);
  ASSERT_TRUE(PS::Internal::acquireEmitterInstanceBufferOffsets(other));
  EXPECT_EQ(firstOffset(other), 80u);
  EXPECT_EQ(PS::ms_NextFreeParticleIndexBufferOffset, 100u);
}

// A failed acquisition takes nothing: no slot is lost and no range is cut, so no offset that
// another owner holds is handed out later.
TEST_F(ParticleSystemLifecycleFixture, RefusedAcquisitionsTakeNothing)
{
  struct Case
  {
    const char* name;
    bool emptySlots;
    uint32_t bumpOffset;
    uint32_t poolSize;
  };
  const Case cases[] = {
      {"no dispatch slot left", true, 0u, 8u},
      {"index room used up", false, PS::PS_MAX_PARTICLE_INDEX_COUNT - 8u, 8u},
      {"largest pool past the end", false, PS::PS_MAX_PARTICLE_INDEX_COUNT - 262144u, 262144u},
  };
  for (const Case& c : cases)
  {
    PS::initInstances();
    PS::Internal::resetParticleIndexRanges();
    if (c.emptySlots)
      PS::ms_FreeIndirectBufferOffsets.clear();
    PS::ms_NextFreeParticleIndexBufferOffset = c.bumpOffset;
    const size_t slotsBefore = PS::ms_FreeIndirectBufferOffsets.size();
    m_Log.clear();
    const RR::Ref instance = makeInstanceSlot(c.poolSize);
    EXPECT_FALSE(PS::Internal::acquireEmitterInstanceBufferOffsets(instance)) << c.name;
    EXPECT_EQ(PS::ms_FreeIndirectBufferOffsets.size(), slotsBefore) << c.name;
    EXPECT_EQ(PS::ms_NextFreeParticleIndexBufferOffset, c.bumpOffset) << c.name;
    EXPECT_GE(m_Log.count("", Tessel::Renderer::Logging::kError), 1u) << c.name;
  }
}

// The creation path refuses an instance whose offsets cannot be had and gives its budget back.
TEST_F(ParticleSystemLifecycleFixture, AnInstanceWithoutOffsetsIsNotCreated)
{
  const Tessel::Foundation::Ref emitter = makeEmitter("offsetless_emitter", 8u);
  PS::ms_FreeIndirectBufferOffsets.clear();
  const uint32_t budget = PS::ms_TotalParticleCount;
  EXPECT_FALSE(createInstance(emitter).isValid());
  EXPECT_EQ(PS::EmitterInstance::ms_ActiveRefs.size(), 0u);
  EXPECT_EQ(PS::ms_TotalParticleCount, budget);
}

TEST_F(ParticleSystemLifecycleFixture, MotionFieldBlocksRunOutAfterSixtyFour)
{
  PS::VectorFieldInstance::initializeResourceType(80u, RR::ResourceType::kVectorFieldInstance);
  for (uint32_t block = 0u; block < PS::kMotionFieldRegionCount; ++block)
  {
    const RR::Ref field = PS::VectorFieldInstance::createResource(RName("MotionFieldTest"));
    ASSERT_TRUE(PS::Internal::acquireMotionFieldBufferOffset(field));
    EXPECT_EQ(PS::VectorFieldInstance::ms_Data.motionFieldBufferOffset[field.d.id], block * PS::kMotionFieldRegionSize);
  }
  const RR::Ref refused = PS::VectorFieldInstance::createResource(RName("MotionFieldTest"));
  PS::VectorFieldInstance::ms_Data.motionFieldBufferOffset[refused.d.id] = 7u;
  EXPECT_FALSE(PS::Internal::acquireMotionFieldBufferOffset(refused));
  EXPECT_EQ(PS::VectorFieldInstance::ms_Data.motionFieldBufferOffset[refused.d.id], 7u);
}

// Released commands wait per kind (mesh kinds per entry) and go to the next instance of their
// kind with that instance's dispatch slot.
TEST_F(ParticleSystemLifecycleFixture, CommandsComeFromTheReuseListOfTheirKind)
{
  PS::ms_Initialized = true;
  using Slot = PS::EmitterInstanceRefSlot::Enum;
  const RR::Ref entryA(1u, 0u, RR::ResourceType::kParticleMeshEmissionEntry);
  struct Case
  {
    const char* name;
    RR::Ref meshEntry;
    RR::Ref moveToMeshEntry;
    // The list the checked command waits on, looked up after the lists are filled.
    PS::CommandRefList& (*list)(RR::Ref p_Entry);
    Slot checked;
  };
  // Every kind's list holds one command; the mesh kinds hold theirs under entry A.
  const auto fillLists = [&]() {
    for (PS::CommandRefList* list :
         {&PS::ms_PrepareEmissionCommandsToRelease, &PS::ms_EmissionCommandsToRelease,
          &PS::ms_PrepareSimulationCommandsToRelease, &PS::ms_SimulationCommandsToRelease,
          &PS::ms_ReturnToPoolCommandsToRelease, &PS::ms_ResetIndexCounterCommandsToRelease,
          &PS::ms_ResetIndexBufferCommandsToRelease, &PS::ms_MeshEmissionCommandsToRelease[entryA._raw],
          &PS::ms_MoveToMeshCommandsToRelease[entryA._raw]})
      list->assign(1u, makeCommand());
  };
  const Case cases[] = {
      {"sprite emitter", RR::Ref(), RR::Ref(), [](RR::Ref) -> PS::CommandRefList& { return PS::ms_EmissionCommandsToRelease; },
       Slot::EmissionCommand},
      {"mesh emitter of the pooled entry", entryA, RR::Ref(),
       [](RR::Ref p_Entry) -> PS::CommandRefList& { return PS::ms_MeshEmissionCommandsToRelease[p_Entry._raw]; },
       Slot::EmissionCommand},
      {"move to the pooled entry", RR::Ref(), entryA,
       [](RR::Ref p_Entry) -> PS::CommandRefList& { return PS::ms_MoveToMeshCommandsToRelease[p_Entry._raw]; },
       Slot::MoveToMeshCommand},
  };
  for (const Case& c : cases)
  {
    clearReuseLists();
    fillLists();
    PS::CommandRefList& list = c.list(entryA);
    const RR::Ref pooled = list.back();
    const RR::Ref instance = makeInstanceSlot(8u);
    PS::EmitterInstance::ms_Data.emissionEntryRef[instance.d.id] = c.meshEntry;
    PS::EmitterInstance::ms_Data.moveToMeshEntryRef[instance.d.id] = c.moveToMeshEntry;
    PS::EmitterInstance::ms_Data.indirectBufferSlot[instance.d.id] = 12u;
    const uint32_t commandsBefore = uint32_t(RR::ComputeCommand::ms_ActiveRefs.size());
    PS::Internal::createEmitterInstanceComputeCommands(instance);
    EXPECT_EQ(RR::ComputeCommand::ms_ActiveRefs.size(), commandsBefore) << c.name << ": nothing is built";
    const RR::Ref taken = PS::EmitterInstance::ms_Data.resourceRefs[c.checked][instance.d.id];
    EXPECT_EQ(taken, pooled) << c.name;
    EXPECT_TRUE(list.empty()) << c.name;
    EXPECT_EQ(SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, taken), 48u) << c.name;
    // The direct kinds keep their offsets.
    const RR::Ref prepare = PS::EmitterInstance::ms_Data.resourceRefs[Slot::PrepareEmissionCommand][instance.d.id];
    EXPECT_NE(SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, prepare), 48u) << c.name;

    PS::Internal::releaseEmitterInstanceComputeCommands(instance);
    ASSERT_EQ(list.size(), 1u) << c.name << ": the command waits on its own list again";
    EXPECT_EQ(list.back(), pooled) << c.name;
    EXPECT_FALSE(PS::EmitterInstance::ms_Data.resourceRefs[c.checked][instance.d.id].isValid()) << c.name;
    PS::EmitterInstance::destroyResource(instance);
  }
}

// The CPU reads a LightsBuffer slot only once the frame that wrote it has finished: while that
// frame's fence is pending, the lights and the slot's count stay as they are.
TEST_F(ParticleSystemLifecycleFixture, LightsAreReadOnlyFromAFinishedFrameSlot)
{
  RR::Light::initializeResourceType(PS::kParticleLightCount, RR::ResourceType::kLight);
  // Dark lights to start from: the pool's columns keep what an earlier test's lights held.
  for (RR::Ref& light : PS::ms_ParticleLightRefs)
  {
    light = RR::Light::createResource(RName("ParticleLight"));
    SOA_RES(RR::Light, descIntensity, light) = 0.0f;
  }
  const RR::Ref instance = makeInstanceSlot(8u);
  std::vector<uint8_t> slots(2u * PS::kLightsBufferSlotSize, 0u);
  const uint32_t slot = Tessel::Renderer::System::ms_FrameBufferIndex & 1u;
  const uint32_t count = 1u;
  const uint16_t intensity = 0x4000u;
  std::memcpy(slots.data() + slot * PS::kLightsBufferSlotSize, &count, 4u);
  std::memcpy(slots.data() + slot * PS::kLightsBufferSlotSize + 4u + 14u, &intensity, 2u);
  PS::ms_ParticleLightsBufferMemory = slots.data();
  PS::ms_Initialized = true;
  const uint32_t pendingBefore = Tessel::Renderer::System::ms_VulkanPendingFenceMask;

  Tessel::Renderer::System::ms_VulkanPendingFenceMask = 1u << slot;
  PS::updateParticleLights();
  EXPECT_EQ(SOA_RES(RR::Light, descIntensity, PS::ms_ParticleLightRefs[0]), 0.0f);
  uint32_t stored = 0u;
  std::memcpy(&stored, slots.data() + slot * PS::kLightsBufferSlotSize, 4u);
  EXPECT_EQ(stored, 1u) << "a slot still in flight is not reset";

  // A last update that simulated nothing wrote nothing new: the slot is neither read nor reset.
  Tessel::Renderer::System::ms_VulkanPendingFenceMask = 0u;
  PS::ms_HasSimulatedEmitters = false;
  PS::updateParticleLights();
  EXPECT_EQ(SOA_RES(RR::Light, descIntensity, PS::ms_ParticleLightRefs[0]), 0.0f);
  std::memcpy(&stored, slots.data() + slot * PS::kLightsBufferSlotSize, 4u);
  EXPECT_EQ(stored, 1u);

  PS::ms_HasSimulatedEmitters = true;
  PS::updateParticleLights();
  EXPECT_EQ(SOA_RES(RR::Light, descIntensity, PS::ms_ParticleLightRefs[0]), 2.0f);
  std::memcpy(&stored, slots.data() + slot * PS::kLightsBufferSlotSize, 4u);
  EXPECT_EQ(stored, 0u);

  // Without mapped memory (a failed mapping) nothing is read.
  PS::ms_ParticleLightsBufferMemory = nullptr;
  PS::updateParticleLights();
  Tessel::Renderer::System::ms_VulkanPendingFenceMask = pendingBefore;
  PS::ms_HasSimulatedEmitters = false;
  for (RR::Ref& light : PS::ms_ParticleLightRefs)
    light = RR::Ref();
  PS::EmitterInstance::destroyResource(instance);
}

TEST(ParticleSystemLifecycleLights, HalvesDecodeToTheirSingles)
{
  struct Case
  {
    uint16_t half;
    float value;
  };
  const Case cases[] = {{0x0000u, 0.0f},          {0x3C00u, 1.0f},         {0xC000u, -2.0f},
                        {0x3555u, 0.33325195f},   {0x7BFFu, 65504.0f},     {0x0001u, 5.9604645e-8f},
                        {0x03FFu, 6.0975552e-5f}, {0x0400u, 6.1035156e-5f}};
  for (const Case& c : cases)
    EXPECT_EQ(PS::Internal::halfToFloat(c.half), c.value) << std::hex << c.half;
  EXPECT_EQ(PS::Internal::halfToFloat(0x7C00u), std::numeric_limits<float>::infinity());
  EXPECT_EQ(PS::Internal::halfToFloat(0xFC00u), -std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(PS::Internal::halfToFloat(0x7E00u)));
  EXPECT_TRUE(std::signbit(PS::Internal::halfToFloat(0x8000u)));
}

// Every light takes its record; only lights below the count keep their intensity, and each call
// makes the light a plain point light again.
TEST(ParticleSystemLifecycleLights, RecordsBelowTheCountLightUp)
{
  Tessel::Renderer::Foundation::NameTable::init();
  RR::Light::initializeResourceType(PS::kParticleLightCount + 1u, RR::ResourceType::kLight);
  for (RR::Ref& light : PS::ms_ParticleLightRefs)
    light = RR::Light::createResource(RName("ParticleLight"));
  // Record i: position (i, 2, 3), radius 4, colour (1, 0.5, 0.25), intensity 2, sphere radius 8.
  std::vector<uint8_t> records(PS::kParticleLightCount * PS::kParticleLightRecordSize);
  for (uint32_t i = 0u; i < PS::kParticleLightCount; ++i)
  {
    const uint16_t x = uint16_t(i == 0u ? 0x0000u : 0x3C00u + ((i & 1u) << 9u));
    const uint16_t halves[10] = {x, 0x4000u, 0x4200u, 0x4400u, 0x3C00u, 0x3800u, 0x3400u, 0x4000u, 0x4800u, 0x0000u};
    std::memcpy(records.data() + i * PS::kParticleLightRecordSize, halves, sizeof(halves));
  }
  struct Case
  {
    uint32_t lightCount;
    uint32_t litLights;
  };
  const Case cases[] = {{0u, 0u}, {3u, 3u}, {64u, 64u}, {200u, 64u}};
  for (const Case& c : cases)
  {
    SOA_RES(RR::Light, descLightType, PS::ms_ParticleLightRefs[5]) = 2u;
    SOA_RES(RR::Light, descFlags, PS::ms_ParticleLightRefs[5]) = 4u;
    PS::Internal::updateParticleLightRange(c.lightCount, records.data(), 0u, 32u);
    PS::Internal::updateParticleLightRange(c.lightCount, records.data(), 32u, PS::kParticleLightCount);
    for (uint32_t i = 0u; i < PS::kParticleLightCount; ++i)
    {
      const RR::Ref light = PS::ms_ParticleLightRefs[i];
      EXPECT_EQ(SOA_RES(RR::Light, descIntensity, light), i < c.litLights ? 2.0f : 0.0f) << c.lightCount << " light " << i;
      EXPECT_EQ(SOA_RES(RR::Light, descPosition, light).y, 2.0f);
      EXPECT_EQ(SOA_RES(RR::Light, descRange, light), 4.0f);
      EXPECT_EQ(SOA_RES(RR::Light, descColor, light), glm::vec3(1.0f, 0.5f, 0.25f));
      EXPECT_EQ(SOA_RES(RR::Light, descSphereRadius, light), 8.0f);
      // The column the lighting reads as the light's first scalar.
      EXPECT_EQ(SOA_RES(RR::Light, descLightScalarA, light), 8.0f);
    }
    EXPECT_EQ(SOA_RES(RR::Light, descLightType, PS::ms_ParticleLightRefs[5]), 0u);
    EXPECT_EQ(SOA_RES(RR::Light, descFlags, PS::ms_ParticleLightRefs[5]), 0u);
  }
  // A light the pool could not give stays unwritten; the others are still updated.
  PS::ms_ParticleLightRefs[7] = RR::Ref();
  PS::Internal::updateParticleLightRange(64u, records.data(), 0u, PS::kParticleLightCount);
  for (RR::Ref& light : PS::ms_ParticleLightRefs)
    light = RR::Ref();
}
