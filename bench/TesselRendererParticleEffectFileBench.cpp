// Particle effect files and emitter setters: loading and saving 300 effect files on a temporary
// data root, and 10,000 emitter setter calls with live effect components on the main level
// against none.
#include "TesselCoreLevel.h"
#include "TesselCoreParticleEngineCalls.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselFoundationGlobals.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselRendererLogging.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace PS = Tessel::ParticleSystem;
namespace TF = Tessel::Foundation;

namespace
{
constexpr uint32_t kEffectCount = 300u;
constexpr uint32_t kSetterCalls = 10000u;

// The definitions on a fresh temporary data root for one benchmark.
class BenchDefinitions
{
public:
  BenchDefinitions()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel_particle_bench_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    m_Root = made != nullptr ? std::string(made) + "/" : std::string();
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError);
    TF::Globals::logStream().setPrintLevel(6u);
    TF::Globals::setGlobalString(TF::Globals::kGlobalStringDataRoot, m_Root.c_str());
    PS::DefinitionCapacities capacities;
    capacities.emitters = 2048u;
    capacities.effects = 512u;
    PS::initDefinitions(capacities);
  }
  ~BenchDefinitions()
  {
    PS::shutdownDefinitions(true);
    TF::Globals::setGlobalString(TF::Globals::kGlobalStringDataRoot, "./");
    std::error_code error;
    if (!m_Root.empty())
      std::filesystem::remove_all(m_Root, error);
  }
  bool valid() const { return !m_Root.empty(); }

private:
  std::string m_Root;
};

// 300 effects with three emitters and a force field each.
void createEffects()
{
  for (uint32_t i = 0u; i < kEffectCount; ++i)
  {
    const TF::Ref effect = PS::ParticleFX::create(TF::Name32(("bench_effect_" + std::to_string(i)).c_str()));
    for (uint32_t e = 0u; e < 3u; ++e)
    {
      const TF::Ref emitter = PS::Emitter::create(TF::Name32(("bench_emitter_" + std::to_string(e)).c_str()));
      PS::Emitter::setRadius(emitter, 10.0f + static_cast<float>(e));
      PS::ParticleFX::addEmitter(effect, emitter);
    }
  }
}
} // namespace

static void BM_SaveEffectFiles(benchmark::State& p_State)
{
  BenchDefinitions definitions;
  if (!definitions.valid())
  {
    p_State.SkipWithError("no temporary directory");
    return;
  }
  createEffects();
  for (auto _ : p_State)
    benchmark::DoNotOptimize(PS::ParticleFX::saveEffects(false));
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * kEffectCount);
}
BENCHMARK(BM_SaveEffectFiles)->Unit(benchmark::kMillisecond);

static void BM_LoadEffectFiles(benchmark::State& p_State)
{
  BenchDefinitions definitions;
  if (!definitions.valid())
  {
    p_State.SkipWithError("no temporary directory");
    return;
  }
  createEffects();
  PS::ParticleFX::saveEffects(false);
  for (auto _ : p_State)
  {
    // Loading again updates the effects by name, so every iteration reads all 300 files.
    PS::ParticleFX::loadEffects();
    benchmark::DoNotOptimize(PS::ParticleFX::Pool::ms_ActiveObjectCount);
  }
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * kEffectCount);
}
BENCHMARK(BM_LoadEffectFiles)->Unit(benchmark::kMillisecond);

// Argument: the number of effect components on the main level, half of them showing the
// emitter's effect (0: no main level at all).
static void BM_EmitterSetters(benchmark::State& p_State)
{
  BenchDefinitions definitions;
  const uint32_t componentCount = static_cast<uint32_t>(p_State.range(0));
  using namespace Tessel::Core;
  // The setters reach the main level's components through the engine's calls.
  ParticleEngineCalls::install();
  if (componentCount > 0u)
  {
    Ptr<Level> level(new Level(TF::Name32("bench_level")));
    for (uint32_t i = 0u; i < componentCount; ++i)
    {
      Ptr<GameObject> object(new GameObject(TF::Name32(("bench_object_" + std::to_string(i)).c_str())));
      auto* component = new ParticleGpuEffectComponent();
      component->setGpuEffectName(TF::Name32(i % 2u == 0u ? "bench_effect" : "other_effect"));
      object->addComponent(Ptr<GameObjectComponent>(component));
      level->addObject(object);
    }
    LevelManager::getInstance()->setMainLevel(level);
  }
  const TF::Ref effect = PS::ParticleFX::create(TF::Name32("bench_effect"));
  const TF::Ref emitter = PS::Emitter::create(TF::Name32("bench_emitter"));
  PS::ParticleFX::addEmitter(effect, emitter);
  for (auto _ : p_State)
  {
    for (uint32_t i = 0u; i < kSetterCalls; ++i)
      PS::Emitter::setFlowStrength(emitter, static_cast<float>(i));
    PS::ms_EmittersPendingUpload.clear();
  }
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * kSetterCalls);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  ParticleEngineCalls::uninstall();
}
BENCHMARK(BM_EmitterSetters)->Arg(0)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
