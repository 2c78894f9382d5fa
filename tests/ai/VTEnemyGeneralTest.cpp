// The general: it refuses to go home while its target stands within the hold radius, gives
// the hold up once the target is strictly farther, and each actor holds on its own even when
// several share one description.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorGeneral.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorGeneral;
using Vantrel::EnemyAIBehaviorGeneralData;
using Vantrel::SkillBasedFlags::kDontReturnToBaseOnMaxDistance;

class EnemyGeneral : public ::testing::Test
{
protected:
  EnemyGeneral()
  {
    behavior.setHoldRadius(500.0f);
    EnemyFamilyWorld::startEnemy(first, behavior);
    EnemyFamilyWorld::startEnemy(second, behavior);
    data(first).setTarget(player.get(), true);
    data(second).setTarget(player.get(), true);
  }
  ~EnemyGeneral() override
  {
    AIWorld::ai(first).stopBehavior();
    AIWorld::ai(second).stopBehavior();
  }

  static EnemyAIBehaviorGeneralData& data(const Combatant& p_Actor)
  {
    return EnemyFamilyWorld::dataOf<EnemyAIBehaviorGeneralData>(p_Actor);
  }
  bool askedHome(const Combatant& p_Actor)
  {
    return behavior.onReturnToBase(&AIWorld::ai(p_Actor), &data(p_Actor), false, true);
  }
  bool holdsFlag(const Combatant& p_Actor)
  {
    return (behavior.getBehaviorFlags(&AIWorld::ai(p_Actor), &data(p_Actor)) & kDontReturnToBaseOnMaxDistance) != 0u;
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant first = world.makeAIActor("general_a", glm::vec3(0.0f));
  Combatant second = world.makeAIActor("general_b", glm::vec3(2000.0f, 0.0f, 0.0f));
  EnemyAIBehaviorGeneral behavior{nullptr};
};
} // namespace

TEST_F(EnemyGeneral, HoldsWhileTheTargetIsWithinTheRadius)
{
  const struct
  {
    const char* name;
    float radius;
    glm::vec3 target;
    bool holds;
  } cases[] = {
      {"well inside", 500.0f, glm::vec3(0.0f, 0.0f, 300.0f), true},
      {"exactly at the radius", 500.0f, glm::vec3(300.0f, 0.0f, 400.0f), true},
      {"just beyond", 500.0f, glm::vec3(0.0f, 0.0f, 500.5f), false},
      {"default radius, target on the spot", 0.0f, glm::vec3(0.0f), true},
      {"default radius, target a step away", 0.0f, glm::vec3(0.0f, 0.0f, 1.0f), false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior.setHoldRadius(c.radius);
    data(first).m_HoldingGround = false;
    player.object->setWorldPosition(c.target);
    const bool stays = !askedHome(first);
    EXPECT_EQ(data(first).m_HoldingGround, c.holds);
    if (c.holds)
    {
      EXPECT_TRUE(stays);
    }
    EXPECT_EQ(holdsFlag(first), c.holds);
  }
}

TEST_F(EnemyGeneral, UpdateReleasesTheHoldOnceTheTargetMovesAway)
{
  ASSERT_FALSE(askedHome(first));
  ASSERT_TRUE(data(first).m_HoldingGround);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 500.0f));
  EnemyFamilyWorld::frames(first, 1u, 0.1f);
  EXPECT_TRUE(data(first).m_HoldingGround);
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 800.0f));
  EnemyFamilyWorld::frames(first, 1u, 0.1f);
  EXPECT_FALSE(data(first).m_HoldingGround);
  EXPECT_FALSE(holdsFlag(first));
}

// Each actor keeps its own hold: the shared behaviour's flags never change, and one actor's
// release leaves the other holding.
TEST_F(EnemyGeneral, ActorsSharingADescriptionHoldOnTheirOwn)
{
  const uint32_t sharedFlags = behavior.getBehaviorFlags();
  ASSERT_FALSE(askedHome(first));
  EXPECT_TRUE(holdsFlag(first));
  EXPECT_FALSE(holdsFlag(second));
  EXPECT_EQ(behavior.getBehaviorFlags(), sharedFlags);

  // The second is asked home with the target far from it and goes; the first still holds.
  data(second).m_HoldingGround = true;
  EnemyFamilyWorld::frames(second, 1u, 0.1f);
  EXPECT_FALSE(data(second).m_HoldingGround);
  EXPECT_TRUE(holdsFlag(first));
  EXPECT_EQ(behavior.getBehaviorFlags(), sharedFlags);
}

TEST_F(EnemyGeneral, WithoutATargetNothingChanges)
{
  data(first).setTarget(nullptr, true);
  askedHome(first);
  EXPECT_FALSE(data(first).m_HoldingGround);
  data(first).m_HoldingGround = true;
  EnemyFamilyWorld::frames(first, 1u, 0.1f);
  EXPECT_TRUE(data(first).m_HoldingGround);
}
} // namespace VTAITest
