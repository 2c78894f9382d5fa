// The action-driven game state's per-frame job and its combat upkeep (block stance, hit
// immunity, lock-on switching over the level's enemies) in a world with a populated 3D UI
// shape tree, beside a game state whose job does nothing.
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTNextMainGameState.h"
#include "VTPlayWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// Shapes put into the global shape manager, which stay there for the whole run.
constexpr uint32_t kShapeCount = 512u;
constexpr uint32_t kEnemyCount = 32u;

class BenchWorld
{
public:
  BenchWorld()
  {
    for (uint32_t i = 0u; i < kShapeCount; ++i)
    {
      Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(("bench_shape_" + std::to_string(i)).c_str())));
      Tessel::UI3D::ShapeManager::getInstance()->addShape(shape);
    }
    Ptr<Level> level(new Level(Name32("bench_level")));
    LevelManager::getInstance()->setMainLevel(level);
    player = character("player", glm::vec3(0.0f));
    application->setPlayer(0u, player);
    for (uint32_t i = 0u; i < kEnemyCount; ++i)
    {
      // Spreads the enemies evenly on a circle of radius 600 around z = 300, so the player at the
      // origin stands inside it, off centre. Enemy 0 is at (600, 0, 300), enemy 8 at about (0, 0,
      // 900) and enemy 24 at about (0, 0, -300). All start 300 to 900 units from the player, well
      // inside the 3000 given to switchLockedTarget.
      const float angle = 6.2831853f * static_cast<float>(i) / kEnemyCount;
      Ptr<GameObject> enemy = character(("enemy_" + std::to_string(i)).c_str(),
                                        glm::vec3(std::cos(angle) * 600.0f, 0.0f, 300.0f + std::sin(angle) * 600.0f));
      enemy->setTicking(true);
      enemy->setVisibleLastFrame(true);
      enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
      // The first enemy made becomes the target that is locked below.
      if (!target)
        target = enemy;
    }
    camera = Ptr<GameObject>(new GameObject(Name32("camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    state->cachePlayerData();
    // Assigned after cachePlayerData, so the state ends up with this camera whatever that call
    // stored.
    state->m_CameraController = camera->getComponent<CameraControllerComponent>();
    state->setLockedTarget(target.get());
  }
  // A copy would hold raw pointers taken from another object's set-up, so copying is ruled out.
  BenchWorld(const BenchWorld&) = delete;
  BenchWorld& operator=(const BenchWorld&) = delete;

  static Ptr<GameObject> character(const char* p_Name, const glm::vec3& p_Position)
  {
    return PlayWorld::makeCharacter(p_Name, p_Position);
  }

private:
  // Must stay declared above the pointers below: members are initialised in declaration order, and
  // those three read from it. It is also destroyed last, after the player, target and camera are
  // released.
  PlayWorld::GameSetUp m_SetUp{Name32("Bench"), true};

public:
  Application* application = m_SetUp.application;
  Vantrel::VantrelAppModule* module = m_SetUp.module;
  Vantrel::NextMainGameState* state = m_SetUp.state;
  Ptr<GameObject> player;
  Ptr<GameObject> target;
  Ptr<GameObject> camera;
};

BenchWorld& world()
{
  // Built on first use and kept until the program exits. BM_NextMainJob and BM_LockSwitch share
  // it, so what one changes is seen by the other unless it is put back.
  static BenchWorld s_World;
  return s_World;
}

void BM_EmptyJob(benchmark::State& p_State)
{
  TaskDesc desc(Name32("BenchEmpty"));
  GameState empty(&desc);
  uint32_t frames = 0u;
  // Counting the calls gives the job a visible effect, so what is measured is the cost of running
  // a job at all.
  empty.setUpdateJob([&frames](float) { ++frames; });
  for (auto _ : p_State)
    empty.runUpdateJob(1.0f / 60.0f);
  benchmark::DoNotOptimize(frames);
}
BENCHMARK(BM_EmptyJob);

// One frame of the state's job with a locked target and the block stance held.
void BM_NextMainJob(benchmark::State& p_State)
{
  BenchWorld& w = world();
  Globals::inputSystem->setActionValue(Name32("activate_block"), 1.0f);
  w.state->m_AlternateStance = true;
  for (auto _ : p_State)
  {
    // Set again before each frame so that every measured frame starts with the same time left. A
    // timer running down by 1/60 s a frame would be over after 45 frames.
    w.state->m_HitImmunityTimer = 0.75f;
    w.state->runUpdateJob(1.0f / 60.0f);
  }
  // The world outlives this benchmark, so the stance and the held action are released again.
  w.state->m_AlternateStance = false;
  Globals::inputSystem->setActionValue(Name32("activate_block"), 0.0f);
}
BENCHMARK(BM_NextMainJob);

// Switching the lock to the next enemy in a stick direction over the level's enemies.
void BM_LockSwitch(benchmark::State& p_State)
{
  BenchWorld& w = world();
  w.camera->findComponent<CameraControllerComponent>()->m_CameraControllerType = 4u;
  uint32_t direction = 0u;
  for (auto _ : p_State)
  {
    benchmark::DoNotOptimize(w.state->switchLockedTarget(direction, 3000.0f));
    // Steps through 0, 2, 4, 6 and back to 0; the mask wraps 8 to 0, and odd directions are not
    // used.
    direction = (direction + 2u) & 7u;
  }
  // Counts 32 items per switch, so the rate is per enemy and not per call.
  p_State.SetItemsProcessed(p_State.iterations() * kEnemyCount);
}
BENCHMARK(BM_LockSwitch);
} // namespace

BENCHMARK_MAIN();
