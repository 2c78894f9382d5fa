// The services the per-frame job drives: the player model near the camera, the death screen
// under a tutorial text, the deferred tech-scrap notice, the cursor during a conversation's
// choice, the online and effect services, the fade-in after a level change, the player
// ghost, the held interaction and the movement shake's strength.

#include "TesselNetworkingMasterserverConnection.h"
#include "TesselCoreGameState.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTMasterserverConnection.h"
#include "VTMathUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <vector>

namespace
{
using namespace ActionStateTest;
using Vantrel::NextMainGameState;

// Expected values in this file are multiples of this step: two updates add 0.2 seconds to a timer,
// and a delay of 0.15 runs out in the second update.
constexpr float kServiceFrame = 0.1f;

// The world with the scripted rules, a 3D UI shape manager and the online counters at zero.
struct ServiceWorld
{
  // Must stay the first member, because state is bound to *world.state and members are initialised
  // in the order of their declaration.
  World world;
  NextMainGameState& state = *world.state;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // Filled when no manager existed at construction. It is declared before m_Shapes, so the shape
  // pointers are released before an owned manager is destroyed.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;

  ServiceWorld()
  {
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    // The ghost the module makes from its description, and the HUD's ghost marker.
    rapidjson::Document descriptions;
    // createGhostObject needs this description to be loaded first. The ghost tests then look up
    // its CharacterStats component to set the experience.
    descriptions.Parse(R"({"objects": [{"name": "ghost", "components": ["Node", "CharacterStats", "Interaction", "Trigger"]}]})");
    SpecialGameplayObjectsManager::load(descriptions);
    // The marker is not recorded in m_Shapes and so is not removed by the destructor. With a
    // manager that outlives this object, the next ServiceWorld finds the marker here and does not
    // make a second one.
    if (Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(0x13269C39u)) == nullptr)
      Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32(0x13269C39u));
  }
  // Puts back the process-wide services that the tests change, since they are not part of World
  // and would carry their state into the next case. The members are still alive while this body
  // runs, so an owned shape manager can still be used.
  ~ServiceWorld()
  {
    SpecialGameplayObjectsManager::clear();
    for (const Ptr<Tessel::UI3D::Shape>& shape : m_Shapes)
      Tessel::UI3D::ShapeManager::getInstance()->removeShape(shape.get());
    SkillManager::getInstance()->deleteAllPassiveSkillInstances();
    ConversationManager::getInstance()->clear();
    // The cursor state is static; locked, not hidden and visible is the state each test leaves
    // behind for the next one.
    Cursor::setLocked(true);
    Cursor::setHidden(false);
    Cursor::setVisible(true);
    GameStateManager::getInstance()->setBackgroundPlateVisible(false);
  }
  ServiceWorld(const ServiceWorld&) = delete;
  ServiceWorld& operator=(const ServiceWorld&) = delete;

  // Registers a named shape with the given alpha and keeps a second reference to it in m_Shapes,
  // by which the destructor removes it. The returned reference stays valid as long as this
  // ServiceWorld lives.
  Tessel::UI3D::Shape& addShape(const char* p_Name, float p_Alpha)
  {
    Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(p_Name)));
    shape->setAlphaValue(p_Alpha);
    Tessel::UI3D::ShapeManager::getInstance()->addShape(shape);
    m_Shapes.push_back(shape);
    return *shape;
  }

private:
  std::vector<Ptr<Tessel::UI3D::Shape>> m_Shapes;
};

// Sets up one visible trace for each service, runs two updates and then checks the traces
// together. Values that add up over frames are compared with exactly two steps, so a service
// driven twice in a frame would fail with 0.4 instead of 0.2.
TEST(NextMainPlayUpdate, EachFrameDrivesTheTimersAndTheServicesOnce)
{
  ServiceWorld w;
  SkillManager::getInstance()->addPassiveSkillInstance(w.world.player.get(), Name32("regeneration"));
  w.state.m_TechScrapNotifyPending = true;
  // A level-up the experience pays for, rewarded by the deferred notice.
  CharacterStatsBlueprint blueprint(Name32("hero"));
  // At level 1 with 150 experience the last entry, 100, can be paid, which gives the single
  // level-up that is expected in m_KnownLevelUpCount.
  blueprint.m_XPToLevelUp = {0u, 0u, 100u};
  CharacterStatsComponent* stats = w.world.player->findComponent<CharacterStatsComponent>();
  stats->setCharacterStatsBlueprint(&blueprint);
  stats->setCharacterLevel(1u);
  stats->setCurrentExperience(150.0f);
  // The gameplay singleton keeps its own handle to the player's stats, so it is pointed at the
  // component prepared above.
  w.gameplay.m_Player.characterStats = w.world.player->getComponent<CharacterStatsComponent>();
  // The timed implant totals are rebuilt from the (empty) effect list every frame.
  Vantrel::g_ImplantModifierTotals.TimedHealthPerSecond = 5.0f;
  // The online client's frame shows a connection failure once, in a message box.
  Tessel::Networking::MasterserverConnection::setFailureStringID(Tessel::Networking::MasterserverConnection::kFailureLostText);
  // An empty box is shown and answered first. The message text found after the updates must then
  // come from the connection failure and not from an earlier box.
  Tessel::UI3D::MessageBoxGameState::show(Tessel::UI3D::MessageBoxDesc());
  Tessel::UI3D::MessageBoxGameState::answer(Tessel::UI3D::MessageBoxGameState::kContinueOption);
  // The player's camera-following child leans with the game camera's pitch.
  Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
  // The tilt is read from this grandchild of the player: the named parent is what hangs on the
  // player, and the lean appears in the local orientation of the lamp below it.
  Ptr<GameObject> lamp(new GameObject(Name32("gear_lamp")));
  lights->addChild(lamp);
  w.world.player->addChild(lights);
  GameObject pitchedCamera(Name32("pitched_camera"));
  pitchedCamera.setWorldOrientation(Vantrel::eulerAnglesToQuaternion(glm::vec3(0.3f, 0.0f, 0.0f)));
  w.gameplay.m_Player.player = w.world.player.get();
  // The gameplay object outlives this local camera, so the pointer is set back to null after the
  // updates, before the camera goes out of scope.
  w.gameplay.m_Cameras.gameCamera = &pitchedCamera;
  w.state.update(kServiceFrame, nullptr);
  const float leanAfterOne = Vantrel::quaternionToEulerAngles(lamp->getLocalOrientation()).x;
  w.state.update(kServiceFrame, nullptr);
  const float leanAfterTwo = Vantrel::quaternionToEulerAngles(lamp->getLocalOrientation()).x;
  EXPECT_LT(leanAfterOne, 0.0f) << "the tilt step runs every frame";
  // The lean grows from the first frame to the second, so the tilt moves towards its goal over
  // several frames and does not jump there at once.
  EXPECT_LT(leanAfterTwo, leanAfterOne);
  w.gameplay.m_Cameras.gameCamera = nullptr;
  EXPECT_NEAR(w.state.m_DroneSlotTimer, 2.0f * kServiceFrame, 1e-5f);
  EXPECT_NEAR(w.state.m_IdleInputTime, 2.0f * kServiceFrame, 1e-5f);
  EXPECT_NEAR(w.state.m_TimeSinceActivation, 2.0f * kServiceFrame, 1e-5f);
  EXPECT_EQ(Vantrel::g_ImplantModifierTotals.TimedHealthPerSecond, 0.0f);
  // The failure id is cleared once its box has been shown, which keeps the next frame from showing
  // it again.
  EXPECT_FALSE(Tessel::Networking::MasterserverConnection::getFailureStringID().valid());
  EXPECT_EQ(Tessel::UI3D::MessageBoxGameState::getShownDesc().messageTextId, Name32(0xeea7db5au));
  EXPECT_NEAR(SkillManager::getInstance()->getPassiveSkillTime(w.world.player.get(), Name32("regeneration")), 2.0f * kServiceFrame, 1e-5f);
  EXPECT_EQ(w.gameplay.m_KnownLevelUpCount, 1) << "the deferred notice rewards the level-up";
  // The blueprint is a local declared after w and is destroyed before it, so the component must
  // let go of its address first.
  stats->setCharacterStatsBlueprint(nullptr);
  EXPECT_FALSE(w.state.m_TechScrapNotifyPending);
}

// The first two cases differ only in the camera's z: at 40 the model is hidden, at 50 it is shown,
// so the limit lies between them. The other two keep z at 40 and show that the detention center
// and an inactive camera each switch the hiding off.
TEST(NextMainPlayUpdate, ThePlayerModelHidesWhenTheCameraComesCloseToTheHead)
{
  struct Case
  {
    const char* level;
    glm::vec3 camera;
    bool activeCamera;
    bool shown;
  } cases[] = {
      {"test_level", glm::vec3(0.0f, 170.0f, 40.0f), true, false},
      {"test_level", glm::vec3(0.0f, 170.0f, 50.0f), true, true},
      {"detention_center", glm::vec3(0.0f, 170.0f, 40.0f), true, true},
      {"test_level", glm::vec3(0.0f, 170.0f, 40.0f), false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.level) + (c.activeCamera ? " active camera" : " other camera"));
    ServiceWorld w;
    w.world.setMainLevel(Name32(c.level));
    Ptr<GameObject> body(new GameObject(Name32("body")));
    // The check is on this child of the player: the update switches the child's active state.
    w.world.player->addChild(body);
    Ptr<GameObject> camera(new GameObject(Name32("gameCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    camera->setWorldPosition(c.camera);
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    // The camera joins the level in every case, but the last case leaves it inactive while
    // m_Camera still refers to it.
    if (c.activeCamera)
      LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
    w.state.m_Camera = camera->getComponent<CameraComponent>();
    // Starts in the opposite state of the expected one, so the check passes only if the update
    // really changed it.
    body->setActive(!c.shown);
    w.state.update(kServiceFrame, nullptr);
    EXPECT_EQ(body->isActive(), c.shown);
  }
}

TEST(NextMainPlayUpdate, TheDeathScreenFadesWhileATutorialTextShows)
{
  for (const bool tutorial : {false, true})
  {
    SCOPED_TRACE(tutorial ? "tutorial text shown" : "no tutorial text");
    ServiceWorld w;
    Tessel::UI3D::Shape& death = w.addShape("sheet_death_screen", 1.0f);
    w.world.module->setTutorialTextState(tutorial, tutorial);
    w.state.update(kServiceFrame, nullptr);
    // One frame of 0.1 seconds takes 0.02 off the alpha, from 1.0 to 0.98; without a tutorial text
    // the alpha is left alone.
    EXPECT_FLOAT_EQ(death.getAlphaValue(), tutorial ? 0.98f : 1.0f);
    w.world.module->setTutorialTextState(false, false);
  }
}

TEST(NextMainPlayUpdate, TheCursorIsFreeWhileAConversationWaitsForAChoice)
{
  ServiceWorld w;
  rapidjson::Document document;
  // The one sentence lasts 5 seconds, while the five updates of this test add up to 0.5, so it
  // cannot run out and change the conversation's state in between.
  document.Parse(R"({"conversations": [{"name": "talk", "screen": false, "exitBlock": -1, "blocks": [{"sentences": [{"table": "npc", "text": "hello", "seconds": 5}]}]}]})");
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  ConversationInstance* talk = ConversationManager::getInstance()->startConversation(Name32("talk"));
  ASSERT_NE(talk, nullptr);
  Cursor::setLocked(true);
  w.state.update(kServiceFrame, nullptr);
  EXPECT_TRUE(Cursor::isLocked()) << "a speaking conversation leaves the cursor locked";
  // The state is written directly, as this conversation has no choice of its own to reach.
  talk->instanceState = ConversationInstance::kWaitingForChoice;
  w.state.update(kServiceFrame, nullptr);
  EXPECT_FALSE(Cursor::isLocked());
  // Going back to speaking shows that the lock is worked out anew from the conversation's state
  // and does not stay open after a choice.
  talk->instanceState = ConversationInstance::kSpeaking;
  w.state.update(kServiceFrame, nullptr);
  EXPECT_TRUE(Cursor::isLocked());
  // The cursor shows for keyboard and mouse, and not while it is hidden or a gamepad plays.
  EXPECT_TRUE(Cursor::isVisible());
  Cursor::setHidden(true);
  w.state.update(kServiceFrame, nullptr);
  EXPECT_FALSE(Cursor::isVisible());
  // The hiding is undone before the gamepad is chosen, so the last check has the input device as
  // its only reason for an invisible cursor.
  Cursor::setHidden(false);
  w.world.input->setInputDeviceTypeUsedLast(2u);
  w.state.update(kServiceFrame, nullptr);
  EXPECT_FALSE(Cursor::isVisible());
}

TEST(NextMainPlayUpdate, TheScreenFadesInOnceTheDelayRunsOutWithThePlateUp)
{
  struct Case
  {
    const char* label;
    bool plateVisible;
    // An alpha of 0.005 is treated as transparent: the plate counts as visible by its flag, yet
    // there is nothing to fade from.
    float plateAlpha;
    bool fades;
  } cases[] = {
      {"plate up", true, 1.0f, true},
      {"plate hidden", false, 1.0f, false},
      {"plate transparent", true, 0.005f, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ServiceWorld w;
    GameStateManager* manager = GameStateManager::getInstance();
    manager->setBackgroundPlateVisible(c.plateVisible);
    manager->setBackgroundPlateColor(glm::vec4(0.0f, 0.0f, 0.0f, c.plateAlpha));
    // The fade data belongs to the level manager and survives from case to case, so it is cleared
    // before the flag is checked.
    LevelManager::getInstance()->getFadeOutInActionData().flags = 0u;
    // The first update leaves 0.05 of the delay and the second takes it below zero, so the fade
    // must start in the second and not in the first.
    w.state.m_FadeTimer = 0.15f;
    w.state.update(kServiceFrame, nullptr);
    EXPECT_FALSE(manager->isFadingIn()) << "the delay has not run out";
    w.state.update(kServiceFrame, nullptr);
    EXPECT_EQ(manager->isFadingIn(), c.fades);
    // A fade started by the state also writes 2 into the level's fade flags, and a refused one
    // leaves them at 0.
    EXPECT_EQ(LevelManager::getInstance()->getFadeOutInActionData().flags, c.fades ? 2u : 0u);
    if (c.fades)
    {
      EXPECT_FLOAT_EQ(manager->getLastFadeInSeconds(), 1.5f);
    }
    // A second fade would mark the level's fade as the state's own again.
    LevelManager::getInstance()->getFadeOutInActionData().flags = 0u;
    // The delay ran out one update ago. The flags were just cleared, so a second start would show
    // up here as 2.
    w.state.update(kServiceFrame, nullptr);
    EXPECT_EQ(LevelManager::getInstance()->getFadeOutInActionData().flags, 0u) << "one fade per delay";
  }
}

// Meets every condition for a return, with experience, the matching level and a ghost that is
// switched off, then follows the frames one by one. The updates must keep this order, since the
// ghost returns in the second and its marker shows in the third.
TEST(NextMainPlayUpdate, TheGhostComesBackAfterItsFramesAndItsMarkerFollowsEachFrame)
{
  ServiceWorld w;
  Vantrel::PlayerGhost& ghost = w.world.module->getPlayerGhost();
  ghost.createGhostObject(w.world.player.get());
  ASSERT_NE(ghost.getGhostObject(), nullptr);
  auto* ghostStats = ghost.getGhostObject()->findComponent<CharacterStatsComponent>();
  ASSERT_NE(ghostStats, nullptr);
  ghostStats->setCurrentExperience(50.0f);
  ghost.m_DroppedExperience = 50.0f;
  ghost.m_Countdown = Vantrel::PlayerGhost::kCountdownSeconds;
  // Must equal the current main level, as a ghost that belongs to another level stays away.
  ghost.m_LevelName = LevelManager::getInstance()->getMainLevelName();
  ghost.getGhostObject()->setActive(false);
  // Runs after the ghost object exists; it makes the ghost the HUD anchor and hands it the marker
  // shape that ServiceWorld created.
  w.state.cachePlayerData();
  ASSERT_EQ(w.state.m_HudAnchor, &ghost);
  ASSERT_NE(ghost.getMarkerShape(), nullptr) << "the cache gives the ghost its marker shape";
  // The first update brings this from 2 to 1 and nothing returns; the second brings it to 0 and
  // the ghost becomes active.
  w.state.m_FrameCountdown = 2;
  w.state.update(kServiceFrame, nullptr);
  EXPECT_FALSE(ghost.getGhostObject()->isActive());
  EXPECT_FALSE(ghost.getMarkerShape()->isVisible());
  w.state.update(kServiceFrame, nullptr);
  EXPECT_TRUE(ghost.getGhostObject()->isActive());
  // From the next frame on the ghost's marker shows and its countdown runs, once a frame.
  const float countdown = ghost.m_Countdown;
  w.state.update(kServiceFrame, nullptr);
  EXPECT_TRUE(ghost.getMarkerShape()->isVisible());
  EXPECT_LT(ghost.m_Countdown, countdown);
  ghost.reset();
}

TEST(NextMainPlayUpdate, AGhostOfAnotherLevelOrWithoutExperienceStaysAway)
{
  struct Case
  {
    const char* label;
    float amount;
    const char* level;
  } cases[] = {{"no experience", 0.0f, "test_level"}, {"another level", 50.0f, "park"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ServiceWorld w;
    Vantrel::PlayerGhost& ghost = w.world.module->getPlayerGhost();
    ghost.createGhostObject(w.world.player.get());
    ghost.getGhostObject()->findComponent<CharacterStatsComponent>()->setCurrentExperience(c.amount);
    ghost.m_DroppedExperience = c.amount;
    ghost.m_LevelName = Name32(c.level);
    ghost.getGhostObject()->setActive(false);
    w.state.cachePlayerData();
    // With 1 the single update below is already the one in which a ghost that meets the conditions
    // would return, so an inactive ghost means it was turned down and not merely still waiting.
    w.state.m_FrameCountdown = 1;
    w.state.update(kServiceFrame, nullptr);
    EXPECT_FALSE(ghost.getGhostObject()->isActive());
    ghost.reset();
  }
}

TEST(NextMainPlayUpdate, AHoldInteractionWithoutItsInteractorEndsWithTheFrame)
{
  ServiceWorld w;
  // The hold is put in place directly, without a key press. The test adds no object named crate,
  // so the lookup by name fails and the update has to end the hold.
  w.state.m_HoldInteractionRunning = true;
  w.state.m_HeldInteractorName = Name32("crate");
  w.state.update(kServiceFrame, nullptr);
  EXPECT_FALSE(w.state.m_HoldInteractionRunning) << "the frame ran the hold, which found no interactor";
}

TEST(NextMainPlayUpdate, TheMovementShakeFollowsThePlayersSpeed)
{
  struct Case
  {
    const char* label;
    bool enabled;
    float speed;
    bool shakes;
  } cases[] = {
      {"moving", true, 300.0f, true},
      {"standing", true, 0.0f, false},
      {"switched off", false, 300.0f, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ServiceWorld w;
    // The raw pointer is kept to drive the component, while the player takes ownership through the
    // Ptr; it is valid as long as the player keeps the component.
    auto* character = new CharacterControllerComponent();
    w.world.player->addComponent(Ptr<GameObjectComponent>(character));
    // Called after the controller is added, so that the cached player data can include it.
    w.state.cachePlayerData();
    w.state.setMovementShakeEnabled(c.enabled);
    for (int frame = 0; frame < 5; ++frame)
    {
      // The step is speed times frame time, 300 * 0.1 = 30 units, and endFrame gets the same 0.1
      // seconds, which gives a speed of 300 again. Both calls come before the update, so that it
      // sees this frame's movement.
      character->move(glm::vec3(c.speed * kServiceFrame, 0.0f, 0.0f), 0u);
      character->endFrame(kServiceFrame);
      w.state.update(kServiceFrame, nullptr);
    }
    const CameraShakeEffect* shake = w.state.m_MovementShake.getLive();
    ASSERT_NE(shake, nullptr) << "the permanent shake is made on the first frame";
    EXPECT_EQ(shake->getIntensity() > 0.0f, c.shakes);
    EXPECT_LE(shake->getIntensity(), 0.25f + 1e-5f) << "the strength is clamped to 2.5 before its tenth";
    // Switching the shake off sets its amplitude to zero but keeps the effect alive, whereas a
    // standing player keeps the full amplitude and has an intensity of zero.
    EXPECT_EQ(shake->getAmplitude(), c.enabled ? glm::vec3(0.1f, 0.1f, 0.125f) : glm::vec3(0.0f));
  }
}
// The move direction is cleared only when both conditions hold: actor state 1 and a stick at rest.
// The other two cases each break one of them and must keep the direction.
TEST(NextMainPlayUpdate, AWalkingPlayerWithTheStickAtRestStops)
{
  struct Case
  {
    const char* label;
    float stick;
    uint32_t actorState;
    bool stops;
  } cases[] = {
      {"walking, stick at rest", 0.0f, 1u, true},
      {"walking, stick pushed", 0.5f, 1u, false},
      {"standing, stick at rest", 0.0f, 0u, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ServiceWorld w;
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    w.world.actor().setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f));
    // The last stick value is written directly, so the update judges it without any input event;
    // the second axis is at rest in all cases.
    w.state.m_LastStick[0] = c.stick;
    w.state.m_LastStick[1] = 0.0f;
    w.state.update(kServiceFrame, nullptr);
    EXPECT_EQ(w.world.actor().getMoveDirection(), c.stops ? glm::vec3(0.0f) : glm::vec3(1.0f, 0.0f, 0.0f));
  }
}
} // namespace
