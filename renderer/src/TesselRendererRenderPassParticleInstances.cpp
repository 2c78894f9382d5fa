// The particle pass's work per view: the visible particle draw commands with their preparation
// commands, their per-instance blocks and indirect slots, the preparation between its barriers,
// and the particle shadows drawn into a linked Shadows pass's layers.
#include "renderpasses/TesselRendererRenderPassParticle.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesFramebuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererParticleInstanceTaskSets.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <glm/mat4x4.hpp>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <new>

namespace Tessel::Renderer::RenderPasses::GenericParticle
{
namespace
{
namespace PS = Tessel::ParticleSystem;
using ParticlePassPool = PassPool<GenericParticleData>;
// Marks a uniform slot the command does not use. slotEntry also returns it for entries past the
// end of the table, so callers have one value to test.
constexpr uint8_t kNoSlot = 0xFFu;
// Emitters of this type take their local matrix from a mesh instance instead of from their own
// world matrix.
constexpr uint8_t kMeshEmitterType = 6u;
constexpr uint16_t kInstanceRendering = 0x0004u;
constexpr uint16_t kInstanceLocalSpace = 0x0010u;
constexpr uint16_t kInstanceInvalid = 0x0040u;

// The merged result of the latest collection, index for index with the draw list below. Being
// global they keep their capacity between frames, but only one collection can be in use at a time.
Foundation::Vector<Ref> g_VisibleComputeCommandRefs;
Foundation::Vector<Ref> g_VisibleDrawCommandRefs;

// Decides whether an instance draws for one frustum. It indexes the instance columns by id without
// checking the ref, so the caller must already know that the instance is alive.
bool isInstanceDrawn(Ref p_EmitterInstanceRef, uint16_t p_FrustumIndex)
{
  const uint32_t id = p_EmitterInstanceRef.d.id;
  const uint16_t flags = PS::EmitterInstance::ms_Data.stateFlags[id];
  // Visibility is one bit per frustum in a 32-bit mask, and the index is taken modulo 32: frustum
  // 5 tests bit 5, frustum 33 tests bit 1.
  return (flags & kInstanceInvalid) == 0u && (PS::Internal::ms_EnabledFeatures & PS::ParticleSystemFeature::Rendering) != 0u &&
         (flags & kInstanceRendering) != 0u &&
         (PS::EmitterInstance::ms_Data.visibilityMask[id] & (1u << (p_FrustumIndex % 32u))) != 0u;
}

// Stores a block in a fresh 256-byte slot of the frame's per-instance memory and its offset at the
// command's slot entry. Without memory the command keeps its offset and nothing is written.
void writeBlock(Foundation::Vector<uint32_t>& p_Offsets, uint8_t p_SlotIndex, const void* p_Block, uint32_t p_Size)
{
  if (p_SlotIndex == kNoSlot || p_SlotIndex >= p_Offsets.size())
    return;
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(256u);
  if (offset == UniformManager::kInvalidOffset)
    return;
  // The offset is stored even when the memory is not mapped; only the copy depends on the pointer.
  p_Offsets[p_SlotIndex] = offset;
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    std::memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_Size);
}

// Translates a uniform entry into a position in the command's dynamic offsets. For a table {0,
// 255, 1}, entry 2 gives 1, while entry 1 and an entry 7 beyond the end both give kNoSlot.
uint8_t slotEntry(const Foundation::Vector<uint8_t>& p_Slots, uint32_t p_Entry)
{
  return p_Entry < p_Slots.size() ? p_Slots[p_Entry] : kNoSlot;
}

// The frame counter of the "Volumetrics" pass; 0 without one (reported once).
uint32_t volumetricsFrameCounter()
{
  const RenderPassEntry* entry = System::findRenderPassInstance("Volumetrics", "Volumetrics");
  using VolumetricsPool = PassPool<VolumetricsData>;
  if (entry == nullptr || !entry->ref.isValid() || !VolumetricsPool::isAlive(entry->ref))
  {
    static bool s_Reported = false;
    if (!s_Reported)
    {
      s_Reported = true;
      Logging::logMessage(Logging::kWarning,
                          "No 'Volumetrics' pass in the frame: particle sprites are drawn without its volumetric lighting.");
    }
    return 0u;
  }
  return VolumetricsPool::lookup(VolumetricsPool::ms_Data.frameCounter, entry->ref);
}

// glm stores its matrices column by column without gaps, so the 16 floats are copied in
// column-major order and nothing is transposed.
void copyMatrix(float p_Target[16], const glm::mat4& p_Matrix)
{
  std::memcpy(p_Target, &p_Matrix[0][0], sizeof(float) * 16u);
}

// The blocks of one pair. An owner that is no live emitter instance, or whose emitter has gone,
// gets none: reading its emitter would stop the program.
void writeInstanceBlocks(Ref p_ComputeCommand, Ref p_DrawCommand, Ref p_FrustumRef, uint32_t p_VolumetricsCounter,
                         const uint32_t p_SharedOffsets[4])
{
  using Resources::ComputeCommand;
  using Resources::DrawCommand;
  if (!DrawCommand::isAlive(p_DrawCommand))
    return;
  const Ref owner = SOA_RES(DrawCommand, emitterInstanceRef, p_DrawCommand);
  TESSELR_ASSERT(owner.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(owner));
  const Foundation::Vector<uint8_t>& drawSlots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommand);
  Foundation::Vector<uint32_t>& drawOffsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommand);
  // Tested again after the assertion, so that a draw with a vanished owner still reaches the
  // shared offsets below and merely gets no blocks of its own.
  if (PS::EmitterInstance::isAlive(owner))
  {
    const uint32_t id = owner.d.id;
    const PS::EngineRef emitter = PS::EmitterInstance::ms_Data.emitterRef[id];
    if (PS::Emitter::Pool::isAlive(emitter))
    {
      const PS::EmitterInstanceData& data = PS::EmitterInstance::ms_Data;
      InstanceBlockInputs inputs;
      const uint8_t subDraw = SOA_RES(DrawCommand, subMeshIdx, p_DrawCommand);
      // The instance holds one index count for each sub-draw. A sub-draw beyond that list gets 0
      // instead of reading past its end.
      inputs.indexCount = subDraw < data.drawCommandParameters[id].size() ? data.drawCommandParameters[id][subDraw] : 0u;
      // The particle index list has two halves with an offset each, and the instance's bit tells
      // which one is current. The preparation and vertex blocks both use this single value, so
      // compute and draw agree on the half.
      inputs.particleIndexOffset = data.particleIndexOffsets[data.currentIndexHalf.test(id) ? 1 : 0][id];
      // Relies on _updateInstanceUniformData having assigned the slot for this call before the
      // task started; otherwise the preparation would write arguments to a slot the draw does not
      // read.
      inputs.drawIndirectOffset = SOA_RES(DrawCommand, descIndirectBufferOffsetInBytes, p_DrawCommand);
      inputs.trailSegments = PS::Emitter::getTrailSegments(emitter);
      inputs.renderStyle = PS::Emitter::getRenderStyle(emitter);
      inputs.renderingFlags = PS::Emitter::getRenderingFlags(emitter);
      inputs.overLifetimeBufferOffset = PS::Emitter::getOverLifetimeBufferOffset(emitter);
      inputs.colorIntensity = PS::Emitter::getColorIntensity(emitter);
      inputs.opacityFactor = data.opacityFactor[id];
      inputs.emitterRefValue = uint32_t(emitter.getValue());
      inputs.poolSize = PS::Emitter::getPoolSize(emitter);
      inputs.flipbookHorizontal = PS::Emitter::getFlipbookHorizontalImages(emitter);
      inputs.flipbookVertical = PS::Emitter::getFlipbookVerticalImages(emitter);
      const Ref sprite = data.resourceRefs[PS::EmitterInstanceRefSlot::SpriteTexture][id];
      // Without a live sprite the size keeps the defaults of InstanceBlockInputs, which
      // makeVertexBlock then uses for the frame aspect.
      if (Resources::Image::isAlive(sprite))
      {
        const glm::uvec3 size = SOA_RES(Resources::Image, descDimensions, sprite);
        inputs.spriteWidth = float(size.x);
        inputs.spriteHeight = float(size.y);
      }
      // There are two time scales; any channel other than 0 selects the second.
      inputs.timeScale = PS::ms_ParticleTimeState.timeScale[data.timeChannel[id] != 0 ? 1 : 0];
      const glm::vec3 position = data.worldPosition[id];
      inputs.position[0] = position.x;
      inputs.position[1] = position.y;
      inputs.position[2] = position.z;
      inputs.drawCommandId = p_DrawCommand.d.id;
      inputs.materialId = SOA_RES(DrawCommand, materialRef, p_DrawCommand).d.id;
      inputs.volumetricsFrameCounter = p_VolumetricsCounter;

      // The compute command has just one block, at entry 0 of its slot table. A pair without a
      // live compute command still gets its vertex and fragment blocks.
      if (ComputeCommand::isAlive(p_ComputeCommand))
      {
        const ParticlePrepareInstanceBlock prepare = makePrepareBlock(inputs);
        writeBlock(SOA_RES(ComputeCommand, dynamicOffsets, p_ComputeCommand),
                   slotEntry(SOA_RES(ComputeCommand, dynamicOffsetIndices, p_ComputeCommand), 0u), &prepare, sizeof(prepare));
      }
      // Starts as identity, so an instance without the local-space flag is transformed by the
      // camera alone. A mesh emitter whose mesh instance is gone also stays at identity.
      glm::mat4 local(1.0f);
      if ((data.stateFlags[id] & kInstanceLocalSpace) != 0u)
      {
        if (PS::Emitter::getEmitterType(emitter) == kMeshEmitterType)
        {
          const Ref meshInstance = data.meshInstanceRef[id];
          if (meshInstance.isValid() && Resources::MeshInstance::isAlive(meshInstance))
            local = SOA_RES(Resources::MeshInstance, worldMatrix, meshInstance);
        }
        else
          local = data.worldMatrix[id];
      }
      float transform[16];
      const uint8_t vertexSlot = slotEntry(drawSlots, Resources::DrawUniformSlot::kPerInstanceVertex);
      const uint8_t fragmentSlot = slotEntry(drawSlots, Resources::DrawUniformSlot::kPerInstanceFragment);
      // Render style 0 has its own block layouts and expects a full view-projection transform; the
      // other styles get the view matrix only. Layout and matrix belong together, so a change to
      // one branch must keep both in step.
      if (inputs.renderStyle == 0u)
      {
        copyMatrix(transform, SOA_RES(Resources::Frustum, viewProjectionMatrix, p_FrustumRef) * local);
        const ParticleInstanceVertexBlockStyle0 vertex = makeVertexBlockStyle0(inputs, transform);
        const ParticleInstanceFragmentBlockStyle0 fragment = makeFragmentBlockStyle0(inputs);
        writeBlock(drawOffsets, vertexSlot, &vertex, sizeof(vertex));
        writeBlock(drawOffsets, fragmentSlot, &fragment, sizeof(fragment));
      }
      else
      {
        copyMatrix(transform, SOA_RES(Resources::Frustum, viewMatrix, p_FrustumRef) * local);
        const ParticleInstanceVertexBlock vertex = makeVertexBlock(inputs, transform);
        const ParticleInstanceFragmentBlock fragment = makeFragmentBlock(inputs);
        writeBlock(drawOffsets, vertexSlot, &vertex, sizeof(vertex));
        writeBlock(drawOffsets, fragmentSlot, &fragment, sizeof(fragment));
      }
    }
  }
  // The order here must match the array that the task set's execute fills: frame vertex, frame
  // fragment, view vertex, view fragment. A mismatch would bind one block's data under another
  // block's slot.
  const uint8_t sharedSlots[4] = {Resources::DrawUniformSlot::kPerFrameVertex, Resources::DrawUniformSlot::kPerFrameFragment,
                                  Resources::DrawUniformSlot::kPerViewVertex, Resources::DrawUniformSlot::kPerViewFragment};
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    const uint8_t slot = slotEntry(drawSlots, sharedSlots[i]);
    // An offset that could not be obtained leaves the command's earlier one in place instead of
    // storing the invalid marker as a real offset.
    if (slot != kNoSlot && slot < drawOffsets.size() && p_SharedOffsets[i] != UniformManager::kInvalidOffset)
      drawOffsets[slot] = p_SharedOffsets[i];
  }
}

// Takes both access masks first and then both stage masks, all as plain integers, so the compiler
// will not notice arguments in the wrong order. Without a command buffer or a valid buffer ref it
// records nothing.
void recordBuffer(uint16_t p_CommandBufferIndex, Ref p_Buffer, uint32_t p_SrcAccess, uint32_t p_DstAccess,
                  uint32_t p_SrcStages, uint32_t p_DstStages)
{
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(p_CommandBufferIndex);
  if (commandBuffer == VK_NULL_HANDLE || !p_Buffer.isValid())
    return;
  Resources::Internal::insertBufferMemoryBarrier(commandBuffer, p_Buffer, p_SrcAccess, p_DstAccess, p_SrcStages, p_DstStages);
}
} // namespace


// The indirect offset changes from bytes to 32-bit words here: the draw in slot 3 has a byte
// offset of 3 * kDrawIndirectArgumentWords * 4 and gets 3 * kDrawIndirectArgumentWords. The braces
// fill the block in member order, so reordering the struct would silently swap values.
ParticlePrepareInstanceBlock makePrepareBlock(const InstanceBlockInputs& p_Inputs)
{
  return ParticlePrepareInstanceBlock{p_Inputs.indexCount, p_Inputs.particleIndexOffset, p_Inputs.drawIndirectOffset / 4u,
                                      p_Inputs.trailSegments};
}

ParticleInstanceVertexBlockStyle0 makeVertexBlockStyle0(const InstanceBlockInputs& p_Inputs, const float p_Transform[16])
{
  ParticleInstanceVertexBlockStyle0 block{};
  std::memcpy(block.transform, p_Transform, sizeof(block.transform));
  block.particleIndexOffset = p_Inputs.particleIndexOffset;
  // Bit 0x80 is set whatever the emitter's own flags are: 0x05 becomes 0x85. The other styles pass
  // their flags on unchanged.
  block.renderingFlags = uint32_t(p_Inputs.renderingFlags) | 0x80u;
  block.overLifetimeBufferOffset = p_Inputs.overLifetimeBufferOffset;
  block.colorIntensity = p_Inputs.colorIntensity;
  return block;
}

// Only the draw and material ids vary. The parameter arrays hold fixed values: ones in the first
// two, all bits set in the third and zeros in the last.
ParticleInstanceFragmentBlockStyle0 makeFragmentBlockStyle0(const InstanceBlockInputs& p_Inputs)
{
  ParticleInstanceFragmentBlockStyle0 block{};
  block.drawCommandId = p_Inputs.drawCommandId;
  block.materialId = p_Inputs.materialId;
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    block.params0[i] = 1.0f;
    block.params1[i] = 1.0f;
    block.params2[i] = 0xFFFFFFFFu;
    block.params3[i] = 0u;
  }
  return block;
}

ParticleInstanceVertexBlock makeVertexBlock(const InstanceBlockInputs& p_Inputs, const float p_Transform[16])
{
  ParticleInstanceVertexBlock block{};
  std::memcpy(block.transform, p_Transform, sizeof(block.transform));
  // Keeps the low 20 bits of the ref's value, the index without the bits above it: 0x00300007
  // becomes 7. makeFragmentBlock applies the same mask, so both stages name the same emitter.
  block.emitterIndex = p_Inputs.emitterRefValue & 0xFFFFFu;
  block.renderingFlags = p_Inputs.renderingFlags;
  block.particleIndexOffset = p_Inputs.particleIndexOffset;
  block.overLifetimeBufferOffset = p_Inputs.overLifetimeBufferOffset;
  block.poolSize = p_Inputs.poolSize;
  block.trailSegments = p_Inputs.trailSegments;
  // The height-to-width ratio of one flipbook frame, evaluated in this order.
  const float frames = float(p_Inputs.flipbookVertical) * (p_Inputs.spriteWidth / float(p_Inputs.flipbookHorizontal));
  block.flipbookFrameAspect = 1.0f / (frames / p_Inputs.spriteHeight);
  // A time scale of 1 gives 0.5, and a scale of 2 gives 0.25.
  block.halfInverseTimeScale = 0.5f / p_Inputs.timeScale;
  std::memcpy(block.position, p_Inputs.position, sizeof(block.position));
  block.colorIntensity = p_Inputs.colorIntensity;
  block.opacityFactor = p_Inputs.opacityFactor;
  return block;
}

ParticleInstanceFragmentBlock makeFragmentBlock(const InstanceBlockInputs& p_Inputs)
{
  ParticleInstanceFragmentBlock block{};
  block.renderingFlags = p_Inputs.renderingFlags;
  // Selects one of two results by the parity of the counter minus one: counter 5 gives 0 and
  // counter 6 gives 1. A counter of 0, used when there is no volumetrics pass, wraps to 0xFFFFFFFF
  // and gives 1.
  block.volumetricsResultIndex = (p_Inputs.volumetricsFrameCounter - 1u) & 1u;
  block.emitterIndex = p_Inputs.emitterRefValue & 0xFFFFFu;
  std::memcpy(block.position, p_Inputs.position, sizeof(block.position));
  return block;
}

// Runs the collecting task once for each material pass, with every worker appending to its own
// lists, then merges those into the two global lists. The returned pointers stay meaningful until
// the next call, which is why the shadow layers are collected, prepared and drawn one at a time.
VisibleParticleCommandLists _collectVisibleDrawCommands(uint16_t p_FrustumIndex, const Foundation::Vector<uint16_t>& p_MaterialPassIds)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Collect Visible Particle Inst. Draw Commands", 0x80ff00ffu);
  RenderPasses::Internal::CollectParticleInstanceDrawCommandsTaskSet& task = RenderPasses::Internal::g_CollectParticleInstanceDrawCommandsTaskSet;
  const uint32_t slots = RenderPasses::Internal::particleTaskSetWorkerSlots();
  // The lists only grow: a frame needing as many as an earlier one allocates nothing.
  if (task.m_PerWorkerDrawCommandRefs.size() < slots)
  {
    task.m_PerWorkerComputeCommandRefs.resize(slots);
    task.m_PerWorkerDrawCommandRefs.resize(slots);
  }
  // Cleared once for the whole call and not per material pass, since the results of all its passes
  // pile up in the same lists.
  for (Foundation::Vector<Ref>& list : task.m_PerWorkerComputeCommandRefs)
    list.clear();
  for (Foundation::Vector<Ref>& list : task.m_PerWorkerDrawCommandRefs)
    list.clear();
  task.m_FrustumIndex = p_FrustumIndex;
  const auto& perMaterialPass = PS::ms_ParticleDrawCommandsPerMaterialPass;
  for (const uint16_t materialPass : p_MaterialPassIds)
  {
    // An id beyond the table has no draw commands registered and is passed over.
    if (materialPass >= perMaterialPass.size())
      continue;
    // The task is a single shared object. It can be pointed at the next material pass because
    // runParticleTaskSet returns only after the previous run has finished.
    task.m_DrawCommandPairs = &perMaterialPass[materialPass];
    task.m_MaterialPassIndex = materialPass;
    task.m_SetSize = uint32_t(perMaterialPass[materialPass].size());
    RenderPasses::Internal::runParticleTaskSet(task);
  }
  // The pointer leads into the particle system's table and is valid only for the run; execute
  // returns at once when it is null.
  task.m_DrawCommandPairs = nullptr;
  // Merged in worker order: a worker appends both halves of a pair, so the lists stay aligned.
  g_VisibleComputeCommandRefs.clear();
  g_VisibleDrawCommandRefs.clear();
  for (const Foundation::Vector<Ref>& list : task.m_PerWorkerComputeCommandRefs)
    g_VisibleComputeCommandRefs.insert(g_VisibleComputeCommandRefs.end(), list.begin(), list.end());
  for (const Foundation::Vector<Ref>& list : task.m_PerWorkerDrawCommandRefs)
    g_VisibleDrawCommandRefs.insert(g_VisibleDrawCommandRefs.end(), list.begin(), list.end());
  return VisibleParticleCommandLists{&g_VisibleComputeCommandRefs, &g_VisibleDrawCommandRefs};
}

// Cuts the lists to the available indirect slots, gives each draw its slot, and has the workers
// write the uniform blocks. Returns how many draws were cut off, counted from the end of the list;
// the callers' lists are shortened in place.
uint32_t _updateInstanceUniformData(const VisibleParticleCommandLists& p_Lists, Ref p_FrustumRef, uint16_t p_FrustumIndex,
                                    const uint32_t* p_PerFrameVertex, const uint32_t* p_PerFrameFragment,
                                    const uint32_t* p_PerViewVertex, const uint32_t* p_PerViewFragment)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Particle Instance Uniform Data", 0x80ff00ffu);
  // Only the lists this part owns are shortened; the caller hands those.
  Foundation::Vector<Ref>& computeCommands = const_cast<Foundation::Vector<Ref>&>(*p_Lists.computeCommandRefs);
  Foundation::Vector<Ref>& drawCommands = const_cast<Foundation::Vector<Ref>&>(*p_Lists.drawCommandRefs);
  uint32_t dropped = 0u;
  if (drawCommands.size() > kMaxParticleDrawCommands)
  {
    dropped = uint32_t(drawCommands.size() - kMaxParticleDrawCommands);
    drawCommands.resize(kMaxParticleDrawCommands);
    // The two lists are matched by index, so the compute side is cut at the same place. The
    // minimum keeps resize from lengthening a list that is already shorter.
    computeCommands.resize(std::min<size_t>(computeCommands.size(), kMaxParticleDrawCommands));
  }
  // A draw's slot is its position in the list, so draw 2 starts at 2 * kDrawIndirectArgumentWords
  // * 4 bytes. Counting starts at 0 in each call, so the views and shadow layers of a frame use
  // the same slots one after another, and each must be drawn before the next is prepared. This
  // must be done before the task runs, because the preparation blocks copy the offset.
  for (size_t k = 0u; k < drawCommands.size(); ++k)
    if (Resources::DrawCommand::isAlive(drawCommands[k]))
      SOA_RES(Resources::DrawCommand, descIndirectBufferOffsetInBytes, drawCommands[k]) = uint32_t(k) * kDrawIndirectArgumentWords * 4u;
  RenderPasses::Internal::ParticleInstanceUniformDataUpdateTaskSet& task = RenderPasses::Internal::g_ParticleInstanceUniformDataUpdateTaskSet;
  // The offset maps are read (and the per-view one filled) here, before any worker runs.
  task.m_PerFrameVertexUniformOffset = UniformManager::getPerFrameOffset(*p_PerFrameVertex);
  task.m_PerFrameFragmentUniformOffset = UniformManager::getPerFrameOffset(*p_PerFrameFragment);
  task.m_PerViewVertexUniformOffset = UniformManager::getPerViewOffset(*p_PerViewVertex, p_FrustumIndex);
  task.m_PerViewFragmentUniformOffset = UniformManager::getPerViewOffset(*p_PerViewFragment, p_FrustumIndex);
  // Without draws or a live frustum no worker runs, since writeInstanceBlocks reads the frustum's
  // matrices unchecked. The number of dropped draws is still returned.
  if (drawCommands.empty() || !Resources::Frustum::isAlive(p_FrustumRef))
    return dropped;
  task.m_VolumetricsFrameCounter = volumetricsFrameCounter();
  task.m_FrustumRef = p_FrustumRef;
  task.m_ComputeCommandRefs = &computeCommands;
  task.m_DrawCommandRefs = &drawCommands;
  task.m_SetSize = uint32_t(drawCommands.size());
  RenderPasses::Internal::runParticleTaskSet(task);
  // The task outlives this call while the lists change with the next collection, so it must not
  // keep pointing at them.
  task.m_ComputeCommandRefs = nullptr;
  task.m_DrawCommandRefs = nullptr;
  return dropped;
}

// Records the compute work that fills the indirect arguments and particle indices, framed by
// barriers. It has to be called outside a render pass and after _updateInstanceUniformData, whose
// blocks the compute commands read.
void _prepareRendering(Ref p_PassRef, const Foundation::Vector<Ref>* p_ComputeCommandRefs)
{
  using Access = Resources::MemoryBarrierAccessFlags::Enum;
  using Stage = Resources::MemoryBarrierPipelineStageFlags::Enum;
  constexpr uint32_t kRW = Access::kShaderRead | Access::kShaderWrite;
  const uint16_t mainIndex = System::ms_CurrentPrimaryCommandBufferIndex;
  // The barriers go to the main command buffer unless the pass asks for the async queue, in which
  // case they use the buffer of its own queue.
  uint16_t passIndex = mainIndex;
  if (ParticlePassPool::checkRef(p_PassRef) &&
      (ParticlePassPool::lookup(ParticlePassPool::ms_Data.passFlags, p_PassRef) & kPassFavorAsyncQueue) != 0u)
    passIndex = getQueueCommandBufferIndex(ParticlePassPool::lookup(ParticlePassPool::ms_Data.descQueueId, p_PassRef),
                                           ParticlePassPool::lookup(ParticlePassPool::ms_Data.descName, p_PassRef));
  const Foundation::Name marker("ParticlePrepareRendering");
  DebugMarkers::writeMarker(mainIndex, marker.m_Hash);
  // Draws recorded earlier may still be reading these arguments, and the preparation is about to
  // overwrite the same slots; it has to wait for those indirect reads.
  recordBuffer(passIndex, PS::ms_ParticleDrawIndirectBufferRef, Access::kIndirectCommandRead, kRW, Stage::kDrawIndirect,
               Stage::kComputeShader);
  // Separates this preparation from earlier compute work on the index buffer, including that of a
  // previous layer.
  recordBuffer(passIndex, PS::ms_ParticleIndexBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kComputeShader);
  // An empty list skips only the dispatch; the barriers around it are recorded all the same.
  if (p_ComputeCommandRefs != nullptr && !p_ComputeCommandRefs->empty())
    ComputeCommandDispatcher::dispatchComputeCommands(*p_ComputeCommandRefs, mainIndex);
  // Makes the freshly written arguments visible to the indirect draws. Without it a draw could
  // read its counts before they are there.
  recordBuffer(passIndex, PS::ms_ParticleDrawIndirectBufferRef, kRW, Access::kIndirectCommandRead, Stage::kComputeShader,
               Stage::kDrawIndirect);
  recordBuffer(passIndex, PS::ms_ParticleIndexBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kVertexShader);
  // The preparation is not the only compute work the vertex shader depends on: the particle and
  // extension buffers must also have their compute writes finished before the vertices are fetched
  // from them.
  recordBuffer(passIndex, PS::ms_ParticleBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kVertexShader);
  recordBuffer(passIndex, PS::ms_ParticleExtensionBufferRef, kRW, kRW, Stage::kComputeShader, Stage::kVertexShader);
}

namespace
{
// One shadow map of the particle shadows: where it goes and the pass's columns it reads.
struct ParticleShadowRecording
{
  Ref passRef;
  uint16_t commandBufferIndex = 0u;
  VkCommandBuffer commandBuffer = VK_NULL_HANDLE;
  VkImage image = VK_NULL_HANDLE;
  VkImageAspectFlags aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
  Ref renderPassRef;
  const Foundation::Vector<Ref>* framebuffers = nullptr;
  // After renderShadows has clamped it, this is no larger than the framebuffer list, so a layer
  // below it can be used as a subscript.
  uint32_t layerCount = 0u;
};

// Moves one layer from shader reading to depth attachment when p_IntoAttachment is true, and back
// again when it is false. The two calls must come in pairs around the drawing, because each names
// the layout the other leaves behind.
void recordParticleShadowLayerBarrier(const ParticleShadowRecording& p_Recording, uint32_t p_Layer, bool p_IntoAttachment)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_IntoAttachment ? VK_ACCESS_SHADER_READ_BIT : VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = p_IntoAttachment
                              ? VkAccessFlags(VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT)
                              : VkAccessFlags(VK_ACCESS_SHADER_READ_BIT);
  // Naming the real old layout, not an undefined one, keeps the layer's contents, so the particles
  // are added to the shadows already drawn there. The layer must therefore be in the shader-read
  // layout when drawing starts.
  barrier.oldLayout = p_IntoAttachment ? VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
  barrier.newLayout = p_IntoAttachment ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL : VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = p_Recording.image;
  // Covers one mip level and one array layer, so the other layers keep their layout and stay
  // readable.
  barrier.subresourceRange = {p_Recording.aspect, 0u, 1u, p_Layer, 1u};
  const VkPipelineStageFlags shaderStages = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
  // Depth may be read and written in both the early and the late tests, so both stages have to be
  // part of the dependency.
  const VkPipelineStageFlags tests = VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
  vkCmdPipelineBarrier(p_Recording.commandBuffer, p_IntoAttachment ? shaderStages : tests,
                       p_IntoAttachment ? tests : shaderStages, 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// Collects, prepares and draws one layer between its two barriers; the number of draws.
uint32_t drawParticleShadowLayer(const ParticleShadowRecording& p_Recording, uint16_t p_FrustumIndex, uint32_t p_Layer)
{
  const Ref passRef = p_Recording.passRef;
  const Ref framebufferRef = (*p_Recording.framebuffers)[p_Layer];
  const Ref frustumRef = System::ms_FrameFrustums[p_FrustumIndex];
  const VisibleParticleCommandLists lists =
      _collectVisibleDrawCommands(p_FrustumIndex, ParticlePassPool::lookup(ParticlePassPool::ms_Data.materialPassIds, passRef));
  _updateInstanceUniformData(lists, frustumRef, p_FrustumIndex,
                             &ParticlePassPool::lookup(ParticlePassPool::ms_Data.uniformDataPerFrameVertex, passRef),
                             &ParticlePassPool::lookup(ParticlePassPool::ms_Data.uniformDataPerFrameFragment, passRef),
                             &ParticlePassPool::lookup(ParticlePassPool::ms_Data.uniformDataPerViewVertex, passRef),
                             &ParticlePassPool::lookup(ParticlePassPool::ms_Data.uniformDataPerViewFragment, passRef));
  recordParticleShadowLayerBarrier(p_Recording, p_Layer, true);
  // Stays outside the render pass begun below, because neither the compute dispatch nor its buffer
  // barriers belong inside one.
  _prepareRendering(passRef, lists.computeCommandRefs);
  DebugMarkers::writeMarker(System::ms_CurrentPrimaryCommandBufferIndex,
                            SOA_RES(Resources::RenderPass, name, p_Recording.renderPassRef));
  const glm::uvec2 extent = SOA_RES(Resources::Framebuffer, descExtent, framebufferRef);
  const Foundation::Vector<VkClearValue>& clearValues = ParticlePassPool::lookup(ParticlePassPool::ms_Data.clearValues, passRef);
  VkRenderPassBeginInfo beginInfo = {};
  beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
  beginInfo.renderPass = SOA_RES(Resources::RenderPass, vkRenderPass, p_Recording.renderPassRef);
  beginInfo.framebuffer = SOA_RES(Resources::Framebuffer, vkFramebuffer, framebufferRef);
  beginInfo.renderArea.extent = {extent.x, extent.y};
  beginInfo.clearValueCount = uint32_t(clearValues.size());
  beginInfo.pClearValues = clearValues.data();
  vkCmdBeginRenderPass(p_Recording.commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  DrawCommandDispatcher::dispatchDrawCommands(p_Recording.commandBufferIndex, *lists.drawCommandRefs, p_Recording.renderPassRef,
                                              framebufferRef, 0u);
  vkCmdEndRenderPass(p_Recording.commandBuffer);
  recordParticleShadowLayerBarrier(p_Recording, p_Layer, false);
  // Read after the list was cut to the indirect slots, so it counts the draws handed to the
  // dispatcher and not all the visible ones.
  return uint32_t(lists.drawCommandRefs->size());
}

// Split and light labels name frustum indices and light ids: each is a GPU profiler timer of its
// own, so one is registered only while GPU timers record (the profiler's timer table is finite).
Profiler::ScopeToken enterParticleShadowsGpuScope(const char* p_Label)
{
  const uint64_t token = Profiler::ms_GpuTimersReady ? Profiler::getGpuToken("GPU", p_Label, 0xC92870u) : 0u;
  return Profiler::enterGpu(token);
}

// The linked Shadows pass's framebuffers as they are now: a Shadows step after this one builds
// them after this pass was set up.
const Foundation::Vector<Ref>* currentShadowFramebuffers(Ref p_PassRef, uint32_t& p_LayerCount)
{
  using ShadowsPool = PassPool<ShadowsData>;
  const Ref imageRef = ParticlePassPool::lookup(ParticlePassPool::ms_Data.shadowBufferImageRef, p_PassRef);
  for (const RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    // The entries hold passes of all types, so being alive in the Shadows pool is not enough and
    // the type index is compared too.
    if (!entry.ref.isValid() || !ShadowsPool::isAlive(entry.ref) ||
        System::findRenderPassType(Foundation::Name("Shadows").m_Hash) != entry.typeIndex)
      continue;
    if (ShadowsPool::lookup(ShadowsPool::ms_Data.shadowBufferRef, entry.ref) != imageRef)
      continue;
    p_LayerCount = ShadowsPool::lookup(ShadowsPool::ms_Data.shadowLayerCount, entry.ref);
    return &ShadowsPool::lookup(ShadowsPool::ms_Data.shadowFramebufferRefs, entry.ref);
  }
  return nullptr;
}
} // namespace

// Adds particle shadows to the linked shadow buffer: first the sun's splits in the lowest layers,
// then the visible shadow-casting local lights in the layers after them. Each layer is collected,
// prepared and drawn on its own.
void renderShadows(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Particle Shadows");
  const RenderPassFrame frame = RenderPassFrame::open<ParticlePassPool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  // Named as the check reports it: the render pass that draws into the linked Shadows pass.
  const Ref shadowPassRef = ParticlePassPool::lookup(ParticlePassPool::ms_Data.shadowRenderPassRef, p_PassRef);
  TESSELR_ASSERT(shadowPassRef.isValid());
  const Ref renderPassRef = shadowPassRef;
  const Ref imageRef = ParticlePassPool::lookup(ParticlePassPool::ms_Data.shadowBufferImageRef, p_PassRef);
  ParticleShadowRecording recording;
  recording.passRef = p_PassRef;
  recording.commandBufferIndex = frame.commandBufferIndex();
  recording.commandBuffer = frame.commandBuffer();
  recording.renderPassRef = renderPassRef;
  recording.framebuffers = currentShadowFramebuffers(p_PassRef, recording.layerCount);
  // The link may be missing, the image may be gone or the Shadows pass may not be in the frame; in
  // each case nothing is recorded and the counters keep their earlier values.
  if (!renderPassRef.isValid() || !Resources::Image::isAlive(imageRef) || recording.framebuffers == nullptr ||
      recording.commandBuffer == VK_NULL_HANDLE || p_FrustumSetIndex >= System::ms_FrustumSets.size())
    return;
  recording.image = SOA_RES(Resources::Image, vkImage, imageRef);
  // The pass's own layer count may differ from the number of framebuffers it holds; the smaller of
  // the two bounds both loops below.
  recording.layerCount = std::min<uint32_t>(recording.layerCount, uint32_t(recording.framebuffers->size()));
  static uint32_t s_MissingMaterialPassFrame = 0u;
  resolveBaseMaterialPassIndices(ParticlePassPool::lookup(ParticlePassPool::ms_Data.materialPassNames, p_PassRef),
                                 ParticlePassPool::lookup(ParticlePassPool::ms_Data.materialPassIds, p_PassRef),
                                 s_MissingMaterialPassFrame);

  const FrustumSet& set = System::ms_FrustumSets[p_FrustumSetIndex];
  const uint32_t splitCount = Settings::getShadowSettings().pssmSplitCount;
  uint32_t splitTotal = 0u;
  uint32_t localTotal = 0u;
  // The layer being drawn in the loop, and afterwards the number of layers set aside for splits,
  // which the local lights use as their base.
  uint32_t split = 0u;
  const FrameParameters& parameters = g_FrameParameters;
  // Both the light's intensity and the W component of its direction must reach FLT_EPSILON, so a
  // zero or negative value in either turns the split shadows off.
  const bool sunOn = parameters.directionalLightIntensity >= FLT_EPSILON && parameters.directionalLightDirW >= FLT_EPSILON;
  // Starts at 1 because entry 0 of the set is the main view. With four splits, entries 1 to 4 go
  // to layers 0 to 3.
  for (uint32_t j = 1u; j <= splitCount; ++j)
  {
    if (!sunOn)
    {
      // The split layers stay reserved while the sun is off. Leaving this at 0 would shift the
      // local lights onto the layers meant for the splits.
      split = splitCount;
      break;
    }
    // A layer the shadow buffer lacks, or a split the frame did not build, is left out.
    if (j >= set.frustumCount || set.frustumIndices[j] >= System::ms_FrameFrustums.size() || split >= recording.layerCount)
    {
      // A skipped split still uses up its layer, so the later splits and the local lights keep
      // their places.
      ++split;
      continue;
    }
    char label[64];
    snprintf(label, sizeof(label), "Render PSSM Split %u", uint32_t(set.frustumIndices[j]));
    const Profiler::ScopeToken gpuScope = enterParticleShadowsGpuScope(label);
    DebugMarkers::beginRegion(label);
    splitTotal += drawParticleShadowLayer(recording, set.frustumIndices[j], split);
    ++split;
    // The marker region and the GPU scope are closed in the reverse of the order they were opened,
    // so they nest properly.
    DebugMarkers::endRegion();
    Profiler::leaveGpu(gpuScope);
  }
  const auto& lights = LightClustering::ms_VisibleShadowCastingLights;
  if (p_FrustumSetIndex < lights.size())
    for (const Ref lightRef : lights[p_FrustumSetIndex])
    {
      // The list holds refs, and a light may have been destroyed since it was gathered; its
      // columns are read only after this check.
      if (!Resources::Light::checkRef(lightRef))
        continue;
      const Foundation::Vector<uint16_t>& views = SOA_RES(Resources::Light, shadowViewIndices, lightRef);
      // A light has a separate shadow view for each frustum set. A missing entry is treated like
      // kNoShadowView, and the light is skipped for this set.
      const uint16_t frustumIndex = p_FrustumSetIndex < views.size() ? views[p_FrustumSetIndex] : kNoShadowView;
      if (frustumIndex == kNoShadowView || frustumIndex >= System::ms_FrameFrustums.size())
        continue;
      // The light's slot counts from the first layer after the splits: slot 2 with four splits is
      // layer 6.
      const uint32_t layer = uint32_t(SOA_RES(Resources::Light, shadowSlot, lightRef)) + split;
      if (layer >= recording.layerCount)
        continue;
      char label[112];
      snprintf(label, sizeof(label), "Render Particle Local Shadow (Light ID %u, Shadow Buf Idx %u)", lightRef.d.id, layer);
      const Profiler::ScopeToken gpuScope = enterParticleShadowsGpuScope(label);
      DebugMarkers::beginRegion(label);
      localTotal += drawParticleShadowLayer(recording, frustumIndex, layer);
      DebugMarkers::endRegion();
      Profiler::leaveGpu(gpuScope);
    }
  const Foundation::String prefix = Foundation::String("Render Pass '") + frame.passNameText();
  // Both counters are set even when nothing was drawn, so the zeros replace the totals of an
  // earlier frame.
  Statistics::setCustomCounter(Foundation::Name((prefix + "': Visible Draw Commands (Main Light)").c_str()), splitTotal);
  Statistics::setCustomCounter(Foundation::Name((prefix + "': Visible Draw Commands (Local Lights)").c_str()), localTotal);
}
} // namespace Tessel::Renderer::RenderPasses::GenericParticle

namespace Tessel::Renderer::RenderPasses::Internal
{
// Both task sets live for the whole program and serve all particle passes, so the per-worker lists
// keep their memory. Only one call may use each of them at a time.
CollectParticleInstanceDrawCommandsTaskSet g_CollectParticleInstanceDrawCommandsTaskSet;
ParticleInstanceUniformDataUpdateTaskSet g_ParticleInstanceUniformDataUpdateTaskSet;

// Destroys each object and builds a new one in the same storage, so references to the globals
// remain usable while their lists give up their memory. It must not be called while either task is
// queued or running.
void resetParticleTaskSets()
{
  g_CollectParticleInstanceDrawCommandsTaskSet.~CollectParticleInstanceDrawCommandsTaskSet();
  new (&g_CollectParticleInstanceDrawCommandsTaskSet) CollectParticleInstanceDrawCommandsTaskSet();
  g_ParticleInstanceUniformDataUpdateTaskSet.~ParticleInstanceUniformDataUpdateTaskSet();
  new (&g_ParticleInstanceUniformDataUpdateTaskSet) ParticleInstanceUniformDataUpdateTaskSet();
}

// Seven running workers give 8 slots. Without a running scheduler the result is 1, which matches
// the worker index 0 that runParticleTaskSet passes when it executes the task itself.
uint32_t particleTaskSetWorkerSlots()
{
  const Tasks::Scheduler* scheduler = Tessel::ParticleSystem::Internal::getInstanceTaskScheduler();
  return (scheduler != nullptr && scheduler->isRunning() ? scheduler->getWorkerCount() : 0u) + 1u;
}

// Returns only when the whole set has been processed, with or without a scheduler, so callers may
// change the task or read its results straight afterwards.
void runParticleTaskSet(Tasks::UserTask& p_Task)
{
  if (p_Task.m_SetSize == 0u)
    return;
  Tasks::Scheduler* scheduler = Tessel::ParticleSystem::Internal::getInstanceTaskScheduler();
  if (scheduler == nullptr || !scheduler->isRunning())
  {
    // A range is packed with its start in the low half and its end in the high half: a set of 5
    // becomes 0x0000000500000000, that is 0 to 5. The cast comes before the shift, as shifting a
    // 32-bit value by 32 would be undefined.
    p_Task.execute(uint64_t(p_Task.m_SetSize) << 32u, 0u, 0u);
    return;
  }
  scheduler->enqueueTask(p_Task);
  scheduler->waitForTask(p_Task);
}

// Filters one range of pairs into the lists of the calling worker. No lock is needed, because each
// worker index has its own two lists and the pairs are only read.
void CollectParticleInstanceDrawCommandsTaskSet::execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t /*p_SubTaskIndex*/)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Collect Draw Commands", 0x80ff00ffu);
  if (m_DrawCommandPairs == nullptr || p_WorkerIndex >= m_PerWorkerDrawCommandRefs.size())
    return;
  Foundation::Vector<Ref>& computeCommands = m_PerWorkerComputeCommandRefs[p_WorkerIndex];
  Foundation::Vector<Ref>& drawCommands = m_PerWorkerDrawCommandRefs[p_WorkerIndex];
  // Clamped to the pairs there are, so a range that reaches past the end reads nothing beyond it.
  const uint32_t end = std::min<uint32_t>(Tasks::getRangeEnd(p_Argument), uint32_t(m_DrawCommandPairs->size()));
  for (uint32_t i = Tasks::getRangeStart(p_Argument); i < end; ++i)
  {
    const ParticleDrawCommandPair& pair = (*m_DrawCommandPairs)[i];
    // Checked before the owner is read, since the owner comes from the draw command's own columns.
    if (!Resources::DrawCommand::isAlive(pair.second) ||
        (SOA_RES(Resources::DrawCommand, descFlags, pair.second) & Resources::kDrawHiddenFlag) != 0u)
      continue;
    const Ref owner = SOA_RES(Resources::DrawCommand, emitterInstanceRef, pair.second);
    TESSELR_ASSERT(owner.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(owner));
    // A draw whose instance has gone has nothing to draw from.
    if (!Tessel::ParticleSystem::EmitterInstance::isAlive(owner) || !GenericParticle::isInstanceDrawn(owner, m_FrustumIndex))
      continue;
    // Both halves are appended without a test in between, even if the compute ref is not alive;
    // skipping one alone would shift all later pairs against each other. writeInstanceBlocks deals
    // with a dead compute ref.
    computeCommands.push_back(pair.first);
    drawCommands.push_back(pair.second);
  }
}

// Writes the blocks for one range of draws. Each index has its own draw command and compute
// command, so the workers do not touch each other's offsets.
void ParticleInstanceUniformDataUpdateTaskSet::execute(uint64_t p_Argument, uint32_t /*p_WorkerIndex*/, uint32_t /*p_SubTaskIndex*/)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Particle Uniform Data", 0x80ff00ffu);
  if (m_DrawCommandRefs == nullptr)
    return;
  // The positions have a meaning: writeInstanceBlocks matches them one by one with its own list of
  // slots.
  const uint32_t shared[4] = {m_PerFrameVertexUniformOffset, m_PerFrameFragmentUniformOffset, m_PerViewVertexUniformOffset,
                              m_PerViewFragmentUniformOffset};
  const uint32_t end = std::min<uint32_t>(Tasks::getRangeEnd(p_Argument), uint32_t(m_DrawCommandRefs->size()));
  const size_t computeCount = m_ComputeCommandRefs != nullptr ? m_ComputeCommandRefs->size() : 0u;
  for (uint32_t i = Tasks::getRangeStart(p_Argument); i < end; ++i)
    GenericParticle::writeInstanceBlocks(i < computeCount ? (*m_ComputeCommandRefs)[i] : Ref(), (*m_DrawCommandRefs)[i], m_FrustumRef,
                        m_VolumetricsFrameCounter, shared);
}
} // namespace Tessel::Renderer::RenderPasses::Internal
