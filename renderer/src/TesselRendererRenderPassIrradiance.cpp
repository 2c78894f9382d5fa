// The irradiance pass: "IrradianceBuffer" filled by one compute dispatch per frame over the area
// the dynamic resolution renders, left readable for the fragment shaders of later passes.

#include "TesselRendererRenderPassIrradiance.h"

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererUniformManager.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <algorithm>

namespace Tessel::Renderer::RenderPasses::Irradiance
{
namespace
{
using IrradiancePool = PassPool<IrradianceData>;
using Resources::ComputeCommand;
using Resources::Image;

constexpr uint8_t kIrradianceComputeStage = uint8_t(Resources::GpuProgramType::kCompute);
constexpr uint8_t kIrradianceNearestClamp = 2u;
constexpr uint8_t kIrradianceFormat = 17u; // B10G11R11UFloat
// The compute shader writes the image through the storage flag, and later passes read it through
// the sampled flag.
constexpr uint16_t kIrradianceUsage =
    Resources::ImageFlags::kAttachment | Resources::ImageFlags::kSampled | Resources::ImageFlags::kStorage;
// Matches the four floats render() writes per dispatch: 4 x 4 bytes = 16. A larger block in
// render() needs this range raised with it.
constexpr uint32_t kIrradiancePerInstanceRange = 16u;
constexpr uint32_t kIrradiancePerViewRange = 2048u;
// Selects the single mip and layer given.
constexpr uint8_t kIrradianceSingleLevelView = 1u;

// Only reports the failure. The caller still has to return false so that init() takes the pass out
// of rendering.
void logIrradianceNotCreated(const char* p_PassName, const char* p_Reason)
{
  Logging::logMessage(Logging::kError, "Render pass '%s' is not created (%s), its step is skipped...", p_PassName, p_Reason);
}

// An invalid image asserts and then leaves the binding unset instead of passing the bad Ref on.
// The two trailing zeros are the mip and layer that kIrradianceSingleLevelView selects.
void bindIrradianceImage(Ref p_CommandRef, const char* p_BindingName, Ref p_ImageRef, uint8_t p_Sampler, uint8_t p_ViewFlags)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (p_ImageRef.isValid())
    ComputeCommand::setImage(p_CommandRef, Foundation::Name(p_BindingName), p_ImageRef, p_Sampler, p_ViewFlags, 0u, 0u);
}

// Follows the same rule as the image variant: an invalid buffer asserts and its binding is left
// out. The trailing zero starts the bound range at the beginning of the buffer, so the part in use
// is chosen per frame through dynamic offsets.
void bindIrradianceBuffer(Ref p_CommandRef, const char* p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (p_BufferRef.isValid())
    ComputeCommand::setBuffer(p_CommandRef, Foundation::Name(p_BindingName), p_BufferRef, p_UniformSlot, p_Range, 0u);
}

Ref gridBufferOrDefault(Ref p_BufferRef)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  return p_BufferRef.isValid() ? p_BufferRef : Resources::Buffer::findByName(Foundation::Name("IrradianceGridBuffer"));
}

// The output image with its GPU objects; the invalid Ref when the Image pool is exhausted.
Ref createOutputImage(const glm::uvec2& p_Size)
{
  const Ref image = Image::createResource(Foundation::Name("IrradianceBuffer"));
  if (!image.isValid())
    return image;
  // The description is filled in completely here, because the caller creates the GPU objects from
  // it right afterwards.
  SOA_RES(Image, descFlags, image) = kIrradianceUsage;
  SOA_RES(Image, descMemoryPoolTag, image) = kMemoryCategoryResolutionDependent;
  SOA_RES(Image, descDimensions, image) = glm::uvec3(p_Size, 1u);
  SOA_RES(Image, descSource, image) = kImageSourceRenderTarget;
  SOA_RES(Image, descFormat, image) = kIrradianceFormat;
  SOA_RES(Image, descMipLevelCount, image) = 1u;
  return image;
}

// Builds the output image first and the command second, since the command binds the image. Returns
// false when either pool has no free entry. An image made before a failing command stays in the
// pass data, where deinit() finds it.
bool createIrradianceResources(Ref p_PassRef, const char* p_PassName)
{
  IrradianceData& data = IrradiancePool::ms_Data;
  const uint32_t id = p_PassRef.d.id;

  const Ref image = createOutputImage(outputImageSize(Settings::getBackbufferSize()));
  // Stored before the validity check, so that a failed creation overwrites the entry with an
  // invalid Ref and deinit() does not act on an old one.
  data.outputImageRef[id] = image;
  if (!image.isValid())
  {
    logIrradianceNotCreated(p_PassName, "no Image resource is left");
    return false;
  }
  Resources::RefList images(1u, image);
  Image::createInternalResources(images);
  for (const Ref created : images)
    Resources::StreamingSystem::registerImage(created);

  const Ref depth = Image::findByName(Foundation::Name("GBufferDepth"));
  const Ref normals = Image::findByName(Foundation::Name("GBufferNormals"));
  const Ref output = data.outputImageRef[id];
  // Looked up through the map so that a program that is not registered gives an invalid Ref, which
  // is handed to the command as it is.
  const auto program = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name("lighting_irradiance.comp").m_Hash);
  const Ref programRef = program != Resources::GpuProgram::ms_NameResourceMap.end() ? program->second : Ref();

  const Ref command = ComputeCommand::create(Foundation::Name("lighting_irradiance"), programRef);
  if (!command.isValid())
  {
    logIrradianceNotCreated(p_PassName, "no ComputeCommand resource is left");
    return false;
  }
  bindIrradianceImage(command, "depthBufferTex", depth, kIrradianceNearestClamp, 0u);
  bindIrradianceImage(command, "normalsTex", normals, kIrradianceNearestClamp, 0u);
  bindIrradianceBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer,
                       Resources::kPerInstanceCompute, kIrradiancePerInstanceRange);
  bindIrradianceBuffer(command, "PerView", UniformManager::ms_PerViewUniformBuffer, Resources::kPerViewCompute,
                       kIrradiancePerViewRange);
  bindIrradianceBuffer(command, "irradianceGridBuffer", findIrradianceGridBuffer(), Resources::kNoUniformSlot,
                       Resources::kWholeBufferRange);
  const Ref depthHalf = Image::findByName(Foundation::Name("GBufferDepthHalf"));
  const Ref depthQuarter = Image::findByName(Foundation::Name("GBufferDepthQuarter"));
  bindIrradianceImage(command, "depthBufferHalfTex", depthHalf, kIrradianceNearestClamp, 0u);
  bindIrradianceImage(command, "depthBufferQuarterTex", depthQuarter, kIrradianceNearestClamp, 0u);
  // Bound without a sampler, because the shader writes this image as storage rather than sampling
  // it.
  bindIrradianceImage(command, "outputTex", output, kNoSampler, kIrradianceSingleLevelView);

  // The command's GPU objects are created only after every binding above has been set.
  data.computeCommandRef[id] = command;
  Resources::RefList commands(1u, command);
  ComputeCommand::createInternalResources(commands);
  return true;
}

// Maps a layout to the accesses a barrier must cover. GENERAL is the layout the dispatch writes
// in, so it needs write access as well as read. Any layout not listed, such as UNDEFINED, gives 0:
// there is no earlier content to make available.
VkAccessFlags irradianceLayoutAccess(VkImageLayout p_Layout)
{
  switch (p_Layout)
  {
  case VK_IMAGE_LAYOUT_GENERAL:
    return VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT;
  case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
    return VK_ACCESS_SHADER_READ_BIT;
  default:
    return 0u;
  }
}

// Moves the image's single mip and layer between layouts. The stages are the renderer's own flags
// and are converted to Vulkan's below. The image Ref must be alive, as its handle is read without
// a check.
void irradianceImageBarrier(VkCommandBuffer p_CommandBuffer, Ref p_ImageRef, VkImageLayout p_OldLayout, VkImageLayout p_NewLayout,
                            uint32_t p_SourceStages, uint32_t p_TargetStages)
{
  TESSELR_ASSERT(p_CommandBuffer != nullptr);
  if (p_CommandBuffer == VK_NULL_HANDLE)
    return;
  VkImageMemoryBarrier barrier = {};
  barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
  barrier.srcAccessMask = irradianceLayoutAccess(p_OldLayout);
  barrier.dstAccessMask = irradianceLayoutAccess(p_NewLayout);
  barrier.oldLayout = p_OldLayout;
  barrier.newLayout = p_NewLayout;
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
  // The output's format is a colour format.
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdPipelineBarrier(p_CommandBuffer, Resources::Internal::toVulkanPipelineStageFlags(p_SourceStages),
                       Resources::Internal::toVulkanPipelineStageFlags(p_TargetStages), 0u, 0u, nullptr, 0u, nullptr, 1u, &barrier);
}

// The image follows the back buffer: a new size gives it new GPU objects, and the commands that
// bind it new descriptor sets, before this frame records anything with it.
void followBackbufferSize(Ref p_ImageRef, const glm::uvec2& p_Size)
{
  const glm::uvec3 size(p_Size, 1u);
  // A zero width or height keeps the old image, since Vulkan does not allow an image with an empty
  // extent.
  if (SOA_RES(Image, descDimensions, p_ImageRef) == size || p_Size.x == 0u || p_Size.y == 0u)
    return;
  Resources::RefList images(1u, p_ImageRef);
  if (Image::areInternalResourcesCreated(p_ImageRef))
    Image::destroyInternalResources(images);
  // The new size has to be in the description before creation, which reads it from there. The Ref
  // itself does not change, so the one held in the pass data stays valid across a resize.
  SOA_RES(Image, descDimensions, p_ImageRef) = size;
  Image::createInternalResources(images);
  refreshImageUsers(p_ImageRef);
}

// The view key of the set's camera; false for a set that names no view this frame.
bool firstViewKey(uint8_t p_FrustumSetIndex, uint16_t& p_ViewKey)
{
  // On false the caller's key is left untouched, so the return value must be checked before the
  // key is used.
  if (p_FrustumSetIndex >= System::ms_FrustumSets.size() || System::ms_FrustumSets[p_FrustumSetIndex].frustumCount == 0u)
    return false;
  p_ViewKey = System::ms_FrustumSets[p_FrustumSetIndex].frustumIndices[0];
  return true;
}
} // namespace

Ref findIrradianceGridBuffer()
{
  const auto grid = Resources::Buffer::ms_NameResourceMap.find(Foundation::Name("IrradianceGridBuffer").m_Hash);
  return gridBufferOrDefault(grid != Resources::Buffer::ms_NameResourceMap.end() ? grid->second : Ref());
}

// The conversion cuts off fractions: with a kResolutionScale of 0.5, a height of 1081 gives 540.
// render() passes the result to followBackbufferSize(), so creation and resizing must both go
// through this function or the image would be rebuilt needlessly.
glm::uvec2 outputImageSize(const glm::uvec2& p_BackbufferSize)
{
  return glm::uvec2(uint32_t(float(p_BackbufferSize.x) * kResolutionScale), uint32_t(float(p_BackbufferSize.y) * kResolutionScale));
}

// Works out the area to fill and the thread groups for it. For example, a width of 1920 with a
// dynamic scale of 0.75 and a kResolutionScale of 0.5 covers 720 pixels, which takes 90 groups of
// 8.
IrradianceDispatch computeDispatch(const glm::uvec2& p_BackbufferSize, const glm::vec2& p_Scale, const glm::uvec2& p_ImageSize)
{
  IrradianceDispatch dispatch;
  dispatch.coveredSize = glm::vec2(float(p_BackbufferSize.x) * p_Scale.x * kResolutionScale,
                                   float(p_BackbufferSize.y) * p_Scale.y * kResolutionScale);
  // Divides by 8 and rounds up for whole pixel counts: 720 gives 90.875, cut to 90, while 721
  // gives 91. The factors are tied to a group size of 8 and must change together with kGroupSize.
  // A covered size of zero gives zero groups.
  const uint32_t gx = uint32_t(dispatch.coveredSize.x * 0.125f + 0.875f);
  const uint32_t gy = uint32_t(dispatch.coveredSize.y * 0.125f + 0.875f);
  // Groups past the image would only write outside it.
  const uint32_t maxX = (p_ImageSize.x + kGroupSize - 1u) / kGroupSize;
  const uint32_t maxY = (p_ImageSize.y + kGroupSize - 1u) / kGroupSize;
  dispatch.groupCount = glm::uvec3(std::min(gx, maxX), std::min(gy, maxY), 1u);
  return dispatch;
}

// Sets the pass up in steps that each depend on the one before. The name is read first so that a
// failure can be logged with it, and a null description fails before anything dereferences it. The
// render function is installed last, so it is only set for a pass that has both its image and its
// command.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Irradiance").m_Hash;
  Foundation::String passName("<unnamed>");
  if (p_Description != nullptr && p_Description->IsObject())
  {
    const auto name = p_Description->FindMember("name");
    if (name != p_Description->MemberEnd() && name->value.IsString())
      passName = name->value.GetString();
  }
  if (p_Description == nullptr || !initRenderPassBase<IrradiancePool>(p_PassRef, p_Description) ||
      !createIrradianceResources(p_PassRef, passName.c_str()))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<IrradiancePool>(p_PassRef, &render);
}

// Releases the command before the image it binds. Both Refs are taken by reference, so assigning
// an empty Ref clears the stored entry itself.
void deinit(Ref p_PassRef)
{
  if (!IrradiancePool::checkRef(p_PassRef))
    return;
  deinitBase<IrradiancePool>(p_PassRef);
  // A set-up that stopped early left invalid Refs, and a second call finds them invalid: both are
  // passed over.
  Ref& command = SOA_RES(IrradiancePool, computeCommandRef, p_PassRef);
  releasePassResources<ComputeCommand>(Resources::RefList(1u, command));
  command = Ref();
  Ref& image = SOA_RES(IrradiancePool, outputImageRef, p_PassRef);
  if (Image::isAlive(image) && Image::isCompatible(image))
  {
    // The GPU objects go first, then the Image entry that describes them.
    Resources::RefList images(1u, image);
    if (Image::areInternalResourcesCreated(image))
      Image::destroyImages(images);
    TESSELR_ASSERT(false == Image::areInternalResourcesCreated(image));
    Image::destroyResource(image);
  }
  image = Ref();
}

// Records one frame: fit the image to the back buffer, make it writable, set group count and
// uniforms, dispatch, then make it readable. The order matters, because the dispatch uses the
// values stored on the command before it.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Irradiance");
  const RenderPassFrame frame = RenderPassFrame::open<IrradiancePool>(s_FrameType, p_PassRef);
  if (!frame.records())
    return;
  const IrradianceData& data = IrradiancePool::ms_Data;
  const uint32_t id = p_PassRef.d.id;
  const Ref image = data.outputImageRef[id];
  const Ref command = data.computeCommandRef[id];
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  if (!Image::isAlive(image) || !ComputeCommand::isAlive(command) || commandBuffer == VK_NULL_HANDLE)
    return;

  const glm::uvec2 backbuffer = Settings::getBackbufferSize();
  uint16_t viewKey = 0u;
  const bool hasView = firstViewKey(p_FrustumSetIndex, viewKey);
  // Must come before the first barrier, which reads the image's current Vulkan handle; a resize
  // replaces that handle.
  followBackbufferSize(image, outputImageSize(backbuffer));

  using namespace Resources::MemoryBarrierPipelineStageFlags;
  // Starting from UNDEFINED lets the driver drop the old contents and also suits a newly created
  // image. The fragment stage as source makes the dispatch wait for earlier reads of the image.
  // Pixels outside the covered area are therefore undefined after this, and readers must stay
  // within that area.
  irradianceImageBarrier(commandBuffer, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, kFragmentShader, kComputeShader);

  // Read back from the image instead of computed again, because the image keeps its old size while
  // the back buffer is empty.
  const glm::uvec3 imageSize = SOA_RES(Image, descDimensions, image);
  const IrradianceDispatch dispatch =
      computeDispatch(backbuffer, Rendering::DynamicResolution::g_CurrentScale, glm::uvec2(imageSize.x, imageSize.y));
  SOA_RES(ComputeCommand, descDispatchSize, command) = dispatch.groupCount;

  // The covered size stays fractional here and is not rounded to whole groups. The two zeros fill
  // the block up to its 16 bytes.
  const float block[4] = {dispatch.coveredSize.x, dispatch.coveredSize.y, 0.0f, 0.0f};
  UniformManager::writeComputePerInstanceData(Resources::RefList(1u, command), block, uint32_t(sizeof(block)));

  static const Foundation::Name s_LightingName("Lighting");
  const uint32_t perViewOffset = hasView ? UniformManager::getPerViewOffset(s_LightingName.m_Hash, viewKey) : UniformManager::kInvalidOffset;
  const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, command);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, command);
  // The per-view offset is written only if entry 1 names a real slot inside the offsets array and
  // the view has an offset. Otherwise the stored offset stays as it is, and the dispatch is still
  // recorded.
  if (slots.size() > 1u && slots[1] != Resources::kNoDynamicOffsetSlot && slots[1] < offsets.size() &&
      perViewOffset != UniformManager::kInvalidOffset)
    offsets[slots[1]] = perViewOffset;

  ComputeCommandDispatcher::dispatchComputeCommand(frame.commandBufferIndex(), command);
  // Makes the compute writes visible to fragment shaders and leaves the image in the read-only
  // layout that later passes have to sample it in.
  irradianceImageBarrier(commandBuffer, image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kComputeShader,
                         kFragmentShader);
}
} // namespace Tessel::Renderer::RenderPasses::Irradiance
