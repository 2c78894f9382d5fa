// The DebugLine pass: set-up, the frame's line generation by flags, the recording of its one
// draw, and teardown.

#include "TesselRendererRenderPassDebugLine.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <thread>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
namespace
{
using Pool = PassPool<DebugLineData>;
using namespace Resources;

// Selected resources are sorted into one list per type id, for ids 0 to 30. A resource with a
// higher id is left out of the selection lines, and a type constant used as an index into those
// lists must stay below this count.
constexpr uint32_t kSelectionListCount = 31u;

// Returns a reference, so the fallback is a static empty list that outlives the call. A view index
// past the end, for example 2 with two views, yields no lines instead of a read out of range.
const RefList& visibleList(const LightClustering::RefLists& p_Lists, uint8_t p_ViewIndex)
{
  static const RefList s_Empty;
  return p_ViewIndex < p_Lists.size() ? p_Lists[p_ViewIndex] : s_Empty;
}

// At least one of its draw commands is not hidden.
template <typename Instance>
bool isEnabled(Ref p_InstanceRef)
{
  // A dead command is passed over before its flags are read. An instance without commands, or
  // whose commands are all dead or hidden, counts as not enabled.
  for (const Ref command : SOA_RES(Instance, drawCommandRefs, p_InstanceRef))
    if (DrawCommand::isAlive(command) && (SOA_RES(DrawCommand, descFlags, command) & kDrawHiddenFlag) == 0u)
      return true;
  return false;
}

void appendMeshInstanceSpheres(Ref p_PassRef, const RefList& p_Refs)
{
  for (const Ref ref : p_Refs)
  {
    // The Ref is checked first, and the short-circuit keeps isEnabled from reading columns through
    // a Ref that failed.
    if (!MeshInstance::checkRef(ref) || !isEnabled<MeshInstance>(ref))
      continue;
    const glm::vec4 sphere = SOA_RES(MeshInstance, worldBoundingSphere, ref);
    appendSphereOutline(p_PassRef, glm::vec3(sphere), sphere.w, packedColorFromRef(ref));
  }
}

// Used for the selection, on top of the emission shape that _generateParticleEmitterInstanceLines
// draws for the same list; this one shows the bounds, coloured by Ref.
void appendEmitterInstanceSpheres(Ref p_PassRef, const RefList& p_Refs)
{
  using ParticleSystem::EmitterInstance;
  for (const Ref ref : p_Refs)
  {
    if (!EmitterInstance::isAlive(ref) || !EmitterInstance::isCompatible(ref) || !isEnabled<EmitterInstance>(ref))
      continue;
    const glm::vec4 sphere = SOA_RES(EmitterInstance, boundingSphere, ref);
    appendSphereOutline(p_PassRef, glm::vec3(sphere), sphere.w, packedColorFromRef(ref));
  }
}

void appendVectorFieldBoxes(Ref p_PassRef, const RefList& p_Refs)
{
  using ParticleSystem::VectorFieldInstance;
  for (const Ref ref : p_Refs)
  {
    if (!VectorFieldInstance::isAlive(ref) || !VectorFieldInstance::isCompatible(ref))
      continue;
    // worldScale is taken as the full edge length, so a scale of 4 gives a half extent of 2. The
    // zero offset centres the box on the position.
    appendBoxOutline(p_PassRef, SOA_RES(VectorFieldInstance, worldPosition, ref), SOA_RES(VectorFieldInstance, worldRotation, ref),
                     SOA_RES(VectorFieldInstance, worldScale, ref) * 0.5f, 0.0f, kVectorFieldInstanceColor);
  }
}

void logNotCreated(const char* p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName, p_Reason);
}

// Layout, line buffer, pipeline and draw command; false after the message when a pool is
// exhausted (what was made stays in the columns for the deinit).
bool createLineResources(Ref p_PassRef, bool p_DepthTest, const char* p_PassName)
{
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const Foundation::Name name(data.descName[id]);

  const Ref layout = PipelineLayout::createResource(name);
  // Stored before the test, so a failed creation leaves the invalid Ref in the column, which
  // deinit passes over. The buffer, pipeline and draw command below follow the same order.
  data.pipelineLayoutRef[id] = layout;
  if (!layout.isValid())
  {
    logNotCreated(p_PassName, "no PipelineLayout resource is left");
    return false;
  }
  SOA_RES(PipelineLayout, descResourceBindings, layout).clear();
  const Ref vertexProgram = GpuProgram::findByName(Foundation::Name("debug_line.vert"));
  const Ref fragmentProgram = GpuProgram::findByName(Foundation::Name("debug_line.frag"));
  GpuProgram::reflectResourceBindings(layout, RefList{vertexProgram, fragmentProgram}, 8u);

  const Ref buffer = Buffer::createResource(Foundation::Name("LineVertexBuffer"));
  data.lineVertexBufferRef[id] = buffer;
  if (!buffer.isValid())
  {
    logNotCreated(p_PassName, "no Buffer resource is left");
    return false;
  }
  SOA_RES(Buffer, descBufferType, buffer) = BufferType::kVertex;
  // The CPU writes the vertices straight through a mapped pointer, hence the staging pool. The
  // type, pool, tag and size have to be set before createInternalResources, which builds the
  // buffer from them.
  SOA_RES(Buffer, descMemoryPoolType, buffer) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
  SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
  SOA_RES(Buffer, descSizeInBytes, buffer) = kLineVertexBufferSize;
  RefList buffers(1u, buffer);
  Buffer::createInternalResources(buffers);
  void* mapped = Buffer::getMappedMemory(buffer);
  TESSELR_ASSERT(mapped != nullptr && "Memory is not mappable");
  data.lineVertexBufferMemory[id] = static_cast<LineVertex*>(mapped);
  data.lineRegion[id] = 0u;
  data.lineRegionState[id] = FrameRegionState();
  // A null mapping does not fail the set-up: the function goes on and can still return true.
  // render then sets a vertex count of 0, so a pass that clears its outputs is still recorded.
  if (mapped == nullptr)
  {
    // Without line memory the pass takes no segment and draws no line; said once, here.
    data.missingMemoryReported.set(id, true);
    Logging::logMessage(Logging::kError, "Render pass '%s' has no line memory: its debug lines are dropped...", p_PassName);
  }

  const Ref pipeline = Pipeline::createResource(name);
  data.pipelineRef[id] = pipeline;
  if (!pipeline.isValid())
  {
    logNotCreated(p_PassName, "no Pipeline resource is left");
    return false;
  }
  SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline) = GpuProgram::findByName(Foundation::Name("debug_line.frag"));
  SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline) = GpuProgram::findByName(Foundation::Name("debug_line.vert"));
  SOA_RES(Pipeline, descRenderPassRef, pipeline) = data.renderPassResourceRef[id];
  SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;
  SOA_RES(Pipeline, descDepthStencilState, pipeline) =
      p_DepthTest ? DepthStencilState::kDefaultNoWrite : DepthStencilState::kDefaultNoDepthTestAndWrite;
  SOA_RES(Pipeline, descBlendStates, pipeline).assign(1u, BlendState::kDefault);
  // Looked up by name hash. A missing "Line" layout gives an invalid Ref here rather than a
  // dereferenced end iterator.
  const auto lineLayout = VertexLayout::ms_NameResourceMap.find(Foundation::Name("Line").m_Hash);
  SOA_RES(Pipeline, descVertexLayoutRef, pipeline) =
      lineLayout != VertexLayout::ms_NameResourceMap.end() ? lineLayout->second : Ref();
  SOA_RES(Pipeline, descInputAssemblyState, pipeline) = InputAssemblyState::kLineList;
  SOA_RES(Pipeline, descRasterizationState, pipeline) = RasterizationState::kDefault;
  // The layout's internal resources are made before those of the pipeline, which refers to it.
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);
  RefList pipelines(1u, pipeline);
  Pipeline::createInternalResources(pipelines);

  const Ref drawCommand = DrawCommand::create(name);
  data.drawCommandRef[id] = drawCommand;
  if (!drawCommand.isValid())
  {
    logNotCreated(p_PassName, "no DrawCommand resource is left");
    return false;
  }
  SOA_RES(DrawCommand, pipelineRef, drawCommand) = pipeline;
  SOA_RES(DrawCommand, descVertexCount, drawCommand) = 0u;
  SOA_RES(DrawCommand, descVertexBufferRefs, drawCommand).assign(1u, buffer);
  for (const FullscreenUniformBinding& binding : kFullscreenUniformBindings)
  {
    if (passUniformDataName(data, id, binding.slot) == 0u)
      continue;
    // A buffer the uniform manager lacks is the binding's own report.
    DrawCommand::bindBuffer(drawCommand, Foundation::Name(binding.bindingName), uint8_t(binding.programType),
                            passUniformBuffer(binding.slot), binding.dynamicOffsetSlot, 2048u, 0u);
  }
  RefList drawCommands(1u, drawCommand);
  DrawCommand::createInternalResources(drawCommands);
  return true;
}
} // namespace

// Every mask is ANDed in, so a mask can clear bits but not set them, and the order of the map does
// not matter. Flags 0x0007 with masks 0x0005 and 0x0006 give 0x0004; without masks the flags come
// back unchanged.
uint16_t effectiveFlags(uint16_t p_Flags, const Foundation::HashMap<uint32_t, uint16_t>& p_Masks)
{
  uint16_t flags = p_Flags;
  for (const auto& mask : p_Masks)
    flags = uint16_t(flags & mask.second);
  return flags;
}

// The view part and the selection part are independent: either, both or neither may run, and they
// share the flags that pick the kinds. Both append to the same line memory, so a resource that is
// visible and also selected is drawn by each part.
void _generateLines(Ref p_PassRef, uint8_t p_ViewIndex, uint16_t p_Flags)
{
  // Without this flag, lines that were appended since the last reset are dropped here; with it,
  // the generated lines are added behind them.
  if ((p_Flags & kFlagKeepAppended) == 0u)
    resetLineVertexCount(p_PassRef);
  if ((p_Flags & kFlagViewMode) != 0u)
  {
    // Mesh, emitter and field instances come from the lists of active ones whatever the view is;
    // lights, fog volumes, specular probes and decals come from the lists of this view.
    if ((p_Flags & kFlagMeshInstances) != 0u)
      appendMeshInstanceSpheres(p_PassRef, MeshInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagLights) != 0u)
      _generateLightLines(p_PassRef, visibleList(LightClustering::ms_VisibleLights, p_ViewIndex));
    if ((p_Flags & kFlagFogVolumes) != 0u)
      _generateFogVolumeLines(p_PassRef, visibleList(LightClustering::ms_VisibleFogVolumes, p_ViewIndex));
    if ((p_Flags & kFlagSpecularProbes) != 0u)
      _generateSpecularProbeLines(p_PassRef, visibleList(LightClustering::ms_VisibleSpecularProbes, p_ViewIndex));
    if ((p_Flags & kFlagDecals) != 0u)
      _generateDecalLines(p_PassRef, visibleList(LightClustering::ms_VisibleDecals, p_ViewIndex));
    if ((p_Flags & kFlagEmitterInstances) != 0u)
      _generateParticleEmitterInstanceLines(p_PassRef, ParticleSystem::EmitterInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagForceFieldInstances) != 0u)
      _generateForceFieldInstanceLines(p_PassRef, ParticleSystem::ForceFieldInstance::ms_ActiveRefs);
    if ((p_Flags & kFlagVectorFieldInstances) != 0u)
      appendVectorFieldBoxes(p_PassRef, ParticleSystem::VectorFieldInstance::ms_ActiveRefs);
  }
  if ((p_Flags & kFlagSelectionMode) == 0u)
    return;
  // Shared by every pass (render functions run one after the other); they keep their storage.
  static RefList s_Lists[kSelectionListCount];
  // Being static, the lists still hold the Refs of the previous call, possibly made for another
  // pass; without the clear those would be drawn again.
  for (RefList& list : s_Lists)
    list.clear();
  for (const Ref ref : g_SelectedResources)
    if (ref.d.typeId < kSelectionListCount)
      s_Lists[ref.d.typeId].push_back(ref);
  if ((p_Flags & kFlagFogVolumes) != 0u)
    _generateFogVolumeLines(p_PassRef, s_Lists[ResourceType::kFogVolume]);
  if ((p_Flags & kFlagLights) != 0u)
    _generateLightLines(p_PassRef, s_Lists[ResourceType::kLight]);
  // Irradiance probes get lines in this part alone; the view part does not look at their flag.
  if ((p_Flags & kFlagIrradianceProbes) != 0u)
    _generateIrradianceProbeLines(p_PassRef, s_Lists[ResourceType::kIrradianceProbe]);
  if ((p_Flags & kFlagSpecularProbes) != 0u)
    _generateSpecularProbeLines(p_PassRef, s_Lists[ResourceType::kSpecularProbe]);
  if ((p_Flags & kFlagMeshInstances) != 0u)
    appendMeshInstanceSpheres(p_PassRef, s_Lists[ResourceType::kMeshInstance]);
  if ((p_Flags & kFlagDecals) != 0u)
    _generateDecalLines(p_PassRef, s_Lists[ResourceType::kDecal]);
  if ((p_Flags & kFlagEmitterInstances) != 0u)
  {
    _generateParticleEmitterInstanceLines(p_PassRef, s_Lists[ResourceType::kParticleEmitterInstance]);
    appendEmitterInstanceSpheres(p_PassRef, s_Lists[ResourceType::kParticleEmitterInstance]);
  }
  if ((p_Flags & kFlagForceFieldInstances) != 0u)
    _generateForceFieldInstanceLines(p_PassRef, s_Lists[ResourceType::kForceFieldInstance]);
  if ((p_Flags & kFlagVectorFieldInstances) != 0u)
    appendVectorFieldBoxes(p_PassRef, s_Lists[ResourceType::kVectorFieldInstance]);
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("DebugLine").m_Hash;
  // A null description ends the test before the base set-up is called. Each failure path of this
  // function removes the render function, so a pass whose set-up failed is not left with one from
  // an earlier set-up.
  if (p_Description == nullptr || !initRenderPassBase<Pool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const Foundation::String passName = Foundation::NameTable::copyString(data.descName[id]);
  data.flags[id] = kDefaultFlags;
  int64_t flags = 0;
  // Only the low 16 bits count: 65541 gives 0x0005, -1 gives 0xFFFF.
  if (readIntegerKey(*p_Description, passName.c_str(), "flags", flags))
    data.flags[id] = uint16_t(uint64_t(flags) & 0xFFFFu);
  data.flagMasks[id].clear();
  const bool depthTest = readBoolKey(*p_Description, passName.c_str(), "depthTest", false);
  // Cleared ahead of createLineResources, which sets the bit when the mapping is null; the other
  // way round that record would be lost.
  data.missingMemoryReported.set(id, false);
  // The frame that draws the lines is the one thread that writes them.
  setLineProducerThread(std::this_thread::get_id());

  // The pipeline takes the render pass resource and the draw needs a framebuffer, so a pass
  // without outputs stops before its line resources are made.
  if (!data.renderPassResourceRef[id].isValid() || data.framebufferRefs[id].empty())
  {
    logNotCreated(passName.c_str(), "it has no outputs");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  if (!createLineResources(p_PassRef, depthTest, passName.c_str()))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // Reached with layout, buffer, pipeline and draw command all valid, so render is not installed
  // for a half-built pass.
  installRenderFunction<Pool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!Pool::checkRef(p_PassRef))
    return;
  deinitBase<Pool>(p_PassRef);
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  // The pipeline before its layout, the draw command before the buffer it names; invalid Refs of
  // a set-up that stopped early, and a second call, are passed over.
  releasePassResources<Pipeline>(RefList(1u, data.pipelineRef[id]));
  data.pipelineRef[id] = Ref();
  releasePassResources<PipelineLayout>(RefList(1u, data.pipelineLayoutRef[id]));
  data.pipelineLayoutRef[id] = Ref();
  releasePassResources<DrawCommand>(RefList(1u, data.drawCommandRef[id]));
  data.drawCommandRef[id] = Ref();
  releasePassResources<Buffer>(RefList(1u, data.lineVertexBufferRef[id]));
  data.lineVertexBufferRef[id] = Ref();
  // The mapped address goes with the buffer released above, so the pointer must not outlive it.
  data.lineVertexBufferMemory[id] = nullptr;
}

// Generates the lines, moves held ones into the region, records the draw and resets the count, in
// that order. Past the early return the reset is reached even when nothing could be recorded, so
// lines do not pile up from frame to frame.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Debug Line");
  // A skipped pass keeps what tools appended to it.
  const RenderPassFrame frame = RenderPassFrame::open<Pool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  DebugLineData& data = Pool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  _generateLines(p_PassRef, p_FrustumSetIndex, effectiveFlags(data.flags[id], data.flagMasks[id]));

  uint32_t& count = data.lineVertexCount[id];
  const bool clears = (data.passFlags[id] & kPassClearsOutputs) != 0u;
  const Ref drawCommand = data.drawCommandRef[id];
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  const Ref framebufferRef = passFramebuffer(data, id);
  // Has to come before the region index is turned into a byte offset and the draw is recorded,
  // because the draw reads the vertices from that region.
  moveHeldLinesIntoRegion(p_PassRef);
  // A pass that clears its outputs is recorded even without lines, so that the clear still takes
  // place; other passes record nothing at a count of 0.
  if ((clears || count != 0u) && commandBuffer != VK_NULL_HANDLE && Framebuffer::isAlive(framebufferRef) &&
      DrawCommand::isAlive(drawCommand))
  {
    if (count != 0u)
      noteLineRegionRead(p_PassRef);
    updatePassUniformOffsets(data, id, drawCommand, p_FrustumSetIndex);
    SOA_RES(DrawCommand, descVertexCount, drawCommand) = data.lineVertexBufferMemory[id] != nullptr ? count : 0u;
    Foundation::Vector<uint64_t>& vertexOffsets = SOA_RES(DrawCommand, vkVertexBufferOffsets, drawCommand);
    // The buffer holds regions back to back, each kMaxLineVertices long: region 0 starts at byte
    // 0, region 2 behind two full regions. The index is widened first, so the product is formed in
    // 64 bits.
    if (!vertexOffsets.empty())
      vertexOffsets[0] = uint64_t(data.lineRegion[id]) * kMaxLineVertices * sizeof(LineVertex);
    publishPassUniformData(data, id);
    updatePassUniformOffsets(data, id, drawCommand, p_FrustumSetIndex);
    recordPassDraw(frame, data, id, framebufferRef, drawCommand);
  }
  // The count was copied into the draw command above, so the reset does not change what was
  // recorded. Lines appended from here on belong to the next frame.
  resetLineVertexCount(p_PassRef);
}
} // namespace Tessel::Renderer::RenderPasses::DebugLine
