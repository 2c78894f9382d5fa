// The particle compute passes, the emitter simulation sequence and the return of finished
// emitter instances to the particle pool.
#include "TesselParticleSystemPasses.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::ParticleSystem::Internal
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::Name;

namespace
{
using Access = RR::MemoryBarrierAccessFlags::Enum;
using Stage = RR::MemoryBarrierPipelineStageFlags::Enum;
// Read and write together on both sides of a barrier cover read after write, write after read and
// write after write, so one barrier per buffer is enough between two compute passes.
constexpr uint32_t kRW = Access::kShaderRead | Access::kShaderWrite;
constexpr uint32_t kIND = Access::kIndirectCommandRead;
constexpr uint32_t kCS = Stage::kComputeShader;
constexpr uint32_t kDI = Stage::kDrawIndirect;
constexpr uint32_t kPassProfileColor = 0x80FF00FFu;
constexpr uint32_t kPassGpuColor = 0xC92870u;

// Whoever writes dispatch arguments waits for the earlier indirect reads; whoever dispatches
// indirectly first makes those writes visible to the indirect read.
constexpr ParticlePassBarrier kWaitForIndirectReads{&ms_ParticleDispatchIndirectBufferRef, kIND, kRW, kDI, kCS};
constexpr ParticlePassBarrier kPublishArguments{&ms_ParticleDispatchIndirectBufferRef, kRW, kIND, kCS, kDI};
// Keeps the address of the buffer ref and not its value. The constant table can therefore exist
// before the buffers do, and a buffer that is created again is picked up when the barrier is
// recorded.
constexpr ParticlePassBarrier computeToCompute(const CommandRef* p_Buffer)
{
  return ParticlePassBarrier{p_Buffer, kRW, kRW, kCS, kCS};
}

// Timer indices below kParticlePassCount are rows of the pass table; the two sequences follow
// them. With 8 passes they would be 8 and 9, and the token arrays would hold 10 entries.
constexpr uint32_t kSimulateEmittersTimer = kParticlePassCount;
constexpr uint32_t kReturnToPoolTimer = kParticlePassCount + 1u;
constexpr uint32_t kTimerCount = kParticlePassCount + 2u;

// The profiler tokens of every pass and sequence, made once, on the first pass recorded.
struct PassTokens
{
  uint64_t cpu[kTimerCount];
  uint64_t gpu[kTimerCount];
};

const PassTokens& passTokens()
{
  static const PassTokens s_Tokens = [] {
    PassTokens tokens{};
    for (uint32_t timer = 0u; timer < kTimerCount; ++timer)
    {
      // The table may only be read below kParticlePassCount. The two sequence timers lie past its
      // end and take their names from literals instead.
      const char* name = timer < kParticlePassCount       ? kParticlePasses[timer].markerName
                         : timer == kSimulateEmittersTimer ? "Simulate Emitters"
                                                           : "Return particles to Pool";
      tokens.cpu[timer] = Tessel::Renderer::Profiler::getToken("Particle System", name, kPassProfileColor);
      tokens.gpu[timer] = Tessel::Renderer::Profiler::getGpuToken("GPU", name, kPassGpuColor);
    }
    return tokens;
  }();
  return s_Tokens;
}

// The CPU and the GPU profiler timer of a pass, left in the reverse order on every way out.
struct PassTimers
{
  // Members are initialised in the order of their declaration, so the CPU scope is entered first
  // and encloses the GPU scope. Swapping the two fields below would break the nesting that the
  // destructor relies on.
  explicit PassTimers(uint32_t p_Timer)
      : m_Scope(Tessel::Renderer::Profiler::enter(passTokens().cpu[p_Timer])),
        m_GpuScope(Tessel::Renderer::Profiler::enterGpu(passTokens().gpu[p_Timer]))
  {
  }
  ~PassTimers()
  {
    Tessel::Renderer::Profiler::leaveGpu(m_GpuScope);
    Tessel::Renderer::Profiler::leave(m_Scope);
  }
  // A copy would leave the same two scopes a second time.
  PassTimers(const PassTimers&) = delete;
  PassTimers& operator=(const PassTimers&) = delete;
  Tessel::Renderer::Profiler::ScopeToken m_Scope;
  Tessel::Renderer::Profiler::ScopeToken m_GpuScope;
};

// Ties the end of a marker region to the scope of a local, so an early return, as in
// returnParticlesToPool, still closes it.
struct DebugRegion
{
  explicit DebugRegion(const char* p_Name) { Tessel::Renderer::DebugMarkers::beginRegion(p_Name); }
  ~DebugRegion() { Tessel::Renderer::DebugMarkers::endRegion(); }
  DebugRegion(const DebugRegion&) = delete;
  DebugRegion& operator=(const DebugRegion&) = delete;
};

// Read afresh on every call, never cached, so barriers, breadcrumbs and dispatches follow
// whichever primary command buffer is current at that moment.
uint16_t particleCommandBufferIndex()
{
  return Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex;
}

// The pass name's hash is the breadcrumb; constructing the name registers its text for dumps.
void writeBreadcrumb(const char* p_PassName)
{
  const Name passName(p_PassName);
  Tessel::Renderer::DebugMarkers::writeMarker(particleCommandBufferIndex(), passName.m_Hash);
}

// Records the first p_Count barriers in table order. Here the stored address is followed, so the
// buffer ref must hold the wanted buffer by now.
void recordBarriers(const ParticlePassBarrier* p_Barriers, uint32_t p_Count)
{
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const ParticlePassBarrier& barrier = p_Barriers[i];
    g_RecordBufferBarrier(particleCommandBufferIndex(), *barrier.buffer, barrier.srcAccess, barrier.dstAccess,
                          barrier.srcStages, barrier.dstStages);
  }
}

// Gathers one command per instance, with the slot as the row and the instance id as the column of
// resourceRefs, and hands them over as one batch. Instances without a valid command in that slot
// are passed over. With three instances of which one has no command, two are dispatched; the
// dispatch function is called even if the list ends up empty.
void collectAndDispatch(uint32_t p_Slot, CommandRefSpan p_EmitterInstanceRefs)
{
  CommandRefList commands;
  commands.reserve(p_EmitterInstanceRefs.size());
  for (const CommandRef emitterInstance : p_EmitterInstanceRefs)
  {
    TESSELR_ASSERT(emitterInstance.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstance));
    // Repeats the assert's test so that, where the assert does not stop the program, a dead ref is
    // skipped before its id is used as an index.
    if (!EmitterInstance::isAlive(emitterInstance))
      continue;
    const CommandRef command = EmitterInstance::ms_Data.resourceRefs[p_Slot][emitterInstance.d.id];
    if (command.isValid())
      commands.push_back(command);
  }
  g_DispatchComputeCommands(commands, particleCommandBufferIndex());
}

void dispatchThroughRenderer(const CommandRefList& p_Commands, uint16_t p_CommandBufferIndex)
{
  Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands(p_Commands, p_CommandBufferIndex);
}
} // namespace

// Rows are found by the kPass indices and a row's position also selects its timer, so the order
// here must match those constants. The number after the barrier list has to equal the barriers
// listed: Emission lists five, and with 4u its extension buffer barrier would silently be left
// out. Rows that wait for indirect reads prepare arguments, and rows that publish arguments
// consume them.
const ParticlePassDescription kParticlePasses[kParticlePassCount] = {
    {"Prepare Emission",
     "ParticlePrepareEmission",
     {kWaitForIndirectReads, computeToCompute(&ms_ParticleIndexBufferRef)},
     2u,
     EmitterInstanceRefSlot::PrepareEmissionCommand},
    {"Emission",
     "ParticleEmission",
     {kPublishArguments, computeToCompute(&ms_ParticleIndexBufferRef), computeToCompute(&ms_FreeParticleIndexBufferRef),
      computeToCompute(&ms_ParticleBufferRef), computeToCompute(&ms_ParticleExtensionBufferRef)},
     5u,
     EmitterInstanceRefSlot::EmissionCommand},
    {"Move To Mesh",
     "ParticleMoveToMesh",
     {kPublishArguments, computeToCompute(&ms_ParticleIndexBufferRef), computeToCompute(&ms_ParticleBufferRef),
      computeToCompute(&ms_ParticleExtensionBufferRef)},
     4u,
     EmitterInstanceRefSlot::MoveToMeshCommand},
    {"Prepare Simulation",
     "ParticlePrepareSimulation",
     {computeToCompute(&ms_ParticleIndexBufferRef), kWaitForIndirectReads},
     2u,
     EmitterInstanceRefSlot::PrepareSimulationCommand},
    {"Simulation",
     "ParticleSimulation",
     {kPublishArguments, computeToCompute(&ms_FreeParticleIndexBufferRef), computeToCompute(&ms_ParticleIndexBufferRef),
      computeToCompute(&ms_ParticleBufferRef), computeToCompute(&ms_ParticleExtensionBufferRef),
      computeToCompute(&ms_ParticleLightsBufferRef)},
     6u,
     EmitterInstanceRefSlot::SimulationCommand},
    {"Reset Index Counter",
     "ParticleResetIndexBufferCounter",
     {computeToCompute(&ms_ParticleIndexBufferRef)},
     1u,
     EmitterInstanceRefSlot::ResetIndexCounterCommand},
    {"Reset Index Buffer",
     "ParticleResetIndexBuffer",
     {computeToCompute(&ms_ParticleIndexBufferRef)},
     1u,
     EmitterInstanceRefSlot::ResetIndexBufferCommand},
    {"Return particles to Pool",
     "ParticleReturnToPool",
     {kPublishArguments, computeToCompute(&ms_ParticleIndexBufferRef), computeToCompute(&ms_FreeParticleIndexBufferRef)},
     3u,
     EmitterInstanceRefSlot::ReturnToPoolCommand},
};

void recordVulkanBufferBarrier(uint16_t p_CommandBufferIndex, CommandRef p_Buffer, uint32_t p_SrcAccess, uint32_t p_DstAccess,
                               uint32_t p_SrcStages, uint32_t p_DstStages)
{
  const VkCommandBuffer commandBuffer = Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  TESSELR_ASSERT(commandBuffer != VK_NULL_HANDLE);
  // Without a command buffer for this index the barrier is dropped and nothing is recorded.
  if (commandBuffer == VK_NULL_HANDLE)
    return;
  RR::Internal::insertBufferMemoryBarrier(commandBuffer, p_Buffer, p_SrcAccess, p_DstAccess, p_SrcStages, p_DstStages);
}

// All barriers and dispatches of the passes go through these two pointers, so replacing them
// redirects the recording. They are called without a null check and must always point to a
// function.
BufferBarrierRecorder g_RecordBufferBarrier = &recordVulkanBufferBarrier;
ComputeCommandDispatch g_DispatchComputeCommands = &dispatchThroughRenderer;

// Records one pass for a list of instances. The description must be an element of kParticlePasses
// and not a copy, because its address yields the timer index. The barriers have to precede the
// dispatch, otherwise the pass could run before the writes of earlier passes are visible to it. On
// leaving, the debug region ends before the timers do.
void recordParticlePass(const ParticlePassDescription& p_Pass, CommandRefSpan p_EmitterInstanceRefs)
{
  const ptrdiff_t passIndex = &p_Pass - kParticlePasses;
  TESSELR_ASSERT(passIndex >= 0 && passIndex < ptrdiff_t(kParticlePassCount));
  // An index outside the table falls back to timer 0, which keeps the token lookup within its
  // arrays.
  const PassTimers timers(passIndex >= 0 && passIndex < ptrdiff_t(kParticlePassCount) ? uint32_t(passIndex) : 0u);
  const DebugRegion region(p_Pass.markerName);
  writeBreadcrumb(p_Pass.passName);
  recordBarriers(p_Pass.barriers, p_Pass.barrierCount);
  collectAndDispatch(p_Pass.commandSlot, p_EmitterInstanceRefs);
}

void prepareEmission(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassPrepareEmission], p_EmitterInstanceRefs);
}

void emitParticles(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassEmission], p_EmitterInstanceRefs);
}

void moveToMesh(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassMoveToMesh], p_EmitterInstanceRefs);
}

// Shared by three sequences: the move to a mesh, the simulation and the return to the pool each
// run it before their own indirect pass. It is distinct from EmitterInstance::prepareSimulation,
// which takes the view and the step count.
void prepareSimulation(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassPrepareSimulation], p_EmitterInstanceRefs);
}

void simulateParticles(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassSimulation], p_EmitterInstanceRefs);
}

void resetIndexCounter(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassResetIndexCounter], p_EmitterInstanceRefs);
}

void resetIndexBuffer(CommandRefSpan p_EmitterInstanceRefs)
{
  recordParticlePass(kParticlePasses[kPassResetIndexBuffer], p_EmitterInstanceRefs);
}

// Records up to three stages in a fixed order: emission, move to mesh, simulation. Each one is
// skipped as a whole if its list is empty, so no barriers are recorded for it. The view index and
// the step count matter only to the simulated instances.
void simulateEmitters(CommandRefSpan p_Emitting, CommandRefSpan p_Simulated,
                      CommandRefSpan p_MoveToMesh, uint32_t p_StepCount, uint8_t p_ViewIndex)
{
  const PassTimers timers(kSimulateEmittersTimer);
  const DebugRegion region("Simulate Emitters");
  if (!p_Emitting.empty())
  {
    // In each stage the EmitterInstance call comes first and sets up the instances, then the
    // passes of the same list are recorded. The unqualified call below is the compute pass of this
    // file.
    EmitterInstance::prepareEmission(p_Emitting);
    prepareEmission(p_Emitting);
    emitParticles(p_Emitting);
  }
  if (!p_MoveToMesh.empty())
  {
    EmitterInstance::prepareMoveToMesh(p_MoveToMesh);
    // Has to come before the move, whose first barrier makes the dispatch arguments visible to the
    // indirect read.
    prepareSimulation(p_MoveToMesh);
    moveToMesh(p_MoveToMesh);
  }
  if (!p_Simulated.empty())
  {
    EmitterInstance::prepareSimulation(p_Simulated, p_ViewIndex, p_StepCount);
    prepareSimulation(p_Simulated);
    simulateParticles(p_Simulated);
    resetIndexCounter(p_Simulated);
    // Swapped last, so that the three passes above are all collected with the same assignment of
    // the index lists.
    EmitterInstance::swapParticleIndexLists(p_Simulated);
  }
}

// Does not use recordParticlePass for its main pass, because the preparation must be recorded
// between the breadcrumb and the pass's barriers. The timers and markers of the nested passes open
// inside the ones opened here.
void returnParticlesToPool(const CommandRefList& p_EmitterInstanceRefs)
{
  const ParticlePassDescription& pass = kParticlePasses[kPassReturnToPool];
  const PassTimers timers(kReturnToPoolTimer);
  const DebugRegion region(pass.markerName);
  // The timers and the region are already open at this point; their destructors close them, so an
  // empty list leaves a balanced but empty region.
  if (p_EmitterInstanceRefs.empty())
    return;
  writeBreadcrumb(pass.passName);
  EmitterInstance::prepareDespawn(p_EmitterInstanceRefs);
  prepareSimulation(p_EmitterInstanceRefs);
  // Must follow prepareSimulation: a barrier covers only the work recorded before it, and this one
  // publishes the arguments that pass prepares.
  recordBarriers(pass.barriers, pass.barrierCount);
  collectAndDispatch(pass.commandSlot, p_EmitterInstanceRefs);
  // Comes after the return pass, and its own barrier on the index buffer keeps the reset from
  // overtaking that pass.
  resetIndexBuffer(p_EmitterInstanceRefs);

  // Every instance gives back what it holds before the first one leaves its pool.
  CommandRefList instances;
  for (const CommandRef emitterInstRef : p_EmitterInstanceRefs)
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    if (EmitterInstance::isAlive(emitterInstRef))
      instances.push_back(emitterInstRef);
  }
  // Works on the local list of live refs, so destroying instances below cannot disturb the
  // iteration, even if the caller's list changes with it.
  EmitterInstance::destroyInternalResources(instances);
  for (const CommandRef emitterInstRef : instances)
    EmitterInstance::destroyResource(emitterInstRef);
}
} // namespace Tessel::ParticleSystem::Internal
