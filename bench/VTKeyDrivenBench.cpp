// One frame of the key-driven state "Main" with its three hint jobs on the fast-path pool's
// workers, against the same frame with the pool held, so that each job runs on the game
// thread where the frame waits for it. A main level with a camera, a locked enemy and eight
// hinted objects in front of the player, each with its HUD marker, gives the jobs their work.
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTMainGameState.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// The constructor makes this many hinted objects and hintsRan expects exactly as many markers, so
// one constant has to serve both.
constexpr uint32_t kHintedCount = 8u;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Builds the scene once, outside the timed loop. The constructor goes from the application and
// player to the HUD, the level and its objects, and makes the state last because the state is
// handed pointers to the player and the enemy; the destructor starts with the state.
class KeyDrivenBenchWorld
{
public:
  KeyDrivenBenchWorld()
  {
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, TESSEL_BENCH_DATA_DIR "/");
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Bench"));
    application->setApplicationModule(module);
    for (const char* sheet : {"sheet_hud", "sheet_blood_vignette", "sheet_notifications", "sheet_enemy_marker"})
      shapes.createShapeFromFile(Name32(sheet));
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    application->setPlayer(0u, player);
    auto* stats = player->findComponent<CharacterStatsComponent>();
    stats->_setExternalCombinedHealth(400);
    stats->setMaxStamina(250);
    stats->setHealth(1.0f);
    stats->setStamina(1.0f);
    gameplay.m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    hud = std::make_unique<Vantrel::HUD3D>();

    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("key_driven_bench_level"))));
    Level* level = LevelManager::getInstance()->getMainLevel();
    camera = Ptr<GameObject>(new GameObject(Name32("key_driven_bench_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
    level->setActiveCamera(camera.get());
    PhysicsScene::getInstance()->clear();
    hud->fillHintMarkerPool();
    for (uint32_t i = 0u; i < kHintedCount; ++i)
    {
      Ptr<GameObject> object(new GameObject(Name32(("key_driven_bench_hinted_" + std::to_string(i)).c_str())));
      // The row runs along x in steps of 50, from -200 for i = 0 to 150 for i = 7. At z = 600 it
      // stays ahead of the player, whose z never passes 49.
      object->setWorldPosition(glm::vec3(-200.0f + 50.0f * static_cast<float>(i), 0.0f, 600.0f));
      object->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(object.get(), nullptr)));
      object->getComponent<Vantrel::HintComponent>().getLive()->load();
      level->addObject(object);
    }
    enemy = Ptr<GameObject>(new GameObject(Name32("key_driven_bench_enemy")));
    enemy->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    enemy->setWorldPosition(glm::vec3(0.0f, 0.0f, 400.0f));
    level->addObject(enemy);

    // The state's player fields are filled by hand here, so the player must already have its
    // components: the two getComponent calls below look them up.
    state = std::make_unique<Vantrel::MainGameState>(nullptr);
    state->m_Player = player.get();
    state->m_PlayerActorController = player->getComponent<ActorControllerComponent>();
    state->m_PlayerCharacterStats = player->getComponent<CharacterStatsComponent>();
    state->setLockedTarget(enemy.get());
  }
  // Clears the state's target and player while the state still exists, then destroys the state and
  // HUD before the level and player are released, and deletes the application last. The Ptr
  // members and shapes are destroyed after this body, so they outlive the application.
  ~KeyDrivenBenchWorld()
  {
    state->setLockedTarget(nullptr);
    state->m_Player = nullptr;
    state.reset();
    hud.reset();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    application->setPlayer(0u, Ptr<GameObject>());
    delete application;
  }
  KeyDrivenBenchWorld(const KeyDrivenBenchWorld&) = delete;
  KeyDrivenBenchWorld& operator=(const KeyDrivenBenchWorld&) = delete;

  // The player walks back and forth, so the markers move every frame.
  void frame(uint32_t p_Frame)
  {
    // z runs through 0 to 49 and starts again at 0: frame 49 gives 49, frame 50 gives 0.
    // Consecutive frames therefore never share a position.
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, static_cast<float>(p_Frame % 50u)));
    state->update(kFrameSeconds, nullptr);
  }
  // Call it after the last frame with the number of frames run. Each job's run counter must have
  // reached that number, so 600 frames with one job at 599 returns false, and the HUD must hold
  // one marker per hinted object.
  bool hintsRan(uint32_t p_Frames) const
  {
    for (uint32_t job = 0u; job < Vantrel::MainGameState::kHintJobCount; ++job)
    {
      if (state->getHintJobRuns(job) < p_Frames)
        return false;
    }
    return hud->hintMarkers.size() == kHintedCount;
  }

  // Declared first, so it is constructed before the constructor body loads sheets into it and
  // destroyed after the other members.
  Tessel::UI3D::ShapeManager shapes;
  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Vantrel::HardCodedGameplay gameplay;
  Ptr<GameObject> player;
  Ptr<GameObject> camera;
  Ptr<GameObject> enemy;
  std::unique_ptr<Vantrel::HUD3D> hud;
  std::unique_ptr<Vantrel::MainGameState> state;
};

void BM_KeyDrivenFrameHintJobsOnPool(benchmark::State& p_State)
{
  KeyDrivenBenchWorld world;
  uint32_t frames = 0u;
  // The world is built before this loop and so is not timed. frames ends as the number of frames
  // run, which hintsRan and the item count then use.
  for (auto _ : p_State)
    world.frame(frames++);
  if (!world.hintsRan(frames))
    p_State.SkipWithError("the hint jobs did not run every frame");
  p_State.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_KeyDrivenFrameHintJobsOnPool);

// The pool holds: the frame's wait runs each job on the game thread, the work of the jobs
// done inline.
void BM_KeyDrivenFrameHintJobsInline(benchmark::State& p_State)
{
  KeyDrivenBenchWorld world;
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  // Held only after the world is built and released before the check, so the hold covers the timed
  // frames alone and the world is torn down after the release.
  pool->hold();
  uint32_t frames = 0u;
  for (auto _ : p_State)
    world.frame(frames++);
  pool->release();
  if (!world.hintsRan(frames))
    p_State.SkipWithError("the hint jobs did not run every frame");
  p_State.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_KeyDrivenFrameHintJobsInline);
} // namespace

BENCHMARK_MAIN();
