// The statue: while its protective gear holds it keeps the player from aiming a charged
// attack at its protected limbs; it marks its actor for the physics queries and stamps its
// own type name into descriptions it saves.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorPassive.h"
#include "VTEnemyAIBehaviorStatue.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataStatue;
using Vantrel::EnemyAIBehaviorStatue;

// Declaration order matters: the combatants are made from world, so it must come first. The
// destructor body runs before the members are destroyed, so the actor's behavior is stopped while
// both still exist.
class EnemyStatue : public ::testing::Test
{
protected:
  EnemyStatue() { EnemyFamilyWorld::startEnemy(actor, behavior); }
  ~EnemyStatue() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataStatue& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataStatue>(actor); }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  Combatant actor = world.makeAIActor("statue");
  EnemyAIBehaviorStatue behavior{nullptr};
};
} // namespace

TEST_F(EnemyStatue, ChargedAttacksCannotAimAtProtectedLimbs)
{
  // Both instances share one skill, so only m_ChargedAttack tells the charged cases from the plain
  // ones.
  Skill heavy(Name32("charged_swing"));
  SkillInstance charged(&heavy, player.get());
  charged.m_ChargedAttack = true;
  SkillInstance plain(&heavy, player.get());
  Combatant stranger = world.makeCharacter("stranger", glm::vec3(0.0f, 0.0f, 300.0f));
  // Limbs 1 and 3 are protected.
  data().ShieldCoveredHitZones = 0x5u;
  // Limb n maps to bit n - 1: 0x5 is binary 101, so limbs 1 and 3 are covered and limb 2 is open.
  // Limb 0 has no bit, yet a charged attack is still refused there while durability lasts. The
  // last two rows use a plain attack on the open limb, so only the follow target can cause the
  // refusal.
  const struct
  {
    const char* name;
    GameObject* followed;
    float durability;
    SkillInstance* playerSkill;
    uint32_t aimedLimb;
    bool aimable;
  } cases[] = {
      {"charged at a protected limb", player.get(), 50.0f, &charged, 1u, false},
      {"charged at another protected limb", player.get(), 50.0f, &charged, 3u, false},
      {"charged at an open limb", player.get(), 50.0f, &charged, 2u, true},
      {"charged at no limb", player.get(), 50.0f, &charged, 0u, false},
      {"plain attack at a protected limb", player.get(), 50.0f, &plain, 1u, true},
      {"no attack", player.get(), 50.0f, nullptr, 1u, true},
      {"protection worn out", player.get(), 0.0f, &charged, 1u, true},
      {"following someone else", stranger.get(), 50.0f, &plain, 2u, false},
      {"following nobody", nullptr, 50.0f, &plain, 2u, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.actor().setFollowTarget(c.followed);
    data().ShieldCurrentDurability = c.durability;
    player.actor().setCurrentSkillInstance(c.playerSkill);
    player.actor().m_AimedLimb = c.aimedLimb;
    // The name passed is the same for each row; the expected answer varies with the player's
    // m_AimedLimb instead.
    EXPECT_EQ(data().canLimbBeAimed(Name32("limb")), c.aimable);
  }
  // The player outlives this test's local skill instances, and the last row leaves it pointing at
  // plain.
  player.actor().setCurrentSkillInstance(nullptr);
}

TEST_F(EnemyStatue, MarksItsActorForPhysicsQueries)
{
  Combatant other = world.makeAIActor("statue_two");
  // Clearing the flag first ensures the check below sees it set by starting the behavior.
  other.object->removeQueryFlags(EnemyAIBehaviorStatue::kStatueQueryFlag);
  EnemyFamilyWorld::startEnemy(other, behavior);
  EXPECT_NE(other.object->getQueryFlags() & EnemyAIBehaviorStatue::kStatueQueryFlag, 0u);
  // The fixture's destructor stops only its own actor, so this second one is stopped here.
  AIWorld::ai(other).stopBehavior();
}

TEST_F(EnemyStatue, SavingIntoAnotherFamilysDescriptionStampsTheStatuesName)
{
  // A description of another type shows that saving replaces the type name.
  Vantrel::EnemyAIBehaviorDescPassive passive;
  EXPECT_TRUE(behavior.saveToDescription(passive));
  EXPECT_EQ(passive.getTypeName(), Name32("EnemyAIBehaviorStatue"));
}
} // namespace VTAITest
