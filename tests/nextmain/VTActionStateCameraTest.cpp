// Gameplay camera control: yaw, pitch and snap requests applied together, leaving the pose
// mode, the influence-node bits and the influence controller's resynchronisation.

#include "TesselCoreInfluenceNodeComponent.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

struct CameraWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> camera;
  CameraControllerComponent* controller = nullptr;
  InfluenceNodeControllerComponent* influence = nullptr;
  explicit CameraWorld(bool p_WithController = true)
  {
    camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    if (p_WithController)
      camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    controller = camera->findComponent<CameraControllerComponent>();
    influence = camera->findComponent<InfluenceNodeControllerComponent>();
    state.m_Camera = camera->getComponent<CameraComponent>();
    state.m_CameraInfluence = camera->getComponent<InfluenceNodeControllerComponent>();
    if (p_WithController)
    {
      state.m_CameraController = camera->getComponent<CameraControllerComponent>();
      controller->setReferenceObjectName(world.player->getName());
    }
    influence->setInfluenceNodeMask(0x1u);
    influence->setDefaultCustomObjectName(world.player->getName());
    camera->setWorldPosition(kStart);
  }
  // A node of the influence controller's kind in the main level, reaching the player from
  // p_Distance away; its camera stands at p_CameraAt.
  GameObject* addInfluenceNode(float p_Distance, const glm::vec3& p_CameraAt)
  {
    Ptr<GameObject> node(new GameObject(Name32("camera_node")));
    auto* component = new InfluenceNodeComponent();
    component->m_NodeMask = 0x1u;
    component->m_Radius = 100.0f;
    component->m_CameraPosition = p_CameraAt;
    node->addComponent(Ptr<GameObjectComponent>(component));
    node->setWorldPosition(world.player->getWorldPosition() + glm::vec3(p_Distance, 0.0f, 0.0f));
    LevelManager::getInstance()->getMainLevel()->addObject(node);
    return node.get();
  }
  // The camera events of the level's scripts: a yaw and a pitch in degrees, and the snap.
  static void fireCameraEvent(Name32 p_Event, float p_Degrees = 0.0f)
  {
    Object sender(Name32("camera_script"));
    sender.fireEvent(p_Event, new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(p_Degrees, Name32())));
  }
  static void requestYaw(float p_Degrees) { fireCameraEvent(Name32(0x4F61D638u), p_Degrees); }
  static void requestPitch(float p_Degrees) { fireCameraEvent(Name32(0x3B3A5369u), p_Degrees); }
  static void requestSnap() { fireCameraEvent(Name32(0x6D09E29Eu)); }
  // Whether a step of the camera controller moved the camera from where the case put it.
  bool moved() const { return camera->getWorldPosition() != kStart; }
  static constexpr glm::vec3 kStart{-7000.0f, 0.0f, 0.0f};
};

TEST(ActionStateCamera, RequestsAreAppliedTogether)
{
  struct Case
  {
    const char* label;
    uint8_t flags;
    bool snap;
    float yaw;
    float pitch;
    bool snapped;
  } cases[] = {
      {"yaw and pitch, no snap", 0x3u, false, 90.0f, -20.0f, false},
      {"yaw alone leaves the pitch", 0x1u, false, 90.0f, 5.0f, false},
      {"snap event", 0x7u, false, 90.0f, -20.0f, true},
      {"snap on activation", 0x2u, true, 0.0f, -20.0f, true},
  };
  for (const Case& c : cases)
  {
    CameraWorld camera;
    camera.controller->setCameraControllerType(4u);
    camera.controller->setDesiredPitch(5.0f);
    // The script's requests of the case, arriving before the frame that applies them.
    if ((c.flags & 0x1u) != 0u)
      CameraWorld::requestYaw(90.0f);
    if ((c.flags & 0x2u) != 0u)
      CameraWorld::requestPitch(-20.0f);
    if ((c.flags & 0x4u) != 0u)
      CameraWorld::requestSnap();
    ASSERT_EQ(camera.state.m_CameraRequestFlags, c.flags) << c.label;
    camera.state.applyCameraRequests(c.snap);
    EXPECT_EQ(camera.controller->getCameraControllerType(), 1u) << c.label;
    EXPECT_EQ(camera.controller->m_SavedControllerType, 4u) << c.label;
    EXPECT_NEAR(camera.controller->getDesiredYaw(), c.yaw, 1e-3f) << c.label;
    EXPECT_NEAR(camera.controller->getDesiredPitch(), c.pitch, 1e-3f) << c.label;
    EXPECT_EQ(camera.moved(), c.snapped) << c.label << ": a snap puts the camera behind the player at once";
    EXPECT_EQ(camera.state.m_CameraRequestFlags, 0u) << c.label;
    EXPECT_FLOAT_EQ(camera.state.m_CameraReturnTimer, 0.5f) << c.label;
  }
}

TEST(ActionStateCamera, ReturnDelayIsSetOnlyWithARequest)
{
  CameraWorld camera(false);
  // The delay as the state keeps it, other than the one a request sets.
  const float delay = camera.state.m_CameraReturnTimer;
  ASSERT_NE(delay, 0.5f);
  camera.state.applyCameraRequests(true);
  EXPECT_FLOAT_EQ(camera.state.m_CameraReturnTimer, delay);
  CameraWorld::requestYaw(90.0f);
  camera.state.applyCameraRequests(false);
  EXPECT_FLOAT_EQ(camera.state.m_CameraReturnTimer, 0.5f) << "set even without a controller";
}

TEST(ActionStateCamera, LeavingThePoseModeEndsOnTheThirdPersonCamera)
{
  CameraWorld camera;
  // A node a sync put in charge while it reached the player, now out of reach (the camera
  // back where the case puts it): the controller's step lets it go.
  GameObject* node = camera.addInfluenceNode(50.0f, glm::vec3(0.0f));
  camera.influence->syncCameraConfiguration();
  ASSERT_EQ(camera.influence->getCameraInfluenceNode(), node);
  ASSERT_FLOAT_EQ(camera.influence->getBlendWeight(), 1.0f);
  node->setWorldPosition(camera.world.player->getWorldPosition() + glm::vec3(500.0f, 0.0f, 0.0f));
  camera.camera->setWorldPosition(CameraWorld::kStart);
  // The player looked around (the camera's return waits its half second), then entered the
  // pose mode.
  camera.state.onLookInput(0.0f, 0.0f);
  camera.state.enterFaceCameraMode();
  ASSERT_TRUE(camera.state.m_FirstPersonView);
  ASSERT_FLOAT_EQ(camera.state.m_CameraReturnTimer, 0.5f);
  camera.state.leaveFaceCameraMode();
  EXPECT_FALSE(camera.state.m_FirstPersonView);
  EXPECT_EQ(camera.controller->getCameraControllerType(), 1u);
  EXPECT_FLOAT_EQ(camera.controller->getDesiredYaw(), 180.0f);
  EXPECT_TRUE(camera.moved()) << "the camera stands behind the player at once";
  EXPECT_FLOAT_EQ(camera.state.m_CameraReturnTimer, 0.4f);
  EXPECT_EQ(camera.influence->getCameraInfluenceNode(), nullptr);
  EXPECT_FLOAT_EQ(camera.influence->getBlendWeight(), 0.0f);
  EXPECT_EQ(camera.influence->m_DefaultCameraName, Name32("thirdPersonCamera"));
  EXPECT_FLOAT_EQ(camera.influence->m_DefaultCameraBlend, 0.35f);
  EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getActiveCamera(), camera.camera.get());
  EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().name, Name32(0x59554A63u));
  TimedActionSequenceManager::getInstance()->clear();
}

TEST(ActionStateCamera, InfluenceBitsAndResync)
{
  CameraWorld camera;
  camera.influence->setInfluenceNodeMask(0x3u);
  camera.state.enableInfluenceNodeBits();
  EXPECT_EQ(camera.influence->getInfluenceNodeMask(), 0x63u);
  GameObject* node = camera.addInfluenceNode(50.0f, glm::vec3(1.0f, 2.0f, 3.0f));
  camera.state.resyncCameraInfluence();
  EXPECT_FLOAT_EQ(camera.influence->getTimeSinceLastUpdate(), 99999.0f);
  EXPECT_EQ(camera.influence->getCameraInfluenceNode(), node);
  EXPECT_EQ(camera.camera->getWorldPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}
} // namespace
