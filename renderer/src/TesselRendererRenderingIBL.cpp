/*
 * Renders light probes as cubemaps and turns them into spherical harmonics or prefiltered DDS
 * files. Requests collect in a pending list; update, on the render thread, captures their faces
 * and pushes complete records to one bounded queue, a low-priority thread processes them into a
 * second one, and update hands the results to the callbacks. Irradiance probes skip the capture
 * while the ray tracer is available. The pending list, counters and callbacks have no lock, so
 * requests and updates must come from one thread.
 */
#include "TesselRendererRenderingIBL.h"

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererVulkanState.h"
#include "platform/TesselRendererPlatformProcess.h"

#include <glm/gtc/quaternion.hpp>
#include <vulkan/vulkan.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Tessel::Renderer::Rendering::IBL
{
RenderFrameFunction ms_RenderFrameFunction = nullptr;

namespace
{
using Resources::Buffer;
using Resources::Image;
using Resources::Ref;

constexpr float kS = 0.70710677f;
// Indexed by cube face, in the order the captured faces are stored, and given as w, x, y, z:
// quarter turns about y for 0 and 1, about x for 2 and 3, no turn for 4 and a half turn about y
// for 5.
const glm::quat kFaceOrientations[6] = {
    glm::quat(kS, 0.0f, -kS, 0.0f), glm::quat(kS, 0.0f, kS, 0.0f), glm::quat(kS, kS, 0.0f, 0.0f),
    glm::quat(kS, -kS, 0.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::quat(-4.371139e-08f, 0.0f, -1.0f, 0.0f),
};

// A bounded queue between the render thread and the processing thread; it refuses entries
// when full instead of overwriting the oldest.
class ProbeQueue
{
public:
  bool full() const { return m_Records.size() >= kProbeQueueCapacity; }
  bool empty() const { return m_Records.empty(); }
  size_t size() const { return m_Records.size(); }
  // Does not check the capacity itself; callers ask full() first, under the mutex.
  void push(ProbeRecord&& p_Record) { m_Records.push_back(std::move(p_Record)); }
  // Needs a queue with at least one entry, since front() of an empty deque is undefined.
  ProbeRecord pop()
  {
    ProbeRecord record = std::move(m_Records.front());
    m_Records.pop_front();
    return record;
  }

private:
  std::deque<ProbeRecord> m_Records;
};

struct ModuleState
{
  Foundation::Vector<ProbeRecord> pending;
  // Counts probes from their request until their result is taken out, so it stays above 0 while
  // the last ones are still being processed.
  uint32_t pendingCount = 0u;
  // The peak of pendingCount since an update last found it at 0; the progress fractions are
  // divided by it.
  uint32_t maxPendingCount = 0u;
  uint32_t capturedCount = 0u;
  uint32_t deliveredCount = 0u;
  Foundation::Vector<ProbesProcessedCallback> callbacks;
  // Guards both queues, the running flag and the coefficient records.
  std::mutex mutex;
  std::condition_variable workAvailable;
  std::condition_variable resultSpace;
  ProbeQueue captureDone;
  ProbeQueue results;
  bool running = false;
  std::thread thread;
  std::unordered_map<uint64_t, SHCoefficients> coefficients;
};

ModuleState& state()
{
  static ModuleState s_State;
  return s_State;
}

// Packs type, generation and id into one key: type 2, generation 3, id 5 give 0x0002000300000005.
// The generation keeps a probe that reuses an id from finding the coefficients of its predecessor.
// The parts stay apart only while the generation fits 16 bits and the id 32.
uint64_t refKey(Ref p_Ref)
{
  return (uint64_t(p_Ref.d.typeId) << 48u) | (uint64_t(p_Ref.d.generationId) << 32u) | p_Ref.d.id;
}

Foundation::String probeName(Ref p_Ref)
{
  if (p_Ref.d.typeId == Resources::ResourceType::kIrradianceProbe)
    return Resources::Internal::nameText(SOA_RES(Resources::IrradianceProbe, name, p_Ref)).c_str();
  if (p_Ref.d.typeId == Resources::ResourceType::kSpecularProbe)
    return Resources::Internal::nameText(SOA_RES(Resources::SpecularProbe, name, p_Ref)).c_str();
  return "<unknown_name>";
}

// Takes captures one at a time and, while running, hands on each record even if processing
// produced nothing, so that the pending count can fall to 0. After shutdown clears the running
// flag it still works through the captures left in the queue before it ends.
void processingThread()
{
  ModuleState& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  while (true)
  {
    s.workAvailable.wait(lock, [&s]() { return !s.running || !s.captureDone.empty(); });
    if (s.captureDone.empty())
      break; // stopped with nothing left
    ProbeRecord record = s.captureDone.pop();
    // The mutex is free during the slow part, so the render thread can go on. It also has to be,
    // because storing coefficients locks the same non-recursive mutex.
    lock.unlock();
    Internal::processProbe(record);
    lock.lock();
    // The render thread drains the results every update; wait for room rather than lose a probe.
    s.resultSpace.wait(lock, [&s]() { return !s.running || !s.results.full(); });
    // Full here means the wait ended through shutdown, which discards the results anyway.
    if (!s.results.full())
      s.results.push(std::move(record));
  }
}

// Blocks until the converter has exited. A failure is logged and returned; the callers here go on
// regardless, with the file as it stands on disk.
bool runConverter(const char* p_First, const char* p_Second, const char* p_Third, const Foundation::String& p_Path)
{
  const Foundation::String program = Settings::ms_WorkingDirectory + "tools/texconv";
  const char* arguments[] = {"texconv", p_First, p_Second, p_Third, p_Path.c_str(), nullptr};
  const int exitCode = Platform::runProcessAndWait(program.c_str(), arguments);
  if (exitCode != 0)
  {
    Logging::logMessage(Logging::kWarning, "Texture converter '%s' failed on '%s' (exit code %d)!", program.c_str(), p_Path.c_str(),
                        exitCode);
    return false;
  }
  return true;
}

// Copies level 0 of the image (shader-read layout) into one face of the record's texture.
void readBackFace(Ref p_ImageRef, Textures::Texture& p_Texture, uint32_t p_Face)
{
  // The copy size comes from the texture, so the image must be at least this large.
  const glm::uvec3 extent = p_Texture.extent(0u);
  const Ref bufferRef = Buffer::createResource(Foundation::Name("ProbeReadBackBuffer"));
  if (!bufferRef.isValid())
    return;
  SOA_RES(Buffer, descBufferType, bufferRef) = Resources::BufferType::kStorage;
  SOA_RES(Buffer, descMemoryPoolType, bufferRef) = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
  SOA_RES(Buffer, descMemoryPoolTag, bufferRef) = uint8_t(Memory::GpuMemoryLifetime::kVolatile);
  // Four 16-bit channels make 8 bytes per texel, so a 256 x 256 face takes 524288 bytes; the
  // texture must have that format.
  SOA_RES(Buffer, descSizeInBytes, bufferRef) = extent.x * extent.y * 8u;
  Resources::RefList buffers(1u, bufferRef);
  Buffer::createInternalResources(buffers);
  // A read-back buffer whose memory was refused takes no copy: it would write through it.
  const bool hasMemory = SOA_RES(Buffer, vkBuffer, bufferRef) != VK_NULL_HANDLE &&
                         SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, bufferRef).mappedData != nullptr;
  if (!hasMemory)
    Logging::logMessage(Logging::kError, "Cannot read back a face of probe image '%s': the GPU memory of its %u bytes could not be allocated",
                        Resources::Internal::nameText(SOA_RES(Image, name, p_ImageRef)).c_str(), extent.x * extent.y * 8u);
  const uint16_t entry =
      hasMemory ? CommandBufferManagerVulkan::allocatePrimaryCommandBuffer(DeviceQueueHint::kGraphicsAndCompute) : CommandBufferManagerVulkan::kInvalidEntry;
  bool copied = false;
  if (entry != CommandBufferManagerVulkan::kInvalidEntry)
  {
    CommandBufferManagerVulkan::beginPrimaryCommandBuffer(entry);
    const VkCommandBuffer commandBuffer = CommandBufferManagerVulkan::getCommandBuffer(entry);
    VkImageMemoryBarrier barrier = {};
    barrier.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
    barrier.oldLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    barrier.srcAccessMask = VK_ACCESS_SHADER_READ_BIT;
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = SOA_RES(Image, vkImage, p_ImageRef);
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 1u, 0u, 1u};
    vkCmdPipelineBarrier(commandBuffer, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 0u, nullptr, 0u,
                         nullptr, 1u, &barrier);
    VkBufferImageCopy region = {};
    region.bufferRowLength = extent.x;
    region.bufferImageHeight = extent.y;
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0u, 0u, 1u};
    region.imageExtent = {extent.x, extent.y, 1u};
    vkCmdCopyImageToBuffer(commandBuffer, barrier.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, SOA_RES(Buffer, vkBuffer, bufferRef), 1u,
                           &region);
    CommandBufferManagerVulkan::endPrimaryCommandBuffer(entry);
    copied = CommandBufferManagerVulkan::submitAndWait(entry, DeviceQueueHint::kGraphicsAndCompute);
    CommandBufferManagerVulkan::releaseCommandBuffer(entry);
  }
  // The lookup itself reports a buffer without mapped memory, once.
  const void* mapped = hasMemory ? Buffer::getMappedMemory(bufferRef) : nullptr;
  if (copied && mapped != nullptr)
    memcpy(p_Texture.data(0u, p_Face, 0u), mapped, size_t(extent.x) * extent.y * 8u);
  // A copy that was waited for is done with the memory: it goes back at once, not after the
  // frames in flight.
  if (copied)
    Memory::GpuMemoryManagerVulkan::freeNow(SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, bufferRef));
  Buffer::destroyInternalResources(buffers);
  Buffer::destroyResource(bufferRef);
  Vulkan::freeGpuMemoryWithTag(uint8_t(Memory::GpuMemoryLifetime::kVolatile));
}
} // namespace

namespace Internal
{
// Gives "media/sp_Town_Hall.dds" below the working directory for a specular probe "Hall" with
// prefix "Town", and "media/ip_town_hall.dds" for an irradiance probe. The working directory must
// end with a separator.
Foundation::String buildProbePath(const Foundation::String& p_WorkingDirectory, uint16_t p_TypeId, const char* p_Prefix,
                                  const char* p_Name)
{
  const bool irradiance = p_TypeId == Resources::ResourceType::kIrradianceProbe;
  Foundation::String path = p_WorkingDirectory + "media/" + (irradiance ? "ip_" : "sp_") + p_Prefix + "_" + p_Name + ".dds";
  if (irradiance)
    for (char& c : path)
      c = char(std::tolower(static_cast<unsigned char>(c)));
  return path;
}

// Renders the faces from p_FirstFace up to, not including, p_EndFace, by borrowing the active
// camera and global render state and running whole frames. Each call saves and restores that state
// itself, so update can capture one face now and the next in a later call, with ordinary scene
// frames between them.
void captureCubemapFaces(ProbeRecord& p_Record, uint32_t p_FirstFace, uint32_t p_EndFace)
{
  uint8_t* passFlags = System::findRenderPassFlags("GenericFullscreen", "DownsampleCubemaps");
  TESSELR_ASSERT(passFlags != nullptr && "cubemapRenderPassRef.isValid()");
  if (passFlags != nullptr)
    *passFlags &= uint8_t(~kRenderPassInactive);
  const auto imageIt = Image::ms_NameResourceMap.find(Foundation::Name("LightingBufferCubemaps").m_Hash);
  const Ref imageRef = imageIt != Image::ms_NameResourceMap.end() ? imageIt->second : Ref();
  using Resources::Camera;
  const auto cameraIt = Camera::ms_NameResourceMap.find(Foundation::Name("ActiveCamera").m_Hash);
  const Ref activeCameraRef = cameraIt != Camera::ms_NameResourceMap.end() ? cameraIt->second : Ref();
  TESSELR_ASSERT(activeCameraRef.isValid() && "Camera is valid");

  float aspect = 1.0f;
  float fieldOfView = 1.5707964f;
  glm::vec3 position(0.0f);
  glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
  Ref frustumRef;
  if (activeCameraRef.isValid())
  {
    aspect = SOA_RES(Camera, descAspectRatio, activeCameraRef);
    fieldOfView = SOA_RES(Camera, descFieldOfView, activeCameraRef);
    position = SOA_RES(Camera, descPosition, activeCameraRef);
    rotation = SOA_RES(Camera, descRotation, activeCameraRef);
    frustumRef = SOA_RES(Camera, frustumRef, activeCameraRef);
    // A square view of 90 degrees, pi / 2 = 1.5707964, covers exactly one cube face, so six of
    // them close the sphere.
    SOA_RES(Camera, descAspectRatio, activeCameraRef) = 1.0f;
    SOA_RES(Camera, descFieldOfView, activeCameraRef) = 1.5707964f;
  }
  // Volumetric light would fill the probe with the fog in front of the camera's own view.
  Foundation::Vector<uint8_t*> volumetricsFlags = System::findRenderPassFlagsOfType("Volumetrics");
  // Remembers which passes were already inactive, so that restoring does not switch them on.
  Foundation::Vector<uint8_t> volumetricsWasInactive;
  for (uint8_t* flags : volumetricsFlags)
  {
    volumetricsWasInactive.push_back(uint8_t(*flags & kRenderPassInactive));
    *flags |= kRenderPassInactive;
  }
  // The capture frames are the renderer's own: no swap chain image is taken or shown for them.
  const bool renderToWindows = System::ms_RenderToWindows;
  System::ms_RenderToWindows = false;
  const bool occlusionCulling = Settings::getGeneralQualitySettings().occlusionCullingEnabled;
  Settings::setOcclusionCullingEnabled(false);
  // The render size stays the scene's, steered by the scene's frames alone.
  DynamicResolution::beginCaptureFrames();
  FrameParameters& scene = g_FrameParameters;
  // A copy of all parameters, though only the four fields changed below are written back; whatever
  // else the frames update is kept.
  const FrameParameters saved = scene;
  scene.temporalParameters.x = 0.0f;
  scene.volumetricsParameters2W = 0.0f;
  glm::vec3 probePosition = position;
  if (p_Record.ref.d.typeId == Resources::ResourceType::kIrradianceProbe)
  {
    probePosition = SOA_RES(Resources::IrradianceProbe, descPosition, p_Record.ref);
    scene.lightingWeights0 = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
    scene.lightingWeights1 = glm::vec4(1.0f, 0.0f, 1.0f, 0.0f);
  }
  else if (p_Record.ref.d.typeId == Resources::ResourceType::kSpecularProbe)
  {
    probePosition = SOA_RES(Resources::SpecularProbe, descPosition, p_Record.ref);
    scene.lightingWeights0 = glm::vec4(1.0f, 0.0f, 1.0f, 0.0f);
    scene.lightingWeights1 = glm::vec4(1.0f, 0.0f, 1.0f, 0.0f);
  }
  else
  {
    TESSELR_ASSERT(false && "Unsupported ref type");
  }
  if (activeCameraRef.isValid())
    SOA_RES(Camera, descPosition, activeCameraRef) = probePosition;

  for (uint32_t face = p_FirstFace; face < p_EndFace && face < 6u; ++face)
  {
    if (activeCameraRef.isValid())
      SOA_RES(Camera, descRotation, activeCameraRef) = kFaceOrientations[face];
    if (ms_RenderFrameFunction != nullptr)
      ms_RenderFrameFunction(0.0f, 1.0f);
    if (Vulkan::device == VK_NULL_HANDLE)
      continue;
    // The GPU must have finished the face before it is copied, and before the next face overwrites
    // the same image.
    SystemVulkan::waitForAllFrames();
    if (imageRef.isValid() && p_Record.tempCaptureTex != nullptr && SOA_RES(Image, vkImage, imageRef) != VK_NULL_HANDLE)
      readBackFace(imageRef, *p_Record.tempCaptureTex, face);
  }

  DynamicResolution::endCaptureFrames();
  Settings::setOcclusionCullingEnabled(occlusionCulling);
  if (activeCameraRef.isValid())
  {
    SOA_RES(Camera, descAspectRatio, activeCameraRef) = aspect;
    SOA_RES(Camera, descFieldOfView, activeCameraRef) = fieldOfView;
    SOA_RES(Camera, descPosition, activeCameraRef) = position;
    SOA_RES(Camera, descRotation, activeCameraRef) = rotation;
  }
  scene.lightingWeights0 = saved.lightingWeights0;
  scene.lightingWeights1 = saved.lightingWeights1;
  scene.volumetricsParameters2W = saved.volumetricsParameters2W;
  scene.temporalParameters = saved.temporalParameters;
  // Looked up again: a configuration reload inside the capture frames makes the passes anew.
  volumetricsFlags = System::findRenderPassFlagsOfType("Volumetrics");
  for (size_t i = 0u; i < volumetricsFlags.size() && i < volumetricsWasInactive.size(); ++i)
    *volumetricsFlags[i] = uint8_t((*volumetricsFlags[i] & ~kRenderPassInactive) | volumetricsWasInactive[i]);
  // A camera cut: the next frame takes its own matrices as the previous ones too, so that the
  // temporal passes do not see the jump back from the probe's position.
  if (frustumRef.isValid() && Resources::Frustum::isAlive(frustumRef))
    SOA_RES(Resources::Frustum, frustumFlags, frustumRef) |= Resources::kFrustumHistoryReset;
  passFlags = System::findRenderPassFlags("GenericFullscreen", "DownsampleCubemaps");
  if (passFlags != nullptr)
    *passFlags |= kRenderPassInactive;
  System::ms_RenderToWindows = renderToWindows;
}

// Runs on the processing thread without the mutex held. An irradiance probe without a capture is
// traced directly; one with a capture is projected to spherical harmonics; a specular probe
// becomes a DDS file at its path. A record with neither a capture nor a ray tracer to compute it
// stores nothing, but the thread still delivers it.
void processProbe(ProbeRecord& p_Entry)
{
  if (p_Entry.ref.d.typeId == Resources::ResourceType::kIrradianceProbe && p_Entry.tempCaptureTex == nullptr &&
      RayTracer::isAvailable())
  {
    Logging::logMessage(Logging::kInfo, "Processing irradiance probe '%s'...", probeName(p_Entry.ref).c_str());
    const RayTracer::IrradianceProbeRecord traced =
        RayTracer::computeIrradianceProbe(SOA_RES(Resources::IrradianceProbe, descPosition, p_Entry.ref));
    SHCoefficients coefficients;
    static_assert(sizeof(coefficients.values) == sizeof(traced.coefficients));
    std::memcpy(coefficients.values, traced.coefficients, sizeof(coefficients.values));
    Internal::storeIrradianceCoefficients(p_Entry.ref, coefficients);
    Logging::logMessage(Logging::kInfo, "%s", "Done!");
    return;
  }
  TESSELR_ASSERT(nullptr != p_Entry.tempCaptureTex);
  if (p_Entry.tempCaptureTex == nullptr)
    return;
  Textures::Texture converted = Textures::convertToRgba32f(*p_Entry.tempCaptureTex);
  const uint16_t type = p_Entry.ref.d.typeId;
  if (type == Resources::ResourceType::kIrradianceProbe)
  {
    Logging::logMessage(Logging::kInfo, "Processing irradiance probe '%s'...", probeName(p_Entry.ref).c_str());
    Internal::storeIrradianceCoefficients(p_Entry.ref, projectToSH(converted));
    Logging::logMessage(Logging::kInfo, "%s", "Done!");
  }
  else if (type == Resources::ResourceType::kSpecularProbe)
  {
    const glm::uvec3 extent = converted.extent(0u);
    // A full mip chain down to 1 x 1: 256 gives log2 = 8 and so 9 levels, and 300 gives 8.23,
    // rounded down, and 9 as well.
    const uint32_t levels = uint32_t(std::floor(std::log2(float(std::max(extent.x, extent.y))))) + 1u;
    Textures::Texture filteredTexCube(Textures::Target::kCube, VK_FORMAT_R32G32B32A32_SFLOAT, glm::uvec3(extent.x, extent.y, 1u),
                                      1u, 6u, levels);
    Logging::logMessage(Logging::kInfo, "Processing specular probe '%s'...", probeName(p_Entry.ref).c_str());
    // The same path serves as working file and result: the capture is written, converted, read
    // back, filtered, then written over and compressed. The steps must keep this order, since each
    // builds on the file the one before left.
    Textures::saveDdsFile(converted, p_Entry.path.c_str());
    runConverter("-y", "-if", "BOX_DITHER_DIFFUSION", p_Entry.path);
    Textures::Texture source = Textures::convertToRgba32f(Textures::loadFile(p_Entry.path.c_str()));
    // A file that does not load as a cubemap is replaced by the capture still in memory.
    if (source.empty() || source.target() != Textures::Target::kCube)
      source = std::move(converted);
    // One sample count per level: a capture above 256 x 256 has levels the table does not name,
    // which the prefilter gives the last count.
    const auto& sampleCountsPerMipLevel = kSampleCountsPerMipLevel;
    if (!filteredTexCube.empty())
      TESSELR_ASSERT(sizeof(sampleCountsPerMipLevel) / sizeof(uint32_t) >= filteredTexCube.levels());
    preFilterGGX(source, filteredTexCube, sampleCountsPerMipLevel, uint32_t(sizeof(sampleCountsPerMipLevel) / sizeof(uint32_t)),
                 kMinRoughness);
    Textures::saveDdsFile(filteredTexCube, p_Entry.path.c_str());
    runConverter("-y", "-f", "BC6H_UF16", p_Entry.path);
    Logging::logMessage(Logging::kInfo, "%s", "Done!");
  }
  p_Entry.tempCaptureTex.reset();
}
} // namespace Internal

void init()
{
  ModuleState& s = state();
  startScheduler();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.running)
    return;
  // Set before the thread starts: it would otherwise find itself stopped with an empty queue and
  // end at once.
  s.running = true;
  s.thread = std::thread([]() {
    Platform::setCurrentThreadLowestPriority();
    processingThread();
  });
}

// Waits for the processing thread, which first finishes the captures already queued, then clears
// the state for a new init. Pending requests are dropped without a callback; the registered
// callbacks stay.
void shutdown()
{
  ModuleState& s = state();
  {
    // Changed under the mutex, so the thread cannot miss it between testing its condition and
    // going to sleep. The lock ends before the join, as the thread needs the mutex to leave.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.running = false;
  }
  s.workAvailable.notify_all();
  s.resultSpace.notify_all();
  if (s.thread.joinable())
    s.thread.join();
  stopScheduler();
  // Pools start again with their first generations, so a record kept past shutdown would be
  // read for an unrelated probe of the next run; its progress starts again at 0 too.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.coefficients.clear();
  s.pending.clear();
  while (!s.captureDone.empty())
    s.captureDone.pop();
  while (!s.results.empty())
    s.results.pop();
  s.pendingCount = s.maxPendingCount = s.capturedCount = s.deliveredCount = 0u;
}

// The callback runs in each update, with an empty list when nothing has finished. Registering it
// twice calls it twice, and shutdown does not remove it.
void registerProbesProcessedCallback(ProbesProcessedCallback p_Callback)
{
  state().callbacks.push_back(p_Callback);
}

// Only queues the probes; the work happens in later updates, which take the list from its end, so
// the last request comes first. A null prefix counts as empty and gives a name such as
// "sp__Hall.dds". A reference of another type gets no path.
void captureProbes(const Foundation::Vector<Ref>& p_Probes, const char* p_Prefix)
{
  ModuleState& s = state();
  for (const Ref ref : p_Probes)
  {
    ProbeRecord record;
    record.ref = ref;
    if (ref.d.typeId == Resources::ResourceType::kIrradianceProbe || ref.d.typeId == Resources::ResourceType::kSpecularProbe)
      record.path = Internal::buildProbePath(Settings::ms_WorkingDirectory, ref.d.typeId, p_Prefix != nullptr ? p_Prefix : "",
                                             probeName(ref).c_str());
    s.pending.push_back(std::move(record));
    ++s.pendingCount;
  }
}

// Captures up to p_MaxFacesPerCall faces, or without limit for 0, then delivers what has been
// processed. With a limit of 2 a probe needs three calls; in between it stays in the pending list
// with its texture and face count. Traced probes do not count towards the limit.
void update(uint32_t p_MaxFacesPerCall)
{
  ModuleState& s = state();
  if (s.pendingCount > 0u)
  {
    // With 4 probes requested, 2 captured, 1 delivered and 1 waiting in the results, both reports
    // are 2 / 4 = 0.5; the peak keeps the divisor at 4 while the pending count falls.
    s.maxPendingCount = std::max(s.maxPendingCount, s.pendingCount);
    size_t results = 0u;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      results = s.results.size();
    }
    const float maxPending = float(s.maxPendingCount);
    Statistics::reportProgress(float(s.capturedCount) / maxPending, "Capturing probes...");
    Statistics::reportProgress(float(s.deliveredCount + results) / maxPending, "Processing probes...");
  }
  else
    s.capturedCount = s.deliveredCount = s.maxPendingCount = 0u;

  uint32_t faces = 0u;
  const glm::uvec2 resolution = Settings::getCubeMapProcessingResolution();
  while (!s.pending.empty())
  {
    {
      // Captures wait while the processing queue is full: no captured probe is ever dropped.
      std::lock_guard<std::mutex> lock(s.mutex);
      // Only this thread adds to the queue, so room found here is still there when the record is
      // pushed.
      if (s.captureDone.full())
        break;
    }
    // A reference into the list: nothing may append to pending until pop_back has removed the
    // record.
    ProbeRecord& record = s.pending.back();
    // An irradiance probe the ray tracer can compute needs no capture: it goes straight to processing.
    if (record.ref.d.typeId == Resources::ResourceType::kIrradianceProbe && RayTracer::isAvailable())
    {
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.captureDone.push(std::move(record));
      }
      s.pending.pop_back();
      ++s.capturedCount;
      s.workAvailable.notify_all();
      continue;
    }
    if (record.tempCaptureTex == nullptr)
      record.tempCaptureTex = std::make_unique<Textures::Texture>(Textures::Target::kCube, VK_FORMAT_R16G16B16A16_SFLOAT,
                                                                  glm::uvec3(resolution, 1u), 1u, 6u, 1u);
    Internal::captureCubemapFaces(record, record.capturedFaceCount, record.capturedFaceCount + 1u);
    ++record.capturedFaceCount;
    // The count is 6 after the last face, number 5, and the record is complete.
    if (record.capturedFaceCount > 5u)
    {
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.captureDone.push(std::move(record));
      }
      s.pending.pop_back();
      ++s.capturedCount;
      s.workAvailable.notify_all();
    }
    ++faces;
    if (p_MaxFacesPerCall != 0u && faces >= p_MaxFacesPerCall)
      break;
  }

  // Collected under the mutex but handled after it: finding coefficients locks it again, and
  // callbacks may do the same.
  Foundation::Vector<FinishedProbe> finished;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    while (!s.results.empty())
    {
      ProbeRecord record = s.results.pop();
      finished.push_back({record.ref, record.path});
      --s.pendingCount;
      ++s.deliveredCount;
    }
  }
  s.resultSpace.notify_all();
  // The probe's own description carries its irradiance from here on, for the callbacks too.
  for (const FinishedProbe& probe : finished)
  {
    // The probe may have been destroyed while it was processed; then its description is left
    // alone, yet the callbacks still get it.
    SHCoefficients coefficients;
    if (probe.ref.d.typeId == Resources::ResourceType::kIrradianceProbe &&
        Resources::IrradianceProbe::isAlive(probe.ref) && findIrradianceCoefficients(probe.ref, coefficients))
      std::memcpy(SOA_RES(Resources::IrradianceProbe, descIrradianceSH, probe.ref).values, coefficients.values,
                  sizeof(Resources::IrradianceSH));
  }
  // The list is local, so a callback may use the pointer only during the call.
  for (ProbesProcessedCallback callback : s.callbacks)
    callback(&finished);
}

void Internal::storeIrradianceCoefficients(Ref p_ProbeRef, const SHCoefficients& p_Coefficients)
{
  std::lock_guard<std::mutex> lock(state().mutex);
  state().coefficients[refKey(p_ProbeRef)] = p_Coefficients;
}

// Copies the coefficients out under the mutex, as a reference could change or vanish once it is
// released. Returns false and leaves p_Coefficients alone for a probe without stored coefficients.
bool findIrradianceCoefficients(Ref p_ProbeRef, SHCoefficients& p_Coefficients)
{
  std::lock_guard<std::mutex> lock(state().mutex);
  const auto it = state().coefficients.find(refKey(p_ProbeRef));
  if (it == state().coefficients.end())
    return false;
  p_Coefficients = it->second;
  return true;
}

// Reads the counter without the mutex, so it belongs on the thread that calls captureProbes and
// update.
uint32_t getPendingCount()
{
  return state().pendingCount;
}
} // namespace Tessel::Renderer::Rendering::IBL
