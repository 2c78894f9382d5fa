#pragma once
// The image streaming system's state and the small operations the rest of the renderer calls.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::Resources
{
struct StreamingRequest
{
  Ref imageRef;
  uint8_t targetQualityLevel;
  bool forced;
};
using StreamingRequestList = Foundation::Vector<StreamingRequest>;
using StreamingRequestHandler = void (*)(const StreamingRequestList& p_Requests);

// A list reused from pass to pass: its elements and a 64-bit counter.
struct StreamingList
{
  Foundation::Vector<Ref> elements;
  uint64_t counter = 0u;
};

class StreamingSystem
{
public:
  // Sizes the per-image state to the image pool and sets the defaults.
  static void init();
  static void shutdown();

  // Starts tracking a streamable image, at quality level p_QualityLevel, unused.
  static void trackImage(const Ref& p_ImageRef, uint8_t p_QualityLevel);
  static void addRequestHandler(StreamingRequestHandler p_Handler);

  // One use of a streamable image by a user (a draw or compute command); the first use
  // moves the image from the unused to the used list, the last one back.
  static void addImageReference(const Ref& p_ImageRef, const Ref& p_User);
  static void removeImageReference(const Ref& p_ImageRef, const Ref& p_User);
  // Moves one use from p_OldImageRef to p_NewImageRef; an invalid side is skipped.
  static void replaceImageReference(const Ref& p_OldImageRef, const Ref& p_NewImageRef, const Ref& p_User);

  // Sends every tracked image above the minimum quality level down to it (forced requests).
  static void downgradeAllImages();

  static uint32_t getImageMemorySize();
  static uint32_t getFloatingImageMemorySize();
  static float getImagesToStreamInPerSecond();
  // 1.0 with nothing pending, else the share of the largest pending count seen that is done.
  static float getStreamingProgress();
  static void resetList(StreamingList& p_List);

  // "Images To Stream In Per Second"
  static float ms_ImagesToStreamInPerSecond;
  static uint8_t ms_MinimumQualityLevel;
  static uint32_t ms_CurrentImageMemorySize;
  static uint32_t ms_CurrentFloatingImageMemorySize;
  static Foundation::Vector<Ref> ms_TrackedImages;
  static Foundation::Vector<Ref> ms_UsedImages;
  static Foundation::Vector<Ref> ms_UnusedImages;
  // Per image, indexed by id.
  static Foundation::Vector<uint8_t> ms_CurrentQualityLevels;
  static Foundation::Vector<Ref> ms_PendingReplacements;
  static Foundation::Vector<uint32_t> ms_UseCounts;
  // Images whose level still differs from their target in the current pass; 0 when a pass starts.
  static std::atomic<uint64_t> ms_PendingCount;
  // The largest pending count seen since the count was last 0.
  static uint32_t ms_LargestPendingCount;
  static Foundation::Vector<StreamingRequestHandler> ms_RequestHandlers;
};
} // namespace Tessel::Renderer::Resources
