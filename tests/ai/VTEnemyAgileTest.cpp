// The agile enemy: timed movement segments between strikes, the parry stance with its short
// delay, the fast block cool-down, the dodge that answers its own attacks once, the
// low-health skill, the teleport behind the target, its hit handling, and the backstab and
// riposte that replace an ordinary skill activation.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorAgile.h"
#include "VTItemDataCommon.h"
#include "VTWeaponItemData.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreSkillManager.h"

#include <algorithm>
#include <cfloat>
#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorAgile;
using Vantrel::EnemyAIBehaviorDataAgile;
namespace Flags = Vantrel::SkillBasedFlags;

// A half turn about the y axis, in radians. The unturned orientation faces +z, so this one faces
// -z: a target at z = 200 then looks at an actor standing at the origin.
const glm::quat kFacingBack = glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f));

// The skills are declared first and so outlive the world, the characters and the behaviour, which
// may refer to them until the end. The skill manager is given their addresses, not copies made
// here.
class EnemyAgile : public ::testing::Test
{
protected:
  EnemyAgile()
  {
    for (Skill* skill : {&dodge, &backstab, &riposte, &lastStand})
      SkillManager::getInstance()->addSkill(skill);
    // The parry stance test reads its hints from this component, so it is attached before the
    // behaviour starts.
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    behavior.setBehaviorFlags(Flags::kFollowTarget | Flags::kCanBlockAttacks);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
  }
  // The transcript switch is global; turning it off here also covers a test that ends early with
  // recording still on.
  ~EnemyAgile() override
  {
    AIWorld::ai(actor).stopBehavior();
    CallTranscript::setEnabled(false);
  }

  EnemyAIBehaviorDataAgile& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataAgile>(actor); }
  // Counts by name in the actor's list of activations. The list keeps growing until a test clears
  // it, so a test that does not clear it must expect running totals.
  size_t activations(Name32 p_Skill) const
  {
    const auto& list = actor.actor().getSkillActivations();
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [p_Skill](const auto& p_Activation) {
      // An activation may carry no skill, and the null check has to come before the name is read.
      return p_Activation.skill != nullptr && p_Activation.skill->getName() == p_Skill;
    }));
  }

  // These three carry the names the behaviour itself asks for. The last one has a name of the
  // test's own and is reached through a skill entry.
  Skill dodge{EnemyAIBehaviorAgile::kDodgeSkill};
  Skill backstab{EnemyAIBehaviorAgile::kBackstabSkill};
  Skill riposte{EnemyAIBehaviorAgile::kRiposteSkill};
  Skill lastStand{Name32("last_stand")};
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("duelist");
  EnemyAIBehaviorAgile behavior{nullptr};
};
} // namespace

// Passing false to getMoveSpeed begins a new segment. A parry segment lasts 5 s and needs both its
// flag and the chance; a plain one lasts 2 s, and falls back to a speed of 200 when the tracking
// speed is 0. A locked direction makes the duration unlimited.
TEST_F(EnemyAgile, MovementSegmentsBetweenStrikes)
{
  behavior.setStrikeIntervalMin(1.0f);
  behavior.setStrikeIntervalMax(3.0f);
  const struct
  {
    const char* name;
    uint32_t flags;
    float parryChance;
    float rawSpeed;
    float expectedSpeed;
    float expectedDuration;
    bool pending;
  } cases[] = {
      // The parry segment moves at the tracking speed, which counts only with its flag.
      {"parry segment", Flags::kCanParryAndRiposte | Flags::kTrackTargetDuringStrikeInterval, 1.0f, 120.0f, 120.0f,
       5.0f, true},
      {"parry segment without tracking", Flags::kCanParryAndRiposte, 1.0f, 120.0f, 0.0f, 5.0f, true},
      {"no parry without its flag", 0u, 1.0f, 120.0f, 120.0f, 2.0f, false},
      {"plain segment", 0u, 0.0f, 120.0f, 120.0f, 2.0f, false},
      {"plain segment without a speed", 0u, 0.0f, 0.0f, 200.0f, 2.0f, false},
      {"locked direction", Flags::kTrackDirectionLocked, 0.0f, 120.0f, 120.0f, FLT_MAX, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    behavior.setBehaviorFlags(Flags::kFollowTarget | c.flags);
    behavior.setTrackingSpeed(c.rawSpeed);
    data().m_ParryStanceChance = c.parryChance;
    // The results of the row before are wiped, so that what is checked below was written by this
    // call.
    data().m_ParryStancePending = false;
    data().m_StrafeSpeed = 0.0f;
    // A value outside the interval from 1 to 3, so the range check passes only if a new delay was
    // drawn.
    data().strikeDelay = -1.0f;
    const float speed = behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), false);
    EXPECT_FLOAT_EQ(speed, c.expectedSpeed);
    EXPECT_FLOAT_EQ(data().m_StrafeSpeed, c.expectedSpeed);
    EXPECT_EQ(data().moveDirectionDuration, c.expectedDuration);
    EXPECT_EQ(data().m_ParryStancePending, c.pending);
    EXPECT_GE(data().strikeDelay, 1.0f);
    EXPECT_LE(data().strikeDelay, 3.0f);
  }
  // Asking only for the speed keeps the segment.
  data().moveDirectionTime = 99.0f;
  data().m_StrafeSpeed = 40.0f;
  data().moveDirectionDuration = 2.0f;
  EXPECT_FLOAT_EQ(behavior.getMoveSpeed(&AIWorld::ai(actor), &data(), true), 40.0f);
  EXPECT_EQ(data().moveDirectionDuration, 2.0f);
}

// The delay timer starts at 0 and grows with the frames: two frames make 0.04 s, which is too
// short, and the third brings it to 0.06 s, which is enough.
TEST_F(EnemyAgile, ParryStanceBeginsAfterItsDelayAndEndsWhenTheActorStopsCircling)
{
  auto& skeleton = *actor.object->findComponent<SkeletalAnimationComponent>();
  data().m_ParryStancePending = true;
  data().m_ParryStanceDelay = 0.0f;
  data().m_WaitingForStrike = true;
  EnemyFamilyWorld::frames(actor, 2u, 0.02f);
  EXPECT_FALSE(data().m_InParryStance);
  EXPECT_TRUE(data().m_ParryStancePending);
  // Set again so that the third frame counts as circling, whatever the first two did to the flag.
  data().m_WaitingForStrike = true;
  EnemyFamilyWorld::frames(actor, 1u, 0.02f);
  EXPECT_TRUE(data().m_InParryStance);
  EXPECT_FALSE(data().m_ParryStancePending);
  EXPECT_EQ(skeleton.getAnimationSelectorActionHint(), EnemyAIBehaviorAgile::kParryStanceHint);

  // Not circling any more: the stance ends and its timer stands at the ramp time.
  data().m_WaitingForStrike = false;
  // A single frame without circling is enough to end the stance, and the hint changes in that same
  // frame.
  EnemyFamilyWorld::frames(actor, 1u, 0.02f);
  EXPECT_FALSE(data().m_InParryStance);
  EXPECT_FLOAT_EQ(data().m_ParryStanceTime, behavior.getParryStanceRampTime());
  EXPECT_EQ(skeleton.getAnimationSelectorActionHint(), EnemyAIBehaviorAgile::kLeaveParryStanceHint);
}

// A frame of 0.1 s takes off 0.2, so nine frames leave about 0.2 of the 2.0 and the tenth uses it
// up. The small tolerance allows for float rounding over ten subtractions.
TEST_F(EnemyAgile, BlockCooldownRunsAtTwiceRealTime)
{
  data().m_BlockCooldown = 2.0f;
  EnemyFamilyWorld::frames(actor, 9u, 0.1f);
  EXPECT_GT(data().m_BlockCooldown, 0.0f);
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_LE(data().m_BlockCooldown, 1e-5f);
  // In actor state 18 a spent cool-down starts over.
  data().m_BlockCooldown = 0.0f;
  actor.actor().setActorState(18u, Name32(), Name32());
  // The value afterwards is the full 2.0, so the frame that restarts the cool-down takes nothing
  // off it.
  EnemyFamilyWorld::frames(actor, 1u, 0.1f);
  EXPECT_FLOAT_EQ(data().m_BlockCooldown, 2.0f);
}

// The end of one of the actor's own skills may request a dodge; the attack state carries it out.
// The request depends on the target's distance, where 200 is near enough and 300 is not, and on
// the chance.
TEST_F(EnemyAgile, DodgesOnceUntilAnotherSkillStarts)
{
  behavior.setDodgeChance(1.0f);
  Skill slash(Name32("slash"));
  // The instance is handed straight to the data's callbacks, so the skill needs no registration in
  // the manager.
  SkillInstance finished(&slash, actor.get());
  const struct
  {
    const char* name;
    glm::vec3 target;
    float chance;
    bool requested;
  } cases[] = {{"target close", glm::vec3(0.0f, 0.0f, 200.0f), 1.0f, true},
               {"target too far", glm::vec3(0.0f, 0.0f, 300.0f), 1.0f, false},
               {"never by chance", glm::vec3(0.0f, 0.0f, 200.0f), 0.0f, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    player.object->setWorldPosition(c.target);
    behavior.setDodgeChance(c.chance);
    // Cleared in each row, otherwise the request from the first row would still stand in the two
    // that expect none.
    data().m_DodgeRequested = false;
    data().onSkillInstanceFinished(&finished);
    EXPECT_EQ(data().m_DodgeRequested, c.requested);
  }
  player.object->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  behavior.setDodgeChance(1.0f);
  // Requested, issued in the attack state, then a second request goes without a dodge.
  for (const size_t expected : {1u, 1u})
  {
    // In the first round this requests a dodge, the attack state issues it and the total becomes
    // 1. In the second round no other skill has started since, so the total stays at 1.
    data().onSkillInstanceFinished(&finished);
    // Ends whatever the actor is doing, so that the attack state finds it free to start a skill.
    actor.actor().finishCurrentSkillInstance();
    behavior.handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, false);
    actor.actor().finishCurrentSkillInstance();
    EXPECT_FALSE(data().m_DodgeRequested);
    EXPECT_EQ(activations(EnemyAIBehaviorAgile::kDodgeSkill), expected);
  }
  // Another skill starting allows the next dodge.
  SkillInstance other(&slash, actor.get());
  // The start of a skill other than the dodge lifts the block. The same finish then leads to a
  // second dodge, and the running total goes from 1 to 2.
  data().onSkillInstanceStarted(&other);
  data().onSkillInstanceFinished(&finished);
  behavior.handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, false);
  EXPECT_EQ(activations(EnemyAIBehaviorAgile::kDodgeSkill), 2u);
}

TEST_F(EnemyAgile, LowHealthSkillFiresOnceItsThresholdIsCrossed)
{
  auto& entry = *static_cast<Vantrel::AIBehaviorSkillEntry*>(behavior.SkillEntry.addElement());
  entry.setSkillName(lastStand.getName());
  // Number 1 refers to the entry just added: entries are counted from 1 here, not from 0.
  behavior.setLowHealthSkillEntry(1u);
  // With the threshold at 0, a health of 0.1 does not trigger the skill. At 0.5, a health of 0.6
  // is still above and 0.4 is below, so the last row alone fires.
  const struct
  {
    const char* name;
    float threshold;
    float health;
    size_t fired;
  } cases[] = {{"default threshold", 0.0f, 0.1f, 0u}, {"above the threshold", 0.5f, 0.6f, 0u}, {"below it", 0.5f, 0.4f, 1u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.actor().m_SkillActivations.clear();
    actor.actor().finishCurrentSkillInstance();
    behavior.setLowHealthThreshold(c.threshold);
    // A frame at full health comes first, so the lower health set afterwards is a real crossing of
    // the threshold and not a state the actor began in.
    actor.stats().setHealth(1.0f);
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    // A skill still running could stand in the way of the low-health one, so it is ended before
    // the health drops.
    actor.actor().finishCurrentSkillInstance();
    actor.stats().setHealth(c.health);
    EnemyFamilyWorld::frames(actor, 1u, 0.1f);
    EXPECT_EQ(activations(lastStand.getName()), c.fired);
    // False in the firing row as well: the trigger is raised and used up within the same frame.
    EXPECT_FALSE(data().m_LowHealthTriggered);
  }
}

// Behind is judged by the target's own facing. The target at z = 500 looks towards -z, so its back
// is on the +z side and the actor lands 150 further on, at 650; an unturned target would have put
// it at 350.
TEST_F(EnemyAgile, TeleportsBehindItsTargetOnTheEvent)
{
  player.object->setWorldPosition(glm::vec3(500.0f, 0.0f, 500.0f));
  player.object->setWorldOrientation(kFacingBack);
  EventArgs teleport(actor.get(), EnemyAIBehaviorAgile::kTeleportBehindEvent, 0u);
  behavior.onEvent(&AIWorld::ai(actor), &data(), teleport);
  EXPECT_NEAR(actor.get()->getWorldPosition().z, 650.0f, 1e-3f);
  EXPECT_NEAR(actor.get()->getWorldPosition().x, 500.0f, 1e-3f);

  // Without a target the event must leave the actor where it is, here at the origin.
  data().setTarget(nullptr, true);
  actor.object->setWorldPosition(glm::vec3(0.0f));
  behavior.onEvent(&AIWorld::ai(actor), &data(), teleport);
  EXPECT_EQ(actor.get()->getWorldPosition(), glm::vec3(0.0f));
}

TEST_F(EnemyAgile, HitsFromTheFrontAreBlockedUnlessTheSkillForbidsIt)
{
  Vantrel::ItemDataWeaponDesc weapon;
  weapon.AttackPowerModifier = 30.0f;
  player.gear().setCombatGearSlotItemType(0u, world.makeWeapon(Name32("sword"), weapon));
  player.gear().m_AttackPowerFactor = 30.0f;
  player.gear().m_DamageTable[0][Vantrel::CombatHelper::Physical] = 20;
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
  // The backstab row has an ordinary name and is recognised by its cool-down alias, while the last
  // row is recognised by the skill's name. Neither is processed as blocked, and neither starts the
  // block cool-down.
  const struct
  {
    const char* name;
    Name32 skill;
    Name32 alias;
    bool blocked;
  } cases[] = {{"ordinary strike", Name32("attack"), Name32(), true},
               {"backstab", Name32("stab"), EnemyAIBehaviorAgile::kBackstabSkill, false},
               {"no blocked reaction", Name32(0x93A0FD69u), Name32(), false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The blocked first row leaves a cool-down of 2.0, which would otherwise reach into the next
    // rows.
    data().m_BlockCooldown = 0.0f;
    VTCombatTest::Hit hit(player.get(), c.skill);
    hit.skill.m_CooldownAlias = c.alias;
    // A hit of this kind comes back from the combat rules as 7 when it was blocked.
    hit.skill.m_SkillKind = 3u;
    // Recording covers just the handler, so the step count shows whether this one hit took the
    // blocked path.
    CallTranscript::setEnabled(true);
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    const Tessel::Foundation::StringVector steps = CallTranscript::take();
    CallTranscript::setEnabled(false);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), Tessel::Foundation::String("processBlockedHitMessage")),
              c.blocked ? 1 : 0);
    EXPECT_FLOAT_EQ(data().m_BlockCooldown, c.blocked ? 2.0f : 0.0f);
    // The block mark goes on whatever the skill's name; the backstab alone is never blocked.
    EXPECT_EQ((hit.reaction.flags & 0x100u) != 0u, c.alias != EnemyAIBehaviorAgile::kBackstabSkill);
  }
}

// Asking for an ordinary skill yields the backstab when all conditions hold. Every failing row
// breaks one of them: distance up to and including 400, the target's facing, its place in front of
// the actor, the two actor states, or the cool-down.
TEST_F(EnemyAgile, BackstabsATargetThatFacesAway)
{
  // Replaces the flags from the constructor, so blocking is off and the backstab is on in this
  // test.
  behavior.setBehaviorFlags(Flags::kFollowTarget | Flags::kCanBackstab);
  const struct
  {
    const char* name;
    glm::vec3 target;
    glm::quat targetFacing;
    uint32_t actorState;
    uint32_t targetState;
    float cooldown;
    bool backstabs;
  } cases[] = {
      {"behind a target facing away", glm::vec3(0.0f, 0.0f, 200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 0u, 0.0f, true},
      {"exactly 400 away", glm::vec3(0.0f, 0.0f, 400.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 0u, 0.0f, true},
      {"too far", glm::vec3(0.0f, 0.0f, 401.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 0u, 0.0f, false},
      {"target faces the actor", glm::vec3(0.0f, 0.0f, 200.0f), kFacingBack, 0u, 0u, 0.0f, false},
      {"target behind the actor", glm::vec3(0.0f, 0.0f, -200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 0u, 0.0f,
       false},
      {"actor busy with a skill", glm::vec3(0.0f, 0.0f, 200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 9u, 0u, 0.0f, false},
      {"target in a later state", glm::vec3(0.0f, 0.0f, 200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 10u, 0.0f,
       false},
      {"cool-down running", glm::vec3(0.0f, 0.0f, 200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 0u, 0u, 2.0f, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A successful backstab moves the characters together, so places and facings are set again for
    // each row.
    actor.object->setWorldPosition(glm::vec3(0.0f));
    actor.object->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    player.object->setWorldPosition(c.target);
    player.object->setWorldOrientation(c.targetFacing);
    actor.actor().setActorState(c.actorState, Name32(), Name32());
    player.actor().setActorState(c.targetState, Name32(), Name32());
    data().m_BackstabCooldown = c.cooldown;
    // Emptied per row, which lets the count below be exactly 1 or 0 rather than a running total.
    actor.actor().m_SkillActivations.clear();
    SkillInstance* started = behavior.activateSkillByName(&AIWorld::ai(actor), &data(), Name32("slash"), true, false, 0u,
                                                          player.get());
    // In the rows without a backstab the test checks just this count, not what became of the
    // requested skill.
    EXPECT_EQ(activations(EnemyAIBehaviorAgile::kBackstabSkill), c.backstabs ? 1u : 0u);
    if (c.backstabs)
    {
      // Stops the test before the returned instance is read, in case the activation gave none.
      ASSERT_NE(started, nullptr);
      EXPECT_EQ(started->getSkillName(), EnemyAIBehaviorAgile::kBackstabSkill);
      // The activation starts its own cool-down of 6.0, and the last row shows that one still
      // running prevents the next backstab.
      EXPECT_FLOAT_EQ(data().m_BackstabCooldown, 6.0f);
      // The attacker stands 140.805 units behind the target, both in the takedown group.
      EXPECT_NEAR(glm::length(actor.get()->getWorldPosition() - player.get()->getWorldPosition()), 140.805f, 1e-2f);
      EXPECT_EQ(actor.object->findComponent<CharacterControllerComponent>()->getCollisionGroup(), 31u);
      EXPECT_FLOAT_EQ(player.actor()._getTargetBlockedDuration(), 4.0f);
    }
  }
}

// Follows the backstab's pattern with other limits: the target must be in state 26, in front of
// the actor and at most 300 away, with 300 itself still counting.
TEST_F(EnemyAgile, RipostesAStaggeredTargetInFront)
{
  // The same flag that permits parry segments also permits the riposte.
  behavior.setBehaviorFlags(Flags::kFollowTarget | Flags::kCanParryAndRiposte);
  const struct
  {
    const char* name;
    glm::vec3 target;
    glm::quat targetFacing;
    uint32_t targetState;
    bool ripostes;
  } cases[] = {
      {"staggered, facing the actor", glm::vec3(0.0f, 0.0f, 200.0f), kFacingBack, 26u, true},
      {"exactly 300 away", glm::vec3(0.0f, 0.0f, 300.0f), kFacingBack, 26u, true},
      {"too far", glm::vec3(0.0f, 0.0f, 301.0f), kFacingBack, 26u, false},
      {"not staggered", glm::vec3(0.0f, 0.0f, 200.0f), kFacingBack, 0u, false},
      {"behind the actor", glm::vec3(0.0f, 0.0f, -200.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 26u, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    actor.object->setWorldPosition(glm::vec3(0.0f));
    // The actor faces +z from the origin, so the sign of the target's z decides whether it is in
    // front or behind.
    actor.object->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    player.object->setWorldPosition(c.target);
    player.object->setWorldOrientation(c.targetFacing);
    player.actor().setActorState(c.targetState, Name32(), Name32());
    actor.actor().m_SkillActivations.clear();
    // Selects the one row whose target is behind. The mismatch is read before the activation,
    // while the positions are still those set above, and 99 is its answer for such a target.
    if (!c.ripostes && c.target.z < 0.0f)
    {
      EXPECT_EQ(behavior.getFacingMismatch(&AIWorld::ai(actor), &data()), 99.0f);
    }
    behavior.activateSkillByName(&AIWorld::ai(actor), &data(), Name32("slash"), true, false, 0u, player.get());
    EXPECT_EQ(activations(EnemyAIBehaviorAgile::kRiposteSkill), c.ripostes ? 1u : 0u);
  }
}

// No frame runs between the state change and the check, so the smoothing is set by the behaviour's
// listener during setActorState itself.
TEST_F(EnemyAgile, TurnSmoothingFollowsTheActorState)
{
  const struct
  {
    uint32_t state;
    float smoothing;
  } cases[] = {{10u, 0.4f}, {5u, 0.4f}, {3u, 0.4f}};
  for (const auto& c : cases)
  {
    actor.actor().setActorState(c.state, Name32(), Name32());
    // The state is added to the failure message because these rows have no name to trace.
    EXPECT_FLOAT_EQ(actor.actor().m_TurnSpringSmoothTime, c.smoothing) << c.state;
  }
  actor.actor().setActorState(0u, Name32(), Name32());
  // Deactivated, the behaviour no longer listens.
  behavior.onDeactivate(&AIWorld::ai(actor), &data());
  // The listener must be gone after deactivation, or later state changes of the actor would still
  // call into a behaviour that no longer drives it.
  EXPECT_EQ(actor.actor().getActorStateListener(), nullptr);
}
} // namespace VTAITest
