// The key-driven state's camera steps: the orbit turned by the look keys, its return to the
// saved controller type, the photo-mode limits, and the lock-on camera by distance.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInputSystem.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Degrees per radian (180 / pi): the look speed is in radians per second, the controller's angles
// are in degrees.
constexpr float kDegrees = 57.29578f;

// Wires a player and a third-person camera straight into the state's members without activating
// it, so a test can call one camera step at a time with a time step of its choice.
struct KeyCameraWorld
{
  KeyCameraWorld()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("camera_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    camera = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    MainGameState& s = state();
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_Camera = camera->getComponent<CameraComponent>();
    s.m_CameraController = camera->getComponent<CameraControllerComponent>();
    // The expected angles in the look test are built on this 3.0. The delay and mode flags below
    // are reset because the state is a singleton and may still hold values from another test.
    s.m_LookSensitivity = 3.0f;
    s.m_CameraReturnDelay = 0.0f;
    s.m_CameraEditMode = false;
    s.m_FreeCameraActive = false;
    s.m_PadDirectionalSkill = false;
    controller().setCameraControllerType(1u);
  }
  ~KeyCameraWorld()
  {
    // Keys a test still holds are released before the mapping is reset, so the release reaches the
    // same virtual key as the press did.
    for (uint32_t code : pressed)
      InputSystem::processKeyEvent(&state(), code, false);
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    MainGameState& s = state();
    // The lock is released while the player and the controllers are still bound; the pointers are
    // cleared after it, since the state lives on when these objects are gone.
    s.setLockedTarget(nullptr);
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_Camera = nullptr;
    s.m_CameraController = nullptr;
    s.m_CameraEditMode = false;
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  CameraControllerComponent& controller() const { return *camera->findComponent<CameraControllerComponent>(); }
  // Holds a key: a virtual key through a key code of its own, or a raw key code alone.
  void hold(uint32_t p_VirtualKey, uint32_t p_KeyCode)
  {
    // Zero stands for no virtual key: the photo-mode zoom cases send key codes 250 and 251 without
    // a mapping.
    if (p_VirtualKey != 0u)
      InputSystem::setVirtualKey(p_VirtualKey, p_KeyCode, 0u, false, false, false);
    InputSystem::processKeyEvent(&state(), p_KeyCode, true);
    pressed.push_back(p_KeyCode);
  }

  // Declared first, so the game set-up is built before the player and the camera and torn down
  // after them.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  Ptr<GameObject> camera;
  // The destructor releases what is listed here. A test that releases a key itself has to clear
  // the list.
  std::vector<uint32_t> pressed;
};

TEST(MainGameStateCamera, LookKeysTurnTheOrbitAtTheLookSpeed)
{
  struct Case
  {
    const char* label;
    uint32_t virtualKey;
    float yaw;
    float pitch;
  } cases[] = {
      {"look left yaws positive", 68u, 3.0f * 0.5f * kDegrees, 0.0f},
      {"look right yaws negative", 69u, -3.0f * 0.5f * kDegrees, 0.0f},
      {"look up pitches against the input", 70u, 0.0f, -3.0f * 0.5f * kDegrees},
  };
  for (const Case& c : cases)
  {
    KeyCameraWorld world;
    world.hold(c.virtualKey, 30u);
    world.state().updateCameraLook(0.5f);
    EXPECT_NEAR(world.controller().getDesiredYaw(), c.yaw, 1e-3f) << c.label;
    EXPECT_NEAR(world.controller().getDesiredPitch(), c.pitch, 1e-3f) << c.label;
  }
}

TEST(MainGameStateCamera, LookInputTakesTheFollowCameraIntoTheOrbitAndItReturns)
{
  KeyCameraWorld world;
  MainGameState& state = world.state();
  CameraControllerComponent& controller = world.controller();
  controller.setCameraControllerType(3u);
  controller.m_PreviousYaw = 20.0f;
  world.hold(68u, 30u);
  state.updateCameraLook(0.01f);
  EXPECT_EQ(controller.getCameraControllerType(), 1u);
  EXPECT_EQ(controller.m_SavedControllerType, 3u);
  // Look input arms the full delay of 0.5 s, which has to run out before the camera may return to
  // the saved type 3.
  EXPECT_FLOAT_EQ(state.m_CameraReturnDelay, 0.5f);
  InputSystem::processKeyEvent(&state, 30u, false);
  // The key was released by hand on the line above, so the destructor must not release it again.
  world.pressed.clear();

  // Still settling: the delay is armed again at 0.1 s.
  controller.m_PreviousYaw = controller.getDesiredYaw() - 1.5f;
  state.updateCameraLook(0.3f);
  EXPECT_FLOAT_EQ(state.m_CameraReturnDelay, 0.1f);
  // With the previous angles equal to the desired ones the orbit is settled and the delay runs
  // down: 0.05 s leaves half of the 0.1, and the next 0.06 s takes it past zero, which brings type
  // 3 back.
  controller.m_PreviousYaw = controller.getDesiredYaw();
  controller.m_PreviousPitch = controller.getDesiredPitch();
  state.updateCameraLook(0.05f);
  EXPECT_EQ(controller.getCameraControllerType(), 1u);
  state.updateCameraLook(0.06f);
  EXPECT_EQ(controller.getCameraControllerType(), 3u) << "settled for the delay: back to the saved type";
  EXPECT_FLOAT_EQ(state.m_SlopePitchPause, 0.5f);
}

TEST(MainGameStateCamera, PhotoModeKeepsFieldOfViewAndLookAtPointInBounds)
{
  struct Case
  {
    const char* label;
    uint32_t virtualKey;
    uint32_t keyCode;
    float fov;
    float lookX;
  } cases[] = {
      {"wider", 0u, 250u, 1.0471976f, 0.0f},
      {"narrower", 0u, 251u, 0.34906584f, 0.0f},
      {"look-at point to the right", 67u, 32u, 0.8726646f, 100.0f},
  };
  for (const Case& c : cases)
  {
    KeyCameraWorld world;
    world.state().m_CameraEditMode = true;
    world.hold(c.virtualKey, c.keyCode);
    // A step of 100 seconds is meant to overshoot, so the values checked are the limits and not
    // the speed of the change.
    world.state().updatePhotoModeCamera(100.0f);
    EXPECT_NEAR(world.camera->findComponent<CameraComponent>()->getFOVy(), c.fov, 1e-5f) << c.label;
    EXPECT_FLOAT_EQ(world.controller().getLookAtDisplacement().x, c.lookX) << c.label;
  }
}

TEST(MainGameStateCamera, LockOnCameraTakesOverOnlyBeyondItsDistanceWithAMargin)
{
  struct Case
  {
    const char* label;
    uint32_t type;
    float distance;
    uint32_t expected;
  } cases[] = {
      {"within the margin", 1u, 1050.0f, 1u},
      {"beyond the margin", 1u, 1150.0f, 4u},
      {"back inside the distance", 4u, 900.0f, 1u},
      {"lock-on stays within the margin", 4u, 1050.0f, 4u},
  };
  for (const Case& c : cases)
  {
    KeyCameraWorld world;
    MainGameState& state = world.state();
    CharacterStatsBlueprint blueprint(Name32("far_enemy"));
    blueprint.m_LockOnCameraDistance = 1000.0f;
    Ptr<GameObject> enemy = PlayWorld::makeCharacter("enemy", glm::vec3(0.0f, 0.0f, c.distance));
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    world.player->findComponent<ActorControllerComponent>()->createMovementInstanceController();
    state.setLockedTarget(enemy.get());
    // Set after the lock, so the case starts from its own type whatever locking the target does to
    // the camera.
    world.controller().setCameraControllerType(c.type);
    state.updateTrackedEnemy();
    EXPECT_EQ(world.controller().getCameraControllerType(), c.expected) << c.label;
    // Released here because the enemy and its blueprint are declared after the world and are
    // destroyed before its destructor clears the lock.
    state.setLockedTarget(nullptr);
  }
}
} // namespace
