// The builders of the particle compute commands: one command of one kind with its program, its
// bindings by name and its dispatch; the one clear-index-buffer command and its recording; the
// destruction of commands and of the reuse lists.
#include "TesselParticleSystem.h"

#include <cstdio>

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::Name;

// Indexed by ParticleSimulationStage, as is kComputeStageNames: createComputePrograms looks up
// entry i and stores the program in ms_ComputePrograms[i], from which the builders pick by
// enumerator. A new stage therefore needs its entry at the same position in both tables; a
// forgotten one leaves a null pointer at the end.
const char* const kComputeProgramNames[PSS_COUNT] = {
    "particle_return_to_pool.comp",   "particle_prepare_emission.comp",   "particle_emission.comp",
    "particle_emission_mesh.comp",    "particle_prepare_simulation.comp", "particle_simulation.comp",
    "particle_reset_index_counter.comp", "particle_reset_index_buffer.comp", "particle_prepare_rendering.comp",
    "particle_force_field.comp",      "particle_vector_field.comp",       "particle_motion_field_decay.comp",
    "particle_motion_field_noise.comp", "particle_motion_field.comp",     "particle_move_to_mesh.comp",
    "particle_clear_index_buffer.comp"};

// Used only as text in the error line for a missing program, so a wrong order here loads the right
// programs but reports the wrong stage.
const char* const kComputeStageNames[PSS_COUNT] = {
    "PSS_RETURN_TO_POOL", "PSS_PREPARE_EMISSION",    "PSS_EMISSION",           "PSS_EMISSION_MESH",
    "PSS_PREPARE_SIMULATION", "PSS_SIMULATION",      "PSS_RESET_INDEX_COUNTER", "PSS_RESET_INDEX_BUFFER",
    "PSS_PREPARE_RENDERING", "PSS_FF_SIMULATION",    "PSS_VF_SIMULATION",      "PSS_MF_DECAY",
    "PSS_MF_NOISE",       "PSS_MF_SIMULATION",       "PSS_MOVE_TO_MESH",       "PSS_CLEAR_INDEX_BUFFER"};

namespace
{
// Bytes of the per-view uniform buffer that the simulation command binds as its range.
constexpr uint32_t kPerViewBlockSize = 2048u;
// Group count along x of the one direct clear dispatch. Spread over PS_MAX_PARTICLE_INDEX_COUNT
// entries it comes to 2000000 / 62500 = 32 entries per group. Vulkan guarantees only 65535 groups
// per dimension, so a larger index buffer cannot be covered just by raising this much further.
constexpr uint32_t kClearIndexBufferGroupCount = 62500u;

// One command of a kind under its name with the program of its slot.
CommandRef& createCommand(CommandRef& p_OutRef, const char* p_Name, ParticleSimulationStage p_Slot)
{
  // The program is read from its slot at this moment, so createComputePrograms has to run before
  // any builder. The new ref goes into the caller's variable, and the returned reference is that
  // same variable, not a copy.
  p_OutRef = RR::ComputeCommand::create(Name(p_Name), ms_ComputePrograms[p_Slot]);
  return p_OutRef;
}

// A whole storage buffer, or the first p_Range bytes of a uniform buffer, by binding name. A
// command or buffer that cannot be used is reported and not bound.
void bindComputeBuffer(CommandRef p_Command, const char* p_BindingName, CommandRef p_BufferRef,
                       uint8_t p_UniformSlot = RR::kNoUniformSlot, uint32_t p_Range = RR::kWholeBufferRange)
{
  // The assertion covers the buffer alone; a command that is not alive is passed over silently. In
  // both cases the builder carries on, so one missing buffer costs its own binding and not the
  // rest. The default arguments stand for a whole storage buffer; uniform buffers pass a slot and
  // a range.
  const Name bindingName(p_BindingName);
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (!p_BufferRef.isValid() || !RR::ComputeCommand::isAlive(p_Command))
    return;
  RR::ComputeCommand::setBuffer(p_Command, bindingName, p_BufferRef, p_UniformSlot, p_Range, 0u);
}

// The image counterpart of bindComputeBuffer, with the same checks. The caller picks the sampler:
// repeating and linear for a mesh's albedo, nearest and clamped for the G-buffer images.
void bindComputeImage(CommandRef p_Command, const char* p_BindingName, CommandRef p_ImageRef, uint8_t p_Sampler)
{
  const Name bindingName(p_BindingName);
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (!p_ImageRef.isValid() || !RR::ComputeCommand::isAlive(p_Command))
    return;
  RR::ComputeCommand::setImage(p_Command, bindingName, p_ImageRef, p_Sampler, 0u, 0u, 0u);
}

// All instances share one uniform buffer, and the compute per-instance slot selects the block
// within it. p_BlockSize is the range in bytes and has to agree with the structure written for the
// program: 144 for VectorFieldEmitterUniformData, 32 for MotionFieldUniformData, 16 for
// MotionFieldDecayUniformData.
void bindPerInstance(CommandRef p_Command, uint32_t p_BlockSize)
{
  bindComputeBuffer(p_Command, "PerInstance", Tessel::Renderer::UniformManager::ms_PerInstanceUniformBuffer,
                    RR::kPerInstanceCompute, p_BlockSize);
}

// Makes the command take its group counts from the buffer that the prepare-emission and
// prepare-simulation commands bind as DispatchIndirectBuffer. Buffer and flag belong together: the
// flag says that the counts come from a buffer, the ref says from which.
void dispatchIndirectly(CommandRef p_Command)
{
  if (!RR::ComputeCommand::isAlive(p_Command))
    return;
  SOA_RES(RR::ComputeCommand, dispatchIndirectBufferRef, p_Command) = ms_ParticleDispatchIndirectBufferRef;
  // Or-ed in, so that flags the command already carries survive.
  SOA_RES(RR::ComputeCommand, descFlags, p_Command) |= RR::kComputeIndirectFlag;
}

// Fixed group counts for direct commands, such as 8 x 8 x 8 = 512 groups for motion-field decay.
// The alive check keeps the write off the slot of a command that could not be created.
void dispatchGroups(CommandRef p_Command, uint32_t p_X, uint32_t p_Y, uint32_t p_Z)
{
  if (RR::ComputeCommand::isAlive(p_Command))
    SOA_RES(RR::ComputeCommand, descDispatchSize, p_Command) = glm::uvec3(p_X, p_Y, p_Z);
}

// The eight bindings of a mesh emission entry that the mesh kinds read.
void bindMeshEmissionEntry(CommandRef p_Command, CommandRef p_MeshEmissionEntryRef)
{
  // An entry that is gone leaves the command without its mesh bindings, while the calling builder
  // still completes it. The check also has to come before the columns are read, since they are
  // indexed by the bare id. The buffer refs are taken once, here, so the entry's buffers must
  // already exist when the command is built.
  TESSELR_ASSERT(p_MeshEmissionEntryRef.isValid() && MeshEmissionEntry::isAlive(p_MeshEmissionEntryRef));
  if (!MeshEmissionEntry::isAlive(p_MeshEmissionEntryRef))
    return;
  const MeshEmissionEntryData& entry = MeshEmissionEntry::ms_Data;
  const uint32_t id = p_MeshEmissionEntryRef.d.id;
  bindComputeBuffer(p_Command, "IndexBuffer", entry.indexBufferRef[id]);
  bindComputeBuffer(p_Command, "VertexBuffer", entry.positionBufferRef[id]);
  bindComputeBuffer(p_Command, "UVBuffer", entry.uv0BufferRef[id]);
  bindComputeBuffer(p_Command, "NormalBuffer", entry.normalBufferRef[id]);
  bindComputeBuffer(p_Command, "BlendIndicesBuffer", entry.blendIndicesBufferRef[id]);
  bindComputeBuffer(p_Command, "BlendWeightsBuffer", entry.blendWeightsBufferRef[id]);
  bindComputeImage(p_Command, "albedoTex", entry.albedoImageRef[id], kLinearRepeatSampler);
  // The one binding that does not come from the entry: the skinning buffer is the renderer's
  // shared one.
  bindComputeBuffer(p_Command, "SkinningBuffer", Tessel::Renderer::BufferPoolManager::ms_SkinningBuffer);
}

// The direct commands that work on a motion-field block alone.
CommandRef& createMotionFieldCommand(CommandRef& p_OutRef, const char* p_Name, ParticleSimulationStage p_Slot,
                                     const glm::uvec3& p_Groups, uint32_t p_BlockSize)
{
  // Only the per-instance block and the motion-field buffer are bound, so these commands touch no
  // particle data. Their group counts are known in advance, which is why they need no prepare step
  // and no indirect arguments.
  createCommand(p_OutRef, p_Name, p_Slot);
  dispatchGroups(p_OutRef, p_Groups.x, p_Groups.y, p_Groups.z);
  bindPerInstance(p_OutRef, p_BlockSize);
  bindComputeBuffer(p_OutRef, "MotionFieldBuffer", ms_MotionFieldBufferRef);
  return p_OutRef;
}

// The emission bindings both emission variants share.
void bindEmission(CommandRef p_Command)
{
  // Kept in one place so that plain and mesh emission keep the same bindings and the same 128-byte
  // block; the mesh variant adds the entry's bindings on top.
  bindPerInstance(p_Command, 128u);
  bindComputeBuffer(p_Command, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  bindComputeBuffer(p_Command, "FreeParticleIndexBuffer", ms_FreeParticleIndexBufferRef);
  bindComputeBuffer(p_Command, "ParticleBuffer", ms_ParticleBufferRef);
  bindComputeBuffer(p_Command, "ParticleExtensionBuffer", ms_ParticleExtensionBufferRef);
  bindComputeBuffer(p_Command, "ParticleEmitterEmissionDataBuffer", ms_ParticleEmitterEmissionDataBufferPool.buffer);
}

// The one-group commands that work on the instance's index lists.
CommandRef& createIndexListCommand(CommandRef& p_OutRef, const char* p_Name, ParticleSimulationStage p_Slot,
                                   uint32_t p_BlockSize, CommandRef p_IndirectArguments)
{
  // No dispatch size is set here, so the command keeps the one it was created with. The
  // return-to-pool builder later switches its command to indirect dispatch.
  createCommand(p_OutRef, p_Name, p_Slot);
  bindPerInstance(p_OutRef, p_BlockSize);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  // An invalid ref means that the kind writes no arguments, as for the two reset commands and
  // return to pool. Testing it here keeps bindComputeBuffer from asserting on it. The binding name
  // is the same whether the buffer holds dispatch or draw arguments.
  if (p_IndirectArguments.isValid())
    bindComputeBuffer(p_OutRef, "DispatchIndirectBuffer", p_IndirectArguments);
  return p_OutRef;
}
} // namespace

namespace Internal
{
// Resolves every stage by the hash of its program name, so the programs must already be in the
// renderer's resource map.
void createComputePrograms()
{
  // A missing particle program stays invalid: the default program has other bindings, so it
  // must not stand in for it.
  for (uint32_t stage = 0u; stage < PSS_COUNT; ++stage)
  {
    const auto it = RR::GpuProgram::ms_NameResourceMap.find(Name(kComputeProgramNames[stage]).m_Hash);
    // The slot is written in either case, so on a repeated call a program that has left the map
    // does not leave its old ref behind.
    ms_ComputePrograms[stage] = it != RR::GpuProgram::ms_NameResourceMap.end() ? it->second : CommandRef();
  }
  // Every missing program gets its own line, in stage order.
  for (uint32_t stage = 0u; stage < PSS_COUNT; ++stage)
  {
    if (ms_ComputePrograms[stage].isValid())
      continue;
    // The longest text, with PSS_RESET_INDEX_COUNTER, takes 19 + 23 + 11 = 53 characters and the
    // terminator. A much longer stage name would be cut off by snprintf, not written past the end.
    char expression[96];
    std::snprintf(expression, sizeof(expression), "ms_ComputePrograms[%s].isValid()", kComputeStageNames[stage]);
    // Logged directly in the form of an assertion line, because the assertion macro would print
    // the loop variable's name instead of the stage. The loop goes on after it.
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kError, "ASSERT HIT: '%s' | File: '%s' | Line: '%d'",
                                          expression, __FILE__, __LINE__);
  }
}

uint32_t getPoolSizeOfPoolType(uint32_t p_PoolType)
{
  return getParticlePoolSize(p_PoolType);
}

// Counts how often the size can be halved while at least 8 remains, which rounds down to a class.
// For 100 the halves 50, 25 and 12 count and 6 ends the loop, giving type 3 (64 particles),
// whereas getParticleIndexSizeClass rounds up to type 4 (128). Exact pool sizes invert
// getPoolSizeOfPoolType. Sizes below 16, 0 included, give 0, and nothing is clamped: 524288 gives
// 16, one past the last pool type.
uint32_t getPoolTypeOfPoolSize(uint32_t p_PoolSize)
{
  uint32_t half = p_PoolSize >> 1u;
  uint32_t sizeClass = 0u;
  while (half >= 8u)
  {
    ++sizeClass;
    half >>= 1u;
  }
  return sizeClass;
}

// Works on the whole index buffer and not on one instance, so it has no per-instance block.
// clearParticleIndexBuffer dispatches the command held in ms_ClearIndexBufferComputeCommandRef.
CommandRef& createClearIndexBufferComputeCommand(CommandRef& p_OutRef)
{
  createCommand(p_OutRef, "ParticleClearIndexBufferComputeCommand", PSS_CLEAR_INDEX_BUFFER);
  dispatchGroups(p_OutRef, kClearIndexBufferGroupCount, 1u, 1u);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  return p_OutRef;
}

// The group counts come from the indirect buffer, so the instance's prepare-emission command has
// to run first.
CommandRef& createEmissionComputeCommand(CommandRef& p_OutRef)
{
  createCommand(p_OutRef, "ParticleEmissionComputeCommand", PSS_EMISSION);
  bindEmission(p_OutRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// Carries the same command name as plain emission; only the program and the extra bindings tell
// the two apart. The command is tied to the buffers of one entry, so it cannot be reused for
// another mesh.
CommandRef& createMeshEmissionComputeCommand(CommandRef& p_OutRef, CommandRef p_MeshEmissionEntryRef)
{
  createCommand(p_OutRef, "ParticleEmissionComputeCommand", PSS_EMISSION_MESH);
  bindEmission(p_OutRef);
  bindMeshEmissionEntry(p_OutRef, p_MeshEmissionEntryRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// Works on particles that already exist: unlike emission it binds neither the free-index list nor
// the emitter records. Like mesh emission it is tied to one entry.
CommandRef& createMoveToMeshComputeCommand(CommandRef& p_OutRef, CommandRef p_MeshEmissionEntryRef)
{
  createCommand(p_OutRef, "ParticleMoveToMeshComputeCommand", PSS_MOVE_TO_MESH);
  bindPerInstance(p_OutRef, 48u);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleBuffer", ms_ParticleBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleExtensionBuffer", ms_ParticleExtensionBufferRef);
  bindMeshEmissionEntry(p_OutRef, p_MeshEmissionEntryRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// Its pass comes before emission, whose commands read their group counts from the buffer bound
// here.
CommandRef& createPrepareEmissionComputeCommand(CommandRef& p_OutRef)
{
  return createIndexListCommand(p_OutRef, "ParticlePrepareEmissionComputeCommand", PSS_PREPARE_EMISSION, 32u,
                                ms_ParticleDispatchIndirectBufferRef);
}

// Does for simulation what the prepare-emission command does for emission, with a 16-byte block.
CommandRef& createPrepareSimulationComputeCommand(CommandRef& p_OutRef)
{
  return createIndexListCommand(p_OutRef, "ParticlePrepareSimulationComputeCommand", PSS_PREPARE_SIMULATION, 16u,
                                ms_ParticleDispatchIndirectBufferRef);
}

// Binds the draw arguments instead of the dispatch arguments, though the program knows them under
// the same binding name.
CommandRef& createPrepareRenderingComputeCommand(CommandRef& p_OutRef)
{
  return createIndexListCommand(p_OutRef, "ParticlePrepareRenderingComputeCommand", PSS_PREPARE_RENDERING, 16u,
                                ms_ParticleDrawIndirectBufferRef);
}

CommandRef& createResetIndexCounterComputeCommand(CommandRef& p_OutRef)
{
  return createIndexListCommand(p_OutRef, "ParticleResetIndexCounterComputeCommand", PSS_RESET_INDEX_COUNTER, 16u,
                                CommandRef());
}

CommandRef& createResetIndexBufferComputeCommand(CommandRef& p_OutRef)
{
  return createIndexListCommand(p_OutRef, "ParticleResetIndexBufferComputeCommand", PSS_RESET_INDEX_BUFFER, 16u,
                                CommandRef());
}

// Starts as an index-list command without an arguments binding; dispatchIndirectly then replaces
// the fixed size. The program does not see the arguments buffer, which only supplies the group
// counts.
CommandRef& createReturnToPoolComputeCommand(CommandRef& p_OutRef)
{
  createIndexListCommand(p_OutRef, "ParticleReturnToPoolComputeCommand", PSS_RETURN_TO_POOL, 16u, CommandRef());
  bindComputeBuffer(p_OutRef, "FreeParticleIndexBuffer", ms_FreeParticleIndexBufferRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// The widest set of bindings of all the kinds. Every buffer and G-buffer image is read from the
// shared state here, so all of them must exist before the first simulation command is built.
CommandRef& createSimulationComputeCommand(CommandRef& p_OutRef)
{
  using Tessel::Renderer::BufferPoolManager;
  createCommand(p_OutRef, "ParticleSimulationComputeCommand", PSS_SIMULATION);
  bindPerInstance(p_OutRef, 192u);
  bindComputeBuffer(p_OutRef, "PerView", Tessel::Renderer::UniformManager::ms_PerViewUniformBuffer,
                    RR::kPerViewCompute, kPerViewBlockSize);
  bindComputeBuffer(p_OutRef, "FreeParticleIndexBuffer", ms_FreeParticleIndexBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleBuffer", ms_ParticleBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleExtensionBuffer", ms_ParticleExtensionBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleEmitterSimulationDataBuffer", ms_ParticleEmitterSimulationDataBufferPool.buffer);
  bindComputeBuffer(p_OutRef, "OverLifetimeBuffer", ms_ParticleOverLifetimeBufferPool.buffer);
  bindComputeBuffer(p_OutRef, "SkinningBuffer", BufferPoolManager::ms_SkinningBuffer);
  bindComputeBuffer(p_OutRef, "LightsBuffer", ms_ParticleLightsBufferRef);
  bindComputeBuffer(p_OutRef, "materialDataBuffer", BufferPoolManager::ms_MaterialDataBuffer);
  // Nearest sampling reads single texels. A linear filter would mix depths, normals or motion
  // across an edge into values that belong to neither surface.
  bindComputeImage(p_OutRef, "depthBufferTex", ms_GBufferDepthImage, kNearestClampSampler);
  bindComputeImage(p_OutRef, "normalsTex", ms_GBufferNormalsImage, kNearestClampSampler);
  bindComputeImage(p_OutRef, "motionVectorsTex", ms_GBufferMotionVectorsImage, kNearestClampSampler);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// The command covers one force field acting on one emitter's particles; the field's effect on
// motion fields has a command of its own, built by createSimulateFFieldMotionFieldComputeCommand.
CommandRef& createSimulateFFieldEmitterComputeCommand(CommandRef& p_OutRef)
{
  createCommand(p_OutRef, "ParticleSimulateFFieldEmitterComputeCommand", PSS_FF_SIMULATION);
  bindPerInstance(p_OutRef, 208u);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleBuffer", ms_ParticleBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleExtensionBuffer", ms_ParticleExtensionBufferRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

// The 144 bytes are VectorFieldEmitterUniformData: 80 bytes of scalars, orientation and padding,
// then a 64-byte matrix. The volume texture is not bound, since the block names it by
// volumeImageId. The motion-field buffer is bound for every vector field, with or without a motion
// field of its own.
CommandRef& createSimulateVFieldEmitterComputeCommand(CommandRef& p_OutRef)
{
  createCommand(p_OutRef, "ParticleSimulateVFieldEmitterComputeCommand", PSS_VF_SIMULATION);
  bindPerInstance(p_OutRef, 144u);
  bindComputeBuffer(p_OutRef, "ParticleIndexBuffer", ms_ParticleIndexBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleBuffer", ms_ParticleBufferRef);
  bindComputeBuffer(p_OutRef, "ParticleExtensionBuffer", ms_ParticleExtensionBufferRef);
  bindComputeBuffer(p_OutRef, "MotionFieldBuffer", ms_MotionFieldBufferRef);
  dispatchIndirectly(p_OutRef);
  return p_OutRef;
}

CommandRef& createSimulateFFieldMotionFieldComputeCommand(CommandRef& p_OutRef)
{
  return createMotionFieldCommand(p_OutRef, "ParticleSimulateFFieldMotionFieldComputeCommand", PSS_MF_SIMULATION,
                                  glm::uvec3(32u, 1u, 1u), 112u);
}

// The 16-byte block is MotionFieldDecayUniformData: the decay, the region's offset and padding.
CommandRef& createSimulateVFieldMFDecayComputeCommand(CommandRef& p_OutRef)
{
  return createMotionFieldCommand(p_OutRef, "ParticleSimulateVFieldMFDecayComputeCommand", PSS_MF_DECAY,
                                  glm::uvec3(8u, 8u, 8u), 16u);
}

// Same groups as the decay, but with the 32 bytes of MotionFieldUniformData, which add the time
// and the noise and tiling settings.
CommandRef& createSimulateVFieldMFNoiseComputeCommand(CommandRef& p_OutRef)
{
  return createMotionFieldCommand(p_OutRef, "ParticleSimulateVFieldMFNoiseComputeCommand", PSS_MF_NOISE,
                                  glm::uvec3(8u, 8u, 8u), 32u);
}

// Must be called while the frame's primary command buffer is being recorded, and after the clear
// command has been created.
void clearParticleIndexBuffer()
{
  const uint16_t commandBuffer = Tessel::Renderer::System::ms_CurrentPrimaryCommandBufferIndex;
  Tessel::Renderer::DebugMarkers::writeMarker(commandBuffer, Name("ParticleClearIndexBuffer").m_Hash);
  const uint32_t shaderReadWrite = RR::MemoryBarrierAccessFlags::kShaderRead | RR::MemoryBarrierAccessFlags::kShaderWrite;
  // Makes the clear wait for earlier compute work on the index buffer. It orders only what came
  // before; a pass that uses the buffer after the clear needs a barrier of its own.
  RR::Internal::insertBufferMemoryBarrier(Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(commandBuffer),
                                          ms_ParticleIndexBufferRef, shaderReadWrite, shaderReadWrite,
                                          RR::MemoryBarrierPipelineStageFlags::kComputeShader,
                                          RR::MemoryBarrierPipelineStageFlags::kComputeShader);
  const CommandRefList commands{ms_ClearIndexBufferComputeCommandRef};
  Tessel::Renderer::ComputeCommandDispatcher::dispatchComputeCommands(commands, commandBuffer);
}

// Accepts an invalid or already destroyed ref and does nothing then. It does not look into the
// reuse lists, so a command destroyed here must not be waiting in one of them.
void destroyComputeCommand(CommandRef p_CommandRef)
{
  if (!p_CommandRef.isValid() || !RR::ComputeCommand::isAlive(p_CommandRef))
    return;
  if (RR::ComputeCommand::areInternalResourcesCreated(p_CommandRef))
  {
    // Internal resources go first, while the ref is still alive to reach them; the call takes a
    // list, hence the single element.
    CommandRefList single{p_CommandRef};
    RR::ComputeCommand::destroyInternalResources(single);
  }
  RR::ComputeCommand::destroyResource(p_CommandRef);
}

// Moves every waiting command into one list, emptying the reuse lists so that none of them can
// hand out a destroyed command, then destroys the commands in two steps.
void flushComputeCommandsToRelease()
{
  CommandRefList spare;
  const auto gather = [&spare](CommandRefList& p_List) {
    spare.insert(spare.end(), p_List.begin(), p_List.end());
    p_List.clear();
  };
  // The maps hold one list per key; clearing the map afterwards drops the keys as well.
  const auto gatherMap = [&gather](auto& p_Map) {
    for (auto& entry : p_Map)
      gather(entry.second);
    p_Map.clear();
  };
  // The lists in the order a command's life runs through them; the destroyed ids go back to the
  // free list in that order.
  gather(ms_PrepareEmissionCommandsToRelease);
  gather(ms_EmissionCommandsToRelease);
  gatherMap(ms_MeshEmissionCommandsToRelease);
  // Pointers, because gather has to empty the lists themselves; an initializer list of the vectors
  // would hold constant copies.
  for (CommandRefList* list : {&ms_PrepareSimulationCommandsToRelease, &ms_SimulationCommandsToRelease,
                               &ms_PrepareRenderingCommandsToRelease, &ms_ReturnToPoolCommandsToRelease,
                               &ms_ResetIndexCounterCommandsToRelease, &ms_ResetIndexBufferCommandsToRelease})
    gather(*list);
  gatherMap(ms_MoveToMeshCommandsToRelease);
  for (CommandRefList* list : {&ms_ForceFieldEmitterCommandsToRelease, &ms_ForceFieldMotionFieldCommandsToRelease,
                               &ms_VectorFieldEmitterCommandsToRelease, &ms_VectorFieldMotionFieldNoiseCommandsToRelease,
                               &ms_VectorFieldMotionFieldDecayCommandsToRelease})
    gather(*list);
  CommandRefList created;
  // Only commands that have internal resources go into the batch; one that was built but never got
  // them skips straight to the second step.
  for (const CommandRef command : spare)
    if (command.isValid() && RR::ComputeCommand::isAlive(command) && RR::ComputeCommand::areInternalResourcesCreated(command))
      created.push_back(command);
  RR::ComputeCommand::destroyInternalResources(created);
  // Alive is asked again for each command just before its destruction, so a ref that was gathered
  // twice is destroyed once.
  for (const CommandRef command : spare)
    if (command.isValid() && RR::ComputeCommand::isAlive(command))
      RR::ComputeCommand::destroyResource(command);
}
} // namespace Internal
} // namespace Tessel::ParticleSystem
