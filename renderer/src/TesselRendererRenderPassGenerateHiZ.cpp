// The depth pyramid pass: every frame each level of its pyramid image is rebuilt from the level
// below (level 0 from the depth image), ready for the next frame's occlusion culling.

#include "renderpasses/TesselRendererRenderPassGenerateHiZ.h"

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererImageBarrierBatch.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <algorithm>
#include <cstring>

namespace Tessel::Renderer::RenderPasses::GenerateHiZ
{
namespace
{
using HiZPool = PassPool<GenerateHiZData>;
using Resources::ComputeCommand;
using Resources::Image;

constexpr uint8_t kHiZNearestClamp = 2u;
constexpr uint8_t kHiZDefaultView = 0u;
constexpr uint8_t kHiZSingleLevelView = 1u;
// Bytes of the per-instance buffer visible through the binding: 16, exactly the one glm::uvec4
// that writeLevelBlock copies. A larger block needs this raised with it and must still fit in
// kHiZPerInstanceAllocation.
constexpr uint32_t kHiZPerInstanceRange = 16u;
constexpr uint32_t kHiZPerViewRange = 2048u;
constexpr uint32_t kHiZPerInstanceAllocation = 256u;
// Bounds in the descFormat numbering as aspectOf applies them: 38 to 40 carry depth and stencil,
// 41 and 42 depth alone, and other values count as colour. If that numbering shifts, these must
// shift too.
constexpr uint8_t kFirstDepthStencilFormat = 38u;
constexpr uint8_t kLastDepthStencilFormat = 40u;
constexpr uint8_t kLastDepthFormat = 42u;

// Frames that pass between two warnings about a missing depth image, shared by the type's passes.
uint32_t g_MissingDepthWarningFrame = 0u;

// An unknown name gives an invalid Ref instead of an error, so callers test the result before they
// index with it.
Ref findImagePlain(uint32_t p_NameHash)
{
  const auto it = Image::ms_NameResourceMap.find(p_NameHash);
  return it != Image::ms_NameResourceMap.end() ? it->second : Ref();
}

// Vulkan wants a layout change of a combined format to name both aspects unless separate depth and
// stencil layouts are enabled, so the stencil bit is included although the pyramid is built from
// depth.
VkImageAspectFlags aspectOf(Ref p_ImageRef)
{
  const uint8_t format = SOA_RES(Image, descFormat, p_ImageRef);
  if (format >= kFirstDepthStencilFormat && format <= kLastDepthStencilFormat)
    return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
  if (format > kLastDepthStencilFormat && format <= kLastDepthFormat)
    return VK_IMAGE_ASPECT_DEPTH_BIT;
  return VK_IMAGE_ASPECT_COLOR_BIT;
}

// The part of a barrier that is the same for a given kind of transition. queueBarrier adds the
// image, levels and layers, so one constant can serve each level of the pyramid.
struct HiZBarrier
{
  VkPipelineStageFlags sourceStages;
  VkPipelineStageFlags targetStages;
  VkAccessFlags sourceAccess;
  VkAccessFlags targetAccess;
  VkImageLayout oldLayout;
  VkImageLayout newLayout;
};

// Depth writes of earlier draws must be finished and visible before a shader samples them. The old
// layout is fixed here, so the depth image has to be in the attachment layout when the pass
// starts.
constexpr HiZBarrier kDepthReadBarrier = {
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT,
    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
// Hands the depth image back in the layout kDepthReadBarrier expects to find, so the two have to
// stay mirror images of each other.
constexpr HiZBarrier kDepthRestoreBarrier = {
    VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT, VK_ACCESS_SHADER_READ_BIT,
    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
// Takes a level from the shader-read layout, the one kLevelReadBarrier leaves it in. Because the
// old layout is named and not given as UNDEFINED, the transition preserves the texels already
// there.
constexpr HiZBarrier kLevelWriteBarrier = {
    VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_ACCESS_SHADER_READ_BIT,
    VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL};
// Makes a level's shader writes visible to the reads that follow, which is what lets the next
// level be computed from it within the same command buffer.
constexpr HiZBarrier kLevelReadBarrier = {
    VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT,
    VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT, VK_IMAGE_LAYOUT_GENERAL,
    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};

// The barriers up to the next dispatch go out as one call: the level about to be written and the
// level just written (with the depth image before the first and after the last dispatch).
void queueBarrier(ImageBarrierBatch& p_Barriers, VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, const HiZBarrier& p_Barrier,
                  uint32_t p_BaseLevel, uint32_t p_LevelCount, uint32_t p_LayerCount)
{
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = p_Barrier.sourceAccess;
  barrier.dstAccessMask = p_Barrier.targetAccess;
  barrier.oldLayout = p_Barrier.oldLayout;
  barrier.newLayout = p_Barrier.newLayout;
  // Both indices are ignored because the image stays on one queue family; a zeroed struct would
  // name family 0 instead.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  // The range starts at layer 0. The pyramid passes a count of one layer, the depth image its full
  // layer count.
  barrier.subresourceRange = {aspectOf(p_ImageRef), p_BaseLevel, p_LevelCount, 0u, p_LayerCount};
  p_Barriers.add(p_CommandBuffer, barrier, p_Barrier.sourceStages, p_Barrier.targetStages);
}

// Goes through two tables: the binding slot gives a position, and that position is written in the
// offsets handed over at dispatch. With slots holding 1 at index 1, slot 1 sets offsets[1]. A slot
// without a dynamic offset, or an invalid offset, changes nothing, so the previous value stays in
// force.
void setDynamicOffset(Ref p_CommandRef, uint32_t p_Slot, uint32_t p_Offset)
{
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, p_CommandRef);
  if (p_Slot < slots.size() && slots[p_Slot] != Resources::kNoDynamicOffsetSlot && slots[p_Slot] < offsets.size() &&
      p_Offset != UniformManager::kInvalidOffset)
    offsets[slots[p_Slot]] = p_Offset;
}

bool hasDynamicOffset(Ref p_CommandRef, uint32_t p_Slot)
{
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, p_CommandRef);
  return p_Slot < slots.size() && slots[p_Slot] != Resources::kNoDynamicOffsetSlot;
}

// The level's block in fresh per-instance memory; false when this frame's memory is used up, and
// the level keeps what it held.
bool writeLevelBlock(Ref p_CommandRef, const glm::uvec4& p_Block)
{
  // A command without a dynamic offset in slot 0 has no block to place, so nothing is allocated
  // and its dispatch still goes ahead.
  if (!hasDynamicOffset(p_CommandRef, 0u))
    return true;
  // Each level takes its own piece of memory. The GPU reads the blocks after recording is over, so
  // a shared piece would show each dispatch the values of the last level.
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(kHiZPerInstanceAllocation);
  if (offset == UniformManager::kInvalidOffset)
    return false;
  setDynamicOffset(p_CommandRef, 0u, offset);
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, &p_Block, sizeof(p_Block));
  return true;
}

// Builds one command per pyramid level and binds its images and uniform buffers once; render later
// changes just the offsets and dispatch size. Level 0 gets its own program, as it reads the depth
// image and not a pyramid level.
bool createLevelCommands(Ref p_PassRef, const char* p_PassName, Ref p_DepthRef, Ref p_PyramidRef)
{
  const auto program = [](const char* p_Name) {
    const auto it = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
    return it != Resources::GpuProgram::ms_NameResourceMap.end() ? it->second : Ref();
  };
  const Ref generateHiZProgram = program("generate_HiZ.comp");
  TESSELR_ASSERT(generateHiZProgram.isValid());
  const Ref generateHiZDynamicResProgram = program("generate_HiZ_dynamic_res.comp");
  TESSELR_ASSERT(generateHiZDynamicResProgram.isValid());
  // Both programs are required even for a pyramid of one level, since the test comes before the
  // level count is looked at.
  if (!generateHiZProgram.isValid() || !generateHiZDynamicResProgram.isValid())
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName,
                        "a pyramid program is missing");
    return false;
  }

  const uint32_t levels = SOA_RES(Image, descMipLevelCount, p_PyramidRef);
  Resources::RefList& commands = SOA_RES(HiZPool, computeCommandRefs, p_PassRef);
  // The position in this list is the level number that render uses, so filling has to start from
  // an empty list.
  commands.clear();
  for (uint32_t level = 0u; level < levels; ++level)
  {
    const Ref command =
        ComputeCommand::create(Foundation::Name("generateHiz"), level == 0u ? generateHiZDynamicResProgram : generateHiZProgram);
    if (!command.isValid())
    {
      Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName,
                          "no ComputeCommand resource is left");
      // The commands made before the pool ran out stay in the pass's list, completed like the
      // others, so deinit releases them the usual way.
      ComputeCommand::createInternalResources(commands);
      return false;
    }
    commands.push_back(command);
    // The source is always one step finer: level 0 samples the depth image, level 3 samples
    // pyramid level 2. The single-level view matters because the level being written is in another
    // layout at that moment.
    if (level == 0u)
      ComputeCommand::bindImage(command, Foundation::Name("depthBufferTex"), p_DepthRef, kHiZNearestClamp, kHiZDefaultView, 0u, 0u);
    else
      ComputeCommand::bindImage(command, Foundation::Name("depthBufferTex"), p_PyramidRef, kHiZNearestClamp, kHiZSingleLevelView,
                                0u, uint8_t(level - 1u));
    ComputeCommand::bindImage(command, Foundation::Name("hiZBufferTex"), p_PyramidRef, kHiZNearestClamp, kHiZSingleLevelView, 0u,
                              uint8_t(level));
    // Bound at offset 0 with a fixed range; the position for the frame comes from the dynamic
    // offset in slot 0 for this buffer and slot 1 for the per-view one.
    ComputeCommand::bindBuffer(command, Foundation::Name("PerInstance"), UniformManager::ms_PerInstanceUniformBuffer,
                               Resources::kPerInstanceCompute, kHiZPerInstanceRange, 0u);
    ComputeCommand::bindBuffer(command, Foundation::Name("PerView"), UniformManager::ms_PerViewUniformBuffer,
                               Resources::kPerViewCompute, kHiZPerViewRange, 0u);
  }
  // One call for the whole list, made after the bindings of each command are complete.
  ComputeCommand::createInternalResources(commands);
  return true;
}
} // namespace

// Returns the target size in x and y and the source size in z and w. For a 960 by 540 pyramid,
// level 1 gives (480, 270, 960, 540) and level 3 gives (120, 67, 240, 135).
glm::uvec4 levelBlock(uint32_t p_Width, uint32_t p_Height, uint32_t p_Level)
{
  // The depth image is taken to be twice the pyramid's size in each direction; its real dimensions
  // are not consulted. A 960 by 540 pyramid therefore gives (960, 540, 1920, 1080).
  if (p_Level == 0u)
    return glm::uvec4(p_Width, p_Height, 2u * p_Width, 2u * p_Height);
  // Sizes stop at 1, so the short side of a long pyramid never becomes 0. Shifting a 32-bit value
  // by 32 or more is undefined in C++, hence the early answer.
  const auto shifted = [](uint32_t p_Size, uint32_t p_Shift) { return p_Shift >= 32u ? 1u : std::max(p_Size >> p_Shift, 1u); };
  return glm::uvec4(shifted(p_Width, p_Level), shifted(p_Height, p_Level), shifted(p_Width, p_Level - 1u),
                    shifted(p_Height, p_Level - 1u));
}

// One group per 8 by 8 texels, rounded up so the edge is covered: a 120 by 67 level needs 15 by 9
// groups, where plain division would give 8 rows and miss the last three texels.
glm::uvec3 levelGroupCount(const glm::uvec4& p_Block)
{
  return glm::uvec3((p_Block.x + 7u) >> 3u, (p_Block.y + 7u) >> 3u, 1u);
}

void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("GenerateHiZ").m_Hash;
  // Every failure in init takes the pass's render function away, so a half-built pass is not run.
  if (!initRenderPassBase<HiZPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const Foundation::String passName = Foundation::NameTable::copyString(SOA_RES(HiZPool, descName, p_PassRef));
  Foundation::String depthName;
  Foundation::String pyramidName;
  const bool hasDepth = readStringKey(*p_Description, passName.c_str(), "depthBuffer", depthName);
  // Both keys are read before either is judged; when both are absent the message names
  // depthBuffer.
  const bool hasPyramid = readStringKey(*p_Description, passName.c_str(), "hiZBuffer", pyramidName);
  if (!hasDepth || !hasPyramid)
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': required key '%s' is missing or not a %s, no pass is made of "
                        "it...", passName.c_str(), hasDepth ? "hiZBuffer" : "depthBuffer", "string");
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // The hashes are kept, not the refs, because render looks the images up by name again in each
  // frame.
  SOA_RES(HiZPool, depthBufferName, p_PassRef) = Foundation::Name(depthName.c_str()).m_Hash;
  SOA_RES(HiZPool, hiZBufferName, p_PassRef) = Foundation::Name(pyramidName.c_str()).m_Hash;

  // Without either image no pyramid can be built: the description is wrong.
  const Ref depth = findImagePlain(SOA_RES(HiZPool, depthBufferName, p_PassRef));
  const Ref pyramid = findImagePlain(SOA_RES(HiZPool, hiZBufferName, p_PassRef));
  if (!depth.isValid() || !pyramid.isValid())
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': %s image '%s' does not exist, no pass is made of it...",
                        passName.c_str(), depth.isValid() ? "pyramid" : "depth",
                        depth.isValid() ? pyramidName.c_str() : depthName.c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  if (SOA_RES(Image, descMipLevelCount, pyramid) == 0u)
  {
    Logging::logMessage(Logging::kError, "Render pass '%s': pyramid image '%s' has no levels, no pass is made of it...",
                        passName.c_str(), pyramidName.c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  if (!createLevelCommands(p_PassRef, passName.c_str(), depth, pyramid))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  // Installed last, once the names are stored and the commands exist, since render depends on
  // both.
  installRenderFunction<HiZPool>(p_PassRef, &render);
}

void deinit(Ref p_PassRef)
{
  if (!HiZPool::checkRef(p_PassRef))
    return;
  deinitBase<HiZPool>(p_PassRef);
  SOA_RES(HiZPool, depthBufferName, p_PassRef) = 0u;
  SOA_RES(HiZPool, hiZBufferName, p_PassRef) = 0u;
  Resources::RefList& commands = SOA_RES(HiZPool, computeCommandRefs, p_PassRef);
  releasePassResources<ComputeCommand>(commands);
  // Swapping with an empty list also gives up the storage, which clear() would keep in the pool's
  // slot. It must follow the release, which needs the refs.
  Resources::RefList().swap(commands);
}

void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("GenerateHiZ");
  const RenderPassFrame frame = RenderPassFrame::open<HiZPool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  const GenerateHiZData& data = HiZPool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  if (commandBuffer == VK_NULL_HANDLE)
    return;

  // Looked up anew each frame, so a depth image that has gone since init leads to a skipped
  // pyramid and not to use of a dead ref.
  const Ref depth = findImagePlain(data.depthBufferName[id]);
  if (!Image::isAlive(depth) || !Image::areInternalResourcesCreated(depth))
  {
    // The unsigned difference stays correct when the frame counter wraps around. As the stored
    // frame starts at 0, the first warning too waits until the interval has passed.
    if (uint32_t(System::ms_FrameCounter - g_MissingDepthWarningFrame) > kPassWarningFrameInterval)
    {
      g_MissingDepthWarningFrame = System::ms_FrameCounter;
      Logging::logMessage(Logging::kWarning, "Render pass '%s': depth image '%s' not found, skipping the pyramid...",
                          frame.passNameText().c_str(), Foundation::NameTable::copyString(data.depthBufferName[id]).c_str());
    }
    return;
  }
  const Ref pyramid = Image::findByName(Foundation::Name(data.hiZBufferName[id]));
  const Resources::RefList& commands = data.computeCommandRefs[id];
  // The smaller count wins, so a pyramid that now has more levels than init saw does not index
  // past the commands.
  const uint32_t levels = std::min(uint32_t(SOA_RES(Image, descMipLevelCount, pyramid)), uint32_t(commands.size()));
  if (!Image::isAlive(pyramid) || levels == 0u)
    return;
  const glm::uvec3 size = SOA_RES(Image, descDimensions, pyramid);
  const uint32_t depthLevels = SOA_RES(Image, descMipLevelCount, depth);
  // A barrier with zero layers or levels is invalid in Vulkan, so a described count of 0 is raised
  // to 1 here and for the levels below.
  const uint32_t depthLayers = std::max<uint32_t>(SOA_RES(Image, descLayerCount, depth), 1u);

  static const uint32_t s_DynamicResName = Foundation::Name("DynamicRes").m_Hash;
  const bool hasView = p_FrustumSetIndex < System::ms_FrustumSets.size() && System::ms_FrustumSets[p_FrustumSetIndex].frustumCount != 0u;
  // Without a frustum the offset is invalid, and setDynamicOffset then leaves each command's
  // earlier per-view offset as it was.
  const uint32_t perViewOffset =
      hasView ? UniformManager::getPerViewOffset(s_DynamicResName, System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0])
              : UniformManager::kInvalidOffset;

  ImageBarrierBatch barriers;
  queueBarrier(barriers, commandBuffer, depth, kDepthReadBarrier, 0u, std::max(depthLevels, 1u), depthLayers);
  for (uint32_t level = 0u; level < levels; ++level)
  {
    const Ref command = commands[level];
    setDynamicOffset(command, 1u, perViewOffset);
    const glm::uvec4 block = levelBlock(size.x, size.y, level);
    const bool written = writeLevelBlock(command, block);
    // Has to be set before the dispatch call below, which receives nothing but the command's ref.
    SOA_RES(ComputeCommand, descDispatchSize, command) = levelGroupCount(block);
    queueBarrier(barriers, commandBuffer, pyramid, kLevelWriteBarrier, level, 1u, 1u);
    // For level 2 the batch moves level 2 to GENERAL for writing and level 1 back to shader-read
    // for sampling. Level 0 has no finer pyramid level to hand back.
    if (level >= 1u)
      queueBarrier(barriers, commandBuffer, pyramid, kLevelReadBarrier, level - 1u, 1u, 1u);
    if (written)
    {
      // The collected barriers must be in the command buffer ahead of the dispatch that relies on
      // them.
      barriers.record(commandBuffer);
      ComputeCommandDispatcher::dispatchComputeCommand(frame.commandBufferIndex(), command);
    }
  }
  queueBarrier(barriers, commandBuffer, depth, kDepthRestoreBarrier, 0u, std::max(depthLevels, 1u), depthLayers);
  // Inside the loop a level is handed back by its successor. The last one has none, so it is
  // returned here, leaving it in the layout that next frame's kLevelWriteBarrier expects.
  queueBarrier(barriers, commandBuffer, pyramid, kLevelReadBarrier, levels - 1u, 1u, 1u);
  barriers.record(commandBuffer);
}
} // namespace Tessel::Renderer::RenderPasses::GenerateHiZ
