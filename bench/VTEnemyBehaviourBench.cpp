// The per-frame cost of the enemy families: one AI update of every actor, for 100 and 500
// actors of mixed families, beside the same number of actors running the plain enemy base;
// and one turret's scan for a target among 10, 100 and 1,000 characters.
#include "VTAIBehaviors.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTimer.h"
#include "TesselMath2Util.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// A level with a player and actors in a ring around it, each running one of the behaviours
// in turn.
class EnemyArena
{
public:
  EnemyArena(uint32_t p_Count, bool p_Mixed)
  {
    // The same start for every arena, so the mixed and the plain runs draw from the same random
    // sequence.
    Tessel::Math2::Util::Detail::randomFloatState() = 20260u;
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("bench_arena"))));
    // frame() looks this clock up by name and advances it, so it has to exist before the first
    // frame.
    ClockManager::getInstance()->createClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName);
    m_Player = makeCharacter("char_hero", glm::vec3(0.0f), 1u);
    if (p_Mixed)
    {
      // Thirteen families, handed out in turn by the index modulo 13. With 100 actors the first
      // nine families get 8 each and the other four get 7; with 500 the first six get 39 and the
      // rest 38. Adding or reordering entries changes the mix and so the measured time.
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorAggressive>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorPassive>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorHeavy>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorAgile>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorSecurityAgile>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorGovernmentPatrol>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorZombie>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorGeneral>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorRoboticDog>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorNanomass>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorNanoBeast>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorRobot>(nullptr));
      m_Behaviors.push_back(std::make_unique<Vantrel::EnemyAIBehaviorTurret>(nullptr));
    }
    else
    {
      // With a single entry the modulo below is always 0, so every actor runs the plain base.
      m_Behaviors.push_back(std::make_unique<Vantrel::BaseEnemyAIBehavior>(nullptr));
    }
    // A count of zero skips the loop and with it the division by p_Count. TurretRange relies on
    // this to get a level, a clock and a player without any actors.
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(p_Count);
      Ptr<GameObject> actor = makeCharacter("enemy", glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * 600.0f, 2u);
      actor->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
      auto* ai = actor->findComponent<AIComponent>();
      Vantrel::BaseEnemyAIBehavior& behavior = *m_Behaviors[i % m_Behaviors.size()];
      // Actors of one family share the behaviour object, which must therefore outlive every
      // component running it.
      ai->startBehavior(&behavior);
      // An actor whose data is not enemy data still joins the arena, but without the preset target
      // and home.
      if (auto* data = Vantrel::asEnemyData(ai->getAIBehaviorData()))
      {
        Ptr<AIBehaviorDataDesc> desc = behavior.createAIBehaviorDataDesc();
        // The description is applied first, so it cannot overwrite the target and the home
        // position set after it.
        data->initFromDescription(*desc);
        data->setTarget(m_Player.get(), true);
        // Marks the home as already taken, so the starting place in the ring serves as home.
        data->m_HomeCaptured = true;
        data->m_HomePosition = actor->getWorldPosition();
      }
      m_Actors.push_back(actor);
    }
  }
  // Components refer to the behaviours, so they are stopped before m_Behaviors is cleared. The
  // level and the clocks belong to process-wide managers and are reset for the next arena.
  ~EnemyArena()
  {
    for (const Ptr<GameObject>& actor : m_Actors)
      actor->findComponent<AIComponent>()->stopBehavior();
    m_Actors.clear();
    m_Behaviors.clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    ClockManager::getInstance()->clear();
  }

  void frame(float p_Seconds)
  {
    // Advanced once and before any actor updates, so all actors of a frame see the same clock
    // time. Driving it by the passed step also keeps the simulated time apart from the machine's
    // speed.
    ClockManager::getInstance()->getClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName)->advance(p_Seconds);
    for (const Ptr<GameObject>& actor : m_Actors)
      actor->findComponent<AIComponent>()->updateAI(p_Seconds);
  }

  // Public because TurretRange also fills its level through it. It adds the object to the main
  // level, so that level must be set, and the stats component has to be attached before it is
  // written to.
  Ptr<GameObject> makeCharacter(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Faction)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->setWorldPosition(p_Position);
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    return object;
  }

private:
  Ptr<GameObject> m_Player;
  std::vector<std::unique_ptr<Vantrel::BaseEnemyAIBehavior>> m_Behaviors;
  std::vector<Ptr<GameObject>> m_Actors;
};

// A turret on its rig with characters spread over the half of its view in front of the
// barrel (half of them hostile, all drawn last frame), scanning without a target.
class TurretRange
{
public:
  // The arena is the first member and so is built first, which puts the main level in place for
  // the characters made here. The turret has faction 1, like the arena's player.
  explicit TurretRange(uint32_t p_Count) : m_Arena(0u, false), m_Behavior(nullptr)
  {
    m_Turret = m_Arena.makeCharacter("turret", glm::vec3(0.0f), 1u);
    // The raw pointer is kept to reach the skeleton after the component has been handed over to
    // the turret.
    auto* model = new ModelComponent();
    m_Turret->addComponent(Ptr<GameObjectComponent>(model));
    // The rig bone and the components are in place before the behaviour starts, so it finds a
    // complete turret.
    model->getSkeleton()->addBone(Vantrel::EnemyAIBehaviorTurret::kRigBone, glm::vec3(0.0f, 100.0f, 0.0f));
    m_Turret->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    m_Turret->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    m_Turret->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    m_AI = m_Turret->findComponent<AIComponent>();
    m_AI->startBehavior(&m_Behavior);
    m_Data = dynamic_cast<Vantrel::EnemyAIBehaviorDataTurret*>(m_AI->getAIBehaviorData());
    // Run once with no time passing, so whatever it prepares is done before the timed scans.
    m_Behavior.updateNavigation(m_AI, m_Data, 0.0f);
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      // Yaw runs from -1.2 towards 1.2 radians, about 69 degrees to each side of -z. Ten
      // characters are 0.24 apart, and the last stands at 0.96.
      const float yaw = -1.2f + 2.4f * static_cast<float>(i) / static_cast<float>(p_Count);
      // Distances lie between 300 and 1799. Neighbours differ by 37 until the modulo wraps: index
      // 40 gives 1780 and index 41 gives 317. As 37 and 1500 share no factor, no distance repeats
      // within 1,000 characters, so near and far ones are mixed across the view.
      const float distance = 300.0f + static_cast<float>((i * 37u) % 1500u);
      Ptr<GameObject> character = m_Arena.makeCharacter(
          "character", glm::vec3(std::sin(yaw), 0.0f, -std::cos(yaw)) * distance + glm::vec3(0.0f, 130.0f, 0.0f),
          i % 2u == 0u ? 2u : 1u);
      character->setVisibleLastFrame(true);
    }
  }
  // The arena's destructor stops only its own actors, so the turret is stopped here. This body
  // runs before the members are destroyed, while m_Behavior still exists.
  ~TurretRange() { m_AI->stopBehavior(); }

  void scan()
  {
    // Each scan must start with no target and no crossing side; otherwise the result of the last
    // scan would carry over and later iterations could do different work from the first.
    m_Data->setTargetByName(Name32::Blank);
    m_Data->m_CrossingSide = 0u;
    m_Behavior.scanForTarget(m_AI, m_Data);
  }

private:
  // Declared first so that it is destroyed last: the level goes only after the turret's behaviour
  // and this class's own reference to it.
  EnemyArena m_Arena;
  Vantrel::EnemyAIBehaviorTurret m_Behavior;
  Ptr<GameObject> m_Turret;
  AIComponent* m_AI = nullptr;
  Vantrel::EnemyAIBehaviorDataTurret* m_Data = nullptr;
};

// The arena is built before the loop and torn down after it, so only the frames are timed. Both
// family benchmarks use it, which keeps everything but the choice of behaviours equal.
void runFrames(benchmark::State& p_State, bool p_Mixed)
{
  const auto count = static_cast<uint32_t>(p_State.range(0));
  EnemyArena arena(count, p_Mixed);
  for (auto _ : p_State)
    arena.frame(1.0f / 60.0f);
  // One item is one actor's update, so 60 frames of 500 actors count as 30,000 and the rates for
  // 100 and 500 actors can be compared.
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * count);
}

void BM_MixedFamiliesFrame(benchmark::State& p_State)
{
  runFrames(p_State, true);
}
BENCHMARK(BM_MixedFamiliesFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_PlainEnemyBaseFrame(benchmark::State& p_State)
{
  runFrames(p_State, false);
}
BENCHMARK(BM_PlainEnemyBaseFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_TurretTargetScan(benchmark::State& p_State)
{
  const auto count = static_cast<uint32_t>(p_State.range(0));
  TurretRange range(count);
  for (auto _ : p_State)
    range.scan();
  // One item is one character in the level, so an even rate across the three sizes would mean the
  // scan's cost grows in step with the crowd.
  p_State.SetItemsProcessed(static_cast<int64_t>(p_State.iterations()) * count);
}
BENCHMARK(BM_TurretTargetScan)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
