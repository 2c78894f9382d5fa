/*
 * Holds the state the particle system shares: the per-emitter record memory, the free lists for
 * buffer offsets, the upload queue and the particle budget. The record memory starts on the heap
 * in initSharedState, so emitters can be described early, and moves to mapped staging memory
 * through the adopt functions, which carry the contents over. g_RecordsMapped tells which of the
 * two the pointers refer to and so whether they may be freed. The Internal functions hand out
 * offsets and particle index ranges, and pass effect refreshes and log messages to the engine.
 */
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemOverLifetime.h"

#include "TesselFoundationGlobals.h"
#include "TesselFoundationObjectManager.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitionCommon.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"

#include <algorithm>
#include <cstring>

namespace Tessel::ParticleSystem
{
// Offsets count 32-bit words, not bytes: the upload multiplies them by 4. The back is taken first.
Vector<uint32_t> ms_FreeOverLifetimeBufferOffsets;
Vector<EngineRef> ms_EmittersPendingUpload;
std::mutex ms_EmittersPendingUploadMutex;

// May be called from several threads. An emitter can be queued more than once; uploadEmitterData
// copies its slot a single time per upload.
void queueEmitterUpload(EngineRef p_Emitter)
{
  const std::lock_guard<std::mutex> lock(ms_EmittersPendingUploadMutex);
  ms_EmittersPendingUpload.push_back(p_Emitter);
}
// Particles reserved so far. reserveParticles keeps it below kMaxTotalParticles.
uint32_t ms_TotalParticleCount = 0u;
// This pointer and the next three are indexed by emitter slot. They own heap memory until
// adoptMappedRecordMemories replaces them with staging memory that belongs to the buffers.
uint8_t* ms_ParticleEmitterEmissionDataBufferMemory = nullptr;
uint8_t* ms_ParticleEmitterSimulationDataBufferMemory = nullptr;
uint8_t* ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory = nullptr;
uint8_t* ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory = nullptr;
// Number of slots that the record memories can take; 0 when they must not be written.
uint32_t ms_ParticleEmitterRecordCapacity = 0u;
// Index ranges given back, one list per size class. Within a list all ranges have the same length,
// so any of them fits.
Vector<uint32_t> ms_FreeParticleIndexBufferOffsets[PPT_COUNT];
// First index entry never handed out yet. It grows when a free list is empty and goes back to 0 on
// a reset.
uint32_t ms_NextFreeParticleIndexBufferOffset = 0u;
Tessel::Renderer::Foundation::String ms_ParticleMeshDataPath;
Tessel::Renderer::Foundation::String ms_MeshEmissionListName("default");

namespace
{
bool g_Initialized = false;
// The record pointers point into the particle system's mapped staging buffers.
bool g_RecordsMapped = false;

// Returns zeroed memory. A capacity of 0 still allocates one byte, so a null result means a failed
// allocation and not an empty pool.
uint8_t* allocateRecords(uint32_t p_Capacity, uint32_t p_RecordSize)
{
  const size_t size = static_cast<size_t>(p_Capacity) * p_RecordSize;
  uint8_t* memory = static_cast<uint8_t*>(Tessel::Core::DefaultMemoryAllocator::allocate(size > 0u ? size : 1u));
  TESSELR_ASSERT(memory != nullptr && "Failed to allocate memory?");
  if (memory != nullptr)
    std::memset(memory, 0, size > 0u ? size : 1u);
  return memory;
}

void freeRecords(uint8_t*& p_Memory)
{
  // Mapped memory belongs to its buffer and must not reach the allocator; in that case the pointer
  // is just dropped.
  if (p_Memory != nullptr && !g_RecordsMapped)
    Tessel::Core::DefaultMemoryAllocator::deallocate(p_Memory);
  p_Memory = nullptr;
}
} // namespace

// Sets up heap records and offsets for the emitter pool's current capacity, so that pool must have
// its capacity by now. Calling it again first shuts the old state down. The root path is joined to
// the subfolder without a separator, so it has to bring its own; a null root gives a relative
// path.
void initSharedState(const char* p_GameRootPath)
{
  if (g_Initialized)
    shutdownSharedState();
  const uint32_t capacity = Foundation::ObjectManagerBase<EmitterData>::ms_Data.m_Capacity;
  ms_FreeOverLifetimeBufferOffsets.clear();
  ms_FreeOverLifetimeBufferOffsets.reserve(capacity);
  // Stored from the largest down, so that the back (taken first) is offset 0.
  for (uint32_t slot = capacity; slot > 0u; --slot)
    ms_FreeOverLifetimeBufferOffsets.push_back((slot - 1u) * kOverLifetimeRecordSize);
  ms_ParticleEmitterEmissionDataBufferMemory = allocateRecords(capacity, kEmissionDataRecordSize);
  ms_ParticleEmitterSimulationDataBufferMemory = allocateRecords(capacity, kSimulationDataRecordSize);
  ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory = allocateRecords(capacity, kSpriteRenderingVertexDataRecordSize);
  ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory =
      allocateRecords(capacity, kSpriteRenderingFragmentDataRecordSize);
  ms_ParticleEmitterRecordCapacity = capacity;
  // The over-lifetime record size counts 32-bit words, hence the factor 4 for bytes. The other
  // record sizes are already in bytes.
  ms_ParticleOverLifetimeBufferMemory = allocateRecords(capacity, kOverLifetimeRecordSize * 4u);
  writeFlatOverLifetimeBuffer(capacity);
  ms_ParticleMeshDataPath = p_GameRootPath != nullptr ? p_GameRootPath : "";
  ms_ParticleMeshDataPath.append("media-next/particle_mesh_data/");
  ms_ParticleMeshDataPath.replace('\\', '/');
  g_Initialized = true;
}

void shutdownSharedState()
{
  freeRecords(ms_ParticleEmitterEmissionDataBufferMemory);
  freeRecords(ms_ParticleEmitterSimulationDataBufferMemory);
  freeRecords(ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory);
  freeRecords(ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory);
  freeRecords(ms_ParticleOverLifetimeBufferMemory);
  ms_ParticleEmitterEmissionDataBufferMemory = nullptr;
  ms_ParticleEmitterSimulationDataBufferMemory = nullptr;
  ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory = nullptr;
  ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory = nullptr;
  // Cleared after the frees above, because freeRecords reads it: cleared earlier, mapped memory
  // would go to the allocator.
  g_RecordsMapped = false;
  ms_ParticleEmitterRecordCapacity = 0u;
  ms_FreeOverLifetimeBufferOffsets.clear();
  ms_EmittersPendingUpload.clear();
  ms_TotalParticleCount = 0u;
  Internal::resetParticleIndexRanges();
  g_Initialized = false;
}

bool isInitialized()
{
  return g_Initialized;
}

namespace
{
// Moves one record block to new memory: copies the slots both sides have room for, frees the old
// block if it is heap memory, then takes the new pointer. With 64 old slots and room for 100, 64
// are copied. A null p_Mapped drops the old contents and leaves the pointer null.
void adoptRecords(uint8_t*& p_Current, uint8_t* p_Mapped, uint32_t p_Capacity, uint32_t p_RecordSize)
{
  if (p_Mapped != nullptr && p_Current != nullptr)
    std::memcpy(p_Mapped, p_Current, size_t(std::min(p_Capacity, ms_ParticleEmitterRecordCapacity)) * p_RecordSize);
  freeRecords(p_Current);
  p_Current = p_Mapped;
}
} // namespace

// Has to run before adoptMappedRecordMemories, which changes both the capacity and the mapped flag
// that this function relies on.
void adoptMappedOverLifetimeMemory(uint8_t* p_Mapped, uint32_t p_Capacity)
{
  // Read before the adoption replaces the pointer. With 64 slots described and a capacity of 100,
  // slots 64 to 99 are written flat below.
  const uint32_t described = ms_ParticleOverLifetimeBufferMemory != nullptr ? ms_ParticleEmitterRecordCapacity : 0u;
  adoptRecords(ms_ParticleOverLifetimeBufferMemory, p_Mapped, p_Capacity, kOverLifetimeRecordSize * 4u);
  // The slots no emitter was described in before the start are flat.
  const OverLifetimeCurves flat;
  for (uint32_t slot = described; slot < p_Capacity; ++slot)
    writeOverLifetimeBlock(slot * kOverLifetimeRecordSize, flat);
}

void adoptMappedRecordMemories(uint8_t* p_Emission, uint8_t* p_Simulation, uint8_t* p_SpriteVertex,
                               uint8_t* p_SpriteFragment, uint32_t p_Capacity)
{
  adoptRecords(ms_ParticleEmitterEmissionDataBufferMemory, p_Emission, p_Capacity, kEmissionDataRecordSize);
  adoptRecords(ms_ParticleEmitterSimulationDataBufferMemory, p_Simulation, p_Capacity, kSimulationDataRecordSize);
  adoptRecords(ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory, p_SpriteVertex, p_Capacity,
               kSpriteRenderingVertexDataRecordSize);
  adoptRecords(ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory, p_SpriteFragment, p_Capacity,
               kSpriteRenderingFragmentDataRecordSize);
  // Set after the four adoptions: set earlier, freeRecords would take the old heap blocks for
  // mapped memory and not free them.
  g_RecordsMapped = true;
  // A record block that could not be mapped takes no writes.
  const bool allMapped = p_Emission != nullptr && p_Simulation != nullptr && p_SpriteVertex != nullptr &&
                         p_SpriteFragment != nullptr;
  // One missing block sets the capacity to 0 for all four, since they share this one limit.
  ms_ParticleEmitterRecordCapacity = allMapped ? p_Capacity : 0u;
}

// Forgets the mapped pointers without freeing them; shutdown calls it after destroying the buffers
// behind them. The over-lifetime pointer is not handled here, as shutdown clears it itself.
void releaseMappedRecordMemories()
{
  if (!g_RecordsMapped)
    return;
  ms_ParticleEmitterEmissionDataBufferMemory = nullptr;
  ms_ParticleEmitterSimulationDataBufferMemory = nullptr;
  ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory = nullptr;
  ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory = nullptr;
  ms_ParticleEmitterRecordCapacity = 0u;
  g_RecordsMapped = false;
}

namespace Internal
{
// Takes the offset most recently given back. An empty list gives kNoOverLifetimeBufferOffset,
// which callers must check for before using the result.
uint32_t acquireOverLifetimeBufferOffset()
{
  TESSELR_ASSERT(!ms_FreeOverLifetimeBufferOffsets.empty());
  if (ms_FreeOverLifetimeBufferOffsets.empty())
    return kNoOverLifetimeBufferOffset;
  const uint32_t offset = ms_FreeOverLifetimeBufferOffsets.back();
  ms_FreeOverLifetimeBufferOffsets.pop_back();
  return offset;
}

// Expects an offset that came from the acquire call and has not been given back since; otherwise
// two emitters could get the same block.
void releaseOverLifetimeBufferOffset(uint32_t p_Offset)
{
  ms_FreeOverLifetimeBufferOffsets.push_back(p_Offset);
}

// Adds to the budget or leaves it unchanged and returns false. The limit itself is not reachable:
// a total equal to kMaxTotalParticles is refused.
bool reserveParticles(uint32_t p_Count)
{
  const uint32_t total = ms_TotalParticleCount + p_Count;
  if (total >= kMaxTotalParticles)
  {
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError,
                                          "Exceeded the total amount of particles allowed (%u)", kMaxTotalParticles);
    return false;
  }
  ms_TotalParticleCount = total;
  return true;
}

void returnParticles(uint32_t p_Count)
{
  // Adds the two's complement of the count, which subtracts it through unsigned wraparound: with
  // 100 reserved, returning 30 adds 2^32 - 30 and leaves 70. The count must not exceed what is
  // reserved, or the wrapped total fails the limit check and nothing is returned.
  reserveParticles(~p_Count + 1u);
}

uint32_t getParticlePoolSize(uint32_t p_PoolType)
{
  TESSELR_ASSERT(p_PoolType < PPT_COUNT && "p_PoolType >= ePoolTypes(0) && p_PoolType < PPT_COUNT");
  // Type 0 holds 8 particles, type 1 holds 16 and type 3 holds 64. An unknown type gives 0.
  return p_PoolType < PPT_COUNT ? 8u << p_PoolType : 0u;
}

// The class of a pool size is found by halving it, which gives pool type t for the pool size
// 8 << t. A size between two pool-type sizes goes to the larger one's class (rounded up), so that
// every range of a free list is as long as the largest pool of its class: a range given back by
// a smaller pool never reaches a larger one past its end, where rounding down would hand such a
// pool a range that overlaps its neighbour's particles. A size above the largest pool type has
// no class: a range of the largest class would be too short for it.
int getParticleIndexSizeClass(uint32_t p_PoolSize)
{
  // An empty pool needs no range, so it gets no class and no warning.
  if (p_PoolSize == 0u)
    return -1;
  uint32_t sizeClass = getPoolTypeOfPoolSize(p_PoolSize);
  // A size of 24 that lands in class 1, which holds 16, moves up to class 2, which holds 32.
  if (sizeClass < PPT_COUNT && getParticlePoolSize(sizeClass) < p_PoolSize)
    ++sizeClass;
  if (sizeClass < PPT_COUNT)
    return static_cast<int>(sizeClass);
  Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                        "Particle pool size %u exceeds the largest pool (%u): no index range", p_PoolSize,
                                        getParticlePoolSize(PPT_COUNT - 1u));
  return -1;
}

// Reuses a freed range of the same class if there is one, otherwise cuts a new one from the unused
// part. On failure p_Offset is left untouched.
bool acquireParticleIndexRange(uint32_t p_PoolSize, uint32_t& p_Offset)
{
  const int sizeClass = getParticleIndexSizeClass(p_PoolSize);
  if (sizeClass < 0)
    return false;
  Vector<uint32_t>& list = ms_FreeParticleIndexBufferOffsets[sizeClass];
  if (!list.empty())
  {
    p_Offset = list.back();
    list.pop_back();
    return true;
  }
  // The length follows from the class and not from the requested size, so every later pool of that
  // class can reuse the range.
  const uint32_t length = getParticlePoolSize(static_cast<uint32_t>(sizeClass)) + kParticleIndexRangePadding;
  // Checked before the cursor moves, so a refused request uses up nothing and a smaller class may
  // still fit.
  if (ms_NextFreeParticleIndexBufferOffset + length > PS_MAX_PARTICLE_INDEX_COUNT)
  {
    TESSELR_ASSERT(ms_NextFreeParticleIndexBufferOffset < PS_MAX_PARTICLE_INDEX_COUNT);
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError,
                                          "The particle index buffer has no room for a range of %u entries", length);
    return false;
  }
  p_Offset = ms_NextFreeParticleIndexBufferOffset;
  ms_NextFreeParticleIndexBufferOffset += length;
  // A range that ends exactly at the end of the half is handed out, and told: the next one has
  // no room.
  TESSELR_ASSERT(ms_NextFreeParticleIndexBufferOffset < PS_MAX_PARTICLE_INDEX_COUNT);
  return true;
}

// The class is worked out again from the size, so p_PoolSize must be the one the range was
// acquired with, or at least fall in the same class. The range goes to that class's list and is
// not merged with its neighbours.
void releaseParticleIndexRange(uint32_t p_PoolSize, uint32_t p_Offset)
{
  const int sizeClass = getParticleIndexSizeClass(p_PoolSize);
  if (sizeClass >= 0)
    ms_FreeParticleIndexBufferOffsets[sizeClass].push_back(p_Offset);
}

namespace
{
// Every effect component of the main level, or only those showing the effect of that name.
void refreshComponents(const Tessel::Foundation::Name32* p_EffectName, EffectMemberKind p_Kind, bool p_Recreate)
{
  const EngineCalls* engine = getEngineCalls();
  if (engine == nullptr)
    return;
  // Carries the request through the void pointer, since a lambda passed as a plain function
  // pointer cannot capture. It lives on this stack frame, so the callback must not be kept after
  // forEachEffectComponent returns.
  struct Refresh
  {
    const EngineCalls* engine;
    const Tessel::Foundation::Name32* effectName;
    EffectMemberKind kind;
    bool recreate;
  } refresh{engine, p_EffectName, p_Kind, p_Recreate};
  engine->forEachEffectComponent(
      [](Tessel::Core::ParticleGpuEffectComponent* p_Component, void* p_Context) {
        const Refresh& request = *static_cast<const Refresh*>(p_Context);
        // A null name matches every component, and the test for it comes first so that it is not
        // dereferenced.
        if (request.effectName == nullptr || request.engine->getEffectName(p_Component) == *request.effectName)
          request.engine->refreshEffectComponent(p_Component, request.kind, request.recreate);
      },
      &refresh);
}
} // namespace

// Refreshes the components whose effect has this name; the comparison is made on the name the
// engine reports for each one.
void refreshEffectComponents(Tessel::Foundation::Name32 p_EffectName, EffectMemberKind p_Kind, bool p_Recreate)
{
  refreshComponents(&p_EffectName, p_Kind, p_Recreate);
}

void refreshAllEffectComponents(EffectMemberKind p_Kind, bool p_Recreate)
{
  refreshComponents(nullptr, p_Kind, p_Recreate);
}

void logEngineMessage(const char* p_File, const char* p_Function, int p_Line, uint32_t p_Level, const char* p_Text)
{
  if (const EngineCalls* engine = getEngineCalls())
  {
    engine->logMessage(p_File, p_Function, p_Line, p_Level, p_Text);
    return;
  }
  // Without an engine the message goes to the foundation log, which gets neither the file name nor
  // more than the low 8 bits of the level.
  Tessel::Foundation::Globals::logStream().log(p_Function, p_Line, static_cast<uint8_t>(p_Level), p_Text);
}

// Makes the whole index space unused again, so no pool may still hold a range. Lists and cursor
// are reset together, because an old free offset would overlap ranges newly cut from 0.
void resetParticleIndexRanges()
{
  for (Vector<uint32_t>& list : ms_FreeParticleIndexBufferOffsets)
    list.clear();
  ms_NextFreeParticleIndexBufferOffset = 0u;
}
} // namespace Internal

// Keeps the hash, so both name types identify the same thing, and registers a text for it with the
// renderer. When the lookup table knows no text, the hexadecimal form is registered so the name
// still prints as something readable.
Tessel::Renderer::Foundation::Name toRendererName(Tessel::Foundation::Name32 p_Name)
{
  const uint32_t hash = p_Name.getHash();
  const char* text = Tessel::Foundation::NameLookupTable::lut32(hash);
  if (text != nullptr)
  {
    Tessel::Renderer::Foundation::NameTable::registerName(hash, text);
  }
  else
  {
    const Tessel::Foundation::String hex = p_Name.toHexString();
    Tessel::Renderer::Foundation::NameTable::registerName(hash, hex.c_str());
  }
  return Tessel::Renderer::Foundation::Name(hash);
}
} // namespace Tessel::ParticleSystem
