#pragma once
// The image streaming system: counts which resources use which streamable images, decides per
// frame the quality level each used image should have from its users' screen coverage, its
// metadata and the streaming settings, and dispatches the differences as requests to handlers.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace ResourceQualityLevel
{
enum Enum : uint8_t
{
  kUnknown = 0u,
  kDummy,
  kVeryLow,
  kLow,
  kMedium,
  kHigh,
  kVeryHigh,
  kCount
};
} // namespace ResourceQualityLevel
// "Unknown", "Dummy", "VeryLow", ... ; "Unknown" past the last level.
const char* getResourceQualityLevelName(uint8_t p_QualityLevel);

// Image kind of the images that are streamed: loaded from a texture file at run time.
constexpr uint8_t kStreamedImageKind = 2u;
constexpr uint8_t kCubeMapImageType = 7u;

struct ImageStreamState
{
  // 0xFFFFFFFF: never evaluated.
  uint32_t framesSinceEvaluation = 0xFFFFFFFFu;
  uint8_t targetQualityLevel = 0u;
  bool settled = false;
};

struct ImageStreamInfo
{
  uint32_t name = 0u;
  uint32_t memorySize = 0u;
  float coverage = 0.0f;
  float projectedPixelArea = 0.0f;
  float imagePixelArea = 0.0f;
  float pixelDensity = 0.0f;
  float importance = 0.0f;
  glm::vec2 streamingWeights = glm::vec2(0.0f);
};

struct ImageRequest
{
  Ref image;
  uint8_t targetQualityLevel = 0u;
  float importance = 0.0f;
};

struct DispatchedImageRequest
{
  Ref image;
  uint8_t targetQualityLevel = 0u;
  // 1 for downgrades of unused images and for downgradeAllImages.
  uint8_t isDowngrade = 0u;
};
using DispatchedImageRequestList = Foundation::Vector<DispatchedImageRequest>;
using StreamingRequestHandler = void (*)(const DispatchedImageRequestList& p_Requests);

struct ImageRefEntry
{
  uint32_t refCounter = 0u;
  uint32_t trackedIndex = 0u;
  Foundation::Vector<Ref> users;
};

struct StreamingSystemSettings
{
  // False: update only refreshes commands.
  bool dispatchRequests = true;
  uint8_t downgradeQualityLevel = ResourceQualityLevel::kVeryLow;
  float imagesToStreamInPerSecond = 120.0f;
  // Coverage at which an image without metadata reaches kVeryHigh.
  float targetCoverage = 0.1f;
  uint32_t reevaluationFrameCount = 60u;
  uint32_t floatingImageMemoryBudget = 64u * 1024u * 1024u;
};

// Reads of resource columns that the resource types do not carry yet; each falls back to the
// neutral value while unset, and the subsystems that own the columns install them.
struct StreamingResourceAccess
{
  // Screen coverage of a draw command, decal, specular probe or light; null: 1.
  float (*userCoverage)(Ref p_User) = nullptr;
  // The draw command's sub-mesh streaming weights; false (and (1, 1, 1)) when it has none.
  bool (*streamingWeights)(Ref p_DrawCommand, glm::vec3& p_Weights) = nullptr;
  // Incremented by every (re)creation of the image's GPU objects; null: 0.
  uint32_t (*imageVersion)(Ref p_Image) = nullptr;
  // Kind of the image (kStreamedImageKind for texture files); null: the image's source.
  uint8_t (*imageKind)(Ref p_Image) = nullptr;
  // Image type (kCubeMapImageType for cube maps); null: 0.
  uint8_t (*imageType)(Ref p_Image) = nullptr;
  // Rebuilds the command's descriptor sets for its hashes; null: nothing to rebuild.
  void (*refreshDescriptorSets)(Ref p_Command, uint32_t p_BindingHash, uint32_t p_ImageHash) = nullptr;
};

// A list reused from pass to pass: its elements and a 64-bit counter.
struct StreamingList
{
  Foundation::Vector<Ref> elements;
  uint64_t counter = 0u;
};

class StreamingSystem
{
public:
  struct Internal
  {
    static inline StreamingSystemSettings g_StreamingSettings;
    // Per image, by resource id; sized to the Image pool by every update.
    static inline Foundation::Vector<ImageStreamState> g_ImageStreamStates;
    static inline Foundation::Vector<ImageStreamInfo> g_ImageStreamInfos;
    static constexpr uint32_t kImageRequestCapacity = 4096u;
    // A stack filled by the evaluation tasks through the atomic count, popped by the dispatch.
    static inline ImageRequest g_ImageRequests[kImageRequestCapacity];
    static inline std::atomic<uint64_t> g_ImageRequestCount{0u};
    static inline DispatchedImageRequestList g_DispatchedImageRequests;
    static inline Foundation::Vector<StreamingRequestHandler> g_RequestHandlers;
    static inline uint32_t g_CurrentImageMemorySize = 0u;
    static inline uint32_t g_CurrentFloatingImageMemorySize = 0u;
    static inline std::atomic<uint64_t> g_InFlightImageCount{0u};
    static inline uint32_t g_MaxInFlightImageCount = 0u;
    static inline float g_DispatchCarry = 0.0f;

    // Reference registry: image id -> entry (never removed).
    static inline Foundation::HashMap<uint32_t, ImageRefEntry> g_ImageRefEntries;
    static inline Foundation::Vector<Ref> g_TrackedImageRefs;
    static inline Foundation::Vector<Ref> g_RecentlyUntrackedImageRefs;
    static inline Foundation::Vector<Ref> g_RequestedImageRefs;
  };

  static inline StreamingResourceAccess ms_ResourceAccess;

  // Loads the metadata table; once, at renderer start-up.
  static void init();
  // Back to the state at program start (registry, settings, requests, handlers, counters).
  static void shutdown();
  // The frame's streaming work; p_TimeStep in seconds.
  static void update(float p_TimeStep);
  static void registerRequestHandler(StreamingRequestHandler p_Handler);

  // One use of an image by a user; only streamable texture-file images are counted.
  static void addImageReference(const Ref& p_ImageRef, const Ref& p_User);
  static void removeImageReference(const Ref& p_ImageRef, const Ref& p_User);
  // Moves one use from p_OldImageRef to p_NewImageRef; an invalid side is skipped.
  static void replaceImageReference(const Ref& p_OldImageRef, const Ref& p_NewImageRef, const Ref& p_User);
  // The image's GPU objects were (re)created: its users rebuild their descriptor sets next update.
  static void requestImageStreaming(const Ref& p_ImageRef);
  // A creator's image joins the streaming system: counted, and requested when it is streamable.
  static void registerImage(const Ref& p_ImageRef);

  // Sends every tracked image above the downgrade level down to it, to every handler at once.
  static void downgradeAllImages();

  static uint32_t getImageMemorySize() { return Internal::g_CurrentImageMemorySize; }
  static uint32_t getFloatingImageMemorySize() { return Internal::g_CurrentFloatingImageMemorySize; }
  static float getImagesToStreamInPerSecond() { return Internal::g_StreamingSettings.imagesToStreamInPerSecond; }
  static float setImagesToStreamInPerSecond(float p_ImagesPerSecond);
  // 1.0 with nothing in flight, else the share of the largest in-flight count seen that is done.
  static float getStreamingProgress();
  static void resetList(StreamingList& p_List);

  // The hashes a command's descriptor sets are cached under.
  static uint32_t computeBindingHash(const Foundation::Vector<BoundResource>& p_BoundResources);
  static uint32_t computeImageHash(const Foundation::Vector<BoundResource>& p_BoundResources);
  // The level a tracked image should have, with its importance; writes its ImageStreamInfo.
  static uint8_t _computeTargetQualityLevel(const Ref& p_ImageRef, float& p_Importance);
  // One tracked image's evaluation: counts, settles or pushes a request.
  static void _evaluateImage(const Ref& p_ImageRef);

  // "[TSL] Streaming System": settings, figures, requests and tracked images.
  static void drawUi(bool* p_Open);
};
} // namespace Tessel::Renderer::Resources
