#pragma once
// The particle system's life on the GPU: its start with the global particle buffers, the
// per-emitter record buffers, the 64 particle lights and the mesh data watch; the builders of
// the instances' compute and draw commands with their reuse lists; the emission pass; the
// culling of the instances; the particle lights update; the mesh emission list; the release and
// rebuild around a configuration reload; and the shutdown.

#include "TesselFoundationName32.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <span>
#include <utility>

namespace Tessel::Core
{
class Clock;
}

namespace Tessel::ParticleSystem
{
using CommandRef = Tessel::Renderer::Resources::Ref;
using CommandRefList = Tessel::Renderer::Foundation::Vector<CommandRef>;
// A run of Refs that lives elsewhere (a list, or scratch memory of the Frame Allocator).
using CommandRefSpan = std::span<const CommandRef>;

// ---- Limits --------------------------------------------------------------------------------
constexpr uint32_t PS_MAX_PARTICLE_COUNT = kMaxTotalParticles;
constexpr uint32_t PS_EMITTER_MAX_INSTANCE_COUNT = kIndirectEntryCount;
constexpr uint32_t kParticleLightCount = 64u;
constexpr uint32_t kParticleLightRecordSize = 20u;
// One frame slot of the LightsBuffer: the count, then 64 records.
constexpr uint32_t kLightsBufferSlotSize = 4u + kParticleLightCount * kParticleLightRecordSize;

// The renderer's sampler table entries the particle bindings name.
constexpr uint8_t kLinearClampSampler = 0u;
constexpr uint8_t kLinearRepeatSampler = 1u;
constexpr uint8_t kNearestClampSampler = 2u;

// ---- The sixteen compute program slots -----------------------------------------------------
enum ParticleSimulationStage : uint32_t
{
  PSS_RETURN_TO_POOL = 0u,
  PSS_PREPARE_EMISSION,
  PSS_EMISSION,
  PSS_EMISSION_MESH,
  PSS_PREPARE_SIMULATION,
  PSS_SIMULATION,
  PSS_RESET_INDEX_COUNTER,
  PSS_RESET_INDEX_BUFFER,
  PSS_PREPARE_RENDERING,
  PSS_FF_SIMULATION,
  PSS_VF_SIMULATION,
  PSS_MF_DECAY,
  PSS_MF_NOISE,
  PSS_MF_SIMULATION,
  PSS_MOVE_TO_MESH,
  PSS_CLEAR_INDEX_BUFFER,
  PSS_COUNT
};
// The program names of the slots, as the GPU program configuration lists them.
extern const char* const kComputeProgramNames[PSS_COUNT];
// The enumerator of each stage, as the missing-program report names it.
extern const char* const kComputeStageNames[PSS_COUNT];

// A device-local buffer the programs bind and its mapped staging twin "InternalStagingBuffer".
struct BufferPool
{
  CommandRef buffer;
  CommandRef stagingBuffer;
};

// ---- State ----------------------------------------------------------------------------------
extern bool ms_Initialized;
extern Tessel::Core::Clock* ms_Clocks[2];
extern CommandRef ms_ComputePrograms[PSS_COUNT];
extern CommandRef ms_ClearIndexBufferComputeCommandRef;

extern CommandRef ms_FreeParticleIndexBufferRef;
extern CommandRef ms_ParticleIndexBufferRef;
extern CommandRef ms_ParticleBufferRef;
extern CommandRef ms_ParticleExtensionBufferRef;
extern CommandRef ms_ParticleDispatchIndirectBufferRef;
extern CommandRef ms_ParticleDrawIndirectBufferRef;
extern CommandRef ms_MotionFieldBufferRef;
extern CommandRef ms_ParticleLightsBufferRef;
extern BufferPool ms_ParticleOverLifetimeBufferPool;
extern BufferPool ms_ParticleEmitterEmissionDataBufferPool;
extern BufferPool ms_ParticleEmitterSimulationDataBufferPool;
extern BufferPool ms_ParticleEmitterSpriteRenderingVertexDataBufferPool;
extern BufferPool ms_ParticleEmitterSpriteRenderingFragmentDataBufferPool;
extern uint8_t* ms_ParticleLightsBufferMemory;
extern uint8_t* ms_ParticleOverLifetimeBufferMemory;

extern CommandRef ms_ParticleLightRefs[kParticleLightCount];
extern CommandRef ms_GBufferDepthHalfImage;
extern CommandRef ms_GBufferDepthImage;
extern CommandRef ms_GBufferNormalsImage;
extern CommandRef ms_GBufferMotionVectorsImage;

// Reuse lists of released commands, one per kind (the mesh kinds per mesh emission entry).
extern CommandRefList ms_PrepareEmissionCommandsToRelease;
extern CommandRefList ms_EmissionCommandsToRelease;
extern Tessel::Renderer::Foundation::HashMap<uint64_t, CommandRefList> ms_MeshEmissionCommandsToRelease;
extern CommandRefList ms_PrepareSimulationCommandsToRelease;
extern CommandRefList ms_SimulationCommandsToRelease;
extern CommandRefList ms_ReturnToPoolCommandsToRelease;
extern CommandRefList ms_ResetIndexCounterCommandsToRelease;
extern CommandRefList ms_ResetIndexBufferCommandsToRelease;
extern Tessel::Renderer::Foundation::HashMap<uint64_t, CommandRefList> ms_MoveToMeshCommandsToRelease;
extern CommandRefList ms_PrepareRenderingCommandsToRelease;
// Per base material pass: (prepare-rendering command, draw command) of every particle draw.
extern Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Foundation::Vector<std::pair<CommandRef, CommandRef>>>
    ms_ParticleDrawCommandsPerMaterialPass;

// ---- Entry points of the host ---------------------------------------------------------------
// After the renderer's render process and the emitter manager: false, after an error line,
// when a particle clock is missing (nothing is created then).
bool init();
// Gives back every instance, command, light and buffer and the directory watch.
void shutdown();
// Around a renderer configuration reload.
void releaseAllInstanceResources();
void rebuildAllInstanceResources();

// The emitters whose records changed: five staging-to-device copies each into the frame's
// command buffer, then the list is emptied.
void uploadEmitterData();
// Marks each particle instance visible or not in each frustum of the list (bit i: frustum i).
void cullInstances(const CommandRefList& p_FrustumRefs);
// Reads the lights the simulation wrote in the frame slot whose fence has signalled and moves
// them into the 64 particle lights.
void updateParticleLights();

// The particle system's feature switches: bits of Internal::ms_EnabledFeatures.
namespace ParticleSystemFeature
{
enum Enum : uint16_t
{
  Emission = 0x1u,
  Simulation = 0x2u,
  Rendering = 0x4u,
  ParticleLights = 0x8u,
  Prewarming = 0x10u,
  ForceFields = 0x20u,
  VectorFields = 0x40u,
  MotionFields = 0x80u,
  MeshEmitters = 0x100u,
  TrailEmitters = 0x200u,
  MoveToMesh = 0x400u,
  Culling = 0x800u,
};
} // namespace ParticleSystemFeature

namespace Internal
{
// All on at start (or the project setting's value); the debug window is its only writer.
extern uint16_t ms_EnabledFeatures;

// ---- Offsets --------------------------------------------------------------------------------
// 8 << p_PoolType; 0, after the report, outside the sixteen pool types.
uint32_t getPoolSizeOfPoolType(uint32_t p_PoolType);
// 0 below 16, else floor(log2 p) - 3.
uint32_t getPoolTypeOfPoolSize(uint32_t p_PoolSize);

// ---- Programs and builders -------------------------------------------------------------------
// The eighteen particle render materials, each with its one material pass.
void createRenderPrograms();
// Looks the sixteen programs up by their configured names.
void createComputePrograms();
void findGBufferImages();

CommandRef& createClearIndexBufferComputeCommand(CommandRef& p_OutRef);
CommandRef& createEmissionComputeCommand(CommandRef& p_OutRef);
CommandRef& createMeshEmissionComputeCommand(CommandRef& p_OutRef, CommandRef p_MeshEmissionEntryRef);
CommandRef& createMoveToMeshComputeCommand(CommandRef& p_OutRef, CommandRef p_MeshEmissionEntryRef);
CommandRef& createPrepareEmissionComputeCommand(CommandRef& p_OutRef);
CommandRef& createPrepareSimulationComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulationComputeCommand(CommandRef& p_OutRef);
CommandRef& createReturnToPoolComputeCommand(CommandRef& p_OutRef);
CommandRef& createResetIndexCounterComputeCommand(CommandRef& p_OutRef);
CommandRef& createResetIndexBufferComputeCommand(CommandRef& p_OutRef);
CommandRef& createPrepareRenderingComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulateFFieldEmitterComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulateVFieldEmitterComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulateFFieldMotionFieldComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulateVFieldMFDecayComputeCommand(CommandRef& p_OutRef);
CommandRef& createSimulateVFieldMFNoiseComputeCommand(CommandRef& p_OutRef);
// Records the barrier and the clear of the whole particle index buffer into the frame.
void clearParticleIndexBuffer();

// ---- Instance commands ----------------------------------------------------------------------
// The create and set-up calls give false when an exhausted pool refused one of the instance's
// commands: the instance then holds none of them and is not to be placed.
bool createEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef);
void releaseEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef);
bool setupEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef, CommandRef p_ParticleMeshRef);
bool createEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef, CommandRef p_MeshRef, uint32_t p_SubMeshCount,
                                       uint8_t p_RenderStyle);
void destroyEmitterInstanceDrawCommands(CommandRef p_EmitterInstanceRef);
void createForceFieldInstanceComputeCommands(CommandRef p_FFieldInstanceRef, const CommandRefList& p_Candidates,
                                             bool p_CheckBoundingSpheres);
void createForceFieldMotionFieldComputeCommands(CommandRef p_FFieldInstanceRef, const CommandRefList& p_Candidates,
                                                bool p_CheckBoundingSpheres);
void createVectorFieldInstanceComputeCommands(CommandRef p_VFieldInstanceRef, const CommandRefList& p_Candidates,
                                              bool p_CheckBoundingSpheres);
void createVectorFieldMotionFieldComputeCommands(CommandRef p_VectorFieldInstanceRef);
// Drops the pairs whose emitter instance has gone (their commands onto the release list) and
// gives the largest simulation distance of the emitters still paired (0 when none is).
float getForceFieldInstanceSimulationDistance(CommandRef p_FFieldInstanceRef);
float getVectorFieldInstanceSimulationDistance(CommandRef p_VFieldInstanceRef);
// Drops the pairs whose vector-field instance has ended (lifetime reached or retired).
void removeDeadMotionFieldsToAffect(CommandRef p_FFieldInstanceRef);
// Destroys every command waiting on a reuse list and empties the lists.
void flushComputeCommandsToRelease();
// Destroys one compute command with its internal resources.
void destroyComputeCommand(CommandRef p_CommandRef);

// ---- Lights ---------------------------------------------------------------------------------
// Half-precision to single-precision, zeros, subnormals, infinities and NaNs included.
float halfToFloat(uint16_t p_Half);
// The task body over lights [p_Begin, p_End): copies record i into light i; lights at or beyond
// p_LightCount get intensity 0.
void updateParticleLightRange(uint32_t p_LightCount, const uint8_t* p_LightRecords, uint32_t p_Begin, uint32_t p_End);

// ---- Mesh emission list -------------------------------------------------------------------------
struct MeshEmissionListEntry
{
  uint32_t meshName = 0u;
  uint64_t reserved = 0u;
  bool loaded = false;
};
using MeshEmissionList = Tessel::Renderer::Foundation::Vector<MeshEmissionListEntry>;
// "level_shared.json", then the level's list, from the particle mesh data directory.
MeshEmissionList loadMeshEmissionList();
// One list's text: its entries appended; malformed entries are skipped with a warning naming
// p_Path. false when the text does not parse (warned the same way as an unreadable document).
bool parseMeshEmissionList(const char* p_Path, const char* p_Text, size_t p_Size, MeshEmissionList& p_Entries);
// The watch's callback: the mesh emission entries follow the changed lists.
void onMeshEmissionEntrySourceChanged(const Tessel::Renderer::Foundation::String& p_Path);
} // namespace Internal
} // namespace Tessel::ParticleSystem
