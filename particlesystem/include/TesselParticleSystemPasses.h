#pragma once
// The particle compute passes: each records, into the frame's primary command buffer, its
// whole-buffer barriers and then the pre-built compute command of every instance of a list,
// framed by profiler timers, a debug region and the pass's breadcrumb. The emitter simulation
// sequence and the return of finished instances to the particle pool are built from them.

#include "TesselParticleSystem.h"

#include <cstdint>

namespace Tessel::ParticleSystem::Internal
{
// One whole-buffer barrier of a pass, in the renderer's access and stage flag sets.
struct ParticlePassBarrier
{
  const CommandRef* buffer;
  uint32_t srcAccess;
  uint32_t dstAccess;
  uint32_t srcStages;
  uint32_t dstStages;
};

// What tells the passes apart: names, barriers in recording order and the command column.
struct ParticlePassDescription
{
  const char* markerName;
  const char* passName;
  ParticlePassBarrier barriers[6];
  uint32_t barrierCount;
  uint32_t commandSlot;
};

enum ParticlePass : uint32_t
{
  kPassPrepareEmission = 0u,
  kPassEmission,
  kPassMoveToMesh,
  kPassPrepareSimulation,
  kPassSimulation,
  kPassResetIndexCounter,
  kPassResetIndexBuffer,
  kPassReturnToPool,
  kParticlePassCount
};
extern const ParticlePassDescription kParticlePasses[kParticlePassCount];

// Records one barrier on the frame's command buffer; tests put a recorder in its place.
using BufferBarrierRecorder = void (*)(uint16_t p_CommandBufferIndex, CommandRef p_Buffer, uint32_t p_SrcAccess,
                                       uint32_t p_DstAccess, uint32_t p_SrcStages, uint32_t p_DstStages);
extern BufferBarrierRecorder g_RecordBufferBarrier;
void recordVulkanBufferBarrier(uint16_t p_CommandBufferIndex, CommandRef p_Buffer, uint32_t p_SrcAccess,
                               uint32_t p_DstAccess, uint32_t p_SrcStages, uint32_t p_DstStages);
// Hands the collected commands to the renderer's dispatcher; tests put a recorder in its place.
using ComputeCommandDispatch = void (*)(const CommandRefList& p_Commands, uint16_t p_CommandBufferIndex);
extern ComputeCommandDispatch g_DispatchComputeCommands;

// The whole recording sequence of one pass over the list. Instances that are not alive are
// reported and left out: their slots may already serve other instances.
void recordParticlePass(const ParticlePassDescription& p_Pass, CommandRefSpan p_EmitterInstanceRefs);

void prepareEmission(CommandRefSpan p_EmitterInstanceRefs);
void emitParticles(CommandRefSpan p_EmitterInstanceRefs);
void moveToMesh(CommandRefSpan p_EmitterInstanceRefs);
void prepareSimulation(CommandRefSpan p_EmitterInstanceRefs);
void simulateParticles(CommandRefSpan p_EmitterInstanceRefs);
void resetIndexCounter(CommandRefSpan p_EmitterInstanceRefs);
void resetIndexBuffer(CommandRefSpan p_EmitterInstanceRefs);

// Emission, move to mesh and simulation of one frame (or prewarming step), in that order, each
// after the uniform update of its list; the simulated instances flip their index lists.
void simulateEmitters(CommandRefSpan p_Emitting, CommandRefSpan p_Simulated,
                      CommandRefSpan p_MoveToMesh, uint32_t p_StepCount, uint8_t p_ViewIndex);

// Gives the particles of the finished instances back to the free list on the GPU, empties their
// index lists, releases everything they hold (their share of the particle budget unless they
// were invalidated) and destroys them.
void returnParticlesToPool(const CommandRefList& p_EmitterInstanceRefs);
} // namespace Tessel::ParticleSystem::Internal
