// What the main level's meshes cost the ray-cast world: floor probes (straight down, 750 long,
// as the combat rules' ledge guard makes them) and lines of sight (level, 2000 long, in every
// direction, as the AI's wall tests make them), 256 rays a round from points in the arena, in
// the shipped "ui_demo" level (argument 1) and in a level without meshes (argument 0).
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselFoundationGlobals.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class RaycastLevel
{
public:
  explicit RaycastLevel(bool p_Shipped)
  {
    using Globals = Tessel::Foundation::Globals;
    Globals::setGlobalString(Globals::kGlobalStringDataRoot, Tessel::Foundation::String(TESSEL_BENCH_DATA_DIR "/"));
    PhysicsScene::getInstance()->clear();
    const Name32 name(p_Shipped ? "ui_demo" : "bench_empty_level");
    LevelManager::getInstance()->createLevel(name);
    LevelManager::getInstance()->setMainLevelName(name);
    // Points spread over the arena (walls at +-1500) by a fixed sequence.
    uint32_t state = 20260u;
    const auto next = [&state]() {
      state = state * 1664525u + 1013904223u;
      return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    for (int ray = 0; ray < 256; ++ray)
    {
      m_Points.push_back(glm::vec3(next() * 2800.0f - 1400.0f, 150.0f, next() * 2800.0f - 1400.0f));
      const float angle = next() * 6.2831853f;
      m_Directions.push_back(glm::vec3(std::sin(angle), 0.0f, std::cos(angle)));
    }
  }
  ~RaycastLevel()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    PhysicsScene::getInstance()->clear();
  }

  std::vector<glm::vec3> m_Points;
  std::vector<glm::vec3> m_Directions;
};

void BM_LevelFloorProbes(benchmark::State& p_State)
{
  RaycastLevel level(p_State.range(0) != 0);
  uint32_t found = 0u;
  for (auto _ : p_State)
  {
    for (const glm::vec3& point : level.m_Points)
    {
      float height = 0.0f;
      found += PhysXHelper::findNearestFloorBelow(point, height, 750.0f, 0x7FFFFFF7u, nullptr) ? 1u : 0u;
    }
    benchmark::DoNotOptimize(found);
  }
  p_State.counters["hits/round"] = static_cast<double>(found) / static_cast<double>(p_State.iterations());
}
BENCHMARK(BM_LevelFloorProbes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_LevelLinesOfSight(benchmark::State& p_State)
{
  RaycastLevel level(p_State.range(0) != 0);
  uint32_t blocked = 0u;
  for (auto _ : p_State)
  {
    for (size_t ray = 0u; ray < level.m_Points.size(); ++ray)
      blocked += PhysXHelper::distanceToGeometry(level.m_Points[ray], level.m_Directions[ray], false, 2000.0f, nullptr,
                                                 0x4000801Bu, false) >= 0.0f
                     ? 1u
                     : 0u;
    benchmark::DoNotOptimize(blocked);
  }
  p_State.counters["hits/round"] = static_cast<double>(blocked) / static_cast<double>(p_State.iterations());
}
BENCHMARK(BM_LevelLinesOfSight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
