// The skill-based behaviour's lifecycle frame by frame: initialisation, evade decay and the
// pending defensive reaction.

#include "VTAITestFixture.h"

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;

// Starting the behaviour copies its follow distance to the actor, and its follow speed only when
// that is more than a tiny value; otherwise the actor keeps its own speed. An actor without gear
// starts with a shield durability of 100 out of 100.
TEST(VTSkillBasedUpdate, InitSetsFollowValuesAndKeepsShieldWithoutGear)
{
  struct Case
  {
    float followSpeed;
    float expectedSpeed;
  };
  // The 1e-7 row shows that a speed close to zero counts as unset too, so the actor's 77 stays
  // just as it does for an exact 0.
  const Case kCases[] = {{450.0f, 450.0f}, {0.0f, 77.0f}, {1e-7f, 77.0f}};
  for (const Case& c : kCases)
  {
    AIWorld world;
    Combatant actor = world.makeAIActor("guard");
    // Set before the start, so that 77 afterwards can only mean the behaviour left the actor's own
    // speed alone.
    actor.actor().setFollowSpeed(77.0f);
    SkillTestBehavior behavior;
    behavior.setFollowDistance(210.0f);
    behavior.setFollowSpeed(c.followSpeed);
    ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior));
    SkillBasedAIBehaviorData& data = skillData(actor);
    EXPECT_EQ(actor.actor().getFollowDistance(), 210.0f);
    EXPECT_EQ(actor.actor().getFollowSpeed(), c.expectedSpeed);
    EXPECT_EQ(actor.actor().getSkillListener(), &data);
    EXPECT_EQ(actor.actor().getSkillValidator(), world.module->getAISkillValidator());
    EXPECT_EQ(data.ShieldCurrentDurability, 100.0f);
    EXPECT_EQ(data.shieldDurabilityMax, 100.0f);
    EXPECT_NE(actor.get()->getQueryFlags() & 0x80000000u, 0u);
    // The behaviour is a local declared after the actor, so it is destroyed first; stopping here
    // ends its use while the address given to startBehavior still holds.
    AIWorld::ai(actor).stopBehavior();
  }
}

TEST(VTSkillBasedUpdate, EvadeProbabilityDecaysAfterItsDelay)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("guard");
  SkillTestBehavior behavior;
  behavior.setEvadeDecayDelay(2.0f);
  behavior.setEvadeDecayMultiplier(1.0f);
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  data.EvadeCurrentProbability = 0.5f;
  // Eight steps of 0.25 add up to exactly 2.0 without rounding, and the delay has to be exceeded,
  // not just reached.
  AIWorld::runFrames({&actor}, 8, 0.25f); // 2 s: not past the delay yet
  EXPECT_FLOAT_EQ(data.EvadeCurrentProbability, 0.5f);
  // The frame that passes the delay already decays in full: four frames of 0.025 take 0.5 down to
  // 0.4.
  AIWorld::runFrames({&actor}, 4, 0.25f); // 1 s of decay at 0.1 per second
  EXPECT_NEAR(data.EvadeCurrentProbability, 0.4f, 1e-4f);
  // Fifteen more frames take off 0.375, which leaves about 0.025, one frame's worth.
  AIWorld::runFrames({&actor}, 15, 0.25f);
  EXPECT_GT(data.EvadeCurrentProbability, 0.0f);
  // The second frame covers any rounding remainder of the first. The value stops at exactly zero
  // instead of going negative, and the timer is cleared with it.
  AIWorld::runFrames({&actor}, 2, 0.25f);
  EXPECT_EQ(data.EvadeCurrentProbability, 0.0f);
  EXPECT_EQ(data.evadeDecayTimer, 0.0f);
  AIWorld::ai(actor).stopBehavior();
}

// A pending reaction survives frames in which the actor can't act and is spent in the first free
// one, where the defensive skill is started on the current target.
TEST(VTSkillBasedUpdate, PendingDefensiveReactionWaitsForAFreeFrame)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("guard");
  Combatant target = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Skill& parry = world.addSkill("parry");
  parry.m_TargetRange = 500.0f;
  SkillTestBehavior behavior;
  addEntry(behavior.DefensiveSkillEntry, "parry");
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  data.setTarget(target.get(), true);
  // Base and current probability differ, so the drop from 1.0 to 0.2 after the parry shows that
  // using the skill resets the current value to the base.
  data.setDefensiveSkillProbabilityBase(0.2f);
  data.DefensiveSkillProbabilityCurrent = 1.0f;
  data.defensiveReactionPending = true;

  // Busy frames keep the reaction pending: a running skill, being hit, recoil (state 25).
  Skill busySkill(Name32("busy"));
  SkillInstance busy(&busySkill, actor.get());
  actor.actor().setCurrentSkillInstance(&busy);
  AIWorld::runFrames({&actor}, 3);
  // Each hindrance is lifted before the next is set, so every busy frame is held up by one cause
  // alone.
  actor.actor().setCurrentSkillInstance(nullptr);
  actor.actor().m_BeingHit = true;
  AIWorld::runFrames({&actor}, 1);
  actor.actor().m_BeingHit = false;
  actor.actor().setActorState(25u, Name32(), Name32());
  AIWorld::runFrames({&actor}, 1);
  EXPECT_TRUE(data.defensiveReactionPending);
  EXPECT_TRUE(actor.actor().getSkillActivations().empty());

  // State 0 with no skill running and no hit is the free frame, so a single update is enough to
  // start the parry.
  actor.actor().setActorState(0u, Name32(), Name32());
  AIWorld::runFrames({&actor}, 1);
  EXPECT_FALSE(data.defensiveReactionPending);
  EXPECT_TRUE(data.defensiveSkillActive);
  ASSERT_EQ(actor.actor().getSkillActivations().size(), 1u);
  EXPECT_EQ(actor.actor().getSkillActivations()[0].skill, &parry);
  EXPECT_EQ(actor.actor().getSkillActivations()[0].target, target.get());
  EXPECT_EQ(data.DefensiveSkillProbabilityCurrent, 0.2f);

  // A dead actor drops the reaction without a skill.
  data.defensiveReactionPending = true;
  // The parry has to end first: a running skill would keep the reaction pending and hide the
  // effect of zero health.
  actor.actor().finishCurrentSkillInstance();
  actor.stats().setHealth(0.0f);
  AIWorld::runFrames({&actor}, 1);
  EXPECT_FALSE(data.defensiveReactionPending);
  // The count is still the one parry from before, so the reaction was cleared without a new
  // activation.
  EXPECT_EQ(actor.actor().getSkillActivations().size(), 1u);
  AIWorld::ai(actor).stopBehavior();
}

TEST(VTSkillBasedUpdate, FallbackBuffIsAddedOnceAndResetsStrikeTiming)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("guard");
  BuffManager::ms_BuffNames = {Name32("buff_guard")};
  SkillTestBehavior behavior;
  behavior.setFallbackBuffName(Name32("buff_guard"));
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  // Strike values that differ from their reset state, so that the frame which adds the buff can be
  // seen to clear the flag and bring 3.0 back to 0.
  data.m_WaitingForStrike = true;
  data.m_TimeToNextStrike = 3.0f;
  data.defensiveReactionPending = true;
  AIWorld::runFrames({&actor}, 1);
  EXPECT_TRUE(actor.gear().hasBuff(Name32("buff_guard")));
  EXPECT_TRUE(behavior.hasFallbackBuff(&data, &AIWorld::ai(actor)));
  EXPECT_FALSE(data.m_WaitingForStrike);
  EXPECT_EQ(data.m_TimeToNextStrike, 0.0f);
  // The reaction is raised again to give the second frame the same cause as the first; the buff
  // already held keeps the list at one entry.
  data.defensiveReactionPending = true;
  AIWorld::runFrames({&actor}, 1);
  EXPECT_EQ(actor.gear().getBuffEntries().size(), 1u);
  AIWorld::ai(actor).stopBehavior();
}

TEST(VTSkillBasedUpdate, CharacterLevelScalesAdditionalStats)
{
  struct Case
  {
    uint32_t level;
    int32_t vitality;
    int32_t strength;
    int32_t endurance;
    uint32_t gearUpdates;
  };
  // Levels 0 and 1 give no bonus and force no gear update. Level 3 gives its bonuses and forces
  // exactly one.
  const Case kCases[] = {{0u, 0, 0, 0, 0u}, {1u, 0, 0, 0, 0u}, {3u, 11, 14, 28, 1u}};
  for (const Case& c : kCases)
  {
    AIWorld world;
    Combatant actor = world.makeAIActor("guard");
    // A leftover value shows that the stats are replaced, not added to: level 3 ends at 11, not
    // 110, and levels 0 and 1 bring it back to 0.
    actor.stats().m_AdditionalVitality = 99;
    SkillTestBehavior behavior;
    behavior.applyCharacterLevel(&actor.actor(), c.level);
    EXPECT_EQ(actor.stats().m_AdditionalVitality, c.vitality) << c.level;
    EXPECT_EQ(actor.stats().m_AdditionalStrength, c.strength);
    EXPECT_EQ(actor.stats().m_AdditionalEndurance, c.endurance);
    EXPECT_EQ(actor.gear().m_ForcedGearUpdates, c.gearUpdates);
  }
}

TEST(VTSkillBasedUpdate, TargetVisibilityEventFiresOnChangeAtMostTwiceASecond)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("guard");
  Combatant target = world.makeTarget();
  SkillTestBehavior behavior;
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  data.setTarget(target.get(), true);
  uint32_t events = 0u;
  struct Counter
  {
    uint32_t* count;
    bool onEvent(EventArgs&)
    {
      ++*count;
      return true;
    }
  } counter{&events};
  // The handler keeps the address of counter, which is declared earlier and so outlives this
  // connection.
  Ptr<Object::Connection> connection =
      actor.get()->connect(Name32(0x3CCFF2D9u), EventHandler::bind<&Counter::onEvent>(&counter));
  bool wall = false;
  // The test returns true for a clear line. It captures wall by reference, so changing the
  // variable changes what the next look finds.
  GameObject::ms_LineOfSightTest = [&wall](const glm::vec3&, const glm::vec3&, GameObject**) { return !wall; };

  // The first look happens at once, although only 0.1 s is passed in.
  data.updateTargetVisibility(true, 0.1f, 0.0f);
  EXPECT_TRUE(data.CanSeeCurrentEnemy);
  EXPECT_EQ(events, 1u);
  wall = true;
  data.updateTargetVisibility(true, 0.1f, 0.0f); // inside the half second: not looked at
  EXPECT_TRUE(data.CanSeeCurrentEnemy);
  // 0.1 and 0.4 add up to the half second since the last look, so the wall is noticed now.
  data.updateTargetVisibility(true, 0.4f, 0.0f);
  EXPECT_FALSE(data.CanSeeCurrentEnemy);
  EXPECT_EQ(events, 2u);
  data.updateTargetVisibility(true, 0.5f, 0.0f);
  EXPECT_EQ(events, 2u) << "no change, no event";
  wall = false;
  data.updateTargetVisibility(true, 0.5f, 0.0f);
  // Passing false drops the sight at once, without waiting for the interval. The two calls make
  // one event each, seen and then lost, which brings the count from 2 to 4.
  data.updateTargetVisibility(false, 0.0f, 0.0f);
  EXPECT_FALSE(data.CanSeeCurrentEnemy);
  EXPECT_EQ(events, 4u);

  // With a side offset both side rays must be clear.
  uint32_t rays = 0u;
  // Only rays that start at negative x are clear. One cast ray therefore means the first started
  // on the other side and its failure settled the answer.
  GameObject::ms_LineOfSightTest = [&rays](const glm::vec3& p_From, const glm::vec3&, GameObject**) {
    ++rays;
    return p_From.x < 0.0f;
  };
  EXPECT_FALSE(data.canSeeTarget(target.get(), 30.0f));
  EXPECT_EQ(rays, 1u) << "the second ray is not cast after the first fails";
  AIWorld::ai(actor).stopBehavior();
}
} // namespace
