// The HUD's per-frame update over the shipped HUD sheets (read from the data directory) beside
// an empty frame, and a shape looked up by its ObjectID, as the HUD does on every use, beside
// a held pointer.
#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselCoreGameObject.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class HudBenchWorld
{
public:
  HudBenchWorld()
  {
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                                 TESSEL_BENCH_DATA_DIR "/");
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Bench"));
    application->setApplicationModule(module);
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
    gameplay.m_PlayerStats = player->getComponent<CharacterStatsComponent>();
    hud = std::make_unique<Vantrel::HUD3D>();
    hud->refreshHud(true, false, false, nullptr, nullptr);
  }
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
    stats->setHealth(health);
    world.hud->updateHud(false, nullptr, nullptr, false, 1.0f / 60.0f);
  }
}
BENCHMARK(BM_UpdateHud);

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
    benchmark::DoNotOptimize(held);
    benchmark::DoNotOptimize(held->getScale());
  }
}
BENCHMARK(BM_ShapeByHeldPointer);
} // namespace

BENCHMARK_MAIN();
