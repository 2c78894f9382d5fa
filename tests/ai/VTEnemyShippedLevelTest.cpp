// The UI demo's enemy as the shipped data makes it: the level starts the behaviour its data
// names on the enemy, with the data's skills and skill selector and the data's first target
// and state, and in the level's frame (the AI, then the actors) the enemy throws at the player
// from where it stands, again once its strike interval has passed, and shows its reaction to the
// player's strike.

#include "VTBaseEnemyAIBehavior.h"
#include "VTEnemyAIBehaviorAggressive.h"

#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using DataGlobals = Tessel::Foundation::Globals;

constexpr float kFrame = 1.0f / 30.0f;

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
      if (p_Entry.level <= 3 && (file.find("Library") != std::string::npos || text.find("'demo_enemy'") != std::string::npos))
        m_Reports.push_back(text);
    });
    ClockManager::getInstance()->createClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName);
    Vantrel::SkillBasedAIBehavior::seedRandom(7u);
    // The game registers its behaviour families at start-up.
    AIBehaviorManager::registerObjectFactory(
        new AIBehaviorManager::SpecializedFactory<Vantrel::EnemyAIBehaviorAggressive>(Name32("EnemyAIBehaviorAggressive")));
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
    m_Level = levels->createLevel(Name32("ui_demo"));
    ASSERT_TRUE(levels->setMainLevelName(Name32("ui_demo")));
    // The player stands where the game puts it, at the level's origin.
    m_Player = Ptr<GameObject>(new GameObject(Name32("char_hero")));
    m_Player->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    m_Player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    m_Player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    m_Player->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    m_Level->addObject(m_Player);
    ASSERT_GT(LevelContent::load(*m_Level), 0u);
    m_Enemy = m_Level->getByName(Name32("demo_enemy"));
    ASSERT_NE(m_Enemy, nullptr);
  }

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
    GameMessageManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    PhysicsSkeletonManager::getInstance()->clear();
    ClockManager::getInstance()->clear();
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    DataGlobals::setGlobalString(DataGlobals::kGlobalStringDataRoot, m_PreviousRoot);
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

} // namespace
