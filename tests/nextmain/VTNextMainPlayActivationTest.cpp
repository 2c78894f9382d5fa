// Activation and deactivation of the action-driven state: the camera set-up and input set in
// the intro level and elsewhere, the caches, and the lock that a deactivation keeps for the
// state's return unless a cutscene takes over.

#include "TesselCoreCameraShake.h"
#include "TesselCoreCursor.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTOnlinePlayerMessages.h"
#include "VTMasterserverConnection.h"
#include "online/VTMasterserverTestSupport.h"
#include "VTOnlinePlayerMessages.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>

namespace
{
using namespace ActionStateTest;

// A world whose main level has the game camera and the third-person camera with its
// controller following the hero.
struct ActivationWorld
{
  World world;
  // Bound to the state inside world, so world has to stay declared above it: members are
  // initialised in the order of their declaration.
  Vantrel::NextMainGameState& state = *world.state;
  Ptr<GameObject> gameCamera;
  Ptr<GameObject> thirdPerson;

  // With p_Cameras false both camera pointers stay null and the level gets no camera, which is how
  // a test makes the caching of cameras fail. The level is set before anything else because the
  // cameras are added to whatever main level the LevelManager then reports.
  explicit ActivationWorld(const char* p_Level = "test_level", bool p_Cameras = true)
  {
    world.setMainLevel(Name32(p_Level));
    if (!p_Cameras)
      return;
    Level* level = LevelManager::getInstance()->getMainLevel();
    gameCamera = Ptr<GameObject>(new GameObject(Name32("gameCamera")));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    thirdPerson = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    auto* controller = new CameraControllerComponent();
    // The state adjusts a controller's sensitivities only if it follows this object, so another
    // name here would leave them unchanged.
    controller->setReferenceObjectName(Name32("char_hero"));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(controller));
    level->addObject(gameCamera);
    level->addObject(thirdPerson);
  }
  ~ActivationWorld()
  {
    // A test may end with the state active or already deactivated, so the state is deactivated
    // only when it still needs it. The body of the destructor runs before the members go, which
    // means the world and the cameras are still there for onDeactivate.
    if (state.isActive())
      state.onDeactivate(nullptr);
    // Activation points the listener at the player's own position in memory. These pointers are
    // static and outlive the world, so they are cleared before the player they refer to is
    // destroyed.
    SoundSystem::ms_ListenerPositionProvider = nullptr;
    SoundSystem::ms_ListenerOrientationProvider = nullptr;
  }
  // Dereferences thirdPerson without a check, so it may be called only on a world built with
  // cameras.
  CameraControllerComponent& controller() const { return *thirdPerson->findComponent<CameraControllerComponent>(); }
  void activate()
  {
    state.setActive(true);
    state.onActivate();
  }
};

TEST(NextMainPlayActivation, IntroLevelAndElsewhere)
{
  struct Case
  {
    const char* level;
    bool intro;
  };
  const Case cases[] = {{"intro_plane", true}, {"test_level", false}, {"detention_center", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.level);
    ActivationWorld w(c.level);
    // Both categories start enabled, so whichever one the level should not have must be switched
    // off by the activation itself: combat in the intro level, intro in the others.
    w.world.input->setActionIdCategoryEnabled(Name32("combat"), true);
    w.world.input->setActionIdCategoryEnabled(Name32("intro"), true);
    w.activate();
    ASSERT_TRUE(w.state.isActive());
    CameraControllerComponent& controller = w.controller();
    // The caches and the camera set-up every level gets.
    EXPECT_EQ(w.state.m_CameraObject, w.gameCamera.get());
    EXPECT_EQ(w.state.m_CameraController.getLive(), &controller);
    EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getActiveCamera(), w.gameCamera.get());
    EXPECT_EQ(controller.getCameraControllerType(), 3u);
    EXPECT_FLOAT_EQ(controller.m_SensitivityMotion, 8.8f) << "keyboard and mouse, controller type 3";
    EXPECT_EQ(controller.m_GameStateChanged, 1u);
    EXPECT_FLOAT_EQ(w.state.m_InputBlockTimer, 0.15f);
    EXPECT_FALSE(w.world.category(Name32("pick_body_part")));
    EXPECT_FALSE(w.world.action(Name32("execute_finisher")));
    EXPECT_TRUE(Cursor::isLocked());
    // Compares addresses, not values: the listener has to read the player's live position, so that
    // it follows the player without being set again.
    EXPECT_EQ(SoundSystem::ms_ListenerPositionProvider, &w.world.player->getWorldPosition().x);
    EXPECT_FLOAT_EQ(SoundSystem::ms_ListenerPositionProviderYOffset, 180.0f);
    const CameraComponent& thirdPersonCamera = *w.thirdPerson->findComponent<CameraComponent>();
    if (c.intro)
    {
      // Only the intro's categories and two actions; the camera's framing is left alone.
      for (const char* category : {"movement", "camera", "interact", "menu"})
        EXPECT_TRUE(w.world.category(Name32(category))) << category;
      EXPECT_FALSE(w.world.category(Name32("combat")));
      EXPECT_TRUE(w.world.action(Name32("toggle_target_lock")));
      EXPECT_TRUE(w.world.action(Name32("toggle_vertical_look_inverted")));
      // These are the values the controller has without the state's set-up. Elsewhere the pitch
      // range narrows from 89 to 70 degrees either way and the distance grows from 400 to 435. The
      // field of view is 50 degrees in both branches, written here in radians.
      EXPECT_FLOAT_EQ(controller.m_MinimumPitch, -89.0f);
      EXPECT_FLOAT_EQ(controller.m_MaximumPitch, 89.0f);
      EXPECT_FLOAT_EQ(controller.m_DesiredDistance, 400.0f);
      EXPECT_FLOAT_EQ(thirdPersonCamera.getFOVy(), 0.8726646f);
    }
    else
    {
      EXPECT_TRUE(w.world.category(Name32("combat")));
      EXPECT_FALSE(w.world.category(Name32("intro")));
      // Of the two levels outside the intro, only detention_center enables this action, so the
      // expected value is computed from the level's name.
      EXPECT_EQ(w.world.action(Name32("toggle_vertical_look_inverted")), std::string(c.level) == "detention_center");
      EXPECT_FLOAT_EQ(controller.m_MinimumPitch, -70.0f);
      EXPECT_FLOAT_EQ(controller.m_MaximumPitch, 70.0f);
      EXPECT_FLOAT_EQ(controller.m_DesiredDistance, 435.0f);
      EXPECT_NEAR(thirdPersonCamera.getFOVy(), 50.0f * 0.017453292f, 1e-6f);
    }
  }
}

TEST(NextMainPlayActivation, MissingCamerasAreLoggedAndTheRestRuns)
{
  World world;
  std::vector<std::string> errors;
  Log* log = LogManager::getDefaultLog();
  // The listener holds a reference to the local vector and has to be taken out before the vector
  // goes. The previous listener is put back right after the activation, so errors logged by the
  // later deactivation are not counted.
  Log::Listener previous = log->setListener([&errors](const LogEntry& p_Entry) {
    if (p_Entry.level >= 3)
      errors.emplace_back(p_Entry.text.c_str());
  });
  world.state->setActive(true);
  world.state->onActivate();
  log->setListener(previous);
  EXPECT_TRUE(world.state->isActive());
  // Exactly one error: the player and camera caches fail together under one message and no later
  // step adds another.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Could not cache player/camera data.");
  EXPECT_FALSE(world.category(Name32("pick_body_part"))) << "the input set-up runs without cameras";
  world.state->onDeactivate(nullptr);
}

// The report of a failed cache names the activation and the line the game's log gives it.
TEST(LetterReadNextMainActivation, TheFailedCacheReportNamesTheActivationAndItsLine)
{
  World world;
  std::vector<LogEntry> entries;
  Log* log = LogManager::getDefaultLog();
  Log::Listener previous = log->setListener([&entries](const LogEntry& p_Entry) {
    if (p_Entry.level >= 3)
      entries.push_back(p_Entry);
  });
  world.state->setActive(true);
  world.state->onActivate();
  log->setListener(previous);
  // Deactivated before the first ASSERT, because a failing ASSERT returns from the test at once
  // and would leave the state active.
  world.state->onDeactivate(nullptr);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(std::string(entries[0].text.c_str()), "Could not cache player/camera data.");
  EXPECT_EQ(std::string(entries[0].function.c_str()), "Vantrel::NextMainGameState::onActivate");
  // A fixed number that belongs to the expected log entry. A report that took its line from the
  // place of the call in the source would match only by coincidence and would change with every
  // edit above it.
  EXPECT_EQ(entries[0].line, 658);
  EXPECT_EQ(entries[0].level, 3);
}

TEST(NextMainPlayActivation, DeactivationKeepsTheLockUnlessACutsceneTakesOver)
{
  struct Case
  {
    const char* next;
    // Whether the second activation locks the same enemy again. The first deactivation has dropped
    // the lock in both cases, so a lock found afterwards must have been remembered by the state.
    bool relocked;
  };
  const Case cases[] = {{"NextUI", true}, {"CutsceneGameState", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.next);
    ActivationWorld w;
    Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    w.activate();
    ASSERT_TRUE(w.state.setLockedTarget(enemy.get()));
    TaskDesc desc{Name32(c.next)};
    // Only the name of this state differs between the cases, so the name alone decides whether the
    // lock is remembered.
    GameState next(&desc);
    w.state.m_AlternativeInteractionMode = true;
    w.state.onDeactivate(&next);
    EXPECT_FALSE(w.state.isActive());
    EXPECT_FALSE(w.state.m_AlternativeInteractionMode);
    EXPECT_EQ(w.state.getLockedTarget(), nullptr) << "every deactivation drops the lock";
    EXPECT_FALSE(Cursor::isLocked());
    // The second activation is where the cases part: after NextUI the enemy is locked again, after
    // CutsceneGameState the target stays null.
    w.activate();
    EXPECT_EQ(w.state.getLockedTarget(), c.relocked ? enemy.get() : nullptr);
    EXPECT_EQ(w.state.m_TargetLimb, 0) << "no hit zone was requested in between";
  }
}

TEST(NextMainPlayActivation, DeactivationOfAnInactiveStateOnlyClearsTheInteractionMode)
{
  ActivationWorld w;
  Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  w.activate();
  ASSERT_TRUE(w.state.setLockedTarget(enemy.get()));
  // Clears the active flag without running the deactivation, so the lock is still held when
  // onDeactivate finds the state inactive.
  w.state.setActive(false);
  w.state.m_AlternativeInteractionMode = true;
  w.state.onDeactivate(nullptr);
  EXPECT_FALSE(w.state.m_AlternativeInteractionMode);
  EXPECT_EQ(w.state.getLockedTarget(), enemy.get());
  // Set active again so that the fixture's destructor runs the full deactivation, which was
  // skipped above and which drops the lock.
  w.state.setActive(true);
}

TEST(NextMainPlayActivation, PopTellsTheStateWhichStateBecomesActive)
{
  ActivationWorld w;
  GameStateManager* states = GameStateManager::getInstance();
  Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  // Goes through the GameStateManager, not through activate(), because the manager decides which
  // state is handed to onDeactivate as the next one.
  ASSERT_TRUE(states->pushGameState(Name32("NextMain")));
  ASSERT_TRUE(w.state.setLockedTarget(enemy.get()));
  states->popGameState();
  EXPECT_FALSE(w.state.isActive());
  // Looks at the remembered target itself, not at a second activation as the test with NextUI
  // does.
  EXPECT_EQ(w.state.m_LastTarget.getLive(), nullptr) << "nothing takes over: the lock is not remembered";
}

TEST(NextMainPlayActivation, CachesTakeTweakablesSpeedsAndSensitivities)
{
  ActivationWorld w;
  GenericDataComponent& data = w.world.data();
  data.setFloatVariable(Name32("RunSpeed"), 400.0f);
  data.setFloatVariable(Name32("RunSpeedMultiplier"), 1.5f);
  data.setFloatVariable(Name32("MoveSpeedModifier"), 0.5f);
  // The entry is forgotten so that cacheMovementSpeeds has to look it up again; a pointer left
  // from an earlier call would let the check below pass without that.
  w.state.m_MoveSpeedModifierEntry = nullptr;
  w.state.cacheMovementSpeeds();
  // The run speed is cached with its multiplier already applied: 400 * 1.5 = 600. The same
  // multiplier on the sprint speed would give 1125 in place of 750.
  EXPECT_FLOAT_EQ(w.state.m_RunSpeed, 600.0f);
  EXPECT_FLOAT_EQ(w.state.m_SprintSpeed, 750.0f) << "the run multiplier never changes the sprint speed";
  EXPECT_FLOAT_EQ(w.state.m_MoveSpeedModifier, 0.5f);
  ASSERT_NE(w.state.m_MoveSpeedModifierEntry, nullptr);

  struct Case
  {
    uint32_t type;
    bool zoom;
    float motion;
    // Motion and rotation differ only for type 1 without zoom. The last case repeats type 1 with
    // zoom on and gets 100 for both, so zoom overrides the value of the type.
    float rotation;
  };
  const Case cases[] = {{1u, false, 8.8f, 22.0f}, {2u, false, 20.0f, 20.0f}, {4u, false, 25.0f, 25.0f}, {5u, false, 25.0f, 25.0f},
                        {1u, true, 100.0f, 100.0f}};
  // The state is not activated here, so the cache has to be filled by hand before sensitivities
  // can be applied.
  ASSERT_TRUE(w.state.cachePlayerAndCameraData());
  CameraControllerComponent& controller = w.controller();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.type);
    controller.setCameraControllerType(c.type);
    w.state.m_ZoomActive = c.zoom;
    w.state.applyCameraControllerSensitivity();
    EXPECT_FLOAT_EQ(controller.m_SensitivityMotion, c.motion);
    EXPECT_FLOAT_EQ(controller.m_SensitivityRotation[0], c.rotation);
  }
  // Not following the hero: nothing changes.
  controller.setReferenceObjectName(Name32("char_other"));
  // Type 2 without zoom would give 20 if the controller followed the hero. The 100 left by the
  // zoom case is still there, which shows that nothing was written.
  controller.setCameraControllerType(2u);
  w.state.m_ZoomActive = false;
  w.state.applyCameraControllerSensitivity();
  EXPECT_FLOAT_EQ(controller.m_SensitivityMotion, 100.0f);
}
TEST(NextMainPlayActivation, DeactivationEndsTheLevelsCameraShakesAndTheMessagePanel)
{
  ActivationWorld w;
  w.activate();
  CameraShakeEffectManager& shakes = LevelManager::getInstance()->getMainLevel()->getCameraShakeEffectManager();
  // Two effects, so that ending only the first or the last of them would not pass.
  shakes.createEffect();
  shakes.createEffect();
  // Deactivation closes the message panel even in its placing step.
  Vantrel::PlayerMessages::ms_PanelActive = true;
  Vantrel::PlayerMessages::ms_ConfirmStep = true;
  w.state.onDeactivate(nullptr);
  EXPECT_EQ(shakes.getEffectCount(), 0u);
  EXPECT_FALSE(Vantrel::PlayerMessages::isPanelActive());
  // The panel flags are static, so without the reset they would carry over into later tests.
  Vantrel::PlayerMessages::resetPanelFlags();
}

TEST(NextMainPlayActivation, OnlineResetDataOnlyInPlayedLevelsWithOnlineFeaturesShown)
{
  struct Case
  {
    const char* level;
    bool hidden;
    // How often the warning about late respawn data is expected, which is once when the reset data
    // is applied. It takes both a played level and online features that are shown; either one
    // missing gives zero.
    uint32_t applied;
  } cases[] = {{"test_level", false, 1u}, {"test_level", true, 0u}, {"loading_level", false, 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.level) + (c.hidden ? " hidden" : " shown"));
    ActivationWorld w(c.level);
    w.world.module->setPropertyValue(Name32("HideOnlineFeatures"), c.hidden ? "true" : "false");
    // Respawn data asked for and still on its way: applying the reset data says it came late.
    Vantrel::Testing::settleClient();
    Vantrel::Testing::MasterserverRequestLog requests;
    Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
    Vantrel::Testing::advanceClientTimers(30.0f);
    // The request has to be open before the activation: the warning appears only if data was asked
    // for and has not arrived, and without it a skipped reset could not be told from an applied
    // one.
    ASSERT_TRUE(Vantrel::VTMasterserverConnection::requestEnemyRespawnData(Name32(c.level), 0u));
    // Starts capturing after the request, so that only what the activation logs is counted.
    Vantrel::Testing::LogCapture log;
    // Activation takes the player's message setting over: switched off, every message hides.
    w.world.module->setPropertyValue(Name32("OnlineMessagesEnabled"), "false");
    // Starts as false, so the true expected below must come from the activation reading the
    // setting.
    Vantrel::PlayerMessages::ms_MessagesHidden = false;
    w.activate();
    EXPECT_EQ(log.count("Online data (enemy respawn) was not updated because it was not received fast enough.", 2), c.applied);
    EXPECT_TRUE(Vantrel::PlayerMessages::ms_MessagesHidden);
    // A static flag, put back by hand because destroying the world does not reset it.
    Vantrel::PlayerMessages::ms_MessagesHidden = false;
    Vantrel::Testing::settleClient();
  }
}

TEST(NextMainPlayActivation, HandlersStayConnectedOnceWhileOtherStatesRun)
{
  ActivationWorld w;
  std::vector<EventHandler> handlers;
  // The handlers are built anew from their index and not taken from the state, so the count relies
  // on a handler made here comparing equal to the one the activation connected.
  for (uint32_t i = 0; i < Vantrel::NextMainGameState::kEventConnectionCount; ++i)
    handlers.push_back(w.state.makeEventHandler(i));
  auto connections = [&]() {
    uint32_t total = 0u;
    // One connection for each entry gives exactly kEventConnectionCount. A second activation that
    // connected everything again would double the sum.
    for (uint32_t i = 0; i < Vantrel::NextMainGameState::kEventConnectionCount; ++i)
      total += Object::getGlobalConnectionCount(Vantrel::NextMainGameState::getEventConnections()[i].event, handlers[i]);
    return total;
  };
  w.activate();
  EXPECT_EQ(connections(), Vantrel::NextMainGameState::kEventConnectionCount);
  TaskDesc desc{Name32("LevelLoading")};
  GameState loading(&desc);
  w.state.onDeactivate(&loading);
  EXPECT_EQ(connections(), Vantrel::NextMainGameState::kEventConnectionCount)
      << "the loading state's fade-in delay and the level change reach the inactive state";
  // The event comes from an object the state has not seen before, which works because the
  // connections are global and not tied to one sender. The 1.0 it carries ends up in the fade
  // timer although the state is inactive.
  Object sender(Name32("loading"));
  sender.fireEvent(Name32(0xEB4CC64Au), new AnyEventArgs(&sender, Tessel::Foundation::NonRTTIAny(1.0f, Name32())));
  EXPECT_FLOAT_EQ(w.state.m_FadeTimer, 1.0f);
  // Handlers taken down come back with the next activation, once.
  w.state.disconnectEventHandlers();
  w.activate();
  w.state.onDeactivate(nullptr);
  // The second activation in a row without a disconnect between them; the total must still be one
  // per entry.
  w.activate();
  EXPECT_EQ(connections(), Vantrel::NextMainGameState::kEventConnectionCount);
}

// The player's ghost, waiting in this level with the experience the player left, comes back ten
// frames after an activation that took over the player and the cameras; an activation that could
// not cache them does not bring it back.
TEST(NextMainPlayActivation, TheGhostComesBackTenFramesAfterAnActivationThatCachedItsCameras)
{
  struct Case
  {
    const char* label;
    bool cameras;
  };
  const Case cases[] = {{"the cameras are there", true}, {"no cameras", false}};
  // A shape manager is created only if there is none yet, and this pointer then destroys it when
  // the test ends, after the worlds of both cases.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [{"name": "ghost", "components": ["Node", "CharacterStats", "Interaction", "Trigger"]}]})");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // The descriptions are loaded before the ghost object is created from them and cleared only
    // after the inner block has destroyed the world that uses it.
    SpecialGameplayObjectsManager::load(descriptions);
    {
      ActivationWorld w("test_level", c.cameras);
      Vantrel::PlayerGhost& ghost = w.world.module->getPlayerGhost();
      ghost.createGhostObject(w.world.player.get());
      ASSERT_NE(ghost.getGhostObject(), nullptr);
      // The player dies carrying experience: the ghost takes it and waits out its countdown.
      if (auto* stats = w.world.player->findComponent<CharacterStatsComponent>())
        stats->setCurrentExperience(50.0f);
      // The experience must be set before this call, since dying is the moment when the ghost
      // takes it.
      ghost.onPlayerDied(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      ASSERT_FALSE(ghost.getGhostObject()->isActive());
      w.activate();
      // Runs nine updates. The ghost has to be inactive after them, and the tenth update, below
      // the check, brings it back if the cameras were cached.
      for (int32_t frame = 1; frame < 10; ++frame)
        w.state.update(0.1f, nullptr);
      EXPECT_FALSE(ghost.getGhostObject()->isActive()) << "nine frames after the activation";
      w.state.update(0.1f, nullptr);
      // Without cameras the state is active and updates all the same, but the ghost stays away.
      EXPECT_EQ(ghost.getGhostObject()->isActive(), c.cameras) << "ten frames after the activation";
      ghost.reset();
    }
    SpecialGameplayObjectsManager::clear();
  }
}

TEST(NextMainPlayActivation, TheCacheGivesThePlayerGhostItsMarkerShape)
{
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  // The HUD's ghost marker.
  Tessel::UI3D::Shape* marker = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32(0x13269C39u));
  {
    // The marker shape already exists at this point, because the activation is what hands it to
    // the ghost. The inner block destroys the world before a shape manager owned by the test goes.
    ActivationWorld w;
    w.activate();
    // The anchor is the application module's own ghost and not a copy, so the shape it reports is
    // the one the module's ghost has.
    ASSERT_EQ(w.state.m_HudAnchor, &w.world.module->getPlayerGhost());
    EXPECT_EQ(w.state.m_HudAnchor->getMarkerShape(), marker);
  }
}
} // namespace
