// One frame of the "NextMain" per-frame job in a full level (fifty enemies around the player
// and the level-component array filled to its 6,144 entries by the level-change handler)
// against the same job in an empty level.
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTNextMainGameState.h"
#include "VTPlayWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Foundation = Tessel::Foundation;

constexpr uint32_t kEnemyCount = 50u;

// A catenary of the level, as the level-change handler collects it by its type name.
class BenchCatenaryComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Catenary")
};

// The constructor's order carries the set-up: level and player first, then the enemies and wires,
// and only then the level-change event, because the handler collects what the level holds at that
// moment.
class LevelWorld
{
public:
  explicit LevelWorld(bool p_Full)
  {
    Ptr<Level> level(new Level(Name32(p_Full ? "bench_full_level" : "bench_empty_level")));
    LevelManager::getInstance()->setMainLevel(level);
    player = character("player", glm::vec3(0.0f));
    application->setPlayer(0u, player);
    if (p_Full)
    {
      for (uint32_t i = 0u; i < kEnemyCount; ++i)
      {
        // Spreads the enemies evenly on a circle of radius 800 around the player: i = 0 stands at
        // x = 800, i = 25 opposite at x = -800, and neighbours are about 100 units apart.
        const float angle = 6.2831853f * static_cast<float>(i) / kEnemyCount;
        Ptr<GameObject> enemy = character(("enemy_" + std::to_string(i)).c_str(),
                                          glm::vec3(std::cos(angle) * 800.0f, 0.0f, std::sin(angle) * 800.0f));
        enemy->setTicking(true);
        enemy->setVisibleLastFrame(true);
        enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
      }
      // The bound is the state's own capacity, so the array is filled to its limit even if that
      // constant changes.
      for (int32_t i = 0; i < Vantrel::NextMainGameState::kCatenaryCapacity; ++i)
      {
        Ptr<GameObject> wire(new GameObject(Name32(("catenary_" + std::to_string(i)).c_str())));
        wire->addComponent(Ptr<GameObjectComponent>(new BenchCatenaryComponent()));
        level->addObject(wire);
      }
    }
    state->cachePlayerData();
    Object levels(Name32("levels"));
    levels.fireEvent(Name32("EventMainLevelChanged"), nullptr);
    // Read back from the state rather than assumed, so the row's counter shows how many wires the
    // handler really took in.
    catenaries = state->m_Catenaries.size();
  }
  LevelWorld(const LevelWorld&) = delete;
  LevelWorld& operator=(const LevelWorld&) = delete;

  static Ptr<GameObject> character(const char* p_Name, const glm::vec3& p_Position)
  {
    return PlayWorld::makeCharacter(p_Name, p_Position);
  }

private:
  // Declared ahead of the public members because their initialisers read application, module and
  // state from it, and members are initialised in declaration order. For the same reason it is
  // destroyed after them.
  PlayWorld::GameSetUp m_SetUp{Name32("Bench"), true};

public:
  Application* application = m_SetUp.application;
  Vantrel::VantrelAppModule* module = m_SetUp.module;
  Vantrel::NextMainGameState* state = m_SetUp.state;
  Ptr<GameObject> player;
  int32_t catenaries = 0;
};

void runFrames(benchmark::State& p_State, bool p_Full)
{
  LevelWorld world(p_Full);
  // Only the update job is timed; the level is built before the loop and torn down after it.
  for (auto _ : p_State)
    world.state->runUpdateJob(1.0f / 60.0f);
  p_State.counters["enemies"] = p_Full ? kEnemyCount : 0u;
  p_State.counters["level_components"] = world.catenaries;
}

void BM_PlayFrameFullLevel(benchmark::State& p_State) { runFrames(p_State, true); }
BENCHMARK(BM_PlayFrameFullLevel);

void BM_PlayFrameEmptyLevel(benchmark::State& p_State) { runFrames(p_State, false); }
BENCHMARK(BM_PlayFrameEmptyLevel);
} // namespace

BENCHMARK_MAIN();
