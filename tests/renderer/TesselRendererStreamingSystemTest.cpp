#include "TesselRendererResourcesImage.h"
#include "TesselRendererStreamingSystem.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Tessel::Renderer::Resources::Image;
using Tessel::Renderer::Resources::Ref;
using Tessel::Renderer::Resources::StreamingList;
using Tessel::Renderer::Resources::StreamingRequest;
using Tessel::Renderer::Resources::StreamingRequestList;
using Tessel::Renderer::Resources::StreamingSystem;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
namespace Logging = Tessel::Renderer::Logging;

namespace
{
struct HandlerCall
{
  char handler;
  std::vector<StreamingRequest> requests;
};
std::vector<HandlerCall> s_HandlerCalls;

void firstHandler(const StreamingRequestList& p_Requests)
{
  s_HandlerCalls.push_back({'1', std::vector<StreamingRequest>(p_Requests.begin(), p_Requests.end())});
}
void secondHandler(const StreamingRequestList& p_Requests)
{
  s_HandlerCalls.push_back({'2', std::vector<StreamingRequest>(p_Requests.begin(), p_Requests.end())});
}

class StreamingSystemTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Logging::init();
    Image::initializeResourceType(kImagePoolSize, ResourceType::kImage);
    StreamingSystem::init();
    s_HandlerCalls.clear();
  }
  void TearDown() override
  {
    StreamingSystem::shutdown();
    for (const Ref& image : m_Images)
      Image::destroyResource(image);
    Tessel::Renderer::Resources::g_ValidateRefGenerations = m_ValidateGenerations;
    Logging::shutdown();
  }

  Ref createImage(const char* p_Name, uint8_t p_QualityLevel)
  {
    const Ref image = Image::createResource(p_Name);
    m_Images.push_back(image);
    StreamingSystem::trackImage(image, p_QualityLevel);
    return image;
  }

  static uint32_t useCount(const Ref& p_Image) { return StreamingSystem::ms_UseCounts[p_Image.d.id]; }
  static bool isUsed(const Ref& p_Image)
  {
    const auto& used = StreamingSystem::ms_UsedImages;
    return std::find(used.begin(), used.end(), p_Image) != used.end();
  }

  static constexpr uint32_t kImagePoolSize = 64u;
  std::vector<Ref> m_Images;
  bool m_ValidateGenerations = Tessel::Renderer::Resources::g_ValidateRefGenerations;
  Tessel::Renderer::Testing::LogCapture m_Log;
};
} // namespace

TEST_F(StreamingSystemTest, DefaultsAndGetters)
{
  EXPECT_FLOAT_EQ(StreamingSystem::getImagesToStreamInPerSecond(), 120.0f);
  EXPECT_EQ(StreamingSystem::ms_MinimumQualityLevel, 2u);
  StreamingSystem::ms_CurrentImageMemorySize = 3u << 20;
  StreamingSystem::ms_CurrentFloatingImageMemorySize = 5u << 20;
  EXPECT_EQ(StreamingSystem::getImageMemorySize(), 3u << 20);
  EXPECT_EQ(StreamingSystem::getFloatingImageMemorySize(), 5u << 20);
}

TEST_F(StreamingSystemTest, ProgressFollowsThePendingCountAndRestartsAfterZero)
{
  struct Step
  {
    uint64_t pending;
    float progress;
  };
  const Step steps[] = {
      {0u, 1.0f},   // nothing pending
      {40u, 0.0f},  // 40 images became pending
      {30u, 0.25f}, // 10 of them finished
      {45u, 0.0f},  // a higher peak
      {9u, 0.8f},
      {0u, 1.0f},   // the count drops to 0 ...
      {10u, 0.0f},  // ... and the next peak starts from scratch
      {5u, 0.5f},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.pending);
    StreamingSystem::ms_PendingCount = step.pending;
    EXPECT_FLOAT_EQ(StreamingSystem::getStreamingProgress(), step.progress);
  }
}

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
    StreamingSystem::init();
    StreamingSystem::addImageReference(oldImage, user);
    StreamingSystem::addImageReference(newImage, user);
    StreamingSystem::replaceImageReference(c.oldRef, c.newRef, user);
    EXPECT_EQ(useCount(oldImage), c.oldUses);
    EXPECT_EQ(useCount(newImage), c.newUses);
    EXPECT_EQ(isUsed(oldImage), c.oldUses > 0u);
    EXPECT_EQ(isUsed(newImage), c.newUses > 0u);
  }
}

TEST_F(StreamingSystemTest, UseCountsMoveImagesBetweenUnusedAndUsed)
{
  const Ref image = createImage("StreamingTestCounted", 3u);
  const Ref user(1u, 0u, ResourceType::kComputeCommand);
  EXPECT_FALSE(isUsed(image));
  StreamingSystem::addImageReference(image, user);
  StreamingSystem::addImageReference(image, user);
  EXPECT_TRUE(isUsed(image));
  StreamingSystem::removeImageReference(image, user);
  EXPECT_TRUE(isUsed(image));
  StreamingSystem::removeImageReference(image, user);
  EXPECT_FALSE(isUsed(image));
  EXPECT_EQ(StreamingSystem::ms_UnusedImages.size(), 1u);
}

TEST_F(StreamingSystemTest, DowngradeSendsImagesAboveTheMinimumDown)
{
  const Ref high = createImage("StreamingTestHigh", 6u);
  const Ref atMinimum = createImage("StreamingTestAtMinimum", 2u);
  const Ref higher = createImage("StreamingTestHigher", 9u);
  StreamingSystem::ms_PendingReplacements[high.d.id] = atMinimum;
  StreamingSystem::addRequestHandler(&firstHandler);
  StreamingSystem::addRequestHandler(&secondHandler);

  StreamingSystem::downgradeAllImages();

  ASSERT_EQ(s_HandlerCalls.size(), 2u);
  EXPECT_EQ(s_HandlerCalls[0].handler, '1');
  EXPECT_EQ(s_HandlerCalls[1].handler, '2');
  for (const HandlerCall& call : s_HandlerCalls)
  {
    ASSERT_EQ(call.requests.size(), 2u);
    EXPECT_EQ(call.requests[0].imageRef, high);
    EXPECT_EQ(call.requests[1].imageRef, higher);
    for (const StreamingRequest& request : call.requests)
    {
      EXPECT_EQ(request.targetQualityLevel, 2u);
      EXPECT_TRUE(request.forced);
    }
  }
  EXPECT_EQ(StreamingSystem::ms_PendingReplacements[high.d.id], Ref());
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(StreamingSystemTest, DowngradeWithEveryImageAtTheMinimumSendsAnEmptyList)
{
  createImage("StreamingTestMinimumA", 2u);
  createImage("StreamingTestMinimumB", 1u);
  StreamingSystem::addRequestHandler(&firstHandler);
  StreamingSystem::downgradeAllImages();
  ASSERT_EQ(s_HandlerCalls.size(), 1u);
  EXPECT_TRUE(s_HandlerCalls[0].requests.empty());
}

TEST_F(StreamingSystemTest, DowngradeReportsBadReferencesAndSkipsThem)
{
  const Ref good = createImage("StreamingTestGood", 5u);
  const Ref stale = createImage("StreamingTestStale", 5u);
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
  StreamingSystem::addRequestHandler(&firstHandler);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    s_HandlerCalls.clear();
    m_Log.clear();
    StreamingSystem::ms_TrackedImages.assign({c.ref, good});
    StreamingSystem::downgradeAllImages();
    const std::string report =
        std::string(c.assertion) + "' | File: 'renderer/include/TesselRendererResources.h' | " + c.line;
    EXPECT_EQ(m_Log.count(report, Logging::kError), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT", Logging::kError), c.reports);
    ASSERT_EQ(s_HandlerCalls.size(), 1u);
    EXPECT_EQ(s_HandlerCalls[0].requests.size(), c.requested ? 2u : 1u);
    EXPECT_EQ(s_HandlerCalls[0].requests.back().imageRef, good);
  }
}

TEST_F(StreamingSystemTest, ResetListEmptiesTheElementsAndZeroesTheCounter)
{
  StreamingList list;
  list.elements.assign(3u, Ref());
  list.counter = 42u;
  StreamingSystem::resetList(list);
  EXPECT_TRUE(list.elements.empty());
  EXPECT_EQ(list.counter, 0u);
}
