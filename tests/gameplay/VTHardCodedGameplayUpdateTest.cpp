// The scripted gameplay's frame over a small level: the order of its steps as the engine
// hears them, the world clock and the active flag that hold the gameplay rules, the sheet
// shapes fading four a frame, the detention centre's stopwatch, the heartbeat rumble and the
// player's aim animations.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreTimer.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTHintComponents.h"
#include "VTImplantModifierTotals.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace hard_coded_gameplay_update_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;

// Many expected values below come from this step: 0.05 s on a half-speed clock, a heartbeat angle
// of 0.2, forty aim updates making four seconds. A different step means recalculating them.
constexpr float kUpdateFrame = 0.1f;

// A main level with the player in it; the scripted gameplay finds the player on its first frame.
struct UpdateWorld
{
  // Delegates to the constructor below, so a test can name its level by text or, as the crash
  // level tests do, by hash alone.
  explicit UpdateWorld(const char* p_Level = "gameplay_rules") : UpdateWorld(Name32(p_Level)) {}
  // The application comes first because the player is registered with it. The components are added
  // before stats() is called, since that accessor dereferences whatever findComponent returns.
  explicit UpdateWorld(Name32 p_Level)
  {
    application = new Application();
    level = LevelManager::getInstance()->createLevel(p_Level);
    LevelManager::getInstance()->setMainLevelName(p_Level);
    player = Ptr<GameObject>(new GameObject(Name32("char_hero")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    application->setPlayer(0u, player);
    stats().setMaxMana(400);
    stats()._setExternalCombinedHealth(300);
    stats().setHealth(1.0f);
    // The sequence manager is a singleton shared by the tests, so it is cleared before the three
    // names that the frame test expects to see played are registered.
    TimedActionSequenceManager::getInstance()->clear();
    for (Name32 sequence : {Name32(0xC327C1D9u), Name32(0x4718E2C0u), Name32("queued_wave")})
      TimedActionSequenceManager::getInstance()->addSequence(sequence, Name32());
  }
  // Undoes what the world put into the singletons and static state, so the next world starts from
  // nothing. The application is deleted last because its player slot is emptied through it first.
  // The members go after this body, gameplay before player, so the gameplay object still exists
  // while levels and application are torn down.
  ~UpdateWorld()
  {
    TimedActionSequenceManager::getInstance()->clear();
    Vantrel::resetImplantModifierTotals();
    QuestManager::getInstance()->clear();
    ClockManager::getInstance()->clear();
    Win32ControllerInput::releaseRumbleEffects();
    application->setPlayer(0u, Ptr<GameObject>());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    // Every world starts from a level of its own.
    LevelManager::getInstance()->destroyLevels();
    delete application;
  }
  // The world deletes its application through a raw pointer, so a copy would delete it a second
  // time.
  UpdateWorld(const UpdateWorld&) = delete;
  UpdateWorld& operator=(const UpdateWorld&) = delete;

  // These accessors dereference the result unchecked, so they may be called only while the player
  // still has the component. The test that removes components works through the gameplay's own
  // handles instead.
  CharacterStatsComponent& stats() { return *player->findComponent<CharacterStatsComponent>(); }
  GenericDataComponent& data() { return *player->findComponent<GenericDataComponent>(); }
  SkeletalAnimationComponent& skeleton() { return *player->findComponent<SkeletalAnimationComponent>(); }
  void frame(bool p_Active = true)
  {
    // The same step is recorded with the task manager before the update, so code that reads the
    // frame time there agrees with code that uses the parameter.
    TaskManager::recordFrameTime(kUpdateFrame);
    gameplay.onUpdate(kUpdateFrame, p_Active);
  }

  // Owned here and deleted in the destructor.
  Application* application = nullptr;
  // Borrowed: the level manager creates the level and destroys it in destroyLevels, so it is not
  // deleted here.
  Level* level = nullptr;
  Ptr<GameObject> player;
  Vantrel::HardCodedGameplay gameplay;
};

// What the frame started, in order: the timed action sequences it played and, last, the UI
// sound of a lost battery when one was lost.
std::vector<std::string> startedThisFrame(uint32_t p_SoundsBefore)
{
  // The list holds what was played since the manager was last cleared, so the result describes one
  // frame only when a fresh world has run exactly one. The sound is appended after the sequences
  // whenever the count has grown, so its place in the result says nothing about when it was
  // played.
  std::vector<std::string> started;
  for (const auto& sequence : TimedActionSequenceManager::getInstance()->getPlayed())
    started.push_back("sequence " + std::string(sequence.name.getString().c_str()));
  if (SoundSystem::getUISoundCount() > p_SoundsBefore)
    started.push_back("sound " + std::string(SoundSystem::getLastUISound().getString().c_str()));
  return started;
}

// Each row arms all four steps at once in a new world and runs a single frame. The order of the
// strings therefore shows the order of the sequences, and a missing string shows which step was
// held.
TEST(HardCodedGameplayUpdate, OneFrameRunsItsStepsInOrderAndTheGateHoldsTheRules)
{
  // The expected texts go through the same getString call as the recorded ones, so names known by
  // hash alone compare equal whatever text that call returns for them.
  const std::string receivedItem = "sequence " + std::string(Name32(0xC327C1D9u).getString().c_str());
  const std::string archetype = "sequence " + std::string(Name32(0x4718E2C0u).getString().c_str());
  const std::string queued = "sequence queued_wave";
  const std::string batteryLost = "sound " + std::string(Name32(0x3FEA7421u).getString().c_str());
  enum Gate
  {
    kOpen,
    kInactive,
    kClockStopped,
    kClockFrozen,
  };
  struct Case
  {
    Gate gate;
    std::vector<std::string> started;
  } cases[] = {
      {kOpen, {receivedItem, archetype, queued, batteryLost}},
      // Without the gameplay flag, or with the world clock held, the item announcement and the
      // energy wait; the archetype card and the queued sequence do not.
      {kInactive, {archetype, queued}},
      {kClockStopped, {archetype, queued}},
      {kClockFrozen, {archetype, queued}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.gate));
    UpdateWorld w;
    // The clock is created under the name the gameplay looks up, and held before the frame runs.
    // The inactive row leaves it running and passes a false flag instead, so each way of holding
    // the rules is tried alone.
    Clock* gate = ClockManager::getInstance()->createClock(Name32(0x5D44B1ECu));
    if (c.gate == kClockStopped)
      gate->stop();
    // The multiplier is tiny but not zero, and the clock is not stopped. The row shows that a
    // clock this slow counts as held too, not just one that was stopped.
    if (c.gate == kClockFrozen)
      gate->setSpeedMultiplier(1e-7f);
    Ptr<GameObject> target(new GameObject(Name32("wave_target")));
    target->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    w.level->addObject(target);
    // Shorter than the 0.1 s frame, so one open frame is enough to run it out; in the held rows it
    // has to stay above zero.
    w.gameplay.m_ReceivedItemTimer = 0.05f;
    w.gameplay.m_EnemyArchetypeShown = true;
    w.gameplay.m_QueuedSequenceName = Name32("queued_wave");
    w.gameplay.m_QueuedSequenceTarget = target->getComponent<NodeComponent>();
    // The open frame is expected to take this from 300 to 200, a loss of 100, and to play the
    // battery sound with it. The held rows keep 300 and stay silent.
    w.stats().setManaAbsolute(300);
    // The sound counter is static and keeps growing from row to row, so the frame's own sound can
    // be told only against a count taken just before it.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    w.frame(c.gate != kInactive);
    EXPECT_EQ(startedThisFrame(sounds), c.started);
    // Stops the test here if nothing was played, because calling back() on an empty list is
    // undefined. The queued sequence is the last sequence in every row, which is why back() is the
    // one to check for the target.
    ASSERT_FALSE(TimedActionSequenceManager::getInstance()->getPlayed().empty());
    EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().object, target.get()) << "the queued sequence plays on its target";
    EXPECT_FALSE(w.gameplay.m_EnemyArchetypeShown);
    EXPECT_FALSE(w.gameplay.m_QueuedSequenceName.valid());
    EXPECT_EQ(w.gameplay.m_ReceivedItemTimer > 0.0f, c.gate != kOpen);
    EXPECT_EQ(w.stats().getManaAbsolute(), c.gate == kOpen ? 200 : 300);
  }
}

// No references are acquired by hand here, so whatever the gameplay holds afterwards was found by
// onUpdate itself. The cameras are recognised by object name; the game camera needs no component
// for this.
TEST(HardCodedGameplayUpdate, TheFirstFrameFindsThePlayerAndTheCameras)
{
  UpdateWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  w.level->addObject(camera);
  w.level->addObject(Ptr<GameObject>(new GameObject(Name32("gameCamera"))));
  w.frame();
  EXPECT_EQ(w.gameplay.m_Player.player, w.player.get());
  EXPECT_EQ(w.gameplay.m_Player.characterStats.getLive(), &w.stats());
  EXPECT_EQ(w.gameplay.m_Player.skeletalAnimation.getLive(), &w.skeleton());
  EXPECT_EQ(w.gameplay.m_Cameras.thirdPersonCamera, camera.get());
  EXPECT_NE(w.gameplay.m_Cameras.cameraController.getLive(), nullptr);
  // Acquiring again when everything has already been found still reports success. The failure
  // below therefore comes from the missing main level, not from the repeated call.
  EXPECT_TRUE(w.gameplay.acquireCameraReferences());
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  EXPECT_FALSE(w.gameplay.acquireCameraReferences()) << "no main level, no cameras";
}

// Two frames are enough to see each timer both running and finished. The two 0.15 s timers have
// 0.05 s left after the first frame and run out in the second; the dilation has 0.03 s left, less
// than the 0.05 s that the second frame takes from it.
TEST(HardCodedGameplayUpdate, TheTimersRunOutInTheirOwnSteps)
{
  UpdateWorld w;
  Clock* dilated = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
  dilated->setSpeedMultiplier(0.5f);
  w.gameplay.m_TimeDilationRemaining = 0.08f;
  w.gameplay.m_FinishingSequenceResumeTimer = 0.15f;
  w.gameplay.m_CrashInteractionWindow = true;
  w.gameplay.m_CrashInteractionWindowTime = 0.15f;
  // Switched off through its setter, so that the resume timer has something to switch back on when
  // it ends in the second frame.
  w.gameplay.setFinishingSequenceEnabled(false);
  // Cleared after the call above, so that bit 0x800 found set at the end must have been set by the
  // two frames.
  SkeletalAnimationComponent::ms_AnimationEventFilterMask = 0u;
  w.frame();
  // The dilation counts on the dilated clock: 0.05 of the frame's 0.1 s.
  EXPECT_NEAR(w.gameplay.m_TimeDilationRemaining, 0.03f, 1e-5f);
  EXPECT_FLOAT_EQ(dilated->getSpeedMultiplier(), 0.5f);
  EXPECT_TRUE(w.gameplay.m_CrashInteractionWindow);
  EXPECT_FALSE(w.gameplay.m_FinishingSequenceEnabled);
  w.frame();
  EXPECT_FLOAT_EQ(dilated->getSpeedMultiplier(), 1.0f);
  EXPECT_FALSE(w.gameplay.m_CrashInteractionWindow);
  EXPECT_TRUE(w.gameplay.m_FinishingSequenceEnabled);
  EXPECT_EQ(SkeletalAnimationComponent::ms_AnimationEventFilterMask & 0x800u, 0x800u);
  // The mask is static and the world's destructor does not touch it, so its bits are set again
  // here for the tests that follow.
  SkeletalAnimationComponent::ms_AnimationEventFilterMask = 0xFFFFFFFFu;
}

// A dilation that follows the camera ends as soon as the game camera's influence node is gone.
TEST(HardCodedGameplayUpdate, ACameraDilationEndsWithItsInfluenceNode)
{
  struct Case
  {
    bool nodeHeld;
    bool dilated;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases)
  {
    UpdateWorld w;
    Ptr<GameObject> camera(new GameObject(Name32("gameCamera")));
    camera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
    w.level->addObject(camera);
    Ptr<GameObject> node(new GameObject(Name32("influence_node")));
    // In the second row the node object exists but the camera does not refer to it, so the only
    // difference between the rows is the controller's reference.
    if (c.nodeHeld)
      camera->findComponent<InfluenceNodeControllerComponent>()->m_CameraInfluenceNode = node.get();
    Clock* dilated = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
    dilated->setSpeedMultiplier(0.2f);
    // Far longer than one frame can use up: at speed 0.2 a frame takes 0.02 s. If the dilation
    // ends in this frame, the missing node ended it and not the timer.
    w.gameplay.m_TimeDilationRemaining = 5.0f;
    w.gameplay.m_TimeDilationFollowsCamera = true;
    w.frame();
    EXPECT_EQ(dilated->getSpeedMultiplier() < 1.0f, c.dilated) << c.nodeHeld;
    EXPECT_EQ(w.gameplay.m_TimeDilationFollowsCamera, c.dilated) << c.nodeHeld;
  }
}

// Each of the first three rows changes one condition, so a speed of 0.75 needs the quest item and
// the sprint together. Inside the detention centre the step writes 1.0 when either is missing,
// rather than leaving the old value.
TEST(HardCodedGameplayUpdate, TheDetentionCentreStopwatchSlowsOnlyForATaughtSprinter)
{
  struct Case
  {
    bool taught;
    bool sprinting;
    const char* level;
    float speed;
  } cases[] = {{true, true, "detention_center", 0.75f},
               {true, false, "detention_center", 1.0f},
               {false, true, "detention_center", 1.0f},
               {true, true, "gameplay_rules", 0.5f}}; // elsewhere the stopwatch is left alone
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.level) + (c.taught ? " taught" : "") + (c.sprinting ? " sprinting" : ""));
    UpdateWorld w(c.level);
    // The starting value is neither of the two speeds the step writes, so a result of 0.5 proves
    // that nothing was written. The last row depends on this.
    QuestStopWatchManager::ms_SpeedModifier = 0.5f;
    Quest* quest = QuestManager::getInstance()->add(Name32(0x21C12F93u));
    quest->addChecklistItem(Name32(0x4AED007Eu), c.taught);
    TaskDesc desc{Name32("NextMain")};
    // The state is not passed to the gameplay, which has to reach it by itself, so the object must
    // stay alive until the frame has run.
    auto state = std::make_unique<Vantrel::NextMainGameState>(&desc);
    state->m_ActorController = w.player->getComponent<ActorControllerComponent>();
    state->m_SprintToggle = c.sprinting;
    // Sprinting needs more than the toggle here: the stick is pushed fully and the actor state
    // below is set too. These stay the same in every row so that the toggle alone decides.
    state->m_StickMagnitude = 1.0f;
    w.player->findComponent<ActorControllerComponent>()->setActorState(1u, Name32(), Name32());
    w.frame();
    EXPECT_FLOAT_EQ(QuestStopWatchManager::ms_SpeedModifier, c.speed);
  }
  // The modifier is static and outlives the world, so normal speed is put back for later tests.
  QuestStopWatchManager::ms_SpeedModifier = 1.0f;
}

// Nine sheet shapes in front of a camera: four a frame get their alpha, from where the last
// frame stopped, and the end of the list ends a frame's share.
TEST(HardCodedGameplaySheetFade, NineShapesAreRefreshedOverThreeFrames)
{
  UpdateWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  camera->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
  w.level->addObject(camera);
  w.level->setActiveCameraName(Name32("camera"));
  // The shapes are registered here and the gameplay gets nothing but their object IDs, so the
  // manager has to live as long as the fade step is being called.
  Tessel::UI3D::ShapeManager shapes;
  std::vector<Ptr<Shape>> sheets;
  for (int i = 0; i < 9; ++i)
  {
    Ptr<Shape> shape(new Shape(Name32(("sheet_" + std::to_string(i)).c_str())));
    // Both this alpha and the reset before each frame serve as a mark for untouched. The
    // comparison can be exact because 0.5 has an exact binary form and the alpha computed for this
    // camera is a different value.
    shape->setAlphaValue(0.5f);
    shapes.addShape(shape);
    sheets.push_back(shape);
    w.gameplay.m_FadingSheetShapes.push_back(ObjectID(shape->getName()));
  }
  // The cursor is the index of the next shape. The third frame starts at 8, refreshes that one
  // shape and returns to 0; it does not use its remaining three turns on shapes 0 to 2.
  const std::vector<unsigned char> cursors = {4u, 8u, 0u};
  const std::vector<std::vector<int>> refreshed = {{0, 1, 2, 3}, {4, 5, 6, 7}, {8}};
  for (size_t frame = 0u; frame < cursors.size(); ++frame)
  {
    for (const Ptr<Shape>& sheet : sheets)
      sheet->setAlphaValue(0.5f);
    w.gameplay.updateSheetShapeFade();
    EXPECT_EQ(w.gameplay.m_SheetShapeFadeCursor, cursors[frame]) << frame;
    std::vector<int> changed;
    for (int i = 0; i < 9; ++i)
    {
      if (sheets[static_cast<size_t>(i)]->getAlphaValue() != 0.5f)
        changed.push_back(i);
    }
    EXPECT_EQ(changed, refreshed[frame]) << frame;
  }
}

// With the camera at (100, 0, 50) the cosine to the sheet's z axis is 50 / 111.8 = 0.447, doubled
// 0.894 and squared 0.8. At 45 degrees the same sum would give 2, yet the expected alpha stays at
// 1. The first three rows keep the camera in place and move the player, so distance is measured
// from the player and facing from the camera.
TEST(HardCodedGameplaySheetFade, AlphaByFacingAndDistance)
{
  struct Case
  {
    glm::vec3 camera;
    glm::vec3 player;
    bool animated;
    // A hidden sheet is expected at 0.001, not at zero.
    float alpha;
  } cases[] = {
      {{0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 100.0f}, false, 1.0f},        // facing, near
      {{0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 1500.0f}, false, 0.5f},       // half way through the fade
      {{0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 1800.0f}, false, 0.001f},     // beyond the far distance
      {{100.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, false, 1.0f},        // 45 degrees still counts as facing
      {{100.0f, 0.0f, 50.0f}, {0.0f, 0.0f, 0.0f}, false, 0.8f},         // a glancing view: (2 facing)^2
      {{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f}, false, 0.001f},       // seen from behind
      {{0.0f, 0.0f, -100.0f}, {0.0f, 0.0f, 0.0f}, true, 0.001f},        // from behind even while fading
      {{0.0f, 0.0f, 100.0f}, {0.0f, 0.0f, 0.0f}, true, 0.25f},          // a running fade keeps its alpha
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.alpha);
    UpdateWorld w;
    Ptr<GameObject> camera(new GameObject(Name32("camera")));
    camera->setWorldPosition(c.camera);
    w.level->addObject(camera);
    w.level->setActiveCameraName(Name32("camera"));
    w.player->setWorldPosition(c.player);
    // The fade step is called directly, without the frame that would have found the player, so the
    // references the distance is measured with are acquired by hand.
    w.gameplay.acquirePlayerReferences();
    Tessel::UI3D::ShapeManager shapes;
    Ptr<Shape> sheet(new Shape(Name32("sheet_gate")));
    // None of the alphas computed in the table equals 0.25, so finding it unchanged in the last
    // row means the step left the running fade alone.
    sheet->setAlphaValue(0.25f);
    shapes.addShape(sheet);
    // The fade is given ten seconds and is not advanced in this test, so it is still running when
    // the step looks for it. A fade in progress protects the alpha when the sheet is faced, but
    // not when it is seen from behind.
    if (c.animated)
      InterpolatorManager::getInstance()->animate(sheet.get(), Name32(0x7E03A593u), Tessel::Foundation::NonRTTIAny(1.0f, Name32()), 10.0f,
                                                  Interpolator::IM_Linear);
    w.gameplay.m_FadingSheetShapes.push_back(ObjectID(sheet->getName()));
    w.gameplay.updateSheetShapeFade();
    EXPECT_NEAR(sheet->getAlphaValue(), c.alpha, 1e-4f);
    // The manager is a singleton and was given a plain pointer to the sheet, which dies at the end
    // of this pass, so its animations are dropped first.
    InterpolatorManager::getInstance()->clear();
  }
}

// One effect and one sound are followed through four situations: no implant, a strong beat, a calm
// heart and a replaced player. The pointer and the sound index taken early are reused to the end,
// which works because the effect is silenced rather than released.
TEST(HardCodedGameplayHeartbeat, ThePadBeatsWithTheHeartAndFallsQuietWithIt)
{
  UpdateWorld w;
  const Name32 heartbeat(0x849D433Eu);
  w.data().setFloatVariable(heartbeat, 0.0f);
  w.gameplay.acquirePlayerReferences();
  w.gameplay.updateHeartbeatRumble(kUpdateFrame);
  EXPECT_EQ(Win32ControllerInput::getRumbleEffectCount(), 0u) << "only with the heartbeat implant";

  // The totals are global; the world's destructor resets them.
  Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kHeartbeatFeedback] = true;
  w.data().setFloatVariable(heartbeat, 0.8f);
  // The angle is static and carries on from earlier updates, so the expected values are worked out
  // relative to what it was before the call.
  const float angleBefore = Vantrel::HardCodedGameplay::kHeartbeatAngle;
  w.gameplay.updateHeartbeatRumble(kUpdateFrame);
  ASSERT_EQ(Win32ControllerInput::getRumbleEffectCount(), 1u);
  const X360ControllerRumbleEffect* rumble = w.gameplay.m_HeartbeatRumble.getLive();
  ASSERT_NE(rumble, nullptr);
  const float angle = angleBefore + 0.2f;
  // The heartbeat counts squared: 0.8 gives 0.64, halved 0.32. Sine or cosine plus one lies
  // between 0 and 2 and is halved again, so a motor moves between 0 and 0.32. One motor follows
  // the sine and the other the cosine, a quarter turn apart.
  const float strength = 0.8f * 0.8f * 0.5f;
  EXPECT_NEAR(rumble->getMotorValue(0u), (std::sin(angle) + 1.0f) * strength * 0.5f, 1e-5f);
  EXPECT_NEAR(rumble->getMotorValue(1u), (std::cos(angle) + 1.0f) * strength * 0.5f, 1e-5f);
  ASSERT_TRUE(w.gameplay.m_HeartbeatSound.valid());
  const uint32_t sound = w.gameplay.m_HeartbeatSound.index();
  EXPECT_TRUE(SoundSystem::isPlaying(sound));
  w.gameplay.updateHeartbeatRumble(kUpdateFrame);
  EXPECT_EQ(Win32ControllerInput::getRumbleEffectCount(), 1u) << "one effect, kept";
  // The gain runs from 0.25 for no heartbeat to 1 for a full one; at 0.8 it is 0.6 + 0.25 = 0.85.
  EXPECT_NEAR(SoundSystem::getGain(sound), 0.8f * 0.75f + 0.25f, 1e-5f);
  EXPECT_NEAR(SoundSystem::getParameter(sound, 1u), 0.2f, 1e-5f);

  // The calm heart: the motors stop and so does the sound.
  w.data().setFloatVariable(heartbeat, 0.0f);
  w.gameplay.updateHeartbeatRumble(kUpdateFrame);
  EXPECT_EQ(rumble->getMotorValue(0u), 0.0f);
  EXPECT_EQ(rumble->getMotorValue(1u), 0.0f);
  EXPECT_FALSE(SoundSystem::isPlaying(sound));

  // A new player's data: its own heartbeat drives the pad, and the old player's storage is
  // no longer read once that player is gone.
  {
    // This object lives only inside the braces. When they close, its data component goes with it
    // while the gameplay still holds a handle to it, which sets up the last update of the test.
    Ptr<GameObject> next(new GameObject(Name32("char_hero_next")));
    next->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    next->findComponent<GenericDataComponent>()->setFloatVariable(heartbeat, 0.5f);
    w.gameplay.m_Player.genericData = next->getComponent<GenericDataComponent>();
    w.gameplay.updateHeartbeatRumble(kUpdateFrame);
    EXPECT_GT(rumble->getMotorValue(0u) + rumble->getMotorValue(1u), 0.0f);
    // The angle is read after the update, so it is already the one the motors used. The sum of
    // both motors is compared: 0.5 squared and halved gives a strength of 0.125, halved once more
    // by the wave.
    EXPECT_NEAR(rumble->getMotorValue(0u) + rumble->getMotorValue(1u),
                (std::sin(Vantrel::HardCodedGameplay::kHeartbeatAngle) + std::cos(Vantrel::HardCodedGameplay::kHeartbeatAngle) + 2.0f) *
                    0.5f * 0.5f * 0.5f * 0.5f,
                1e-5f);
  }
  w.gameplay.updateHeartbeatRumble(kUpdateFrame);
  EXPECT_EQ(rumble->getMotorValue(0u), 0.0f) << "no data, no beat";
}

// Locked on, the look stick leans the player: the lean starts its side's animation once, a
// change of side zeroes the other side and starts its own once, and a started lean keeps the
// weight it started with.
TEST(HardCodedGameplayAim, ALateralLeanStartsItsSideOnce)
{
  UpdateWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  w.level->addObject(camera);
  Ptr<GameObject> enemy(new GameObject(Name32("enemy")));
  w.level->addObject(enemy);
  CameraControllerComponent* controller = camera->findComponent<CameraControllerComponent>();
  // The lock-on needs both the enemy node and this controller type, and the actor state 9 set
  // further down. The enemy's own Ptr keeps the object alive for the plain pointer stored here.
  controller->m_EnemyNode = enemy.get();
  controller->setCameraControllerType(4u);
  TaskDesc desc{Name32("Main")};
  // As with the stopwatch test's state, this one is not handed over; it supplies the stored look
  // input as long as it exists and the flag says there is some.
  auto keyDriven = std::make_unique<Vantrel::MainGameState>(&desc);
  keyDriven->m_HasStoredLookInput = true;
  w.player->findComponent<ActorControllerComponent>()->setActorState(9u, Name32(), Name32());
  w.gameplay.acquirePlayerReferences();
  const Name32 right(0x21A43C88u);
  const Name32 left(0x0E055C3Bu);
  // Counts the start requests of one animation since the skeleton was created, not since the last
  // update. A lean restarted on any of the updates would therefore show up as a count above one.
  auto starts = [&w](Name32 p_Animation) {
    uint32_t count = 0u;
    for (const auto& request : w.skeleton().getAnimationSystem().getRequests())
      count += request.animation == p_Animation ? 1u : 0u;
    return count;
  };
  keyDriven->m_StoredLookInput[0] = 0.8f;
  for (int i = 0; i < 10; ++i)
    w.gameplay.updateAimingAnimations(kUpdateFrame);
  EXPECT_GT(w.gameplay.m_AimLateral, 0.0f);
  EXPECT_EQ(starts(right), 1u);
  EXPECT_EQ(starts(left), 0u);
  const SkeletalAnimationInstance* rightLean = w.gameplay.m_AimRightInstance.getLive();
  ASSERT_NE(rightLean, nullptr);
  const float startedWith = rightLean->getWeight();
  EXPECT_GT(startedWith, 0.0f);
  EXPECT_LT(startedWith, 0.8f) << "the spring starts the lean small";

  keyDriven->m_StoredLookInput[0] = -0.8f;
  // Thirty updates are three seconds, time enough for the spring to come back from the right, pass
  // zero and start the left lean.
  for (int i = 0; i < 30; ++i)
    w.gameplay.updateAimingAnimations(kUpdateFrame);
  EXPECT_LT(w.gameplay.m_AimLateral, 0.0f);
  EXPECT_EQ(starts(right), 1u);
  EXPECT_EQ(starts(left), 1u);
  // The right lean is asked to go to zero but is not removed, so the pointer taken earlier is
  // still good to read here.
  EXPECT_EQ(rightLean->getTargetWeight(), 0.0f);
  const SkeletalAnimationInstance* leftLean = w.gameplay.m_AimLeftInstance.getLive();
  ASSERT_NE(leftLean, nullptr);
  EXPECT_LT(leftLean->getWeight(), 0.8f);
  EXPECT_EQ(leftLean->getWeight(), leftLean->getTargetWeight()) << "a running lean keeps the weight it started with";
}

// Outside a skill state (9) the aim targets are 0: the weights spring back towards rest.
TEST(HardCodedGameplayAim, OutsideASkillTheAimRelaxes)
{
  UpdateWorld w;
  Ptr<GameObject> camera(new GameObject(Name32("thirdPersonCamera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  w.level->addObject(camera);
  camera->findComponent<CameraControllerComponent>()->adjustPitchBy(-30.0f);
  w.gameplay.acquirePlayerReferences();
  struct Case
  {
    uint32_t actorState;
    bool aims;
  } cases[] = {{9u, true}, {1u, false}};
  for (const Case& c : cases)
  {
    w.player->findComponent<ActorControllerComponent>()->setActorState(c.actorState, Name32(), Name32());
    // Both the value and its velocity are set back, since the spring keeps them between updates
    // and the second row would otherwise start with the pitch reached in the first.
    w.gameplay.m_AimPitch = 0.0f;
    w.gameplay.m_AimPitchVelocity = 0.0f;
    for (int i = 0; i < 40; ++i)
      w.gameplay.updateAimingAnimations(kUpdateFrame);
    if (c.aims)
    {
      // -30 degrees is -0.52 radians, reached by the spring within four seconds.
      EXPECT_NEAR(w.gameplay.m_AimPitch, -0.5235988f, 1e-2f);
      ASSERT_TRUE(w.gameplay.m_AimDownInstance.isAlive());
      // Looking down is a negative pitch while a weight is positive, so the downward animation
      // gets the pitch with its sign turned: about 0.52 here.
      EXPECT_NEAR(w.gameplay.m_AimDownInstance.getLive()->getWeight(), -w.gameplay.m_AimPitch, 1e-5f);
    }
    else
      EXPECT_NEAR(w.gameplay.m_AimPitch, 0.0f, 1e-6f);
  }
}
// The crash level's rogue process eats the player the faster the closer it is, at once from
// below; its animation speed is set once, and a full nano meter gives the player a pause and
// winds the animation back.
TEST(HardCodedGameplayCrashLevel, TheRogueProcessRateFollowsTheDistance)
{
  // The process stands at height 1000, so the distance is the player's height less 1000. The meter
  // gains rate times seconds: at 1100 that is 5 x 0.1 = 0.5. Below the process the rate is 100,
  // and a step of one second fills the meter, which is then found empty again.
  struct Case
  {
    float playerZ;
    float seconds;
    float meter;    // the player's nano meter after the step
    bool meterFull; // the meter filled and emptied: the pause starts
    float playSpeed;
  } cases[] = {
      {1100.0f, 0.1f, 0.5f, false, 1.5f},  // 100 from the process: 5 a second
      {1400.0f, 0.1f, 0.25f, false, 1.5f}, // 400: 2.5
      {1600.0f, 0.1f, 0.15f, false, 1.5f}, // 600: 1.5
      {1900.0f, 0.1f, 0.1f, false, 1.5f},  // 900: 1
      {900.0f, 1.0f, 0.0f, true, 0.0f},    // below the process: 100, the meter fills, the process stands
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.playerZ);
    UpdateWorld w(Name32(0x2D101D29u));
    // These are the numbers the step is expected to read back: the move speed for the player, the
    // play speed and pause for the process, and how far its animation is wound back.
    ASSERT_TRUE(w.application->getScriptingEnvironment()->runScript(
        "MoveSpeedModifier = 0.8\nRogueProcessAnimPlaySpeed = 1.5\nNanoDamageCooldown = 3\nRogueProcessAnimResetTime = 2.5\n", "crash"));
    // The stats keep a pointer to this local blueprint, and it is destroyed before the world is,
    // so it has to be detached at the end of the pass.
    CharacterStatsBlueprint blueprint(Name32("hero"));
    blueprint.m_SequenceNames[4] = Name32("nano_overload");
    w.stats().setCharacterStatsBlueprint(&blueprint);
    Ptr<GameObject> rogue(new GameObject(Name32("rogue_process")));
    rogue->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    rogue->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    rogue->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
    w.level->addObject(rogue);
    rogue->findComponent<SkeletalAnimationComponent>()->playAnimation(Name32("idle"));
    SkeletalAnimationInstance* idle = rogue->findComponent<SkeletalAnimationComponent>()->isAnimationPlaying(Name32("idle"));
    ASSERT_NE(idle, nullptr);
    // Less than the reset time of 2.5, so winding back would reach -0.5 and the result has to stop
    // at 0.
    idle->setTimePosition(2.0f);
    w.player->setWorldPosition(glm::vec3(0.0f, 0.0f, c.playerZ));
    w.gameplay.acquirePlayerReferences();
    w.gameplay.m_RogueProcessComponent = rogue->getComponent<NodeComponent>();
    // The flag is static and the first update clears it, so each row raises it again; otherwise
    // the play speed would be set in the first row alone.
    Vantrel::HardCodedGameplay::kRogueProcessPlaySpeedPending = true;

    w.gameplay.updateRogueProcess(c.seconds);
    EXPECT_FLOAT_EQ(w.data().getFloatVariable(Name32(0xC662E72Du)), 0.8f) << "the level's move speed reaches the player";
    EXPECT_FLOAT_EQ(idle->getPlaySpeed(), c.playSpeed);
    EXPECT_FALSE(Vantrel::HardCodedGameplay::kRogueProcessPlaySpeedPending);
    // An element with no entry yet gives null, which counts as an empty meter.
    const ElementalDmgEntry* meter = w.stats().getElementalDmgEntries().getElementByID(4u);
    EXPECT_NEAR(meter != nullptr ? meter->value : 0.0f, c.meter, 1e-4f);
    EXPECT_FLOAT_EQ(w.gameplay.m_NanoDamageCooldown, c.meterFull ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(idle->getTimePosition(), c.meterFull ? 0.0f : 2.0f) << "wound back, not below the start";

    // The animation speed is set once per run; during the pause nothing else happens.
    idle->setPlaySpeed(0.25f);
    w.gameplay.m_NanoDamageCooldown = 0.3f;
    // Set to zero so that the step would show itself by writing 0.8 again. During the pause it
    // stays zero and just the pause counts down, from 0.3 to 0.2.
    w.data().setFloatVariable(Name32(0xC662E72Du), 0.0f);
    w.gameplay.updateRogueProcess(0.1f);
    EXPECT_NEAR(w.gameplay.m_NanoDamageCooldown, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(w.data().getFloatVariable(Name32(0xC662E72Du)), 0.0f);
    w.gameplay.m_NanoDamageCooldown = 0.0f;
    w.gameplay.updateRogueProcess(0.1f);
    EXPECT_FLOAT_EQ(idle->getPlaySpeed(), 0.25f);
    w.stats().setCharacterStatsBlueprint(nullptr);
  }
  // Raised again because the flag outlives the worlds and the last row left it cleared.
  Vantrel::HardCodedGameplay::kRogueProcessPlaySpeedPending = true;
}

// Both timers start at 0.5 so that a countdown would leave 0.4, and the move speed variable is
// checked for existence, not value. Together they show that the step ends before it touches
// anything when the main level is another one.
TEST(HardCodedGameplayCrashLevel, OutsideTheCrashLevelTheRogueProcessRests)
{
  UpdateWorld w;
  Ptr<GameObject> rogue(new GameObject(Name32("rogue_process")));
  rogue->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  w.level->addObject(rogue);
  w.gameplay.acquirePlayerReferences();
  w.gameplay.m_RogueProcessComponent = rogue->getComponent<NodeComponent>();
  w.gameplay.m_NanoDamageCooldown = 0.5f;
  w.gameplay.m_CrashLevelStartDelay = 0.5f;
  w.gameplay.updateRogueProcess(0.1f);
  EXPECT_FLOAT_EQ(w.gameplay.m_NanoDamageCooldown, 0.5f);
  EXPECT_FLOAT_EQ(w.gameplay.m_CrashLevelStartDelay, 0.5f);
  EXPECT_FALSE(w.data().hasVariable(Name32(0xC662E72Du)));
}

// A mounted player's leaning animations are balanced by one more of their summed weight; off
// the mount it fades to nothing.
TEST(HardCodedGameplayAim, TheMountedBalanceFollowsTheLeaningAnimations)
{
  UpdateWorld w;
  w.gameplay.acquirePlayerReferences();
  SkeletalAnimationComponent& skeleton = w.skeleton();
  // The instances keep pointers to these two records, so they are static and outlive the skeleton.
  // Bit 0x400 is what marks an animation as leaning.
  static const AnimationInfo lean{0.0f, 0.0f, 0.0f, 0.0f, 0x400u, {}};
  static const AnimationInfo plain{};
  SkeletalAnimationInstance* first = skeleton.playAnimation(Name32("ride_lean"), Name32::Blank, {}, false);
  first->m_Info = &lean;
  first->setWeight(0.25f);
  // A blended group counts by parts: its marked part adds 0.5 x 0.4 = 0.2 to the 0.25 of the
  // single lean, 0.45 in total. The unmarked part and the idle animation at full weight add
  // nothing.
  SkeletalAnimationInstance* group = skeleton.playAnimation(Name32("ride_blend"), Name32::Blank, {}, false);
  group->setWeight(0.5f);
  group->addSubAnimation(Name32("ride_blend_a"), 0.4f);
  group->addSubAnimation(Name32("ride_blend_b"), 0.6f);
  group->m_SubAnimations[0].info = &lean;
  group->m_SubAnimations[1].info = &plain;
  SkeletalAnimationInstance* other = skeleton.playAnimation(Name32("ride_idle"), Name32::Blank, {}, false);
  other->m_Info = &plain;
  other->setWeight(1.0f);

  struct Case
  {
    const char* selector;
    float weight;
  } cases[] = {{"hero_mounted2", 0.45f}, {"hero_mounted4", 0.45f}, {"hero_walk", 0.0f}};
  for (const Case& c : cases)
  {
    // The selector name decides whether the player is mounted. The walking row comes last, so it
    // shows an already running balance going down to zero instead of one that was not started.
    skeleton.setAnimationSelectorName(Name32(c.selector));
    w.gameplay.updateMountedCompensation(skeleton);
    const SkeletalAnimationInstance* balance = w.gameplay.m_MountedCompensationInstance.getLive();
    ASSERT_NE(balance, nullptr) << c.selector;
    // The same layer the level rules start on activation: above the leaning animations.
    EXPECT_EQ(balance->m_Playback.priority, 100u) << c.selector;
    EXPECT_NEAR(balance->getWeight(), c.weight, 1e-6f) << c.selector;
    // Weight and target agree straight after the call, so the balance is set at once and not
    // blended towards its value.
    EXPECT_NEAR(balance->getTargetWeight(), c.weight, 1e-6f) << c.selector;
  }
  // Three updates have run by now, so a balance started anew on each of them would count three.
  uint32_t starts = 0u;
  for (const auto& request : skeleton.getAnimationSystem().getRequests())
    starts += request.animation == Name32(0xD9233670u) ? 1u : 0u;
  EXPECT_EQ(starts, 1u) << "started once, then weighted";
}
// While the player holds an object whose hint is alive, the tutorial line runs from the HUD's
// first displayed hint that carries the held-object flag; otherwise it is hidden.
TEST(HardCodedGameplayHeldObject, TheLineConnectsTheHeldObjectsHint)
{
  UpdateWorld w;
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Shape> parent(new Shape(Name32("hud_tutorial_line")));
  shapes.addShape(parent);
  // The parent owns its child line.
  Shape* line = new Shape(Name32("hud_tutorial_line_conn"));
  parent->addChild(line);
  line->addComponent(Name32("LineConnection"));
  Ptr<Shape> marker(new Shape(Name32("hint_marker_3")));
  shapes.addShape(marker);
  // Created without being passed to the gameplay, which finds the HUD by itself; it has to live
  // through the loop.
  auto hud = std::make_unique<Vantrel::HUD3D>();
  Ptr<GameObject> held(new GameObject(Name32("held_crate")));
  // Two separate hints take part: the one on the held crate just has to be alive, while the one on
  // the other object is in the HUD's list and carries the flag that picks its marker as the line's
  // end.
  held->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(held.get(), nullptr)));
  Ptr<GameObject> shown(new GameObject(Name32("shown_hint")));
  shown->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(shown.get(), nullptr)));
  shown->findComponent<Vantrel::HintComponent>()->setHintFlags(4u);
  Vantrel::HUD3D::HintMarkerEntry entry;
  entry.markerShape = marker.get();
  entry.hint = shown->getComponent<Vantrel::HintComponent>();
  hud->hintMarkers.push_back(entry);
  w.gameplay.m_HeldObjectHint = held->getComponent<Vantrel::HintComponent>();

  struct Case
  {
    bool inHand;
    bool hintAlive;
    bool visible;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases)
  {
    // Starts from the opposite of the expected state, so the step has to change the visibility in
    // each row to pass.
    parent->setVisible(!c.visible);
    w.gameplay.m_HeldObjectInHand = c.inHand;
    // The handle is not set again afterwards, so the row with the dead hint has to stay the last
    // one.
    if (!c.hintAlive)
      w.gameplay.m_HeldObjectHint = Tessel::Core::WeakPtr<Vantrel::HintComponent>();
    w.gameplay.updateHeldObjectLine();
    EXPECT_EQ(parent->isVisible(), c.visible) << c.inHand << c.hintAlive;
  }
  const auto* connection = line->getComponentByName<Tessel::UI3D::LineConnectionComponent>();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->getEndName(), Name32("hint_marker_3"));
  hud->hintMarkers.clear();
}

// A player's component that a frame step works on can go while the player stays (a scripted
// swap of the player's parts): the step is skipped without touching it, and the loss is told
// once, not every frame; after the component came back, a second loss is told again.
TEST(HardCodedGameplayUpdate, AGoneComponentSkipsItsStepAndIsToldOncePerLoss)
{
  enum Step
  {
    kAim,
    kRogue,
    kHeartbeat,
  };
  struct Case
  {
    Step step;
    Name32 component;
    const char* told;
  } cases[] = {
      {kAim, SkeletalAnimationComponent::getComponentTypeName(), "Aim animations skipped"},
      {kRogue, GenericDataComponent::getComponentTypeName(), "Rogue process move speed skipped"},
      {kHeartbeat, GenericDataComponent::getComponentTypeName(), "Heartbeat skipped"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.told);
    // The rogue step rests outside the crash level, so without this name it would end before it
    // looked for the component.
    UpdateWorld w(c.step == kRogue ? Name32(0x2D101D29u) : Name32("gameplay_rules"));
    Ptr<GameObject> rogue(new GameObject(Name32("rogue_process")));
    rogue->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    w.level->addObject(rogue);
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kHeartbeatFeedback] = c.step == kHeartbeat;
    std::vector<std::string> told;
    Log* log = LogManager::getDefaultLog();
    // The listener refers to locals of this pass, so the previous one is put back before they go.
    // The entry's level is added to the text to let the severity be checked along with the
    // message.
    const Log::Listener previous = log->setListener([&told, &c](const LogEntry& p_Entry) {
      if (std::string(p_Entry.text.c_str()).find(c.told) != std::string::npos)
        told.push_back(std::string(p_Entry.text.c_str()) + " at " + std::to_string(p_Entry.level));
    });
    // The handle and the pause are set before each run, so the rogue step cannot leave early
    // because of either and gets as far as the player's component.
    auto runStep = [&w, &c, &rogue]() {
      w.gameplay.m_RogueProcessComponent = rogue->getComponent<NodeComponent>();
      w.gameplay.m_NanoDamageCooldown = 0.0f;
      if (c.step == kAim)
        w.gameplay.updateAimingAnimations(kUpdateFrame);
      else if (c.step == kRogue)
        w.gameplay.updateRogueProcess(kUpdateFrame);
      else
        w.gameplay.updateHeartbeatRumble(kUpdateFrame);
    };
    w.gameplay.acquirePlayerReferences();
    runStep();
    EXPECT_TRUE(told.empty()) << "nothing is told while the component lives";

    // The references are not acquired again after this, so the gameplay goes on with its handle to
    // the component that has just been removed.
    w.player->removeComponent(c.component);
    for (int i = 0; i < 3; ++i)
      runStep();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("at 2"), std::string::npos) << "a warning";

    if (c.step == kAim)
      w.player->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    else
      w.player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    // Needed for the gameplay to pick up the new component. The run that follows finds it alive,
    // and this is what makes the next loss count as a new one.
    w.gameplay.acquirePlayerReferences();
    runStep();
    w.player->removeComponent(c.component);
    runStep();
    runStep();
    // Two more runs without the component add a single message, so the total is two and not three.
    EXPECT_EQ(told.size(), 2u) << "the second loss is told again";
    log->setListener(previous);
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kHeartbeatFeedback] = false;
  }
}
} // namespace hard_coded_gameplay_update_test
