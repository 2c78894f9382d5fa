// The per-frame gameplay update (the scripted rules' frame step, then the key-driven state
// "Main" with the AR hint update as its hint job 1), on a level with 10 and with 1,000 AR hint
// components: the jobs on the fast-path
// pool's workers against the pool held, so that the frame's wait runs each job on the game
// thread one after the other. The camera circles, so hints enter and leave the band where
// they take a panel, and the panels fade in and out every few frames.
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreThreadPool.h"
#include "TesselFoundationGlobals.h"
#include "VTARHintWorld.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

constexpr float kFrameSeconds = 1.0f / 60.0f;

class GameplayUpdateBenchWorld
{
public:
  explicit GameplayUpdateBenchWorld(uint32_t p_HintCount)
  {
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, TESSEL_BENCH_DATA_DIR "/");
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Bench"));
    application->setApplicationModule(module);
    hints = std::make_unique<VantrelTest::ARHintWorld>();
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    application->setPlayer(0u, player);
    // The hints stand on rings from 100 to 3000 units around the level's centre.
    for (uint32_t i = 0u; i < p_HintCount; ++i)
    {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(p_HintCount);
      const float radius = 100.0f + 2900.0f * static_cast<float>(i % 29u) / 28.0f;
      hints->addHint(("bench_ar_hint_" + std::to_string(i)).c_str(), glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)),
                     i % 2u == 0u ? VantrelTest::ARHintWorld::kLookA : VantrelTest::ARHintWorld::kLookB);
    }
    hints->activateMainState();
    state = std::make_unique<Vantrel::MainGameState>(nullptr);
    state->m_Player = player.get();
    state->m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    state->m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
  }
  ~GameplayUpdateBenchWorld()
  {
    state->m_Player = nullptr;
    state.reset();
    hints.reset();
    application->setPlayer(0u, Ptr<GameObject>());
    delete application;
  }
  GameplayUpdateBenchWorld(const GameplayUpdateBenchWorld&) = delete;
  GameplayUpdateBenchWorld& operator=(const GameplayUpdateBenchWorld&) = delete;

  // The engine's frame start takes the camera distances; the module's update runs the rules'
  // frame step, the state's update runs the jobs and waits for them; the interpolators then
  // move the fades.
  void frame(uint32_t p_Frame)
  {
    const float angle = 0.01f * static_cast<float>(p_Frame);
    hints->level->getActiveCamera()->setWorldPosition(glm::vec3(800.0f * std::cos(angle), 0.0f, 800.0f * std::sin(angle)));
    hints->level->cacheCameraDistances();
    hints->gameplay->onUpdate(kFrameSeconds, true);
    state->update(kFrameSeconds, nullptr);
    InterpolatorManager::getInstance()->update(kFrameSeconds);
  }
  bool hintsRan(uint32_t p_Frames) const { return state->getHintJobRuns(1u) >= p_Frames; }
  uint32_t shownPanels() const
  {
    uint32_t shown = 0u;
    for (uint32_t i = 0u; i < Vantrel::HardCodedGameplay::kARHintSlotCount; ++i)
      shown += hints->panel(i)->getVisible() ? 1u : 0u;
    return shown;
  }

  Tessel::UI3D::ShapeManager shapes;
  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  std::unique_ptr<VantrelTest::ARHintWorld> hints;
  Ptr<GameObject> player;
  std::unique_ptr<Vantrel::MainGameState> state;
};

void runFrames(benchmark::State& p_State, bool p_Serial)
{
  GameplayUpdateBenchWorld world(static_cast<uint32_t>(p_State.range(0)));
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  if (p_Serial)
    pool->hold();
  uint32_t frames = 0u;
  for (auto _ : p_State)
    world.frame(frames++);
  if (p_Serial)
    pool->release();
  if (!world.hintsRan(frames))
    p_State.SkipWithError("the AR hint job did not run every frame");
  else if (world.shownPanels() == 0u)
    p_State.SkipWithError("no AR hint panel was shown");
  p_State.SetItemsProcessed(static_cast<int64_t>(frames));
}

void BM_GameplayUpdateARHintJobOnPool(benchmark::State& p_State) { runFrames(p_State, false); }
BENCHMARK(BM_GameplayUpdateARHintJobOnPool)->Arg(10)->Arg(1000);

void BM_GameplayUpdateARHintJobSerial(benchmark::State& p_State) { runFrames(p_State, true); }
BENCHMARK(BM_GameplayUpdateARHintJobSerial)->Arg(10)->Arg(1000);
} // namespace

BENCHMARK_MAIN();
