// Look input, camera return and pose mode: look input while locked on relocks instead of
// turning, the scripted gameplay's camera notice, the free camera's turn, the block stance's
// stick rule, the pose mode's turns, the return to follow mode and entering the pose mode.

#include "TesselCoreQuest.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTMathUtil.h"
#include "VTUIEnemyMarker.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

struct LookWorld
{
  World world;
  // Bound to the state inside the world, so the world must stay declared above it: members are
  // initialised in the order of declaration.
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> camera;
  CameraControllerComponent* controller = nullptr;
  // The state is given the camera's components by hand, in place of a level that would supply
  // them. The raw controller pointer is a shortcut for the tests and stays valid as long as the
  // fixture holds the camera.
  LookWorld()
  {
    camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    controller = camera->findComponent<CameraControllerComponent>();
    state.m_Camera = camera->getComponent<CameraComponent>();
    state.m_CameraInfluence = camera->getComponent<InfluenceNodeControllerComponent>();
    state.m_CameraController = camera->getComponent<CameraControllerComponent>();
    // The controller sensitivity the player chose (radians a second at a full deflection), and a
    // frame of 0.1 s.
    world.module->setControllerSensitivity(2.0f);
    // The look code scales by the frame time stored here, so the turns expected below contain the
    // factor 0.1.
    state.updateFrameTimers(0.1f);
  }
  // The sequence manager outlives the fixture. Clearing it keeps the sequences registered or
  // played in one case out of the next.
  ~LookWorld() { TimedActionSequenceManager::getInstance()->clear(); }
};

// The camera is put into free mode behind the state's back while the enemy is locked. A full look
// must bring back type 4, leave the yaw at 30 and start no return timer, so the input is used up
// by the relock.
TEST(ActionStateLook, LookingWhileLockedOnRelocksWithoutTurning)
{
  LookWorld look;
  Ptr<GameObject> enemy = look.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  ASSERT_TRUE(look.state.setLockedTarget(enemy.get()));
  look.controller->setCameraControllerType(1u);
  look.controller->setDesiredYaw(30.0f);
  look.state.onLookInput(1.0f, 1.0f);
  EXPECT_EQ(look.state.getLockedTarget(), enemy.get());
  EXPECT_EQ(look.controller->getCameraControllerType(), 4u) << "back in the lock-on view";
  EXPECT_FLOAT_EQ(look.controller->getDesiredYaw(), 30.0f);
  EXPECT_FLOAT_EQ(look.state.m_CameraReturnTimer, 0.0f);
}

// The axes are judged separately and not added up: 0.5 on either one is enough, while 0.3 on both
// is not, although together they make 0.6. Strongly negative values on both don't count either.
TEST(ActionStateLook, OnlyAFirmLookTellsTheScriptedGameplay)
{
  struct Case
  {
    float x;
    float y;
    bool notice;
  } cases[] = {{0.3f, 0.3f, false}, {0.5f, 0.0f, true}, {0.0f, 0.5f, true}, {-0.9f, -0.9f, false}};
  for (const Case& c : cases)
  {
    LookWorld look;
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    // The crash level's story runs: the first look the rules hear marks the crash as seen.
    QuestManager::getInstance()->add(Name32(0x27B0EB52u));
    look.state.onLookInput(c.x, c.y);
    EXPECT_EQ(gameplay.m_CrashAlreadyHappened, c.notice) << c.x << " " << c.y;
    // The quest is removed after each case because the manager is shared, and other look tests
    // feed the same input without expecting the story to run.
    QuestManager::getInstance()->clear();
  }
}

// Entering the free mode starts from the previous view, 40 and -10, and not from the desired yaw
// of 90. A deflection of 0.5 turns by 0.5 x 0.1 x 2 radians, about 5.73 degrees, so the yaw
// becomes about 34.27; the pitch rises by about 2.29 to -7.71. The second look turns by the same
// angle again, to about 28.54.
TEST(ActionStateLook, FreeCameraTurnsFromThePreviousView)
{
  // The look turns by radians (deflection x frame x sensitivity); the camera counts degrees.
  constexpr float kDegrees = 57.29578f;
  LookWorld look;
  look.controller->setCameraControllerType(3u);
  look.controller->m_PreviousYaw = 40.0f;
  look.controller->m_PreviousPitch = -10.0f;
  look.controller->setDesiredYaw(90.0f);
  look.controller->m_FollowFlag = 0u;
  look.state.onLookInput(0.5f, -0.2f);
  EXPECT_EQ(look.controller->getCameraControllerType(), 1u);
  EXPECT_EQ(look.controller->m_SavedControllerType, 3u);
  EXPECT_EQ(look.controller->m_FollowFlag, 1u) << "the free camera follows its reference object again";
  EXPECT_FLOAT_EQ(look.controller->getDesiredYaw(), 40.0f - 0.5f * 0.1f * 2.0f * kDegrees);
  EXPECT_FLOAT_EQ(look.controller->getDesiredPitch(), -10.0f + 0.2f * 0.1f * 2.0f * kDegrees);
  EXPECT_FLOAT_EQ(look.state.m_CameraReturnTimer, 0.5f);
  // Already free: it turns on from where it is, leaving the follow mode alone.
  look.controller->m_FollowFlag = 0u;
  look.state.onLookInput(0.5f, 0.0f);
  EXPECT_FLOAT_EQ(look.controller->getDesiredYaw(), 40.0f - 2.0f * 0.5f * 0.1f * 2.0f * kDegrees);
  EXPECT_EQ(look.controller->m_FollowFlag, 0u);
}

// A deflection of 2 turns the camera on a pad, but 3 doesn't, and the same 2 from a keyboard
// doesn't either. Both the device and the size of the deflection have to fit while the block is
// held.
TEST(ActionStateLook, BlockStanceWithAStickTurnsOnlyOnAPadWithASmallDeflection)
{
  struct Case
  {
    const char* label;
    uint32_t device;
    float x;
    bool turns;
  } cases[] = {{"pad, small", 2u, 2.0f, true}, {"pad, large", 2u, 3.0f, false}, {"keyboard", 1u, 2.0f, false}};
  for (const Case& c : cases)
  {
    LookWorld look;
    look.controller->setCameraControllerType(1u);
    // Analog control, and the block pressed (with stamina for it) and held.
    Next::InputSystem::ms_GestureSensitivity = glm::vec2(1.0f);
    look.state.cachePlayerData();
    look.world.stats().setMaxStamina(100);
    look.world.stats().setStaminaAbsolute(50);
    // The block is given twice on purpose: as a value, which says it is held, and as an action,
    // which is the press itself.
    look.world.input->setActionValue(Name32("activate_block"), 1.0f);
    look.state.onInputAction(Name32("activate_block"), 0u, 1.0f);
    // The two assertions make sure the stance rule is really in force. Without them the small pad
    // deflection could turn the camera through the ordinary path and still pass.
    ASSERT_TRUE(look.state.m_AlternateStance) << c.label << ": the stance took the press";
    ASSERT_TRUE(look.state.m_AnalogControl) << c.label;
    look.world.input->setInputDeviceTypeUsedLast(c.device);
    look.state.onLookInput(c.x, 0.0f);
    // A new fixture starts with a desired yaw of 0, so any other value means that the camera
    // turned.
    EXPECT_EQ(look.controller->getDesiredYaw() != 0.0f, c.turns) << c.label;
  }
}

// The two axes go to different objects. The vertical one tilts the rig, the camera's parent, by
// 0.4 x 0.1 x 0.5 = 0.02 radians, and the horizontal one turns the player by -0.05. The actor's
// desired yaw holds the same turn in degrees, about -2.86.
TEST(ActionStateLook, PoseModeTurnsThePlayerAndTiltsThePoseCamera)
{
  LookWorld look;
  Ptr<GameObject> rig(new GameObject(Name32("pose_rig")));
  Ptr<GameObject> poseCamera(new GameObject(Name32("pose_camera")));
  poseCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  rig->addChild(poseCamera);
  look.state.m_FirstPersonCamera = poseCamera->getComponent<CameraComponent>();
  // The pose mode entered with the camera behind the player's back: the player faces along
  // the world's axis.
  look.camera->setWorldOrientation(glm::angleAxis(-3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
  look.state.enterFaceCameraMode();
  ASSERT_TRUE(look.state.m_FirstPersonView);
  // Read after the mode was entered, because entering synchronises the yaw once by itself; the
  // look must add exactly one more.
  const uint32_t yawSyncs = look.world.actor().m_YawSyncs;
  const uint32_t controllerType = look.controller->getCameraControllerType();
  look.state.onLookInput(1.0f, 0.4f);
  const glm::vec3 rigAngles = Vantrel::quaternionToEulerAngles(rig->getWorldOrientation());
  const glm::vec3 playerAngles = Vantrel::quaternionToEulerAngles(look.world.player->getWorldOrientation());
  EXPECT_NEAR(rigAngles.x, 0.4f * 0.1f * 0.5f, 1e-5f);
  EXPECT_NEAR(playerAngles.y, -0.05f, 1e-5f);
  EXPECT_NEAR(look.world.actor().getDesiredYaw(), -0.05f * 57.29578f, 1e-3f);
  EXPECT_EQ(look.world.actor().m_YawSyncs, yawSyncs + 1u);
  EXPECT_EQ(look.controller->getCameraControllerType(), controllerType) << "the gameplay camera is left alone";
  EXPECT_EQ(controllerType, 0u);
}

// The camera goes back to type 3 when it has been still for half a second. A drift of 0.5 degrees
// counts as still and 1.5 does not. A cutscene or a camera distance of 150 prevents the return,
// and a steep pitch of -40 allows it with a blend of 2 seconds instead of 0.5.
TEST(ActionStateLook, CameraReturnsToFollowingOnceStill)
{
  struct Case
  {
    const char* label;
    float yawDrift;
    float pitch;
    bool cutscene;
    float distance;
    uint32_t type;
    float blend;
  } cases[] = {{"still", 0.5f, 10.0f, false, 400.0f, 3u, 0.5f},
               {"steep", 0.0f, -40.0f, false, 400.0f, 3u, 2.0f},
               {"still turning", 1.5f, 10.0f, false, 400.0f, 1u, 0.0f},
               {"cutscene", 0.0f, 10.0f, true, 400.0f, 1u, 0.0f},
               {"close camera", 0.0f, 10.0f, false, 150.0f, 1u, 0.0f}};
  for (const Case& c : cases)
  {
    LookWorld look;
    look.controller->setCameraControllerType(1u);
    look.controller->m_DesiredDistance = c.distance;
    look.controller->setDesiredYaw(20.0f + c.yawDrift);
    look.controller->m_PreviousYaw = 20.0f;
    look.controller->setDesiredPitch(c.pitch);
    look.controller->m_PreviousPitch = c.pitch;
    // The last look input, the stick at rest, starts the wait before the camera follows again.
    look.state.onLookInput(0.0f, 0.0f);
    ASSERT_FLOAT_EQ(look.state.m_CameraReturnTimer, 0.5f) << c.label;
    TimedActionSequenceManager::getInstance()->setCutscenePlaying(c.cutscene);
    // Two steps of 0.3 straddle the wait of 0.5: after the first 0.2 remains, and the second
    // carries the timer past its end.
    look.state.updateCameraAutoReturn(0.3f);
    EXPECT_EQ(look.controller->getCameraControllerType(), 1u) << c.label << ": 0.3 s is too early";
    look.state.updateCameraAutoReturn(0.3f);
    EXPECT_EQ(look.controller->getCameraControllerType(), c.type) << c.label;
    EXPECT_FLOAT_EQ(look.state.m_CameraBlendTime, c.blend) << c.label;
  }
}

// With a target locked there is no waiting. One step of 0.1 brings the camera from the free or the
// follow mode to type 4, and the lock itself is untouched.
TEST(ActionStateLook, LockedTargetPullsTheCameraBackEachFrame)
{
  for (uint32_t type : {1u, 3u})
  {
    LookWorld look;
    Ptr<GameObject> enemy = look.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    ASSERT_TRUE(look.state.setLockedTarget(enemy.get()));
    look.controller->setCameraControllerType(type);
    look.state.updateCameraAutoReturn(0.1f);
    EXPECT_EQ(look.controller->getCameraControllerType(), 4u) << type;
    EXPECT_EQ(look.state.getLockedTarget(), enemy.get()) << type;
  }
}

TEST(ActionStateLook, FinisherLetsThePlayerLookAroundAfterHalfASecond)
{
  struct Case
  {
    float time;
    uint8_t follow;
  } cases[] = {{0.3f, 1u}, {0.6f, 0u}};
  for (const Case& c : cases)
  {
    LookWorld look;
    // The finisher offered on the locked enemy (its marker decides the limb) and carried out:
    // the player's finishing move of the enemy's head plays.
    Tessel::UI3D::ShapeManager shapes;
    Vantrel::UIEnemyMarker marker;
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    // Both halves, attacker and target, are registered before the finisher is activated, as the
    // state looks for a sequence to play at that moment.
    sequences->addSequence(Name32("Finisher_as_hand1_head_attacker"), Name32(), {}, 5.0f, Name32());
    sequences->addSequence(Name32("Finisher_as_hand1_head_target"), Name32(), {}, 5.0f, Name32());
    const Ptr<GameObject> enemy = look.world.offerFinisher();
    ASSERT_TRUE(look.state.isFinisherAvailable()) << c.time;
    look.state.activateFinisher();
    TimedActionSequenceInstance* instance = look.state.m_FinisherSequence;
    ASSERT_NE(instance, nullptr) << c.time;
    ASSERT_TRUE(look.state.isFinisherSequencePlaying()) << c.time;
    // The time is set directly, which puts the sequence on either side of the half second without
    // running any frames.
    instance->setCurrentTime(c.time);
    // Cleared so that the result shows what the look did: at 0.3 seconds it must set the flag to
    // 1, at 0.6 it must leave it at 0.
    look.controller->m_FollowFlag = 0u;
    look.state.onLookInput(0.1f, 0.0f);
    EXPECT_EQ(look.controller->m_FollowFlag, c.follow) << c.time;
    // Withdrawn while the marker and the shape manager still exist, since both are local to this
    // round of the loop.
    look.world.withdrawFinisher();
  }
}

// The player is turned to the camera's yaw plus half a turn, 0.5 + 3.14159 radians, or about
// 208.65 degrees in the actor's desired yaw. Entering also stops the movement, makes the pose
// camera active with a blend of 0.2 and sets the follow flag.
TEST(ActionStateLook, EnteringThePoseModeFacesTheCamera)
{
  LookWorld look;
  Ptr<GameObject> poseCamera(new GameObject(Name32("pose_camera")));
  poseCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  look.state.m_FirstPersonCamera = poseCamera->getComponent<CameraComponent>();
  look.camera->setWorldOrientation(glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
  // The player is moving and the follow flag is 0 beforehand, so the zero direction and the flag
  // of 1 at the end can be put down to the mode.
  look.world.actor().setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), 300.0f);
  look.controller->m_FollowFlag = 0u;
  look.state.enterFaceCameraMode();
  EXPECT_TRUE(look.state.m_FirstPersonView);
  const float facing = Vantrel::quaternionToEulerAngles(look.world.player->getWorldOrientation()).y;
  // The angle read back may differ by a full turn, such as -2.64 for 3.64, so the difference is
  // folded by two pi before it is compared with 0.
  EXPECT_NEAR(std::remainder(facing - (0.5f + 3.14159265f), 6.2831853f), 0.0f, 1e-4f);
  EXPECT_NEAR(look.world.actor().getDesiredYaw(), (0.5f + 3.14159265f) * 57.29578f, 1e-2f);
  EXPECT_EQ(look.world.actor().m_YawSyncs, 1u);
  Level* level = LevelManager::getInstance()->getMainLevel();
  EXPECT_EQ(level->getActiveCamera(), poseCamera.get());
  EXPECT_FLOAT_EQ(level->m_ActiveCameraBlend, 0.2f);
  EXPECT_EQ(look.world.actor().getMoveDirection(), glm::vec3(0.0f));
  EXPECT_EQ(look.controller->m_FollowFlag, 1u);
  EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().name, Name32(0xD04403E2u));
}
} // namespace
