// The scavenger fights as the aggressive enemy under its own names.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorPassive.h"
#include "VTEnemyAIBehaviorScavenger.h"

namespace VTAITest
{
TEST(EnemyScavenger, FightsAsTheAggressiveEnemyUnderItsOwnNames)
{
  EnemyFamilyWorld world;
  Combatant actor = world.makeAIActor("scavenger");
  Vantrel::EnemyAIBehaviorScavenger behavior(nullptr);
  Vantrel::BaseEnemyAIBehaviorData& data = EnemyFamilyWorld::startEnemy(actor, behavior);
  // The data is the aggressive one, the behaviour names its own.
  EXPECT_EQ(data.getTypeName(), Name32("EnemyAIBehaviorDataAggressive"));
  EXPECT_EQ(behavior.getAIBehaviorDataTypeName(), Name32("EnemyAIBehaviorDataScavenger"));
  // The aggressive reaction pause holds it too.
  data.m_ReactionPauseTime = 0.25f;
  const float alive = data.aliveTime;
  EnemyFamilyWorld::frames(actor, 2u, 0.2f);
  EXPECT_EQ(data.aliveTime, alive);
  EnemyFamilyWorld::frames(actor, 1u, 0.2f);
  EXPECT_FLOAT_EQ(data.aliveTime, alive + 0.2f);

  Vantrel::EnemyAIBehaviorDescPassive other;
  EXPECT_TRUE(behavior.saveToDescription(other));
  EXPECT_EQ(other.getTypeName(), Name32("EnemyAIBehaviorScavenger"));
  AIWorld::ai(actor).stopBehavior();
}
} // namespace VTAITest
