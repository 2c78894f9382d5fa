// The HUD's per-frame update over the shipped HUD sheets (read from the data directory), alone
// and with the hint markers of eight hinted objects in view, beside an empty frame, and a shape
// looked up by its ObjectID, as the HUD does on every use, beside a held pointer.
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// The shape manager is the first member, so it exists before the constructor body loads the sheets
// and is destroyed last, after the HUD and the player that were set up on top of it.
class HudBenchWorld
{
public:
  HudBenchWorld()
  {
    // The data root has to be set before the sheets below are read from it.
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                                 TESSEL_BENCH_DATA_DIR "/");
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Bench"));
    application->setApplicationModule(module);
    // The three sheets are loaded before the HUD is made, because the HUD finds its shapes by
    // ObjectID in them.
    for (const char* sheet : {"sheet_hud", "sheet_blood_vignette", "sheet_notifications"})
      shapes.createShapeFromFile(Name32(sheet));
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    application->setPlayer(0u, player);
    auto* stats = player->findComponent<CharacterStatsComponent>();
    stats->_setExternalCombinedHealth(400);
    stats->setMaxStamina(250);
    stats->setMaxMana(300);
    stats->setHealth(0.8f);
    stats->setMana(0.5f);
    // No game start runs in this world, so the gameplay gets the handle to the player's stats by
    // hand, before the HUD's first refresh.
    gameplay.m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    hud = std::make_unique<Vantrel::HUD3D>();
    hud->refreshHud(true, false, false, nullptr, nullptr);
  }
  // The teardown reverses the set-up: the HUD goes while the player, the application and the
  // shapes still exist, then the player slot is emptied, and the application is deleted last
  // because it is held by a raw pointer.
  ~HudBenchWorld()
  {
    hud.reset();
    application->setPlayer(0u, Ptr<GameObject>());
    delete application;
  }

  Tessel::UI3D::ShapeManager shapes;
  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Vantrel::HardCodedGameplay gameplay;
  Ptr<GameObject> player;
  std::unique_ptr<Vantrel::HUD3D> hud;
};

void BM_UpdateHud(benchmark::State& p_State)
{
  HudBenchWorld world;
  auto* stats = world.player->findComponent<CharacterStatsComponent>();
  float health = 0.8f;
  for (auto _ : p_State)
  {
    // Health moves every frame, so the bars do their work.
    health = health > 0.2f ? health - 0.01f : 0.8f;
    // The value falls by 0.01 a frame from 0.8 until it is no longer above 0.2, then jumps back to
    // 0.8. A cycle takes about sixty frames, and no frame passes the value of the one before.
    stats->setHealth(health);
    world.hud->updateHud(false, nullptr, nullptr, false, 1.0f / 60.0f);
  }
}
BENCHMARK(BM_UpdateHud);

// A main level with a camera at the origin looking along +z and eight hinted objects in front
// of it, each with a marker.
void BM_UpdateHudAndEightHintMarkers(benchmark::State& p_State)
{
  HudBenchWorld world;
  // The level is installed first because the camera is then set through getMainLevel().
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("hud_bench_level"))));
  Ptr<GameObject> camera(new GameObject(Name32("hud_bench_camera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraComponent()));
  // The level is given a raw pointer; the local Ptr keeps the camera alive until the function
  // returns, after the main level has been replaced.
  LevelManager::getInstance()->getMainLevel()->setActiveCamera(camera.get());
  // The physics scene is a process-wide singleton, so it is emptied of whatever an earlier user
  // left in it.
  PhysicsScene::getInstance()->clear();
  world.hud->fillHintMarkerPool();
  std::vector<Ptr<GameObject>> hinted;
  for (int i = 0; i < 8; ++i)
  {
    Ptr<GameObject> object(new GameObject(Name32(("hud_bench_hinted_" + std::to_string(i)).c_str())));
    // The objects stand in a row 600 units ahead, with x from -200 to 150 in steps of 50. The
    // outermost is about 18 degrees off the viewing axis.
    object->setWorldPosition(glm::vec3(-200.0f + 50.0f * static_cast<float>(i), 0.0f, 600.0f));
    object->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(object.get(), nullptr)));
    object->getComponent<Vantrel::HintComponent>().getLive()->load();
    hinted.push_back(object);
  }
  // An update of zero seconds gives the objects their markers before timing starts, so the loop
  // measures markers that already exist.
  world.hud->updateHintMarkers(0.0f, glm::vec3(0.0f), nullptr, false);
  // After SkipWithError the timed loop runs no iterations, so the function can go on to the
  // clean-up below without an early return.
  if (world.hud->hintMarkers.size() != 8u)
    p_State.SkipWithError("the eight hinted objects did not get their markers");
  auto* stats = world.player->findComponent<CharacterStatsComponent>();
  float health = 0.8f;
  for (auto _ : p_State)
  {
    health = health > 0.2f ? health - 0.01f : 0.8f;
    stats->setHealth(health);
    world.hud->updateHud(false, nullptr, nullptr, false, 1.0f / 60.0f);
    world.hud->updateHintMarkers(1.0f / 60.0f, glm::vec3(0.0f), nullptr, false);
  }
  // The hinted objects and the level are released here, while the HUD and the application still
  // exist; the world's destructor runs only on return.
  hinted.clear();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
BENCHMARK(BM_UpdateHudAndEightHintMarkers);

// The same world is built but not touched in the loop, which leaves the cost of the loop itself as
// the baseline for the HUD rows.
void BM_EmptyFrame(benchmark::State& p_State)
{
  HudBenchWorld world;
  float seconds = 0.0f;
  for (auto _ : p_State)
  {
    seconds += 1.0f / 60.0f;
    benchmark::DoNotOptimize(seconds);
  }
}
BENCHMARK(BM_EmptyFrame);

void BM_ShapeByObjectId(benchmark::State& p_State)
{
  HudBenchWorld world;
  // The id is built once outside the loop, so the row times the lookup alone.
  const ObjectID id(Name32(0x5c9dd2f6u)); // the energy bar's back layer, deep in the HUD sheet
  for (auto _ : p_State)
    benchmark::DoNotOptimize(world.shapes.getObjectByID(id));
}
BENCHMARK(BM_ShapeByObjectId);

void BM_ShapeByHeldPointer(benchmark::State& p_State)
{
  HudBenchWorld world;
  Tessel::UI3D::Shape* held = world.shapes.getObjectByID(ObjectID(Name32(0x5c9dd2f6u)));
  for (auto _ : p_State)
  {
    // Passing the pointer through DoNotOptimize makes the compiler treat it as used on each pass,
    // so the read through it stays in the loop.
    benchmark::DoNotOptimize(held);
    benchmark::DoNotOptimize(held->getScale());
  }
}
BENCHMARK(BM_ShapeByHeldPointer);
} // namespace

BENCHMARK_MAIN();
