// The security agile enemy: the third hit from one swing orientation is parried (or any hit
// in a settled parry stance), a parry starts the counter skill in the next update, and an
// incoming attack the enemy may not know of is swallowed.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorSecurityAgile.h"

#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSkillManager.h"

#include <string>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataSecurityAgile;
using Vantrel::EnemyAIBehaviorSecurityAgile;

const glm::vec3 kHorizontal(1.0f, 0.2f, 0.0f);
const glm::vec3 kVertical(0.1f, -1.0f, 0.0f);
const glm::vec3 kDiagonal(0.5f, 0.5f, 0.0f);

class EnemySecurityAgile : public ::testing::Test
{
protected:
  EnemySecurityAgile()
  {
    SkillManager::getInstance()->addSkill(&counter);
    behavior.setParryCounterSkillName(counter.getName());
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
    data().m_CountSwingDirections = true;
  }
  ~EnemySecurityAgile() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataSecurityAgile& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataSecurityAgile>(actor); }

  // One swing; whether it was parried.
  bool swing(const glm::vec3& p_Direction, Name32 p_Alias = Name32())
  {
    VTCombatTest::Hit hit(player.get());
    hit.skill.m_CooldownAlias = p_Alias;
    hit.message.m_Direction = p_Direction;
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    return (hit.reaction.flags & 0x08u) != 0u;
  }

  Skill counter{Name32("guard_counter")};
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("security");
  EnemyAIBehaviorSecurityAgile behavior{nullptr};
};
} // namespace

TEST_F(EnemySecurityAgile, ThirdSwingFromOneOrientationIsParried)
{
  const struct
  {
    const char* name;
    std::vector<glm::vec3> swings;
    std::string parried; // one letter per swing: p parried, - not
  } cases[] = {
      {"three horizontal", {kHorizontal, kHorizontal, kHorizontal}, "--p"},
      {"three vertical", {kVertical, kVertical, kVertical}, "--p"},
      {"alternating", {kHorizontal, kVertical, kHorizontal, kVertical}, "----"},
      {"diagonal resets", {kHorizontal, kHorizontal, kDiagonal, kHorizontal, kHorizontal}, "-----"},
      {"counts start over after a parry", {kHorizontal, kHorizontal, kHorizontal, kHorizontal}, "--p-"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    data().m_HorizontalHitCount = 0u;
    data().m_VerticalHitCount = 0u;
    std::string seen;
    for (const glm::vec3& direction : c.swings)
      seen += swing(direction) ? 'p' : '-';
    EXPECT_EQ(seen, c.parried);
  }
}

TEST_F(EnemySecurityAgile, UnparriedThirdSwingKeepsCounting)
{
  // The stance timer still runs on the third swing: counts go on to 4 and nothing more of
  // that orientation is parried.
  data().m_ParryStanceTime = 0.0f;
  std::string seen;
  for (int i = 0; i < 3; ++i)
    seen += swing(kHorizontal) ? 'p' : '-';
  data().m_ParryStanceTime = behavior.getParryStanceRampTime();
  seen += swing(kHorizontal) ? 'p' : '-';
  EXPECT_EQ(seen, "----");
  EXPECT_EQ(data().m_HorizontalHitCount, 4u);
  // The backstab counts but is never parried, even in the stance.
  data().m_InParryStance = true;
  EXPECT_FALSE(swing(kVertical, Name32(0xAA0F9F49u)));
  EXPECT_EQ(data().m_VerticalHitCount, 1u);
  EXPECT_TRUE(swing(kVertical));
}

TEST_F(EnemySecurityAgile, ParryLeadsToTheCounterSkillInTheNextUpdate)
{
  data().m_InParryStance = true;
  VTCombatTest::Hit hit(player.get());
  behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
  EXPECT_EQ(hit.reaction.healthChange, 0);
  EXPECT_TRUE(data().m_CounterPending);
  EXPECT_TRUE(actor.actor().getSkillActivations().empty());
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  ASSERT_EQ(actor.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(actor.actor().getSkillActivations()[0].skill, &counter);
  EXPECT_FALSE(data().m_CounterPending);
  EXPECT_FALSE(data().m_InParryStance);
}

TEST_F(EnemySecurityAgile, IncomingAttackFlaggedUnblockableIsSwallowed)
{
  Skill slash(Name32("slash"));
  SkillInstance instance(&slash, player.get());
  instance.m_Flags = 0x40u;
  GameMessage message;
  message.setMessageType(64u);
  message.m_SendingInstance = &instance;
  EXPECT_FALSE(behavior.onGameMessage(&AIWorld::ai(actor), &data(), &message));
}

TEST_F(EnemySecurityAgile, PerceptionComesBackOnWhileAlive)
{
  actor.object->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
  auto& perception = *actor.object->findComponent<PerceptionComponent>();
  perception.setPerceptionEnabled(false);
  actor.stats().setHealth(1.0f);
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_TRUE(perception.getPerceptionEnabled());
}
} // namespace VTAITest
