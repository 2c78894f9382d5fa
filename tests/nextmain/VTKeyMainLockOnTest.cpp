// The key-driven state's lock-on: the lock and its camera, switching by compass direction with
// the fallback and the distance limit, dropping the lock with the aim remembered, the direction
// codes of angles, and the look keys as the limb-aim vector. Dropping the lock hands the camera
// back to the third-person camera, wherever the influence nodes blend it, and the chase camera
// keeps up at once with a player slowed below half speed.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Places one player, one camera and four enemies at fixed spots, points the game state singleton
// at them, and checks what a call leaves in the state, the player's movement controller and the
// camera controller. The state keeps plain pointers into the fixture, so the constructor wires
// them before it activates the state and the destructor clears them before the objects are
// released. UnlockCameraWorld puts an influence-node controller on the same camera object for the
// tests about handing the camera back. Case tables that change the state build a fresh world for
// each case, so that no lock, aim or pressed key carries over.
constexpr uint32_t kLookRight = 69u;

// Member order matters here: setUp is declared first, so the game systems exist before the
// constructor body asks for the level manager and the state, and they outlast the objects below
// when the fixture is destroyed.
struct LockOnWorld
{
  LockOnWorld()
  {
    // The main level has to be in place before the camera can be added to it a few lines further
    // down.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("lock_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    camera = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    // The tracked enemy straight ahead; others to its east and west, and one behind the player.
    current = enemy("current", glm::vec3(0.0f, 0.0f, -500.0f));
    // East and west both stand 500 from the player (300 and 400 at right angles), as far away as
    // the current target. Behind stands at 600, so a reach of 550 leaves it out and keeps the
    // others.
    east = enemy("east", glm::vec3(300.0f, 0.0f, -400.0f));
    west = enemy("west", glm::vec3(-300.0f, 0.0f, -400.0f));
    behind = enemy("behind", glm::vec3(0.0f, 0.0f, 600.0f));
    MainGameState& s = state();
    // These are plain pointers that own nothing; the Ptr members of the fixture keep the objects
    // alive for as long as the state refers to them.
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerSkeletalAnimation = player->getComponent<SkeletalAnimationComponent>();
    s.m_Camera = camera->getComponent<CameraComponent>();
    s.m_CameraController = camera->getComponent<CameraControllerComponent>();
    s.m_LockMode = 0;
    // Activation comes last because an inactive state refuses to lock, and by now each reference
    // it works with is filled in.
    s.setActive(true);
  }
  ~LockOnWorld()
  {
    // Keys are let go while their mapping and the state's references still exist, so that the
    // release reaches the same listener that saw the press.
    for (uint32_t code : pressed)
      InputSystem::processKeyEvent(&state(), code, false);
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    MainGameState& s = state();
    // The final false makes this unlock forget the remembered aims. It runs while the state is
    // still active and its player and camera pointers are still set.
    s.unlockTarget(true, false, true, false);
    s.setActive(false);
    s.setLockedTarget(nullptr);
    s.m_RelockTarget = nullptr;
    s.m_PreviousLockedTarget = nullptr;
    s.m_TargetAimMemory.clear();
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerSkeletalAnimation = nullptr;
    s.m_Camera = nullptr;
    s.m_CameraController = nullptr;
    s.m_AimInputValid = false;
    s.m_AimInputMirrored = false;
    s.m_LockMode = 0;
    s.m_LookHoldTime = 0.0f;
    s.m_LastHitZoneInput[0] = s.m_LastHitZoneInput[1] = 0.0f;
  }
  // Makes a character fit to be a lock candidate: seen in the last frame, ticking and with health
  // above zero. Tests take a candidate out again by changing one of its properties, such as its
  // active flag.
  Ptr<GameObject> enemy(const char* p_Name, const glm::vec3& p_Position)
  {
    Ptr<GameObject> object = PlayWorld::makeCharacter(p_Name, p_Position);
    object->setVisibleLastFrame(true);
    object->setTicking(true);
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    return object;
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  CameraControllerComponent& controller() const { return *camera->findComponent<CameraControllerComponent>(); }
  // Reads the tracked object from the player's movement controller and not from the state, so a
  // test can tell that the lock reached the movement code as well. Without a movement controller
  // the answer is null.
  GameObject* tracked() const
  {
    const auto* movement = player->findComponent<ActorControllerComponent>()->getMovementInstanceController();
    return movement != nullptr ? movement->m_TrackedObject : nullptr;
  }
  // Binds the physical code to the virtual key before sending the press, since the press arrives
  // as a physical code. The code is noted in pressed so that the destructor can send the matching
  // release.
  void hold(uint32_t p_VirtualKey, uint32_t p_KeyCode)
  {
    InputSystem::setVirtualKey(p_VirtualKey, p_KeyCode, 0u, false, false, false);
    InputSystem::processKeyEvent(&state(), p_KeyCode, true);
    pressed.push_back(p_KeyCode);
  }

  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  Ptr<GameObject> camera;
  Ptr<GameObject> current;
  Ptr<GameObject> east;
  Ptr<GameObject> west;
  Ptr<GameObject> behind;
  std::vector<uint32_t> pressed;
};

TEST(MainGameStateLockOn, LockTakesTheCameraAndTrackingAndALockOfTheSameTargetKeepsTheAim)
{
  LockOnWorld world;
  MainGameState& state = world.state();
  EXPECT_FALSE(state.setLockedTarget(nullptr, 1.0f, 7)) << "no target, no lock";
  // The second argument is the time that shows up in m_LockLossTimer below.
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  EXPECT_EQ(state.getLockedTarget(), world.current.get());
  EXPECT_EQ(world.tracked(), world.current.get());
  // Controller type 4 is the lock-on camera. The unlock tests further down expect it to change to
  // 3 or 1.
  EXPECT_EQ(world.controller().getCameraControllerType(), 4u);
  EXPECT_EQ(world.controller().m_EnemyNode, world.current.get());
  EXPECT_FLOAT_EQ(state.m_LockLossTimer, 1.0f);
  EXPECT_FLOAT_EQ(state.m_SkillStartTimer, 5.0f);

  // The aim and the frame counter get values that a fresh lock would not leave, so the second lock
  // shows what it keeps (the aim and its valid flag) and what it restarts (the counter, from 3 to
  // 0).
  state.m_AimInput[0] = 0.5f;
  state.m_AimInputValid = true;
  state.m_HitZoneRefreshFrames = 3;
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  EXPECT_FLOAT_EQ(state.m_AimInput[0], 0.5f) << "the same target keeps its aim";
  EXPECT_TRUE(state.m_AimInputValid);
  EXPECT_EQ(state.m_HitZoneRefreshFrames, 0);

  state.setActive(false);
  EXPECT_FALSE(state.setLockedTarget(world.east.get(), 1.0f, 7)) << "an inactive state locks nothing";
  // The refused call leaves the earlier lock as it was instead of dropping it.
  EXPECT_EQ(state.getLockedTarget(), world.current.get());
}

TEST(MainGameStateLockOn, SwitchingPicksTheNearestOnThatSideOrTheWidestInReach)
{
  // Direction 2 is east, 4 south and 6 west. With west gone and a reach of 2500, a switch to the
  // west falls back to behind, half a turn from the current target. With a reach of 550, behind at
  // 600 drops out and east at 500 is the widest left. South is the exception: it ends on east
  // although behind lies on that side.
  struct Case
  {
    const char* label;
    int32_t direction;
    float maxDistance;
    bool westGone;
    const char* expected;
  } cases[] = {
      {"east", 2, 2500.0f, false, "east"},
      {"west", 6, 2500.0f, false, "west"},
      {"nothing west: the widest angle from the current target", 6, 2500.0f, true, "behind"},
      {"nothing west in reach: the widest within it", 6, 550.0f, true, "east"},
      {"south refuses the farther one behind", 4, 2500.0f, true, "east"},
  };
  for (const Case& c : cases)
  {
    LockOnWorld world;
    MainGameState& state = world.state();
    ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
    // An inactive object is no candidate, which empties the west side without moving anyone.
    if (c.westGone)
      world.west->setActive(false);
    ASSERT_TRUE(state.switchLockTarget(c.direction, c.maxDistance, true)) << c.label;
    EXPECT_EQ(state.getLockedTarget()->getName(), Name32(c.expected)) << c.label;
    // The state and the movement controller must name the same enemy after a switch, or the player
    // would turn to one while the camera holds another.
    EXPECT_EQ(world.tracked()->getName(), Name32(c.expected)) << c.label;
  }

  // This world never locks, so its camera is not of the lock-on type and the call returns false
  // even though east is within reach.
  LockOnWorld world;
  EXPECT_FALSE(world.state().switchLockTarget(2, 2500.0f, true)) << "without a lock-on camera nothing switches";
}

// Sight decides the switch: an enemy must see the player as the player sees it, while a part on
// a bone of its owner, which has no eyes, is taken when the player sees the part itself, wherever
// its owner stands.
TEST(ShippedControlsLockOn, ASwitchTakesWhatSeesThePlayerOrAPartThePlayerSees)
{
  struct Case
  {
    const char* label;
    bool onBone;
    bool eastSeesPlayer;
    bool ownerInSight;
    bool taken;
  } cases[] = {
      {"an enemy that sees the player", false, true, true, true},
      {"an enemy that cannot see the player", false, false, true, false},
      {"a part on a bone, its owner out of sight", true, false, false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    LockOnWorld world;
    MainGameState& state = world.state();
    world.west->setActive(false);
    // The owner is alive and farther out on the same side, so it can be picked too. That is why
    // the check below asks whether east was taken and does not name a replacement.
    Ptr<GameObject> owner = world.enemy("east_owner", glm::vec3(900.0f, 0.0f, -400.0f));
    owner->setActive(true);
    if (c.onBone)
    {
      owner->addChild(world.east);
      world.east->findComponent<NodeComponent>()->setAttachedToBone(true);
    }
    // Eyes are taken to be 100 above an object's position. Both points are worked out after the
    // attachment, so they hold for the positions the switch will see.
    const glm::vec3 eastEye = world.east->getWorldPosition() + glm::vec3(0.0f, 100.0f, 0.0f);
    const glm::vec3 ownerEye = owner->getWorldPosition() + glm::vec3(0.0f, 100.0f, 0.0f);
    // Blocks two kinds of look: one that ends at the owner's eye when the owner is out of sight,
    // and one that starts at east's eye when east cannot see the player. Other looks pass. In the
    // bone case both are blocked, so east can be taken only through the player's look at the part
    // itself.
    GameObject::ms_LineOfSightTest = [&](const glm::vec3& p_From, const glm::vec3& p_To, GameObject**) {
      if (!c.ownerInSight && glm::distance(p_To, ownerEye) < 1.0f)
        return false;
      return c.eastSeesPlayer || glm::distance(p_From, eastEye) > 1.0f;
    };
    ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
    // The result is not checked, because a refused east may leave either another enemy or the old
    // target locked.
    state.switchLockTarget(2, 2500.0f, true);
    // The callback refers to locals of this loop pass and sits in a static, so it has to be unset
    // before the pass ends.
    GameObject::ms_LineOfSightTest = nullptr;
    ASSERT_NE(state.getLockedTarget(), nullptr);
    EXPECT_EQ(state.getLockedTarget() == world.east.get(), c.taken) << state.getLockedTarget()->getName().getString();
  }
}

TEST(MainGameStateLockOn, UnlockHandsTheCameraBackAndTheAlwaysModeRemembersTheAim)
{
  LockOnWorld world;
  MainGameState& state = world.state();
  // Mode 1 is the one that keeps a relock target and an aim for each target name; the fixture
  // starts with mode 0.
  state.m_LockMode = 1;
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  state.m_AimInput[0] = 0.25f;
  state.m_AimInput[1] = -1.0f;
  state.m_AimInputMirrored = true;
  // The first argument asks for the follow camera, which is type 3 below, and the last one asks
  // for the aim to be remembered.
  state.unlockTarget(true, false, true, true);
  EXPECT_EQ(state.getLockedTarget(), nullptr);
  EXPECT_EQ(world.tracked(), nullptr);
  EXPECT_EQ(world.controller().getCameraControllerType(), 3u);
  EXPECT_EQ(world.controller().m_EnemyNode, nullptr);
  // The relock target is the enemy's node component, held by a reference that is asked for a live
  // object, so it does not keep the enemy alive.
  EXPECT_EQ(state.m_RelockTarget.getLive(), world.current->findComponent<NodeComponent>());
  ASSERT_EQ(state.m_TargetAimMemory.count(Name32("current")), 1u);
  // Only the horizontal part changes sign: 0.25 with the mirror flag set is stored as -0.25, while
  // the vertical -1.0 is stored unchanged. The values read after the next lock show the same pair.
  EXPECT_FLOAT_EQ(state.m_TargetAimMemory[Name32("current")][0], -0.25f) << "a mirrored aim is kept unmirrored";

  // Locked again, the target's aim comes back and the limb aim is on.
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  EXPECT_TRUE(state.m_AimInputValid);
  EXPECT_FLOAT_EQ(state.m_AimInput[0], -0.25f);
  EXPECT_FLOAT_EQ(state.m_AimInput[1], -1.0f);

  // An unlock that forgets empties the memory.
  state.unlockTarget(true, false, true, false);
  EXPECT_TRUE(state.m_TargetAimMemory.empty());
}

TEST(MainGameStateLockOn, RelockUnlocksWhatIsTrackedAndLimbStepsNeedALimbTarget)
{
  LockOnWorld world;
  MainGameState& state = world.state();
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  // The lock key acts as a toggle: while something is tracked it drops the lock and does not look
  // for the nearest enemy, although current is still in reach.
  state.relockNearestTarget();
  EXPECT_EQ(world.tracked(), nullptr) << "with a tracked target the lock key only unlocks";
  ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
  // A zone of 2 is set beforehand so that a refused step can be seen to leave the zone alone.
  state.m_TargetedHitZone = 2;
  EXPECT_FALSE(state.cycleLimbTarget(4)) << "an enemy without limb targeting";
  EXPECT_EQ(state.m_TargetedHitZone, 2);
}

TEST(MainGameStateLockOn, AnglesMapToDirectionCodesAndBack)
{
  // The two values near a quarter of pi show which side owns the border: just below it is still
  // code 1, while 0.7853982 already gives 5. Code 1 wraps round zero and starts again at 5.497787,
  // seven quarters of pi. Here code 2 answers 3.0 radians, whereas switchLockTarget takes 2 as
  // east, so the two sets of codes must not be mixed.
  struct Case
  {
    float radians;
    int32_t direction;
  } codes[] = {{0.0f, 1}, {0.7853981f, 1}, {0.7853982f, 5}, {2.0f, 5}, {2.5f, 7}, {3.0f, 2}, {4.0f, 8}, {5.0f, 6}, {5.497787f, 1}};
  // The state exists only inside a world.
  LockOnWorld world;
  for (const Case& c : codes)
    EXPECT_EQ(MainGameState::getInstance()->getDirectionFromAngle(c.radians), c.direction) << c.radians;

  // Angles start at (0, 1) and grow towards negative x: (-1, 0) gives a quarter turn and (1, 0)
  // three quarters, 4.712389. A zero vector has no direction and gives 0.
  struct Vector
  {
    float direction[2];
    float angle;
  } vectors[] = {{{0.0f, 1.0f}, 0.0f}, {{1.0f, 0.0f}, 4.712389f}, {{0.0f, 0.0f}, 0.0f}, {{-1.0f, 0.0f}, 1.5707964f}};
  for (const Vector& v : vectors)
  {
    // Starts at -1, which no case expects, so a call that leaves the output unwritten fails, the
    // zero vector included.
    float angle = -1.0f;
    MainGameState::getAngleFromDirection(angle, v.direction);
    EXPECT_NEAR(angle, v.angle, 1e-5f) << v.direction[0] << ", " << v.direction[1];
  }
}

TEST(MainGameStateLookInput, TheStickAimsOutsideItsDeadZoneAndOnThePadAfterAHold)
{
  // The hold time grows by the frame's seconds while the stick is out. After 0.04 s on the pad, a
  // target at 400 still needs 0.05 s and the vector stays 0, while one at 600 needs only 0.001 s
  // and the vector is 1. On the keyboard no wait applies.
  struct Case
  {
    const char* label;
    bool pad;
    bool stick;
    float targetDistance;
    float seconds;
    float expectedHold;
    float expectedX;
  } cases[] = {
      {"keyboard: the look key aims at once and counts its hold", false, true, 2000.0f, 0.1f, 0.1f, 1.0f},
      {"no input: the dead zone resets the hold", false, false, 2000.0f, 0.1f, 0.0f, 0.0f},
      {"pad, target within 500: 0.05 s are needed", true, true, 400.0f, 0.04f, 0.04f, 0.0f},
      {"pad, target farther: 0.001 s are enough", true, true, 600.0f, 0.04f, 0.04f, 1.0f},
  };
  for (const Case& c : cases)
  {
    LockOnWorld world;
    MainGameState& state = world.state();
    world.current->setWorldPosition(glm::vec3(0.0f, 0.0f, -c.targetDistance));
    ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
    world.setUp.input->setInputDeviceTypeUsedLast(c.pad ? 2u : 1u);
    state.m_LimbTargetSyncedToCamHorz = true;
    state.m_LimbTargetSyncedToCamVert = true;
    // Without input the hold starts at 1 second, so that its reset to 0 is visible.
    state.m_LookHoldTime = c.stick ? 0.0f : 1.0f;
    if (c.stick)
      world.hold(kLookRight, 0x20u);
    // Filled with -9 so that an expected 0 proves the call wrote it.
    float look[2] = {-9.0f, -9.0f};
    state.getLookInputVector(look, true, c.seconds);
    EXPECT_NEAR(state.m_LookHoldTime, c.expectedHold, 1e-6f) << c.label;
    EXPECT_FLOAT_EQ(look[0], c.expectedX) << c.label;
    // Goes back to the keyboard device before the fixture releases the held key.
    world.setUp.input->setInputDeviceTypeUsedLast(1u);
  }
}

TEST(MainGameStateLookInput, ManualOffsetsClearOnceAndLeaveTheVerticalOne)
{
  LockOnWorld world;
  MainGameState& state = world.state();
  EXPECT_FLOAT_EQ(state.clearManualLookOffsets(), 0.0f) << "nothing to clear";
  state.m_ManualLookOffset[0] = -0.5f;
  state.m_ManualLookOffset[1] = 0.25f;
  state.m_AimInputMirrored = true;
  // The returned amount comes from the horizontal offset alone: -0.5 gives 0.5, and the 0.25 of
  // the vertical offset does not enter into it.
  EXPECT_FLOAT_EQ(state.clearManualLookOffsets(), 0.5f);
  EXPECT_FLOAT_EQ(state.m_ManualLookOffset[0], 0.0f);
  EXPECT_FLOAT_EQ(state.m_ManualLookOffset[1], 0.25f);
  EXPECT_FALSE(state.m_AimInputMirrored);
  EXPECT_EQ(state.m_HitZoneAimMode, 3);
  // The fixture's destructor does not reset this offset and the call under test leaves it, so it
  // is put back here.
  state.m_ManualLookOffset[1] = 0.0f;
}

// The camera's influence-node controller beside the chase camera, following the player.
struct UnlockCameraWorld : LockOnWorld
{
  // The base constructor has already made the camera and activated the state. The influence
  // controller is told whom to follow by the player's object name, and its mask must share a bit
  // with a node's mask for that node to count.
  UnlockCameraWorld()
  {
    camera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    influence().setDefaultCustomObjectName(Name32("player"));
    influence().setInfluenceNodeMask(0x1u);
    state().m_InfluenceNodeController = camera->getComponent<InfluenceNodeControllerComponent>();
  }
  // Runs before the base destructor, so the unlock done there no longer sees an influence
  // controller.
  ~UnlockCameraWorld()
  {
    state().m_InfluenceNodeController = nullptr;
  }
  InfluenceNodeControllerComponent& influence() const { return *camera->findComponent<InfluenceNodeControllerComponent>(); }
  // A node around the player takes the camera over.
  void addNodeInReach()
  {
    // The node is left at its default position with a radius of 1000, which covers the player, and
    // it has the same mask bit as the controller.
    node = Ptr<GameObject>(new GameObject(Name32("courtyard_node")));
    auto* component = new InfluenceNodeComponent();
    component->m_NodeMask = 0x1u;
    component->m_Radius = 1000.0f;
    node->addComponent(Ptr<GameObjectComponent>(component));
    LevelManager::getInstance()->getMainLevel()->addObject(node);
    LevelManager::getInstance()->getMainLevel()->addObject(player);
  }
  Ptr<GameObject> node;
};

TEST(ShippedControlsUnlock, TheCameraComesBackToTheThirdPersonCameraFromAnyInfluenceSlot)
{
  struct Case
  {
    // Handing back is needed only when something other than the third-person camera is in charge.
    // With that camera as default and no node in reach, the controller keeps type 4 and its
    // distance of 300.
    const char* label;
    const char* defaultCamera;
    bool nodeInCharge;
    bool handedBack;
  };
  const Case cases[] = {
      {"the third-person camera is the default", "thirdPersonCamera", false, false},
      {"a node holds the camera", "thirdPersonCamera", true, true},
      {"another camera is the default", "freeCamera", false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    UnlockCameraWorld world;
    MainGameState& state = world.state();
    world.influence().setDefaultCameraName(Name32(c.defaultCamera), 0.5f);
    if (c.nodeInCharge)
      world.addNodeInReach();
    // The configuration is read after the default camera and the node are set up and before the
    // lock, so the unlock finds the case's camera in charge.
    world.influence().syncCameraConfiguration();
    ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
    // Smoothing 0.4 and distance 300 differ from the values expected after the unlock, so both
    // changes show. The smoothing and the reset timer change in all three cases, handed back or
    // not.
    world.influence().setAdditionalRotationSmoothing(0.4f);
    world.controller().setDesiredDistance(300.0f);
    // Without the follow type the controller type shows whether the camera was handed back.
    state.unlockTarget(false, false, true, true);
    EXPECT_FLOAT_EQ(world.influence().getAdditionalRotationSmoothing(), 0.0f);
    EXPECT_TRUE(state.m_InfluenceResetPending);
    EXPECT_FLOAT_EQ(state.m_InfluenceResetTimer, 0.5f);
    EXPECT_EQ(world.controller().getCameraControllerType(), c.handedBack ? 1u : 4u);
    EXPECT_EQ(world.controller().isPropertyAnimated(Name32("DesiredDistance")), c.handedBack);
    // Thirty frames of a sixtieth add up to half a second, by which time the distance has run from
    // 300 to 435 where it is animated.
    for (int frame = 0; frame < 30; ++frame)
      InterpolatorManager::getInstance()->update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(world.controller().getDesiredDistance(), c.handedBack ? 435.0f : 300.0f);
  }
}

TEST(ShippedControlsSensitivity, TheCameraFollowsASlowedPlayerAtOnceWhileTheHudIsOn)
{
  // The limit is strict: a factor of 0.4 with the HUD on gives 999, but exactly 0.5 still gives
  // the normal 20, and so does 0.4 with the HUD off.
  struct Case
  {
    float speedFactor;
    bool hud;
    float motion;
  };
  // Controller type 2 follows motion at 20; the influence share plays no part.
  const Case cases[] = {{1.0f, true, 20.0f}, {0.4f, true, 999.0f}, {0.4f, false, 20.0f}, {0.5f, true, 20.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.speedFactor << (c.hud ? " with HUD" : " without HUD"));
    UnlockCameraWorld world;
    MainGameState& state = world.state();
    world.controller().setReferenceObjectName(Name32("char_hero"));
    world.controller().setCameraControllerType(2u);
    // A share of 0.1 would turn 20 into 2 if it were multiplied in, so the expected 20 shows that
    // it is not.
    world.influence().m_Influence = 0.1f;
    state.m_MoveSpeedFactor = c.speedFactor;
    state.m_PlayerHudEnabled = c.hud;
    state.applyCameraControllerSensitivity();
    EXPECT_FLOAT_EQ(world.controller().m_SensitivityMotion, c.motion);
  }
}

// A part whose hits go to another object (its message handler) is passed by once that object is
// dead, however alive the part itself is.
TEST(ShippedControlsLockOn, SwitchingPassesByAPartWhoseMessageHandlerIsDead)
{
  struct Case
  {
    const char* label;
    bool withHandler;
    float handlerHealth;
    const char* expected;
  };
  const Case cases[] = {
      {"no handler", false, 0.0f, "east"},
      {"a living handler", true, 1.0f, "east"},
      {"a dead handler", true, 0.0f, "behind"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    LockOnWorld world;
    MainGameState& state = world.state();
    world.west->setActive(false);
    // The handler must not be picked itself: it is inactive and, at about 2828 from the player,
    // also beyond the reach of 2500.
    Ptr<GameObject> body = world.enemy("east_body", glm::vec3(2000.0f, 0.0f, 2000.0f));
    body->setActive(false);
    body->findComponent<CharacterStatsComponent>()->setHealth(c.handlerHealth);
    // Without this link the body's zero health in the first case has no bearing on east.
    if (c.withHandler)
      world.east->setGameMessageHandler(body);
    ASSERT_TRUE(state.setLockedTarget(world.current.get(), 1.0f, 7));
    // East, with the fallback: the widest angle (behind) stands in when east is passed by.
    ASSERT_TRUE(state.switchLockTarget(2, 2500.0f, true));
    EXPECT_EQ(state.getLockedTarget()->getName(), Name32(c.expected));
  }
}
} // namespace
