// The drones' costs over the engine stand-in's ray-cast world, for 1, 10 and 50 drones:
// - a frame of every drone's AI, with raycasts and live allocations of movement per drone
//   and frame as counters (movement allocates nothing);
// - path-job throughput: every drone's job on the AI thread pool until the pool is idle;
// - the game thread's wait on a drone's path lock while its job runs, against the same
//   frame with the jobs withdrawn.
#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreThreadPool.h"
#include "TesselFoundationMemory.h"
#include "TesselMath2Util.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// A floor, a row of boxes, a master walking beside them and drones with bases behind them.
class DroneArena
{
public:
  explicit DroneArena(uint32_t p_Count)
  {
    // Every arena starts from the same random state, so runs with the same drone count draw the
    // same numbers.
    Tessel::Math2::Util::Detail::randomFloatState() = 20261u;
    // Has to come before the first makeCharacter, which adds its object to the main level.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("bench_drones"))));
    PhysicsScene* scene = PhysicsScene::getInstance();
    // The scene is shared by the whole process, so geometry from an earlier arena must go first.
    scene->clear();
    // Layout here is in world units while the scene takes physics units, so box corners are
    // scaled. The floor's distance of 0 needs no scaling.
    constexpr float kScale = PhysicsScene::kPhysicsUnitsPerWorldUnit;
    scene->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("floor"), 0xFFFFu);
    // Seven boxes, each 300 wide with gaps of 300 between them, from x = -1950 to 1950. They stand
    // at z = 400 to 500, between the drones at z = 0 and the master at z = 1000, so a straight
    // line from a drone to the master meets a box or a gap depending on x.
    for (int i = -3; i <= 3; ++i)
      scene->addBox(glm::vec3(600.0f * i - 150.0f, 0.0f, 400.0f) * kScale,
                    glm::vec3(600.0f * i + 150.0f, 1000.0f, 500.0f) * kScale, Name32("box"), 0xFFFFu);
    m_Master = makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 1000.0f), 2u);
    // One behaviour object serves every drone; what differs between drones is kept in each AI
    // component's behaviour data.
    m_Behavior = std::make_unique<Vantrel::BaseDroneAIBehavior>(&m_Desc);
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      // The step is 4000 / count, so 10 drones stand 400 apart from -2000 to 1600. A single drone
      // stands at -2000, and 2000 itself is not reached.
      const float x = -2000.0f + 4000.0f * static_cast<float>(i) / static_cast<float>(p_Count);
      Ptr<GameObject> drone = makeCharacter("drone", glm::vec3(x, 300.0f, 0.0f), 2u);
      auto* perception = new PerceptionComponent();
      perception->setPerceptionFlags(0x3u);
      perception->setVisualPerceptionRadius(3000.0f);
      // No direction has a cosine below -1, so this limit shuts out none of them.
      perception->setVisualPerceptionDirRangeCos(-1.0f);
      drone->addComponent(Ptr<GameObjectComponent>(perception));
      drone->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
      auto* ai = drone->findComponent<AIComponent>();
      // Started before the data is fetched: the base and master set below go into the data of the
      // running behaviour.
      ai->startBehavior(m_Behavior.get());
      auto* data = Vantrel::asDroneData(ai->getAIBehaviorData());
      data->setBasePosition(glm::vec3(x, 300.0f, -600.0f));
      data->setHasBase(true);
      // Must be the same name the master was created with above, as it is the only link to it
      // given here.
      data->setMasterName(Name32("char_hero"));
      m_Drones.push_back(drone);
    }
  }

  // Order matters. The behaviours stop first, then the pool drains, so no path job is still
  // running when the drones, the level and the scene geometry it may use are released.
  ~DroneArena()
  {
    for (const Ptr<GameObject>& drone : m_Drones)
      drone->findComponent<AIComponent>()->stopBehavior();
    Application::getAIThreadPool()->waitUntilIdle();
    m_Drones.clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    PhysicsScene::getInstance()->clear();
  }

  void frame(float p_Seconds)
  {
    ++m_Frame;
    // The master sways 800 units to each side along x, at most about 8 units a frame. A full swing
    // takes about 628 frames, or 21 seconds at 30 frames a second, so the drones' goal keeps
    // changing.
    m_Master->setWorldPosition(glm::vec3(800.0f * std::sin(0.01f * static_cast<float>(m_Frame)), 0.0f, 1000.0f));
    for (const Ptr<GameObject>& drone : m_Drones)
      drone->findComponent<AIComponent>()->updateAI(p_Seconds);
    // A second pass, so no controller ends its frame until the AI of every drone has run.
    for (const Ptr<GameObject>& drone : m_Drones)
      drone->findComponent<CharacterControllerComponent>()->endFrame(p_Seconds);
  }

  // The index is not checked and must be below count(). The pointer is not owned by the caller.
  Vantrel::BaseDroneAIBehaviorData* data(size_t p_Index) const
  {
    return Vantrel::asDroneData(m_Drones[p_Index]->findComponent<AIComponent>()->getAIBehaviorData());
  }
  size_t count() const { return m_Drones.size(); }
  Vantrel::BaseDroneAIBehavior& behavior() { return *m_Behavior; }

private:
  // Builds the components the benchmarks look up later and adds the object to the main level,
  // which must already be set. The stats component has to be attached before faction and health
  // are written through it.
  static Ptr<GameObject> makeCharacter(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Faction)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->setWorldPosition(p_Position);
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    return object;
  }

  // The behaviour is given this object's address, so it is declared first and destroyed after the
  // behaviour.
  Vantrel::BaseDroneAIBehaviorDesc m_Desc;
  std::unique_ptr<Vantrel::BaseDroneAIBehavior> m_Behavior;
  Ptr<GameObject> m_Master;
  std::vector<Ptr<GameObject>> m_Drones;
  uint64_t m_Frame = 0u;
};

void BM_DroneFrame(benchmark::State& p_State)
{
  DroneArena arena(static_cast<uint32_t>(p_State.range(0)));
  // One simulated second of warm-up, with the jobs finished after every frame, keeps the drones'
  // start out of the timing and the ray count.
  for (int i = 0; i < 30; ++i)
  {
    arena.frame(1.0f / 30.0f);
    Application::getAIThreadPool()->waitUntilIdle();
  }
  // The ray count is a running total, so only the difference over the loop belongs to this
  // benchmark.
  const uint64_t raysBefore = PhysicsScene::getRaycastCount();
  uint64_t frames = 0u;
  for (auto _ : p_State)
  {
    arena.frame(1.0f / 30.0f);
    // Inside the timed loop on purpose: the frame's time and rays include its path jobs, and no
    // backlog builds up from frame to frame.
    Application::getAIThreadPool()->waitUntilIdle();
    ++frames;
  }
  // The divisor is frames times drones: 5,000 rays over 100 frames of 10 drones give 5.
  const double perDroneFrame = static_cast<double>(frames) * static_cast<double>(arena.count());
  p_State.counters["raycasts_per_drone_frame"] =
      static_cast<double>(PhysicsScene::getRaycastCount() - raysBefore) / perDroneFrame;
}
BENCHMARK(BM_DroneFrame)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// Movement alone, with the live allocation count around it: a change would mean movement
// keeps memory it allocated.
void BM_DroneMovement(benchmark::State& p_State)
{
  DroneArena arena(static_cast<uint32_t>(p_State.range(0)));
  for (int i = 0; i < 30; ++i)
    arena.frame(1.0f / 30.0f);
  // The live count covers the process, so a path job still running could change it during the
  // loop. The pool is drained once, and nothing in the loop offers new jobs.
  Application::getAIThreadPool()->waitUntilIdle();
  int64_t liveChange = 0;
  for (auto _ : p_State)
  {
    const uint64_t before = Tessel::Core::DefaultMemoryAllocator::getLiveAllocationCount();
    for (size_t i = 0u; i < arena.count(); ++i)
    {
      Vantrel::BaseDroneAIBehaviorData* data = arena.data(i);
      // Written before every call, so each one starts from the same wish whatever the last one
      // left behind.
      data->m_DesiredMove = glm::vec3(300.0f, 0.0f, 0.0f);
      arena.behavior().applyMovement(data, 1.0f / 30.0f);
    }
    // Both counts are made signed before subtracting, because the number may fall: from 100 to 98
    // must give -2 and not a huge unsigned value.
    liveChange += static_cast<int64_t>(Tessel::Core::DefaultMemoryAllocator::getLiveAllocationCount()) - static_cast<int64_t>(before);
  }
  p_State.counters["live_allocations_change"] = static_cast<double>(liveChange);
}
BENCHMARK(BM_DroneMovement)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_PathJobThroughput(benchmark::State& p_State)
{
  DroneArena arena(static_cast<uint32_t>(p_State.range(0)));
  // Each drone gets one full frame before its job is offered directly, and that frame's own jobs
  // finish outside the timing.
  arena.frame(1.0f / 30.0f);
  Application::getAIThreadPool()->waitUntilIdle();
  Level* level = LevelManager::getInstance()->getMainLevel();
  for (auto _ : p_State)
  {
    // Offers the jobs without running the drones' AI, so the loop times only queueing and path
    // work. The pool is idle before each round, so no job is offered again while it still runs.
    for (size_t i = 0u; i < arena.count(); ++i)
      level->tryEnqueueAIJob(&arena.data(i)->m_PathJob);
    Application::getAIThreadPool()->waitUntilIdle();
  }
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * static_cast<int64_t>(arena.count()));
}
BENCHMARK(BM_PathJobThroughput)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The game thread's wait on each drone's path lock (what followPath takes) right after the
// jobs are offered: arg 1 lets them run, arg 0 withdraws them first.
void BM_PathLockWait(benchmark::State& p_State)
{
  DroneArena arena(50u);
  const bool jobsRun = p_State.range(0) != 0;
  Level* level = LevelManager::getInstance()->getMainLevel();
  double waited = 0.0;
  for (auto _ : p_State)
  {
    for (size_t i = 0u; i < arena.count(); ++i)
      level->tryEnqueueAIJob(&arena.data(i)->m_PathJob);
    // With the jobs withdrawn, the loop below takes the same locks with nobody competing, which
    // gives the cost of the locking and the clock reads alone.
    if (!jobsRun)
    {
      for (size_t i = 0u; i < arena.count(); ++i)
        arena.data(i)->releasePathJob();
    }
    for (size_t i = 0u; i < arena.count(); ++i)
    {
      const auto start = std::chrono::steady_clock::now();
      // The clock is read again once the lock is held, so only the wait is added up. The lock is
      // released at the end of each pass, so one drone's lock at most is held at a time.
      Tessel::Foundation::ScopedCriticalSection lock(arena.data(i)->m_PathLock);
      waited += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    // Jobs left over from this frame would blur the next one's waits. The drain counts towards the
    // benchmark's time but not towards the waited sum.
    Application::getAIThreadPool()->waitUntilIdle();
  }
  // The sum over all 50 locks of a frame, not the wait per lock: 100 here means 2 microseconds a
  // drone.
  p_State.counters["lock_wait_us_per_frame"] = waited / static_cast<double>(p_State.iterations());
}
BENCHMARK(BM_PathLockWait)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
