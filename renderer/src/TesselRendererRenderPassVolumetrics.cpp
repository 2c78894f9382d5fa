// The volumetrics pass: per frame an accumulation dispatch that lights the volume cells of the
// current history slot (reading the other slot as last frame's result) and a scatter dispatch that
// integrates them front to back into the scatter volume, left readable for later passes.

#include "TesselRendererRenderPassVolumetrics.h"

#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassImageBarrier.h"
#include "TesselRendererRenderPassIrradiance.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererSystemViews.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererUniformParameterLayout.h"
#include "TesselRendererUnshadowedImage.h"
#include "renderpasses/TesselRendererRenderPassModules.h"

#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::RenderPasses::Volumetrics
{
namespace
{
using VolumetricsPool = PassPool<VolumetricsData>;
using ShadowsPool = PassPool<ShadowsData>;
using Resources::ComputeCommand;
using Resources::Image;

// Also used for the scatter volume, whose alpha channel is needed: the cleared state stores 1
// there.
constexpr uint8_t kAccumulationFormat = 11u; // R16G16B16A16Float
constexpr uint8_t kLightingFormat = 17u;     // B10G11R11UFloat
// Both uses are needed because a history volume is the output of one frame's dispatch and an input
// of the next one's.
constexpr uint16_t kVolumeUsage = Resources::ImageFlags::kSampled | Resources::ImageFlags::kStorage;
constexpr uint8_t kLinearClamp = 0u;
constexpr uint8_t kNearestClamp = 2u;
constexpr uint8_t kShadowSampler = 4u;
constexpr uint32_t kStageGpuColor = 0xC92870u;

// Returns a reference into the live column, so the macro below can stand on the left of an
// assignment. Code that stores the result in a plain Ref or RefPair holds a copy that later writes
// to the column do not change.
template <typename Column>
auto& volumetricsColumn(Column& p_Column, Ref p_PassRef)
{
  return VolumetricsPool::lookup(p_Column, p_PassRef);
}
#define TESSELR_VOLUMETRICS(p_Column, p_Ref) volumetricsColumn(VolumetricsPool::ms_Data.p_Column, (p_Ref))

// A volume of the pass with every description field set; the invalid Ref when the pool is empty.
Ref createVolume(const Foundation::String& p_Name, uint8_t p_Format)
{
  // This only takes a pool slot and fills in the description. The GPU image comes later, when init
  // passes the collected list to createInternalResources, so the fields must be set before then.
  const Ref image = Image::createResource(Foundation::Name(p_Name.c_str()));
  if (!image.isValid())
    return image;
  SOA_RES(Image, descFlags, image) = kVolumeUsage;
  SOA_RES(Image, descSource, image) = kImageSourceRenderTarget;
  SOA_RES(Image, descMemoryPoolTag, image) = kMemoryCategoryResolutionDependent;
  // The resolution is read from the settings here and again in createCommands and render. Volumes,
  // group counts and jitter agree only while that setting keeps its value after init.
  SOA_RES(Image, descDimensions, image) = Settings::getVolumetricsSettings().volumeResolution;
  SOA_RES(Image, descFormat, image) = p_Format;
  return image;
}

// An invalid image trips the assert; where asserts are compiled out, the binding is skipped and
// the command keeps its other bindings.
void bindImage(Ref p_CommandRef, const char* p_BindingName, Ref p_ImageRef, uint8_t p_Sampler)
{
  TESSELR_ASSERT(p_ImageRef.isValid());
  if (p_ImageRef.isValid() && p_CommandRef.isValid())
    ComputeCommand::setImage(p_CommandRef, Foundation::Name(p_BindingName), p_ImageRef, p_Sampler, 0u, 0u, 0u);
}

// The same rule as bindImage: an invalid buffer asserts and is otherwise left unbound. Callers
// pass kWholeBufferRange for storage data and the size of the block for the per-instance uniforms.
void bindBuffer(Ref p_CommandRef, const char* p_BindingName, Ref p_BufferRef, uint8_t p_UniformSlot, uint32_t p_Range)
{
  TESSELR_ASSERT(p_BufferRef.isValid());
  if (p_BufferRef.isValid() && p_CommandRef.isValid())
    ComputeCommand::setBuffer(p_CommandRef, Foundation::Name(p_BindingName), p_BufferRef, p_UniformSlot, p_Range, 0u);
}

// An unknown name gives the invalid Ref, which is handed on to ComputeCommand::create as it is.
Ref findProgram(const char* p_Name)
{
  const auto program = Resources::GpuProgram::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return program != Resources::GpuProgram::ms_NameResourceMap.end() ? program->second : Ref();
}

// The shadow buffer of the Shadows pass of that name (type and name must both match). Without one
// the volumes are lit unshadowed through the default shadow image; only when even that cannot be
// made is nothing bound, and the pass keeps its scatter volume free of fog instead of lighting it.
Ref findShadowBuffer(const char* p_PassName, const char* p_ShadowPassName)
{
  const RenderPassEntry* entry = System::findRenderPassInstance("Shadows", p_ShadowPassName);
  const Ref shadowPassRef = entry != nullptr ? entry->ref : Ref();
  TESSELR_ASSERT(shadowPassRef.isValid());
  // The pass and its shadow image must both be alive at this moment. A Shadows pass that exists
  // but has no live image yet is treated like a missing one and leads to the unshadowed fallback.
  if (shadowPassRef.isValid() && ShadowsPool::checkRef(shadowPassRef) &&
      Image::isAlive(ShadowsPool::lookup(ShadowsPool::ms_Data.shadowBufferRef, shadowPassRef)))
    return ShadowsPool::lookup(ShadowsPool::ms_Data.shadowBufferRef, shadowPassRef);
  const Ref unshadowed = Unshadowed::defaultShadowImage();
  if (unshadowed.isValid())
  {
    // Only a warning, since the pass still renders; the message further down is an error because
    // the volumes then get no lighting at all.
    Logging::logMessage(Logging::kWarning, "Volumetrics pass '%s': no Shadows pass named '%s', its volumes are lit unshadowed...",
                        p_PassName, p_ShadowPassName);
    return unshadowed;
  }
  Logging::logMessage(Logging::kError,
                      "Volumetrics pass '%s': no Shadows pass named '%s', its volumes stay unlit...", p_PassName,
                      p_ShadowPassName);
  return Ref();
}

// Creates two accumulation and two lighting volumes, one per history slot, and a single scatter
// volume. A pass named "Fog" gets "FogAccumBuffer0", "FogLightingBuffer0", the same pair ending in
// 1, and "FogScatterBuffer". Refs are stored even when invalid, so that allAlive can notice the
// failure; only valid ones go into p_Created.
void createVolumes(Ref p_PassRef, const Foundation::String& p_Name, Resources::RefList& p_Created)
{
  RefPair& accum = TESSELR_VOLUMETRICS(accumBufferRefs, p_PassRef);
  RefPair& lighting = TESSELR_VOLUMETRICS(lightingBufferRefs, p_PassRef);
  for (uint32_t slot = 0u; slot < 2u; ++slot)
  {
    char digit[16];
    snprintf(digit, sizeof(digit), "%u", slot);
    accum.refs[slot] = createVolume(p_Name + "AccumBuffer" + digit, kAccumulationFormat);
    lighting.refs[slot] = createVolume(p_Name + "LightingBuffer" + digit, kLightingFormat);
    for (const Ref volume : {accum.refs[slot], lighting.refs[slot]})
    {
      if (!volume.isValid())
        continue;
      p_Created.push_back(volume);
      // The first frame binds slot 1 as history before any dispatch has written it, so the history
      // volumes need a readable layout from the start. The scatter volume gets no such entry, as
      // it holds no history.
      System::ms_InitialImageLayouts.push_back(
          {volume, uint8_t(MemoryBarrierImageLayout::kUndefined), uint8_t(MemoryBarrierImageLayout::kShaderReadOnly)});
    }
  }
  const Ref scatter = createVolume(p_Name + "ScatterBuffer", kAccumulationFormat);
  TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef) = scatter;
  if (scatter.isValid())
    p_Created.push_back(scatter);
}

// Builds one accumulation and one scatter command for each slot, with the bindings fixed here
// once. At run time the pass swaps history by choosing the other command, not by rebinding images,
// so the volumes must exist before this is called.
void createCommands(Ref p_PassRef, Ref p_ShadowBuffer, Resources::RefList& p_Created)
{
  const glm::uvec3 resolution = Settings::getVolumetricsSettings().volumeResolution;
  const RefPair accumBuffers = TESSELR_VOLUMETRICS(accumBufferRefs, p_PassRef);
  const RefPair lightingBuffers = TESSELR_VOLUMETRICS(lightingBufferRefs, p_PassRef);
  const Ref scatterBuffer = TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef);
  RefPair& accumCommands = TESSELR_VOLUMETRICS(accumComputeCommandRefs, p_PassRef);
  for (uint32_t slot = 0u; slot < 2u; ++slot)
  {
    const Ref command = ComputeCommand::create(Foundation::Name("VolumetricsAccum"), findProgram("volumetrics.comp"));
    accumCommands.refs[slot] = command;
    if (!command.isValid())
      continue;
    bindImage(command, "outputTex", accumBuffers.refs[slot], kLinearClamp);
    // 1 - slot names the other history volume: command 0 writes volume 0 and reads volume 1,
    // command 1 the reverse. A dispatch therefore never reads the accumulation volume it is
    // writing.
    bindImage(command, "prevOutputTex", accumBuffers.refs[1u - slot], kLinearClamp);
    bindImage(command, "lightingTex", lightingBuffers.refs[slot], kLinearClamp);
    bindImage(command, "prevLightingTex", lightingBuffers.refs[1u - slot], kLinearClamp);
    bindImage(command, "noiseTex", Image::findByName(Foundation::Name("renderer_noise_filmgrain")), kNearestClamp);
    SOA_RES(ComputeCommand, descDispatchSize, command) = accumulationGroupCount(resolution);
    // A missing shadow buffer is expected here and skipped without reaching the assert in
    // bindImage; init records it in shadowBufferBound, and render then does not dispatch this
    // command.
    if (p_ShadowBuffer.isValid())
      bindImage(command, "shadowBufferTex", p_ShadowBuffer, kShadowSampler);
    bindBuffer(command, "lightBuffer", LightClustering::getBufferForBinding(LightClustering::ms_LightBufferRef),
               Resources::kNoUniformSlot, Resources::kWholeBufferRange);
    bindBuffer(command, "extendedLightBuffer", LightClustering::getBufferForBinding(LightClustering::ms_ExtendedLightBufferRef),
               Resources::kNoUniformSlot, Resources::kWholeBufferRange);
    bindBuffer(command, "fogVolumeBuffer", LightClustering::getBufferForBinding(LightClustering::ms_FogVolumeBufferRef),
               Resources::kNoUniformSlot, Resources::kWholeBufferRange);
    bindBuffer(command, "resourceIndexBuffer", LightClustering::getBufferForBinding(LightClustering::ms_ResourceIndexBufferRef),
               Resources::kNoUniformSlot, Resources::kWholeBufferRange);
    // The range must equal the size of the block that render writes for this command, so a change
    // to VolumetricsAccumInstanceData reaches both places through sizeof.
    bindBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               uint32_t(sizeof(VolumetricsAccumInstanceData)));
    bindBuffer(command, "irradianceGridBuffer", Irradiance::findIrradianceGridBuffer(), Resources::kNoUniformSlot,
               Resources::kWholeBufferRange);
    p_Created.push_back(command);
  }
  RefPair& scatterCommands = TESSELR_VOLUMETRICS(scatterComputeCommandRefs, p_PassRef);
  for (uint32_t slot = 0u; slot < 2u; ++slot)
  {
    const Ref command = ComputeCommand::create(Foundation::Name("VolumetricsScatter"), findProgram("volumetrics_scatter.comp"));
    scatterCommands.refs[slot] = command;
    if (!command.isValid())
      continue;
    // The scatter command of a slot reads the accumulation volume that the same slot's
    // accumulation command has just written. Both scatter commands write the one shared scatter
    // volume.
    bindImage(command, "inputTex", accumBuffers.refs[slot], kLinearClamp);
    bindImage(command, "outputTex", scatterBuffer, kLinearClamp);
    bindBuffer(command, "PerInstance", UniformManager::ms_PerInstanceUniformBuffer, Resources::kPerInstanceCompute,
               uint32_t(sizeof(VolumetricsScatterInstanceData)));
    SOA_RES(ComputeCommand, descDispatchSize, command) = scatterGroupCount(resolution);
    p_Created.push_back(command);
  }
}

// Checks four commands and five volumes. init uses it to find a set-up that ran out of pool
// entries, and render uses it to skip a frame if one of them has since been destroyed.
bool allAlive(Ref p_PassRef)
{
  const RefPair accumCommands = TESSELR_VOLUMETRICS(accumComputeCommandRefs, p_PassRef);
  const RefPair scatterCommands = TESSELR_VOLUMETRICS(scatterComputeCommandRefs, p_PassRef);
  const RefPair accum = TESSELR_VOLUMETRICS(accumBufferRefs, p_PassRef);
  const RefPair lighting = TESSELR_VOLUMETRICS(lightingBufferRefs, p_PassRef);
  for (uint32_t slot = 0u; slot < 2u; ++slot)
    if (!ComputeCommand::isAlive(accumCommands.refs[slot]) || !ComputeCommand::isAlive(scatterCommands.refs[slot]) ||
        !Image::isAlive(accum.refs[slot]) || !Image::isAlive(lighting.refs[slot]))
      return false;
  return Image::isAlive(TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef));
}

// The camera and first view of the frustum set; false when the set names none this frame.
bool readView(uint8_t p_FrustumSetIndex, VolumetricsView& p_View)
{
  using Resources::Camera;
  using Resources::Frustum;
  // Each index is checked before it is used, and p_View is filled only after the last check, so a
  // false result leaves it untouched.
  if (p_FrustumSetIndex >= System::ms_FrustumSets.size())
    return false;
  const FrustumSet& set = System::ms_FrustumSets[p_FrustumSetIndex];
  if (set.frustumCount == 0u || set.frustumIndices[0] >= System::ms_FrameFrustums.size() || !Camera::isAlive(set.cameraRef))
    return false;
  // Only the first frustum of the set is used, even if the set holds more.
  const Ref frustum = System::ms_FrameFrustums[set.frustumIndices[0]];
  if (!Frustum::checkRef(frustum))
    return false;
  p_View.viewProjection = SOA_RES(Frustum, viewProjectionMatrix, frustum);
  p_View.inverseViewProjection = SOA_RES(Frustum, inverseViewProjectionMatrix, frustum);
  p_View.inverseProjection = SOA_RES(Frustum, inverseProjectionMatrix, frustum);
  const Resources::FrustumFloats24& corners = SOA_RES(Frustum, viewSpaceCorners, frustum);
  // The 24 floats are eight corners stored as x, y, z in turn: corner 3 is read from values 9, 10
  // and 11.
  for (uint32_t i = 0u; i < 8u; ++i)
    p_View.viewSpaceCorners[i] = glm::vec3(corners.values[i * 3u], corners.values[i * 3u + 1u], corners.values[i * 3u + 2u]);
  p_View.nearClip = SOA_RES(Camera, descNearPlane, set.cameraRef);
  p_View.farClip = SOA_RES(Camera, descFarPlane, set.cameraRef);
  p_View.cameraPosition = SOA_RES(Camera, descPosition, set.cameraRef);
  return true;
}

// The slot selects between the two history volumes and is ignored for the scatter volume, which
// exists once.
Ref volumeOf(Ref p_PassRef, VolumetricsVolume p_Volume, uint32_t p_Slot)
{
  switch (p_Volume)
  {
  case VolumetricsVolume::kAccumulation:
    return TESSELR_VOLUMETRICS(accumBufferRefs, p_PassRef).refs[p_Slot];
  case VolumetricsVolume::kLighting:
    return TESSELR_VOLUMETRICS(lightingBufferRefs, p_PassRef).refs[p_Slot];
  default:
    return TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef);
  }
}

// Records the table entries from p_First up to but not including p_End. The table is written once
// for both slots: an entry names a kind of volume, and p_Slot turns it into this frame's image.
void recordBarriers(VkCommandBuffer p_CommandBuffer, Ref p_PassRef, uint32_t p_Slot, uint32_t p_First, uint32_t p_End)
{
  for (uint32_t i = p_First; i < p_End; ++i)
  {
    const VolumetricsBarrier& barrier = kVolumetricsBarriers[i];
    const Ref image = volumeOf(p_PassRef, barrier.volume, p_Slot);
    recordPassImageBarrier(p_CommandBuffer, image, barrier.oldLayout, barrier.newLayout, barrier.sourceStages, barrier.targetStages,
                           0u, SOA_RES(Image, descMipLevelCount, image), 0u, SOA_RES(Image, descLayerCount, image));
  }
}

// A pass that is switched off, or has no view to light this frame, leaves the scatter volume as fog
// that scatters nothing and hides nothing, so that its readers show the scene unfogged rather than
// whatever the memory held, in the layout they read it in.
void clearScatterVolume(VkCommandBuffer p_CommandBuffer, Ref p_PassRef)
{
  const Ref scatter = TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef);
  // Before the image has its GPU objects there is nothing to clear, and without a command buffer
  // nowhere to record it.
  if (p_CommandBuffer == VK_NULL_HANDLE || !Image::isAlive(scatter) || !Image::areInternalResourcesCreated(scatter))
    return;
  // Starting from the undefined layout drops the old content, which the clear overwrites anyway,
  // and so works whatever layout the last frame left the volume in.
  recordPassImageBarrier(p_CommandBuffer, scatter, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, 0u, 1u);
  // Zero colour adds no scattered light, and an alpha of 1 lets the whole scene through. Clearing
  // alpha to 0 would hide the scene instead.
  const VkClearColorValue noFog = {{0.0f, 0.0f, 0.0f, 1.0f}};
  const VkImageSubresourceRange range = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
  vkCmdClearColorImage(p_CommandBuffer, SOA_RES(Image, vkImage, scatter), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &noFog, 1u, &range);
  recordPassImageBarrier(p_CommandBuffer, scatter, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
                         VK_PIPELINE_STAGE_TRANSFER_BIT, kShaderStagesVfc, 0u, 1u, 0u, 1u);
}

// The profiler scope encloses the debug region, and the two are closed in reverse order so that
// they stay nested around the dispatch.
void dispatchStage(uint16_t p_CommandBufferIndex, Ref p_CommandRef, const char* p_Label, uint64_t p_GpuToken)
{
  const Profiler::ScopeToken scope = Profiler::enterGpu(p_GpuToken);
  DebugMarkers::beginRegion(p_Label);
  ComputeCommandDispatcher::dispatchComputeCommand(p_CommandBufferIndex, p_CommandRef);
  DebugMarkers::endRegion();
  Profiler::leaveGpu(scope);
}
} // namespace

// Rounds up so that a partly filled group at the edge is still dispatched. The shift by 2 divides
// by four and so must match kAccumulationGroupSize: with a size of 4, an axis of 90 cells gives
// (90 + 3) >> 2 = 23 groups, where plain division would give 22 and leave two cells unlit.
glm::uvec3 accumulationGroupCount(const glm::uvec3& p_VolumeResolution)
{
  return (p_VolumeResolution + glm::uvec3(kAccumulationGroupSize - 1u)) >> 2u;
}

// The same rounding with a shift by 3, which must match kScatterGroupSize: with a size of 8, 90
// cells give 97 >> 3 = 12 groups. Depth gets a single group because the shader integrates along it
// front to back.
glm::uvec3 scatterGroupCount(const glm::uvec3& p_VolumeResolution)
{
  return glm::uvec3((p_VolumeResolution.x + kScatterGroupSize - 1u) >> 3u, (p_VolumeResolution.y + kScatterGroupSize - 1u) >> 3u, 1u);
}

// Maps a sample from 0..1 to an offset of at most half a cell either way, in units of the whole
// volume. On an axis of 128 cells a sample of 0.75 gives 0.5 * (0.5 / 128), about 0.00195, which
// is a quarter of a cell. No axis of the resolution may be zero. The w component is left at 0 for
// buildAccumulationBlock to fill.
glm::vec4 computeJitter(const glm::vec3& p_HaltonSample, const glm::uvec3& p_VolumeResolution)
{
  const glm::vec3 resolution(p_VolumeResolution);
  return glm::vec4((2.0f * p_HaltonSample - 1.0f) * (0.5f / resolution), 0.0f);
}

// Gathers the camera data and copies the rest from the shared uniform parameters as they stand at
// the time of the call, so this frame's values must already be in place. Parameters are found by
// name through offsetOf.
VolumetricsAccumInstanceData buildAccumulationBlock(const VolumetricsView& p_View, const glm::mat4& p_PreviousViewProjection,
                                                    uint32_t p_FrameCounter, const glm::uvec3& p_VolumeResolution)
{
  using namespace UniformLayout;
  const auto vec = [](uint32_t p_Offset) { return UniformManager::readParameter<glm::vec4>(p_Offset); };
  VolumetricsAccumInstanceData block;
  block.inverseViewProjection = p_View.inverseViewProjection;
  block.inverseProjection = p_View.inverseProjection;
  // On the first frame no earlier matrix has been stored, so the current one stands in and
  // reprojection sees no camera movement.
  block.previousViewProjection = p_FrameCounter == 0u ? p_View.viewProjection : p_PreviousViewProjection;
  block.jitter = computeJitter(glm::vec3(vec(offsetOf("HaltonSamples"))), p_VolumeResolution);
  // Set to 0 on the first frame, when the other slot has not been written yet, and to 1 once there
  // is history to blend with.
  block.jitter.w = p_FrameCounter == 0u ? 0.0f : 1.0f;
  block.nearFar = glm::vec4(p_View.nearClip, p_View.farClip, 0.0f, 0.0f);
  const glm::vec3* c = p_View.viewSpaceCorners;
  // Width and height of the two ends of the frustum: x and y come from corners 1 to 3, z and w
  // from corners 5 to 7. This relies on corners 2 and 3 differing along x and corners 1 and 2
  // along y, and likewise for the second four.
  block.nearFarWidthHeight = glm::vec4(c[3].x - c[2].x, c[2].y - c[1].y, c[7].x - c[6].x, c[6].y - c[5].y);
  block.cameraPosition = glm::vec4(p_View.cameraPosition, 1.0f);
  block.directionalLightDirWS = vec(offsetOf("DirectionalLightDirWS"));
  block.directionalLightColorAndIntensity = vec(offsetOf("DirectionalLightColorAndIntensity"));
  block.directionalLightProjectorParams = vec(offsetOf("DirectionalLightProjectorParams"));
  block.directionalLightProjectorTransform = vec(offsetOf("DirectionalLightProjectorTransform"));
  block.directionalLightProjectorViewProjMatrix = UniformManager::readParameter<glm::mat4>(offsetOf("DirectionalLightProjectorViewProjMatrix"));
  // The length comes from the block's own array, so the parameter in the shared data must be at
  // least that long. The two matrix arrays below are copied the same way.
  memcpy(block.skyModelSH, UniformManager::ms_UniformParameterData + offsetOf("SkyModelSH"), sizeof(block.skyModelSH));
  block.frameParameters0 = vec(offsetOf("FrameParameters0"));
  block.volumetricsParameters0 = vec(offsetOf("VolumetricsParameters0"));
  block.volumetricsParameters1 = vec(offsetOf("VolumetricsParameters1"));
  block.volumetricsParameters2 = vec(offsetOf("VolumetricsParameters2"));
  memcpy(block.pssmViewProjectionMatrices, UniformManager::ms_UniformParameterData + offsetOf("PSSMViewProjectionMatrices"),
         sizeof(block.pssmViewProjectionMatrices));
  memcpy(block.localLightViewProjectionMatrices,
         UniformManager::ms_UniformParameterData + offsetOf("LocalLightViewProjectionMatrices"),
         sizeof(block.localLightViewProjectionMatrices));
  block.shadowParameters0 = vec(offsetOf("ShadowParameters0"));
  block.lightingWeights0 = vec(offsetOf("LightingWeights0"));
  block.irradianceGridWorldPosition = vec(offsetOf("IrradianceGridWorldPosition"));
  block.irradianceGridHalfExtents = vec(offsetOf("IrradianceGridHalfExtents"));
  block.irradianceGridResolution = vec(offsetOf("IrradianceGridResolution"));
  block.temporalParameters = vec(offsetOf("TemporalParameters"));
  return block;
}

// Taken from the finished accumulation block rather than read again, so both dispatches of a frame
// work with the same camera and fog parameters.
VolumetricsScatterInstanceData buildScatterBlock(const VolumetricsAccumInstanceData& p_Accumulation)
{
  VolumetricsScatterInstanceData block;
  block.inverseViewProjection = p_Accumulation.inverseViewProjection;
  block.cameraPosition = p_Accumulation.cameraPosition;
  block.volumetricsParameters0 = p_Accumulation.volumetricsParameters0;
  block.volumetricsParameters2 = p_Accumulation.volumetricsParameters2;
  block.nearFar = p_Accumulation.nearFar;
  return block;
}

// Both names are required. A null or non-object description returns false without a message;
// otherwise the first missing key is logged, and the shadow pass name is not looked at if the
// pass's own name is missing.
bool readDescription(const Foundation::JsonValue* p_Description, VolumetricsDescription& p_Result)
{
  if (p_Description == nullptr || !p_Description->IsObject())
    return false;
  const bool named = readStringKey(*p_Description, "<unnamed>", "name", p_Result.name);
  const char* passName = named ? p_Result.name.c_str() : "<unnamed>";
  const char* missingKey = !named ? "name" : nullptr;
  if (named && !readStringKey(*p_Description, passName, "shadowRenderPassName", p_Result.shadowRenderPassName))
    missingKey = "shadowRenderPassName";
  if (missingKey == nullptr)
    return true;
  Logging::logMessage(Logging::kError, "Volumetrics pass '%s' has no text \"%s\", its step is skipped...", passName, missingKey);
  return false;
}

// The order matters: volumes come first because the commands bind them, and the shadow buffer is
// looked up before the commands because it is bound while they are created. The render function is
// installed last, after everything has proved alive.
void init(Ref p_PassRef, const Foundation::JsonValue* p_Description)
{
  static const uint32_t s_TypeName = Foundation::Name("Volumetrics").m_Hash;
  VolumetricsDescription description;
  // The description is read first, so the base of the pass is not set up for one that lacks a
  // name.
  if (!readDescription(p_Description, description) || !initRenderPassBase<VolumetricsPool>(p_PassRef, p_Description))
  {
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  const Foundation::String& name = description.name;
  const Foundation::String& shadowPassName = description.shadowRenderPassName;

  Resources::RefList volumes;
  createVolumes(p_PassRef, name, volumes);
  Image::createInternalResources(volumes);
  for (const Ref volume : volumes)
    Resources::StreamingSystem::registerImage(volume);

  // The lookup happens only here, so the Shadows pass must already have its image. One that
  // appears later is not picked up by these commands.
  const Ref shadowBuffer = findShadowBuffer(name.c_str(), shadowPassName.c_str());
  // Also 1 for the unshadowed default image. It is 0 only when no image could be bound at all, and
  // render then clears the scatter volume instead of dispatching.
  TESSELR_VOLUMETRICS(shadowBufferBound, p_PassRef) = shadowBuffer.isValid() ? 1u : 0u;
  Resources::RefList commands;
  createCommands(p_PassRef, shadowBuffer, commands);
  ComputeCommand::createInternalResources(commands);
  TESSELR_VOLUMETRICS(frameCounter, p_PassRef) = 0u;
  if (!allAlive(p_PassRef))
  {
    Logging::logMessage(Logging::kError, "Render pass '%s' is not created (a resource pool is exhausted), its step is skipped...",
                        name.c_str());
    // The Refs made so far stay in the pass's columns, where deinit finds them and releases those
    // that are alive.
    removeRenderFunction(s_TypeName, p_PassRef);
    return;
  }
  installRenderFunction<VolumetricsPool>(p_PassRef, &render);
}

// Commands are released before the volumes they are bound to. For each group the Refs are first
// copied into a list and the columns reset, so a second call finds only invalid Refs.
void deinit(Ref p_PassRef)
{
  if (!VolumetricsPool::checkRef(p_PassRef))
    return;
  deinitBase<VolumetricsPool>(p_PassRef);
  // Invalid and dead Refs are passed over: a set-up that stopped early, and a second call.
  RefPair& accumCommands = TESSELR_VOLUMETRICS(accumComputeCommandRefs, p_PassRef);
  RefPair& scatterCommands = TESSELR_VOLUMETRICS(scatterComputeCommandRefs, p_PassRef);
  const Resources::RefList commands = {accumCommands.refs[0], accumCommands.refs[1], scatterCommands.refs[0],
                                       scatterCommands.refs[1]};
  accumCommands = RefPair();
  scatterCommands = RefPair();
  releasePassResources<ComputeCommand>(commands);

  RefPair& accum = TESSELR_VOLUMETRICS(accumBufferRefs, p_PassRef);
  RefPair& lighting = TESSELR_VOLUMETRICS(lightingBufferRefs, p_PassRef);
  Ref& scatter = TESSELR_VOLUMETRICS(scatterBufferRef, p_PassRef);
  const Resources::RefList volumes = {accum.refs[0], accum.refs[1], lighting.refs[0], lighting.refs[1], scatter};
  accum = RefPair();
  lighting = RefPair();
  scatter = Ref();
  Resources::RefList withObjects;
  // Volumes whose GPU objects were never created must not go to destroyImages, but their pool
  // entries still have to be freed, hence the second loop over the full list.
  for (const Ref volume : volumes)
    if (Image::isAlive(volume) && Image::isCompatible(volume) && Image::areInternalResourcesCreated(volume))
      withObjects.push_back(volume);
  if (!withObjects.empty())
    Image::destroyImages(withObjects);
  for (const Ref volume : volumes)
    if (Image::isAlive(volume) && Image::isCompatible(volume))
    {
      // The GPU objects must be gone before the pool entry is given up, as the entry holds the
      // handles to them.
      TESSELR_ASSERT(false == Image::areInternalResourcesCreated(volume));
      Image::destroyResource(volume);
    }
}

// Either clears the scatter volume, records nothing, or runs both dispatches with their barriers.
// Only the last path advances the frame counter and stores the view matrix.
void render(Ref p_PassRef, uint8_t p_FrustumSetIndex, float /*p_DeltaTime*/)
{
  static const RenderPassFrameType s_FrameType("Volumetrics");
  static const uint64_t s_AccumulationToken = Profiler::getGpuToken("GPU", "Volumetrics Accumulation Pass", kStageGpuColor);
  static const uint64_t s_ScatterToken = Profiler::getGpuToken("GPU", "Volumetrics Scatter Pass", kStageGpuColor);
  RenderPassFrame frame = RenderPassFrame::open<VolumetricsPool>(s_FrameType, p_PassRef, RenderPassFrame::kClearsWhenSwitchedOff);
  if (frame.clearDue())
  {
    // Switched off: the lighting reads an empty scatter volume, not an older frame's.
    clearScatterVolume(frame.commandBuffer(), p_PassRef);
    frame.switchOffClearRecorded();
  }
  if (!frame.records())
    return;
  // Repeated each frame, since the accumulation command has no shadow image bound and must not be
  // dispatched.
  if (TESSELR_VOLUMETRICS(shadowBufferBound, p_PassRef) == 0u)
  {
    clearScatterVolume(frame.commandBuffer(), p_PassRef);
    return;
  }
  const VkCommandBuffer commandBuffer = frame.commandBuffer();
  if (commandBuffer == VK_NULL_HANDLE || !allAlive(p_PassRef))
    return;
  // A frame without a camera to light the volumes for leaves them and the history as they are.
  VolumetricsView view;
  if (!readView(p_FrustumSetIndex, view))
  {
    clearScatterVolume(commandBuffer, p_PassRef);
    return;
  }

  uint32_t& frameCounter = TESSELR_VOLUMETRICS(frameCounter, p_PassRef);
  // The counter's lowest bit picks the slot: frames 0, 1, 2 use slots 0, 1, 0. As frames that
  // return early do not count, the other slot still holds the result of the last recorded frame.
  const uint32_t slot = frameCounter & 1u;
  const Ref accumCommand = TESSELR_VOLUMETRICS(accumComputeCommandRefs, p_PassRef).refs[slot];
  const Ref scatterCommand = TESSELR_VOLUMETRICS(scatterComputeCommandRefs, p_PassRef).refs[slot];

  glm::mat4& previous = TESSELR_VOLUMETRICS(prevViewProjectionMatrix, p_PassRef);
  const VolumetricsAccumInstanceData accumulation =
      buildAccumulationBlock(view, previous, frameCounter, Settings::getVolumetricsSettings().volumeResolution);
  // Must follow the block above, which still needs the matrix of the last recorded frame; storing
  // it earlier would make the previous and current matrices equal and lose all camera movement.
  previous = view.viewProjection;
  UniformManager::writeComputePerInstanceData(Resources::RefList(1u, accumCommand), &accumulation, uint32_t(sizeof(accumulation)));
  const VolumetricsScatterInstanceData scatter = buildScatterBlock(accumulation);
  UniformManager::writeComputePerInstanceData(Resources::RefList(1u, scatterCommand), &scatter, uint32_t(sizeof(scatter)));

  // The barrier table is split into three runs by end positions, not by counts: entries up to
  // kBarriersBeforeAccumulation come before the first dispatch, those up to kBarriersBeforeScatter
  // between the two, and the rest after the second. A new entry must go into the right run and
  // move the later end positions.
  recordBarriers(commandBuffer, p_PassRef, slot, 0u, kBarriersBeforeAccumulation);
  dispatchStage(frame.commandBufferIndex(), accumCommand, "Volumetrics Accumulation Pass", s_AccumulationToken);
  recordBarriers(commandBuffer, p_PassRef, slot, kBarriersBeforeAccumulation, kBarriersBeforeScatter);
  dispatchStage(frame.commandBufferIndex(), scatterCommand, "Volumetrics Scatter Pass", s_ScatterToken);
  recordBarriers(commandBuffer, p_PassRef, slot, kBarriersBeforeScatter, uint32_t(std::size(kVolumetricsBarriers)));
  // Done last, because a frame that gave up earlier has written no history. Should the counter
  // wrap to 0, the slots keep alternating, and one frame is treated as the first and ignores its
  // history.
  ++frameCounter;
}
} // namespace Tessel::Renderer::RenderPasses::Volumetrics
