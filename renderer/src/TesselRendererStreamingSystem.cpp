#include "TesselRendererStreamingSystem.h"

#include "TesselRendererResourcesImage.h"

#include <algorithm>

namespace Tessel::Renderer::Resources
{
float StreamingSystem::ms_ImagesToStreamInPerSecond = 120.0f;
uint8_t StreamingSystem::ms_MinimumQualityLevel = 2u;
uint32_t StreamingSystem::ms_CurrentImageMemorySize = 0u;
uint32_t StreamingSystem::ms_CurrentFloatingImageMemorySize = 0u;
Foundation::Vector<Ref> StreamingSystem::ms_TrackedImages;
Foundation::Vector<Ref> StreamingSystem::ms_UsedImages;
Foundation::Vector<Ref> StreamingSystem::ms_UnusedImages;
Foundation::Vector<uint8_t> StreamingSystem::ms_CurrentQualityLevels;
Foundation::Vector<Ref> StreamingSystem::ms_PendingReplacements;
Foundation::Vector<uint32_t> StreamingSystem::ms_UseCounts;
std::atomic<uint64_t> StreamingSystem::ms_PendingCount{0u};
uint32_t StreamingSystem::ms_LargestPendingCount = 0u;
Foundation::Vector<StreamingRequestHandler> StreamingSystem::ms_RequestHandlers;

namespace
{
// The streaming system's own validity test; it does not look at the type id's invalid value.
bool isValidImageReference(const Ref& p_Ref)
{
  return p_Ref.d.id != kInvalidId && p_Ref.d.generationId != kInvalidGenerationId && p_Ref.d.typeId != 0xFFFFu;
}

bool hasStreamingState(const Ref& p_Ref)
{
  return p_Ref.d.id < StreamingSystem::ms_UseCounts.size();
}

// Removes p_Ref by moving the last entry into its place.
void removeFromList(Foundation::Vector<Ref>& p_List, const Ref& p_Ref)
{
  const auto it = std::find(p_List.begin(), p_List.end(), p_Ref);
  if (it == p_List.end())
    return;
  *it = p_List.back();
  p_List.pop_back();
}
} // namespace

void StreamingSystem::init()
{
  shutdown();
  ms_CurrentQualityLevels.assign(Image::getPoolSize(), 0u);
  ms_PendingReplacements.assign(Image::getPoolSize(), Ref());
  ms_UseCounts.assign(Image::getPoolSize(), 0u);
}

void StreamingSystem::shutdown()
{
  ms_ImagesToStreamInPerSecond = 120.0f;
  ms_MinimumQualityLevel = 2u;
  ms_CurrentImageMemorySize = 0u;
  ms_CurrentFloatingImageMemorySize = 0u;
  ms_TrackedImages.clear();
  ms_UsedImages.clear();
  ms_UnusedImages.clear();
  ms_CurrentQualityLevels.clear();
  ms_PendingReplacements.clear();
  ms_UseCounts.clear();
  ms_PendingCount = 0u;
  ms_LargestPendingCount = 0u;
  ms_RequestHandlers.clear();
}

void StreamingSystem::trackImage(const Ref& p_ImageRef, uint8_t p_QualityLevel)
{
  if (!hasStreamingState(p_ImageRef))
    return;
  ms_TrackedImages.push_back(p_ImageRef);
  ms_UnusedImages.push_back(p_ImageRef);
  ms_CurrentQualityLevels[p_ImageRef.d.id] = p_QualityLevel;
  ms_PendingReplacements[p_ImageRef.d.id] = Ref();
}

void StreamingSystem::addRequestHandler(StreamingRequestHandler p_Handler)
{
  ms_RequestHandlers.push_back(p_Handler);
}

void StreamingSystem::addImageReference(const Ref& p_ImageRef, const Ref& /*p_User*/)
{
  if (!hasStreamingState(p_ImageRef))
    return;
  if (ms_UseCounts[p_ImageRef.d.id]++ == 0u)
  {
    removeFromList(ms_UnusedImages, p_ImageRef);
    ms_UsedImages.push_back(p_ImageRef);
  }
}

void StreamingSystem::removeImageReference(const Ref& p_ImageRef, const Ref& /*p_User*/)
{
  if (!hasStreamingState(p_ImageRef))
    return;
  uint32_t& useCount = ms_UseCounts[p_ImageRef.d.id];
  TESSELR_ASSERT(useCount > 0u);
  if (useCount == 0u)
    return;
  if (--useCount == 0u)
  {
    removeFromList(ms_UsedImages, p_ImageRef);
    ms_UnusedImages.push_back(p_ImageRef);
  }
}

void StreamingSystem::replaceImageReference(const Ref& p_OldImageRef, const Ref& p_NewImageRef, const Ref& p_User)
{
  if (isValidImageReference(p_OldImageRef))
    removeImageReference(p_OldImageRef, p_User);
  if (isValidImageReference(p_NewImageRef))
    addImageReference(p_NewImageRef, p_User);
}

void StreamingSystem::downgradeAllImages()
{
  StreamingRequestList requests;
  for (const Ref& imageRef : ms_TrackedImages)
  {
    // A handle that cannot index the image data has been reported and is left alone.
    if (!Image::checkRef(imageRef) || !hasStreamingState(imageRef))
      continue;
    if (ms_CurrentQualityLevels[imageRef.d.id] > ms_MinimumQualityLevel)
    {
      ms_PendingReplacements[imageRef.d.id] = Ref();
      requests.push_back({imageRef, ms_MinimumQualityLevel, true});
    }
  }
  for (StreamingRequestHandler handler : ms_RequestHandlers)
    handler(requests);
}

uint32_t StreamingSystem::getImageMemorySize()
{
  return ms_CurrentImageMemorySize;
}

uint32_t StreamingSystem::getFloatingImageMemorySize()
{
  return ms_CurrentFloatingImageMemorySize;
}

float StreamingSystem::getImagesToStreamInPerSecond()
{
  return ms_ImagesToStreamInPerSecond;
}

float StreamingSystem::getStreamingProgress()
{
  const uint64_t pending = ms_PendingCount.load();
  if (pending == 0u)
    ms_LargestPendingCount = 0u;
  ms_LargestPendingCount = static_cast<uint32_t>(std::max<uint64_t>(ms_LargestPendingCount, pending));
  if (ms_LargestPendingCount == 0u)
    return 1.0f;
  return 1.0f - static_cast<float>(pending) / static_cast<float>(ms_LargestPendingCount);
}

void StreamingSystem::resetList(StreamingList& p_List)
{
  p_List.elements.clear();
  p_List.counter = 0u;
}
} // namespace Tessel::Renderer::Resources
