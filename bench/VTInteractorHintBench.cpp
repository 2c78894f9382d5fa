// The interactor hint update over the hint sheet's ten panels with 10 and 1,000 tracked
// interactors around the camera, run on the calling thread and as the key-driven state's pool
// job; and the keyboard prompt adjustment of a text against a plain copy of the same text.
#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreThreadPool.h"
#include "TesselFoundationGlobals.h"
#include "VTApplicationModule.h"
#include "VTInteractorHintWorld.h"
#include "VTMainGameState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// One step serves the hint update and the interpolators, so both advance by the same time in each
// iteration.
constexpr float kFrame = 1.0f / 30.0f;

struct HintBenchWorld
{
  explicit HintBenchWorld(uint32_t p_Interactors)
  {
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot, TESSEL_BENCH_DATA_DIR "/");
    // The world is made in the body, not as a direct member, because a member would be constructed
    // before the data root is set.
    world = std::make_unique<VantrelTest::InteractorHintWorld>();
    for (uint32_t i = 0u; i < p_Interactors; ++i)
    {
      // The angles split a full circle evenly, while the radius cycles through twenty rings from
      // 300 to 2200 units. With 10 interactors only the rings up to 1200 are used; with 1,000 each
      // ring holds fifty.
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(p_Interactors);
      const float radius = 300.0f + static_cast<float>(i % 20u) * 100.0f;
      world->addInteractor(("bench_interactor_" + std::to_string(i)).c_str(),
                           glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle)), static_cast<uint8_t>(i % 5u));
    }
    // Distances and tracking are taken once, after the last interactor is added, so the loops run
    // over a fixed set.
    world->level->cacheCameraDistances();
    world->level->trackPlayerInteractions();
  }
  std::unique_ptr<VantrelTest::InteractorHintWorld> world;
};

void BM_InteractorHintsSerial(benchmark::State& p_State)
{
  HintBenchWorld bench(static_cast<uint32_t>(p_State.range(0)));
  for (auto _ : p_State)
  {
    bench.world->gameplay->updateInteractorHints(kFrame);
    InterpolatorManager::getInstance()->update(kFrame);
  }
  // An iteration counts as one item per interactor, so the item rate of the 10 and 1,000 rows can
  // be compared directly.
  p_State.SetItemsProcessed(p_State.iterations() * p_State.range(0));
}
BENCHMARK(BM_InteractorHintsSerial)->Arg(10)->Arg(1000);

// As the key-driven state runs it: one reused job on the engine's pool, waited for.
void BM_InteractorHintsPoolJob(benchmark::State& p_State)
{
  HintBenchWorld bench(static_cast<uint32_t>(p_State.range(0)));
  ThreadPool* pool = Application::getFastPathSkeletalAnimThreadPool();
  ThreadPoolJobDelegateBased job(Name32("updateInteractorHints"));
  Vantrel::HardCodedGameplay* gameplay = bench.world->gameplay;
  // The job is declared after the world whose gameplay pointer it captures, so it is destroyed
  // first.
  job.setDelegate([gameplay](void*) { gameplay->updateInteractorHints(kFrame); });
  for (auto _ : p_State)
  {
    pool->tryEnqueue(&job);
    // The wait lets the same job be enqueued again in the next iteration, and keeps the
    // interpolators from moving while the update is still running on a worker.
    pool->wait(&job);
    InterpolatorManager::getInstance()->update(kFrame);
  }
  p_State.SetItemsProcessed(p_State.iterations() * p_State.range(0));
}
BENCHMARK(BM_InteractorHintsPoolJob)->Arg(10)->Arg(1000);

const char* const kPromptText = "Hold <img image=gui_buttons:btn_lb_64 scale=0.7> to block and push "
                                "<img image=gui_buttons:thumb_r_64 scale=0.7> to pick a limb";

struct PromptBenchWorld
{
  PromptBenchWorld()
  {
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    application->setApplicationModule(module);
    // The global points at a member of this struct, so the destructor has to clear it before that
    // member goes.
    Globals::inputSystem = &input;
    input.setInputDeviceTypeUsedLast(1u);
    keys = std::make_unique<Vantrel::MainGameState>(nullptr);
    keys->getBindingSet(0u, 1u) = {{"KC_MOUSE2", "VK_ATTACK_BLOCK"}, {"KC_1", "VK_LOCK_NEXT_LIMB_WEST"}, {"KC_3", "VK_LOCK_NEXT_LIMB_EAST"}};
    Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_HINT_TUTORIAL_34"), kPromptText);
  }
  // The key-driven state is destroyed while the input system and the application it was made under
  // are still there.
  ~PromptBenchWorld()
  {
    keys.reset();
    Globals::inputSystem = nullptr;
    delete application;
  }
  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Next::InputSystem input;
  std::unique_ptr<Vantrel::MainGameState> keys;
};

void BM_AdjustTextPrompt(benchmark::State& p_State)
{
  PromptBenchWorld world;
  // The id is made outside the loop, so only the adjustment of the text is timed.
  const ObjectID id(Name32("ID_HINT_TUTORIAL_34"));
  for (auto _ : p_State)
    benchmark::DoNotOptimize(Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener->adjustText(id));
}
BENCHMARK(BM_AdjustTextPrompt);

// What every text costs anyway: its localised text copied once.
void BM_PlainTextCopy(benchmark::State& p_State)
{
  PromptBenchWorld world;
  for (auto _ : p_State)
  {
    // The string is constructed and destroyed in each iteration, so its allocation is part of the
    // cost, as is building the Name32.
    Tessel::Foundation::String copy = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32("ID_HINT_TUTORIAL_34"));
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_PlainTextCopy);
} // namespace

BENCHMARK_MAIN();
