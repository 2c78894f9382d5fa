// Travelling messages of the skill-based data (spawn rhythm, flight, collision, range,
// retirement, removal with their creator) and the enemies' inform messages reaching allies
// through the level's game-message manager.

#include "TesselCoreGameMessageManager.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "VTBaseEnemyTestWorld.h"
#include "VTSkillBasedAIBehavior.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::SkillBasedAIBehaviorData;

// A skill whose first message entry sends travelling messages: the first leaves at 0.2 s,
// later ones every 0.5 s, flying forward at 1000 units per second until 3 s.
class TravellingMessages : public ::testing::Test
{
public:
  void SetUp() override
  {
    GameMessageManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    Skill::MessageEntry entry;
    entry.flags = 0x1u;
    entry.endTime = 3.0f;
    entry.speed = 1000.0f;
    entry.maxTravelDistance = 10000.0f;
    entry.spawnInterval = 0.5f;
    entry.offsetUp = 150.0f;
    entry.offsetForward = 20.0f;
    entry.descSharedFloat = 7.0f;
    entry.actionSequenceName = Name32("volley_trail");
    TimedActionSequenceManager::getInstance()->clear();
    m_Skill.m_MessageTimes.push_back(0.2f);
    m_Skill.m_MessageEntries.push_back(entry);
    m_Data->onSkillInstanceStarted(&m_Instance);
  }
  void TearDown() override
  {
    m_Data.reset();
    GameMessageManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
  }

  // Advances the instance's clock, then runs the data's update for that frame.
  void update(float p_Seconds)
  {
    m_Instance.m_CurrentTime += p_Seconds;
    m_Data->onSkillInstanceUpdate(&m_Instance, p_Seconds);
  }
  std::vector<GameMessage*>& pending() { return m_Data->pendingMessages; }
  static size_t managed() { return GameMessageManager::getInstance()->getMessageCount(); }

  Ptr<GameObject> m_Owner{new GameObject(Name32("caster"))};
  Skill m_Skill{Name32("volley")};
  SkillInstance m_Instance{&m_Skill, m_Owner.get()};
  std::unique_ptr<SkillBasedAIBehaviorData> m_Data = std::make_unique<SkillBasedAIBehaviorData>();
};

TEST_F(TravellingMessages, LeaveInRhythmWithNumberedNamesAndFly)
{
  update(0.1f);
  EXPECT_TRUE(pending().empty()) << "before the skill's first message time";
  update(0.1f);
  ASSERT_EQ(pending().size(), 1u) << "the first leaves at once, whatever the interval";
  GameMessage* first = pending().front();
  const GameMessageDesc* desc = GameMessageManager::getInstance()->getDesc(first);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->name.getHash(), Name32("caster").getHash() + 1u);
  EXPECT_EQ(desc->creator, m_Data.get());
  EXPECT_EQ(desc->creatingInstance, &m_Instance);
  EXPECT_EQ(desc->flags, 0x20208181u);
  EXPECT_EQ(desc->entrySharedFloat[0], 7.0f);
  EXPECT_EQ(desc->entrySharedFloat[1], 7.0f);
  EXPECT_EQ(first->getWorldPosition(), glm::vec3(0.0f, 100.0f, 20.0f));
  EXPECT_EQ(first->m_MessagePosition, first->getWorldPosition());
  EXPECT_EQ(first->getMessageDirection(), glm::vec3(0.0f, 0.0f, 1.0f));
  // Each message plays the entry's action sequence on the caster as it leaves.
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played.front().name, Name32("volley_trail"));
  EXPECT_EQ(played.front().object, m_Owner.get());

  // The gathered time must pass the interval strictly: 0.5 s later no second message yet.
  for (int frame = 0; frame < 5; ++frame)
    update(0.1f);
  EXPECT_EQ(pending().size(), 1u);
  EXPECT_NEAR(first->getWorldPosition().z, 20.0f + 500.0f, 1e-2f);
  update(0.1f);
  ASSERT_EQ(pending().size(), 2u);
  EXPECT_EQ(GameMessageManager::getInstance()->getDesc(pending().back())->name.getHash(),
            Name32("caster").getHash() + 2u);
  EXPECT_EQ(managed(), 2u);
  EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().size(), 2u);
}

// A message leaves from the entry's bone when the owner's skeleton has it, turned with the
// bone; a bone the skeleton lacks leaves it at the owner.
TEST_F(TravellingMessages, LeaveFromTheEntrysBone)
{
  struct Case
  {
    const char* label;
    const char* bone;
    glm::vec3 position;
    glm::vec3 direction;
  };
  const Case cases[] = {{"bone on the skeleton", "muzzle", glm::vec3(20.0f, 150.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f)},
                        {"no such bone", "tail", glm::vec3(0.0f, 100.0f, 20.0f), glm::vec3(0.0f, 0.0f, 1.0f)}};
  m_Owner->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  m_Owner->findComponent<ModelComponent>()->getSkeleton()->addBone(
      Name32("muzzle"), glm::vec3(0.0f, 50.0f, 0.0f), glm::angleAxis(glm::half_pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Skill.m_MessageEntries[0].boneName = Name32(c.bone);
    m_Data->cancelPendingMessages();
    m_Data = std::make_unique<SkillBasedAIBehaviorData>();
    m_Instance.m_CurrentTime = 0.0f;
    m_Data->onSkillInstanceStarted(&m_Instance);
    update(0.2f);
    ASSERT_EQ(pending().size(), 1u);
    const glm::vec3 position = pending().front()->getWorldPosition();
    const glm::vec3 direction = pending().front()->getMessageDirection();
    EXPECT_NEAR(glm::length(position - c.position), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(direction - c.direction), 0.0f, 1e-5f);
    m_Data->cancelPendingMessages();
  }
}

TEST_F(TravellingMessages, MessageAboutToTouchStaticGeometryIsRemovedNotMoved)
{
  update(0.2f);
  ASSERT_EQ(pending().size(), 1u);
  GameMessage* message = pending().front();
  const glm::vec3 before = message->getWorldPosition();
  // A wall 50 units ahead: the next 100-unit step would reach it.
  PhysicsScene::getInstance()->addBox(glm::vec3(-100.0f, 0.0f, 70.0f), glm::vec3(100.0f, 300.0f, 90.0f),
                                      Name32("stone"));
  m_Instance.m_CurrentTime += 0.1f;
  m_Data->updateTravellingMessages(&m_Instance, 0.1f);
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(managed(), 0u);
  EXPECT_EQ(before.z, 20.0f);
}

TEST_F(TravellingMessages, OnlyTheOldestAreRetiredForRange)
{
  m_Skill.m_MessageEntries.front().maxTravelDistance = 1000.0f;
  m_Skill.m_MessageEntries.front().speed = 0.0f;
  update(0.2f);
  update(0.6f);
  update(0.6f);
  ASSERT_EQ(pending().size(), 3u);
  GameMessage* oldest = pending()[0];
  GameMessage* middle = pending()[1];
  GameMessage* newest = pending()[2];
  // The middle one is far beyond its range, but the oldest still holds the front.
  middle->m_WorldPosition = middle->m_MessagePosition + glm::vec3(5000.0f, 0.0f, 0.0f);
  update(0.1f);
  EXPECT_EQ(pending(), (std::vector<GameMessage*>{oldest, middle, newest}));
  oldest->m_WorldPosition = oldest->m_MessagePosition + glm::vec3(0.0f, 0.0f, 1001.0f);
  update(0.1f);
  EXPECT_EQ(pending(), (std::vector<GameMessage*>{newest}));
  EXPECT_EQ(managed(), 1u);
}

// Every way a skill's messages end: the entry's end time, the end of the skill, leaving
// the behaviour, the data's reset and the data going away.
TEST_F(TravellingMessages, AreRemovedFromTheManagerWhenTheirRunEnds)
{
  const struct
  {
    const char* name;
    void (*end)(TravellingMessages&);
  } cases[] = {
      {"end time", [](TravellingMessages& p_Test) { p_Test.update(3.0f); }},
      {"skill finished", [](TravellingMessages& p_Test) { p_Test.m_Data->onSkillInstanceFinished(&p_Test.m_Instance); }},
      {"cancel", [](TravellingMessages& p_Test) { p_Test.m_Data->cancelPendingMessages(); }},
      {"reset", [](TravellingMessages& p_Test) { p_Test.m_Data->reset(); }},
      {"data gone", [](TravellingMessages& p_Test) { p_Test.m_Data.reset(); }},
  };
  for (const auto& test : cases)
  {
    GameMessageManager::getInstance()->clear();
    m_Data = std::make_unique<SkillBasedAIBehaviorData>();
    m_Instance.m_CurrentTime = 0.0f;
    m_Data->onSkillInstanceStarted(&m_Instance);
    update(0.2f);
    update(0.6f);
    ASSERT_EQ(managed(), 2u) << test.name;
    test.end(*this);
    EXPECT_EQ(managed(), 0u) << test.name;
    if (m_Data)
    {
      EXPECT_TRUE(pending().empty()) << test.name;
    }
  }
  // Past the end time nothing new leaves either.
  m_Data = std::make_unique<SkillBasedAIBehaviorData>();
  m_Instance.m_CurrentTime = 3.5f;
  m_Data->onSkillInstanceStarted(&m_Instance);
  update(0.1f);
  EXPECT_EQ(managed(), 0u);
}

TEST_F(TravellingMessages, SkillWithoutTravellingEntrySendsNone)
{
  m_Skill.m_MessageEntries.front().flags = 0u;
  update(0.2f);
  update(1.0f);
  EXPECT_TRUE(pending().empty());
  EXPECT_EQ(managed(), 0u);
}
} // namespace

namespace VTBaseEnemyTest
{
class InformMessages : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    GameMessageManager::getInstance()->clear();
  }
  void TearDown() override
  {
    GameMessageManager::getInstance()->clear();
    EnemyWorld::TearDown();
  }
};

// An enemy entering the fight posts one inform message; the level hands it to the allies
// within its reach, which join the fight, and retires it.
TEST_F(InformMessages, ReachAlliesWithinTheCallersReach)
{
  const struct
  {
    float reach;
    eEnemyState expected;
  } cases[] = {{2500.0f, eEnemyState::Attack}, {500.0f, eEnemyState::Idle}};
  for (const auto& test : cases)
  {
    Enemy& caller = spawnEnemy("caller", glm::vec3(0.0f, 0.0f, 1900.0f));
    Enemy& ally = spawnEnemy("ally", glm::vec3(0.0f, 0.0f, 1100.0f));
    caller.data().setGroup(1u);
    ally.data().setGroup(1u);
    caller.data().setActionMask(caller.data().getAllowedActions() | Vantrel::eEnemyAction::kInformOthers);
    caller.data().m_InformOthersRadius = test.reach;
    hitBy(caller, player.get());
    ASSERT_EQ(caller.state(), eEnemyState::Attack);
    GameMessageManager* manager = GameMessageManager::getInstance();
    ASSERT_EQ(manager->getMessageCount(), 1u) << test.reach;
    // While the message is out, re-entering the fight informs nobody again.
    caller.data().setTarget(nullptr, false);
    behavior().changeState(&caller.data(), eEnemyState::Idle, &caller.ai());
    hitBy(caller, player.get());
    EXPECT_EQ(manager->getMessageCount(), 1u) << test.reach;
    manager->deliver(*LevelManager::getInstance()->getMainLevel());
    EXPECT_EQ(ally.state(), test.expected) << test.reach;
    EXPECT_EQ(ally.data().getTargetGameObject(), test.expected == eEnemyState::Attack ? player.get() : nullptr);
    EXPECT_EQ(manager->getMessageCount(), 0u) << "delivered messages are retired";
    caller.ai().stopBehavior();
    ally.ai().stopBehavior();
  }
}
} // namespace VTBaseEnemyTest
