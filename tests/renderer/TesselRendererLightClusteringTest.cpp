// The light clustering's frame work without a GPU: culling masks per render camera, the
// gathering with distances, fading and coverage, the shadow-caster priority and slots, and the
// clustering into the host-backed lighting buffers with its limits and failures.

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererRayTracer.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLightClusteringFixture.h"
#include "support/TesselRendererScopedSystemScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Tessel::Renderer;
using Resources::Decal;
using Resources::FogVolume;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;
using Testing::LightClusteringFixture;

namespace
{
const glm::vec3 kOrigin(0.0f);
// With the camera at kOrigin, a light at z = -1000 is 1000 units in front of a kAhead camera and
// directly behind a kBehind one.
const glm::vec3 kAhead(0.0f, 0.0f, -1.0f);
const glm::vec3 kBehind(0.0f, 0.0f, 1.0f);
constexpr uint8_t kShadows = Lighting::kShadowCastingLightFlag;

class LightClusteringTest : public LightClusteringFixture
{
};

// Returns the whole column, including bits no camera of the frame owns, so a caller that cares
// about certain cameras has to mask the result.
uint32_t maskOf(Ref p_Light)
{
  return SOA_RES(Light, visibilityMask, p_Light);
}

// Copies the list, so a result taken before another cullAndPrepare() can be compared with the
// lists after it. A camera index past the end gives an empty vector, the same answer as a camera
// that sees nothing.
std::vector<Ref> listOf(const LightClustering::RefLists& p_Lists, size_t p_Camera)
{
  return p_Camera < p_Lists.size() ? std::vector<Ref>(p_Lists[p_Camera].begin(), p_Lists[p_Camera].end()) : std::vector<Ref>();
}
} // namespace

// Render camera c owns bit c even when an earlier camera is missing; bits the frame has no
// camera for keep what they held.
TEST_F(LightClusteringTest, EachRenderCameraOwnsItsBitAndAMissingCameraSeesNothing)
{
  addCamera("Front", kOrigin, kAhead);
  // The missing camera still takes index 1, which makes "Back" camera 2 with mask bit 0x4.
  addMissingCamera("Gone");
  addCamera("Back", kOrigin, kBehind);
  const Ref front = addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f));
  const Ref back = addLight(0u, glm::vec3(0.0f, 0.0f, 1000.0f));
  const Ref nowhere = addLight(0u, glm::vec3(0.0f, 50000.0f, 0.0f));
  // Bit 5 belongs to no camera and bit 1 to the missing one. Culling sets bit 0, clears bit 1 and
  // leaves bit 5, so 0x22 becomes 0x21.
  SOA_RES(Light, visibilityMask, front) = 0x20u | 0x2u;

  cullAndPrepare();
  EXPECT_EQ(maskOf(front), 0x21u);
  EXPECT_EQ(maskOf(back), 0x4u);
  // Only the three bits owned by this frame's cameras are compared; the rest of the column is not
  // culling's to set.
  EXPECT_EQ(maskOf(nowhere) & 0x7u, 0u);
  EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 0u), std::vector<Ref>{front});
  EXPECT_TRUE(listOf(LightClustering::ms_VisibleLights, 1u).empty());
  EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 2u), std::vector<Ref>{back});

  // The third camera's lights are clustered for the third camera, not for the missing one.
  LightClustering::clusterLightingResources(2u);
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Lights"), 1);
  EXPECT_FLOAT_EQ(lightSlot()[0].position.z, 1000.0f);
  m_Log.clear();
  LightClustering::clusterLightingResources(1u);
  EXPECT_EQ(m_Log.count("render camera 1 has no valid frustum", Logging::kWarning), 1u);
}

TEST_F(LightClusteringTest, CamerasPastTheThirtySecondSeeNothingAndTheLimitIsLoggedRarely)
{
  // The mask has 32 bits, so the camera with index 32 has no bit of its own. Cameras 0 to 31 all
  // see the light and fill the mask to 0xFFFFFFFF.
  for (int i = 0; i < 33; ++i)
    addCamera(("Camera" + std::to_string(i)).c_str(), kOrigin, kAhead);
  const Ref light = addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f));
  System::ms_FrameCounter = 200u;
  cullAndPrepare();
  EXPECT_EQ(maskOf(light), 0xFFFFFFFFu);
  EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 31u).size(), 1u);
  EXPECT_TRUE(listOf(LightClustering::ms_VisibleLights, 32u).empty());
  System::ms_FrameCounter = 320u;
  cullAndPrepare();
  // Three culled frames may log only twice. Frame 320 is exactly 120 frames after 200 and frame
  // 321 is one more, which fits a warning that needs a gap of more than 120 frames.
  System::ms_FrameCounter = 321u;
  cullAndPrepare();
  EXPECT_EQ(m_Log.count("Only 32 frustums are supported for culling in a single frame", Logging::kWarning), 2u);
}

TEST_F(LightClusteringTest, DistanceFadingAndCoverageFollowTheCamera)
{
  // Fading runs from 1 at 9000, the start of the last tenth of the range, to 0 at 10000, so 9500
  // gives 0.5. Coverage is the squared ratio of radius to distance: 100 / 1000 gives 0.01.
  struct Case
  {
    float distance;
    float radius;
    bool listed;
    float fading;
    // A value of 0 means that the case does not check the coverage.
    float coverage;
  };
  // Maximum distance 10000 with a fade range of 0.1; a 90-degree view at aspect 1.
  const Case cases[] = {
      {9000.0f, 10.0f, true, 1.0f, 0.0f},  {9500.0f, 10.0f, true, 0.5f, 0.0f},
      {10000.0f, 10.0f, true, 0.0f, 0.0f},    {10010.0f, 10.0f, false, 0.0f, 0.0f},
      {1000.0f, 100.0f, true, 1.0f, 0.01f},   {100.0f, 100.0f, true, 1.0f, 1.0f},
  };
  for (const Case& c : cases)
  {
    LightClusteringFixture::resetClustering();
    addCamera("Main", kOrigin, kAhead);
    // At 10000 the squared distance less the squared radius is still below the limit of 10000
    // squared, so the light is listed though fully faded. At 10010 it is 100200000, above
    // 100000000, and the light drops out.
    const Ref light = addLight(0u, glm::vec3(0.0f, 0.0f, -c.distance), c.radius);
    SOA_RES(Light, descMaxDistance, light) = 10000.0f;
    cullAndPrepare();
    const auto list = listOf(LightClustering::ms_VisibleLights, 0u);
    ASSERT_EQ(std::find(list.begin(), list.end(), light) != list.end(), c.listed) << c.distance;
    const float d = c.distance * c.distance;
    // Checked for the unlisted case too: the sort distance is written even when the distance cut
    // then rejects the light. With distance and radius both 100 the camera is on the surface and
    // the result is 0.
    EXPECT_FLOAT_EQ(SOA_RES(Light, sortDistanceSquared, light), d - c.radius * c.radius) << c.distance;
    if (!c.listed)
      continue;
    EXPECT_NEAR(SOA_RES(Light, fading, light), c.fading, 1.0e-3f) << c.distance;
    if (c.coverage > 0.0f)
    {
      EXPECT_NEAR(SOA_RES(Light, screenCoverage, light), c.coverage, c.coverage * 1.0e-3f) << c.distance;
    }
  }

  // Inside the sphere: the plain squared centre distance and the whole screen.
  LightClusteringFixture::resetClustering();
  addCamera("Main", kOrigin, kAhead);
  // The camera is 50 from the centre of a sphere of radius 100. Subtracting the squared radius
  // would give 2500 - 10000, a negative key, and the squared ratio would give a coverage of 4
  // instead of 1.
  const Ref around = addLight(0u, glm::vec3(0.0f, 0.0f, -50.0f), 100.0f);
  SOA_RES(Light, descFadeRange, around) = 0.0f;
  cullAndPrepare();
  EXPECT_FLOAT_EQ(SOA_RES(Light, sortDistanceSquared, around), 2500.0f);
  EXPECT_FLOAT_EQ(SOA_RES(Light, screenCoverage, around), 1.0f);
  // Without a fade range every listed resource is fully visible.
  EXPECT_FLOAT_EQ(SOA_RES(Light, fading, around), 1.0f);
}

TEST_F(LightClusteringTest, GatesAndFeatureFlagsDecideWhatIsGathered)
{
  addCamera("Main", kOrigin, kAhead);
  const glm::vec3 ahead(0.0f, 0.0f, -500.0f);
  // White at intensity 1 is the neutral value of the modulative type 3, the one its entries fade
  // towards, so the light is not gathered. The type 4 light below is kept because one colour
  // channel differs from 1.
  const Ref neutral = addLight(3u, ahead);
  SOA_RES(Light, descIntensity, neutral) = 1.0f;
  SOA_RES(Light, descColor, neutral) = glm::vec3(1.0f);
  const Ref tinted = addLight(4u, ahead);
  SOA_RES(Light, descIntensity, tinted) = 1.0f;
  SOA_RES(Light, descColor, tinted) = glm::vec3(1.0f, 1.0f, 0.5f);
  const Ref dark = addLight(0u, ahead);
  SOA_RES(Light, descIntensity, dark) = 0.0f;
  const Ref zeroProbe = addSpecularProbe(ahead);
  SOA_RES(SpecularProbe, descProbeScalarB, zeroProbe) = 0.0f;
  // Together with the probe at exactly 0 this fixes the edge of the gate: zero is gathered and
  // anything below it is not.
  const Ref negativeProbe = addSpecularProbe(ahead);
  SOA_RES(SpecularProbe, descProbeScalarB, negativeProbe) = -0.001f;
  const Ref decal = addDecal(ahead);
  const Ref fog = addFogVolume(ahead);

  cullAndPrepare();
  EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 0u), std::vector<Ref>{tinted});
  EXPECT_EQ(listOf(LightClustering::ms_VisibleSpecularProbes, 0u), std::vector<Ref>{zeroProbe});
  EXPECT_EQ(listOf(LightClustering::ms_VisibleDecals, 0u), std::vector<Ref>{decal});
  EXPECT_EQ(listOf(LightClustering::ms_VisibleFogVolumes, 0u), std::vector<Ref>{fog});

  struct Case
  {
    uint8_t clearedBit;
    const LightClustering::RefLists* emptied;
  };
  const Case cases[] = {{0x1u, &LightClustering::ms_VisibleLights},
                        {0x2u, &LightClustering::ms_VisibleDecals},
                        {0x4u, &LightClustering::ms_VisibleSpecularProbes},
                        {0x8u, &LightClustering::ms_VisibleFogVolumes}};
  for (const Case& c : cases)
  {
    // Each round clears one bit of a full 0xFF, so the bit of the previous round is on again. All
    // four lists held an entry before the loop, so an empty one is due to its flag.
    Settings::setLightingFeatureFlags(uint8_t(0xFFu & ~c.clearedBit));
    cullAndPrepare();
    EXPECT_TRUE(listOf(*c.emptied, 0u).empty()) << int(c.clearedBit);
  }
}

TEST_F(LightClusteringTest, DecalsAndProbesAreOrderedByTheirSortKeysKeepingEqualKeysInGatherOrder)
{
  addCamera("Main", kOrigin, kAhead);
  // Everything shares one position, so distance cannot influence the order and only the sort keys
  // and the gather order remain.
  const glm::vec3 ahead(0.0f, 0.0f, -500.0f);
  const Ref decalLate = addDecal(ahead, 2.0f);
  const Ref decalFirstEqual = addDecal(ahead, 1.0f);
  const Ref decalSecondEqual = addDecal(ahead, 1.0f);
  const Ref decalEarly = addDecal(ahead, -1.0f);
  const Ref probeLate = addSpecularProbe(ahead, 5.0f);
  const Ref probeEarly = addSpecularProbe(ahead, 0.5f);
  cullAndPrepare();
  EXPECT_EQ(listOf(LightClustering::ms_VisibleDecals, 0u), (std::vector<Ref>{decalEarly, decalFirstEqual, decalSecondEqual, decalLate}));
  EXPECT_EQ(listOf(LightClustering::ms_VisibleSpecularProbes, 0u), (std::vector<Ref>{probeEarly, probeLate}));
}

// Twenty shadow casters at growing distances; the player stands inside the farthest one.
TEST_F(LightClusteringTest, PlayerContainingCastersComeFirstAndTheListIsCutWithARareWarning)
{
  addCamera("Main", kOrigin, kAhead);
  std::vector<Ref> casters;
  // Caster i lies at depth 200 + 100 * i with radius 40, so the spheres do not touch and caster 19
  // is centred at z = -2100.
  for (int i = 0; i < 20; ++i)
    casters.push_back(addLight(0u, glm::vec3(0.0f, 0.0f, -200.0f - 100.0f * float(i)), 40.0f, kShadows));
  // Only caster 19 contains this point. It goes first, then casters 0 to 14 by distance fill the
  // other 15 places, and 15 to 18 are cut.
  g_FrameParameters.playerWorldPosition = glm::vec3(0.0f, 0.0f, -2100.0f);
  // A caster whose shadow has faded out is listed but casts nothing.
  const Ref faded = addLight(0u, glm::vec3(0.0f, 0.0f, -150.0f), 40.0f, kShadows);
  SOA_RES(Light, descShadowStrength, faded) = 0.0f;

  System::ms_FrameCounter = 100u;
  cullAndPrepare();
  auto list = listOf(LightClustering::ms_VisibleShadowCastingLights, 0u);
  ASSERT_EQ(list.size(), 16u);
  EXPECT_EQ(list[0], casters[19]);
  EXPECT_EQ(list[1], casters[0]);
  EXPECT_EQ(list[15], casters[14]);
  // At depth 150 this light would be the nearest caster if it counted. It is not in the total
  // either: the warning speaks of 20 casters, not 21.
  EXPECT_EQ(std::find(list.begin(), list.end(), faded), list.end());
  // The stamp starts at 0: nothing is logged up to frame 120.
  EXPECT_EQ(m_Log.count("Too many shadow casting lights (20/16)!", Logging::kWarning), 0u);

  System::ms_FrameCounter = 121u;
  cullAndPrepare();
  // Frame 121 logs and sets the stamp. Frame 241 is exactly 120 later and stays quiet, so 242 is
  // the first frame that may log again.
  System::ms_FrameCounter = 241u;
  cullAndPrepare();
  EXPECT_EQ(m_Log.count("Too many shadow casting lights (20/16)!", Logging::kWarning), 1u);
  System::ms_FrameCounter = 242u;
  cullAndPrepare();
  EXPECT_EQ(m_Log.count("Too many shadow casting lights (20/16)!", Logging::kWarning), 2u);

  Settings::ms_QualitySettings.shadows.maxDynamicShadowCastingLights = 0u;
  // The frames above filled the entries, so they are cleared first; finding them still empty
  // afterwards shows that a limit of 0 creates no slots.
  LightClustering::ms_ShadowSlotEntries.clear();
  cullAndPrepare();
  EXPECT_TRUE(listOf(LightClustering::ms_VisibleShadowCastingLights, 0u).empty());
  EXPECT_TRUE(LightClustering::ms_ShadowSlotEntries.empty());
}

TEST_F(LightClusteringTest, ShadowSlotsAreKeptAcrossFramesAndTheLeastRecentlyUsedIsReplaced)
{
  Settings::ms_QualitySettings.shadows.maxDynamicShadowCastingLights = 3u;
  addCamera("Main", kOrigin, kAhead);
  const Ref a = addLight(0u, glm::vec3(0.0f, 0.0f, -200.0f), 40.0f, kShadows);
  const Ref b = addLight(0u, glm::vec3(0.0f, 0.0f, -300.0f), 40.0f, kShadows);
  const Ref c = addLight(0u, glm::vec3(0.0f, 0.0f, -400.0f), 40.0f, kShadows);
  // Each cullAndPrepare() in this test gets its own frame number, because the choice of a slot to
  // replace compares the frames in which the slots were last used.
  System::ms_FrameCounter = 5u;
  cullAndPrepare();
  EXPECT_EQ(SOA_RES(Light, shadowSlot, a), 0u);
  EXPECT_EQ(SOA_RES(Light, shadowSlot, b), 1u);
  EXPECT_EQ(SOA_RES(Light, shadowSlot, c), 2u);

  // b moves to the front of the list and keeps its slot.
  SOA_RES(Light, boundingSphere, b) = glm::vec4(0.0f, 0.0f, -100.0f, 40.0f);
  System::ms_FrameCounter = 6u;
  cullAndPrepare();
  EXPECT_EQ(listOf(LightClustering::ms_VisibleShadowCastingLights, 0u).front(), b);
  EXPECT_EQ(SOA_RES(Light, shadowSlot, b), 1u);

  // a drops out; a new light takes the slot used longest ago (a's).
  SOA_RES(Light, descIntensity, a) = 0.0f;
  // This frame without a is what ages its slot: the slots of b and c are used in frame 7, while
  // slot 0 was last used in frame 6.
  System::ms_FrameCounter = 7u;
  cullAndPrepare();
  const Ref d = addLight(0u, glm::vec3(0.0f, 0.0f, -500.0f), 40.0f, kShadows);
  System::ms_FrameCounter = 8u;
  cullAndPrepare();
  EXPECT_EQ(SOA_RES(Light, shadowSlot, d), 0u);
  EXPECT_EQ(LightClustering::ms_ShadowSlotEntries[0].lightRef, d);
  EXPECT_EQ(LightClustering::ms_ShadowSlotEntries[0].lastUsedFrame, 8u);
  // a comes back nearest of all: of the slots used longest ago it takes the first.
  SOA_RES(Light, descIntensity, a) = 2.0f;
  SOA_RES(Light, boundingSphere, a) = glm::vec4(0.0f, 0.0f, -50.0f, 40.0f);
  // The order is now a, b, c, d, and the limit of 3 cuts d. Slots 1 and 2 stay with b and c, and
  // slot 0, which d held, goes to a.
  System::ms_FrameCounter = 9u;
  cullAndPrepare();
  EXPECT_EQ(listOf(LightClustering::ms_VisibleShadowCastingLights, 0u).size(), 3u);
  EXPECT_EQ(SOA_RES(Light, shadowSlot, a), 0u);
}

TEST_F(LightClusteringTest, ClusteringStopsAtTheBufferLimitsWithRateLimitedWarnings)
{
  struct Case
  {
    int pointLights;
    int modulativeLights;
    int fogVolumes;
    int expectedLights;
    int expectedFog;
    const char* warning;
    // The two light passes warn on their own.
    size_t warningCount;
  };
  // In the second case 128 point lights fill the buffer exactly and the two modulative lights find
  // no room, which costs a warning in each pass. The last case stays below both limits: 10 + 3
  // lights and 31 fog volumes.
  const Case cases[] = {
      {130, 0, 0, 128, 0, "Too many visible lights!", 1u},
      {128, 2, 0, 128, 0, "Too many visible lights!", 2u},
      {0, 0, 33, 0, 32, "Too many visible fog volumes!", 1u},
      {10, 3, 31, 13, 31, nullptr, 0u},
  };
  for (const Case& c : cases)
  {
    // The pools need room for the largest case, 130 lights and 33 fog volumes; otherwise the pool
    // rather than the lighting buffer would set the limit.
    Resources::Light::initializeResourceType(256u, Resources::ResourceType::kLight);
    Resources::FogVolume::initializeResourceType(64u, Resources::ResourceType::kFogVolume);
    LightClusteringFixture::resetClustering();
    addCamera("Main", kOrigin, kAhead);
    for (int i = 0; i < c.pointLights; ++i)
      addLight(0u, glm::vec3(float(i), 0.0f, -1000.0f));
    for (int i = 0; i < c.modulativeLights; ++i)
      addLight(3u, glm::vec3(float(i), 0.0f, -1000.0f));
    for (int i = 0; i < c.fogVolumes; ++i)
      addFogVolume(glm::vec3(float(i), 0.0f, -1000.0f));
    System::ms_FrameCounter = 100u;
    // The log is emptied per case, since the expected warning counts are not cumulative.
    m_Log.clear();
    cullAndPrepare();
    LightClustering::clusterLightingResources(0u);
    EXPECT_EQ(counter("Render Pass 'Lighting': Visible Lights"), c.expectedLights) << c.pointLights;
    EXPECT_EQ(counter("Render Pass 'Lighting': Visible Fog Volumes"), c.expectedFog) << c.fogVolumes;
    if (c.warning != nullptr)
    {
      EXPECT_EQ(m_Log.count(c.warning, Logging::kWarning), c.warningCount) << c.pointLights;
      // Within the next 60 frames the same warning stays quiet.
      System::ms_FrameCounter = 160u;
      LightClustering::clusterLightingResources(0u);
      EXPECT_EQ(m_Log.count(c.warning, Logging::kWarning), c.warningCount) << c.pointLights;
    }
    else
    {
      // The shorter text matches the light warning and the fog warning alike, so neither may
      // appear.
      EXPECT_EQ(m_Log.count("Too many visible", Logging::kWarning), 0u);
    }
  }
  // The modulative lights come after the others, in one index space.
  EXPECT_EQ(lightSlot()[10].typeAndFlags & 0xFFu, 3u);
}

TEST_F(LightClusteringTest, AClusterListsAtMostSixtyFourEntriesOfACategory)
{
  addCamera("Main", kOrigin, kAhead);
  // Seventy lights exceed the 64 places of a cluster's list but not the 128 of the light buffer,
  // so only the cluster limit can cut here.
  for (int i = 0; i < 70; ++i)
    addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f), 200.0f);
  cullAndPrepare();
  LightClustering::clusterLightingResources(0u);
  const Lighting::ClusterResourceList* lists = clusterSlot();
  // Counts the clusters that reached the limit. Without the final check on it the loop would also
  // pass if no cluster were ever full.
  uint32_t fullClusters = 0u;
  for (uint32_t c = 0u; c < Lighting::kClusterCount; ++c)
  {
    ASSERT_LE(lists[c].counts[0], 64u);
    if (lists[c].counts[0] == 64u)
    {
      ++fullClusters;
      // The first 64 in item order.
      for (uint16_t r = 0u; r < 64u; ++r)
        ASSERT_EQ(lists[c].entries[r][0], r);
    }
  }
  EXPECT_GT(fullClusters, 0u);
}

// The workers split the masks and the clusters between them; the result is the render
// thread's own.
TEST_F(LightClusteringTest, WorkersProduceWhatTheRenderThreadProducesAlone)
{
  addCamera("Main", kOrigin, kAhead);
  // The lights form 10 rows of 20, from x = -1500 to 1350 and from depth 300 to 2550, and every
  // fourth casts shadows. As 200 is more than 128, the workers must also arrive at the same cut.
  for (int i = 0; i < 200; ++i)
    addLight(uint8_t(i % 3), glm::vec3(float(i % 20) * 150.0f - 1500.0f, float(i % 5) * 40.0f, -300.0f - float(i / 20) * 250.0f), 300.0f,
             (i % 4) == 0 ? kShadows : 0u);
  for (int i = 0; i < 40; ++i)
  {
    addDecal(glm::vec3(float(i) * 60.0f - 1200.0f, 0.0f, -700.0f), float(i % 3));
    addFogVolume(glm::vec3(float(i) * 60.0f - 1200.0f, 100.0f, -900.0f));
  }
  cullAndPrepare();
  LightClustering::clusterLightingResources(0u);
  // These are copies, because the buffers are created anew for every frame below. Entries 0, 1 and
  // 2 here belong to m_HostMemory 0, 3 and 5.
  const std::vector<uint8_t> alone[] = {m_HostMemory[0], m_HostMemory[3], m_HostMemory[5]};
  const std::vector<Ref> lightsAlone = listOf(LightClustering::ms_VisibleLights, 0u);
  {
    // The workers exist only inside this block, so the run above had none. Repeating the frame
    // gives the split between threads several chances to differ.
    Testing::ScopedSystemScheduler scheduler(3u);
    for (int frame = 0; frame < 3; ++frame)
    {
      // Fresh buffers keep the bytes of an earlier frame from hiding something this frame failed
      // to write.
      createHostBuffers();
      cullAndPrepare();
      LightClustering::clusterLightingResources(0u);
      EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 0u), lightsAlone);
      EXPECT_TRUE(m_HostMemory[0] == alone[0]) << frame;
      EXPECT_TRUE(m_HostMemory[3] == alone[1]) << frame;
      EXPECT_TRUE(m_HostMemory[5] == alone[2]) << frame;
    }
  }
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Lights"), 128);
}

TEST_F(LightClusteringTest, TheFrameWritesTheSlotOfItsBufferingIndexOnly)
{
  addCamera("Main", kOrigin, kAhead);
  addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f));
  cullAndPrepare();
  for (const uint32_t index : {0u, 1u})
  {
    // The first round writes slot 0, which the second round expects untouched, so each round needs
    // buffers with nothing but their 0xCD fill.
    createHostBuffers();
    System::ms_FrameBufferIndex = index;
    LightClustering::clusterLightingResources(0u);
    EXPECT_FLOAT_EQ(lightSlot(index)[0].position.z, -1000.0f) << index;
    const uint8_t* other = reinterpret_cast<const uint8_t*>(lightSlot(index ^ 1u));
    // The whole slot is compared, not just its first entry, so a stray write anywhere in the other
    // frame's memory shows up.
    EXPECT_TRUE(std::all_of(other, other + Lighting::kLightSlotSizeInBytes, [](uint8_t p_Byte) { return p_Byte == 0xCDu; })) << index;
    const uint8_t* otherClusters = reinterpret_cast<const uint8_t*>(clusterSlot(index ^ 1u));
    EXPECT_TRUE(std::all_of(otherClusters, otherClusters + Lighting::kResourceIndexSlotSizeInBytes,
                            [](uint8_t p_Byte) { return p_Byte == 0xCDu; }))
        << index;
  }
}

// An entry whose image, frustum or mask is missing is left out and counted; a decal without a
// material is passed over silently.
TEST_F(LightClusteringTest, EntriesWithInvalidReferencesAreSkippedAndCounted)
{
  addCamera("Main", kOrigin, kAhead);
  const glm::vec3 ahead(0.0f, 0.0f, -800.0f);
  const Ref projector = addLight(1u, ahead, 100.0f, Lighting::kProjectorLightFlag);
  const Ref good = addLight(0u, ahead);
  const Ref maskless = addDecal(ahead);
  SOA_RES(Decal, descDecalMaskImageRef, maskless) = Ref();
  const Ref materialless = addDecal(ahead);
  SOA_RES(Decal, descMaterialRef, materialless) = Ref();
  addDecal(ahead);
  const Ref imageless = addSpecularProbe(ahead);
  SOA_RES(SpecularProbe, descProbeImageRef, imageless) = Ref();
  cullAndPrepare();
  // Gathering does not look at the references: the projector light without a frustum is still
  // listed and is turned away only when its entry is written.
  ASSERT_EQ(listOf(LightClustering::ms_VisibleLights, 0u).size(), 2u);
  LightClustering::clusterLightingResources(0u);
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Lights"), 1);
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Decals"), 1);
  EXPECT_EQ(counter("Render Pass 'Lighting': Visible Specular Probes"), 0);
  // The three are the projector light, the decal without a mask image and the probe without an
  // image. The decal without a material is not among them.
  EXPECT_EQ(counter("Render Pass 'Lighting': Skipped Lighting Resources"), 3);
  // The one light written sits at index 0, so a skipped light leaves no hole in the buffer.
  EXPECT_EQ(lightSlot()[0].name, SOA_RES(Light, name, good));
  // The texts searched for are pieces of the checked expressions themselves, so renaming a
  // variable or column in those checks also means changing these lines.
  EXPECT_EQ(m_Log.count("lightFrustumRef.isValid()"), 1u);
  EXPECT_EQ(m_Log.count("descDecalMaskImageRef, p_RefToWrite).isValid()"), 1u);
  EXPECT_EQ(m_Log.count("descProbeImageRef, p_RefToWrite).isValid()"), 1u);
  EXPECT_EQ(m_Log.count("decalMaterial.isValid()"), 0u);
  (void)projector;
}

TEST_F(LightClusteringTest, MissingBuffersOrMemoryWriteNothing)
{
  addCamera("Main", kOrigin, kAhead);
  addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f));
  cullAndPrepare();
  struct Case
  {
    const char* what;
    // The lambdas in the table capture nothing, which lets them convert to this plain function
    // pointer.
    void (*breakIt)();
  };
  const Case cases[] = {
      {"invalid member", [] { LightClustering::ms_DecalBufferRef = Ref(); }},
      {"unmapped memory",
       [] { SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, LightClustering::ms_ResourceIndexBufferRef).mappedData = nullptr; }},
  };
  for (const Case& c : cases)
  {
    // This has to come before breakIt(), as it also replaces what the previous case damaged.
    createHostBuffers();
    // Both cases run at frame 500 and expect the same warning; with the stamp of the first case
    // still set, the second would be held back.
    Internal::g_LightClusteringWarnings = Internal::LightClusteringWarningStamps();
    System::ms_FrameCounter = 500u;
    c.breakIt();
    m_Log.clear();
    LightClustering::clusterLightingResources(0u);
    EXPECT_EQ(m_Log.count("Lighting resource clustering skipped", Logging::kWarning), 1u) << c.what;
    // One unusable buffer stops the writes to the others as well, so this memory keeps its fill
    // although a different member was broken.
    EXPECT_TRUE(std::all_of(m_HostMemory[0].begin(), m_HostMemory[0].end(), [](uint8_t p_Byte) { return p_Byte == 0xCDu; })) << c.what;
  }
  // A pass binds the default storage buffer in place of a member that was not created.
  EXPECT_NE(LightClustering::getBufferForBinding(Ref()), LightClustering::ms_LightBufferRef);
  EXPECT_EQ(LightClustering::getBufferForBinding(LightClustering::ms_LightBufferRef), LightClustering::ms_LightBufferRef);
}

TEST_F(LightClusteringTest, AFullFrameAllocatorSkipsTheClustering)
{
  addCamera("Main", kOrigin, kAhead);
  addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f));
  cullAndPrepare();
  Memory::FrameScope scope;
  Memory::LinearAllocator& allocator = Memory::Internal::g_FrameAllocator;
  // Leave less than one staging array's room.
  const uint32_t rest = allocator.m_Capacity - allocator.m_Offset;
  // At most 1024 bytes remain. The light entries alone need 128 * 112 = 14336 bytes at full count,
  // so staging cannot fit.
  ASSERT_NE(Memory::frameAllocate(rest - 1024u, 4u), nullptr);
  LightClustering::clusterLightingResources(0u);
  EXPECT_EQ(m_Log.count("frame allocator has no room", Logging::kWarning), 1u);
  EXPECT_TRUE(std::all_of(m_HostMemory[0].begin(), m_HostMemory[0].end(), [](uint8_t p_Byte) { return p_Byte == 0xCDu; }));
}

TEST_F(LightClusteringTest, RayTracerHooksAnswerWithoutARayTracer)
{
  EXPECT_FALSE(RayTracer::isAvailable());
  RayTracer::init();
  EXPECT_FALSE(RayTracer::isAvailable());
  // Asking for a probe is allowed without a ray tracer and yields coefficients that are all zero.
  const RayTracer::IrradianceProbeRecord record = RayTracer::computeIrradianceProbe(glm::vec3(12.0f, -3.0f, 7.0f));
  for (const glm::vec4& coefficient : record.coefficients)
    EXPECT_EQ(coefficient, glm::vec4(0.0f));
  bool open = true;
  RayTracer::drawDebugWindow(&open);
  RayTracer::shutdown();
  EXPECT_FALSE(RayTracer::isAvailable());
}

// Puts a single debug line pass into the system's static tables, with plain memory as its line
// buffer, so that drawing code which looks the pass up writes where the tests can read.
class LightClusteringDebugGeometryTest : public LightClusteringFixture
{
protected:
  using DebugLinePool = RenderPasses::PassPool<RenderPasses::DebugLineData>;

  void SetUp() override
  {
    LightClusteringFixture::SetUp();
    DebugLinePool::initializeResourceType(2u, Resources::ResourceType::kRenderPasses);
    m_Pass = DebugLinePool::createResource(Foundation::Name("RenderPass"));
    // The tables are static and shared with other tests, so they are saved before being
    // overwritten and put back in TearDown().
    m_SavedRegistry = System::ms_RenderPassTypeRegistry;
    m_SavedEntries = System::ms_RenderPassEntries;
    RenderPassTypeDescriptor descriptor;
    descriptor.name = Foundation::Name("DebugLine").m_Hash;
    System::ms_RenderPassTypeRegistry = {descriptor};
    RenderPassEntry entry;
    // Index 0 refers to the one descriptor stored above; the two tables have to be replaced
    // together to agree.
    entry.typeIndex = 0u;
    entry.ref = m_Pass;
    entry.name = Foundation::Name("DebugLine").m_Hash;
    System::ms_RenderPassEntries = {entry};
    RenderPasses::DebugLine::ms_LastLineMemoryWarningFrame = 0u;
    // Host memory in place of the pass's mapped line buffer.
    m_LineMemory.resize(RenderPasses::DebugLine::kMaxLineVertices * System::ms_MultiBufferingBufferCount);
    // The pool keeps a raw pointer into the vector, so m_LineMemory must not be resized after this
    // line.
    DebugLinePool::ms_Data.lineVertexBufferMemory[m_Pass.d.id] = m_LineMemory.data();
  }
  void TearDown() override
  {
    RenderPasses::DebugLine::resetLineVertexCount(m_Pass);
    System::ms_RenderPassTypeRegistry = m_SavedRegistry;
    System::ms_RenderPassEntries = m_SavedEntries;
    LightClusteringFixture::TearDown();
  }

  Ref m_Pass;
  std::vector<RenderPasses::DebugLine::LineVertex> m_LineMemory;
  Foundation::Vector<RenderPassTypeDescriptor> m_SavedRegistry;
  Foundation::Vector<RenderPassEntry> m_SavedEntries;
};

TEST_F(LightClusteringDebugGeometryTest, LineMemoryDropsSegmentsPastItsBudgetWithARareWarning)
{
  using namespace RenderPasses::DebugLine;
  EXPECT_EQ(packColor(glm::vec3(1.0f)), 0xFFFFFFFFu);
  // The red of 0.5 is squared to 0.25 and scaled to 63.75, which is cut to 63, or 0x3F. From the
  // top the bytes are alpha, red, green and blue.
  EXPECT_EQ(packColor(glm::vec3(0.5f, 0.0f, 1.0f)), 0xFF3F00FFu);
  // Two vertices are free, exactly one segment, so the append must succeed and end at the limit.
  DebugLinePool::ms_Data.lineVertexCount[m_Pass.d.id] = kMaxLineVertices - 2u;
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  EXPECT_EQ(lineVertexCount(m_Pass), kMaxLineVertices);
  EXPECT_EQ(lineVertexBufferMemory(m_Pass)[kMaxLineVertices - 1u].position, glm::vec3(2.0f));
  // With one vertex free, a segment is dropped whole instead of leaving half a line. Both attempts
  // fall in the same frame, so only one warning is logged.
  DebugLinePool::ms_Data.lineVertexCount[m_Pass.d.id] = kMaxLineVertices - 1u;
  System::ms_FrameCounter = 500u;
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  _appendLine(m_Pass, glm::vec3(1.0f), glm::vec3(2.0f), 0xFF00FF00u);
  EXPECT_EQ(lineVertexCount(m_Pass), kMaxLineVertices - 1u);
  EXPECT_EQ(m_Log.count("Line memory exhausted!", Logging::kWarning), 1u);
}

TEST_F(LightClusteringDebugGeometryTest, ClustersAreDrawnAsColouredBoxesWithTheFrustumOutline)
{
  using namespace RenderPasses::DebugLine;
  addCamera("SelectedCamera", kOrigin, kAhead);
  addLight(0u, glm::vec3(0.0f, 0.0f, -1000.0f), 50.0f);
  cullAndPrepare();
  const std::vector<uint8_t> before = m_HostMemory[5];

  // Category 2 never has entries: only the frustum outline, or every box in the colour of 0.
  LightClustering::drawClusterDebugGeometry(Foundation::Name("SelectedCamera"), 2u, true);
  // The outline has 12 edges of two vertices each, and it is drawn even when no cluster qualifies.
  EXPECT_EQ(lineVertexCount(m_Pass), 24u);
  for (uint32_t i = 0u; i < 24u; ++i)
    EXPECT_EQ(lineVertexBufferMemory(m_Pass)[i].color, 0xFFFFFFFFu);
  resetLineVertexCount(m_Pass);
  LightClustering::drawClusterDebugGeometry(Foundation::Name("SelectedCamera"), 2u, false);
  // Passing false also draws the empty clusters: 12 edges for the frustum and 12 for each of 3072
  // boxes make 36876 lines, or 73752 vertices.
  EXPECT_EQ(lineVertexCount(m_Pass), (12u + 3072u * 12u) * 2u);
  resetLineVertexCount(m_Pass);

  LightClustering::drawClusterDebugGeometry(Foundation::Name("SelectedCamera"), 0u, true);
  const uint32_t vertices = lineVertexCount(m_Pass);
  EXPECT_GT(vertices, 24u);
  // Whatever follows the outline must consist of whole boxes of 24 vertices.
  EXPECT_EQ((vertices - 24u) % 24u, 0u);
  // One light per cluster: the blue of count 1.
  const float u = 0.16666667f;
  // With u at one sixth this gives about (-0.86, 0.16, 1.18), which the clamp below turns into (0,
  // 0.16, 1).
  const glm::vec3 blue(3.9686275f * u - 1.5254902f, (1012.0f * u - 129.0f) * 0.003921569f, (1012.0f * u + 131.0f) * 0.003921569f);
  // Vertex 24 is the first of the first box, since the outline takes 0 to 23.
  EXPECT_EQ(lineVertexBufferMemory(m_Pass)[24].color, packColor(glm::clamp(blue, glm::vec3(0.0f), glm::vec3(1.0f))));
  // The GPU buffers are left alone.
  EXPECT_EQ(m_HostMemory[5], before);
  // Without the pass or the camera nothing happens.
  resetLineVertexCount(m_Pass);
  // Even the frustum outline is left out when the name matches no camera.
  LightClustering::drawClusterDebugGeometry(Foundation::Name("NoSuchCamera"), 0u, false);
  EXPECT_EQ(lineVertexCount(m_Pass), 0u);
}

// The view reads camera 0's lists and leaves them, and the selection, as they were.
TEST_F(LightClusteringTest, ResourceViewShowsCameraZeroWithoutChangingTheLists)
{
  Testing::HeadlessImGui imgui;
  bool open = true;
  auto drawFrame = [&open] {
    ImGui::NewFrame();
    LightClustering::drawLightingResourceView(&open);
    ImGui::Render();
  };
  // No render camera yet: every section shows a total of 0.
  drawFrame();

  addCamera("Main", kOrigin, kAhead);
  for (uint8_t type = 0u; type < 7u; ++type)
    addLight(type, glm::vec3(float(type) * 50.0f, 0.0f, -800.0f), 100.0f, kShadows);
  addDecal(glm::vec3(0.0f, 0.0f, -600.0f));
  addFogVolume(glm::vec3(0.0f, 0.0f, -600.0f));
  addSpecularProbe(glm::vec3(0.0f, 0.0f, -600.0f));
  cullAndPrepare();
  const std::vector<Ref> lights = listOf(LightClustering::ms_VisibleLights, 0u);
  Resources::g_SelectedResources.clear();
  int notified = 0;
  // The callback captures nothing and so cannot reach the local counter; the static pointer
  // carries its address.
  static int* s_Notified = nullptr;
  s_Notified = &notified;
  LightClustering::setSelectionChangedCallback([](Ref, bool) { ++*s_Notified; });
  // Drawn twice, so that the second frame runs with the window state ImGui kept from the first.
  drawFrame();
  drawFrame();
  // Removed before the test ends, because s_Notified points at a local variable that does not
  // outlive it.
  LightClustering::setSelectionChangedCallback(nullptr);
  EXPECT_EQ(listOf(LightClustering::ms_VisibleLights, 0u), lights);
  EXPECT_TRUE(Resources::g_SelectedResources.empty());
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(open);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}
