// Camera pitch assist and lock-on camera adjust, the movement shake, the sound listener's
// two modes, the footstep noise and the drone cool-downs of "NextMain".

#include "TesselCoreCameraShake.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ActionStateTest;
using State = Vantrel::NextMainGameState;

// 180 divided by pi.
constexpr float kDegreesPerRadian = 57.29578f;

struct CameraWorld
{
  World world;
  State& state = *world.state;
  Ptr<GameObject> camera{new GameObject(Name32("thirdPersonCamera"))};
  // A plain pointer into the component owned by camera, valid as long as camera is.
  CameraControllerComponent* controller = nullptr;

  CameraWorld()
  {
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    controller = camera->findComponent<CameraControllerComponent>();
    // The tests using this world do not activate the state, so the controller it would have cached
    // is set by hand.
    state.m_CameraController = camera->getComponent<CameraControllerComponent>();
    world.module->setPropertyValue(Name32("CameraAutoAdjustPitch"), "true");
  }
};

TEST(NextMainPlayAssist, LockOnPitchGoalByDistanceAndHeight)
{
  struct Case
  {
    const char* what;
    glm::vec3 target;
    // Worked through: high above gives 7.5 - asin(0.5) = 7.5 - 30 = -22.5 degrees. The height is
    // divided by 1200, not by the distance to the target, which is about 671 there. Half way gives
    // 10 + 3.75 = 13.75.
    float expectedDegrees;
  };
  // Close targets get 20 degrees, far or high ones 7.5, each less the height angle.
  const Case cases[] = {
      {"close", glm::vec3(50.0f, 0.0f, 0.0f), 20.0f},
      {"far", glm::vec3(1500.0f, 0.0f, 0.0f), 7.5f},
      {"high above", glm::vec3(300.0f, 600.0f, 0.0f), 7.5f - std::asin(600.0f / 1200.0f) * kDegreesPerRadian},
      {"half way", glm::vec3(550.0f, 0.0f, 0.0f), 0.5f * 20.0f + 0.5f * 7.5f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CameraWorld w;
    Ptr<GameObject> enemy = w.world.makeCharacter("enemy", c.target);
    ASSERT_TRUE(w.state.setLockedTarget(enemy.get()));
    w.controller->setCameraControllerType(4u);
    w.controller->setDesiredPitch(0.0f);
    w.state.updateCameraPitchAssist(0.016f);
    // A single frame of 16 ms is enough to reach the goal, so the desired pitch is written
    // outright. The manual adjusts, in contrast, approach their goals over many frames.
    EXPECT_NEAR(w.controller->getDesiredPitch(), c.expectedDegrees, 1e-3f);
    EXPECT_FALSE(w.controller->isManualYawPitchAdjustEnabled());
  }
}

TEST(NextMainPlayAssist, LockOnAdjustsFollowTheGoalsTheHitZoneAimWrites)
{
  CameraWorld w;
  Ptr<GameObject> enemy = w.world.makeCharacter("enemy", glm::vec3(300.0f, 0.0f, 0.0f));
  ASSERT_TRUE(w.state.setLockedTarget(enemy.get()));
  w.controller->setCameraControllerType(4u);
  // The hit-zone aim keeps its yaw and pitch goals in these two members (degrees).
  w.state.m_CameraBlendC = -10.0f;
  w.state.m_CameraBlendE = 5.0f;
  // 120 frames of 0.016 s are 1.92 s, enough for both adjusts to come within 0.05 degrees of their
  // goals.
  for (int frame = 0; frame < 120; ++frame)
    w.state.updateCameraPitchAssist(0.016f);
  EXPECT_NEAR(w.controller->getManualYawAdjust(), -10.0f, 0.05f);
  EXPECT_NEAR(w.controller->getManualPitchAdjust(), 5.0f, 0.05f);
}

TEST(NextMainPlayAssist, FreeCameraPitchWaitsForTheDelayAndMovement)
{
  CameraWorld w;
  AssertionRecorder assertions;
  // The recorded messages are static, so what earlier tests left is removed before the list is
  // expected to be empty.
  AssertionRecorder::messages().clear();
  // Without the player's character controller the frame goes on without the assist.
  w.controller->setCameraControllerType(3u);
  w.controller->setDesiredPitch(30.0f);
  w.state.updateCameraPitchAssist(0.016f);
  EXPECT_FLOAT_EQ(w.controller->getDesiredPitch(), 30.0f);
  EXPECT_TRUE(AssertionRecorder::messages().empty());
  w.world.player->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  // The component was added after the state was set up, so the player is cached again for the
  // state to find it.
  w.state.cachePlayerData();
  w.controller->setCameraControllerType(3u);
  w.controller->setDesiredPitch(30.0f);
  // Still standing (no forward velocity): the pitch stays.
  w.state.m_CameraBlendTime = 0.0f;
  w.state.updateCameraPitchAssist(0.016f);
  EXPECT_FLOAT_EQ(w.controller->getDesiredPitch(), 30.0f);
  // Other controller types are left alone.
  w.controller->setCameraControllerType(1u);
  w.state.updateCameraPitchAssist(0.016f);
  EXPECT_FLOAT_EQ(w.controller->getDesiredPitch(), 30.0f);
}

TEST(NextMainPlayAssist, SmootherApproachesItsGoalWithoutOvershoot)
{
  float value = 10.0f;
  float velocity = 0.0f;
  float previous = value;
  for (int i = 0; i < 200; ++i)
  {
    // The velocity is carried from one call to the next and has to belong to this one value;
    // starting it at zero each time would lose the motion so far. The two checks below demand a
    // steady fall that does not pass the goal.
    value = State::smoothCriticallyDamped(value, 0.0f, velocity, 8.0f, 0.016f);
    EXPECT_LE(value, previous + 1e-6f);
    EXPECT_GE(value, -1e-4f);
    previous = value;
  }
  EXPECT_NEAR(value, 0.0f, 1e-3f);
}

TEST(NextMainPlayAssist, MovementShakeIsCreatedOnceAndFollowsItsSwitch)
{
  World world;
  State& state = *world.state;
  Level* level = LevelManager::getInstance()->getMainLevel();
  state.updateMovementShake();
  // The second call must find the effect made by the first, or the count below would be two.
  state.updateMovementShake();
  EXPECT_EQ(level->getCameraShakeEffectManager().getEffectCount(), 1u);
  CameraShakeEffect* shake = state.m_MovementShake.getLive();
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->getCameraName(), Name32("gameCamera"));
  EXPECT_EQ(shake->getMode(), 2);
  EXPECT_EQ(shake->getDuration(), -1.0f);
  EXPECT_EQ(shake->getAmplitude(), glm::vec3(0.1f));
  EXPECT_EQ(shake->getFrequency(1), 1.9f);
  // The switch shows at the next update. The effect is not removed but stays with an amplitude of
  // zero, so the pointer taken above can still be read.
  state.setMovementShakeEnabled(false);
  state.updateMovementShake();
  EXPECT_EQ(shake->getAmplitude(), glm::vec3(0.0f));
}

TEST(NextMainPlayAssist, ListenerFollowsProvidersUntilTheInfluenceNodesTakeOver)
{
  World world;
  State& state = *world.state;
  Ptr<GameObject> camera(new GameObject(Name32("gameCamera")));
  camera->setWorldPosition(glm::vec3(0.0f, 400.0f, -300.0f));
  state.m_CameraObject = camera.get();
  world.player->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
  state.m_CameraInfluence = world.player->getComponent<InfluenceNodeControllerComponent>();
  InfluenceNodeControllerComponent* influence = state.m_CameraInfluence.getLive();

  state.setListenerMode(0u);
  EXPECT_EQ(SoundSystem::getListenerProviders().positionObject, world.player.get());
  EXPECT_EQ(SoundSystem::getListenerProviders().positionLift, 180.0f);

  influence->setBlendWeight(0.5f);
  // The change of mode takes two updates: this one only switches the mode and drops the providers,
  // and the next one sets the position.
  state.updateSoundListener();
  EXPECT_EQ(state.m_ListenerMode, 1u);
  EXPECT_EQ(SoundSystem::getListenerProviders().positionObject, nullptr);
  state.updateSoundListener();
  // Half way between the player's position lifted by 180 and the camera: y is (180 + 400) / 2 =
  // 290 and z is (0 - 300) / 2 = -150.
  EXPECT_EQ(SoundSystem::getListenerPosition(), glm::vec3(0.0f, 290.0f, -150.0f));

  influence->setBlendWeight(0.0f);
  state.updateSoundListener();
  EXPECT_EQ(state.m_ListenerMode, 0u);
  EXPECT_EQ(SoundSystem::getListenerProviders().orientationObject, camera.get());
  state.m_CameraObject = nullptr;
  // The providers refer to the player and to the local camera, so they are cleared before both are
  // destroyed.
  SoundSystem::clearListenerProviders();
}

TEST(NextMainPlayAssist, FootstepNoiseRisesHoldsAndFalls)
{
  World world;
  State& state = *world.state;
  // The key-driven state's footstep message carries the noise.
  GameMessage footstep;
  // Points at a local message, so it has to be set back to null before the test returns.
  Vantrel::MainGameState::getInstance()->m_FootstepMessage = &footstep;
  float& noise = footstep.m_Value;
  // The hold timer and the floor are static and would otherwise keep values from an earlier test.
  State::ms_FootstepHoldTimer = 0.0f;
  State::ms_FootstepFloor = 0.0f;
  ActorControllerComponent& actor = world.actor();

  // Full speed with gear factor 1 rises at 1000 per second to 650.
  actor.setCurrentSpeedValues(500.0f, 500.0f);
  state.updateFootstepNoise(0.5f);
  EXPECT_FLOAT_EQ(noise, 500.0f);
  // Another half second at 1000 per second would reach 1000, but the noise stops at 650.
  state.updateFootstepNoise(0.5f);
  EXPECT_FLOAT_EQ(noise, 650.0f);
  // Stopping lets it fall at 1500 per second.
  actor.setCurrentSpeedValues(0.0f, 500.0f);
  // 650 - 0.1 * 1500 = 500.
  state.updateFootstepNoise(0.1f);
  EXPECT_FLOAT_EQ(noise, 500.0f);

  struct Case
  {
    // The factor is clamped to between 0.5 and 1.5: 3.0 counts as 1.5 and gives 93.75 * 1.5 =
    // 140.625, while 0.2 counts as 0.5 and gives 46.875.
    float factor;
    float expected;
  };
  // Half speed: (0.5)^4 * 1500 = 93.75 times the clamped gear factor.
  const Case cases[] = {{3.0f, 140.625f}, {0.2f, 46.875f}, {1.0f, 93.75f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.factor);
    noise = 0.0f;
    world.gear().setNoiseFactor(c.factor);
    actor.setCurrentSpeedValues(250.0f, 500.0f);
    // A whole second at 1000 per second covers the way from zero to each goal in one call.
    state.updateFootstepNoise(1.0f);
    EXPECT_FLOAT_EQ(noise, c.expected);
  }
  // Without the player's actor controller the value stays.
  AssertionRecorder assertions;
  AssertionRecorder::messages().clear();
  noise = 10.0f;
  state.m_ActorController = nullptr;
  state.updateFootstepNoise(1.0f);
  EXPECT_EQ(noise, 10.0f);
  EXPECT_TRUE(AssertionRecorder::messages().empty());
  Vantrel::MainGameState::getInstance()->m_FootstepMessage = nullptr;
  // Nothing is checked after this call; it only has to return when there is no message to write
  // to.
  state.updateFootstepNoise(1.0f);
}

TEST(NextMainPlayAssist, DroneCooldownsCountDownAndTheSharedEntryFollowsItsSwitch)
{
  World world;
  State& state = *world.state;
  // The two values are the remaining time and the duration, so half a second takes 2.0 down to
  // 1.5.
  state.m_DroneCooldowns[Name32("drone_module_unslotted").getHash()] = Vantrel::PlayerDroneCooldownData{2.0f, 4.0f};
  state.m_DroneCooldowns[0u] = Vantrel::PlayerDroneCooldownData{1.0f, 1.0f};

  // A cool-down whose module sits in no slot still counts down; the shared one goes while
  // its switch is off.
  state.updateDroneCooldowns(0.5f);
  EXPECT_FLOAT_EQ(state.m_DroneCooldowns[Name32("drone_module_unslotted").getHash()].remaining, 1.5f);
  // Uses count because reading with the index operator would create the missing entry.
  EXPECT_EQ(state.m_DroneCooldowns.count(0u), 0u);

  // The shared cool-down is the passive skill the rules track, running 3.5 s of its 6 s.
  Vantrel::HardCodedGameplay& rules = *Vantrel::HardCodedGameplay::getInstance();
  rules.m_Player.player = world.player.get();
  SkillManager::getInstance()->addPassiveSkillInstance(world.player.get(), Vantrel::HardCodedGameplay::kTrackedPassiveSkills[0], 6.0f);
  // Leaves 6.0 - 3.5 = 2.5 seconds. If the state counted the shared entry down as well, the update
  // of 0.5 below would make it 2.0.
  SkillManager::getInstance()->tickPassiveSkills(3.5f);
  world.module->setTweakableFloat(Name32(0x2E745A55u), 1.0f);
  state.updateDroneCooldowns(0.5f);
  ASSERT_EQ(state.m_DroneCooldowns.count(0u), 1u);
  EXPECT_FLOAT_EQ(state.m_DroneCooldowns[0u].duration, 6.0f);
  // The shared entry is the passive skill's: it is not counted down here.
  EXPECT_FLOAT_EQ(state.m_DroneCooldowns[0u].remaining, 2.5f);
  world.module->setTweakableFloat(Name32(0x2E745A55u), 0.0f);
  // The passive skill is held by the SkillManager, so it is deleted here while the player it
  // belongs to still exists.
  SkillManager::getInstance()->deletePassiveSkillInstances(world.player.get());
}
} // namespace
