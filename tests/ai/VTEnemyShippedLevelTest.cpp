// The UI demo's enemy as the shipped data makes it: the level starts the behaviour its data
// names on the enemy, with the data's skills and skill selector and the data's first target
// and state, and in the level's frame (the AI, then the actors) the enemy throws at the player
// from where it stands, again once its strike interval has passed, and shows its reaction to the
// player's strike. Given a route in its level, it walks the route's waypoints one after the other
// over the level's navigation graph, facing the way it walks, and stands at the last one; sent
// home from there it walks back to where it stood and faces its base heading again.

#include "VTBaseEnemyAIBehavior.h"
#include "VTAIBehaviors.h"
#include "VTApplicationModule.h"
#include "VTEnemyAIBehaviorAggressive.h"

#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpawnedObjectPool.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselMath2Util.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using DataGlobals = Tessel::Foundation::Globals;

constexpr float kFrame = 1.0f / 30.0f;

template <class T>
void registerFamily(const char* p_Type)
{
  AIBehaviorManager::registerObjectFactory(new AIBehaviorManager::SpecializedFactory<T>(Name32(p_Type)));
}

class AiLevelShippedEnemy : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousRoot = DataGlobals::getGlobalStringID(DataGlobals::kGlobalStringDataRoot);
    // The tests run in a copy of the shipped data.
    DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, String((std::filesystem::current_path().string() + "/").c_str()));
    // What the data's libraries report, and the level's reports about the enemy (the level's
    // other objects want game components this program does not register).
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      const std::string text(p_Entry.text.c_str());
      const std::string file(p_Entry.file.c_str());
      if (p_Entry.level <= 3 &&
          (file.find("Library") != std::string::npos || text.find("'" + std::string(enemyName()) + "'") != std::string::npos))
        m_Reports.push_back(text);
    });
    ClockManager::getInstance()->createClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName);
    // The engine's generators draw the way out of a dodge; each test starts them where a fresh
    // program does, whatever the tests before it drew.
    m_PreviousRandomStates = {Tessel::Math2::Util::Detail::randomIntState(), Tessel::Math2::Util::Detail::randomFloatState()};
    Tessel::Math2::Util::Detail::randomIntState() = 42u;
    Tessel::Math2::Util::Detail::randomFloatState() = 42u;
    // The game registers its behaviour families at start-up; the shipped data has one of each, the
    // bosses and the hostile drones.
    registerFamily<Vantrel::EnemyAIBehaviorAggressive>("EnemyAIBehaviorAggressive");
    registerFamily<Vantrel::EnemyAIBehaviorPassive>("EnemyAIBehaviorPassive");
    registerFamily<Vantrel::EnemyAIBehaviorCombatPrototype>("EnemyAIBehaviorCombatPrototype");
    registerFamily<Vantrel::EnemyAIBehaviorCombatLimbsPrototype>("EnemyAIBehaviorCombatLimbsPrototype");
    registerFamily<Vantrel::EnemyAIBehaviorAgile>("EnemyAIBehaviorAgile");
    registerFamily<Vantrel::EnemyAIBehaviorHeavy>("EnemyAIBehaviorHeavy");
    registerFamily<Vantrel::EnemyAIBehaviorWorkerRanged>("EnemyAIBehaviorWorkerRanged");
    registerFamily<Vantrel::EnemyAIBehaviorRoboticDog>("EnemyAIBehaviorRoboticDog");
    registerFamily<Vantrel::EnemyAIBehaviorNanomass>("EnemyAIBehaviorNanomass");
    registerFamily<Vantrel::EnemyAIBehaviorSecurityAgile>("EnemyAIBehaviorSecurityAgile");
    registerFamily<Vantrel::EnemyAIBehaviorHazardFire>("EnemyAIBehaviorHazardFire");
    registerFamily<Vantrel::EnemyAIBehaviorZombie>("EnemyAIBehaviorZombie");
    registerFamily<Vantrel::EnemyAIBehaviorAndroid>("EnemyAIBehaviorAndroid");
    registerFamily<Vantrel::EnemyAIBehaviorStatue>("EnemyAIBehaviorStatue");
    registerFamily<Vantrel::EnemyAIBehaviorGovernmentPatrol>("EnemyAIBehaviorGovernmentPatrol");
    registerFamily<Vantrel::EnemyAIBehaviorNewGovernmentPatrol>("EnemyAIBehaviorNewGovernmentPatrol");
    registerFamily<Vantrel::EnemyAIBehaviorHunter>("EnemyAIBehaviorHunter");
    registerFamily<Vantrel::EnemyAIBehaviorScavenger>("EnemyAIBehaviorScavenger");
    registerFamily<Vantrel::EnemyAIBehaviorNanoBeast>("EnemyAIBehaviorNanoBeast");
    registerFamily<Vantrel::EnemyAIBehaviorRobot>("EnemyAIBehaviorRobot");
    registerFamily<Vantrel::EnemyAIBehaviorTurret>("EnemyAIBehaviorTurret");
    registerFamily<Vantrel::EnemyAIBehaviorGeneral>("EnemyAIBehaviorGeneral");
    registerFamily<Vantrel::BaseBossAIBehavior>("BaseBossAIBehavior");
    registerFamily<Vantrel::BossAIBehaviorSecurity>("BossAIBehaviorSecurity");
    registerFamily<Vantrel::BossAIBehaviorNanoMonster>("BossAIBehaviorNanoMonster");
    registerFamily<Vantrel::BossAIBehaviorGodmother>("BossAIBehaviorGodmother");
    registerFamily<Vantrel::BossAIBehaviorMarauder>("BossAIBehaviorMarauder");
    registerFamily<Vantrel::DroneAIBehaviorMelee>("DroneAIBehaviorMelee");
    registerFamily<Vantrel::DroneAIBehaviorRanged>("DroneAIBehaviorRanged");
    registerFamily<Vantrel::DroneAIBehaviorPlayer>("DroneAIBehaviorPlayer");
    // The game's quests, as its start-up loads them: they also install the level action that marks
    // a quest's item when the enemy is done with.
    {
      rapidjson::Document document;
      ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/QuestManager.bin", document));
      QuestManagerDesc quests;
      quests.initFromData(document);
      QuestManager::initFromDescription(quests, 1u);
    }
    for (const char* file : {"bin/SkillManager.bin", "bin/AIBehaviorManager.bin"})
    {
      rapidjson::Document document;
      ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(file, document)) << file;
      if (std::string(file) == "bin/SkillManager.bin")
        EXPECT_GT(SkillLibrary::load(document, file), 0u);
      else
        EXPECT_GT(AIBehaviorLibrary::load(document, file), 0u);
    }
    LevelManager* levels = LevelManager::getInstance();
    m_Level = levels->createLevel(Name32(levelName()));
    ASSERT_TRUE(levels->setMainLevelName(Name32(levelName())));
    // The player stands where the game puts it, at the level's origin.
    m_Player = Ptr<GameObject>(new GameObject(Name32("char_hero")));
    m_Player->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    m_Player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    m_Player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    m_Player->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    m_Level->addObject(m_Player);
    ASSERT_GT(LevelContent::load(*m_Level), 0u);
    m_Enemy = m_Level->getByName(Name32(enemyName()));
    ASSERT_NE(m_Enemy, nullptr);
  }
  // The shipped level and the enemy of it that a test plays against.
  virtual const char* levelName() const { return "ui_demo"; }
  virtual const char* enemyName() const { return "demo_enemy"; }

  void TearDown() override
  {
    if (m_Level != nullptr)
    {
      for (GameObjectComponent* component : m_Level->getGameObjectManager().getComponentArray(AIComponent::getComponentTypeName()))
        static_cast<AIComponent*>(component)->stopBehavior();
    }
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    AIBehaviorLibrary::clear();
    SkillLibrary::clear();
    SkillManager::getInstance()->clear();
    QuestManager::getInstance()->clear();
    GameMessageManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    PathFinder::getInstance()->clear();
    PhysicsSkeletonManager::getInstance()->clear();
    ClockManager::getInstance()->clear();
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, m_PreviousRoot);
    Tessel::Math2::Util::Detail::randomIntState() = m_PreviousRandomStates.first;
    Tessel::Math2::Util::Detail::randomFloatState() = m_PreviousRandomStates.second;
  }

  // The player as the game dresses it: the hero's description with the shipped player skills.
  ActorControllerComponent* dressShippedHero()
  {
    SpecialObjectDesc hero;
    hero.name = Name32("char_hero");
    hero.skillSelector = Name32("player_skills");
    SpecialGameplayObjectsManager::initFromDescription(*m_Player, hero);
    return m_Player->findComponent<ActorControllerComponent>();
  }
  // The level's frame as the application runs it: the AI decides, then the actors act.
  void frames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
    {
      ClockManager::getInstance()->getClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName)->advance(kFrame);
      m_Level->syncPhysicsCharacters();
      m_Level->updateAI(kFrame);
      m_Level->updateActors(kFrame);
    }
  }
  // The throws the enemy started, each with the target it was started at.
  std::vector<GameObject*> throws() const
  {
    std::vector<GameObject*> targets;
    for (const auto& activation : m_Enemy->findComponent<ActorControllerComponent>()->getSkillActivations())
    {
      if (activation.skill != nullptr && activation.skill->getName() == Name32("demo_enemy_throw"))
        targets.push_back(activation.target);
    }
    return targets;
  }

  String m_PreviousRoot;
  std::pair<uint32_t, uint32_t> m_PreviousRandomStates;
  Log::Listener m_PreviousListener;
  std::vector<std::string> m_Reports;
  Level* m_Level = nullptr;
  Ptr<GameObject> m_Player;
  GameObject* m_Enemy = nullptr;
};

TEST_F(AiLevelShippedEnemy, RunsItsDataBehaviourAndThrowsAtThePlayer)
{
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
  AIComponent* ai = m_Enemy->findComponent<AIComponent>();
  ASSERT_NE(ai, nullptr);
  ASSERT_NE(ai->getAIBehavior(), nullptr);
  EXPECT_EQ(ai->getAIBehavior(), AIBehaviorLibrary::get(Name32("demo_enemy_thrower")));
  EXPECT_EQ(m_Enemy->findComponent<ActorControllerComponent>()->getSkillSelector(),
            SkillLibrary::getSkillSelector(Name32("demo_enemy_skills")));
  auto* data = Vantrel::asEnemyData(ai->getAIBehaviorData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getState(), Vantrel::eEnemyState::Attack);
  EXPECT_EQ(data->getTargetGameObject(), m_Player.get());

  const glm::vec3 start = m_Enemy->getWorldPosition();
  frames(3u);
  ASSERT_EQ(throws(), std::vector<GameObject*>{m_Player.get()}) << "the first throw goes at once";
  // The strike interval (1.5 to 2.5 s) after the throw (1.2 s), the next.
  frames(120u);
  EXPECT_GE(throws().size(), 2u);
  for (GameObject* target : throws())
    EXPECT_EQ(target, m_Player.get());
  EXPECT_NEAR(glm::distance(m_Enemy->getWorldPosition(), start), 0.0f, 1e-3f) << "a thrower throws from where it stands";
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}
// The player's strike reaches the demo enemy in the level's frame: the enemy shows the reaction
// the combat rules gave the hit (its reaction's actor state and animation name, being hit), and
// stands again once the reaction's time has passed.
TEST_F(AiLevelShippedEnemy, ShowsTheReactionToThePlayersStrike)
{
  Skill strike(Name32("test_player_strike"));
  Skill::MessageEntry entry;
  entry.messageType = 0x80u;
  entry.messageFlags = 0x80u;
  entry.reach = 1000.0f;
  strike.m_MessageEntries.push_back(entry);
  strike.m_Duration = 0.3f;
  auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
  // The enemy's first throw has ended.
  frames(45u);
  ASSERT_FALSE(enemy->isBeingHit());
  m_Player->findComponent<ActorControllerComponent>()->activateSkill(&strike, true, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                      m_Enemy);
  frames(1u);
  const SkillMessageReactionData& reaction = enemy->getStoredHitReactionData();
  ASSERT_TRUE(enemy->isBeingHit());
  EXPECT_NE(reaction.reactionType, 0);
  EXPECT_EQ(enemy->getActorState(), ActorControllerComponent::getHitReactionState(reaction.reactionType));
  EXPECT_TRUE(reaction.reactionName.valid());
  EXPECT_EQ(enemy->getActorStateName(0u), reaction.reactionName);
  const auto reactionFrames = static_cast<uint32_t>(std::ceil(enemy->_getTargetBlockedDuration() / kFrame));
  frames(reactionFrames - 2u);
  EXPECT_TRUE(enemy->isBeingHit()) << "still reacting";
  frames(3u);
  EXPECT_FALSE(enemy->isBeingHit());
  EXPECT_NE(enemy->getActorState(), ActorControllerComponent::getHitReactionState(reaction.reactionType));
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}

// The same enemy given a route in its level.
class AiLevelShippedEnemyWalk : public AiLevelShippedEnemy
{
};

// The route's two waypoints lie 600 units apart along +x and then +z from where the enemy
// stands; the level's graph joins them. At the walk speed (150, the data's route modifier)
// each leg takes its frames, the enemy passes the first waypoint and stands at the last.
TEST_F(AiLevelShippedEnemyWalk, WalksItsRouteOverTheLevelsPathAndGoesHome)
{
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
  AIComponent* ai = m_Enemy->findComponent<AIComponent>();
  ASSERT_NE(ai, nullptr);
  auto* behaviour = dynamic_cast<Vantrel::BaseEnemyAIBehavior*>(ai->getAIBehavior());
  auto* data = Vantrel::asEnemyData(ai->getAIBehaviorData());
  ASSERT_NE(behaviour, nullptr);
  ASSERT_NE(data, nullptr);
  auto* actor = m_Enemy->findComponent<ActorControllerComponent>();
  // The player is far out of sight: nothing to fight.
  m_Player->setWorldPosition(glm::vec3(0.0f, 0.0f, 40000.0f));
  data->setTargetByName(Name32::Blank);
  const glm::vec3 start = m_Enemy->getWorldPosition();
  // Its home is where the level put it.
  if (!data->m_HomeCaptured)
    data->takeBaseFromActor();
  const glm::vec3 first = start + glm::vec3(600.0f, 0.0f, 0.0f);
  const glm::vec3 last = first + glm::vec3(0.0f, 0.0f, 600.0f);
  PathFinder* finder = PathFinder::getInstance();
  finder->clear();
  const uint32_t nodes[] = {finder->addNode(start, 350.0f), finder->addNode(first, 350.0f), finder->addNode(last, 350.0f)};
  finder->link(nodes[0], nodes[1]);
  finder->link(nodes[1], nodes[2]);
  Route route(Name32("demo_enemy_patrol"));
  for (const glm::vec3& point : {first, last})
  {
    RouteWaypoint waypoint;
    waypoint.position = point;
    waypoint.moveType = 1u;
    route.addWaypoint(waypoint);
  }
  data->RouteSpeedModifier = glm::vec2(1.0f, 1.0f);
  data->m_Route = &route;
  behaviour->changeState(data, Vantrel::eEnemyState::Idle, ai);
  const float speed = actor->getSpeedForMoveType(1u);
  const float legFrames = 600.0f / (speed * kFrame);

  // Half way along the first leg: walking along +x, facing that way.
  frames(static_cast<uint32_t>(legFrames / 2.0f));
  EXPECT_EQ(data->getState(), Vantrel::eEnemyState::Route);
  EXPECT_TRUE(actor->hasPathFollowing());
  EXPECT_EQ(actor->getActorState(), ActorControllerComponent::kFollowingState);
  EXPECT_NEAR(m_Enemy->getWorldPosition().z, start.z, 1.0f);
  EXPECT_GT(m_Enemy->getWorldPosition().x, start.x + 200.0f);
  EXPECT_LT(m_Enemy->getWorldPosition().x, first.x - 200.0f);
  const glm::vec3 facing = m_Enemy->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(facing.x, 0.99f) << "faces the way it walks";

  // The first waypoint is passed within the leg's frames; the second leg goes along +z.
  frames(static_cast<uint32_t>(legFrames / 2.0f) + 5u);
  EXPECT_EQ(data->m_RouteWaypointIndex, 1u);
  frames(static_cast<uint32_t>(legFrames / 2.0f));
  EXPECT_NEAR(m_Enemy->getWorldPosition().x, first.x, 50.0f);
  EXPECT_GT(m_Enemy->getWorldPosition().z, first.z + 150.0f);
  EXPECT_GT((m_Enemy->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f)).z, 0.99f);

  // At the last waypoint it stands and stays.
  frames(static_cast<uint32_t>(legFrames / 2.0f) + 10u);
  EXPECT_LE(glm::distance(m_Enemy->getWorldPosition(), last), actor->m_ArrivalRadius + 1e-3f);
  EXPECT_FALSE(actor->hasPathFollowing());
  const glm::vec3 stood = m_Enemy->getWorldPosition();
  frames(30u);
  EXPECT_NEAR(glm::distance(m_Enemy->getWorldPosition(), stood), 0.0f, 1e-3f);

  // Sent home, it walks back over the graph within the time the way takes, hears that it is
  // there, and is idle again facing its base heading.
  data->m_Route = nullptr;
  ASSERT_TRUE(data->m_HomeCaptured);
  const glm::vec3 home = data->m_HomePosition;
  EXPECT_EQ(home, start);
  ASSERT_TRUE(behaviour->onReturnToBase(ai, data, false, true));
  EXPECT_EQ(data->getState(), Vantrel::eEnemyState::ReturnToBase);
  const float homeSpeed = actor->getDesiredSpeed();
  ASSERT_GT(homeSpeed, 0.0f);
  const float way = glm::distance(stood, first) + glm::distance(first, home);
  frames(static_cast<uint32_t>(std::ceil(way / (homeSpeed * kFrame))) + 5u);
  EXPECT_LE(glm::distance(m_Enemy->getWorldPosition(), home), 50.0f + 1e-3f);
  EXPECT_EQ(data->getState(), Vantrel::eEnemyState::Idle);
  frames(30u);
  const glm::vec3 homeFacing = data->m_HomeOrientation * glm::vec3(0.0f, 0.0f, 1.0f);
  EXPECT_GT(glm::dot(m_Enemy->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), homeFacing), 0.99f);
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
  finder->clear();
}

// The player's own light attack of the shipped data, asked for by its generic name through the
// player's selector as the game's description gives it, against the demo enemy: each blow warns
// before it lands, a blow that lands makes the enemy think of evading, and a warning that finds
// it so minded makes it dodge out of the way with one of its dodges.
class ShippedPlayDemoEnemy : public AiLevelShippedEnemy
{
};

TEST_F(ShippedPlayDemoEnemy, DodgesThePlayersShippedAttackOnceABlowHasLanded)
{
  auto* player = dressShippedHero();
  ASSERT_NE(player->getSkillSelector(), nullptr);
  auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
  // The player steps up to the enemy; its first throw has ended.
  m_Player->setWorldPosition(m_Enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, -200.0f));
  frames(45u);
  const size_t before = enemy->getSkillActivations().size();
  bool struck = false;
  Name32 dodge;
  for (int blow = 0; blow < 8 && !dodge.valid(); ++blow)
  {
    SkillInstance* attack =
        player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->getSkillName(), Name32("player_attack_light_1"));
    // The blow, the enemy's reaction to it and the time until it stands again.
    for (int frame = 0; frame < 90 && !dodge.valid(); ++frame)
    {
      frames(1u);
      // An ended blow's instance is gone: it is read while it runs.
      struck = struck || (player->getCurrentSkillInstance() == attack && attack->getRecordedDamageTime() > 0.0f);
      const auto& started = enemy->getSkillActivations();
      for (size_t i = before; i < started.size(); ++i)
      {
        const Name32 name = started[i].skill != nullptr ? started[i].skill->getName() : Name32();
        if (name == Name32("demo_enemy_dodge_back") || name == Name32("demo_enemy_dodge_left") ||
            name == Name32("demo_enemy_dodge_right"))
          dodge = name;
      }
    }
  }
  EXPECT_TRUE(struck) << "a blow landed first";
  ASSERT_TRUE(dodge.valid()) << "the enemy never dodged";
  // The dodge carries the enemy its 150 units.
  const glm::vec3 from = m_Enemy->getWorldPosition();
  frames(20u);
  EXPECT_GT(glm::distance(m_Enemy->getWorldPosition(), from), 100.0f);
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}

// Blows that pile up make the shipped demo enemy take up its parry (its defensive skill, one of
// the blocking skills); a blow of the player that lands inside the parry's window is parried: it
// takes no health, and the player, its parry build-up full at once, is stunned. The enemy holds
// its parry through the blows' warnings: running a skill, it does not dodge out of it.
class ShippedPlayDemoEnemyParry : public ShippedPlayDemoEnemy
{
protected:
  struct ParryRun
  {
    int landed = 0;
    int parries = 0;
    bool stunned = false;
    bool stunnedWhileParrying = false;
    bool dodgedOutOfParry = false;
    float healthAtParriedBlow = -1.0f;
    // The enemy's skill activations when the player was stunned.
    size_t activationsAtStun = 0u;
  };

  static bool isDodge(Name32 p_Name)
  {
    return p_Name == Name32("demo_enemy_dodge_back") || p_Name == Name32("demo_enemy_dodge_left") ||
           p_Name == Name32("demo_enemy_dodge_right");
  }

  // The player strikes with its shipped light attack each time the enemy stands free again,
  // until a blow is parried or the enemy dies.
  ParryRun strikeUntilParried()
  {
    auto* player = dressShippedHero();
    auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
    const auto* stats = m_Enemy->findComponent<CharacterStatsComponent>();
    m_Player->setWorldPosition(m_Enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, -200.0f));
    frames(45u);
    ParryRun run;
    for (int blow = 0; blow < 40 && !run.stunned && stats->getHealth() > 0.0f; ++blow)
    {
      const float before = stats->getHealth();
      // The player keeps close to the enemy, which may have dodged away.
      m_Player->setWorldPosition(m_Enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, -200.0f));
      EXPECT_NE(player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy), nullptr);
      bool parrying = false;
      // The next blow once the enemy stands free again: no hit reaction, no skill of its own.
      for (int frame = 0; frame < 150 && !run.stunned; ++frame)
      {
        const SkillInstance* was = enemy->getCurrentSkillInstance();
        const bool parryRunsOn = was != nullptr && was->getSkillName() == kParry && was->getSkill() != nullptr &&
                                 was->getCurrentTime() + 2.0f * kFrame < was->getSkill()->m_Duration;
        const size_t started = enemy->getSkillActivations().size();
        frames(1u);
        const auto& activations = enemy->getSkillActivations();
        for (size_t i = started; i < activations.size(); ++i)
        {
          if (parryRunsOn && activations[i].skill != nullptr && isDodge(activations[i].skill->getName()))
            run.dodgedOutOfParry = true;
        }
        const SkillInstance* current = enemy->getCurrentSkillInstance();
        parrying = parrying || (current != nullptr && current->getSkillName() == kParry);
        run.stunned = player->getActorState() == 25u;
        if (run.stunned)
        {
          run.healthAtParriedBlow = before;
          run.stunnedWhileParrying = parrying;
          run.activationsAtStun = activations.size();
        }
        if (frame >= 15 && enemy->getActorState() == 0u && !enemy->isBeingHit() && current == nullptr)
          break;
      }
      run.parries += parrying ? 1 : 0;
      run.landed += stats->getHealth() < before ? 1 : 0;
    }
    return run;
  }

  const Name32 kParry{0xC9FD4752u};
};

TEST_F(ShippedPlayDemoEnemyParry, ParriesThePlayersShippedBlowOnceItsBlowsPileUp)
{
  const auto* stats = m_Enemy->findComponent<CharacterStatsComponent>();
  const ParryRun run = strikeUntilParried();
  EXPECT_GE(run.landed, 2) << "blows landed before the parry";
  EXPECT_GE(run.parries, 1) << "the enemy never took up its parry";
  EXPECT_FALSE(run.dodgedOutOfParry) << "the enemy dodged out of its own parry";
  ASSERT_TRUE(run.stunned) << "no blow was parried";
  EXPECT_TRUE(run.stunnedWhileParrying) << "the player was stunned by something else than the parry";
  EXPECT_EQ(stats->getHealth(), run.healthAtParriedBlow) << "a parried blow takes no health";
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}

// The parry goes on into its follow-up: once its window for a follow-up opens, the enemy, still
// parrying, strikes back at the stunned player with its riposte, whose blow strikes the player.
TEST_F(ShippedPlayDemoEnemyParry, RipostesOutOfItsParryAtTheStunnedPlayer)
{
  auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
  const ParryRun run = strikeUntilParried();
  ASSERT_TRUE(run.stunned) << "no blow was parried";
  const Name32 riposte("demo_enemy_riposte");
  struct Blows
  {
    int byRiposte = 0;
  } blows;
  const EventHandler struck(&blows, [](void* p_Blows, EventArgs& p_Args) {
    const auto& args = static_cast<ObjectSkillEventArgs&>(p_Args);
    if (args.getSkill() != nullptr && args.getSkill()->getName() == Name32("demo_enemy_riposte"))
      ++static_cast<Blows*>(p_Blows)->byRiposte;
    return false;
  });
  m_Player->connect(ActorControllerComponent::EventHitBySkill, struck);
  bool followedTheParry = false;
  bool started = false;
  for (int frame = 0; frame < 45 && !started; ++frame)
  {
    const SkillInstance* was = enemy->getCurrentSkillInstance();
    const bool parrying = was != nullptr && was->getSkillName() == kParry;
    frames(1u);
    const auto& activations = enemy->getSkillActivations();
    for (size_t i = run.activationsAtStun; i < activations.size() && !started; ++i)
    {
      if (activations[i].skill == nullptr || activations[i].skill->getName() != riposte)
        continue;
      started = true;
      followedTheParry = parrying;
      EXPECT_EQ(activations[i].target, m_Player.get()) << "the riposte goes at the player";
      // Started by the follow-up name the parry's data gives, which the enemy's selector resolves.
      const SkillInstance* now = enemy->getCurrentSkillInstance();
      ASSERT_NE(now, nullptr);
      EXPECT_EQ(now->getActivationName(), riposte);
    }
  }
  ASSERT_TRUE(started) << "the enemy never riposted";
  EXPECT_TRUE(followedTheParry) << "the riposte did not follow the running parry";
  frames(30u);
  EXPECT_EQ(blows.byRiposte, 1) << "the riposte's blow strikes the player once";
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}

// The player's shipped blows wear the demo enemy down until it dies: once, as the engine plays a
// death (actor state 27, "EventDied" with the player as the killer), and its behaviour takes the
// death from there.
TEST_F(ShippedPlayDemoEnemy, ThePlayersShippedBlowsKillItOnce)
{
  auto* player = dressShippedHero();
  auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
  const auto* stats = m_Enemy->findComponent<CharacterStatsComponent>();
  struct Deaths
  {
    std::vector<Object*> killers;
  } deaths;
  const EventHandler heard(&deaths, [](void* p_Deaths, EventArgs& p_Args) {
    auto& args = static_cast<ObjectEventArgs&>(p_Args);
    static_cast<Deaths*>(p_Deaths)->killers.push_back(args.getObject());
    return false;
  });
  m_Enemy->connect(ActorControllerComponent::EventDied, heard);
  m_Player->setWorldPosition(m_Enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, -200.0f));
  frames(45u);
  const float full = stats->getHealth();
  for (int blow = 0; blow < 60 && deaths.killers.empty(); ++blow)
  {
    player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy);
    frames(30u);
    if (blow == 0)
      EXPECT_LT(stats->getHealth(), full) << "the first blow takes some health";
  }
  ASSERT_EQ(deaths.killers, std::vector<Object*>{m_Player.get()});
  EXPECT_EQ(stats->getHealth(), 0.0f);
  EXPECT_EQ(enemy->getActorState(), ActorControllerComponent::kDeadActorState);
  player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy);
  frames(60u);
  EXPECT_EQ(deaths.killers.size(), 1u) << "the dead die once";
}
// The arena's security agile enemy of the shipped data against the player alone: it counts the
// player's shipped light blows by their swing, and the third swing of one orientation that
// reaches it is parried, which throws the player back into its recoil; the enemy's next strike at
// the recoiling player in front of it is its riposte.
class ShippedPlaySecurityAgile : public AiLevelShippedEnemy
{
protected:
  const char* levelName() const override { return "arena_families"; }
  const char* enemyName() const override { return "arena_securityagile"; }
  void SetUp() override
  {
    AiLevelShippedEnemy::SetUp();
    if (HasFatalFailure())
      return;
    // The others of the arena go: the player faces this one alone.
    std::vector<GameObject*> others;
    for (const Ptr<GameObject>& object : m_Level->getObjects())
    {
      if (object.get() != m_Enemy && object.get() != m_Player.get() && object->findComponent<AIComponent>() != nullptr)
        others.push_back(object.get());
    }
    for (GameObject* other : others)
    {
      other->findComponent<AIComponent>()->stopBehavior();
      m_Level->removeObject(other);
    }
  }
  // The player turns to the enemy, as the game turns it to the target it strikes.
  void faceTheEnemy()
  {
    glm::vec3 way = m_Enemy->getWorldPosition() - m_Player->getWorldPosition();
    way.y = 0.0f;
    m_Player->setWorldOrientation(glm::angleAxis(std::atan2(way.x, way.z), glm::vec3(0.0f, 1.0f, 0.0f)));
  }
};

TEST_F(ShippedPlaySecurityAgile, ParriesTheThirdSwingOfASideThrowsThePlayerBackAndRipostes)
{
  auto* player = dressShippedHero();
  auto* enemy = m_Enemy->findComponent<ActorControllerComponent>();
  const auto* stats = m_Enemy->findComponent<CharacterStatsComponent>();
  const Name32 riposte(0xC8C499D7u);
  int landed = 0;
  bool recoiled = false;
  bool tookHealthInTheParry = false;
  bool riposted = false;
  bool ripostedAtTheRecoil = false;
  float health = stats->getHealth();
  int sinceBlow = 1000;
  // The player strikes whenever it stands and the enemy stands free of its last blow.
  for (int frame = 0; frame < 1800 && !riposted && stats->getHealth() > 0.0f; ++frame)
  {
    if (player->getActorState() == 0u && !enemy->isBeingHit() && sinceBlow >= 30)
    {
      // The player keeps within its blow's reach of the enemy, which moves about it.
      const glm::vec3 way = m_Player->getWorldPosition() - m_Enemy->getWorldPosition();
      if (glm::length(way) > 200.0f)
        m_Player->setWorldPosition(m_Enemy->getWorldPosition() + way / glm::length(way) * 200.0f);
      faceTheEnemy();
      if (player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy) != nullptr)
        sinceBlow = 0;
    }
    ++sinceBlow;
    const size_t started = enemy->getSkillActivations().size();
    const bool wasRecoiling = player->getActorState() == ActorControllerComponent::kParriedActorState;
    frames(1u);
    const bool recoiling = player->getActorState() == ActorControllerComponent::kParriedActorState;
    if (recoiling && !wasRecoiling && !recoiled)
      tookHealthInTheParry = stats->getHealth() < health;
    else
      landed += stats->getHealth() < health ? 1 : 0;
    recoiled = recoiled || recoiling;
    health = stats->getHealth();
    const auto& activations = enemy->getSkillActivations();
    for (size_t i = started; i < activations.size(); ++i)
    {
      if (activations[i].skill != nullptr && activations[i].skill->getName() == riposte)
      {
        riposted = true;
        ripostedAtTheRecoil = wasRecoiling || recoiling;
      }
    }
  }
  EXPECT_GE(landed, 2) << "blows landed before the parry";
  ASSERT_TRUE(recoiled) << "no swing was parried";
  EXPECT_FALSE(tookHealthInTheParry) << "the parried swing took health";
  ASSERT_TRUE(riposted) << "the enemy never riposted";
  EXPECT_TRUE(ripostedAtTheRecoil) << "the riposte came when the player was not recoiling";
  EXPECT_TRUE(m_Reports.empty()) << m_Reports.front();
}

// The demo enemy is one of its level's pool's and has no spawner. Killed by the player's
// shipped blows, its body lies its five seconds; then the game's frame, which no camera
// watches here, takes it out of the level and hands it back to the pool.
class GameCoreLetterShippedKill : public ShippedPlayDemoEnemy
{
protected:
  void SetUp() override
  {
    ShippedPlayDemoEnemy::SetUp();
    m_Application = new Application();
    m_Module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    m_Application->setApplicationModule(m_Module);
  }
  void TearDown() override
  {
    ShippedPlayDemoEnemy::TearDown();
    delete m_Application;
  }
  void gameFrames(uint32_t p_Count)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
      m_Application->runFrame(kFrame);
  }

  Application* m_Application = nullptr;
  Vantrel::VantrelAppModule* m_Module = nullptr;
};

TEST_F(GameCoreLetterShippedKill, AKilledPooledEnemyWithoutASpawnerLeavesTheLevelForItsPool)
{
  // The body outlives its place in the level: the pool keeps it, and so does this test.
  Ptr<GameObject> body;
  for (const Ptr<GameObject>& object : m_Level->getObjects())
    body = object.get() == m_Enemy ? object : body;
  ASSERT_TRUE(body);
  ASSERT_EQ(m_Enemy->_getCreator(), nullptr);
  ASSERT_NE(m_Enemy->getQueryFlags() & SpawnedObjectPool::kPooledQueryFlag, 0u) << "the shipped level pools the enemy";
  SpawnedObjectPool& pool = m_Level->getSpawnedObjectPool();
  auto* player = dressShippedHero();
  const auto* stats = m_Enemy->findComponent<CharacterStatsComponent>();
  m_Player->setWorldPosition(m_Enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, -200.0f));
  gameFrames(45u);
  for (int blow = 0; blow < 60 && stats->getHealth() > 0.0f; ++blow)
  {
    player->activateSkill(Name32(0xDEA407CBu), true, Name32(), 0u, Name32(), 1.0f, 1.0f, m_Enemy);
    gameFrames(30u);
  }
  ASSERT_EQ(m_Enemy->findComponent<ActorControllerComponent>()->getActorState(), ActorControllerComponent::kDeadActorState);
  // Four seconds after the last blow the body still lies where it fell.
  gameFrames(120u);
  EXPECT_EQ(m_Level->getByName(Name32("demo_enemy")), body.get());
  EXPECT_FALSE(pool.isWaiting(body.get()));
  gameFrames(60u);
  EXPECT_EQ(m_Level->getByName(Name32("demo_enemy")), nullptr) << "the unseen body was taken out of the level";
  EXPECT_TRUE(pool.isWaiting(body.get())) << "and waits in its pool";
  EXPECT_TRUE(m_Module->getDeferredDespawn().getTrackedObjectsB().empty());
}
} // namespace
