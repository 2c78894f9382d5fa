/*
 * Each test gets clean process-wide managers: SetUp and TearDown reset the level, path finder, AI
 * groups and skills, and the log listener is borrowed for the length of the test. A test adjusts
 * m_Desc first, then spawnEnemy builds the shared behaviour from it and starts it on a new actor.
 * From there settle and hitBy push events into that actor's AIComponent, and step moves time
 * forward for all the enemies together. State changes come back through an event connection to the
 * recorder that each enemy owns.
 */
#pragma once
// A small world for the enemy behaviour: a main level with a player and enemies that run
// one shared behaviour, the engine clock the enemy stamps its times with, a navigation graph
// and a recorder of the state changes each enemy raises.

#include "VTBaseEnemyAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace VTBaseEnemyTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::BaseEnemyAIBehavior;
using Vantrel::BaseEnemyAIBehaviorData;
using Vantrel::BaseEnemyAIBehaviorDesc;
using Vantrel::eEnemyState;

// The state changes one actor raised, in order.
struct StateRecorder
{
  struct Change
  {
    eEnemyState from;
    eEnemyState to;
  };
  bool onStateChanged(EventArgs& p_Args)
  {
    // Arguments of another type fail the cast and leave the record untouched.
    if (const auto* args = dynamic_cast<const AIBehaviorStateChangedEventArgs*>(&p_Args))
      changes.push_back(Change{static_cast<eEnemyState>(args->getOldState()),
                               static_cast<eEnemyState>(args->getNewState())});
    return false;
  }
  // Drops the old states: Idle to Attack, then Attack to ReturnToBase, gives {Attack,
  // ReturnToBase}.
  std::vector<eEnemyState> targets() const
  {
    std::vector<eEnemyState> states;
    for (const Change& change : changes)
      states.push_back(change.to);
    return states;
  }
  std::vector<Change> changes;
};

struct Enemy
{
  Ptr<GameObject> object;
  // Held on the heap because the event handler keeps its raw address, which must stay the same
  // when the Enemy is moved into m_Enemies.
  std::unique_ptr<StateRecorder> recorder = std::make_unique<StateRecorder>();

  GameObject* get() const { return object.get(); }
  // This and the accessors below dereference without a check, so the component must still be on
  // the object.
  AIComponent& ai() const { return *object->findComponent<AIComponent>(); }
  ActorControllerComponent& actor() const { return *object->findComponent<ActorControllerComponent>(); }
  CharacterStatsComponent& stats() const { return *object->findComponent<CharacterStatsComponent>(); }
  CombatGearComponent& gear() const { return *object->findComponent<CombatGearComponent>(); }
  BaseEnemyAIBehaviorData& data() const { return *Vantrel::asEnemyData(ai().getAIBehaviorData()); }
  eEnemyState state() const { return data().getState(); }
};

class EnemyWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The behaviours draw from the game's generators: every test starts them at one seed.
    Tessel::Math2::Util::Detail::randomFloatState() = 7u;
    Tessel::Math2::Util::Detail::randomIntState() = 7u;
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("enemy_level"))));
    ClockManager::getInstance()->createClock(BaseEnemyAIBehavior::kEngineClockName);
    PathFinder::getInstance()->clear();
    AIGroupBehaviorManager::getInstance()->clear();
    SkillManager::getInstance()->clear();
    // The lambda captures this fixture, so TearDown has to put the previous listener back before
    // the fixture dies.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Log.push_back(std::string(p_Entry.text.c_str()));
    });
    m_Desc.setToDefault();
    m_Desc.setName(Name32("test_enemy"));
    // Needs the main level set above, since makeCharacter adds the object to it.
    player = makeCharacter("char_hero", glm::vec3(0.0f, 0.0f, 2000.0f), 1u);
  }

  void TearDown() override
  {
    GameObject::ms_LineOfSightTest = nullptr;
    GameMessageManager::getInstance()->clear();
    // Behaviours stop while the recorders and the shared behaviour, both reached by raw pointer,
    // still exist. Because ai() is dereferenced here, a test that destroys an enemy's object or AI
    // component must first take that enemy out of m_Enemies.
    for (Enemy& enemy : m_Enemies)
      enemy.ai().stopBehavior();
    m_Enemies.clear();
    m_Behavior.reset();
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    ClockManager::getInstance()->clear();
    PathFinder::getInstance()->clear();
    AIGroupBehaviorManager::getInstance()->clear();
    SkillManager::getInstance()->clear();
  }

  // Builds what player and enemies have in common. There is no AI component, which spawnEnemy
  // adds, and no skeleton, which a test adds when it needs animations.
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

  // The shared behaviour, made from the description on first use.
  BaseEnemyAIBehavior& behavior()
  {
    if (!m_Behavior)
    {
      // Runs once per test, so description values meant for initFromDescription must be set before
      // the first spawnEnemy or behavior() call.
      m_Behavior = std::make_unique<BaseEnemyAIBehavior>(&m_Desc);
      m_Behavior->initFromDescription(m_Desc);
    }
    return *m_Behavior;
  }

  Enemy& spawnEnemy(const char* p_Name, const glm::vec3& p_Position)
  {
    Enemy enemy;
    enemy.object = makeCharacter(p_Name, p_Position, 2u);
    enemy.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    // Connected before startBehavior, so a state change raised during the start would be recorded
    // too.
    enemy.object->connect(AIBehavior::EventAIBehaviorStateChanged,
                          EventHandler::bind<&StateRecorder::onStateChanged>(enemy.recorder.get()));
    m_Enemies.push_back(std::move(enemy));
    Enemy& added = m_Enemies.back();
    // The engine initialises each actor's data from the data description before init.
    Vantrel::BaseEnemyAIBehaviorDataDesc dataDesc;
    // Uses the stored element, as the local enemy has been moved from.
    added.ai().startBehavior(&behavior(), &dataDesc);
    return added;
  }

  // Marks where the enemy stands as its home (the arrival event of its first placement).
  void settle(Enemy& p_Enemy)
  {
    EventArgs arrival(p_Enemy.get(), ActorControllerComponent::EventTargetPositionReached, 0u);
    p_Enemy.ai().sendEvent(arrival);
  }

  // Carries no skill instance; a test in which the skill matters calls sendHitBySkill itself.
  void hitBy(Enemy& p_Enemy, GameObject* p_Attacker)
  {
    p_Enemy.ai().sendHitBySkill(p_Attacker, nullptr, nullptr);
  }

  // One frame: the engine clock, the path finder's answers, then every enemy's AI.
  void step(float p_Seconds = 0.1f)
  {
    ClockManager::getInstance()->getClock(BaseEnemyAIBehavior::kEngineClockName)->advance(p_Seconds);
    // Runs before the AI updates, so a path requested during updateAI is answered in the next step
    // at the earliest.
    PathFinder::getInstance()->processRequests();
    for (Enemy& enemy : m_Enemies)
    {
      // The skeleton is optional and advances first, so the AI sees this frame's animation
      // progress.
      if (auto* skeleton = enemy.get()->findComponent<SkeletalAnimationComponent>())
        skeleton->update(p_Seconds);
      enemy.ai().updateAI(p_Seconds);
    }
  }

  size_t countLog(const std::string& p_Text) const
  {
    size_t count = 0u;
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    for (const std::string& line : m_Log)
      count += line.find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }

  BaseEnemyAIBehaviorDesc m_Desc;
  std::unique_ptr<BaseEnemyAIBehavior> m_Behavior;
  // A deque, because push_back leaves references to its elements valid: a test can hold one Enemy&
  // while it spawns another.
  std::deque<Enemy> m_Enemies;
  Ptr<GameObject> player;
  std::vector<std::string> m_Log;
  Log::Listener m_PreviousListener;
};
} // namespace VTBaseEnemyTest
