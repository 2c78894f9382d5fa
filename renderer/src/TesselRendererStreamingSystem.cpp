/*
 * Chooses a quality level for streamed texture images and passes the changes to registered
 * handlers. Reference calls keep a user list per image and a dense list of tracked images. update
 * evaluates the tracked images in parallel, sorts the resulting requests by importance and hands
 * out as many as the time step allows. Images that lose their last reference move to a floating
 * list and are sent down to kVeryLow once that list exceeds its budget. Coverage, weights, image
 * type and version come through ms_ResourceAccess hooks, with a fallback where a hook is null.
 */
#include "TesselRendererStreamingSystem.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererStreamingSystemMetaData.h"
#include "TesselRendererTaskScheduler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace
{
using StreamingState = StreamingSystem::Internal;

// Valid for the registry: the type id's invalid value 0xFFFE does not count as invalid here.
bool isValidStreamingRef(const Ref& p_Ref)
{
  return p_Ref.d.id != kInvalidId && p_Ref.d.generationId != kInvalidGenerationId && p_Ref.d.typeId != 0xFFFFu;
}

// The hook decides when it is set; otherwise the image's descSource column is compared with
// kStreamedImageKind directly.
uint8_t imageKind(const Ref& p_ImageRef)
{
  if (StreamingSystem::ms_ResourceAccess.imageKind != nullptr)
    return StreamingSystem::ms_ResourceAccess.imageKind(p_ImageRef);
  return SOA_RES(Image, descSource, p_ImageRef);
}

// Streamable texture-file images only; the rest is ignored without a message.
bool isCountedImage(const Ref& p_ResourceRef)
{
  TESSELR_ASSERT(p_ResourceRef.isValid());
  if (p_ResourceRef.d.typeId != ResourceType::kImage || !p_ResourceRef.isValid())
    return false;
  // kUnknown marks an image that takes no part in streaming, so it never gets a reference count or
  // a tracked slot.
  return SOA_RES(Image, descQualityLevel, p_ResourceRef) != ResourceQualityLevel::kUnknown &&
         imageKind(p_ResourceRef) == kStreamedImageKind;
}

// Fills the hole with the last element, so the order of the list is not kept. One match goes per
// call: a user that was added twice for an image needs two removals.
void removeFirst(Foundation::Vector<Ref>& p_List, const Ref& p_Ref)
{
  const auto it = std::find(p_List.begin(), p_List.end(), p_Ref);
  if (it == p_List.end())
    return;
  *it = p_List.back();
  p_List.pop_back();
}

uint32_t imageMemorySize(const Ref& p_ImageRef)
{
  return SOA_RES(Image, memorySizeInBytes, p_ImageRef);
}

// Screen coverage of a user, the measure by which users of one image compete. User types without a
// coverage column, compute commands among them, count as covering the full screen.
float userCoverage(const Ref& p_User)
{
  switch (p_User.d.typeId)
  {
  case ResourceType::kDrawCommand:
  case ResourceType::kDecal:
  case ResourceType::kSpecularProbe:
  case ResourceType::kLight:
    return StreamingSystem::ms_ResourceAccess.userCoverage != nullptr ? StreamingSystem::ms_ResourceAccess.userCoverage(p_User)
                                                                      : 1.0f;
  default:
    return 1.0f;
  }
}

// The draw command's weights, or (1, 1, 1).
glm::vec3 drawCommandWeights(const Ref& p_DrawCommand)
{
  glm::vec3 weights(1.0f);
  // The hook may return false after writing to its output, so the neutral weights are set again on
  // failure.
  if (StreamingSystem::ms_ResourceAccess.streamingWeights == nullptr ||
      !StreamingSystem::ms_ResourceAccess.streamingWeights(p_DrawCommand, weights))
    weights = glm::vec3(1.0f);
  return weights;
}

// Limits of the streaming settings; cube maps are only capped at kVeryHigh.
uint8_t applyQualityLimits(const Ref& p_ImageRef, uint8_t p_Level)
{
  const Settings::StreamingSettings& settings = Settings::getStreamingSettings();
  const uint8_t type = StreamingSystem::ms_ResourceAccess.imageType != nullptr ? StreamingSystem::ms_ResourceAccess.imageType(p_ImageRef) : 0u;
  // maxQualityLevel counts steps down from the top: 0 allows kVeryHigh (6), 1 allows kHigh (5),
  // and 4 or more leaves kVeryLow (2).
  const uint8_t cap = type == kCubeMapImageType ? uint8_t(ResourceQualityLevel::kVeryHigh)
                                                : uint8_t(ResourceQualityLevel::kVeryHigh - std::min(settings.maxQualityLevel, 4u));
  // Without the clamp the computed level is ignored and the image goes straight to the cap.
  if (!settings.levelClampEnabled)
    return cap;
  if (p_Level >= ResourceQualityLevel::kMedium && Settings::getStreamingQualityLevel() >= 2u)
    return cap;
  // minQualityLevel counts up from kVeryLow instead. With minimum 1 and maximum 1 the range is 3
  // to 5, so level 2 becomes 3 and level 6 becomes 5. Where the two limits cross, the cap wins
  // because it is applied last.
  return std::min<uint8_t>(cap, std::max<uint8_t>(p_Level, uint8_t(std::min(settings.minQualityLevel, 4u) + 2u)));
}

// Called from parallel evaluation tasks: the atomic increment gives each caller its own slot, so
// no lock is needed. The counter can run past the capacity, which is why readers go through
// requestCount.
void pushImageRequest(const ImageRequest& p_Request)
{
  const uint64_t position = StreamingState::g_ImageRequestCount.fetch_add(1u);
  TESSELR_ASSERT(position + 1u <= StreamingState::kImageRequestCapacity && "oldSize + 1u <= Capacity && \"Stack overflow\"");
  if (position < StreamingState::kImageRequestCapacity)
    StreamingState::g_ImageRequests[position] = p_Request;
}

uint32_t requestCount()
{
  return uint32_t(std::min<uint64_t>(StreamingState::g_ImageRequestCount.load(), StreamingState::kImageRequestCapacity));
}

// Gives the commands that use newly requested images fresh descriptor sets. The listed flags are
// indexed by pool id and shared across the images, so a command binding three requested images is
// refreshed once. The static vectors are shared by successive calls, so this must not run on two
// threads at once.
void refreshCommands()
{
  Statistics::ScopedCpuTiming timing("Streaming: Update Draw Commands");
  static Foundation::Vector<Ref> drawCommands;
  static Foundation::Vector<Ref> computeCommands;
  static Foundation::Vector<uint8_t> drawCommandListed;
  static Foundation::Vector<uint8_t> computeCommandListed;
  drawCommands.clear();
  computeCommands.clear();
  drawCommandListed.assign(DrawCommand::getPoolSize(), 0u);
  computeCommandListed.assign(ComputeCommand::getPoolSize(), 0u);

  for (const Ref& image : StreamingState::g_RequestedImageRefs)
  {
    const auto entry = StreamingState::g_ImageRefEntries.find(image.d.id);
    if (entry == StreamingState::g_ImageRefEntries.end())
      continue;
    for (const Ref& user : entry->second.users)
    {
      if (user.d.typeId == ResourceType::kDrawCommand && user.d.id < drawCommandListed.size() && !drawCommandListed[user.d.id])
      {
        drawCommandListed[user.d.id] = 1u;
        drawCommands.push_back(user);
      }
      else if (user.d.typeId == ResourceType::kComputeCommand && user.d.id < computeCommandListed.size() &&
               !computeCommandListed[user.d.id])
      {
        computeCommandListed[user.d.id] = 1u;
        computeCommands.push_back(user);
      }
    }
  }
  // Cleared before the hook is checked, so requests do not pile up while no refresh hook is
  // installed.
  StreamingState::g_RequestedImageRefs.clear();

  const auto refresh = StreamingSystem::ms_ResourceAccess.refreshDescriptorSets;
  if (refresh == nullptr)
    return;
  for (const Ref& command : drawCommands)
  {
    const Foundation::Vector<BoundResource>& bound = SOA_RES(DrawCommand, descBoundResources, command);
    // The binding hash covers what is bound, the image hash which version of each image is bound.
    // A re-created image changes the second even though the bindings stay the same.
    refresh(command, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
  }
  for (const Ref& command : computeCommands)
  {
    const Foundation::Vector<BoundResource>& bound = SOA_RES(ComputeCommand, descBoundResources, command);
    refresh(command, StreamingSystem::computeBindingHash(bound), StreamingSystem::computeImageHash(bound));
  }
}

// Rebuilds the request stack and the in-flight count from zero, so both describe this pass alone.
// Requests left over from the last pass are dropped here and pushed again if they still apply.
void collectUpgradeRequests()
{
  Statistics::ScopedCpuTiming timing("Streaming: Collect Upgrade Requests");
  StreamingState::g_ImageRequestCount.exchange(0u);
  StreamingState::g_InFlightImageCount.exchange(0u);
  const uint32_t trackedCount = uint32_t(StreamingState::g_TrackedImageRefs.size());
  if (trackedCount > 0u)
  {
    // Evaluations run concurrently: they share the two atomic counters and otherwise write to the
    // state and info slots under their own image's id. The tracked list must not change until the
    // task is done.
    Tasks::LambdaUserTask task([](uint64_t p_Range, uint32_t, uint32_t)
                               {
                                 for (uint32_t i = Tasks::getRangeStart(p_Range); i < Tasks::getRangeEnd(p_Range); ++i)
                                   StreamingSystem::_evaluateImage(StreamingState::g_TrackedImageRefs[i]);
                               });
    task.m_SetSize = trackedCount;
    task.m_MinRange = 0u;
    task.m_PartitionsPerThread = 4u;
    if (System::ms_SystemScheduler != nullptr)
    {
      System::ms_SystemScheduler->enqueueTask(task);
      System::ms_SystemScheduler->waitForTask(task);
    }
    else
    {
      // Without a scheduler the calling thread runs the whole set. The range keeps its end in the
      // upper 32 bits and its start in the lower, so three images give the range 0 to 3.
      task.execute(uint64_t(trackedCount) << 32u, 0u, 0u);
    }
  }
  // Pushes past the capacity were reported and dropped; their images are evaluated again next pass.
  StreamingState::g_ImageRequestCount = requestCount();
  // Ascending order puts the most important request at the end, where dispatchRequests pops it
  // first.
  std::sort(StreamingState::g_ImageRequests, StreamingState::g_ImageRequests + requestCount(),
            [](const ImageRequest& p_Left, const ImageRequest& p_Right) { return p_Left.importance < p_Right.importance; });
}

void reportStreamingProgress()
{
  // Must be called before the maximum is read, because getStreamingProgress also updates
  // g_MaxInFlightImageCount.
  const float progress = StreamingSystem::getStreamingProgress();
  if (StreamingState::g_MaxInFlightImageCount != 0u && progress < 1.0f)
    Statistics::reportProgress(progress, "Streaming in images...");
}

// Starts the dispatch list for this pass, so it has to run before dispatchRequests appends to it.
// Floating images get their stream state reset, which lets them be judged afresh if they are
// referenced again.
void collectDowngradeRequests()
{
  Statistics::ScopedCpuTiming timing("Streaming: Collect Downgrade Requests");
  StreamingState::g_DispatchedImageRequests.clear();
  uint32_t floatingMemory = 0u;
  for (const Ref& image : StreamingState::g_RecentlyUntrackedImageRefs)
  {
    floatingMemory += imageMemorySize(image);
    if (image.d.id < StreamingState::g_ImageStreamStates.size())
      StreamingState::g_ImageStreamStates[image.d.id] = ImageStreamState();
  }
  // Takes images off the back until the rest fits. With a budget of 100 and sizes 60, 50 and 40,
  // the total of 150 drops to 110 and then to 60, so one image stays floating. Images taken off
  // are no longer counted as floating memory.
  while (floatingMemory > StreamingState::g_StreamingSettings.floatingImageMemoryBudget &&
         !StreamingState::g_RecentlyUntrackedImageRefs.empty())
  {
    const Ref image = StreamingState::g_RecentlyUntrackedImageRefs.back();
    StreamingState::g_RecentlyUntrackedImageRefs.pop_back();
    // The last field is 1 for requests made by this eviction and by downgradeAllImages, and 0 for
    // those popped from the request stack.
    StreamingState::g_DispatchedImageRequests.push_back({image, ResourceQualityLevel::kVeryLow, 1u});
    floatingMemory -= imageMemorySize(image);
  }
  StreamingState::g_CurrentFloatingImageMemorySize = floatingMemory;
}

void dispatchRequests(float p_TimeStep)
{
  Statistics::ScopedCpuTiming timing("Streaming: Collect Dispatch Requests");
  // The fraction left after truncation carries over, so low rates still make progress. At 30
  // images per second and a step of 1/60 s the allowance is 0.5: nothing goes out in the first
  // pass, one image in the second.
  const float allowance = StreamingState::g_StreamingSettings.imagesToStreamInPerSecond * p_TimeStep + StreamingState::g_DispatchCarry;
  const int32_t count = int32_t(allowance);
  StreamingState::g_DispatchCarry = allowance - float(count);
  for (int32_t dispatched = 0; dispatched < count && StreamingState::g_ImageRequestCount.load() > 0u; ++dispatched)
  {
    // fetch_sub returns the count before the decrement, so subtracting 1 gives the index of the
    // top element.
    const uint64_t top = std::min<uint64_t>(StreamingState::g_ImageRequestCount.fetch_sub(1u), StreamingState::kImageRequestCapacity) - 1u;
    const ImageRequest& request = StreamingState::g_ImageRequests[top];
    StreamingState::g_DispatchedImageRequests.push_back({request.image, request.targetQualityLevel, 0u});
    if (request.image.d.id < StreamingState::g_ImageStreamStates.size())
    {
      // Recording the target makes later evaluations wait for this level instead of requesting it
      // again. Requests that were not popped keep their old state and are evaluated again in the
      // next pass.
      ImageStreamState& state = StreamingState::g_ImageStreamStates[request.image.d.id];
      state.framesSinceEvaluation = 0u;
      state.targetQualityLevel = request.targetQualityLevel;
    }
  }
  // Handlers get downgrades and upgrades in one list, downgrades first. They are called on every
  // pass that gets here, even with an empty list.
  for (StreamingRequestHandler handler : StreamingState::g_RequestHandlers)
    handler(StreamingState::g_DispatchedImageRequests);
}
} // namespace

// The names stand in the order of the level values, so the array has to change together with
// ResourceQualityLevel. Values out of range read as "Unknown".
const char* getResourceQualityLevelName(uint8_t p_QualityLevel)
{
  static constexpr const char* kNames[] = {"Unknown", "Dummy", "VeryLow", "Low", "Medium", "High", "VeryHigh"};
  return p_QualityLevel < ResourceQualityLevel::kCount ? kNames[p_QualityLevel] : kNames[0];
}

void StreamingSystem::init()
{
  loadImageMetaData();
}

// Puts settings and tracking data back to their initial state. Handlers are dropped too and must
// be registered again after a new init; the ms_ResourceAccess hooks are left as they are.
void StreamingSystem::shutdown()
{
  Internal::g_StreamingSettings = StreamingSystemSettings();
  Internal::g_ImageStreamStates.clear();
  Internal::g_ImageStreamInfos.clear();
  // The count alone defines which entries of the request array are live, so the array itself needs
  // no clearing.
  Internal::g_ImageRequestCount = 0u;
  Internal::g_DispatchedImageRequests.clear();
  Internal::g_RequestHandlers.clear();
  Internal::g_CurrentImageMemorySize = 0u;
  Internal::g_CurrentFloatingImageMemorySize = 0u;
  Internal::g_InFlightImageCount = 0u;
  Internal::g_MaxInFlightImageCount = 0u;
  Internal::g_DispatchCarry = 0.0f;
  Internal::g_ImageRefEntries.clear();
  Internal::g_TrackedImageRefs.clear();
  Internal::g_RecentlyUntrackedImageRefs.clear();
  Internal::g_RequestedImageRefs.clear();
}

void StreamingSystem::registerRequestHandler(StreamingRequestHandler p_Handler)
{
  Internal::g_RequestHandlers.push_back(p_Handler);
}

float StreamingSystem::setImagesToStreamInPerSecond(float p_ImagesPerSecond)
{
  Internal::g_StreamingSettings.imagesToStreamInPerSecond = p_ImagesPerSecond;
  return p_ImagesPerSecond;
}

// Every counted call raises the count, even with an invalid p_User; such a reference keeps the
// image tracked but adds no coverage. Calls must be paired with removeImageReference using the
// same user.
void StreamingSystem::addImageReference(const Ref& p_ImageRef, const Ref& p_User)
{
  if (!isCountedImage(p_ImageRef))
    return;
  ImageRefEntry& entry = Internal::g_ImageRefEntries[p_ImageRef.d.id];
  if (isValidStreamingRef(p_User))
    entry.users.push_back(p_User);
  // The first reference starts tracking. trackedIndex remembers the position so that removal needs
  // no search, and leaving the floating list keeps the image from being evicted while in use.
  if (entry.refCounter == 0u)
  {
    entry.trackedIndex = uint32_t(Internal::g_TrackedImageRefs.size());
    Internal::g_TrackedImageRefs.push_back(p_ImageRef);
    removeFirst(Internal::g_RecentlyUntrackedImageRefs, p_ImageRef);
  }
  ++entry.refCounter;
}

void StreamingSystem::removeImageReference(const Ref& p_ImageRef, const Ref& p_User)
{
  // A command released after the image it bound (at shutdown the UI's images go before the
  // ImGui pass's cached commands) names an image whose columns are gone: its count is taken back
  // only while the tracked list still holds that very image, never from a later image in its
  // slot.
  if (p_ImageRef.d.typeId == ResourceType::kImage && p_ImageRef.isValid() && !Image::isAlive(p_ImageRef))
  {
    const auto found = Internal::g_ImageRefEntries.find(p_ImageRef.d.id);
    if (found == Internal::g_ImageRefEntries.end() || found->second.trackedIndex >= Internal::g_TrackedImageRefs.size() ||
        !(Internal::g_TrackedImageRefs[found->second.trackedIndex] == p_ImageRef))
      return;
  }
  else if (!isCountedImage(p_ImageRef))
    return;
  ImageRefEntry& entry = Internal::g_ImageRefEntries[p_ImageRef.d.id];
  --entry.refCounter;
  // The counter is unsigned, so taking one from 0 wraps to the value tested here.
  TESSELR_ASSERT(entry.refCounter != (uint32_t)-1);
  // An unbalanced removal is reported and leaves the count at 0 rather than wrapped.
  if (entry.refCounter == (uint32_t)-1)
  {
    entry.refCounter = 0u;
    return;
  }
  if (isValidStreamingRef(p_User))
    removeFirst(entry.users, p_User);
  if (entry.refCounter > 0u)
    return;

  TESSELR_ASSERT(false == Internal::g_TrackedImageRefs.empty());
  if (Internal::g_TrackedImageRefs.empty() || entry.trackedIndex >= Internal::g_TrackedImageRefs.size())
    return;
  // The last tracked image moves into the freed slot, and its entry must learn the new index
  // first. Removing A from [A, B, C] sets C's trackedIndex to 0 and leaves [C, B].
  if (Internal::g_TrackedImageRefs.size() > 1u)
    Internal::g_ImageRefEntries[Internal::g_TrackedImageRefs.back().d.id].trackedIndex = entry.trackedIndex;
  Internal::g_TrackedImageRefs[entry.trackedIndex] = Internal::g_TrackedImageRefs.back();
  Internal::g_TrackedImageRefs.pop_back();
  // The image keeps its quality for now; collectDowngradeRequests lowers it only when floating
  // memory exceeds its budget.
  Internal::g_RecentlyUntrackedImageRefs.push_back(p_ImageRef);
}

// Either reference may be invalid, which makes this a plain add or remove. When both name the same
// image with a count of 1, it moves to the floating list and straight back out, ending up tracked
// as before.
void StreamingSystem::replaceImageReference(const Ref& p_OldImageRef, const Ref& p_NewImageRef, const Ref& p_User)
{
  if (isValidStreamingRef(p_OldImageRef))
    removeImageReference(p_OldImageRef, p_User);
  if (isValidStreamingRef(p_NewImageRef))
    addImageReference(p_NewImageRef, p_User);
}

// Queues the image for the next update, where refreshCommands rebinds its users. Queuing an image
// twice does no extra work, since commands are listed once there.
void StreamingSystem::requestImageStreaming(const Ref& p_ImageRef)
{
  if (p_ImageRef.d.typeId != ResourceType::kImage)
    return;
  TESSELR_ASSERT(SOA_RES(Image, descQualityLevel, p_ImageRef) > ResourceQualityLevel::kUnknown);
  Internal::g_RequestedImageRefs.push_back(p_ImageRef);
}

// The registration is counted for any image, but one of quality kUnknown is not queued for
// streaming.
void StreamingSystem::registerImage(const Ref& p_ImageRef)
{
  if (p_ImageRef.d.typeId != ResourceType::kImage)
    return;
  ++SOA_RES(Image, streamingRegistrationCount, p_ImageRef);
  if (SOA_RES(Image, descQualityLevel, p_ImageRef) > ResourceQualityLevel::kUnknown)
    requestImageStreaming(p_ImageRef);
}

// Lowers tracked images at once, past the request stack and the per-second limit. Images already
// at or below the configured level are left out, and the others lose their stream state so that
// later passes evaluate them anew.
void StreamingSystem::downgradeAllImages()
{
  DispatchedImageRequestList requests;
  const uint8_t level = Internal::g_StreamingSettings.downgradeQualityLevel;
  for (const Ref& image : Internal::g_TrackedImageRefs)
  {
    // Reported once by the checks; a handle they let through still indexes the column.
    if (!Image::checkRef(image) || Image::ms_Data.descQualityLevel[image.d.id] <= level)
      continue;
    if (image.d.id < Internal::g_ImageStreamStates.size())
      Internal::g_ImageStreamStates[image.d.id] = ImageStreamState();
    requests.push_back({image, level, 1u});
  }
  for (StreamingRequestHandler handler : Internal::g_RequestHandlers)
    handler(requests);
}

// Progress is measured against the highest in-flight count since it was last zero: a peak of 8
// with 2 left gives 0.75. If more images join than the peak, the peak grows and progress falls
// back to 0. Nothing in flight resets the peak and returns 1.
float StreamingSystem::getStreamingProgress()
{
  const uint64_t inFlight = Internal::g_InFlightImageCount.load();
  if (inFlight == 0u)
    Internal::g_MaxInFlightImageCount = 0u;
  Internal::g_MaxInFlightImageCount = std::max(Internal::g_MaxInFlightImageCount, uint32_t(inFlight));
  if (Internal::g_MaxInFlightImageCount == 0u)
    return 1.0f;
  return 1.0f - float(inFlight) / float(Internal::g_MaxInFlightImageCount);
}

void StreamingSystem::resetList(StreamingList& p_List)
{
  p_List.elements.clear();
  p_List.counter = 0u;
}

// Hashes the raw bytes of the array, so the order of the bindings matters and so does every byte
// of BoundResource. An empty list gives 5381.
uint32_t StreamingSystem::computeBindingHash(const Foundation::Vector<BoundResource>& p_BoundResources)
{
  uint32_t hash = 5381u;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(p_BoundResources.data());
  const size_t size = p_BoundResources.size() * sizeof(BoundResource);
  // Bytes are taken as signed, so 0xFF adds -1 rather than 255; changing that would change the
  // hashes.
  for (size_t i = 0u; i < size; ++i)
    hash = hash * 33u + uint32_t(int32_t(int8_t(bytes[i])));
  return hash;
}

// Mixes the versions of the bound images in binding order; other resources are skipped. Without a
// version hook the images count as version 0, so re-creating one does not change the result.
uint32_t StreamingSystem::computeImageHash(const Foundation::Vector<BoundResource>& p_BoundResources)
{
  uint64_t seed = 42u;
  for (const BoundResource& bound : p_BoundResources)
  {
    const Ref& ref = bound.resourceRef;
    if (ref.d.id == kInvalidId || ref.d.generationId == kInvalidGenerationId || ref.d.typeId != ResourceType::kImage)
      continue;
    uint32_t v = ms_ResourceAccess.imageVersion != nullptr ? ms_ResourceAccess.imageVersion(ref) : 0u;
    v = v ^ (v >> 4u);
    v = (v << 5u) + (v ^ 0xDEADBEEFu);
    v = v ^ (v >> 11u);
    seed = seed ^ (uint64_t(v) + (seed << 6u) + (seed >> 2u) + 0xC6A4A7935BD1E995ull);
  }
  return uint32_t(seed);
}

// Picks the level from the user with the largest coverage; the other users have no say. Writes the
// request's importance to p_Importance and leaves the figures behind the decision in
// g_ImageStreamInfos. The result is a wish: _evaluateImage decides whether it becomes a request.
uint8_t StreamingSystem::_computeTargetQualityLevel(const Ref& p_ImageRef, float& p_Importance)
{
  float best = -1.0f;
  glm::vec3 weights(1.0f);
  const auto entry = Internal::g_ImageRefEntries.find(p_ImageRef.d.id);
  if (entry != Internal::g_ImageRefEntries.end())
  {
    for (const Ref& user : entry->second.users)
    {
      const float coverage = userCoverage(user);
      // Written as a negation so that a NaN coverage is skipped as well. On a tie the earlier user
      // stays.
      if (!(coverage > best))
        continue;
      best = coverage;
      weights = user.d.typeId == ResourceType::kDrawCommand ? drawCommandWeights(user) : glm::vec3(1.0f);
    }
  }
  // best is still -1 when the image has no listed user. It then gets importance 0.5 and kVeryHigh,
  // with no quality limits applied.
  p_Importance = best >= 0.0f ? best : 0.5f;

  ImageStreamInfo info;
  info.name = SOA_RES(Image, name, p_ImageRef);
  info.memorySize = imageMemorySize(p_ImageRef);
  info.coverage = best;
  uint8_t level = ResourceQualityLevel::kVeryHigh;
  if (best >= 0.0f)
  {
    const ImageMetaData* metaData = findImageMetaData(info.name);
    if (metaData == nullptr)
    {
      // With no known dimensions, coverage relative to targetCoverage is spread over levels 2 to
      // 6: half the target gives round(0.5 * 4) = 2, hence level 4, kMedium.
      const float ratio = std::clamp(best / Internal::g_StreamingSettings.targetCoverage, 0.0f, 1.0f);
      level = uint8_t(2u + uint32_t(std::round(ratio * 4.0f)));
    }
    else
    {
      p_Importance += metaData->priority;
      const float width = float(metaData->width) * weights.x;
      const float height = float(metaData->height) * weights.y;
      // A zero z weight shrinks the projection to the 0.01 added below, which also prevents a
      // division by zero. The density then becomes huge and the level drops towards kVeryLow.
      const float visibility = weights.z * weights.z > 0.0f ? 1.0f : 0.0f;
      const glm::uvec2& backbuffer = Settings::getBackbufferSize();
      const float projectedWidth = float(backbuffer.x) * (visibility * best) + 0.01f;
      const float projectedHeight = float(backbuffer.y) * (visibility * best) + 0.01f;
      // Image texels per screen pixel; the smaller axis decides, so neither direction is left
      // short of detail.
      const float density = std::min(width / projectedWidth, height / projectedHeight);
      info.projectedPixelArea = projectedWidth * projectedHeight;
      info.imagePixelArea = width * height;
      info.pixelDensity = density;
      info.importance = p_Importance;
      info.streamingWeights = glm::vec2(weights.x, weights.y);
      // Each fourfold density costs one level. A 4096 x 4096 image at coverage 0.5 on a 1920 x
      // 1080 backbuffer has density 4096 / 960 = 4.27; half its log2 is 1.05, truncated to 1, so
      // the level is 5. Densities below 4, even 0, stay at 6, and those from 256 on end at 2.
      level = uint8_t(6u - uint32_t(std::clamp(0.5f * std::log2(density), 0.0f, 4.0f)));
    }
    level = applyQualityLimits(p_ImageRef, level);
  }
  if (p_ImageRef.d.id < Internal::g_ImageStreamInfos.size())
    Internal::g_ImageStreamInfos[p_ImageRef.d.id] = info;
  return level;
}

// Runs on worker threads for one tracked image. The image waits out its re-evaluation interval,
// then is settled, left waiting for a dispatched level, or pushed as a new request.
void StreamingSystem::_evaluateImage(const Ref& p_ImageRef)
{
  if (p_ImageRef.d.id >= Internal::g_ImageStreamStates.size())
    return;
  ImageStreamState& state = Internal::g_ImageStreamStates[p_ImageRef.d.id];
  if (state.framesSinceEvaluation < Internal::g_StreamingSettings.reevaluationFrameCount)
  {
    ++state.framesSinceEvaluation;
    // An image still waiting for its level counts as in flight during the interval too, otherwise
    // progress would jump to done between evaluations.
    if (!state.settled)
      Internal::g_InFlightImageCount.fetch_add(1u);
    return;
  }
  float importance = 0.0f;
  const uint8_t level = _computeTargetQualityLevel(p_ImageRef, importance);
  const uint8_t current = SOA_RES(Image, descQualityLevel, p_ImageRef);
  // This level was already dispatched, so no second request is made; the image either has reached
  // it or is still on its way.
  if (level == state.targetQualityLevel)
  {
    state.framesSinceEvaluation = 0u;
    if (current == level)
      state.settled = true;
    else
      Internal::g_InFlightImageCount.fetch_add(1u);
  }
  else if (current == level)
  {
    state = {0u, level, true};
  }
  else
  {
    // framesSinceEvaluation is not reset here but on dispatch, so an image whose request does not
    // get its turn is evaluated again on the next pass with up-to-date coverage.
    pushImageRequest({p_ImageRef, level, importance});
    Internal::g_InFlightImageCount.fetch_add(1u);
    state.settled = false;
  }
}

// The order of the steps matters: upgrades are collected before progress is reported from their
// in-flight count, and downgrades clear the dispatch list before dispatchRequests fills it up.
void StreamingSystem::update(float p_TimeStep)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Streaming: Handle Requests", 0x80ff00ff);
  // Sized to the image pool before evaluation, because the tasks index these by image id and must
  // not meet a reallocation.
  Internal::g_ImageStreamStates.resize(Image::getPoolSize());
  Internal::g_ImageStreamInfos.resize(Image::getPoolSize());
  uint32_t memory = 0u;
  for (const Ref& image : Internal::g_TrackedImageRefs)
    memory += imageMemorySize(image);
  Internal::g_CurrentImageMemorySize = memory;

  // Runs even when dispatching is switched off, so commands still get descriptor sets for
  // requested images.
  refreshCommands();
  if (!Internal::g_StreamingSettings.dispatchRequests)
    return;
  collectUpgradeRequests();
  reportStreamingProgress();
  collectDowngradeRequests();
  dispatchRequests(p_TimeStep);
}
} // namespace Tessel::Renderer::Resources
