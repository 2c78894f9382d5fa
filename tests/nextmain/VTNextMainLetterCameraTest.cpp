// The camera framing of the action-driven state against its steps: outside the intro,
// activation raises the camera controller's look-at displacement to (0, 155, 0) in a tenth of a
// second, on real time; the intro leaves it alone. The end of a lock brings the free camera's
// framing back on real time too, so a stopped game clock does not hold it.

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreTimer.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace NextMainLetterCameraTest
{
using namespace ActionStateTest;

// The game camera and the third-person camera the state finds at its activation, in the main
// level; returns the third-person camera's controller.
CameraControllerComponent* addCameraRig()
{
  Level* main = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> gameCamera(new GameObject(Name32("gameCamera")));
  gameCamera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  gameCamera->addComponent(Ptr<GameObjectComponent>(new InfluenceNodeControllerComponent()));
  Ptr<GameObject> thirdPerson(new GameObject(Name32("thirdPersonCamera")));
  thirdPerson->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  auto* controller = new CameraControllerComponent();
  controller->setReferenceObjectName(Name32("char_hero"));
  thirdPerson->addComponent(Ptr<GameObjectComponent>(controller));
  main->addObject(gameCamera);
  main->addObject(thirdPerson);
  return controller;
}

TEST(NextMainLetterCamera, ActivationRaisesTheLookAtDisplacementOutsideTheIntro)
{
  for (const char* level : {"test_level", "intro_plane"})
  {
    SCOPED_TRACE(level);
    const bool intro = std::string(level) == "intro_plane";
    World world;
    world.setMainLevel(Name32(level));
    CameraControllerComponent* controller = addCameraRig();

    world.state->setActive(true);
    world.state->onActivate();
    EXPECT_EQ(controller->isPropertyAnimated(Name32("LookAtDisplacement")), !intro);
    InterpolatorManager::getInstance()->update(0.05f);
    if (!intro)
    {
      EXPECT_GT(controller->getLookAtDisplacement().y, 0.0f);
      EXPECT_LT(controller->getLookAtDisplacement().y, 155.0f);
    }
    InterpolatorManager::getInstance()->update(0.1f);
    EXPECT_EQ(controller->getLookAtDisplacement(), intro ? glm::vec3(0.0f) : glm::vec3(0.0f, 155.0f, 0.0f));
    world.state->onDeactivate(nullptr);
    SoundSystem::ms_ListenerPositionProvider = nullptr;
    SoundSystem::ms_ListenerOrientationProvider = nullptr;
    InterpolatorManager::getInstance()->clear();
  }
}

TEST(NextMainLetterCamera, TheEndOfALockBringsTheFreeCameraFramingBackOnRealTime)
{
  World world;
  world.setMainLevel(Name32("test_level"));
  CameraControllerComponent* controller = addCameraRig();
  world.state->setActive(true);
  world.state->onActivate();
  InterpolatorManager::getInstance()->update(0.2f);
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  ASSERT_TRUE(world.state->setLockedTarget(enemy.get()));

  Tessel::Core::Clock* gameClock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  ASSERT_NE(gameClock, nullptr);
  gameClock->stop();
  world.state->unlockTarget(false);
  EXPECT_TRUE(controller->isPropertyAnimated(Name32("LookAtDisplacement")));
  InterpolatorManager::getInstance()->update(0.2f);
  gameClock->start();
  EXPECT_FALSE(controller->isPropertyAnimated(Name32("LookAtDisplacement")));
  EXPECT_EQ(controller->getLookAtDisplacement(), glm::vec3(0.0f, 155.0f, 0.0f));
  world.state->onDeactivate(nullptr);
  SoundSystem::ms_ListenerPositionProvider = nullptr;
  SoundSystem::ms_ListenerOrientationProvider = nullptr;
  InterpolatorManager::getInstance()->clear();
}
// A lock whose enemy is gone (killed and removed) still ends whole: the camera goes back to
// free mode and forgets the enemy, which it would otherwise keep pointing at.
TEST(LetterReadNextMainLock, UnlockingAfterTheEnemyIsGoneStillFreesTheCamera)
{
  World world;
  world.setMainLevel(Name32("test_level"));
  CameraControllerComponent* controller = addCameraRig();
  world.state->setActive(true);
  world.state->onActivate();
  {
    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
    ASSERT_TRUE(world.state->setLockedTarget(enemy.get()));
    ASSERT_EQ(controller->m_EnemyNode, enemy.get());
    ASSERT_NE(controller->getCameraControllerType(), 3u);
    LevelManager::getInstance()->getMainLevel()->removeObject(enemy.get());
  }
  ASSERT_EQ(world.state->getLockedTarget(), nullptr) << "the enemy is gone";
  world.state->unlockTarget(true);
  EXPECT_EQ(controller->getCameraControllerType(), 3u);
  EXPECT_EQ(controller->m_EnemyNode, nullptr);
  world.state->onDeactivate(nullptr);
  SoundSystem::ms_ListenerPositionProvider = nullptr;
  SoundSystem::ms_ListenerOrientationProvider = nullptr;
  InterpolatorManager::getInstance()->clear();
}
} // namespace NextMainLetterCameraTest
