#pragma once
// The particle system's shared state that the particle definitions use: the over-lifetime
// buffer offsets handed to emitters, the emitters' GPU parameter records with the list of
// emitters changed since the last frame, the particle budget, the particle-index ranges
// of emitter instances by size class, and the culling task sets of the particle instances.

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "TesselRendererCulling.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>

#include <mutex>

namespace Tessel::ParticleSystem
{
using EngineRef = Tessel::Foundation::Ref;

constexpr uint32_t kOverLifetimeRecordSize = 384u;
constexpr uint32_t kMaxTotalParticles = 1000000u;
constexpr uint32_t PS_MAX_PARTICLE_INDEX_COUNT = 2000000u;
constexpr uint32_t PPT_COUNT = 16u;
// Entries of a particle-index range beyond the pool's particles.
constexpr uint32_t kParticleIndexRangePadding = 4u;

constexpr uint32_t kEmissionDataRecordSize = 160u;
constexpr uint32_t kSimulationDataRecordSize = 80u;
constexpr uint32_t kSpriteRenderingVertexDataRecordSize = 32u;
constexpr uint32_t kSpriteRenderingFragmentDataRecordSize = 112u;
// The offset an emitter holds when none was free: it takes part in no simulation or drawing.
constexpr uint32_t kNoOverLifetimeBufferOffset = 0xFFFFFFFFu;

template <typename T>
using Vector = Tessel::Renderer::Foundation::Vector<T>;

extern Vector<uint32_t> ms_FreeOverLifetimeBufferOffsets;
// The emitters whose records changed since the last upload, in the order they changed; appends
// and the upload hold ms_EmittersPendingUploadMutex, since property setters may run anywhere.
extern Vector<EngineRef> ms_EmittersPendingUpload;
extern std::mutex ms_EmittersPendingUploadMutex;
// Queues an emitter for the next upload under the queue's lock.
void queueEmitterUpload(EngineRef p_Emitter);
extern uint32_t ms_TotalParticleCount;
// The emitters' parameter records, one per emitter slot, in the memory that the per-frame
// step copies to the particle programs' buffers.
extern uint8_t* ms_ParticleEmitterEmissionDataBufferMemory;
extern uint8_t* ms_ParticleEmitterSimulationDataBufferMemory;
extern uint8_t* ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory;
extern uint8_t* ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory;
// Emitter slots the record blocks hold.
extern uint32_t ms_ParticleEmitterRecordCapacity;
// Start offsets of the particle-index ranges given back, one stack per size class.
extern Vector<uint32_t> ms_FreeParticleIndexBufferOffsets[PPT_COUNT];
extern uint32_t ms_NextFreeParticleIndexBufferOffset;
extern Tessel::Renderer::Foundation::String ms_ParticleMeshDataPath;
extern Tessel::Renderer::Foundation::String ms_MeshEmissionListName;
// The particle instance pools (their columns live with the renderer's resource types).
class EmitterInstance;
class ForceFieldInstance;
class VectorFieldInstance;

// The only task sets of particle culling, reused every frame: the culling writes the frame's
// frustums and instance counts into them while none of their entries runs.
extern Tessel::Renderer::Culling::CullingTaskSet<EmitterInstance> ms_EmitterInstanceCullingTaskSet;
extern Tessel::Renderer::Culling::CullingTaskSet<ForceFieldInstance> ms_ForceFieldInstanceCullingTaskSet;
extern Tessel::Renderer::Culling::CullingTaskSet<VectorFieldInstance> ms_VectorFieldInstanceCullingTaskSet;

// After the emitter type's initialisation: one over-lifetime offset per emitter slot (the
// multiples of 384, 0 handed out first) and the four parameter-record blocks, zeroed, in host
// memory until the particle system's start moves them into its mapped staging buffers. The
// mesh-emission directory is the game root's "media-next/particle_mesh_data/" written with
// forward slashes.
void initSharedState(const char* p_GameRootPath = "");
// Frees the record blocks (those still in host memory) and the offsets, sets the particle total
// to 0 and empties every particle-index size class, so that a later start hands out no range twice.
void shutdownSharedState();
bool isInitialized();
// The particle system's start takes the records into the mapped staging memories (their
// current contents copied over); its shutdown hands them back as null pointers. The
// over-lifetime blocks go first, the blocks of slots beyond the described ones flat.
void adoptMappedOverLifetimeMemory(uint8_t* p_Mapped, uint32_t p_Capacity);
void adoptMappedRecordMemories(uint8_t* p_Emission, uint8_t* p_Simulation, uint8_t* p_SpriteVertex,
                               uint8_t* p_SpriteFragment, uint32_t p_Capacity);
void releaseMappedRecordMemories();

namespace Internal
{
// The offset given back last; kNoOverLifetimeBufferOffset (after the renderer assertion)
// when none is free.
uint32_t acquireOverLifetimeBufferOffset();
void releaseOverLifetimeBufferOffset(uint32_t p_Offset);

// The particle budget: false (and an error line) when the total would reach 1000000.
bool reserveParticles(uint32_t p_Count);
// Gives reserved particles back.
void returnParticles(uint32_t p_Count);

// 8 x 2^p_PoolType for the sixteen pool types.
uint32_t getParticlePoolSize(uint32_t p_PoolType);
// The smallest pool type whose size holds the pool size (a size is rounded up to its class);
// sizes above the largest pool are clamped to it with a warning. Size 0 has no class (-1).
int getParticleIndexSizeClass(uint32_t p_PoolSize);
// A range of the class's pool size plus 4 entries: the one given back last in that class,
// else a fresh one; false for pool size 0 and when the index buffer is exhausted.
bool acquireParticleIndexRange(uint32_t p_PoolSize, uint32_t& p_Offset);
void releaseParticleIndexRange(uint32_t p_PoolSize, uint32_t p_Offset);
// Empties every class (keeping storage) and starts the buffer again at offset 0.
void resetParticleIndexRanges();
} // namespace Internal

// The renderer name of an engine name: the same hash, its text (or its hexadecimal form when
// the engine keeps no text) registered in the renderer's name table.
Tessel::Renderer::Foundation::Name toRendererName(Tessel::Foundation::Name32 p_Name);
} // namespace Tessel::ParticleSystem
