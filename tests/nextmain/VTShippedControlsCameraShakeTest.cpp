// The key-driven state's walk bob: its frame sets the main level's camera shake up as an endless
// bob of the game camera (mode 2 from the shake clock's start, 3.0, 1.9 and 2.5 for its
// frequencies, no rotation, no phase offset), its amplitude only while the bobbing setting is on
// and the influence nodes hold less than half the camera; the walk gives it its strength. The
// game camera's view then moves up and down as the shake clock runs, not by a constant offset.
// The action-driven state's own bob takes its strength from the player's velocity of the last
// finished frame, which the level's frame end makes of the walk's step.

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ShippedCameraShakeTest
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

constexpr float kFrame = 1.0f / 30.0f;

// The world with the level's two cameras, which the state's frame binds itself: the third-person
// camera and the game camera with its influence nodes.
struct ShakeWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> thirdPerson{new GameObject(Name32("thirdPersonCamera"))};
  Ptr<GameObject> gameCamera{new GameObject(Name32("gameCamera"))};
  CharacterControllerComponent* character = new CharacterControllerComponent();
  InfluenceNodeControllerComponent* influence = new InfluenceNodeControllerComponent();
  ShakeWorld()
  {
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    gameCamera->addComponent(Ptr<GameObjectComponent>(influence));
    level().addObject(thirdPerson);
    level().addObject(gameCamera);
    world.player->addComponent(Ptr<GameObjectComponent>(character));
    state.refreshPlayerReferences();
  }
  ~ShakeWorld() { world.module->setCameraBobbingEnabled(true); }
  static Level& level() { return *LevelManager::getInstance()->getMainLevel(); }
  // A frame of the walk at the speed: the level's actors take their step (the player walks
  // through its character, which keeps the step), the state's frame, the shake clock.
  void walk(float p_Speed)
  {
    world.actor().setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), p_Speed, 2);
    level().updateActors(kFrame);
    state.update(kFrame, nullptr);
    level().getCameraShakeEffectManager().update(kFrame);
  }
};

TEST(ShippedControlsCameraShake, TheKeyDrivenFrameBobsTheGameCameraOnlyWhileThePlayersCameraLeads)
{
  struct Case
  {
    const char* label;
    bool bobbing;
    float influence;
    uint32_t actorState;
    glm::vec3 amplitude;
  } cases[] = {
      {"walking on the player's camera", true, 0.0f, 9u, glm::vec3(0.1f)},
      {"an influence node holding less than half", true, 0.4f, 9u, glm::vec3(0.1f)},
      // Out of the walk's state the bob goes deeper (the frame's own bob of the walk).
      {"in another actor state", true, 0.0f, 1u, glm::vec3(0.1f, 0.1f, 0.125f)},
      {"an influence node holding half", true, 0.5f, 9u, glm::vec3(0.0f)},
      {"bobbing switched off", false, 0.0f, 9u, glm::vec3(0.0f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ShakeWorld w;
    w.world.module->setCameraBobbingEnabled(c.bobbing);
    w.influence->m_Influence = c.influence;
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    for (int frame = 0; frame < 6; ++frame)
      w.walk(300.0f);
    const CameraShakeEffectManager& shakes = ShakeWorld::level().getCameraShakeEffectManager();
    ASSERT_EQ(shakes.getEffectCount(), 1u) << "one shake, made on the first frame and kept (it has no end)";
    const CameraShakeEffect* shake = w.state.m_CameraShakeEffect.getLive();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->getCameraName(), Name32("gameCamera"));
    EXPECT_EQ(shake->getMode(), 2);
    EXPECT_FLOAT_EQ(shake->getDuration(), -1.0f);
    EXPECT_FLOAT_EQ(shake->getStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(shake->getFrequency(0u), 3.0f);
    EXPECT_FLOAT_EQ(shake->getFrequency(1u), 1.9f);
    EXPECT_FLOAT_EQ(shake->getFrequency(2u), 2.5f);
    EXPECT_EQ(shake->getRotationAmplitude(), glm::vec3(0.0f));
    EXPECT_EQ(shake->getNoiseOffset(), glm::vec3(0.0f));
    EXPECT_EQ(shake->getAmplitude(), c.amplitude);
    const bool bobs = c.amplitude != glm::vec3(0.0f);
    EXPECT_EQ(shake->getIntensity() > 0.0f, bobs) << "the walk gives the bob its strength";

    // The view: the shake of the game camera follows the clock at 3 Hz from its start.
    glm::vec3 offset;
    glm::vec3 rotation;
    ASSERT_TRUE(shakes.getShake(Name32("gameCamera"), offset, rotation));
    const float time = shakes.getTime();
    const float expectedY = c.amplitude.y * shake->getIntensity() * std::sin(6.2831853f * 3.0f * time + 2.0943951f);
    EXPECT_NEAR(offset.y, expectedY, 1e-5f);
    EXPECT_EQ(rotation, glm::vec3(0.0f));
    w.walk(300.0f);
    glm::vec3 later;
    ASSERT_TRUE(shakes.getShake(Name32("gameCamera"), later, rotation));
    EXPECT_EQ(later != offset, bobs) << "a bob moves the view, no bob leaves it";
  }
}

TEST(ShippedControlsCameraShake, TheActionDrivenFrameBobsByTheWalkOfTheLastFinishedFrame)
{
  struct Case
  {
    const char* label;
    bool bobbing;
    float speed;
    bool bobs;
  } cases[] = {
      {"walking", true, 300.0f, true},
      {"standing", true, 0.0f, false},
      {"bobbing switched off", false, 300.0f, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    World world;
    Vantrel::NextMainGameState& state = *world.state;
    world.player->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    state.cachePlayerData();
    state.setMovementShakeEnabled(c.bobbing);
    Level& level = ShakeWorld::level();
    // The application's frame: the state's job, the actors' walk, the frame's end, the shakes.
    const auto frame = [&]() {
      state.update(kFrame, nullptr);
      world.actor().setMoveDirection(glm::vec3(1.0f, 0.0f, 0.0f), c.speed, 2);
      level.updateActors(kFrame);
      level.endCharacterFrames(kFrame);
      level.getCameraShakeEffectManager().update(kFrame);
    };
    for (int i = 0; i < 8; ++i)
      frame();
    const CameraShakeEffect* shake = state.m_MovementShake.getLive();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->getIntensity() > 0.0f, c.bobs) << "the last frame's walk gives the bob its strength";
    glm::vec3 offset;
    glm::vec3 rotation;
    level.getCameraShakeEffectManager().getShake(Name32("gameCamera"), offset, rotation);
    frame();
    glm::vec3 later;
    level.getCameraShakeEffectManager().getShake(Name32("gameCamera"), later, rotation);
    EXPECT_EQ(later != offset, c.bobs) << "a bob moves the view, no bob leaves it";
  }
}
} // namespace ShippedCameraShakeTest
