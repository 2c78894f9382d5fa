// The passive enemy: its block cool-down runs down in frames, it blocks hits from a
// blockable side when everything allows it (or always in its guard stance), a block brings
// its next strike forward, one hit reaches the combat rules once, and a standing passive
// enemy keeps facing its target.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorPassive.h"
#include "VTItemDataCommon.h"
#include "VTWeaponItemData.h"

#include "TesselCoreCallTranscript.h"

#include <algorithm>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataPassive;
using Vantrel::EnemyAIBehaviorPassive;

size_t countSteps(const Tessel::Foundation::StringVector& p_Steps, const char* p_Step)
{
  return static_cast<size_t>(std::count(p_Steps.begin(), p_Steps.end(), Tessel::Foundation::String(p_Step)));
}

class EnemyPassive : public ::testing::Test
{
protected:
  EnemyPassive()
  {
    behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kFollowTarget | Vantrel::SkillBasedFlags::kCanBlockAttacks);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
    Vantrel::ItemDataWeaponDesc weapon;
    weapon.AttackPowerModifier = 30.0f;
    player.gear().setCombatGearSlotItemType(0u, world.makeWeapon(Name32("sword"), weapon));
    player.gear().m_AttackPowerFactor = 30.0f;
    player.gear().m_DamageTable[0][Vantrel::CombatHelper::Physical] = 20;
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
  }
  ~EnemyPassive() override
  {
    CallTranscript::setEnabled(false);
    AIWorld::ai(actor).stopBehavior();
  }

  EnemyAIBehaviorDataPassive& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataPassive>(actor); }

  // One hit by the player; the steps the combat rules ran.
  Tessel::Foundation::StringVector strike(VTCombatTest::Hit& p_Hit)
  {
    CallTranscript::setEnabled(true);
    behavior.handleHitMessage(&actor.actor(), player.get(), &p_Hit.message, nullptr, &p_Hit.instance, p_Hit.reaction);
    Tessel::Foundation::StringVector steps = CallTranscript::take();
    CallTranscript::setEnabled(false);
    return steps;
  }

  EnemyFamilyWorld world;
  // The actor faces +z, so the player at +z strikes its front.
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 150.0f));
  Combatant actor = world.makeAIActor("guard");
  EnemyAIBehaviorPassive behavior{nullptr};
};
} // namespace

TEST_F(EnemyPassive, BlockCooldownRunsDownWithFrameTime)
{
  data().m_BlockCooldown = 1.0f;
  const float expected[] = {0.6f, 0.2f, -0.2f};
  for (const float value : expected)
  {
    EnemyFamilyWorld::frames(actor, 1u, 0.4f);
    EXPECT_NEAR(data().m_BlockCooldown, value, 1e-5f);
  }
  // Below zero it stays where it is.
  EnemyFamilyWorld::frames(actor, 1u, 0.4f);
  EXPECT_NEAR(data().m_BlockCooldown, -0.2f, 1e-5f);
}

TEST_F(EnemyPassive, BlocksOnlyWhatItMayBlock)
{
  Skill stance(EnemyAIBehaviorPassive::kStanceBlockSkill);
  SkillInstance stanceInstance(&stance, actor.get());
  const struct
  {
    const char* name;
    glm::vec3 attackerAt;
    float cooldown;
    bool behaviourBlocks;
    bool enemyBlocks;
    bool unblockableSkill;
    bool inStance;
    bool blocked;
  } cases[] = {
      {"front, everything allows it", glm::vec3(0.0f, 0.0f, 150.0f), 0.0f, true, true, false, false, true},
      {"from behind", glm::vec3(0.0f, 0.0f, -150.0f), 0.0f, true, true, false, false, false},
      {"from the side", glm::vec3(150.0f, 0.0f, 0.0f), 0.0f, true, true, false, false, false},
      {"cool-down running", glm::vec3(0.0f, 0.0f, 150.0f), 0.5f, true, true, false, false, false},
      {"behaviour cannot block", glm::vec3(0.0f, 0.0f, 150.0f), 0.0f, false, true, false, false, false},
      {"actor may not block", glm::vec3(0.0f, 0.0f, 150.0f), 0.0f, true, false, false, false, false},
      {"unblockable skill", glm::vec3(0.0f, 0.0f, 150.0f), 0.0f, true, true, true, false, false},
      {"guard stance, front", glm::vec3(0.0f, 0.0f, 150.0f), 0.5f, false, false, false, true, true},
      {"guard stance, behind", glm::vec3(0.0f, 0.0f, -150.0f), 0.0f, true, true, false, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    player.object->setWorldPosition(c.attackerAt);
    data().m_BlockCooldown = c.cooldown;
    behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kFollowTarget |
                              (c.behaviourBlocks ? Vantrel::SkillBasedFlags::kCanBlockAttacks : 0u));
    data().m_EnemyFlags = c.enemyBlocks ? Vantrel::eEnemyAction::kDefaultMask
                                      : Vantrel::eEnemyAction::kDefaultMask & ~Vantrel::eEnemyAction::kBlock;
    actor.actor().setActorState(c.inStance ? Vantrel::EnemyActorState::kExecutingSkill : 0u, Name32(), Name32());
    actor.actor().setCurrentSkillInstance(c.inStance ? &stanceInstance : nullptr);
    data().m_StrikeTimer = 42.0f;
    VTCombatTest::Hit hit(player.get());
    if (c.unblockableSkill)
      hit.skill.m_CooldownAlias = Name32(0xAA0F9F49u);
    const Tessel::Foundation::StringVector steps = strike(hit);
    EXPECT_EQ(countSteps(steps, "processBlockedHitMessage"), c.blocked ? 1u : 0u);
    if (c.blocked)
    {
      // The blocked-hit rules tell the enemy: 2.5 s before the next block, and the next
      // strike half a second before its usual time.
      EXPECT_FLOAT_EQ(data().m_BlockCooldown, 2.5f);
      EXPECT_FLOAT_EQ(data().m_StrikeTimer, behavior.computeNextStrikeInterval(&data()) - 0.5f);
    }
    else
    {
      EXPECT_FLOAT_EQ(data().m_BlockCooldown, c.cooldown);
      EXPECT_FLOAT_EQ(data().m_StrikeTimer, 42.0f);
    }
  }
  actor.actor().setCurrentSkillInstance(nullptr);
}

// One hit costs the victim its damage once: one damage calculation, one round of hit events
// and of gear wear, and the blocked-hit rules once for a block.
TEST_F(EnemyPassive, OneHitIsProcessedOnce)
{
  for (const bool blockable : {false, true})
  {
    SCOPED_TRACE(blockable ? "blocked" : "not blocked");
    player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, blockable ? 150.0f : -150.0f));
    data().m_BlockCooldown = 0.0f;
    VTCombatTest::Hit hit(player.get());
    const Tessel::Foundation::StringVector steps = strike(hit);
    EXPECT_EQ(countSteps(steps, "calculateDamage"), 1u);
    EXPECT_EQ(countSteps(steps, "fireMessageHitEvents"), 1u);
    EXPECT_EQ(countSteps(steps, "applyGearWear"), 1u);
    EXPECT_EQ(countSteps(steps, "processBlockedHitMessage"), blockable ? 1u : 0u);
    if (!blockable)
    {
      // Unblockable because it comes from behind, where a blow takes half as much again.
      EXPECT_EQ(hit.reaction.healthChange, -30);
    }
  }
}

TEST_F(EnemyPassive, StandingEnemyKeepsFacingItsTarget)
{
  player.object->setWorldPosition(glm::vec3(300.0f, 0.0f, 0.0f));
  const struct
  {
    const char* name;
    uint32_t actorState;
    bool turns;
  } cases[] = {{"standing", 0u, true}, {"moving", 1u, false}, {"following", 4u, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.actor().setActorState(c.actorState, Name32(), Name32());
    const uint32_t turnsBefore = actor.actor().m_TurnUpdates;
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_EQ(actor.actor().m_TurnUpdates - turnsBefore, c.turns ? 1u : 0u);
    if (c.turns)
    {
      EXPECT_NEAR(std::fabs(actor.actor().getDesiredYaw()), 90.0f, 1.0f);
    }
  }
}

TEST_F(EnemyPassive, SkillWhoseTargetLeftItsReachIsCancelled)
{
  Skill lunge(Name32("lunge"));
  SkillInstance instance(&lunge, actor.get());
  instance.setTarget(player.get());
  instance.m_CancelDistance = 200.0f;
  const struct
  {
    const char* name;
    bool inWindow;
    float targetDistance;
    bool cancelled;
  } cases[] = {{"out of reach in the window", true, 400.0f, true},
               {"out of reach outside the window", false, 400.0f, false},
               {"within reach", true, 150.0f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.actor().m_DeactivatedSkills.clear();
    instance.m_InsideCancelWindow = c.inWindow;
    player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, c.targetDistance));
    data().onSkillInstanceUpdate(&instance, 0.1f);
    EXPECT_EQ(actor.actor().m_DeactivatedSkills.size(), c.cancelled ? 1u : 0u);
  }
}

// A standing enemy turns to face its target whichever way it faced: the yaw that faces the
// target (radians) becomes its desired yaw in degrees, and its object turns there the short way
// at its turn speed as the level moves its actors after the AI.
class AiStepsPassiveFacing : public EnemyPassive
{
};

TEST_F(AiStepsPassiveFacing, AStandingEnemyTurnsToFaceItsTargetWhicheverWayItFaced)
{
  const struct
  {
    float facing;
    glm::vec3 target;
  } cases[] = {
      {0.0f, {300.0f, 0.0f, 0.0f}},
      {-90.0f, {0.0f, 0.0f, 300.0f}},
      {180.0f, {-300.0f, 0.0f, -300.0f}},
      {45.0f, {0.0f, 0.0f, -300.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.facing);
    actor.object->setWorldOrientation(glm::angleAxis(glm::radians(c.facing), glm::vec3(0.0f, 1.0f, 0.0f)));
    player.object->setWorldPosition(actor.object->getWorldPosition() + c.target);
    actor.actor().setActorState(0u, Name32(), Name32());
    // Half a second: the largest of these turns (135 degrees) at 360 degrees per second.
    for (int frame = 0; frame < 5; ++frame)
    {
      EnemyFamilyWorld::frames(actor, 1u, 0.1f);
      actor.actor().updateMovement(0.1f);
    }
    glm::vec3 towards = player.object->getWorldPosition() - actor.object->getWorldPosition();
    towards.y = 0.0f;
    const glm::vec3 forward = actor.object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_GT(glm::dot(forward, glm::normalize(towards)), 0.999f);
  }
}
} // namespace VTAITest
