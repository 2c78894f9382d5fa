// The particle system's start and shutdown: its clocks, the instance pools, the global particle
// buffers with their offset free lists, the mapped per-emitter record buffers, the 64 particle
// lights, the mesh data watch and the G-buffer images the programs read.
#include "TesselParticleSystem.h"

#include "TesselFoundationObjectManager.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererVulkanState.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Logging::logMessage;

bool ms_Initialized = false;
namespace Internal
{
uint16_t ms_EnabledFeatures = 0xFFFFu;
} // namespace Internal
Tessel::Core::Clock* ms_Clocks[2] = {nullptr, nullptr};
CommandRef ms_ComputePrograms[PSS_COUNT];
CommandRef ms_ClearIndexBufferComputeCommandRef;
CommandRef ms_FreeParticleIndexBufferRef;
CommandRef ms_ParticleIndexBufferRef;
CommandRef ms_ParticleBufferRef;
CommandRef ms_ParticleExtensionBufferRef;
CommandRef ms_ParticleDispatchIndirectBufferRef;
CommandRef ms_ParticleDrawIndirectBufferRef;
CommandRef ms_MotionFieldBufferRef;
CommandRef ms_ParticleLightsBufferRef;
BufferPool ms_ParticleOverLifetimeBufferPool;
BufferPool ms_ParticleEmitterEmissionDataBufferPool;
BufferPool ms_ParticleEmitterSimulationDataBufferPool;
BufferPool ms_ParticleEmitterSpriteRenderingVertexDataBufferPool;
BufferPool ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool;
uint8_t* ms_ParticleLightsBufferMemory = nullptr;
uint8_t* ms_ParticleOverLifetimeBufferMemory = nullptr;
CommandRef ms_ParticleLightRefs[kParticleLightCount];
CommandRef ms_GBufferDepthHalfImage;
CommandRef ms_GBufferDepthImage;
CommandRef ms_GBufferNormalsImage;
CommandRef ms_GBufferMotionVectorsImage;

namespace
{
constexpr uint32_t kFreeParticleIndexBufferSize = (PS_MAX_PARTICLE_COUNT + 1u) * 4u;
constexpr uint32_t kParticleIndexBufferSize = 2u * PS_MAX_PARTICLE_INDEX_COUNT * 4u;
constexpr uint32_t kParticleRecordSize = 48u;
constexpr uint32_t kParticleExtensionRecordSize = 32u;
constexpr uint32_t kDispatchIndirectSlotSize = 16u;
constexpr uint32_t kDrawIndirectEntrySize = 20u;
constexpr uint32_t kOverLifetimeBlockBytes = kOverLifetimeRecordSize * 4u;
const char* const kMeshEmissionWatchName = "MeshEmissionEntry";

// A Buffer with its description; not yet created on the GPU.
CommandRef describeBuffer(const char* p_Name, uint8_t p_BufferType, uint32_t p_SizeInBytes, const void* p_InitialData)
{
  const CommandRef buffer = RR::Buffer::createResource(Name(p_Name));
  if (!buffer.isValid())
    return buffer;
  SOA_RES(RR::Buffer, descBufferType, buffer) = p_BufferType;
  SOA_RES(RR::Buffer, descSizeInBytes, buffer) = p_SizeInBytes;
  SOA_RES(RR::Buffer, descData, buffer) = p_InitialData;
  return buffer;
}

// Every storage buffer of the batch holds whole 32-bit words; then one creation for the batch.
// The buffers keep the static tag a new buffer has: they live from the particle system's start
// to its shutdown, whose frees the resource model then names as frees of static buffers.
void createBatch(CommandRefList& p_Batch)
{
  for (const CommandRef bufferRef : p_Batch)
  {
    if (SOA_RES(RR::Buffer, descBufferType, bufferRef) == RR::BufferType::kStorage)
      TESSELR_ASSERT(SOA_RES(RR::Buffer, descSizeInBytes, bufferRef) % sizeof(uint32_t) == 0);
  }
  RR::Buffer::createInternalResources(p_Batch);
}

// The seven pool buffers and the LightsBuffer; the free-index content lives in the caller's
// Frame Allocator scope until the batch is created.
void createPoolBuffers()
{
  CommandRefList batch;
  auto* freeIndices = static_cast<uint32_t*>(Tessel::Renderer::Memory::frameAllocate(kFreeParticleIndexBufferSize, 4u));
  if (freeIndices != nullptr)
  {
    freeIndices[0] = PS_MAX_PARTICLE_COUNT;
    for (uint32_t j = 1u; j <= PS_MAX_PARTICLE_COUNT; ++j)
      freeIndices[j] = PS_MAX_PARTICLE_COUNT - j;
  }
  ms_FreeParticleIndexBufferRef =
      describeBuffer("FreeParticleIndexBuffer", RR::BufferType::kStorage, kFreeParticleIndexBufferSize, freeIndices);
  if (ms_FreeParticleIndexBufferRef.isValid())
    batch.push_back(ms_FreeParticleIndexBufferRef);
  {
    // The 16 MB of zeros are uploaded alone and given back before the rest is described.
    Tessel::Renderer::Memory::FrameScope zerosScope;
    void* zeros = Tessel::Renderer::Memory::frameAllocate(kParticleIndexBufferSize, 1u);
    if (zeros != nullptr)
      std::memset(zeros, 0, kParticleIndexBufferSize);
    ms_ParticleIndexBufferRef =
        describeBuffer("ParticleIndexBuffer", RR::BufferType::kStorage, kParticleIndexBufferSize, zeros);
    if (ms_ParticleIndexBufferRef.isValid())
    {
      CommandRefList single{ms_ParticleIndexBufferRef};
      createBatch(single);
      SOA_RES(RR::Buffer, descData, ms_ParticleIndexBufferRef) = nullptr;
    }
  }
  struct Described
  {
    CommandRef* ref;
    const char* name;
    uint8_t type;
    uint32_t size;
  };
  const Described described[] = {
      {&ms_ParticleBufferRef, "ParticleBuffer", RR::BufferType::kStorage, PS_MAX_PARTICLE_COUNT * kParticleRecordSize},
      {&ms_ParticleExtensionBufferRef, "ParticleExtensionBuffer", RR::BufferType::kStorage,
       PS_MAX_PARTICLE_COUNT * kParticleExtensionRecordSize},
      {&ms_ParticleDispatchIndirectBufferRef, "ParticleDispatchIndirectBuffer", RR::BufferType::kIndirect,
       PS_EMITTER_MAX_INSTANCE_COUNT * kDispatchIndirectSlotSize},
      {&ms_ParticleDrawIndirectBufferRef, "ParticleDrawIndirectBuffer", RR::BufferType::kIndirect,
       PS_EMITTER_MAX_INSTANCE_COUNT * kDrawIndirectEntrySize},
      {&ms_MotionFieldBufferRef, "MotionFieldBuffer", RR::BufferType::kStorage, kMotionFieldRegionCount * kMotionFieldRegionSize * 4u},
  };
  for (const Described& buffer : described)
  {
    *buffer.ref = describeBuffer(buffer.name, buffer.type, buffer.size, nullptr);
    if (buffer.ref->isValid())
      batch.push_back(*buffer.ref);
  }
  // The LightsBuffer is read back by the CPU: host-visible and mapped for its whole life.
  ms_ParticleLightsBufferRef = describeBuffer("LightsBuffer", RR::BufferType::kStorage, 2u * kLightsBufferSlotSize, nullptr);
  if (ms_ParticleLightsBufferRef.isValid())
  {
    SOA_RES(RR::Buffer, descMemoryPoolType, ms_ParticleLightsBufferRef) =
        uint8_t(Tessel::Renderer::Memory::GpuMemoryUsage::kStagingBuffers);
    batch.push_back(ms_ParticleLightsBufferRef);
  }
  createBatch(batch);
  if (ms_FreeParticleIndexBufferRef.isValid())
    SOA_RES(RR::Buffer, descData, ms_FreeParticleIndexBufferRef) = nullptr;
}

void createBufferPool(BufferPool& p_Pool, const char* p_Name, uint32_t p_SizeInBytes)
{
  CommandRefList batch;
  Tessel::Renderer::BufferPoolManager::createBufferWithStaging(p_Pool.buffer, p_Pool.stagingBuffer, Name(p_Name),
                                                             RR::BufferType::kStorage, p_SizeInBytes, batch);
  createBatch(batch);
}

// The mapping lands in the named record memory once the records adopt it, so a failure is said
// under that name.
void reportUnmapped(const uint8_t* p_Mapped, const char* p_MemoryName)
{
  if (p_Mapped != nullptr)
    return;
  char expression[128];
  std::snprintf(expression, sizeof(expression), "%s && \"Failed to allocate memory?\"", p_MemoryName);
  Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError, "ASSERT HIT: '%s' | File: '%s' | Line: '%d'",
                                        expression, __FILE__, __LINE__);
}

uint8_t* mapBuffer(CommandRef p_BufferRef)
{
  if (!p_BufferRef.isValid() || !RR::Buffer::areInternalResourcesCreated(p_BufferRef))
    return nullptr;
  return static_cast<uint8_t*>(RR::Buffer::getMappedMemory(p_BufferRef));
}

void createRecordBuffers(uint32_t p_EmitterCapacity)
{
  createBufferPool(ms_ParticleOverLifetimeBufferPool, "OverLifetimeBuffer", p_EmitterCapacity * kOverLifetimeBlockBytes);
  createBufferPool(ms_ParticleEmitterEmissionDataBufferPool, "ParticleEmitterEmissionDataBuffer",
                   p_EmitterCapacity * kEmissionDataRecordSize);
  createBufferPool(ms_ParticleEmitterSimulationDataBufferPool, "ParticleEmitterSimulationDataBuffer",
                   p_EmitterCapacity * kSimulationDataRecordSize);
  createBufferPool(ms_ParticleEmitterSpriteRenderingVertexDataBufferPool, "ParticleEmitterSpriteRenderingVertexDataBuffer",
                   p_EmitterCapacity * kSpriteRenderingVertexDataRecordSize);
  createBufferPool(ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool,
                   "ParticleEmitterSpriteRenderingFragmentDataBuffer", p_EmitterCapacity * kSpriteRenderingFragmentDataRecordSize);

  ms_ParticleLightsBufferMemory = mapBuffer(ms_ParticleLightsBufferRef);
  TESSELR_ASSERT(ms_ParticleLightsBufferMemory && "Failed to allocate memory?");
  uint8_t* overLifetime = mapBuffer(ms_ParticleOverLifetimeBufferPool.stagingBuffer);
  reportUnmapped(overLifetime, "ms_ParticleOverLifetimeBufferMemory");
  uint8_t* emission = mapBuffer(ms_ParticleEmitterEmissionDataBufferPool.stagingBuffer);
  reportUnmapped(emission, "ms_ParticleEmitterEmissionDataBufferMemory");
  uint8_t* simulation = mapBuffer(ms_ParticleEmitterSimulationDataBufferPool.stagingBuffer);
  reportUnmapped(simulation, "ms_ParticleEmitterSimulationDataBufferMemory");
  uint8_t* spriteVertex = mapBuffer(ms_ParticleEmitterSpriteRenderingVertexDataBufferPool.stagingBuffer);
  reportUnmapped(spriteVertex, "ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory");
  uint8_t* spriteFragment = mapBuffer(ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool.stagingBuffer);
  reportUnmapped(spriteFragment, "ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory");
  // The fresh light slots count nothing until the simulation writes them.
  if (ms_ParticleLightsBufferMemory != nullptr)
    std::memset(ms_ParticleLightsBufferMemory, 0, 2u * kLightsBufferSlotSize);
  // Emitters described before the start keep their records; they reach the GPU with the first frame.
  adoptMappedOverLifetimeMemory(overLifetime, p_EmitterCapacity);
  adoptMappedRecordMemories(emission, simulation, spriteVertex, spriteFragment, p_EmitterCapacity);
  if (Emitter::Pool::isInitialized())
    for (uint32_t position = 0u; position < Emitter::Pool::ms_ActiveObjectCount; ++position)
      queueEmitterUpload(Emitter::Pool::ms_ActiveObjects[position]);
}

void describeParticleLight(CommandRef p_Light)
{
  using RR::Light;
  SOA_RES(Light, descLightType, p_Light) = 0u;
  SOA_RES(Light, descFlags, p_Light) = 0u;
  SOA_RES(Light, descRange, p_Light) = 250.0f;
  SOA_RES(Light, descHalfExtents, p_Light) = glm::vec3(100.0f);
  SOA_RES(Light, descModulationScalar, p_Light) = 0.0f;
  SOA_RES(Light, descLightScalarC, p_Light) = 8.0f;
  SOA_RES(Light, descInnerConeAngle, p_Light) = 0.34906584f;
  SOA_RES(Light, descOuterConeAngle, p_Light) = 0.78539819f;
  SOA_RES(Light, descPosition, p_Light) = glm::vec3(0.0f);
  SOA_RES(Light, descRotation, p_Light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Light, descColor, p_Light) = glm::vec3(1.0f);
  SOA_RES(Light, descIntensity, p_Light) = 0.0f;
  SOA_RES(Light, descShadowStrength, p_Light) = 1.0f;
  SOA_RES(Light, descNearPlane, p_Light) = 15.0f;
  SOA_RES(Light, descLightProjectorImageRef, p_Light) = CommandRef();
  SOA_RES(Light, descProjectorScalar, p_Light) = 1.0f;
  SOA_RES(Light, descProjectorVector, p_Light) = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  // Listed up to 10000 units away and faded over the last tenth of that.
  SOA_RES(Light, descMaxDistance, p_Light) = 10000.0f;
  SOA_RES(Light, descMaxShadowDistance, p_Light) = 5000.0f;
  SOA_RES(Light, descFadeRange, p_Light) = 0.1f;
  SOA_RES(Light, descLightScalarA, p_Light) = 30.0f;
  SOA_RES(Light, descLightScalarB, p_Light) = 0.0f;
  SOA_RES(Light, descLightScalarD, p_Light) = 1.0f;
}

void createParticleLights()
{
  for (uint32_t i = 0u; i < kParticleLightCount; ++i)
  {
    const CommandRef light = RR::Light::createResource(Name("ParticleLight"));
    ms_ParticleLightRefs[i] = light;
    if (light.isValid())
      describeParticleLight(light);
  }
}

void fillOffsetFreeLists(uint32_t p_EmitterCapacity)
{
  ms_FreeIndirectBufferOffsets.resize(PS_EMITTER_MAX_INSTANCE_COUNT);
  for (uint32_t i = 0u; i < PS_EMITTER_MAX_INSTANCE_COUNT; ++i)
    ms_FreeIndirectBufferOffsets[i] = 4u * (PS_EMITTER_MAX_INSTANCE_COUNT - 1u - i);
  // Emitters described before the start hold their blocks already: the list stays as it is.
  if (!Emitter::Pool::isInitialized() || Emitter::Pool::ms_ActiveObjectCount == 0u)
  {
    ms_FreeOverLifetimeBufferOffsets.resize(p_EmitterCapacity);
    for (uint32_t i = 0u; i < p_EmitterCapacity; ++i)
      ms_FreeOverLifetimeBufferOffsets[i] = kOverLifetimeRecordSize * (p_EmitterCapacity - 1u - i);
  }
  ms_FreeMotionFieldBufferOffsets.resize(kMotionFieldRegionCount);
  for (uint32_t i = 0u; i < kMotionFieldRegionCount; ++i)
    ms_FreeMotionFieldBufferOffsets[i] = kMotionFieldRegionSize * (kMotionFieldRegionCount - 1u - i);
}

void watchMeshDataDirectory()
{
  const EngineCalls* engine = getEngineCalls();
  const char* gameRoot = engine != nullptr ? engine->getGameRootPath() : nullptr;
  ms_ParticleMeshDataPath = gameRoot != nullptr ? gameRoot : "";
  ms_ParticleMeshDataPath.append("media-next/particle_mesh_data/");
  ms_ParticleMeshDataPath.replace('\\', '/');
  if ((Tessel::Renderer::Settings::getFlags() & Tessel::Renderer::Settings::kGpuProgramHotReloadingDisabled) != 0u)
    return;
  Tessel::Renderer::Foundation::DirectoryWatcher::watchDirectory(Name(kMeshEmissionWatchName), ms_ParticleMeshDataPath.c_str(),
                                                                 false, &Internal::onMeshEmissionEntrySourceChanged);
}

void destroyBufferList(CommandRefList& p_Buffers)
{
  if (p_Buffers.empty())
    return;
  RR::Buffer::destroyInternalResources(p_Buffers);
  for (const CommandRef buffer : p_Buffers)
    RR::Buffer::destroyResource(buffer);
}

void takeBuffer(CommandRefList& p_List, CommandRef& p_Buffer)
{
  if (p_Buffer.isValid() && RR::Buffer::isAlive(p_Buffer))
    p_List.push_back(p_Buffer);
  p_Buffer = CommandRef();
}

void destroyBuffers()
{
  CommandRefList poolBuffers;
  for (CommandRef* buffer : {&ms_FreeParticleIndexBufferRef, &ms_ParticleIndexBufferRef, &ms_ParticleBufferRef,
                             &ms_ParticleExtensionBufferRef, &ms_ParticleDispatchIndirectBufferRef,
                             &ms_ParticleDrawIndirectBufferRef, &ms_MotionFieldBufferRef, &ms_ParticleLightsBufferRef})
    if (buffer->isValid() && RR::Buffer::isAlive(*buffer))
      poolBuffers.push_back(*buffer);
  destroyBufferList(poolBuffers);
  for (BufferPool* pool : {&ms_ParticleOverLifetimeBufferPool, &ms_ParticleEmitterEmissionDataBufferPool,
                           &ms_ParticleEmitterSimulationDataBufferPool, &ms_ParticleEmitterSpriteRenderingVertexDataBufferPool,
                           &ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool})
  {
    CommandRefList list;
    takeBuffer(list, pool->buffer);
    takeBuffer(list, pool->stagingBuffer);
    destroyBufferList(list);
  }
}

} // namespace

namespace Internal
{
void findGBufferImages()
{
  ms_GBufferDepthHalfImage = RR::Image::findByName(Name("GBufferDepthHalf"));
  ms_GBufferDepthImage = RR::Image::findByName(Name("GBufferDepth"));
  ms_GBufferNormalsImage = RR::Image::findByName(Name("GBufferNormals"));
  ms_GBufferMotionVectorsImage = RR::Image::findByName(Name("GBufferMotionVectors"));
}
} // namespace Internal

namespace
{
// What the performance overlay shows as the particle pool's occupation.
uint32_t reservedParticleCount()
{
  return ms_TotalParticleCount;
}
} // namespace

bool init()
{
  logMessage(Tessel::Renderer::Logging::kInfo, "Initializing Particle System...");
  // The per-frame update reads both clocks of the engine every frame: without them nothing
  // starts. Without an engine both run at real time.
  ms_Clocks[0] = ms_Clocks[1] = nullptr;
  if (const EngineCalls* engine = getEngineCalls())
  {
    const uint32_t clockNames[2] = {kParticleGameTimeClockName, kParticleRealTimeClockName};
    for (uint32_t channel = 0u; channel < 2u; ++channel)
      ms_Clocks[channel] = engine->findClock(Tessel::Foundation::Name32(clockNames[channel]));
    for (uint32_t channel = 0u; channel < 2u; ++channel)
      if (ms_Clocks[channel] == nullptr)
      {
        logMessage(Tessel::Renderer::Logging::kError,
                   "Particle clock '0x%08X' does not exist: the particle system does not start", clockNames[channel]);
        ms_Clocks[0] = ms_Clocks[1] = nullptr;
        return false;
      }
  }

  // The debug window is the only writer from here on.
  Internal::ms_EnabledFeatures = Tessel::Renderer::Settings::getParticleEnabledFeatures();
  initInstances();
  const uint32_t emitterCapacity = Emitter::Pool::isInitialized() ? Emitter::Pool::ms_Data.m_Capacity : 0u;
  {
    Tessel::Renderer::Memory::FrameScope contentScope;
    createPoolBuffers();
    createRecordBuffers(emitterCapacity);
  }
  Internal::createRenderPrograms();
  Internal::createComputePrograms();
  Internal::createClearIndexBufferComputeCommand(ms_ClearIndexBufferComputeCommandRef);
  if (ms_ClearIndexBufferComputeCommandRef.isValid())
  {
    CommandRefList single{ms_ClearIndexBufferComputeCommandRef};
    RR::ComputeCommand::createInternalResources(single);
  }
  createParticleLights();
  fillOffsetFreeLists(emitterCapacity);
  watchMeshDataDirectory();
  Internal::findGBufferImages();
  Tessel::Renderer::Statistics::ms_ReservedParticleCount = &reservedParticleCount;
  ms_Initialized = true;
  return true;
}

void shutdown()
{
  if (!ms_Initialized)
    return;
  logMessage(Tessel::Renderer::Logging::kInfo, "Shutting down Particle System...");
  Tessel::Renderer::Statistics::ms_ReservedParticleCount = nullptr;
  // Each instance gives back its images, offsets, commands and budget through its type's own
  // release before its slot goes; then the mesh emission entries go.
  shutdownInstances();
  Internal::flushComputeCommandsToRelease();
  Internal::destroyComputeCommand(ms_ClearIndexBufferComputeCommandRef);
  for (CommandRef& light : ms_ParticleLightRefs)
  {
    if (light.isValid() && RR::Light::isAlive(light))
      RR::Light::destroyResource(light);
    light = CommandRef();
  }
  destroyBuffers();
  ms_ParticleLightsBufferMemory = nullptr;
  ms_ParticleOverLifetimeBufferMemory = nullptr;
  releaseMappedRecordMemories();
  ms_NextFreeParticleIndexBufferOffset = 0u;
  ms_TotalParticleCount = 0u;
  ms_EmittersPendingUpload.clear();
  Tessel::Renderer::Foundation::DirectoryWatcher::unwatchDirectory(Name(kMeshEmissionWatchName));
}

void uploadEmitterData()
{
  if (!ms_Initialized)
    return;
  // Held for the whole upload: a setter on another thread waits instead of growing the queue
  // under the loop.
  const std::lock_guard<std::mutex> lock(ms_EmittersPendingUploadMutex);
  if (ms_EmittersPendingUpload.empty())
    return;
  using Tessel::Renderer::CommandBufferManagerVulkan;
  const uint16_t commandBuffer = Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex;
  // An emitter changed several times since the last upload is queued as often; its slot's
  // staging records already hold the last values, and a second copy of the same region in one
  // command buffer would race the first.
  std::vector<bool> slotCopied(ms_ParticleEmitterRecordCapacity, false);
  bool copied = false;
  for (const EngineRef emitter : ms_EmittersPendingUpload)
  {
    // An emitter destroyed after it was queued has no blocks any more, and its slot may hold
    // another emitter's by now: it is dropped, not read.
    if (!Emitter::Pool::isAlive(emitter))
      continue;
    const uint32_t slot = emitter.index();
    if (slot < slotCopied.size())
    {
      if (slotCopied[slot])
        continue;
      slotCopied[slot] = true;
    }
    copied = true;
    const uint32_t overLifetime = Emitter::getOverLifetimeBufferOffset(emitter);
    // copyBuffer checks each region against both buffers and records none that does not fit.
    if (overLifetime != kNoOverLifetimeBufferOffset)
      CommandBufferManagerVulkan::copyBuffer(commandBuffer, ms_ParticleOverLifetimeBufferPool.stagingBuffer,
                                             ms_ParticleOverLifetimeBufferPool.buffer, overLifetime * 4u,
                                             overLifetime * 4u, kOverLifetimeBlockBytes);
    const struct
    {
      const BufferPool& pool;
      uint32_t recordSize;
    } records[] = {{ms_ParticleEmitterEmissionDataBufferPool, kEmissionDataRecordSize},
                   {ms_ParticleEmitterSimulationDataBufferPool, kSimulationDataRecordSize},
                   {ms_ParticleEmitterSpriteRenderingVertexDataBufferPool, kSpriteRenderingVertexDataRecordSize},
                   {ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool, kSpriteRenderingFragmentDataRecordSize}};
    for (const auto& record : records)
      CommandBufferManagerVulkan::copyBuffer(commandBuffer, record.pool.stagingBuffer, record.pool.buffer,
                                             slot * record.recordSize, slot * record.recordSize, record.recordSize);
  }
  // The frame's simulation, culling and drawing read the records the copies wrote.
  if (copied)
    for (const BufferPool* pool : {&ms_ParticleOverLifetimeBufferPool, &ms_ParticleEmitterEmissionDataBufferPool,
                                   &ms_ParticleEmitterSimulationDataBufferPool, &ms_ParticleEmitterSpriteRenderingVertexDataBufferPool,
                                   &ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool})
      CommandBufferManagerVulkan::transferToShaderReadBarrier(commandBuffer, pool->buffer);
  ms_EmittersPendingUpload.clear();
}
} // namespace Tessel::ParticleSystem
