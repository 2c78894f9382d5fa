// The refraction pass: per frame a downsample of "SceneHDR" into mip 0 of "RefractionBuffer0" and,
// for mips 1 to 3, a horizontal blur into "RefractionBuffer1" and a vertical one back, leaving the
// chain readable and "SceneHDR" a colour attachment again.

#include "TesselRendererRenderPassRefraction.h"

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <algorithm>

namespace Tessel::Renderer::RenderPasses::Refraction
{
namespace
{
using RefractionPool = PassPool<RefractionData>;
using Resources::ComputeCommand;
using Resources::Image;

constexpr uint8_t kRefractionFormat = 17u; // B10G11R11UFloat
// Within a frame each buffer is written as a storage image and then read through a sampler, so
// both uses are needed.
constexpr uint16_t kRefractionUsage = Resources::ImageFlags::kSampled | Resources::ImageFlags::kStorage;
constexpr uint8_t kLinearClamp = 0u;
// Restricts a binding to the one mip passed with it. The blur needs this because it reads one mip
// of a buffer while other mips of it are in another layout.
constexpr uint8_t kSingleMipView = 1u;
constexpr uint32_t kPerViewRange = 2048u;
// Must equal the size of the block that dispatchBlur() uploads; a static_assert there holds the
// two together.
constexpr uint32_t kPerInstanceRange = 16u;
constexpr VkPipelineStageFlags kShaderStagesVfc =
    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;

// Returns a reference into the pool's column, so the macro below can stand on either side of an
// assignment.
template <typename Column>
auto& refractionColumn(Column& p_Column, Ref p_PassRef)
{
  return RefractionPool::lookup(p_Column, p_PassRef);
}
#define TESSELR_REFRACTION(p_Column, p_Ref) refractionColumn(RefractionPool::ms_Data.p_Column, (p_Ref))

// Fills in the description alone; init() creates the GPU objects for both buffers together. The
// size has to come from bufferSize(), which makes sure the mip chain fits.
Ref createBuffer(const char* p_Name, const glm::uvec2& p_Size)
{
  const Ref image = Image::createResource(Foundation::Name(p_Name));
  if (!image.isValid())
    return image;
  SOA_RES(Image, descFlags, image) = kRefractionUsage;
  SOA_RES(Image, descMemoryPoolTag, image) = kMemoryCategoryResolutionDependent;
  SOA_RES(Image, descDimensions, image) = glm::uvec3(p_Size, 1u);
  SOA_RES(Image, descSource, image) = kImageSourceRenderTarget;
  SOA_RES(Image, descFormat, image) = kRefractionFormat;
  SOA_RES(Image, descMipLevelCount, image) = uint8_t(kMipLevelCount);
  return image;
}

Ref findProgram(const char* p_Name)
{
  const auto program = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return program != Resources::GpuProgram::ms_NameResourceMap.end() ? program->second : Ref();
}

// Does nothing for an invalid command, which lets createCommands() bind without testing each
// command that a full pool failed to deliver.
void bindImage(Ref p_CommandRef, const char* p_BindingName, Ref p_ImageRef, uint8_t p_Sampler, uint8_t p_ViewFlags, uint8_t p_Mip)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (p_ImageRef.isValid() && p_CommandRef.isValid())
    ComputeCommand::setImage(p_CommandRef, Foundation::Name(p_BindingName), p_ImageRef, p_Sampler, p_ViewFlags, 0u, p_Mip);
}

void bindBuffer(Ref p_CommandRef, const char* p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (p_BufferRef.isValid() && p_CommandRef.isValid())
    ComputeCommand::setBuffer(p_CommandRef, Foundation::Name(p_BindingName), p_BufferRef, p_UniformSlot, p_Range, 0u);
}

void setGroupCount(Ref p_CommandRef, const glm::uvec3& p_Count)
{
  if (ComputeCommand::isAlive(p_CommandRef))
    SOA_RES(ComputeCommand, descDispatchSize, p_CommandRef) = p_Count;
}

// Has to run again after each change of the buffer size, since the counts are stored in the
// commands. The index into both vectors is the mip level.
void setGroupCounts(Ref p_PassRef, const glm::uvec2& p_Size)
{
  setGroupCount(TESSELR_REFRACTION(downsampleCommandRef, p_PassRef), downsampleGroupCount(p_Size));
  const Foundation::Vector<Ref>& blurX = TESSELR_REFRACTION(blurXCommandRefs, p_PassRef);
  const Foundation::Vector<Ref>& blurY = TESSELR_REFRACTION(blurYCommandRefs, p_PassRef);
  for (uint32_t level = 0u; level < blurX.size() && level < blurY.size(); ++level)
  {
    setGroupCount(blurX[level], blurXGroupCount(p_Size, level));
    setGroupCount(blurY[level], blurYGroupCount(p_Size, level));
  }
}

// Valid commands are collected in p_Created for the creation of their GPU objects. Failed ones are
// still stored in the pass as invalid Refs, which is how allAlive() notices them afterwards. Both
// buffer Refs must already be stored in the pass.
void createCommands(Ref p_PassRef, Resources::RefList& p_Created)
{
  const glm::uvec2 size = bufferSize(Settings::getBackbufferSize());
  const Ref downsampleProgram = findProgram("generic_downsample.comp");
  const Ref blurXProgram = findProgram("generic_blur_x.comp");
  const Ref blurYProgram = findProgram("generic_blur_y.comp");
  const Ref buffer0 = TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef);
  const Ref buffer1 = TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef);
  // Looked up by name at set-up, so "SceneHDR" has to exist by then for the downsample's input to
  // be bound.
  const Ref sceneHdr = Image::findByName(Foundation::Name("SceneHDR"));

  const Ref downsample = ComputeCommand::create(Foundation::Name("RefractionDownsample"), downsampleProgram);
  if (downsample.isValid())
  {
    bindImage(downsample, "inTex", sceneHdr, kLinearClamp, 0u, 0u);
    bindImage(downsample, "outTex", buffer0, kNoSampler, kSingleMipView, 0u);
    bindBuffer(downsample, "PerView", UniformManager::ms_PerViewUniformBuffer, Resources::kPerViewCompute, kPerViewRange);
    p_Created.push_back(downsample);
  }
  TESSELR_REFRACTION(downsampleCommandRef, p_PassRef) = downsample;

  Foundation::Vector<Ref>& blurX = TESSELR_REFRACTION(blurXCommandRefs, p_PassRef);
  Foundation::Vector<Ref>& blurY = TESSELR_REFRACTION(blurYCommandRefs, p_PassRef);
  // Entries are appended below, and leftovers would shift them away from their mip level.
  blurX.clear();
  blurY.clear();
  for (uint32_t level = 0u; level < kMipLevelCount; ++level)
  {
    const uint8_t mip = uint8_t(level);
    // The horizontal blur reads the next larger mip, so it also halves the size: level 3 reads mip
    // 2. Level 0 has no larger mip and is held at 0, where the subtraction would wrap around.
    const uint8_t inputMip = uint8_t(level == 0u ? 0u : level - 1u);
    const Ref x = ComputeCommand::create(Foundation::Name("RefractionBlurX"), blurXProgram);
    const Ref y = ComputeCommand::create(Foundation::Name("RefractionBlurY"), blurYProgram);
    for (const Ref command : {x, y})
      if (command.isValid())
        p_Created.push_back(command);
    // Pushed even when invalid, so that the position in the vector stays equal to the level.
    blurX.push_back(x);
    blurY.push_back(y);
    bindBuffer(x, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               kPerInstanceRange);
    // At level 2 this command reads mip 1 of buffer 0 and writes mip 2 of buffer 1; its vertical
    // partner below reads that mip and writes mip 2 of buffer 0, which level 3 then reads.
    bindImage(x, "outTex", buffer1, kNoSampler, kSingleMipView, mip);
    bindImage(x, "inTex", buffer0, kLinearClamp, kSingleMipView, inputMip);
    bindBuffer(y, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               kPerInstanceRange);
    bindImage(y, "outTex", buffer0, kNoSampler, kSingleMipView, mip);
    bindImage(y, "inTex", buffer1, kLinearClamp, kSingleMipView, mip);
  }
  setGroupCounts(p_PassRef, size);
}

// Used at the end of the set-up and again each frame before recording. It vouches for the pass's
// own images and commands, not for "SceneHDR".
bool allAlive(Ref p_PassRef)
{
  if (!Image::isAlive(TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef)) ||
      !Image::isAlive(TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef)) ||
      !ComputeCommand::isAlive(TESSELR_REFRACTION(downsampleCommandRef, p_PassRef)))
    return false;
  const Foundation::Vector<Ref>& blurX = TESSELR_REFRACTION(blurXCommandRefs, p_PassRef);
  const Foundation::Vector<Ref>& blurY = TESSELR_REFRACTION(blurYCommandRefs, p_PassRef);
  // Checked before the loop, which indexes both vectors up to the full level count.
  if (blurX.size() != kMipLevelCount || blurY.size() != kMipLevelCount)
    return false;
  for (uint32_t level = 0u; level < kMipLevelCount; ++level)
    if (!ComputeCommand::isAlive(blurX[level]) || !ComputeCommand::isAlive(blurY[level]))
      return false;
  return true;
}

// The buffers follow the back buffer: a new size gives both new GPU objects, their readers new
// descriptor sets and the commands group counts to match, before this frame records with them.
void followBackbufferSize(Ref p_PassRef)
{
  const glm::uvec2 size = bufferSize(Settings::getBackbufferSize());
  const Ref buffer0 = TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef);
  // Buffer 0 answers for both, as the two are given the same size at set-up and below. In a frame
  // without a resize the function ends here.
  if (SOA_RES(Image, descDimensions, buffer0) == glm::uvec3(size, 1u) || size.x == 0u || size.y == 0u)
    return;
  Resources::RefList images = {buffer0, TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef)};
  // The old GPU objects go before the description changes, and the new ones are created after it,
  // from the new dimensions.
  Image::destroyInternalResources(images);
  for (const Ref image : images)
    SOA_RES(Image, descDimensions, image) = glm::uvec3(size, 1u);
  Image::createInternalResources(images);
  for (const Ref image : images)
    refreshImageUsers(image);
  setGroupCounts(p_PassRef, size);
}

// Covers one mip of layer 0, because neighbouring mips of a buffer are in different layouts while
// the blur runs. Stages are given in the renderer's own bits and translated here.
void barrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, uint32_t p_Mip, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
             uint32_t p_SourceStageBits, uint32_t p_TargetStageBits)
{
  recordPassImageBarrier(p_CommandBuffer, p_ImageRef, p_OldLayout, p_NewLayout,
                         Resources::Internal::toVulkanPipelineStageFlags(p_SourceStageBits),
                         Resources::Internal::toVulkanPipelineStageFlags(p_TargetStageBits), p_Mip, 1u, 0u, 1u);
}

// Covers the complete image, mips and layers, and takes Vulkan stage flags directly. A dead Ref is
// passed over, so an absent "SceneHDR" costs no more than its barrier.
void sceneBarrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
                  VkPipelineStageFlags p_SourceStages, VkPipelineStageFlags p_TargetStages)
{
  if (!Image::isAlive(p_ImageRef))
    return;
  recordPassImageBarrier(p_CommandBuffer, p_ImageRef, p_OldLayout, p_NewLayout, p_SourceStages, p_TargetStages, 0u,
                         SOA_RES(Image, descMipLevelCount, p_ImageRef), 0u, SOA_RES(Image, descLayerCount, p_ImageRef));
}

// The block is written before the dispatch is recorded, so that the recorded command refers to
// this call's data. The ratio sits at byte 4, after an unused float, and the reserved words fill
// the block up to 16 bytes.
void dispatchBlur(uint16_t p_CommandBufferIndex, Ref p_CommandRef, float p_Ratio)
{
  struct BlurBlock
  {
    float unused;
    float ratio;
    uint32_t reserved[2];
  };
  const BlurBlock block = {0.0f, p_Ratio, {0u, 0u}};
  static_assert(sizeof(BlurBlock) == kPerInstanceRange, "the programs' \"PerInstance\" block");
  UniformManager::writeComputePerInstanceData(Resources::RefList(1u, p_CommandRef), &block, uint32_t(sizeof(block)));
  ComputeCommandDispatcher::dispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
}

// Takes the first frustum as the view of the whole set. On false p_ViewKey is left as it was.
bool firstViewKey(uint8_t p_FrustumSetIndex, uint16_t& p_ViewKey)
{
  if (p_FrustumSetIndex >= System::ms_FrustumSets.size() || System::ms_FrustumSets[p_FrustumSetIndex].frustumCount == 0u)
    return false;
  p_ViewKey = System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0];
  return true;
}
} // namespace

glm::uvec2 bufferSize(const glm::uvec2& p_BackbufferSize)
{
  // Every level of the blurred chain needs a texel of its own: a back buffer below 16 texels
  // either way gets buffers of 8 x 8, which the downsample fills from the scene by its coordinates.
  const glm::uvec2 half = glm::max(p_BackbufferSize >> 1u, glm::uvec2(1u));
  // With four levels this is 8, the smallest side that can be halved three times and still leave a
  // texel.
  const uint32_t least = 1u << (kMipLevelCount - 1u);
  // The larger side decides, as it does for the number of mips Vulkan allows. 1920 x 1080 gives
  // 960 x 540; 20 x 4 gives 10 x 2, kept because 10 is enough; 10 x 6 gives 5 x 3, which is raised
  // to 8 x 8.
  return std::max(half.x, half.y) < least ? glm::max(half, glm::uvec2(least)) : half;
}

// One group covers 8 x 8 texels, rounded up so the edge is not missed: 960 x 540 needs 120 x 68
// groups, the last row being half used.
glm::uvec3 downsampleGroupCount(const glm::uvec2& p_Size)
{
  return glm::max(glm::uvec3((p_Size.x + 7u) >> 3u, (p_Size.y + 7u) >> 3u, 1u), glm::uvec3(1u));
}

// A group covers a stretch of one row, so y counts rows: mip 2 of 960 x 540 is 240 x 135 and takes
// 135 groups in y. The lower bound matters for flat buffers: 10 x 2 at level 3 shifts to 1 x 0 and
// still gets one group.
glm::uvec3 blurXGroupCount(const glm::uvec2& p_Size, uint32_t p_Level)
{
  const glm::uvec2 mip = p_Size >> p_Level;
  return glm::max(glm::uvec3((mip.x + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, mip.y, 1u), glm::uvec3(1u));
}

// The axes are swapped: x counts the groups along a column and y counts the columns. Mip 2 of 960
// x 540 therefore has 240 in y, not 135.
glm::uvec3 blurYGroupCount(const glm::uvec2& p_Size, uint32_t p_Level)
{
  const glm::uvec2 mip = p_Size >> p_Level;
  return glm::max(glm::uvec3((mip.y + kBlurTexelsPerGroup - 1u) / kBlurTexelsPerGroup, mip.x, 1u), glm::uvec3(1u));
}

// Gives the width of the written mip over that of the mip read, both within the part in use at the
// current resolution scale. A scaled width of 720 at level 2 gives 180 / 360 = 0.5. Rounding down
// makes it differ for odd widths: 5 at level 1 gives 2 / 5 = 0.4. Level 0 reads and writes the
// same mip and gives 1.
float blurWidthRatio(uint32_t p_ScaledWidth, uint32_t p_Width, uint32_t p_Level)
{
  // Shifting a 32-bit value by 32 or more is undefined in C++, hence the tests on the level here
  // and below.
  const uint32_t written = p_Level < 32u ? p_ScaledWidth >> p_Level : 0u;
  const uint32_t read = p_Level >= 1u && p_Level <= 32u ? p_ScaledWidth >> (p_Level - 1u) : p_ScaledWidth;
  // A scaled width shifted down to zero would give a ratio of zero or a division by it. The full
  // widths step in: scaled width 1 and width 960 at level 1 give 480 / 960 = 0.5.
  if (written != 0u && read != 0u)
    return float(written) / float(read);
  // The mips themselves are never narrower than one texel.
  const uint32_t mipWritten = std::max(p_Level < 32u ? p_Width >> p_Level : 0u, 1u);
  const uint32_t mipRead = std::max(p_Level >= 1u && p_Level <= 32u ? p_Width >> (p_Level - 1u) : p_Width, 1u);
  return float(mipWritten) / float(mipRead);
}

// Sets up in the order the parts depend on each other: images, commands that bind them, GPU
// objects of the commands, and the render function last. Each failure path removes the render
// function, so the pass's step is skipped.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Refraction").m_Hash;
  if (p_Description == nullptr || !initRenderPassBase<RefractionPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const glm::uvec2 size = bufferSize(Settings::getBackbufferSize());
  const Ref buffer0 = createBuffer("RefractionBuffer0", size);
  const Ref buffer1 = createBuffer("RefractionBuffer1", size);
  // Stored before the commands are made, because createCommands() reads both Refs from the pass.
  TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef) = buffer0;
  TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef) = buffer1;
  Resources::RefList images;
  // A full pool leaves an invalid Ref, which must not reach the creation call; allAlive() reports
  // the failure further down.
  for (const Ref image : {buffer0, buffer1})
    if (image.isValid())
      images.push_back(image);
  Image::createInternalResources(images);
  for (const Ref image : images)
    Resources::StreamingSystem::registerImage(image);

  Resources::RefList commands;
  createCommands(p_PassRef, commands);
  ComputeCommand::createInternalResources(commands);
  // What was created up to here stays recorded in the pass, so deinit() can still release it.
  if (!allAlive(p_PassRef))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted), its step is skipped...",
                        Foundation::NameTable::copyString(TESSELR_REFRACTION(descName, p_PassRef)).c_str());
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<RefractionPool>(p_PassRef, &render);
}

// Releases the commands before the images they bind. The Refs are copied into local lists and
// reset in the pass first, so the pass holds no Ref to a released slot.
void deinit(Ref p_PassRef)
{
  if (!RefractionPool::checkRef(p_PassRef))
    return;
  deinitBase<RefractionPool>(p_PassRef);
  // Invalid and dead Refs are passed over: a set-up that stopped early, and a second call.
  Ref& downsample = TESSELR_REFRACTION(downsampleCommandRef, p_PassRef);
  Foundation::Vector<Ref>& blurX = TESSELR_REFRACTION(blurXCommandRefs, p_PassRef);
  Foundation::Vector<Ref>& blurY = TESSELR_REFRACTION(blurYCommandRefs, p_PassRef);
  Resources::RefList commands(1u, downsample);
  // Runs to the longer of the two vectors, so that no command is missed if their lengths differ.
  for (size_t level = 0u; level < blurX.size() || level < blurY.size(); ++level)
  {
    if (level < blurX.size())
      commands.push_back(blurX[level]);
    if (level < blurY.size())
      commands.push_back(blurY[level]);
  }
  downsample = Ref();
  // Swapping with an empty vector gives the memory back, which clear() would not promise.
  Foundation::Vector<Ref>().swap(blurX);
  Foundation::Vector<Ref>().swap(blurY);
  releasePassResources<ComputeCommand>(commands);

  Ref& buffer0 = TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef);
  Ref& buffer1 = TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef);
  const Resources::RefList images = {buffer0, buffer1};
  buffer0 = Ref();
  buffer1 = Ref();
  Resources::RefList withObjects;
  // Images that were described but never got a GPU object are left out here and lose just their
  // slot in the loop below.
  for (const Ref image : images)
    if (Image::isAlive(image) && Image::isCompatible(image) && Image::areInternalResourcesCreated(image))
      withObjects.push_back(image);
  if (!withObjects.empty())
    Image::destroyImages(withObjects);
  for (const Ref image : images)
    if (Image::isAlive(image) && Image::isCompatible(image))
    {
      // The slot is about to be given up, and with it the last way to reach a GPU image still
      // attached.
      TESSELR_ASSERT(false == Image::areInternalResourcesCreated(image));
      Image::destroyResource(image);
    }
}

// A pass that is switched off leaves every mip of "RefractionBuffer0" black, in the layout the glass
// samples it in: glass with nothing showing through, rather than whatever the memory held in a
// layout nobody moved it to.
void clearRefractionBuffer(VkCommandBuffer p_CommandBuffer, Ref p_PassRef)
{
  const Ref buffer0 = TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef);
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(buffer0) || !Image::areInternalResourcesCreated(buffer0))
    return;
  const uint32_t mips = SOA_RES(Image, descMipLevelCount, buffer0);
  // Starting from the undefined layout is valid whatever state the mips were left in; their
  // contents are about to be overwritten.
  recordPassImageBarrier(p_CommandBuffer, buffer0, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, mips, 0u, 1u);
  const VkClearColorValue black = {{0.0f, 0.0f, 0.0f, 0.0f}};
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, mips, 0u, 1u};
  vkCmdClearColorImage(p_CommandBuffer, SOA_RES(Image, vkImage, buffer0), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &black, 1u, &range);
  // From here the buffer is in the same layout that a recorded frame leaves it in, so its readers
  // need not know whether the pass ran.
  recordPassImageBarrier(p_CommandBuffer, buffer0, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, kShaderStagesVfc, 0u, mips, 0u, 1u);
}

// Records the frame in three steps: the downsample into mip 0, a horizontal and a vertical blur
// for each further mip, and the barriers that hand the chain and the scene on. A switched-off pass
// records the black clear when one is due and then leaves.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Refraction");
  RenderPassFrame frame = RenderPassFrame::open<RefractionPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  if (frame.clearDue())
  {
    // Switched off: refractive surfaces read a black buffer, not an older frame's scene.
    clearRefractionBuffer(frame.commandBuffer(), p_PassRef);
    frame.switchOffClearRecorded();
  }
  if (!frame.records())
    return;
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  // Must come before the resize check and the column reads below, which use the buffers and
  // commands without testing them.
  if (commandBuffer == VK_NULL_HANDLE || !allAlive(p_PassRef))
    return;
  // Comes ahead of the width read below and of the first barrier, since it can replace both images
  // and change the group counts.
  followBackbufferSize(p_PassRef);

  static const Foundation::Name s_SceneHdrName("SceneHDR");
  static const Foundation::Name s_DynamicResName("DynamicRes");
  const Ref sceneHdr = Image::findByName(s_SceneHdrName);
  const Ref buffer0 = TESSELR_REFRACTION(refractionBuffer0Ref, p_PassRef);
  const Ref buffer1 = TESSELR_REFRACTION(refractionBuffer1Ref, p_PassRef);
  const uint32_t width = SOA_RES(Image, descDimensions, buffer0).x;
  // Width of the part in use, rounded down: 960 at a scale of 0.75 gives 720. The blur ratios are
  // derived from it.
  const uint32_t scaledWidth = uint32_t(float(width) * Rendering::DynamicResolution::g_CurrentScale.x);

  const Ref downsample = TESSELR_REFRACTION(downsampleCommandRef, p_PassRef);
  uint16_t viewKey = 0u;
  if (firstViewKey(p_FrustumSetIndex, viewKey))
  {
    const uint32_t offset = UniformManager::getPerViewOffset(s_DynamicResName.m_Hash, viewKey);
    const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, downsample);
    Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, downsample);
    // Entry 1 of the slot list says where in the offset list the "PerView" offset belongs. If the
    // view has no block this frame, the offset from before is kept.
    if (slots.size() > 1u && slots[1] != Resources::kNoDynamicOffsetSlot && slots[1] < offsets.size() &&
        offset != UniformManager::kInvalidOffset)
      offsets[slots[1]] = offset;
  }

  using namespace Resources::MemoryBarrierPipelineStageFlags;
  constexpr VkImageLayout kUndefined = VK_IMAGE_LAYOUT_UNDEFINED;
  constexpr VkImageLayout kGeneral = VK_IMAGE_LAYOUT_GENERAL;
  constexpr VkImageLayout kShaderRead = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
  constexpr VkImageLayout kColorAttachment = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  // Last frame's mip 0 is not needed, so its contents are dropped on the way to the layout for
  // storage writes.
  barrier(commandBuffer, buffer0, 0u, kUndefined, kGeneral, kTopOfPipe, kComputeShader);
  // The scene's colour writes must be finished before the downsample samples it.
  sceneBarrier(commandBuffer, sceneHdr, kColorAttachment, kShaderRead, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT, kShaderStagesVfc);
  ComputeCommandDispatcher::dispatchComputeCommand(frame.commandBufferIndex(), downsample);

  const Foundation::Vector<Ref>& blurX = TESSELR_REFRACTION(blurXCommandRefs, p_PassRef);
  const Foundation::Vector<Ref>& blurY = TESSELR_REFRACTION(blurYCommandRefs, p_PassRef);
  // Mip 0 is already filled by the downsample. At level 1 the first blur reads mip 0 of buffer 0
  // and writes mip 1 of buffer 1, and the second reads that and writes mip 1 of buffer 0.
  for (uint32_t level = 1u; level < kMipLevelCount; ++level)
  {
    barrier(commandBuffer, buffer1, level, kUndefined, kGeneral, kTopOfPipe, kComputeShader);
    // Makes the previous mip, written by the downsample or by the last vertical blur, visible to
    // this blur. Without it the blur could read unfinished texels.
    barrier(commandBuffer, buffer0, level - 1u, kGeneral, kShaderRead, kComputeShader, kComputeShader);
    dispatchBlur(frame.commandBufferIndex(), blurX[level], blurWidthRatio(scaledWidth, width, level));
    barrier(commandBuffer, buffer0, level, kUndefined, kGeneral, kTopOfPipe, kComputeShader);
    barrier(commandBuffer, buffer1, level, kGeneral, kShaderRead, kComputeShader, kComputeShader);
    // Source and target are the same mip level of equally sized buffers, so the widths match and
    // the ratio is 1.
    dispatchBlur(frame.commandBufferIndex(), blurY[level], 1.0f);
  }
  // Each round of the loop turns the mip before its own readable, which leaves the last one still
  // in the general layout. The barrier after this expects every mip to be readable.
  barrier(commandBuffer, buffer0, kMipLevelCount - 1u, kGeneral, kShaderRead, kComputeShader, kComputeShader);
  // The blur's barriers hand each mip on to the next dispatch only; the glass samples the whole
  // chain in its fragment shader, which must wait for the last dispatch too.
  sceneBarrier(commandBuffer, buffer0, kShaderRead, kShaderRead, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, kShaderStagesVfc);
  // Gives the scene back in the layout it arrived in, and holds later colour output until the
  // shader reads are done.
  sceneBarrier(commandBuffer, sceneHdr, kShaderRead, kColorAttachment, kShaderStagesVfc, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT);
}
} // namespace Tessel::Renderer::RenderPasses::Refraction
