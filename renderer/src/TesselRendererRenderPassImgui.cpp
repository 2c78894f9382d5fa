// The Imgui pass: the shared pipeline objects, buffers and per-image draw commands, the pass's
// set-up and teardown, and the recording of ImGui's draw data.

#include "TesselRendererRenderPassImgui.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "vulkan/TesselRendererDrawCommandDispatcherVulkan.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Tessel::Renderer::RenderPasses::Imgui
{
namespace Internal
{
// These objects are shared by all passes of this type. The first init that finds them missing
// makes them, and they outlive each single pass until destroySharedResources.
Resources::Ref g_PipelineLayoutRef;
Resources::Ref g_PipelineRef;
Resources::Ref g_VertexBufferRef;
Resources::Ref g_IndexBufferRef;
// Bytes of each of the two buffers, not of both together. Each buffer is split evenly into one
// region per buffered frame.
uint32_t g_BufferSize = kInitialBufferSize;
// Keyed by the raw value of the image's Ref, from which the eviction rebuilds the Ref.
Foundation::HashMap<uint64_t, ImageDrawCommandCacheEntry> g_ImageDrawCommandCache;

// Differs from the frame counter until the first frame has been started, so that startImguiFrame
// does its work then.
uint32_t g_ImguiLastRecordedFrame = 0xFFFFFFFFu;
// Byte offsets from the start of the buffers. They run on across all ImGui passes of one frame, so
// a later pass writes behind an earlier one.
uint32_t g_ImguiVertexWriteOffset = 0u;
uint32_t g_ImguiIndexWriteOffset = 0u;
// What the largest frame so far needed per region; the buffers grow to hold it at a frame start.
uint32_t g_RequiredVertexRegion = 0u;
uint32_t g_RequiredIndexRegion = 0u;
} // namespace Internal

namespace
{
using ImguiPool = PassPool<ImguiData>;
using namespace Resources;

Ref findProgram(const char* p_Name)
{
  const auto it = GpuProgram::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return it != GpuProgram::ms_NameResourceMap.end() ? it->second : Ref();
}

Ref createSharedBuffer(const char* p_Name, uint8_t p_BufferType, uint32_t p_Size)
{
  const Ref buffer = Buffer::createResource(Foundation::Name(p_Name));
  if (!buffer.isValid())
    return buffer;
  SOA_RES(Buffer, descBufferType, buffer) = p_BufferType;
  // Recording copies ImGui's data through the buffer's mapped memory, so the buffer has to live in
  // memory the CPU can write.
  SOA_RES(Buffer, descMemoryPoolType, buffer) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
  SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
  SOA_RES(Buffer, descSizeInBytes, buffer) = p_Size;
  RefList buffers(1u, buffer);
  Buffer::createInternalResources(buffers);
  return buffer;
}

// Takes the Ref by reference and always resets it, so a second call, or one with a dead Ref, does
// nothing more.
void destroySharedBuffer(Ref& p_BufferRef)
{
  if (p_BufferRef.isValid() && Buffer::isAlive(p_BufferRef))
  {
    RefList buffers(1u, p_BufferRef);
    if (Buffer::areInternalResourcesCreated(p_BufferRef))
      Buffer::destroyInternalResources(buffers);
    Buffer::destroyResource(p_BufferRef);
  }
  p_BufferRef = Ref();
}

// Both buffers, or neither (the Refs stay invalid so that a later init tries again).
void createSharedBuffers(uint32_t p_Size)
{
  Internal::g_VertexBufferRef = createSharedBuffer("ImGuiVertexBuffer", BufferType::kVertex, p_Size);
  if (Internal::g_VertexBufferRef.isValid())
    Internal::g_IndexBufferRef = createSharedBuffer("ImGuiIndexBuffer", BufferType::kIndex16, p_Size);
  if (!Internal::g_IndexBufferRef.isValid())
    destroySharedBuffer(Internal::g_VertexBufferRef);
  // Stored even when creation failed, so that a later init tries again with the size that was
  // needed.
  Internal::g_BufferSize = p_Size;
}

void releaseDrawCommands(RefList& p_DrawCommands)
{
  if (p_DrawCommands.empty())
    return;
  // Internal objects are destroyed in one batch before the commands themselves, and only for
  // commands that have them. Dead Refs are skipped in both loops.
  RefList withObjects;
  for (const Ref ref : p_DrawCommands)
    if (DrawCommand::isAlive(ref) && DrawCommand::areInternalResourcesCreated(ref))
      withObjects.push_back(ref);
  if (!withObjects.empty())
    DrawCommand::destroyInternalResources(withObjects);
  for (const Ref ref : p_DrawCommands)
    if (DrawCommand::isAlive(ref))
      DrawCommand::destroy(ref);
}

// The layout an image rests in when no step uses it: a configuration image's initial layout,
// shader-read for every other image (textures are left readable by their uploads).
uint8_t restingLayout(Ref p_ImageRef)
{
  for (const InitialImageLayout& entry : System::ms_ConfigImageLayouts)
    if (entry.imageRef == p_ImageRef)
      return entry.targetLayout;
  return uint8_t(MemoryBarrierImageLayout::kShaderReadOnly);
}

bool isPassOutput(Ref p_FramebufferRef, Ref p_ImageRef)
{
  for (const FramebufferAttachment& attachment : SOA_RES(Framebuffer, descAttachments, p_FramebufferRef))
    if (attachment.imageRef == p_ImageRef)
      return true;
  return false;
}

// ImGui's texture handle carries the raw value of an image Ref. A null handle becomes the invalid
// Ref, which _getImageDrawCommand replaces with the image named "ImGui".
Ref textureImage(ImTextureID p_TextureId)
{
  Ref ref;
  ref._raw = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_TextureId));
  return p_TextureId == nullptr ? Ref() : ref;
}

uint32_t roundUpToVertex(uint32_t p_Offset)
{
  // With a vertex of 20 bytes, 21 gives 40 and 20 stays 20. Zero needs its own case, because
  // subtracting one from it would wrap.
  return p_Offset == 0u ? 0u : ((p_Offset - 1u) / kVertexSize + 1u) * kVertexSize;
}

// The first ImGui frame of a renderer frame: grown buffers when the last frames needed more,
// write offsets at the start of this frame's regions, and the end of the ImGui frame.
bool startImguiFrame()
{
  using namespace Internal;
  // Later ImGui passes of the same frame go on with the offsets and draw data of the first;
  // starting again would overwrite vertices already recorded for this frame.
  if (g_ImguiLastRecordedFrame == System::ms_FrameCounter)
    return true;
  // One extra vertex covers the bytes lost when the start of the vertex region is rounded up.
  const uint32_t needed = std::max(roundUpToVertex(g_RequiredVertexRegion) + kVertexSize, g_RequiredIndexRegion);
  if (needed > g_BufferSize / System::ms_MultiBufferingBufferCount)
  {
    uint32_t size = g_BufferSize;
    // Doubles until one region is large enough. With three regions in 3000 bytes and 2500 needed,
    // the size goes to 6000 (2000 each) and then to 12000 (4000 each).
    while (size / System::ms_MultiBufferingBufferCount < needed)
      size *= 2u;
    Logging::logMessage(Logging::kInfo, "ImGui draw data needs %u bytes per frame, growing its buffers to %u bytes...",
                        needed, size);
    // The cached draw commands refer to the old buffers, which the deferred deletion keeps for
    // the frames still reading them.
    _clearImageCache();
    destroySharedBuffer(g_VertexBufferRef);
    destroySharedBuffer(g_IndexBufferRef);
    // If this fails the Refs stay invalid, and _recordDrawData returns before it writes anything.
    createSharedBuffers(size);
  }
  // Each buffered frame has its own region, so the CPU does not write over data the GPU may still
  // read for an earlier frame.
  const uint32_t bufferingIndex = System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
  g_ImguiIndexWriteOffset = indexRegionStart(bufferingIndex, g_BufferSize);
  g_ImguiVertexWriteOffset = vertexRegionStart(bufferingIndex, g_BufferSize);
  g_ImguiLastRecordedFrame = System::ms_FrameCounter;
  if (ImGui::GetCurrentContext() == nullptr)
    return false;
  // Ends the ImGui frame and builds its draw data, so the interface of this frame has to be
  // complete before the first ImGui pass renders.
  ImGui::Render();
  return true;
}

void writeProjection(Ref p_DrawCommandRef, const glm::mat4& p_Projection)
{
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, p_DrawCommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, p_DrawCommandRef);
  const uint8_t slot = DrawUniformSlot::kPerInstanceVertex;
  // Without a per-instance vertex binding in the command there is no offset to move, and nothing
  // is allocated.
  if (slot >= slots.size() || slots[slot] == kNoDynamicOffsetSlot || slots[slot] >= offsets.size())
    return;
  uint32_t offset = UniformManager::allocatePerInstanceMemory(UniformManager::kUniformAlignment);
  if (offset == UniformManager::kInvalidOffset)
    offset = 0u;
  offsets[slots[slot]] = offset;
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, &p_Projection, kProjectionSize);
}
} // namespace

// ---- Pieces -------------------------------------------------------------------------------------
glm::mat4 projection(float p_Width, float p_Height)
{
  // Maps pixels to Vulkan clip space, where y points down, so no flip is needed. For 1920 x 1080,
  // (0, 0) goes to (-1, -1), (960, 540) to (0, 0) and (1920, 1080) to (1, 1). The first index of a
  // glm matrix is the column.
  glm::mat4 m(0.0f);
  m[0][0] = 2.0f / p_Width;
  m[1][1] = 2.0f / p_Height;
  m[2][2] = -1.0f;
  m[3] = glm::vec4(-1.0f, -1.0f, 0.0f, 1.0f);
  return m;
}

// Returns false when less than one pixel is left, and p_Scissor is then untouched. On a 1920 x
// 1080 target the rectangle (-10.5, 5, 100, 50) starts at x = -10 with width 110, which becomes x
// = 0 with width 100; y stays 5 with height 45.
bool clipRectToScissor(const glm::vec4& p_ClipRect, const glm::uvec2& p_Extent, VkRect2D& p_Scissor)
{
  // Offset and extent truncated toward zero, then the part inside the target: Vulkan refuses
  // negative offsets, and nothing past the target is drawn.
  float x = std::trunc(p_ClipRect.x);
  float y = std::trunc(p_ClipRect.y);
  float width = std::trunc(p_ClipRect.z - p_ClipRect.x);
  float height = std::trunc(p_ClipRect.w - p_ClipRect.y);
  if (x < 0.0f)
  {
    width += x;
    x = 0.0f;
  }
  if (y < 0.0f)
  {
    height += y;
    y = 0.0f;
  }
  // A rectangle that starts past the right or bottom edge gets a negative size here and is refused
  // below.
  width = std::min(width, float(p_Extent.x) - x);
  height = std::min(height, float(p_Extent.y) - y);
  // Written as a negated comparison so that NaN is refused too; converting it to an integer would
  // be undefined.
  if (!(width >= 1.0f) || !(height >= 1.0f))
    return false;
  p_Scissor.offset = {int32_t(x), int32_t(y)};
  p_Scissor.extent = {uint32_t(width), uint32_t(height)};
  return true;
}

// For 3072 bytes and three buffered frames the regions start at 0, 1024 and 2048.
uint32_t indexRegionStart(uint32_t p_BufferingIndex, uint32_t p_BufferSize)
{
  return p_BufferingIndex * (p_BufferSize / System::ms_MultiBufferingBufferCount);
}

// Starts at the first whole vertex inside the region. With vertices of 20 bytes, a region at 1024
// begins at 1040, and its first 16 bytes stay unused.
uint32_t vertexRegionStart(uint32_t p_BufferingIndex, uint32_t p_BufferSize)
{
  return roundUpToVertex(indexRegionStart(p_BufferingIndex, p_BufferSize));
}

bool isImageDrawCommandStale(uint32_t p_Frame, uint32_t p_LastUsedFrame)
{
  // A command last used in frame 10 is kept in frame 11 and stale in frame 12. The unsigned
  // difference also holds when the counter wraps.
  return p_Frame - p_LastUsedFrame > 1u;
}

// ---- Shared objects -----------------------------------------------------------------------------
Ref _createPipelineLayout()
{
  const Ref layout = PipelineLayout::createResource(Foundation::Name("ImGui"));
  if (!layout.isValid())
    return layout;
  SOA_RES(PipelineLayout, descResourceBindings, layout).clear();
  // The bindings come from the two shaders, so the names "PerInstance" and "map0Tex" used for the
  // draw commands have to match theirs.
  GpuProgram::reflectResourceBindings(layout, RefList{findProgram("imgui.vert"), findProgram("imgui.frag")}, 64u);
  RefList layouts(1u, layout);
  PipelineLayout::createInternalResources(layouts);
  return layout;
}

// p_RenderPassRef names the ImGui pass, and its Vulkan render pass is looked up from the pool.
// Vulkan allows the shared pipeline in other passes only when their render passes are compatible
// with this one.
Ref _createPipeline(Ref p_RenderPassRef, Ref p_PipelineLayoutRef)
{
  const Ref pipeline = Pipeline::createResource(Foundation::Name("ImGui"));
  if (!pipeline.isValid())
    return pipeline;
  SOA_RES(Pipeline, descVertexLayoutRef, pipeline) = VertexLayout::findByName(Foundation::Name("ImGui"));
  SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = p_PipelineLayoutRef;
  SOA_RES(Pipeline, descRenderPassRef, pipeline) = ImguiPool::ms_Data.renderPassResourceRef[p_RenderPassRef.d.id];
  SOA_RES(Pipeline, descVertexGpuProgramRef, pipeline) = findProgram("imgui.vert");
  SOA_RES(Pipeline, descFragmentGpuProgramRef, pipeline) = findProgram("imgui.frag");
  // One blend state stands for one colour attachment.
  SOA_RES(Pipeline, descBlendStates, pipeline).assign(1u, BlendState::kPremultipliedAlpha);
  SOA_RES(Pipeline, descRasterizationState, pipeline) = RasterizationState::kDoubleSided;
  // Without a depth test the draw order decides what is on top, so the ImGui lists have to be
  // recorded in their own order.
  SOA_RES(Pipeline, descDepthStencilState, pipeline) = DepthStencilState::kDefaultNoDepthTestAndWrite;
  RefList pipelines(1u, pipeline);
  Pipeline::createInternalResources(pipelines);
  return pipeline;
}

void _clearImageCache()
{
  // The Refs are copied out before the map is cleared, as the map holds the only record of these
  // commands.
  RefList drawCommands;
  for (const auto& entry : Internal::g_ImageDrawCommandCache)
    drawCommands.push_back(entry.second.drawCommandRef);
  Internal::g_ImageDrawCommandCache.clear();
  releaseDrawCommands(drawCommands);
}

void destroySharedResources()
{
  using namespace Internal;
  // Users go before what they use: the draw commands refer to the pipeline and the buffers, and
  // the pipeline refers to its layout.
  _clearImageCache();
  if (g_PipelineRef.isValid())
  {
    TESSELR_ASSERT(Internal::g_PipelineLayoutRef.isValid());
    releasePassResources<Pipeline>(RefList(1u, g_PipelineRef));
    g_PipelineRef = Ref();
  }
  if (g_PipelineLayoutRef.isValid())
    releasePassResources<PipelineLayout>(RefList(1u, g_PipelineLayoutRef));
  g_PipelineLayoutRef = Ref();
  destroySharedBuffer(g_VertexBufferRef);
  destroySharedBuffer(g_IndexBufferRef);
}

// ---- Per-image draw commands --------------------------------------------------------------------
Ref _getImageDrawCommand(Ref p_ImageRef)
{
  const Ref image = p_ImageRef.isValid() ? p_ImageRef : Image::findByName(Foundation::Name("ImGui"));
  // A dead image's entry goes; nothing is drawn with it.
  const auto found = Internal::g_ImageDrawCommandCache.find(image._raw);
  if (!image.isValid() || !Image::isAlive(image) || !Image::isCompatible(image))
  {
    if (found != Internal::g_ImageDrawCommandCache.end())
    {
      // The command's Ref is copied before the erase, which invalidates the iterator.
      RefList stale(1u, found->second.drawCommandRef);
      Internal::g_ImageDrawCommandCache.erase(found);
      releaseDrawCommands(stale);
    }
    return Ref();
  }
  if (found != Internal::g_ImageDrawCommandCache.end())
  {
    // Marks the entry as used in this frame, which keeps it from the eviction for this frame and
    // the next.
    found->second.lastUsedFrame = System::ms_FrameCounter;
    return found->second.drawCommandRef;
  }
  const Ref perInstance = UniformManager::ms_PerInstanceUniformBuffer;
  TESSELR_ASSERT(perInstance.isValid());
  // Testing the vertex buffer covers the index buffer too, since createSharedBuffers leaves both
  // or neither.
  if (!perInstance.isValid() || !Internal::g_PipelineRef.isValid() || !Internal::g_VertexBufferRef.isValid())
    return Ref();
  const Ref drawCommand = DrawCommand::create(Foundation::Name("ImGui"));
  if (!drawCommand.isValid())
    return drawCommand;
  SOA_RES(DrawCommand, pipelineRef, drawCommand) = Internal::g_PipelineRef;
  SOA_RES(DrawCommand, descVertexBufferRefs, drawCommand).push_back(Internal::g_VertexBufferRef);
  SOA_RES(DrawCommand, descIndexBufferRef, drawCommand) = Internal::g_IndexBufferRef;
  // Bound at offset 0 with the size of one projection; writeProjection later moves it through the
  // dynamic offset.
  DrawCommand::bindBuffer(drawCommand, Foundation::Name("PerInstance"), uint8_t(GpuProgramType::kVertex), perInstance,
                          DrawUniformSlot::kPerInstanceVertex, kProjectionSize, 0u);
  // Nearest: ImGui draws its solid shapes from one texel of the font with zero texture
  // derivatives, which the anisotropic linear samplers turn into NaN on some devices; the
  // interface is drawn at one texel per pixel anyway.
  DrawCommand::bindImage(drawCommand, Foundation::Name("map0Tex"), uint8_t(GpuProgramType::kFragment), image,
                         uint8_t(SamplerType::kNearestRepeat), 0u, 0u, 0u);
  RefList drawCommands(1u, drawCommand);
  DrawCommand::createInternalResources(drawCommands);
  Internal::g_ImageDrawCommandCache[image._raw] = {System::ms_FrameCounter, drawCommand};
  return drawCommand;
}

void _evictStaleImageDrawCommands()
{
  // Commands are collected first and released together after the loop, once no map entry refers to
  // them any more.
  RefList stale;
  for (auto it = Internal::g_ImageDrawCommandCache.begin(); it != Internal::g_ImageDrawCommandCache.end();)
  {
    Ref image;
    image._raw = it->first;
    if (isImageDrawCommandStale(System::ms_FrameCounter, it->second.lastUsedFrame) || !Image::isAlive(image))
    {
      stale.push_back(it->second.drawCommandRef);
      // erase returns the next entry, so the iterator advances only in the other branch.
      it = Internal::g_ImageDrawCommandCache.erase(it);
    }
    else
      ++it;
  }
  releaseDrawCommands(stale);
}

void evictImageCache()
{
  _evictStaleImageDrawCommands();
}

// ---- Set-up and teardown -------------------------------------------------------------------------
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Imgui").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<ImguiPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // The pipeline is built against the pass's render pass: a pass without outputs has nothing to
  // draw into, and would leave the shared pipeline without one.
  if (!ImguiPool::ms_Data.renderPassResourceRef[p_PassRef.d.id].isValid() || ImguiPool::ms_Data.framebufferRefs[p_PassRef.d.id].empty())
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (it has no outputs), its step is skipped...",
                        Foundation::NameTable::copyString(ImguiPool::ms_Data.descName[p_PassRef.d.id]).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  using namespace Internal;
  if (!g_PipelineRef.isValid())
  {
    TESSELR_ASSERT(false == Internal::g_PipelineLayoutRef.isValid());
    // A layout can be left over when an earlier pipeline could not be made; it is released before
    // its Ref is overwritten.
    releasePassResources<PipelineLayout>(RefList(1u, g_PipelineLayoutRef));
    g_PipelineLayoutRef = _createPipelineLayout();
    if (g_PipelineLayoutRef.isValid())
      g_PipelineRef = _createPipeline(p_PassRef, g_PipelineLayoutRef);
  }
  if (!g_VertexBufferRef.isValid())
  {
    TESSELR_ASSERT(false == Internal::g_IndexBufferRef.isValid());
    destroySharedBuffer(g_IndexBufferRef);
    // Keeps a size the buffers had already grown to, so that they need not grow again step by
    // step.
    createSharedBuffers(std::max(g_BufferSize, kInitialBufferSize));
  }
  if (!g_PipelineRef.isValid() || !g_VertexBufferRef.isValid())
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<ImguiPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  // Frees the pass's own data only; other ImGui passes may still draw with the shared objects.
  deinitBase<ImguiPool>(p_PassRef);
}

// ---- Recording ----------------------------------------------------------------------------------
const RenderPassFrameType& frameType()
{
  static const RenderPassFrameType s_FrameType("ImGui", "Render Pass ImGui", "Render ImGui Pass");
  return s_FrameType;
}

void render(Ref p_PassRef, uint8_t /*p_CameraIndex*/, float p_DeltaTime)
{
  const RenderPassFrame frame = RenderPassFrame::open<ImguiPool>(frameType(), p_PassRef);
  if (!frame.records())
    return;
  _recordDrawData(p_DeltaTime, p_PassRef);
}

// Works in four steps: decide which lists fit, make the shown images readable, record the lists
// into a secondary command buffer inside the render pass, and put the images back. The first
// loop's decision in listFits binds the later ones, so an image is never changed for a list that
// is not drawn.
void _recordDrawData(float /*p_DeltaTime*/, Ref p_PassRef)
{
  using namespace Internal;
  if (!ImguiPool::checkRef(p_PassRef))
    return;
  const ImguiData& data = ImguiPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  if (!startImguiFrame())
    return;
  const ImDrawData* drawData = ImGui::GetDrawData();
  if (drawData == nullptr || drawData->CmdListsCount == 0)
    return;
  const Ref framebufferRef = passFramebuffer(data, id);
  // A pass that favours the async queue records into that queue's command buffer, all others into
  // the current primary one.
  const uint16_t primary = (data.passFlags[id] & kPassFavorAsyncQueue) != 0u ? getQueueCommandBufferIndex(data.descQueueId[id], data.descName[id])
                                                                              : System::ms_CurrentPrimaryCommandBufferIndex;
  const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(primary);
  // Covers buffers that could not be made again after growing. Nothing is recorded yet, so
  // returning here is complete.
  if (commandBuffer == VK_NULL_HANDLE || !Framebuffer::isAlive(framebufferRef) || !Buffer::isAlive(g_VertexBufferRef) ||
      !Buffer::isAlive(g_IndexBufferRef))
    return;
  uint8_t* const vertexMemory = static_cast<uint8_t*>(Buffer::getMappedMemory(g_VertexBufferRef));
  uint8_t* const indexMemory = static_cast<uint8_t*>(Buffer::getMappedMemory(g_IndexBufferRef));
  if (vertexMemory == nullptr || indexMemory == nullptr)
    return;

  // What fits this frame's regions: a list that does not is left out, and the buffers grow at
  // the next frame. Nothing is written past a region.
  const uint32_t bufferingIndex = System::ms_FrameBufferIndex % System::ms_MultiBufferingBufferCount;
  // The end is counted from the unrounded start. Counting from the rounded vertex start would let
  // the last vertices run into the next frame's region.
  const uint32_t vertexRegionEnd = indexRegionStart(bufferingIndex, g_BufferSize) + g_BufferSize / System::ms_MultiBufferingBufferCount;
  const uint32_t indexRegionEnd = vertexRegionEnd;
  Foundation::Vector<uint8_t> listFits(size_t(drawData->CmdListsCount), 0u);
  uint32_t vertexEnd = g_ImguiVertexWriteOffset;
  uint32_t indexEnd = g_ImguiIndexWriteOffset;
  uint32_t skippedLists = 0u;
  for (int i = 0; i < drawData->CmdListsCount; ++i)
  {
    const ImDrawList* list = drawData->CmdLists[i];
    // Widened to 64 bits before the multiplication, so a huge list cannot wrap round and seem to
    // fit.
    const uint64_t vertexBytes = uint64_t(list->VtxBuffer.Size) * kVertexSize;
    const uint64_t indexBytes = uint64_t(list->IdxBuffer.Size) * kIndexSize;
    // A list that does not fit leaves the ends where they are, so a smaller one after it can still
    // fit: with 500 bytes left, lists of 300, 400 and 100 bytes keep the first and the third.
    if (vertexEnd + vertexBytes <= vertexRegionEnd && indexEnd + indexBytes <= indexRegionEnd)
    {
      listFits[size_t(i)] = 1u;
      vertexEnd += uint32_t(vertexBytes);
      indexEnd += uint32_t(indexBytes);
    }
    else
      ++skippedLists;
  }
  const uint32_t vertexRegionStartOffset = vertexRegionStart(bufferingIndex, g_BufferSize);
  const uint32_t indexRegionStartOffset = indexRegionStart(bufferingIndex, g_BufferSize);
  if (skippedLists != 0u)
  {
    // The need counts what earlier passes wrote in this frame plus all lists of this pass, fitting
    // or not, so that the grown region holds the whole frame.
    uint64_t vertexTotal = g_ImguiVertexWriteOffset - vertexRegionStartOffset;
    uint64_t indexTotal = g_ImguiIndexWriteOffset - indexRegionStartOffset;
    for (int i = 0; i < drawData->CmdListsCount; ++i)
    {
      vertexTotal += uint64_t(drawData->CmdLists[i]->VtxBuffer.Size) * kVertexSize;
      indexTotal += uint64_t(drawData->CmdLists[i]->IdxBuffer.Size) * kIndexSize;
    }
    // The total is capped before it is narrowed to 32 bits, and only ever raises the stored need.
    g_RequiredVertexRegion = std::max(g_RequiredVertexRegion, uint32_t(std::min<uint64_t>(vertexTotal, 0x40000000u)));
    g_RequiredIndexRegion = std::max(g_RequiredIndexRegion, uint32_t(std::min<uint64_t>(indexTotal, 0x40000000u)));
    Logging::logMessage(Logging::kWarning,
                        "Render pass '%s' leaves out %u ImGui draw lists this frame: they do not fit the %u bytes of "
                        "its buffers' regions...",
                        Foundation::NameTable::copyString(data.descName[id]).c_str(), skippedLists,
                        g_BufferSize / System::ms_MultiBufferingBufferCount);
  }

  // Images shown are made shader-readable before the render pass and put back after it; the
  // pass's own outputs cannot be shown while it draws into them.
  Foundation::Vector<Ref> transitioned;
  // Runs parallel to transitioned: entry i is the layout that image i goes back to.
  Foundation::Vector<uint8_t> transitionedFrom;
  for (int i = 0; i < drawData->CmdListsCount; ++i)
  {
    if (listFits[size_t(i)] == 0u)
      continue;
    for (const ImDrawCmd& command : drawData->CmdLists[i]->CmdBuffer)
    {
      const Ref image = textureImage(command.TextureId);
      // An image shown several times gets one barrier only; a second would name an old layout the
      // image has already left.
      if (!image.isValid() || !Image::isAlive(image) || isPassOutput(framebufferRef, image) ||
          std::find(transitioned.begin(), transitioned.end(), image) != transitioned.end())
        continue;
      const uint8_t layout = restingLayout(image);
      // A readable image needs no change. Vulkan does not allow a transition back to the undefined
      // layout, so an image resting there could not be put back and is left as it is.
      if (layout == uint8_t(MemoryBarrierImageLayout::kShaderReadOnly) || layout == uint8_t(MemoryBarrierImageLayout::kUndefined))
        continue;
      System::insertImageMemoryBarrier(commandBuffer, image, layout, uint8_t(MemoryBarrierImageLayout::kShaderReadOnly));
      transitioned.push_back(image);
      transitionedFrom.push_back(layout);
    }
  }

  beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  uint16_t secondary = CommandBufferManagerVulkan::kInvalidEntry;
  {
    // The lock covers the allocation only; recording into the buffer happens outside it.
    std::lock_guard<std::mutex> lock(CommandBufferManagerVulkan::getAllocationMutex());
    secondary = CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(0u, DeviceQueueHint::kGraphicsAndCompute);
  }
  // Without a secondary buffer the render pass still begins and ends, so its load operations run
  // although no interface is drawn.
  if (secondary != CommandBufferManagerVulkan::kInvalidEntry)
  {
    {
      TESSELR_PROFILE_SCOPE("Renderer", "beginSecondaryCommandBuffer", 0x80ff00ffu);
      CommandBufferManagerVulkan::beginSecondaryCommandBuffer(secondary, data.renderPassResourceRef[id], framebufferRef);
    }
    const VkCommandBuffer recording = CommandBufferManagerVulkan::getCommandBuffer(secondary);
    const glm::uvec2 extent = SOA_RES(Framebuffer, descExtent, framebufferRef);
    const glm::uvec2 viewport = data.viewportSize[id];
    const VkViewport vkViewport = {0.0f, 0.0f, float(viewport.x), float(viewport.y), 0.0f, 1.0f};
    // A secondary command buffer does not inherit the viewport from the primary one, so it is set
    // here.
    vkCmdSetViewport(recording, 0u, 1u, &vkViewport);
    const glm::mat4 projectionMatrix = projection(float(viewport.x), float(viewport.y));
    Ref lastPipeline;
    uint32_t skippedCommands = 0u;
    for (int i = 0; i < drawData->CmdListsCount; ++i)
    {
      if (listFits[size_t(i)] == 0u)
        continue;
      const ImDrawList* list = drawData->CmdLists[i];
      // Kept because commands address vertices relative to the start of their list, while the
      // running offset moves on.
      const uint32_t listVertexOffset = g_ImguiVertexWriteOffset;
      const uint32_t listIndexOffset = g_ImguiIndexWriteOffset;
      // The whole list is copied, including data of commands skipped below, so the offsets of the
      // remaining commands stay right.
      memcpy(vertexMemory + g_ImguiVertexWriteOffset, list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * kVertexSize);
      memcpy(indexMemory + g_ImguiIndexWriteOffset, list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * kIndexSize);
      for (const ImDrawCmd& command : list->CmdBuffer)
      {
        const uint32_t indexOffset = g_ImguiIndexWriteOffset;
        // Moves on before any check can skip the command, as the next command's indices follow
        // these: with 2-byte indices, 6 elements advance it by 12.
        g_ImguiIndexWriteOffset += command.ElemCount * kIndexSize;
        VkRect2D scissor;
        if (command.ElemCount == 0u)
          continue;
        if (!clipRectToScissor(glm::vec4(command.ClipRect.x, command.ClipRect.y, command.ClipRect.z, command.ClipRect.w),
                               extent, scissor))
          continue;
        const Ref image = textureImage(command.TextureId);
        if (image.isValid() && isPassOutput(framebufferRef, image))
        {
          ++skippedCommands;
          continue;
        }
        const Ref drawCommand = _getImageDrawCommand(image);
        // Reached for a dead or incompatible image, or when no draw command could be made; only
        // this command is lost, not the rest of the list.
        if (!DrawCommand::isAlive(drawCommand))
        {
          ++skippedCommands;
          continue;
        }
        vkCmdSetScissor(recording, 0u, 1u, &scissor);
        // A command's indices count from its vertex offset within the list.
        const uint32_t vertexOffset = listVertexOffset + command.VtxOffset * kVertexSize;
        // Commands showing the same image share one draw command, so its offsets and index count
        // are rewritten before each recording. The descriptive and the Vulkan values have to be
        // changed together, because its internal objects were made earlier.
        SOA_RES(DrawCommand, descVertexBufferOffsetInBytes, drawCommand) = vertexOffset;
        for (uint64_t& offset : SOA_RES(DrawCommand, vkVertexBufferOffsets, drawCommand))
          offset = vertexOffset;
        SOA_RES(DrawCommand, descIndexBufferOffsetInBytes, drawCommand) = indexOffset;
        SOA_RES(DrawCommand, vkIndexBufferOffset, drawCommand) = indexOffset;
        SOA_RES(DrawCommand, descIndexCount, drawCommand) = command.ElemCount;
        writeProjection(drawCommand, projectionMatrix);
        DrawCommandDispatcher::recordDrawCommand(recording, drawCommand, lastPipeline);
      }
      g_ImguiVertexWriteOffset += uint32_t(list->VtxBuffer.Size) * kVertexSize;
      // The commands cover the list's indices in order; the offset stands at their end.
      g_ImguiIndexWriteOffset = listIndexOffset + uint32_t(list->IdxBuffer.Size) * kIndexSize;
    }
    if (skippedCommands != 0u)
      Logging::logMessage(Logging::kWarning, "Render pass '%s' left out %u ImGui draw commands (dead image or own "
                                             "output)...",
                          Foundation::NameTable::copyString(data.descName[id]).c_str(), skippedCommands);
    {
      TESSELR_PROFILE_SCOPE("Renderer", "endSecondaryCommandBuffer", 0x80ff00ffu);
      // Vulkan requires the secondary buffer to be ended before the primary one executes it.
      CommandBufferManagerVulkan::endSecondaryCommandBuffer(secondary);
    }
    TESSELR_PROFILE_SCOPE("Renderer", "chainCommandBuffers", 0x80ff00ffu);
    // Executed while the render pass is still open, since the secondary buffer was begun to
    // continue it.
    CommandBufferManagerVulkan::executeSecondaryCommandBuffers(primary, &secondary, 1u);
  }
  vkCmdEndRenderPass(commandBuffer);
  // Comes after the render pass has ended, because the images are sampled until then. The barriers
  // mirror those recorded before it.
  for (size_t i = 0u; i < transitioned.size(); ++i)
    System::insertImageMemoryBarrier(commandBuffer, transitioned[i], uint8_t(MemoryBarrierImageLayout::kShaderReadOnly),
                                     transitionedFrom[i]);
}
} // namespace Tessel::Renderer::RenderPasses::Imgui
