// The key-driven state's event handlers, its deactivation and the key release and click
// handlers: level changes, deaths and kills, lock requests and resets, the injection count,
// what deactivation leaves behind, the block and sprint releases and the lock-switch clicks.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreRangedCombatComponent.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::MainGameState;

// Gives a test a level with a player, two enemies and two cameras bound to the singleton state. As
// the state survives the fixture, the destructor clears the bindings again, and one fixture has to
// be gone before the next is made.
struct EventWorld
{
  EventWorld()
  {
    // The main level must exist first: the cameras are added to it below, and the tests look
    // characters up in it by name.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("event_level"))));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    enemy = PlayWorld::makeCharacter("enemy", glm::vec3(0.0f, 0.0f, -400.0f));
    // Same depth as the enemy but 300 units to its right, which makes it the neighbour for a lock
    // switch to the east.
    other = PlayWorld::makeCharacter("other", glm::vec3(300.0f, 0.0f, -400.0f));
    camera = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    gameCamera = Ptr<GameObject>(new GameObject(Name32("gameCamera")));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    LevelManager::getInstance()->getMainLevel()->addObject(gameCamera);
    MainGameState& s = state();
    // Set directly and not through refreshPlayerReferences, so the tests that don't call that
    // method work with exactly these three references.
    s.m_Player = player.get();
    s.m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    s.m_PlayerGenericData = player->getComponent<GenericDataComponent>();
    // Needs both cameras in the level already. It is an EXPECT because the fatal ASSERT macros
    // return from the function, which a constructor does not permit.
    EXPECT_TRUE(s.bindCameraComponents());
    s.setActive(true);
  }
  ~EventWorld()
  {
    MainGameState& s = state();
    // Runs while the player and the cameras are still bound; the pointers are cleared afterwards.
    s.unlockTarget(true, false, true, false);
    s.setActive(false);
    s.m_RelockTarget = nullptr;
    s.m_PendingLockTarget = nullptr;
    s.m_TargetAimMemory.clear();
    s.m_Player = nullptr;
    s.m_PlayerActorController = nullptr;
    s.m_PlayerGenericData = nullptr;
    s.m_Camera = nullptr;
    s.m_CameraController = nullptr;
    s.m_GameCamera = nullptr;
    s.m_InfluenceNodeController = nullptr;
    s.m_FinisherActive = false;
    s.m_KillDuringFinisher = false;
    s.m_PlayerDied = false;
    // The cursor lock is static and would otherwise carry over into the next test.
    Cursor::setLocked(false, false);
  }
  static MainGameState& state() { return *MainGameState::getInstance(); }
  // Names the subject of an event by pointer and leaves its name blank. The lock request test does
  // the reverse and gives just a name.
  static EventArgs about(GameObject* p_Object) { return EventArgs(p_Object, Name32(), 0u); }

  // Declared first, so it is ready before the constructor body creates the level and is torn down
  // after the objects below it.
  PlayWorld::GameSetUp setUp{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  Ptr<GameObject> enemy;
  Ptr<GameObject> other;
  Ptr<GameObject> camera;
  Ptr<GameObject> gameCamera;
};

TEST(MainGameStateEvents, KillsFollowTheFinisherAndForgetTheVictimsAim)
{
  struct Case
  {
    const char* label;
    bool finisherActive;
    bool killDuringFinisher;
  } cases[] = {{"a kill during a finisher", true, true}, {"any other kill", false, false}};
  for (const Case& c : cases)
  {
    EventWorld world;
    MainGameState& state = world.state();
    // Two entries, so the test can tell forgetting the victim from emptying the whole memory.
    state.m_TargetAimMemory[Name32("enemy")] = {0.5f, 0.5f};
    state.m_TargetAimMemory[Name32("other")] = {0.5f, 0.5f};
    state.m_FinisherActive = c.finisherActive;
    // Starts at zero so that the 0.5 expected below must come from the handler. It is expected in
    // both cases, with or without a finisher.
    state.m_FinisherActiveTimer = 0.0f;
    const EventArgs died = EventWorld::about(world.enemy.get());
    EXPECT_FALSE(state.onObjectDied(&died)) << c.label;
    EXPECT_EQ(state.m_KillDuringFinisher, c.killDuringFinisher) << c.label;
    EXPECT_FLOAT_EQ(state.m_FinisherActiveTimer, 0.5f) << c.label;
    EXPECT_EQ(state.m_TargetAimMemory.count(Name32("enemy")), 0u) << c.label;
    EXPECT_EQ(state.m_TargetAimMemory.count(Name32("other")), 1u) << c.label;
  }
}

TEST(MainGameStateEvents, PlayerDeathDropsTheFocusMaskAndTheDeathVariable)
{
  EventWorld world;
  MainGameState& state = world.state();
  InfluenceNodeControllerComponent& influence = *world.gameCamera->findComponent<InfluenceNodeControllerComponent>();
  // 0x61 is 0x60 plus 0x01. Death has to take away the 0x60 bits and leave the lowest one, so
  // clearing the whole mask would fail.
  influence.setInfluenceNodeMask(0x61u);
  GenericDataComponent& data = *world.player->findComponent<GenericDataComponent>();
  data.setBoolVariable(Name32(0x6B8FBDEDu), true);
  const EventArgs died = EventWorld::about(world.player.get());
  // Switched on here so that finding it off afterwards is the handler's doing.
  world.setUp.module->setPauseMenuOnFocusLoss(true);
  EXPECT_FALSE(state.onPlayerDied(&died));
  EXPECT_TRUE(state.m_PlayerDied);
  EXPECT_FALSE(world.setUp.module->isPauseMenuOnFocusLoss()) << "the death plays out without the menu";
  EXPECT_EQ(influence.getInfluenceNodeMask(), 0x01u);
  // The variable has to remain with the value 0; removing it would not do.
  ASSERT_TRUE(data.hasVariable(Name32(0x6B8FBDEDu)));
  EXPECT_EQ(data.getIntVariable(Name32(0x6B8FBDEDu)), 0) << "the variable the injection sets";
  // Without a selected injectable the injection count changes nothing but is still taken.
  EXPECT_TRUE(state.onInjectionUsed(&died));
}

TEST(MainGameStateEvents, LevelChangesSetUpAndTearDownWhatThePlayerKeepsPerLevel)
{
  EventWorld world;
  MainGameState& state = world.state();
  world.setUp.application->setPlayer(0u, world.player);
  Level& level = *LevelManager::getInstance()->getMainLevel();
  auto* controller = new CharacterControllerComponent();
  // In place before the state picks up the player and the level, because this is the radius that
  // leaving the level must bring back.
  controller->m_CapsuleRadius = 40.0f;
  world.player->addComponent(Ptr<GameObjectComponent>(controller));
  world.player->addComponent(Ptr<GameObjectComponent>(new RangedCombatComponent()));
  GenericDataComponent& data = *world.player->findComponent<GenericDataComponent>();
  data.setBoolVariable(Name32(0x6F2C7018u), true);
  data.setBoolVariable(Name32(0xB3083D6Du), true);
  // A grandchild skinned by its parent's skeleton, and a gear piece of the enemy.
  Ptr<GameObject> child(new GameObject(Name32("player_outfit")));
  Ptr<GameObject> grandchild(new GameObject(Name32("player_outfit_part")));
  auto* model = new ModelComponent();
  // This first assignment counts as one of the three expected further down.
  model->setExternalSkeletonObjectName(Name32("parent"));
  grandchild->addComponent(Ptr<GameObjectComponent>(model));
  // The part hangs two levels below the player, so a pass over the direct children alone would
  // miss it.
  child->addChild(grandchild);
  world.player->addChild(child);
  Ptr<GameObject> piece(new GameObject(Name32("enemy_head")));
  auto* gearPiece = new CombatGearPieceComponent();
  // Not zero, so that the reset on arrival shows. It is raised again before the level is left, as
  // both handlers have to clear it.
  gearPiece->m_HitCounter = 3;
  piece->addComponent(Ptr<GameObjectComponent>(gearPiece));
  level.addObject(piece);
  Ptr<GameObject> line(new GameObject(Name32("exo_line")));
  line->addComponent(Ptr<GameObjectComponent>(new CatenaryComponent()));
  level.addObject(line);
  Ptr<GameObject> clocked(new GameObject(Name32(0x4DD3F990u)));
  level.addObject(clocked);
  InfluenceNodeControllerComponent& influence = *world.gameCamera->findComponent<InfluenceNodeControllerComponent>();
  influence.setInfluenceNodeMask(0x1u);
  // Called after the player has its new components, so the state can take up references to them.
  state.refreshPlayerReferences();

  // The level being left comes second and the one being entered third. Here there is none to
  // leave; the arguments for leaving swap the two.
  const MainLevelChangeEventArgs changed(nullptr, nullptr, &level);
  EXPECT_FALSE(state.onMainLevelChanged(&changed));
  ASSERT_NE(state.m_FootstepMessage, nullptr);
  EXPECT_EQ(world.player->getRegisteredMessage(Name32("player/Footstep")), state.m_FootstepMessage);
  // Read back through the manager, which shows that the message was registered there and not
  // merely stored in the state.
  const GameMessageDesc* footstep = GameMessageManager::getInstance()->getDesc(state.m_FootstepMessage);
  ASSERT_NE(footstep, nullptr);
  EXPECT_EQ(footstep->flags, 0x40002u);
  EXPECT_EQ(footstep->type, 2u);
  EXPECT_FLOAT_EQ(footstep->values[0], 1.0f);
  EXPECT_FLOAT_EQ(footstep->values[1], -1.0f);
  EXPECT_EQ(footstep->owner, world.player.get());
  // Fatal on a mismatch, because the next line reads element 0.
  ASSERT_EQ(state.m_ComponentScratch.size(), 1u) << "the level's exo lines";
  EXPECT_EQ(state.m_ComponentScratch[0].getLive()->getGameObject(), line.get());
  EXPECT_EQ(data.getIntVariable(Name32(0x6F2C7018u)), 0);
  EXPECT_EQ(model->getExternalSkeletonObjectName(), Name32("parent"));
  // The name ends up as it began, so it alone would not show a refresh. The count does: one set by
  // the test, one to blank and one back to the parent.
  EXPECT_EQ(model->m_ExternalSkeletonSets, 3u) << "set blank and back to its parent's skeleton";
  EXPECT_NE(world.player->findComponent<CharacterStatsComponent>()->getFlags() & 0x4000000u, 0u);
  EXPECT_EQ(clocked->getClockName(), Name32(0xE95D30FCu));
  // The counterpart of the death handler: 0x01 gains the 0x60 bits and becomes 0x61.
  EXPECT_EQ(influence.getInfluenceNodeMask(), 0x61u);
  EXPECT_EQ(gearPiece->m_HitCounter, 0);

  // The level goes: the capsule, the turn, the regeneration and the footsteps with it.
  controller->setCapsuleRadius(10.0f);
  // Like the capsule radius and the regeneration, moved away from the value expected after
  // leaving, so a handler that did nothing would fail.
  world.player->findComponent<ActorControllerComponent>()->setRotationOffset(Tessel::Math2::Rotate{0.0f, 0.5f, 0.0f});
  world.player->findComponent<CharacterStatsComponent>()->setRegenerateHealthValue(4.0f);
  gearPiece->m_HitCounter = 2;
  const MainLevelChangeEventArgs leaving(nullptr, &level, nullptr);
  EXPECT_FALSE(state.onMainLevelAboutToChange(&leaving));
  EXPECT_FLOAT_EQ(controller->getCapsuleRadius(), 40.0f);
  EXPECT_FLOAT_EQ(world.player->findComponent<ActorControllerComponent>()->getRotationOffset().y, 0.0f);
  EXPECT_FLOAT_EQ(world.player->findComponent<CharacterStatsComponent>()->getRegenerateHealthValue(), 0.0f);
  EXPECT_EQ(state.m_FootstepMessage, nullptr);
  // The player's own registration has to go along with the state's pointer, or the player would
  // keep a message the state no longer knows.
  EXPECT_EQ(world.player->getRegisteredMessage(Name32("player/Footstep")), nullptr);
  EXPECT_EQ(gearPiece->m_HitCounter, 0);
  // The list belongs to the singleton state and still refers to the line of this level.
  state.m_ComponentScratch.clear();
  world.setUp.application->setPlayer(0u, Ptr<GameObject>());
}

TEST(MainGameStateEvents, ANewGameDropsTheLockTheInteractionAndTheLookOffsets)
{
  EventWorld world;
  MainGameState& state = world.state();
  ASSERT_TRUE(state.setLockedTarget(world.enemy.get(), 1.0f, 7));
  // The hold, the name, the press and the offsets all get values other than their cleared ones, so
  // a field the reset passes over shows up below.
  state.m_InteractionHoldTime = 1.5f;
  state.m_InteractionObjectName = Name32("old_game_lever");
  state.m_InteractPressed = true;
  state.m_ManualLookOffset[0] = 0.3f;
  state.m_ManualLookOffset[1] = -0.2f;
  state.m_LookAtDisplacement[2] = 40.0f;
  state.resetInteraction(true, false, true, true);
  EXPECT_EQ(state.getLockedTarget(), nullptr);
  EXPECT_FLOAT_EQ(state.m_InteractionHoldTime, 0.0f);
  EXPECT_FALSE(state.m_InteractionObjectName.valid());
  EXPECT_FALSE(state.m_InteractPressed);
  EXPECT_FLOAT_EQ(state.m_ManualLookOffset[0], 0.0f);
  EXPECT_FLOAT_EQ(state.m_ManualLookOffset[1], 0.0f);
  EXPECT_FLOAT_EQ(state.m_LookAtDisplacement[2], 0.0f);
}

TEST(MainGameStateEvents, ResetsAndLockRequestsReachOnlyTheirTarget)
{
  // The lock is on "enemy" in every row and just the object being reset changes. The player's
  // reset counts as well, although the player is not the target.
  struct Case
  {
    const char* label;
    const char* object;
    bool lockKept;
  } cases[] = {
      {"another enemy's reset keeps the lock", "other", true},
      {"the locked enemy's reset drops it", "enemy", false},
      {"the player's reset drops it", "player", false},
  };
  for (const Case& c : cases)
  {
    EventWorld world;
    MainGameState& state = world.state();
    ASSERT_TRUE(state.setLockedTarget(world.enemy.get(), 1.0f, 7));
    // Looked up by name in the main level, so the names in the table must match those the fixture
    // gives its characters.
    const EventArgs reset = EventWorld::about(LevelManager::getInstance()->getMainLevel()->getByName(Name32(c.object)));
    state.onCharacterReset(&reset);
    EXPECT_EQ(state.getLockedTarget() != nullptr, c.lockKept) << c.label;
  }

  // The worlds of the loop are gone by now, so this one has the singleton state to itself and
  // starts without a lock.
  EventWorld world;
  MainGameState& state = world.state();
  // No object pointer, so the handler has to find the object from the name.
  const EventArgs request(nullptr, Name32("other"), 0u);
  state.onLockOnObjectRequested(&request);
  EXPECT_EQ(state.getLockedTarget(), world.other.get()) << "a lock request names its object";
  // About the enemy, which is neither the player nor the locked object, so the lock on the other
  // one has to stay.
  const EventArgs outOfReach = EventWorld::about(world.enemy.get());
  state.onTargetOutOfReach(&outOfReach);
  EXPECT_EQ(state.getLockedTarget(), world.other.get()) << "out of reach for another object than the player";
}

TEST(MainGameStateDeactivation, RestoresKeyTimingAndTheCursorAndKeepsTheLockUnlessACutsceneTakesOver)
{
  struct Case
  {
    const char* label;
    const char* next;
    bool lockKept;
  } cases[] = {{"another state keeps the lock", "NextUI", true}, {"a cutscene drops it", "CutsceneGameState", false}};
  for (const Case& c : cases)
  {
    EventWorld world;
    MainGameState& state = world.state();
    ASSERT_TRUE(state.setLockedTarget(world.enemy.get(), 1.0f, 7));
    // The cursor and the buffered key are set to non-idle values first, since the test expects
    // both to be released whichever state follows.
    Cursor::setLocked(true, false);
    state.m_BufferedKey.virtualKey = 88u;
    // The two rows differ in nothing but the name of the next state, so the name decides whether
    // the lock survives.
    TaskDesc desc(Name32(c.next));
    GameState next(&desc);
    state.onDeactivate(&next);
    // Repeat timing is global to the input system, so the state must leave these values behind for
    // whatever runs next.
    EXPECT_EQ(Next::InputSystem::getSuccessiveRepeatTimeOut(), 100u) << c.label;
    EXPECT_EQ(Next::InputSystem::getInitialRepeatTimeOut(), 500u) << c.label;
    EXPECT_FALSE(Cursor::isLocked()) << c.label;
    EXPECT_EQ(state.m_BufferedKey.virtualKey, 0u) << c.label;
    EXPECT_EQ(state.getLockedTarget() != nullptr, c.lockKept) << c.label;
  }
}

TEST(MainGameStateKeyRelease, BlockEndsNoSoonerThanItsMinimumAndThePadJumpKeepsTheSprint)
{
  EventWorld world;
  MainGameState& state = world.state();
  // No input block is running, so the releases below are not held up by it.
  state.m_InputBlockTimer = 0.0f;
  ActorControllerComponent& actor = *world.player->findComponent<ActorControllerComponent>();
  Skill block(Name32("block"));
  SkillInstance instance(&block, world.player.get());
  // The block has been up for 0.1 s. The wait of 0.1 s expected below therefore puts its minimum
  // at 0.2 s in total.
  instance.m_CurrentTime = 0.1f;
  actor.setCurrentSkillInstance(&instance);
  state.m_DuckHopBoundToMoveKeys = true;
  state.m_BlockCancelDelay = 0.0f;
  KeyEventArgs release;
  release.keyCode = 30u;
  release.virtualKey = 88u;
  EXPECT_FALSE(state.onEventKeyReleased(&release));
  // Compared with a tolerance, as the remaining time is the result of float arithmetic.
  EXPECT_NEAR(state.m_BlockCancelDelay, 0.1f, 1e-6f) << "a block released after 0.1 s waits 0.1 s more";
  // The instance lives on this test's stack, so the actor lets go of it before the test ends.
  actor.setCurrentSkillInstance(nullptr);

  state.m_StateFlags = MainGameState::kStateSprintRequested;
  // Both releases carry virtual key 92 and differ in the key code. With 258 the sprint request
  // stays, with 42 it is dropped, so the handler cannot go by the virtual key alone.
  release.keyCode = 258u;
  release.virtualKey = 92u;
  state.onEventKeyReleased(&release);
  EXPECT_EQ(state.m_StateFlags & MainGameState::kStateSprintRequested, MainGameState::kStateSprintRequested)
      << "the pad jump on the sprint button leaves the sprint";
  // The flag is still set from the first release, so this one starts from the same sprint request.
  release.keyCode = 42u;
  state.onEventKeyReleased(&release);
  EXPECT_EQ(state.m_StateFlags & MainGameState::kStateSprintRequested, 0u);
}

TEST(MainGameStateKeyClick, LookClicksSwitchTheLockOnlyWithTheStickLockAndAQuietOtherAxis)
{
  struct Case
  {
    const char* label;
    bool stickLocks;
    bool upHeld;
    bool switched;
  } cases[] = {
      {"a click to the east switches", true, false, true},
      {"the look up key held keeps the lock", true, true, false},
      {"without the stick lock nothing switches", false, false, false},
  };
  for (const Case& c : cases)
  {
    EventWorld world;
    MainGameState& state = world.state();
    // The other character is made visible, ticking and alive, so that the rows without a switch
    // can't owe their result to a missing candidate.
    world.other->setVisibleLastFrame(true);
    world.other->setTicking(true);
    world.other->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    ASSERT_TRUE(state.setLockedTarget(world.enemy.get(), 1.0f, 7));
    state.m_RightStickLocksEnemies = c.stickLocks;
    if (c.upHeld)
    {
      // The mapping comes first so that the press is known as virtual key 70. The key is then down
      // when the click arrives, and the vertical axis is no longer quiet.
      InputSystem::setVirtualKey(70u, 0x48u, 0u, false, false, false);
      InputSystem::processKeyEvent(&state, 0x48u, true);
    }
    KeyEventArgs click;
    // The click is handed straight to the handler and not sent through the input system, so it
    // needs no mapping of its own.
    click.keyCode = 0x4Du;
    click.virtualKey = 69u;
    state.onEventKeyClicked(&click);
    EXPECT_EQ(state.getLockedTarget() == world.other.get(), c.switched) << c.label;
    // Released while the mapping is still there, so the release reaches the same virtual key as
    // the press.
    if (c.upHeld)
      InputSystem::processKeyEvent(&state, 0x48u, false);
    // The mapping and the registry are static, and the fixture's destructor does not touch them or
    // the stick lock setting, so the loop puts them back itself.
    InputSystem::resetVirtualKeyMapping();
    InputSystem::resetPressedKeyRegistry();
    state.m_RightStickLocksEnemies = false;
  }
}
} // namespace
