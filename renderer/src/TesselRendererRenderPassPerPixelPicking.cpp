// The per-pixel picking pass: the visible draw commands drawn as identifiers, the identifier
// image copied into host-visible memory each frame, and the two queries that read it.

#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesRenderPassVulkan.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemViews.h"
#include "renderpasses/TesselRendererRenderPassGenericMesh.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <cmath>
#include <cstring>

namespace Tessel::Renderer::RenderPasses::PerPixelPicking
{
namespace
{
using PickingPool = PassPool<PerPixelPickingData>;
using Resources::Buffer;
using Resources::DrawCommand;

// Marks a draw command slot that this pass has not drawn. liveDrawCommand compares the slot's
// current generation with the stored one, so a slot holding this value matches no command whose
// generation is below 0xFFFF.
constexpr uint16_t kNeverDrawn = 0xFFFFu;

// The frames of the last "Invalid frustum" and "Failed to find base material pass" warnings,
// shared by every picking pass.
uint32_t g_InvalidFrustumWarningFrame = 0u;
// Like the frustum frame, this is compared as a distance in frames, so one pass logging the
// warning also quiets the others until the interval has gone by.
uint32_t g_MissingMaterialPassWarningFrame = 0u;

bool inUnitRange(float p_Value)
{
  // NaN fails both comparisons.
  return p_Value >= 0.0f && p_Value <= 1.0f;
}

// Maps 0..1 onto pixel indices 0..extent-1, rounding down. With an extent of 1920, 0.5 gives 1919
// * 0.5 = 959.5 and so pixel 959, while 1.0 gives 1919, still inside the row. The extent must not
// be 0, since the subtraction would wrap, and the position must already have passed inUnitRange;
// the callers check both.
uint32_t pixelOf(uint32_t p_Extent, float p_Position)
{
  return uint32_t(float(p_Extent - 1u) * p_Position);
}

// A hash of 0 means that no name was set. A name read from the pass description is kept, and only
// a missing one is replaced by the generic mesh default.
void applyDefaultUniformDataName(uint32_t& p_Name, const char* p_Default)
{
  if (p_Name == 0u)
    p_Name = Foundation::Name(p_Default).m_Hash;
}

void destroyReadBackBuffer(Ref p_PassRef)
{
  // This is a reference into the pool's own array, so the assignment below resets the pass's slot.
  // The release comes first because it still needs the old handle.
  Ref& buffer = SOA_RES(PickingPool, readBackBufferRef, p_PassRef);
  releasePassResources<Buffer>(Resources::RefList(1u, buffer));
  buffer = Ref();
  // A zero size goes with an absent buffer. It differs from any real viewport, so render creates a
  // buffer again once the pass has an output.
  SOA_RES(PickingPool, readBackSize, p_PassRef) = glm::uvec2(0u);
}

// The buffer for the pass's viewport, zero-filled. A pass without outputs, or one whose viewport
// does not fit the 32-bit size of a buffer, gets none, and the queries answer nothing.
void createReadBackBuffer(Ref p_PassRef, const char* p_PassName)
{
  // The old buffer must be gone before this runs, because a successful run overwrites the stored
  // handle. Every early return leaves the pass with whatever destroyReadBackBuffer or a fresh slot
  // holds: no buffer and a zero size.
  const glm::uvec2 size = SOA_RES(PickingPool, viewportSize, p_PassRef);
  const uint64_t bytes = readBackSizeInBytes(size);
  if (bytes == 0u)
  {
    Logging::logMessage(Logging::kWarning, "Render pass '%s' has no output to pick from, its picking queries find nothing...",
                        p_PassName);
    return;
  }
  // The descriptor stores the size in 32 bits. A 1920 x 1080 viewport needs 8294400 bytes and
  // fits; 32768 x 32768 needs 4294967296, one more than UINT32_MAX, and is refused here instead of
  // being cut to 0 by the cast below.
  if (bytes > uint64_t(UINT32_MAX))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': a read-back buffer of %u x %u identifiers exceeds 4 GiB, its "
                        "picking queries find nothing...", p_PassName, size.x, size.y);
    return;
  }
  const Ref buffer = Buffer::createResource(Foundation::Name("PerPixelPickingReadBackBuffer"));
  if (!buffer.isValid())
    return;
  // The descriptor fields have to be complete before createInternalResources, which is handed
  // nothing but the handle and builds the Vulkan buffer from them.
  SOA_RES(Buffer, descBufferType, buffer) = Resources::BufferType::kStorage;
  SOA_RES(Buffer, descMemoryPoolType, buffer) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
  SOA_RES(Buffer, descMemoryPoolTag, buffer) = uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent);
  SOA_RES(Buffer, descSizeInBytes, buffer) = uint32_t(bytes);
  TESSELR_ASSERT(SOA_RES(Buffer, descSizeInBytes, buffer) % sizeof(uint32_t) == 0);
  Resources::RefList buffers(1u, buffer);
  Buffer::createInternalResources(buffers);
  // Zero is the identifier for "nothing drawn", so queries made before the first copy arrives find
  // no draw command instead of reading leftover memory as identifiers.
  void* memory = SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, buffer).mappedData;
  if (memory != nullptr)
    memset(memory, 0, size_t(bytes));
  // Handle and size are stored together and last, so a pass never shows a size without the buffer
  // it describes.
  SOA_RES(PickingPool, readBackBufferRef, p_PassRef) = buffer;
  SOA_RES(PickingPool, readBackSize, p_PassRef) = size;
}

// The mapped identifiers of a pass with their size; null when the pass has none.
const uint32_t* mappedIdentifiers(Ref p_PassRef, glm::uvec2& p_Size)
{
  // The handle is checked before any pool array is indexed with it, so a query on a destroyed pass
  // ends here. The returned pointer belongs to the buffer and must not be kept across render,
  // which may replace that buffer when the viewport changes.
  if (!PickingPool::checkRef(p_PassRef))
    return nullptr;
  const Ref buffer = SOA_RES(PickingPool, readBackBufferRef, p_PassRef);
  if (!buffer.isValid() || !Buffer::isAlive(buffer))
    return nullptr;
  // The size is written even if the mapping on the next line turns out to be null, so callers have
  // to judge success by the pointer and not by the size.
  p_Size = SOA_RES(PickingPool, readBackSize, p_PassRef);
  return static_cast<const uint32_t*>(Buffer::getMappedMemory(buffer));
}

// The live DrawCommand an identifier names, if it is the one drawn under it.
Ref liveDrawCommand(Ref p_PassRef, uint32_t p_Identifier)
{
  // Identifiers are slot index plus one, which keeps 0 free for the background: identifier 8 names
  // slot 7. For identifier 0 the subtraction wraps, but the test below rejects it before the index
  // is used. That test also comes before any pass data is read, which lets pickDrawCommand pass on
  // a 0 for a dead pass.
  const uint32_t id = p_Identifier - 1u;
  if (p_Identifier == 0u || id >= DrawCommand::ms_Generations.size() ||
      DrawCommand::ms_ActiveRefIndices[id] == DrawCommand::kFreeActiveIndex)
    return Ref();
  const uint16_t generation = DrawCommand::ms_Generations[id];
  // The image holds no generation, only a slot. If slot 7 was drawn with generation 3 and now
  // holds a new command with generation 4, the pixel still says 8, and this comparison keeps it
  // from being answered with the newcomer.
  const Foundation::Vector<uint16_t>& drawn = SOA_RES(PickingPool, drawnGenerations, p_PassRef);
  if (id >= drawn.size() || drawn[id] != generation)
    return Ref();
  return Ref(id, generation, Resources::ResourceType::kDrawCommand);
}

void noteDrawnGenerations(Ref p_PassRef, const Foundation::Vector<Ref>& p_DrawCommands)
{
  // When the number of draw command slots changes, all entries are reset, and a command can be
  // picked again only after it is next drawn. Otherwise slots not drawn this frame keep their
  // older entry, so identifiers from an earlier copy still resolve while the command lives.
  Foundation::Vector<uint16_t>& drawn = SOA_RES(PickingPool, drawnGenerations, p_PassRef);
  if (drawn.size() != DrawCommand::ms_Generations.size())
    drawn.assign(DrawCommand::ms_Generations.size(), kNeverDrawn);
  for (const Ref command : p_DrawCommands)
    if (command.d.id < drawn.size())
      drawn[command.d.id] = command.d.generationId;
}

void setPickingCounter(const Foundation::String& p_Label, uint32_t p_Value)
{
  Statistics::setCustomCounter(Foundation::Name(p_Label.c_str()), p_Value);
}

// Must be recorded outside a render pass, with the first attachment in the color attachment
// layout. The size has to be the one the buffer was created for, since it sets how many bytes the
// copy writes.
void recordIdentifierCopy(VkCommandBuffer p_CommandBuffer, Ref p_FramebufferRef, Ref p_BufferRef, const glm::uvec2& p_Size)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  const Foundation::Vector<Resources::FramebufferAttachment>& attachments =
      SOA_RES(Resources::Framebuffer, descAttachments, p_FramebufferRef);
  if (p_CommandBuffer == VK_NULL_HANDLE || attachments.empty() || !Buffer::isAlive(p_BufferRef))
    return;
  const VkImage image = SOA_RES(Resources::Image, vkImage, attachments[0].imageRef);
  // The copy may not start until the pass's color writes are finished and visible to transfers,
  // and the image must be in a layout that can be copied from.
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u,
                       nullptr, 0u, nullptr, 1u, &barrier);

  VkBufferImageCopy region = {};
  // Rows are packed without padding, as the readers expect when they find pixel (x, y) at y *
  // width + x.
  region.bufferRowLength = p_Size.x;
  region.bufferImageHeight = p_Size.y;
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
  region.imageExtent = {p_Size.x, p_Size.y, 1u};
  vkCmdCopyImageToBuffer(p_CommandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, SOA_RES(Buffer, vkBuffer, p_BufferRef), 1u,
                         &region);

  // The next frame's render pass begins from the layout it declares; the host reads the copy.
  VkImageMemoryBarrier back = barrier;
  back.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  back.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
  back.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  back.newLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  // Makes the transfer's writes visible to the CPU through the mapped memory. It orders memory
  // access on the GPU timeline and does not make the CPU wait for the copy.
  VkBufferMemoryBarrier hostRead = {};
  hostRead.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
  hostRead.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  hostRead.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  hostRead.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  hostRead.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  hostRead.buffer = SOA_RES(Buffer, vkBuffer, p_BufferRef);
  hostRead.size = VK_WHOLE_SIZE;
  vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0u, 0u, nullptr, 1u,
                       &hostRead, 1u, &back);
}
} // namespace

uint64_t readBackSizeInBytes(const glm::uvec2& p_ViewportSize)
{
  // Each side is widened before multiplying. In 32 bits, 65536 x 65536 would wrap to 0 and look
  // like a pass without outputs; here it gives 17179869184 and is caught by the size limit.
  return uint64_t(p_ViewportSize.x) * uint64_t(p_ViewportSize.y) * sizeof(uint32_t);
}

// Returns 0 for missing data or a position outside 0..1, the same answer as for a background
// pixel. In a 4 x 3 image, position (1.0, 0.5) is column 3 of row 1, so index 1 * 4 + 3 = 7.
uint32_t readIdentifier(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, const glm::vec2& p_Position)
{
  if (p_Identifiers == nullptr || p_Size.x == 0u || p_Size.y == 0u || !inUnitRange(p_Position.x) || !inUnitRange(p_Position.y))
    return 0u;
  const uint64_t index = uint64_t(pixelOf(p_Size.y, p_Position.y)) * p_Size.x + pixelOf(p_Size.x, p_Position.x);
  return p_Identifiers[index];
}

// The rectangle is start x, start y, end x, end y, with both ends included, so equal corners still
// read one pixel. On a width of 101, 0.25 to 0.5 covers columns 25 to 50. A start beyond its end
// finds nothing. Results are added to the set, which is not cleared.
void readIdentifiersInRect(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, const glm::vec4& p_Rect,
                           Foundation::HashSet<uint32_t>& p_Found)
{
  if (p_Identifiers == nullptr || p_Size.x == 0u || p_Size.y == 0u)
    return;
  for (int i = 0; i < 4; ++i)
    if (!inUnitRange(p_Rect[i]))
      return;
  const uint32_t xs = pixelOf(p_Size.x, p_Rect.x);
  const uint32_t xe = pixelOf(p_Size.x, p_Rect.z);
  const uint32_t ys = pixelOf(p_Size.y, p_Rect.y);
  const uint32_t ye = pixelOf(p_Size.y, p_Rect.w);
  for (uint64_t y = ys; y <= ye; ++y)
  {
    const uint32_t* row = p_Identifiers + y * p_Size.x;
    for (uint32_t x = xs; x <= xe && xs <= xe; ++x)
      if (row[x] != 0u)
        p_Found.insert(row[x]);
  }
}

// Boxes are min x, min y, max x, max y in pixels, with both ends included. An identifier seen at
// (5, 2) and then at (3, 4) starts as (5, 2, 5, 2) and grows to (3, 2, 5, 4). Entries already in
// the map are widened, so pass an empty map for the boxes of one image.
void readIdentifierBoxes(const uint32_t* p_Identifiers, const glm::uvec2& p_Size, Foundation::HashMap<uint32_t, glm::uvec4>& p_Boxes)
{
  if (p_Identifiers == nullptr)
    return;
  for (uint32_t y = 0u; y < p_Size.y; ++y)
  {
    const uint32_t* row = p_Identifiers + uint64_t(y) * p_Size.x;
    for (uint32_t x = 0u; x < p_Size.x; ++x)
    {
      if (row[x] == 0u)
        continue;
      const auto found = p_Boxes.find(row[x]);
      if (found == p_Boxes.end())
        p_Boxes.emplace(row[x], glm::uvec4(x, y, x, y));
      else
        found->second = glm::uvec4(glm::min(found->second.x, x), glm::min(found->second.y, y), glm::max(found->second.z, x),
                                   glm::max(found->second.w, y));
    }
  }
}

// Appends to the result without clearing it, in the map's unspecified order. Liveness is looked up
// once per identifier after the scan, not once per pixel, and commands that have died since are
// dropped.
void pickDrawCommandBoxes(Ref p_PassRef, Foundation::Vector<DrawCommandBox>& p_Result)
{
  glm::uvec2 size(0u);
  const uint32_t* identifiers = mappedIdentifiers(p_PassRef, size);
  Foundation::HashMap<uint32_t, glm::uvec4> boxes;
  readIdentifierBoxes(identifiers, size, boxes);
  for (const auto& [identifier, box] : boxes)
  {
    const Ref command = liveDrawCommand(p_PassRef, identifier);
    if (command.isValid())
      p_Result.push_back({command, box});
  }
}

void pickDrawCommandPixels(Ref p_PassRef, Foundation::Vector<Ref>& p_Pixels, glm::uvec2& p_Size)
{
  // Both outputs are reset first so that a pass without a buffer yields an empty image. Otherwise
  // the pixels are row by row, with an invalid Ref for the background and for commands that are no
  // longer live.
  p_Pixels.clear();
  p_Size = glm::uvec2(0u);
  const uint32_t* identifiers = mappedIdentifiers(p_PassRef, p_Size);
  if (identifiers == nullptr)
  {
    // mappedIdentifiers may have stored a size before finding no mapping, and the caller must not
    // see a size without pixels.
    p_Size = glm::uvec2(0u);
    return;
  }
  p_Pixels.resize(size_t(p_Size.x) * p_Size.y);
  // Most pixels of a row share the draw command of their neighbour: its liveness is looked up
  // once per run of one identifier.
  uint32_t last = 0u;
  // The invalid Ref matches the starting identifier 0, so leading background needs no lookup. For
  // a row 0 0 5 5 5 0 there are two lookups, at the third and the sixth pixel.
  Ref lastCommand;
  for (size_t i = 0u; i < p_Pixels.size(); ++i)
  {
    if (identifiers[i] != last)
    {
      last = identifiers[i];
      lastCommand = liveDrawCommand(p_PassRef, last);
    }
    p_Pixels[i] = lastCommand;
  }
}

Ref pickDrawCommand(Ref p_PassRef, const glm::vec2& p_Position)
{
  if (!inUnitRange(p_Position.x) || !inUnitRange(p_Position.y))
    return Ref();
  glm::uvec2 size(0u);
  const uint32_t* identifiers = mappedIdentifiers(p_PassRef, size);
  // A pass without a buffer gives a null pointer, which readIdentifier turns into 0 and
  // liveDrawCommand into an invalid Ref, so no separate check is needed.
  return liveDrawCommand(p_PassRef, readIdentifier(identifiers, size, p_Position));
}

void pickDrawCommandsInRect(Ref p_PassRef, const glm::vec4& p_Rect, Foundation::Vector<Ref>& p_Result)
{
  for (int i = 0; i < 4; ++i)
    if (!inUnitRange(p_Rect[i]))
      return;
  glm::uvec2 size(0u);
  const uint32_t* identifiers = mappedIdentifiers(p_PassRef, size);
  // The set reduces the many pixels of one command to a single entry, so each live command is
  // appended once per call, in no particular order.
  Foundation::HashSet<uint32_t> found;
  readIdentifiersInRect(identifiers, size, p_Rect, found);
  for (const uint32_t identifier : found)
  {
    const Ref command = liveDrawCommand(p_PassRef, identifier);
    if (command.isValid())
      p_Result.push_back(command);
  }
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("PerPixelPicking").m_Hash;
  if (!initRenderPassBase<PickingPool>(p_PassRef, p_Description))
  {
    // A pass whose base setup failed must not be called for rendering, and it gets no read-back
    // buffer either.
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  PerPixelPickingData& data = PickingPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  applyDefaultUniformDataName(data.uniformDataPerFrameVertex[id], GenericMesh::kDefaultPerFrameUniformData);
  applyDefaultUniformDataName(data.uniformDataPerFrameFragment[id], GenericMesh::kDefaultPerFrameUniformData);
  applyDefaultUniformDataName(data.uniformDataPerViewVertex[id], GenericMesh::kDefaultPerViewUniformData);
  applyDefaultUniformDataName(data.uniformDataPerViewFragment[id], GenericMesh::kDefaultPerViewUniformData);
  applyDefaultUniformDataName(data.uniformDataPerRenderPassVertex[id], GenericMesh::kDefaultPerRenderPassUniformData);
  applyDefaultUniformDataName(data.uniformDataPerRenderPassFragment[id], GenericMesh::kDefaultPerRenderPassUniformData);

  const Foundation::String passName = Foundation::NameTable::copyString(data.descName[id]);
  readNameArrayKey(*p_Description, passName.c_str(), "materialPasses", data.materialPassNames[id]);
  // Sized from the viewport known at this point; render replaces the buffer if that changes. The
  // render function is installed last, when the names and the buffer it uses are in place.
  createReadBackBuffer(p_PassRef, passName.c_str());
  installRenderFunction<PickingPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!PickingPool::checkRef(p_PassRef))
    return;
  deinitBase<PickingPool>(p_PassRef);
  destroyReadBackBuffer(p_PassRef);
  // Swapping with an empty temporary gives the memory back, whereas clearing would leave the
  // capacity allocated in the pool slot.
  Foundation::Vector<uint16_t>().swap(SOA_RES(PickingPool, baseMaterialPassIndices, p_PassRef));
  Foundation::Vector<uint32_t>().swap(SOA_RES(PickingPool, materialPassNames, p_PassRef));
  Foundation::Vector<uint16_t>().swap(SOA_RES(PickingPool, drawnGenerations, p_PassRef));
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Per Pixel Picking");
  const RenderPassFrame frame = RenderPassFrame::open<PickingPool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  PerPixelPickingData& data = PickingPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;

  Ref cameraRef;
  Ref frustumRef;
  uint16_t frustumIndex = 0u;
  // Only the first frustum of the set is used. Both indices are checked against their arrays, and
  // any failure leaves frustumRef invalid, which the test below turns into a skipped pass.
  if (p_FrustumSetIndex < System::ms_FrustumSets.size())
  {
    const FrustumSet& set = System::ms_FrustumSets[p_FrustumSetIndex];
    if (set.frustumCount > 0u && set.frustumIndices[0] < System::ms_FrameFrustums.size())
    {
      cameraRef = set.cameraRef;
      frustumIndex = set.frustumIndices[0];
      frustumRef = System::ms_FrameFrustums[frustumIndex];
    }
  }
  if (!frustumRef.isValid())
  {
    // The unsigned difference stays correct when the frame counter wraps around, so the warning
    // appears at most once per interval.
    if (uint32_t(System::ms_FrameCounter - g_InvalidFrustumWarningFrame) > kPassWarningFrameInterval)
    {
      g_InvalidFrustumWarningFrame = System::ms_FrameCounter;
      Logging::logMessage(Logging::kWarning, "Invalid frustum provided, skipping render pass...");
    }
    return;
  }

  // Has to precede the collection below, which selects draw commands by these indices.
  resolveBaseMaterialPassIndices(data.materialPassNames[id], data.baseMaterialPassIndices[id], g_MissingMaterialPassWarningFrame);
  Resources::StaticMeshInstance::dispatchGpuCulling(frustumRef, false);
  VisibleMeshDrawCommands visible = DrawCommandDispatcher::collectVisibleMeshDrawCommands(
      cameraRef, RenderOrder::kNone, &data.uniformDataPerFrameVertex[id], &data.uniformDataPerFrameFragment[id],
      &data.uniformDataPerViewVertex[id], &data.uniformDataPerViewFragment[id], frustumIndex, data.descGroup[id],
      &data.baseMaterialPassIndices[id], 0xFFu);

  const Foundation::String counterPrefix = Foundation::String("Render Pass '") + frame.passNameText();
  // Set before the early returns that follow, so a frame with nothing visible reports 0 instead of
  // keeping the previous numbers.
  setPickingCounter(counterPrefix + "': Visible Draw Commands", uint32_t(visible.drawCommands.size()));
  setPickingCounter(counterPrefix + "': Dispatched Triangle Count", visible.triangleCount);

  // Without a clear and without commands the pass would leave the image as it is, and the last
  // copy stays readable. A pass that clears has to run even when empty, or the queries would go on
  // finding commands that have left the view.
  if ((data.passFlags[id] & kPassClearsOutputs) == 0u && visible.drawCommands.empty())
    return;
  const Ref framebufferRef = passFramebuffer(data, id);
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  if (!Resources::Framebuffer::isAlive(framebufferRef) || !data.renderPassResourceRef[id].isValid() || commandBuffer == VK_NULL_HANDLE)
    return;

  // A viewport that changed since the buffer was made gets a buffer of its size.
  if (data.viewportSize[id] != data.readBackSize[id])
  {
    // Done before recording so that the copy region and the buffer agree. After a resize from 1280
    // x 720 to 1920 x 1080, copying into the old buffer would write past its end. If no new buffer
    // can be made, the pass still draws and the copy is skipped.
    destroyReadBackBuffer(p_PassRef);
    createReadBackBuffer(p_PassRef, frame.passNameText().c_str());
  }

  // With secondary contents, the draws must come from secondary command buffers, and none may be
  // recorded inline before the render pass ends.
  beginPassRenderPass(commandBuffer, data, id, framebufferRef, VK_SUBPASS_CONTENTS_SECONDARY_COMMAND_BUFFERS);
  DrawCommandDispatcher::dispatchDrawCommands(frame.commandBufferIndex(), visible.drawCommands, data.renderPassResourceRef[id],
                                              framebufferRef, 0u);
  vkCmdEndRenderPass(commandBuffer);
  // Noted only on the path that really draws, so frames that returned earlier do not mark commands
  // as drawn.
  noteDrawnGenerations(p_PassRef, visible.drawCommands);
  // Vulkan does not allow an image-to-buffer copy inside a render pass, so this has to follow
  // vkCmdEndRenderPass.
  recordIdentifierCopy(commandBuffer, framebufferRef, data.readBackBufferRef[id], data.readBackSize[id]);
}
} // namespace Tessel::Renderer::RenderPasses::PerPixelPicking
