/*
 * Checks how a frame's views are numbered: frustum sets, cameras and shadow-casting lights go
 * through three stages that fill one global list of frustums. Camera frustums come first, then the
 * cascades set by set, then the lights that get a shadow view this frame. Sets and lights store
 * positions in that list, so the tests compare exact indices. The fixture builds the resources by
 * name, runs the stages in their required order and resets the global state around each test.
 */
#include "TesselRendererSystemViews.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSettings.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <string>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
class FrameViewsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    Camera::initializeResourceType(4u, ResourceType::kCamera);
    Frustum::initializeResourceType(32u, ResourceType::kFrustum);
    Light::initializeResourceType(8u, ResourceType::kLight);
    // Shadow settings are global. Default ones keep the number of shadow views per frame
    // independent of what ran before, and TearDown puts the saved ones back.
    m_SavedShadows = Settings::ms_QualitySettings.shadows;
    Settings::ms_QualitySettings.shadows = Settings::ShadowSettings();
    System::ms_FrustumSets.clear();
    UniformManager::ms_ShadowCastingLights.clear();
    // The missing-camera warning is spaced from this frame number, so zero makes frame 121 the
    // first that can report.
    System::Internal::g_MissingCameraWarningFrame = 0u;
    m_Log.clear();
  }
  void TearDown() override
  {
    Settings::ms_QualitySettings.shadows = m_SavedShadows;
    System::ms_FrustumSets.clear();
    // These lists hold references to resources, which must not outlive the pools set up anew
    // below.
    System::ms_FrameFrustums.clear();
    System::ms_CameraFrustums.clear();
    UniformManager::ms_ShadowCastingLights.clear();
    // Later suites look cameras up by name: none of these may stay behind.
    Camera::initializeResourceType(4u, ResourceType::kCamera);
    Light::initializeResourceType(8u, ResourceType::kLight);
  }

  // A set as the render-step parser makes it: the camera's name and five cascade frustums.
  static void addFrustumSet(const char* p_CameraName)
  {
    FrustumSet set;
    // Only the hash links the set to its camera. cameraRef is left unset here, and
    // updateFrustumSetsMain looks the camera up by name.
    set.cameraName = Name(p_CameraName).m_Hash;
    const std::string cascadeName = std::string(p_CameraName) + "_Set";
    // The cascade frustums of a set share one name, so they are told apart by their references and
    // not by lookup.
    for (uint32_t i = 0u; i < kFrustumSetFrustumCount; ++i)
      set.frustumRefs.push_back(Frustum::createResource(Name(cascadeName.c_str())));
    System::ms_FrustumSets.push_back(set);
  }

  // Makes a camera and its frustum under the same name: unrotated, with a square 90 degree view
  // from 0.5 to 100. The descriptors are filled in before prepareCameraFrustums gets the camera as
  // a range of one.
  static Ref addCamera(const char* p_Name)
  {
    Ref camera = Camera::createResource(Name(p_Name));
    SOA_RES(Camera, frustumRef, camera) = Frustum::createResource(Name(p_Name));
    SOA_RES(Camera, descRotation, camera) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Camera, descFieldOfView, camera) = glm::half_pi<float>();
    SOA_RES(Camera, descAspectRatio, camera) = 1.0f;
    SOA_RES(Camera, descNearPlane, camera) = 0.5f;
    SOA_RES(Camera, descFarPlane, camera) = 100.0f;
    prepareCameraFrustums(&camera, 0u, 1u);
    return camera;
  }

  // The light casts no shadow yet: a test must also list it in ms_ShadowCastingLights, at the
  // index of the frustum set it belongs to.
  static Ref addShadowCaster(const char* p_Name)
  {
    const Ref light = Light::createResource(Name(p_Name));
    SOA_RES(Light, frustumRef, light) = Frustum::createResource(Name(p_Name));
    return light;
  }

  // The order of the stages fixes the layout of the frame list: cameras, cascades, lights. The
  // frame counter spaces the warnings of the first stage and rotates the shadow views of the last.
  static void runStages(uint32_t p_FrameCounter, uint32_t p_CascadeCount)
  {
    System::updateFrustumSetsMain(p_FrameCounter);
    System::updateFrustumSetsPssm(p_CascadeCount, glm::vec3(0.0f, 1.0f, 0.0f));
    System::assignShadowViews(p_FrameCounter);
  }

  static std::vector<uint16_t> setIndices(size_t p_Set)
  {
    const FrustumSet& set = System::ms_FrustumSets[p_Set];
    // Only the first frustumCount entries of the index array are in use, so the copy stops there.
    return std::vector<uint16_t>(set.frustumIndices, set.frustumIndices + set.frustumCount);
  }

  LogCapture m_Log;
  Settings::ShadowSettings m_SavedShadows;
};
} // namespace

TEST_F(FrameViewsTest, NoFrustumSetsGiveNoViews)
{
  // Leftovers of an earlier frame: the stages must empty both lists even when there is no set to
  // process.
  System::ms_FrameFrustums.push_back(Frustum::createResource(Name("LastFrame")));
  System::ms_CameraFrustums.push_back(System::ms_FrameFrustums.back());
  runStages(7u, 3u);
  EXPECT_TRUE(System::ms_FrameFrustums.empty());
  EXPECT_TRUE(System::ms_CameraFrustums.empty());
}

TEST_F(FrameViewsTest, OneSetListsCameraThenCascadesThenLights)
{
  const Ref camera = addCamera("ActiveCamera");
  addFrustumSet("ActiveCamera");
  const Ref light = addShadowCaster("Spot");
  UniformManager::ms_ShadowCastingLights.push_back({light});

  runStages(1u, 3u);

  const FrustumSet& set = System::ms_FrustumSets[0];
  EXPECT_EQ(set.cameraRef, camera);
  // The camera is view 0 and three of the set's five cascades are views 1 to 3, which leaves view
  // 4 for the light. The light's index is stored on the light and not in the set.
  EXPECT_EQ(setIndices(0), (std::vector<uint16_t>{0u, 1u, 2u, 3u}));
  const std::vector<Ref> expected = {SOA_RES(Camera, frustumRef, camera), set.frustumRefs[0], set.frustumRefs[1],
                                     set.frustumRefs[2], SOA_RES(Light, frustumRef, light)};
  EXPECT_EQ(std::vector<Ref>(System::ms_FrameFrustums.begin(), System::ms_FrameFrustums.end()), expected);
  EXPECT_EQ(std::vector<Ref>(System::ms_CameraFrustums.begin(), System::ms_CameraFrustums.end()),
            std::vector<Ref>{SOA_RES(Camera, frustumRef, camera)});
  EXPECT_EQ(SOA_RES(Light, shadowViewIndices, light), (Foundation::Vector<uint16_t>{4u}));
  // The cascades' derived matrices are complete before culling: their planes are set.
  for (uint32_t i = 0u; i < 3u; ++i)
    EXPECT_NE(SOA_RES(Frustum, viewProjectionMatrix, set.frustumRefs[i]), glm::mat4(0.0f)) << i;
}

TEST_F(FrameViewsTest, TwoSetsListBothCamerasBeforeTheirCascades)
{
  addCamera("CameraA");
  addCamera("CameraB");
  addFrustumSet("CameraA");
  addFrustumSet("CameraB");

  runStages(1u, 3u);

  // The two cameras take views 0 and 1. The first set's cascades follow as 2 to 4 and the second's
  // as 5 to 7, eight views in all, so a set's indices need not be contiguous.
  EXPECT_EQ(setIndices(0), (std::vector<uint16_t>{0u, 2u, 3u, 4u}));
  EXPECT_EQ(setIndices(1), (std::vector<uint16_t>{1u, 5u, 6u, 7u}));
  EXPECT_EQ(System::ms_FrameFrustums.size(), 8u);
  EXPECT_EQ(System::ms_CameraFrustums.size(), 2u);
}

TEST_F(FrameViewsTest, CascadeCountIsBoundedByTheSetsFrustums)
{
  addCamera("ActiveCamera");
  addFrustumSet("ActiveCamera");
  // Asks for nine cascades, more than a set has frustums. The count checked below includes the
  // camera's own view.
  runStages(1u, 9u);
  EXPECT_EQ(System::ms_FrustumSets[0].frustumCount, kFrustumSetMaxViewCount);
  EXPECT_EQ(System::ms_FrameFrustums.size(), kFrustumSetMaxViewCount);
}

// A set whose camera is gone contributes nothing that later stages or passes could misread.
TEST_F(FrameViewsTest, SetWithoutCameraGetsNoViews)
{
  addFrustumSet("Missing");
  addCamera("Present");
  addFrustumSet("Present");
  const Ref light = addShadowCaster("Spot");
  // One entry per set, in set order: the same light casts shadows in both, so it gets two view
  // indices.
  UniformManager::ms_ShadowCastingLights = {{light}, {light}};

  runStages(500u, 2u);

  EXPECT_FALSE(System::ms_FrustumSets[0].cameraRef.isValid());
  EXPECT_EQ(System::ms_FrustumSets[0].frustumCount, 0u);
  EXPECT_EQ(setIndices(1), (std::vector<uint16_t>{0u, 1u, 2u}));
  // The set without a camera keeps its place in the light's indices with kNoShadowView. The other
  // set uses views 0 to 2, so the light gets view 3.
  EXPECT_EQ(SOA_RES(Light, shadowViewIndices, light), (Foundation::Vector<uint16_t>{kNoShadowView, 3u}));
  EXPECT_EQ(System::ms_FrameFrustums.size(), 4u);
}

TEST_F(FrameViewsTest, MissingCameraIsReportedEvery121Frames)
{
  addFrustumSet("Missing");
  const struct
  {
    // Frame 120 is still too close to the starting value 0. Frame 121 reports, 241 is only 120
    // frames later and stays silent, and 242 reports again. Most frames are skipped, so the
    // spacing follows the frame number and not the number of calls.
    uint32_t frame;
    // Running total, as the log is not cleared between frames.
    size_t reportsSoFar;
  } frames[] = {{1u, 0u}, {120u, 0u}, {121u, 1u}, {122u, 1u}, {241u, 1u}, {242u, 2u}, {300u, 2u}};
  for (const auto& frame : frames)
  {
    System::updateFrustumSetsMain(frame.frame);
    EXPECT_EQ(m_Log.count("Failed to find camera with the name 'Missing'!", Logging::kWarning), frame.reportsSoFar)
        << "frame " << frame.frame;
  }
}

TEST_F(FrameViewsTest, ShadowViewRotationTable)
{
  const struct
  {
    uint32_t position;
    uint32_t casters;
    // Positions below this number have a view in every frame. The casters after them take turns at
    // one more: with 5 casters and 2 fixed, position 2 + frame % 3 has it, so position 4 is on in
    // frame 2 and off in frame 3. With 0 fixed, all 3 casters take turns.
    uint32_t perFrame;
    uint32_t frame;
    bool expected;
  } cases[] = {
      {0u, 5u, 2u, 0u, true},  {1u, 5u, 2u, 7u, true},  {2u, 5u, 2u, 0u, true},  {2u, 5u, 2u, 1u, false},
      {3u, 5u, 2u, 1u, true},  {4u, 5u, 2u, 2u, true},  {4u, 5u, 2u, 3u, false}, {2u, 5u, 2u, 3u, true},
      {0u, 2u, 2u, 9u, true},  {1u, 2u, 2u, 9u, true},  {0u, 3u, 0u, 3u, true},  {1u, 3u, 0u, 3u, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(System::hasShadowViewThisFrame(c.position, c.casters, c.perFrame, c.frame), c.expected)
        << c.position << " of " << c.casters << ", " << c.perFrame << " per frame, frame " << c.frame;
}

TEST_F(FrameViewsTest, FiveCastersGetTwoFixedViewsAndOneRotatingView)
{
  addCamera("ActiveCamera");
  addFrustumSet("ActiveCamera");
  std::vector<Ref> lights;
  for (const char* name : {"L0", "L1", "L2", "L3", "L4"})
    lights.push_back(addShadowCaster(name));
  UniformManager::ms_ShadowCastingLights.push_back(Foundation::Vector<Ref>(lights.begin(), lights.end()));

  // Three frames are one full turn of the three rotating lights: 30 % 3 is 0, so L2 comes first,
  // then L3 and L4.
  for (uint32_t frame = 30u; frame < 33u; ++frame)
  {
    // Without cascades the camera is view 0, L0 and L1 are views 1 and 2, and the rotating light
    // is view 3. The list therefore stays at four views whichever light has its turn.
    runStages(frame, 0u);
    const uint32_t rotating = 2u + frame % 3u;
    for (uint32_t k = 0u; k < lights.size(); ++k)
    {
      // Index 0 stands for the only frustum set. A light that loses its turn must go back to
      // kNoShadowView and not keep last frame's index.
      const uint16_t viewIndex = SOA_RES(Light, shadowViewIndices, lights[k])[0];
      if (k < 2u)
        EXPECT_EQ(viewIndex, 1u + k) << "frame " << frame;
      else if (k == rotating)
        EXPECT_EQ(viewIndex, 3u) << "frame " << frame;
      else
        EXPECT_EQ(viewIndex, kNoShadowView) << "frame " << frame << " light " << k;
    }
    EXPECT_EQ(System::ms_FrameFrustums.size(), 4u);
  }
}
