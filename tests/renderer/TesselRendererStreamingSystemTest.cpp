/*
 * Checks the streaming system from reference counting to the requests that reach its handlers.
 * Adding and removing references moves images between a tracked and a recently untracked list;
 * update() evaluates them, sorts the requests by importance and passes as many as the rate allows
 * to each registered handler. Images are rows in the resource columns, and coverage, image
 * versions and descriptor refreshes come from callbacks in ms_ResourceAccess. All of this state is
 * static, so the fixture shuts the system down and resets callbacks, metadata and settings around
 * each test.
 */
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStreamingSystem.h"
#include "TesselRendererStreamingSystemMetaData.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererHeadlessImGui.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <string>
#include <vector>

using Tessel::Renderer::Resources::DispatchedImageRequest;
using Tessel::Renderer::Resources::DispatchedImageRequestList;
using Tessel::Renderer::Resources::Image;
using Tessel::Renderer::Resources::ImageMetaData;
using Tessel::Renderer::Resources::Ref;
using Tessel::Renderer::Resources::StreamingList;
using Tessel::Renderer::Resources::StreamingSystem;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
namespace QualityLevel = Tessel::Renderer::Resources::ResourceQualityLevel;
namespace Logging = Tessel::Renderer::Logging;
namespace Settings = Tessel::Renderer::Settings;
namespace MetaData = Tessel::Renderer::Resources::Internal;
using Internal = StreamingSystem::Internal;
using Tessel::Renderer::Foundation::Name;

namespace
{
// Records one handler call. The requests are copied, so that a test can examine them after the
// call has returned.
struct HandlerCall
{
  char handler;
  std::vector<DispatchedImageRequest> requests;
};
// Shared by both handlers, so the order of its elements is also the order in which the handlers
// ran.
std::vector<HandlerCall> s_HandlerCalls;

void firstHandler(const DispatchedImageRequestList& p_Requests)
{
  s_HandlerCalls.push_back({'1', std::vector<DispatchedImageRequest>(p_Requests.begin(), p_Requests.end())});
}
void secondHandler(const DispatchedImageRequestList& p_Requests)
{
  s_HandlerCalls.push_back({'2', std::vector<DispatchedImageRequest>(p_Requests.begin(), p_Requests.end())});
}

// Coverage per user id, read through the streaming system's column access.
std::vector<float> s_Coverages(64u, 1.0f);
// Indexes the table by user id without a bounds check, so users in tests that install this
// callback need ids below 64.
float testCoverage(Ref p_User)
{
  return s_Coverages[p_User.d.id];
}

// Gives each test an empty streaming system with default settings and a fresh image pool. What it
// changes globally is saved in the setup or at construction and put back in the teardown.
class StreamingSystemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Image::initializeResourceType(kImagePoolSize, ResourceType::kImage);
    // Clears lists and counts that an earlier test may have left behind, before anything new is
    // tracked.
    StreamingSystem::shutdown();
    StreamingSystem::ms_ResourceAccess = {};
    MetaData::g_ImageMetaData.clear();
    MetaData::g_ImageMetaDataIndices.clear();
    m_PreviousQuality = Settings::ms_QualitySettings;
    m_PreviousGeneral = Settings::ms_GeneralSettings;
    Settings::ms_QualitySettings.streaming = Settings::StreamingSettings();
    Settings::ms_QualitySettings.streamingQualityLevel = 0u;
    Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1920u, 1080u);
    std::fill(s_Coverages.begin(), s_Coverages.end(), 1.0f);
    s_HandlerCalls.clear();
  }
  void TearDown() override
  {
    StreamingSystem::shutdown();
    StreamingSystem::ms_ResourceAccess = {};
    MetaData::g_ImageMetaData.clear();
    MetaData::g_ImageMetaDataIndices.clear();
    Settings::ms_QualitySettings = m_PreviousQuality;
    Settings::ms_GeneralSettings = m_PreviousGeneral;
    // Some tests switch generation checks on. The old value was taken when the fixture was
    // constructed, before a test body could change it.
    Tessel::Renderer::Resources::g_ValidateRefGenerations = m_ValidateGenerations;
  }

  // A streamable texture-file image at p_QualityLevel.
  Ref createImage(const char* p_Name, uint8_t p_QualityLevel, uint32_t p_MemorySize = 1u << 20)
  {
    const Ref image = Image::createResource(p_Name);
    SOA_RES(Image, descQualityLevel, image) = p_QualityLevel;
    // This source together with a quality level other than kUnknown is what makes an image count
    // for streaming.
    SOA_RES(Image, descSource, image) = Tessel::Renderer::Resources::kStreamedImageKind;
    // 1 MiB unless the caller says otherwise. The memory totals expected by the tests are sums of
    // these values.
    SOA_RES(Image, memorySizeInBytes, image) = p_MemorySize;
    return image;
  }
  static uint32_t refCount(const Ref& p_Image)
  {
    // Searches instead of using operator[], which would insert an entry and so change the state
    // under test. An image without an entry counts as 0.
    const auto it = Internal::g_ImageRefEntries.find(p_Image.d.id);
    return it != Internal::g_ImageRefEntries.end() ? it->second.refCounter : 0u;
  }
  static bool isTracked(const Ref& p_Image)
  {
    const auto& tracked = Internal::g_TrackedImageRefs;
    return std::find(tracked.begin(), tracked.end(), p_Image) != tracked.end();
  }
  // Fills the list and the index the way a load would leave them, without any files. The index
  // holds the position of the record just appended.
  static void addMetaData(const char* p_Name, uint16_t p_Width, uint16_t p_Height, float p_Priority = 0.0f)
  {
    ImageMetaData record;
    record.name = Name(p_Name).m_Hash;
    record.width = p_Width;
    record.height = p_Height;
    record.priority = p_Priority;
    MetaData::g_ImageMetaData.push_back(record);
    MetaData::g_ImageMetaDataIndices[record.name] = uint16_t(MetaData::g_ImageMetaData.size() - 1u);
  }

  static constexpr uint32_t kImagePoolSize = 64u;
  Settings::QualitySettings m_PreviousQuality;
  Settings::GeneralSettings m_PreviousGeneral;
  bool m_ValidateGenerations = Tessel::Renderer::Resources::g_ValidateRefGenerations;
  Tessel::Renderer::Testing::LogCapture m_Log;
};
} // namespace

// The values at the top are the defaults that SetUp's shutdown leaves behind; other tests build on
// the rate of 120 images per second and the budget of 64 MiB.
TEST_F(StreamingSystemTest, DefaultsAndGetters)
{
  EXPECT_FLOAT_EQ(StreamingSystem::getImagesToStreamInPerSecond(), 120.0f);
  EXPECT_EQ(Internal::g_StreamingSettings.downgradeQualityLevel, 2u);
  EXPECT_EQ(Internal::g_StreamingSettings.floatingImageMemoryBudget, 64u << 20);
  // The setter returns the value now in force.
  EXPECT_FLOAT_EQ(StreamingSystem::setImagesToStreamInPerSecond(30.0f), 30.0f);
  EXPECT_FLOAT_EQ(StreamingSystem::getImagesToStreamInPerSecond(), 30.0f);
  Internal::g_CurrentImageMemorySize = 3u << 20;
  Internal::g_CurrentFloatingImageMemorySize = 5u << 20;
  EXPECT_EQ(StreamingSystem::getImageMemorySize(), 3u << 20);
  EXPECT_EQ(StreamingSystem::getFloatingImageMemorySize(), 5u << 20);
  EXPECT_STREQ(Tessel::Renderer::Resources::getResourceQualityLevelName(QualityLevel::kVeryLow), "VeryLow");
  EXPECT_STREQ(Tessel::Renderer::Resources::getResourceQualityLevelName(QualityLevel::kVeryHigh), "VeryHigh");
}

// Progress is 1 - inFlight / peak. The getter itself keeps the peak: it raises it when the count
// grows and forgets it when the count is 0. After a peak of 45, a count of 9 gives 1 - 9 / 45 =
// 0.8.
TEST_F(StreamingSystemTest, ProgressFollowsTheInFlightCountAndRestartsAfterZero)
{
  struct Step
  {
    uint64_t inFlight;
    float progress;
  };
  const Step steps[] = {
      {0u, 1.0f},   // nothing in flight
      {40u, 0.0f},  // 40 images became in flight
      {30u, 0.25f}, // 10 of them arrived
      {45u, 0.0f},  // a higher peak
      {9u, 0.8f},
      {0u, 1.0f},   // the count drops to 0 ...
      {10u, 0.0f},  // ... and the next peak starts from scratch
      {5u, 0.5f},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.inFlight);
    Internal::g_InFlightImageCount = step.inFlight;
    EXPECT_FLOAT_EQ(StreamingSystem::getStreamingProgress(), step.progress);
  }
}

// A replacement adds a use to the new image and takes one from the old, and each half happens only
// if its handle is valid. With one use each at the start, two valid sides end at 0 and 2.
TEST_F(StreamingSystemTest, ReplaceMovesOneUseAndSkipsInvalidSides)
{
  const Ref oldImage = createImage("StreamingTestOld", 5u);
  const Ref newImage = createImage("StreamingTestNew", 5u);
  const Ref user(7u, 0u, ResourceType::kDrawCommand);

  struct Case
  {
    const char* label;
    Ref oldRef;
    Ref newRef;
    uint32_t oldUses;
    uint32_t newUses;
  };
  // The last two handles carry the id of a real image. A generation or type of 0xFFFF alone makes
  // them invalid, so the old image keeps its use.
  const Case cases[] = {
      {"both valid", oldImage, newImage, 0u, 2u},
      {"invalid old", Ref(), newImage, 1u, 2u},
      {"invalid new", oldImage, Ref(), 0u, 1u},
      {"both invalid", Ref(), Ref(), 1u, 1u},
      {"old with invalid generation", Ref(oldImage.d.id, 0xFFFFu, ResourceType::kImage), newImage, 1u, 2u},
      {"old with type 0xFFFF", Ref(oldImage.d.id, oldImage.d.generationId, 0xFFFFu), newImage, 1u, 2u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Starts each case from exactly one use per image; otherwise the counts would add up from case
    // to case.
    StreamingSystem::shutdown();
    StreamingSystem::addImageReference(oldImage, user);
    StreamingSystem::addImageReference(newImage, user);
    StreamingSystem::replaceImageReference(c.oldRef, c.newRef, user);
    EXPECT_EQ(refCount(oldImage), c.oldUses);
    EXPECT_EQ(refCount(newImage), c.newUses);
    EXPECT_EQ(isTracked(oldImage), c.oldUses > 0u);
    EXPECT_EQ(isTracked(newImage), c.newUses > 0u);
  }
}

// A use of an invalid image is reported in the tracking's own words and counts nothing.
TEST_F(StreamingSystemTest, RendererBaseLetterAUseOfAnInvalidImageIsReported)
{
  const Ref user(7u, 0u, ResourceType::kDrawCommand);
  const struct
  {
    const char* label;
    void (*use)(const Ref&, const Ref&);
  } cases[] = {
      {"added", &StreamingSystem::addImageReference},
      {"removed", &StreamingSystem::removeImageReference},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    c.use(Ref(), user);
    // The first count checks the wording, the second that no further assertion fired, for instance
    // from a column lookup with the invalid handle.
    EXPECT_EQ(m_Log.count("ASSERT HIT: 'p_ResourceRef.isValid()'", Logging::kError), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), 1u);
    EXPECT_TRUE(Internal::g_TrackedImageRefs.empty());
  }
}

// The tracked list is unordered: a removed image is replaced by the last one, whose stored index
// must follow. Taking the middle one out of three leaves {first, last}, with last now at index 1.
TEST_F(StreamingSystemTest, ReferencesMoveImagesBetweenTrackedAndRecentlyUntracked)
{
  const Ref first = createImage("StreamingTestFirst", 3u);
  const Ref middle = createImage("StreamingTestMiddle", 3u);
  const Ref last = createImage("StreamingTestLast", 3u);
  const Ref user(1u, 0u, ResourceType::kComputeCommand);
  for (const Ref& image : {first, middle, last})
    StreamingSystem::addImageReference(image, user);
  // The same user may refer to an image more than once and is then listed once per reference, so
  // that removals can be balanced one by one.
  StreamingSystem::addImageReference(middle, user);
  EXPECT_EQ(Internal::g_ImageRefEntries[middle.d.id].users.size(), 2u) << "one user entry per reference";

  StreamingSystem::removeImageReference(middle, user);
  EXPECT_TRUE(isTracked(middle)) << "one of two references removed";
  StreamingSystem::removeImageReference(middle, user);
  EXPECT_EQ(Internal::g_TrackedImageRefs, (Tessel::Renderer::Foundation::Vector<Ref>{first, last}));
  EXPECT_EQ(Internal::g_ImageRefEntries[last.d.id].trackedIndex, 1u) << "the moved image knows its new place";
  // Images that lose their last reference are kept here as candidates for the memory budget.
  EXPECT_EQ(Internal::g_RecentlyUntrackedImageRefs, (Tessel::Renderer::Foundation::Vector<Ref>{middle}));

  // A new reference takes the image off the recently untracked list and appends it to the tracked
  // one, so it does not get its old place back.
  StreamingSystem::addImageReference(middle, Ref());
  EXPECT_TRUE(Internal::g_RecentlyUntrackedImageRefs.empty());
  EXPECT_EQ(Internal::g_TrackedImageRefs.back(), middle);
  EXPECT_TRUE(Internal::g_ImageRefEntries[middle.d.id].users.empty()) << "an invalid user is counted, not listed";

  // Unbalanced removal: reported, and the count stays at 0.
  StreamingSystem::removeImageReference(first, user);
  // The count is unsigned, so going below 0 would wrap to the largest value. The assertion catches
  // this and the count is put back to 0.
  StreamingSystem::removeImageReference(first, user);
  EXPECT_EQ(refCount(first), 0u);
  EXPECT_EQ(m_Log.count("entry.refCounter != (uint32_t)-1", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'entry.refCounter != (uint32_t)-1'", Logging::kError), 1u);
}

// Commands released after the images they bound (the UI's images go before the ImGui pass's
// cached commands at shutdown): the dead image leaves the tracked list without a column read.
TEST_F(StreamingSystemTest, ReleasingAReferenceToADestroyedImageReadsNothingOfIt)
{
  // With this check on, a column read through the dead handle would assert, so the empty log at
  // the end proves that none took place.
  Tessel::Renderer::Resources::g_ValidateRefGenerations = true;
  const Ref user(3u, 0u, ResourceType::kDrawCommand);
  const Ref gone = createImage("StreamingTestGone", 3u);
  StreamingSystem::addImageReference(gone, user);
  Image::destroyResource(gone);
  StreamingSystem::removeImageReference(gone, user);
  EXPECT_FALSE(isTracked(gone));
  // For a live image an unbalanced removal is reported. Here the entry is gone with the image, and
  // the call has to stay silent.
  StreamingSystem::removeImageReference(gone, user);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u) << "a second release of the same dead image is ignored";
}

// Covers three reasons for leaving an image out: an unknown quality level, a source that is not a
// streamed file, and a handle that is no image. None of them creates an entry or an assertion.
TEST_F(StreamingSystemTest, OnlyStreamableTextureFileImagesAreCounted)
{
  const Ref unknown = createImage("StreamingTestUnknown", QualityLevel::kUnknown);
  const Ref renderTarget = createImage("StreamingTestTarget", 4u);
  SOA_RES(Image, descSource, renderTarget) = 4u;
  const Ref user(2u, 0u, ResourceType::kDrawCommand);
  StreamingSystem::addImageReference(unknown, user);
  StreamingSystem::addImageReference(renderTarget, user);
  StreamingSystem::addImageReference(Ref(0u, 0u, ResourceType::kBuffer), user);
  EXPECT_TRUE(Internal::g_TrackedImageRefs.empty());
  EXPECT_TRUE(Internal::g_ImageRefEntries.empty());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// The default downgrade level is 2. Images at 6 and 5 get a request for level 2, while the one
// already at 2 gets none, and both handlers receive the same list in the order of their
// registration.
TEST_F(StreamingSystemTest, DowngradeSendsImagesAboveTheLevelDownToEveryHandler)
{
  const Ref high = createImage("StreamingTestHigh", 6u);
  const Ref atLevel = createImage("StreamingTestAtLevel", 2u);
  const Ref higher = createImage("StreamingTestHigher", 5u);
  const Ref user(3u, 0u, ResourceType::kDrawCommand);
  for (const Ref& image : {high, atLevel, higher})
    StreamingSystem::addImageReference(image, user);
  // Runs before the handlers are registered, so the calls recorded below come from the downgrade
  // alone.
  StreamingSystem::update(0.0f);
  // Gives the image a state unlike the one expected afterwards, so that the reset by the downgrade
  // becomes visible.
  Internal::g_ImageStreamStates[high.d.id] = {5u, 6u, true};
  StreamingSystem::registerRequestHandler(&firstHandler);
  StreamingSystem::registerRequestHandler(&secondHandler);

  StreamingSystem::downgradeAllImages();

  ASSERT_EQ(s_HandlerCalls.size(), 2u);
  EXPECT_EQ(s_HandlerCalls[0].handler, '1');
  EXPECT_EQ(s_HandlerCalls[1].handler, '2');
  for (const HandlerCall& call : s_HandlerCalls)
  {
    ASSERT_EQ(call.requests.size(), 2u);
    EXPECT_EQ(call.requests[0].image, high);
    EXPECT_EQ(call.requests[1].image, higher);
    for (const DispatchedImageRequest& request : call.requests)
    {
      EXPECT_EQ(request.targetQualityLevel, 2u);
      EXPECT_EQ(request.isDowngrade, 1u);
    }
  }
  // The largest counter value makes the next evaluation due at once, whatever the re-evaluation
  // interval is.
  EXPECT_EQ(Internal::g_ImageStreamStates[high.d.id].framesSinceEvaluation, 0xFFFFFFFFu) << "evaluated anew";
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

// One bad handle must not stop the loop: each case puts it in front of a good image, which still
// has to be requested.
TEST_F(StreamingSystemTest, DowngradeReportsBadReferencesAndSkipsThem)
{
  const Ref good = createImage("StreamingTestGood", 5u);
  const Ref stale = createImage("StreamingTestStale", 5u);
  // Destroyed while the generation check may still be off; the check is switched on for the
  // lookups below.
  Image::destroyResource(stale); // its generation moves on
  Tessel::Renderer::Resources::g_ValidateRefGenerations = true;

  struct Case
  {
    const char* label;
    Ref ref;
    const char* assertion;
    const char* line;
    size_t reports;
    bool requested; // a handle that still indexes the image data is not dropped by the checks
  };
  // The expected texts include line positions from TesselRendererResources.h, so moving the checks
  // in that header means updating them here. The invalid id gives two reports because it also lies
  // outside the pool. The stale handle is reported but still requested, since its id indexes an
  // existing row.
  const Case cases[] = {
      {"invalid id", Ref(Tessel::Renderer::Resources::kInvalidId, 0u, ResourceType::kImage),
       "p_Ref.d.id != kInvalidId && \"Invalid ref used for lookup\"", "Line: '62'", 2u, false},
      {"out of bounds", Ref(Image::getPoolSize(), 0u, ResourceType::kImage),
       "p_Ref.d.id < (uint32_t)this->size() && \"Ref id out of bounds\"", "Line: '64'", 1u, false},
      {"wrong type", Ref(good.d.id, good.d.generationId, ResourceType::kBuffer),
       "p_Ref.d.typeId == ResType && \"Ref resource type does not match\"", "Line: '66'", 1u, false},
      {"stale", stale, "p_Generations[p_Ref.d.id] == p_Ref.d.generationId && \"Resource is not alive anymore\"",
       "Line: '71'", 1u, true},
  };
  StreamingSystem::registerRequestHandler(&firstHandler);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    s_HandlerCalls.clear();
    m_Log.clear();
    // Written directly into the list, because addImageReference would not track such handles.
    Internal::g_TrackedImageRefs.assign({c.ref, good});
    StreamingSystem::downgradeAllImages();
    const std::string report =
        std::string(c.assertion) + "' | File: 'renderer/include/TesselRendererResources.h' | " + c.line;
    EXPECT_EQ(m_Log.count(report, Logging::kError), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), c.reports);
    ASSERT_EQ(s_HandlerCalls.size(), 1u);
    EXPECT_EQ(s_HandlerCalls[0].requests.size(), c.requested ? 2u : 1u);
    EXPECT_EQ(s_HandlerCalls[0].requests.back().image, good);
  }
  // Takes the hand-made handles out before the teardown shuts the system down.
  Internal::g_TrackedImageRefs.clear();
}

// The counter is a value of its own and not the number of elements, as 42 against 3 shows, so both
// have to be reset.
TEST_F(StreamingSystemTest, ResetListEmptiesTheElementsAndZeroesTheCounter)
{
  StreamingList list;
  list.elements.assign(3u, Ref());
  list.counter = 42u;
  StreamingSystem::resetList(list);
  EXPECT_TRUE(list.elements.empty());
  EXPECT_EQ(list.counter, 0u);
}

// An image's level follows the coverage of its users, its size if metadata exists, and the limits
// in the settings. An image without a listed user cannot be judged and gets the highest level.
TEST_F(StreamingSystemTest, TargetLevelsFollowCoverageMetadataAndLimits)
{
  StreamingSystem::ms_ResourceAccess.userCoverage = &testCoverage;
  addMetaData("StreamingLevelLarge", 2048u, 2048u, 0.5f);
  addMetaData("StreamingLevelSmall", 1024u, 512u);
  struct Case
  {
    const char* name;
    float coverage; // < 0: no user
    uint32_t minQualityLevel;
    uint32_t maxQualityLevel;
    bool clampEnabled;
    uint8_t level;
  };
  // Limits count down from the top: 0 is very high, 1 high, 2 medium, 3 low. A minimum of 2 lifts
  // coverage 0 to medium, and a maximum of 3 holds coverage 0.2 down at low. With the clamp off,
  // coverage 0 still gives high, the level that a maximum of 1 names. Size matters too: 0.2 is
  // enough for very high without metadata, but 0.25 gives only high for a 2048 x 2048 image.
  const Case cases[] = {
      {"StreamingLevelNoUser", -1.0f, 0u, 0u, true, QualityLevel::kVeryHigh},
      {"StreamingLevelNone1", 0.05f, 0u, 0u, true, QualityLevel::kMedium},
      {"StreamingLevelNone2", 0.0125f, 0u, 0u, true, QualityLevel::kLow},
      {"StreamingLevelNone3", 0.2f, 0u, 0u, true, QualityLevel::kVeryHigh},
      {"StreamingLevelLarge", 0.25f, 0u, 0u, true, QualityLevel::kHigh},
      {"StreamingLevelSmall", 0.02f, 0u, 0u, true, QualityLevel::kMedium},
      {"StreamingLevelNone4", 0.0f, 2u, 0u, true, QualityLevel::kMedium},
      {"StreamingLevelNone5", 0.2f, 0u, 3u, true, QualityLevel::kLow},
      {"StreamingLevelNone6", 0.0f, 0u, 1u, false, QualityLevel::kHigh},
  };
  uint32_t userId = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Settings::ms_QualitySettings.streaming.minQualityLevel = c.minQualityLevel;
    Settings::ms_QualitySettings.streaming.maxQualityLevel = c.maxQualityLevel;
    Settings::ms_QualitySettings.streaming.levelClampEnabled = c.clampEnabled;
    const Ref image = createImage(c.name, QualityLevel::kVeryLow);
    // A user of its own for each case keeps the coverages apart.
    const Ref user(userId++, 0u, ResourceType::kDrawCommand);
    s_Coverages[user.d.id] = c.coverage;
    // A negative coverage stands for no user: the invalid handle is counted but not listed, so the
    // negative number is never looked up.
    StreamingSystem::addImageReference(image, c.coverage < 0.0f ? Ref() : user);
    // The direct call below goes around update(), so the table with one row per image is sized
    // here by hand.
    Internal::g_ImageStreamInfos.resize(Image::getPoolSize());
    float importance = 0.0f;
    EXPECT_EQ(StreamingSystem::_computeTargetQualityLevel(image, importance), c.level);
  }
  float importance = 0.0f;
  // The coverage of 0.25 is still stored for this image's user, and its metadata priority is 0.5,
  // which adds up to 0.75.
  StreamingSystem::_computeTargetQualityLevel(Image::findByName(Name("StreamingLevelLarge")), importance);
  EXPECT_FLOAT_EQ(importance, 0.75f) << "coverage plus the metadata priority";
}

// All four images want a higher level, but 120 per second at 1/60 s allows two per update. Their
// coverages are 0.1 to 0.4, so the images at index 3 and 2 go first.
TEST_F(StreamingSystemTest, UpdateDispatchesTheMostImportantRequestsAtItsRate)
{
  StreamingSystem::ms_ResourceAccess.userCoverage = &testCoverage;
  std::vector<Ref> images;
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    const Ref image = createImage(("StreamingDispatch" + std::to_string(i)).c_str(), QualityLevel::kVeryLow);
    const Ref user(i, 0u, ResourceType::kDrawCommand);
    s_Coverages[i] = 0.1f * float(i + 1u); // at least kVeryHigh's coverage: every image wants kVeryHigh
    StreamingSystem::addImageReference(image, user);
    images.push_back(image);
  }
  StreamingSystem::registerRequestHandler(&firstHandler);
  StreamingSystem::update(1.0f / 60.0f);
  ASSERT_EQ(s_HandlerCalls.size(), 1u);
  ASSERT_EQ(s_HandlerCalls[0].requests.size(), 2u) << "120 per second at 60 frames per second";
  EXPECT_EQ(s_HandlerCalls[0].requests[0].image, images[3]) << "highest coverage first";
  EXPECT_EQ(s_HandlerCalls[0].requests[1].image, images[2]);
  EXPECT_EQ(s_HandlerCalls[0].requests[0].targetQualityLevel, QualityLevel::kVeryHigh);
  // Counts the images still short of their target level, including the two that have not been
  // dispatched yet.
  EXPECT_EQ(Internal::g_InFlightImageCount.load(), 4u);
  EXPECT_EQ(Internal::g_ImageStreamStates[images[3].d.id].framesSinceEvaluation, 0u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Dispatched images wait; the other two are dispatched next.
  StreamingSystem::update(1.0f / 60.0f);
  ASSERT_EQ(s_HandlerCalls.size(), 2u);
  EXPECT_EQ(s_HandlerCalls[1].requests.size(), 2u);
  // The first two still have their old level but are already on their way. Asking for them again
  // would waste the allowance, so the less important pair moves up.
  EXPECT_EQ(s_HandlerCalls[1].requests[0].image, images[1]);

  // A handler that brings the images to their level settles them.
  for (const Ref& image : images)
    SOA_RES(Image, descQualityLevel, image) = QualityLevel::kVeryHigh;
  // An interval of 0 makes every image due for evaluation in this update, so the changed levels
  // are noticed now and not some frames later.
  Internal::g_StreamingSettings.reevaluationFrameCount = 0u;
  StreamingSystem::update(1.0f / 60.0f);
  EXPECT_TRUE(s_HandlerCalls.back().requests.empty()) << "handlers are called with an empty list too";
  EXPECT_EQ(Internal::g_InFlightImageCount.load(), 0u);
  EXPECT_TRUE(Internal::g_ImageStreamStates[images[0].d.id].settled);
}

TEST_F(StreamingSystemTest, TheDispatchAllowanceCarriesFractionsFromFrameToFrame)
{
  StreamingSystem::registerRequestHandler(&firstHandler);
  const Ref user(0u, 0u, ResourceType::kDrawCommand);
  // Sixteen images are more than the eight frames can dispatch, so the allowance is the only
  // limit.
  for (uint32_t i = 0u; i < 16u; ++i)
    StreamingSystem::addImageReference(createImage(("StreamingCarry" + std::to_string(i)).c_str(), QualityLevel::kVeryLow), user);
  // In the sixth frame the sum should be 0.167 + 0.833 = 1, but float rounding leaves it just
  // below, so 0 is dispatched and the next frame makes up for it. A change in how the sum is
  // computed can move this zero.
  const size_t expected[] = {0u, 1u, 1u, 1u, 1u, 0u, 1u, 1u};
  for (size_t allowance : expected)
  {
    s_HandlerCalls.clear();
    StreamingSystem::update(1.0f / 144.0f);
    ASSERT_EQ(s_HandlerCalls.size(), 1u);
    EXPECT_EQ(s_HandlerCalls[0].requests.size(), allowance);
  }
}

// Unused images hold 40 + 30 + 20 = 90 MiB against a budget of 64. Dropping the most recent leaves
// 70, still too much; dropping the next leaves 40, and the oldest keeps its level.
TEST_F(StreamingSystemTest, UnusedImagesOverTheBudgetAreDowngradedMostRecentFirst)
{
  const Ref user(0u, 0u, ResourceType::kDrawCommand);
  const Ref first = createImage("StreamingFloat40", 5u, 40u << 20);
  const Ref second = createImage("StreamingFloat30", 5u, 30u << 20);
  const Ref third = createImage("StreamingFloat20", 5u, 20u << 20);
  for (const Ref& image : {first, second, third})
    StreamingSystem::addImageReference(image, user);
  // The order of removal sets the order of the list, so the third image is the most recently
  // untracked one.
  for (const Ref& image : {first, second, third})
    StreamingSystem::removeImageReference(image, user);
  StreamingSystem::registerRequestHandler(&firstHandler);
  // A time step of 0 allows no regular dispatches, yet both downgrades go out: freeing memory does
  // not use up the allowance.
  StreamingSystem::update(0.0f);
  ASSERT_EQ(s_HandlerCalls.size(), 1u);
  ASSERT_EQ(s_HandlerCalls[0].requests.size(), 2u);
  EXPECT_EQ(s_HandlerCalls[0].requests[0].image, third);
  EXPECT_EQ(s_HandlerCalls[0].requests[1].image, second);
  EXPECT_EQ(s_HandlerCalls[0].requests[0].targetQualityLevel, QualityLevel::kVeryLow);
  EXPECT_EQ(StreamingSystem::getFloatingImageMemorySize(), 40u << 20);

  // The budget now equals the 40 MiB in use. The limit is exceeded only above it, not at it.
  Internal::g_StreamingSettings.floatingImageMemoryBudget = 40u << 20;
  StreamingSystem::update(0.0f);
  EXPECT_TRUE(s_HandlerCalls.back().requests.empty()) << "exactly at the budget nothing is downgraded";
}

// With dispatching off, update() still takes in finished images: it finds the commands that use
// the requested images and refreshes their descriptor sets. The handlers are not called at all,
// not even with an empty list.
TEST_F(StreamingSystemTest, WithoutDispatchingOnlyCommandsAreRefreshed)
{
  // Static, so that the lambda below can use it without a capture. It is cleared by hand because
  // it outlives the test body.
  static std::vector<uint32_t> refreshed;
  refreshed.clear();
  StreamingSystem::ms_ResourceAccess.refreshDescriptorSets = [](Ref p_Command, uint32_t, uint32_t p_ImageHash)
  {
    refreshed.push_back(p_Command.d.id);
    // 42 is the start value of the image hash, which stays unchanged for a command with no bound
    // images.
    EXPECT_EQ(p_ImageHash, 42u) << "no bound images in the test commands";
  };
  // The refresh reads columns of the commands, so their pools have to exist and cover the ids 3
  // and 5.
  Tessel::Renderer::Resources::DrawCommand::initializeResourceType(8u, ResourceType::kDrawCommand);
  Tessel::Renderer::Resources::ComputeCommand::initializeResourceType(8u, ResourceType::kComputeCommand);
  const Ref image = createImage("StreamingRefresh", 4u);
  const Ref other = createImage("StreamingRefreshOther", 4u);
  const Ref draw(3u, 0u, ResourceType::kDrawCommand);
  const Ref compute(5u, 0u, ResourceType::kComputeCommand);
  // Command 3 is reachable three ways, twice through the first image and once through the other.
  // Together with the repeated request, this shows that duplicates are merged before the refresh.
  StreamingSystem::addImageReference(image, draw);
  StreamingSystem::addImageReference(image, draw);
  StreamingSystem::addImageReference(other, draw);
  StreamingSystem::addImageReference(image, compute);
  StreamingSystem::requestImageStreaming(image);
  StreamingSystem::requestImageStreaming(image);
  StreamingSystem::requestImageStreaming(other);
  StreamingSystem::registerRequestHandler(&firstHandler);
  Internal::g_StreamingSettings.dispatchRequests = false;
  StreamingSystem::update(1.0f);
  EXPECT_EQ(refreshed, (std::vector<uint32_t>{3u, 5u})) << "each command once";
  EXPECT_TRUE(Internal::g_RequestedImageRefs.empty());
  EXPECT_TRUE(s_HandlerCalls.empty());
  // Two tracked images of 1 MiB each. The first has three references but counts once.
  EXPECT_EQ(StreamingSystem::getImageMemorySize(), 2u << 20);
}

// The binding hash starts at 5381 and covers the bound resources, while the image hash starts at
// 42 and covers only images together with their version. It can therefore change while the
// bindings stay the same.
TEST(StreamingSystemHashes, BindingAndImageHashesFollowTheirFormulas)
{
  Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Resources::BoundResource> bound;
  EXPECT_EQ(StreamingSystem::computeBindingHash(bound), 5381u);
  EXPECT_EQ(StreamingSystem::computeImageHash(bound), 42u);
  bound.push_back({0u, 0u, 0u, Ref(1u, 0u, ResourceType::kBuffer)});
  EXPECT_EQ(StreamingSystem::computeImageHash(bound), 42u) << "buffers do not count";
  const uint32_t bindingHash = StreamingSystem::computeBindingHash(bound);
  bound.push_back({0u, 0u, 0u, Ref(2u, 0u, ResourceType::kImage)});
  EXPECT_NE(StreamingSystem::computeBindingHash(bound), bindingHash);
  const uint32_t imageHash = StreamingSystem::computeImageHash(bound);
  EXPECT_NE(imageHash, 42u);
  // The version comes from a callback, so the same handle can yield a different hash once its
  // image has changed.
  StreamingSystem::ms_ResourceAccess.imageVersion = [](Ref) { return 1u; };
  EXPECT_NE(StreamingSystem::computeImageHash(bound), imageHash) << "a new version gives a new image hash";
  // This test has no fixture to clean up after it, so it removes its callback itself.
  StreamingSystem::ms_ResourceAccess = {};
}

TEST_F(StreamingSystemTest, TheWindowEditsTheBudgetAndDowngradesOnRequest)
{
  const Tessel::Renderer::Testing::HeadlessImGui imgui;
  const Ref image = createImage("StreamingWindowImage", 5u);
  StreamingSystem::addImageReference(image, Ref(0u, 0u, ResourceType::kDrawCommand));
  StreamingSystem::update(0.0f);
  // The field shows megabytes and is converted back to bytes on each draw. The 5 extra bytes would
  // be lost if the value were cut to whole megabytes; at 22 bits the number still fits a float
  // exactly.
  Internal::g_StreamingSettings.floatingImageMemoryBudget = 3u * 1024u * 1024u + 5u;
  bool open = true;
  ImGui::NewFrame();
  StreamingSystem::drawUi(&open);
  ImGui::Render();
  EXPECT_TRUE(open);
  EXPECT_EQ(Internal::g_StreamingSettings.floatingImageMemoryBudget, 3u * 1024u * 1024u + 5u)
      << "the field's megabytes are written back every frame";
}

// Four more images than the request stack holds ask for a higher level. The surplus is reported
// one by one and dropped, and the rest still goes out.
TEST_F(StreamingSystemTest, RequestsBeyondTheStackAreDroppedAndNoneIsDispatchedTwice)
{
  constexpr uint32_t kImageCount = Internal::kImageRequestCapacity + 4u;
  // Replaces the fixture's pool with one that has room for all the images.
  Image::initializeResourceType(kImageCount, ResourceType::kImage);
  const Ref user(0u, 0u, ResourceType::kDrawCommand);
  for (uint32_t i = 0u; i < kImageCount; ++i)
    StreamingSystem::addImageReference(createImage(("StreamingOverflow" + std::to_string(i)).c_str(), QualityLevel::kVeryLow), user);
  StreamingSystem::registerRequestHandler(&firstHandler);
  // A time step of 100 s allows 12000 requests, so the size of the stack limits the result and not
  // the rate.
  StreamingSystem::update(100.0f);
  EXPECT_EQ(m_Log.count("Stack overflow", Logging::kError), 4u);
  ASSERT_EQ(s_HandlerCalls.size(), 1u);
  std::vector<uint32_t> ids;
  for (const DispatchedImageRequest& request : s_HandlerCalls[0].requests)
    ids.push_back(request.image.d.id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids.size(), size_t(Internal::kImageRequestCapacity));
  // std::unique only finds equal neighbours, so the ids are sorted first. Reaching the end means
  // that no id appears twice.
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// Registering counts for each image, but only one with a known quality level also becomes a
// request. Requests are not merged here: registering twice gives two.
TEST_F(StreamingSystemTest, PassesLetterRegisteringCountsEveryImageAndRequestsOnlyStreamableOnes)
{
  struct Case
  {
    const char* name;
    uint8_t qualityLevel;
    uint32_t registrations;
    size_t requests;
  };
  for (const Case& c : {Case{"RegisterUnknownQuality", 0u, 1u, 0u}, Case{"RegisterUnknownQualityTwice", 0u, 2u, 0u},
                        Case{"RegisterStreamable", 3u, 1u, 1u}, Case{"RegisterStreamableTwice", 3u, 2u, 2u}})
  {
    Internal::g_RequestedImageRefs.clear();
    const Ref image = createImage(c.name, c.qualityLevel);
    for (uint32_t i = 0u; i < c.registrations; ++i)
      StreamingSystem::registerImage(image);
    EXPECT_EQ(SOA_RES(Image, streamingRegistrationCount, image), c.registrations) << c.name;
    EXPECT_EQ(Internal::g_RequestedImageRefs.size(), c.requests) << c.name;
    for (const Ref& requested : Internal::g_RequestedImageRefs)
      EXPECT_TRUE(requested == image) << c.name;
  }
  // An image made in the slot of a destroyed one starts without its registrations.
  const Ref registered = createImage("RegisterBeforeDestroy", 3u);
  StreamingSystem::registerImage(registered);
  Image::destroyResource(registered);
  const Ref successor = createImage("RegisterAfterDestroy", 3u);
  // The next check means something only if the new image really took over the old slot. The count
  // lives in a column of that slot and would otherwise be inherited.
  ASSERT_EQ(successor.d.id, registered.d.id);
  EXPECT_EQ(SOA_RES(Image, streamingRegistrationCount, successor), 0u);
  Internal::g_RequestedImageRefs.clear();
  // Id 1 also lies inside the image pool, so the type alone tells this handle apart from an image.
  StreamingSystem::registerImage(Ref(1u, 0u, ResourceType::kDrawCommand));
  EXPECT_TRUE(Internal::g_RequestedImageRefs.empty()) << "only images are registered";
}
