// The key-driven state's frames with its three hint jobs on the pool's workers while the lock
// on an enemy comes and goes: run under ThreadSanitizer, the frames report no race.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"
#include "VTHintComponents.h"
#include "VTHudWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

constexpr uint32_t kFrames = 500u;
constexpr uint32_t kToggleTargetLock = 84u;
constexpr uint32_t kLockKeyCode = 45u;

// The state, the level and the player are put together by hand, so a frame is one call of update
// on the test's thread. Key and lock change between two updates, and the check at the end of each
// frame holds the rule that makes this possible: update leaves no job queued.
TEST(MainGameStateThreads, FramesWithTheHintJobsOnWorkersWhileTheLockComesAndGoes)
{
  HudTest::World world;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("threads_level"))));
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> camera(new GameObject(Name32("threads_camera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  level->setActiveCamera(camera.get());
  PhysicsScene::getInstance()->clear();
  GameObject::ms_LineOfSightTest = nullptr;
  world.hud->fillHintMarkerPool();
  std::vector<Ptr<GameObject>> hinted;
  for (int i = 0; i < 4; ++i)
  {
    Ptr<GameObject> object(new GameObject(Name32(("threads_hinted_" + std::to_string(i)).c_str())));
    object->setWorldPosition(glm::vec3(-150.0f + 100.0f * static_cast<float>(i), 0.0f, 500.0f));
    object->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(object.get(), nullptr)));
    object->getComponent<Vantrel::HintComponent>().getLive()->setHintFlags(Vantrel::HintFlags::Visible);
    object->fireEvent(Name32(0xB17ECADFu), nullptr);
    level->addObject(object);
    hinted.push_back(object);
  }
  Ptr<GameObject> enemy(new GameObject(Name32("threads_enemy")));
  enemy->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  enemy->setWorldPosition(glm::vec3(0.0f, 0.0f, 400.0f));
  level->addObject(enemy);

  // The members are filled directly, with a raw pointer to the player. The world is declared
  // before the state and is therefore destroyed after it.
  Vantrel::MainGameState state(nullptr);
  state.m_Player = world.player.get();
  state.m_PlayerActorController = world.player->getComponent<ActorControllerComponent>();
  state.m_PlayerCharacterStats = world.player->getComponent<CharacterStatsComponent>();
  InputSystem::setVirtualKey(kToggleTargetLock, kLockKeyCode, 0u, false, false, false);
  // The count of job 0 is the baseline for all jobs, so the final check also needs them to start
  // out equal.
  const uint32_t before = state.getHintJobRuns(0u);
  for (uint32_t frame = 0u; frame < kFrames; ++frame)
  {
    // The lock key goes down and up, and the lock itself comes and goes, between frames.
    if (frame % 5u == 0u)
      InputSystem::processKeyEvent(&state, kLockKeyCode, (frame / 5u) % 2u == 0u);
    // The key repeats every 10 frames and the lock every 14, so the two drift against each other:
    // the combined pattern is 70 frames long and 500 frames run through it seven times.
    if (frame % 7u == 0u)
      state.setLockedTarget((frame / 7u) % 2u == 0u ? enemy.get() : nullptr);
    world.player->setWorldPosition(glm::vec3(0.0f, 0.0f, static_cast<float>(frame % 50u)));
    state.update(1.0f / 30.0f, nullptr);
    ASSERT_EQ(Application::getFastPathSkeletalAnimThreadPool()->getQueuedCount(), 0u) << "frame " << frame;
  }
  InputSystem::processKeyEvent(&state, kLockKeyCode, false);
  InputSystem::resetPressedKeyRegistry();
  InputSystem::resetVirtualKeyMapping();
  for (uint32_t job = 0u; job < Vantrel::MainGameState::kHintJobCount; ++job)
    EXPECT_EQ(state.getHintJobRuns(job), before + kFrames) << "job " << job;
  // The lock last changes at frame 497 (7 * 71, an odd turn, so it is cleared) and the key went up
  // at frame 495. Frames 497 to 499 run without a lock, after which the target held for the jobs
  // has to be empty too.
  EXPECT_FALSE(state.m_HintJobLockedTarget);
  state.setLockedTarget(nullptr);
  state.m_Player = nullptr;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
