// Player skill activation: the refusal rules, the weapon's selector hint, input queuing near
// the end of the running action, the combo choice and the recovery cool-down.

#include "TesselCoreSkillLibrary.h"
#include "VTActionStateWorld.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;

// Runs in nearly all of these tests as the plain attack, while kBlockSkill is the one that the
// attack lock lets through and that has its own combo rule.
const Name32 kSlash("slash");
const Name32 kBlockSkill(0x1268D69Eu);
const Name32 kEventSkillRefused(0xB3DDBAB1u);

// Hears the refusal event on the player and counts it, so a test can tell a refusal that was
// announced from one that was silent. The handler is bound to this object's address, so the
// counter must stay in place for as long as the player can send the event.
struct RefusalCounter
{
  explicit RefusalCounter(GameObject& p_Player)
  {
    p_Player.connect(kEventSkillRefused, EventHandler::bind<&RefusalCounter::onRefused>(this));
  }
  bool onRefused(EventArgs&)
  {
    ++count;
    return false;
  }
  uint32_t count = 0u;
};

// Builds the request as the attack input would, with no flags. The constructor takes the input
// action and the kind but not the skill, so the skill name is filled in afterwards. Tests set
// further fields on the returned copy before they pass it on.
ActionSkillRequest request(Name32 p_Skill, uint32_t p_Kind = 0u)
{
  ActionSkillRequest r(Name32("attack_horz"), 0u, p_Kind);
  r.m_SkillName = p_Skill;
  return r;
}

// Each row sets up one obstacle and checks two separate results: whether the skill starts, and
// whether the player is sent a refusal event. They don't always go together: the skill lock and
// the recovery announce the refusal, while the attack lock and a blocking interaction turn the
// request down silently.
TEST(ActionStateSkills, LocksAndInteractionsRefuseRequests)
{
  // The ignore flag of a request lifts the skill lock only in this level. In "test_level" the same
  // flag leaves the skill lock standing, yet it does get past a running recovery.
  const Name32 kSpecialRulesLevel(0x48CE9C2Du);
  struct Case
  {
    const char* label;
    Name32 skill;
    bool skillsLocked;
    bool attacksLocked;
    float recovery;
    uint8_t ignoreLock;
    Name32 level;
    bool blockingInteraction;
    bool starts;
    uint32_t refusals;
  } cases[] = {
      {"free", kSlash, false, false, 0.0f, 0u, Name32("test_level"), false, true, 0u},
      {"skills locked", kSlash, true, false, 0.0f, 0u, Name32("test_level"), false, false, 1u},
      {"skills locked, ignored outside special rules", kSlash, true, false, 0.0f, 1u, Name32("test_level"), false, false, 1u},
      {"skills locked, ignored in special rules", kSlash, true, false, 0.0f, 1u, kSpecialRulesLevel, false, true, 0u},
      {"recovery runs", kSlash, false, false, 0.5f, 0u, Name32("test_level"), false, false, 1u},
      {"recovery ignored", kSlash, false, false, 0.5f, 1u, Name32("test_level"), false, true, 0u},
      {"attacks locked", kSlash, false, true, 0.0f, 0u, Name32("test_level"), false, false, 0u},
      {"attacks locked, block skill", kBlockSkill, false, true, 0.0f, 0u, Name32("test_level"), false, true, 0u},
      {"blocking interaction", kSlash, false, false, 0.0f, 0u, Name32("test_level"), true, false, 0u},
  };
  for (const Case& c : cases)
  {
    World world;
    // Both skills exist in every row, so a request that doesn't start was stopped by the row's
    // obstacle and not by an unknown skill.
    world.addSkill(kSlash);
    world.addSkill(kBlockSkill);
    world.setMainLevel(c.level);
    RefusalCounter refusals(*world.player);
    world.data().setBoolVariable(Name32(0x383CFE2Au), c.skillsLocked);
    world.data().setBoolVariable(Name32(0x07F3AFAEu), c.attacksLocked);
    // A recovery skill of the data's recovery group runs on the player for the seconds given;
    // the frame's recovery step notices it.
    std::unique_ptr<SkillInstance> recovering;
    if (c.recovery > 0.0f)
    {
      rapidjson::Document skills;
      // The row's seconds are pasted into the JSON as text, so 0.5 becomes a duration of 0.500000.
      // The alias is what marks the skill as a recovery.
      skills.Parse((R"({"skills": [{"name": "recover", "cooldownAlias": "0x049E7AF6", "duration": )" +
                    std::to_string(c.recovery) + "}]}")
                       .c_str());
      ASSERT_EQ(SkillLibrary::load(skills, "recovery.bin"), 1u) << c.label;
      // The actor is handed a raw pointer, so the test keeps the instance alive here until the
      // request has been answered.
      recovering = std::make_unique<SkillInstance>(SkillLibrary::getSkill(Name32("recover")), world.player.get());
      world.actor().addRunningSkillInstance(recovering.get());
    }
    // A step of zero seconds lets the state pick up the recovery without using up any of it. It
    // has to come before the request, which is judged by what this step found.
    world.state->updateRecoveryCooldown(0.0f);
    // Every row gets the same master object with the same interaction name, so only the
    // interaction flag below makes the difference between free and blocked.
    Ptr<GameObject> master(new GameObject(Name32("terminal")));
    master->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    master->findComponent<InteractionComponent>()->setDefaultInteractionName(Name32(0x8F499A50u));
    auto* action = world.player->findComponent<PlayerActionComponent>();
    action->setMasterObject(master->getComponent<InteractionComponent>());
    action->m_InteractionFlag = c.blockingInteraction ? 1u : 0u;
    ActionSkillRequest r = request(c.skill);
    r.m_IgnoreSkillLock = c.ignoreLock;
    // The returned pointer and the instance written into the request must agree, both when the
    // skill starts and when it is refused.
    EXPECT_EQ(world.state->tryActivatePlayerSkill(&r) != nullptr, c.starts) << c.label;
    EXPECT_EQ(r.m_SkillInstance != nullptr, c.starts) << c.label;
    EXPECT_EQ(refusals.count, c.refusals) << c.label;
    // The skill library is shared by all worlds, so the loaded "recover" skill is removed before
    // the next row.
    SkillLibrary::clear();
  }
}

// The hint comes from the type flags of the weapon in slot 0: 0x400000 gives "blunt", 0x200000
// gives "sharp", and blunt wins when both are set, as in 0x600000. Without a weapon or without
// either flag it is "none". A hint already named in the request takes precedence over the
// weapon's.
TEST(ActionStateSkills, TheWeaponGivesTheSelectorHint)
{
  struct Case
  {
    const char* label;
    bool weapon;
    uint32_t flags;
    Name32 requested;
    Name32 hint;
  } cases[] = {
      {"no weapon", false, 0u, Name32(), Name32("none")},
      {"blunt", true, 0x400000u, Name32(), Name32("blunt")},
      {"sharp", true, 0x200000u, Name32(), Name32("sharp")},
      {"both", true, 0x600000u, Name32(), Name32("blunt")},
      {"plain weapon", true, 0x1u, Name32(), Name32("none")},
      {"request names one", true, 0x400000u, Name32("left"), Name32("left")},
  };
  for (const Case& c : cases)
  {
    World world;
    world.addSkill(kSlash);
    if (c.weapon)
    {
      ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("club"), c.flags);
      world.gear().setCombatGearSlotItemType(0u, type);
    }
    ActionSkillRequest r = request(kSlash);
    r.m_SelectorHint = c.requested;
    ASSERT_NE(world.state->tryActivatePlayerSkill(&r), nullptr) << c.label;
    EXPECT_EQ(world.actor().getSkillSelectorHint(), c.hint) << c.label;
  }
}

// The slash has a minimum duration of 1.0 s. Asked for again at 0.7 s, it has 0.3 s left and the
// input is queued; at 0.5 s too much is left and the input is dropped. At 1.0 s the minimum is
// reached and it starts again. Another skill isn't held back, even at 0.1 s.
TEST(ActionStateSkills, SameSkillBeforeItsMinimumDurationQueuesOnlyNearTheEnd)
{
  struct Case
  {
    const char* label;
    Name32 requested;
    float runningTime;
    bool starts;
    uint8_t queued;
  } cases[] = {
      {"same skill, 0.3 s before the end", kSlash, 0.7f, false, 1u},
      {"same skill, 0.5 s before the end", kSlash, 0.5f, false, 0u},
      {"same skill, past its minimum", kSlash, 1.0f, true, 0u},
      {"other skill at once", Name32("thrust"), 0.1f, true, 0u},
  };
  for (const Case& c : cases)
  {
    World world;
    Skill& slash = world.addSkill(kSlash, 1.0f);
    world.addSkill(Name32("thrust"));
    world.run(slash, c.runningTime);
    ActionSkillRequest r = request(c.requested);
    // Switches on the restart rule, which applies only when the requested skill is the one already
    // running.
    r.m_NoRestartBeforeMinDuration = 1u;
    EXPECT_EQ(world.state->tryActivatePlayerSkill(&r) != nullptr, c.starts) << c.label;
    EXPECT_EQ(r.m_Queued, c.queued) << c.label;
  }
}

// Starting a skill sets the combat stance timer to 5 s, except for the stance-neutral skill, which
// leaves it at 0. The follow-up event goes out on the skeleton when another skill was running, but
// not when that was the air attack.
TEST(ActionStateSkills, StartedSkillDrawsTheWeaponAndFollowsUp)
{
  const Name32 kFollowUp(0xD04C52A1u);
  struct Case
  {
    const char* label;
    Name32 skill;
    Name32 running;
    float stanceTimer;
    uint32_t followUps;
  } cases[] = {
      {"first skill", kSlash, Name32(), 5.0f, 0u},
      {"after a ground skill", kSlash, Name32("thrust"), 5.0f, 1u},
      {"after an air attack", kSlash, Name32(0x60849604u), 5.0f, 0u},
      {"stance-neutral skill", Name32(0xBDB65B11u), Name32(), 0.0f, 0u},
  };
  for (const Case& c : cases)
  {
    World world;
    world.addSkill(c.skill);
    if (c.running.valid())
      world.run(world.addSkill(c.running), 0.2f);
    RefusalCounter followUps(*world.player);
    uint32_t heard = 0u;
    // A local struct can't use the variables of the function around it, so the count is reached
    // through a pointer.
    struct Listener
    {
      uint32_t* count;
      bool on(EventArgs&)
      {
        ++*count;
        return false;
      }
    } listener{&heard};
    world.skeleton().connect(kFollowUp, EventHandler::bind<&Listener::on>(&listener));
    ActionSkillRequest r = request(c.skill);
    ASSERT_NE(world.state->tryActivatePlayerSkill(&r), nullptr) << c.label;
    EXPECT_FLOAT_EQ(world.state->m_CombatStanceTimer, c.stanceTimer) << c.label;
    EXPECT_EQ(heard, c.followUps) << c.label;
  }
}

// Calls the queuing check directly, without starting anything. State 5 goes by the airborne
// progress, state 12 by what is left of the hit reaction, and state 9 by what is left of the
// running skill; the idle state queues nothing.
TEST(ActionStateSkills, InputQueuingWindows)
{
  struct Case
  {
    const char* label;
    uint32_t actorState;
    float airborne;
    // The time left is the difference of the two: 1.0 - 0.7 leaves 0.3 s and queues, 1.0 - 0.5
    // leaves 0.5 s and doesn't.
    float blockedDuration, alreadyBlocked;
    // The skill counts as over at its minimum duration or, if sooner, at the start of its combo
    // window: with 0.8 and a current time of 0.5, only 0.3 s is left instead of 0.5 s. A combo
    // start of 0 doesn't shorten it. A custom time of -1 keeps the usual 0.35 s, while 0 allows
    // queuing only once nothing is left.
    float minDuration, comboStart, customQueue, currentTime;
    bool queueingEnabled;
    uint8_t queued;
  } cases[] = {
      {"airborne mid jump", 5u, 0.45f, 0, 0, 0, 0, -1, 0, true, 1u},
      {"airborne too early", 5u, 0.2f, 0, 0, 0, 0, -1, 0, true, 0u},
      {"hit reaction near its end", 12u, 0, 1.0f, 0.7f, 0, 0, -1, 0, true, 1u},
      {"hit reaction early", 12u, 0, 1.0f, 0.5f, 0, 0, -1, 0, true, 0u},
      {"skill within 0.35 s", 9u, 0, 0, 0, 1.0f, 0, -1, 0.7f, true, 1u},
      {"skill too early", 9u, 0, 0, 0, 1.0f, 0, -1, 0.5f, true, 0u},
      {"combo window ends it sooner", 9u, 0, 0, 0, 1.0f, 0.8f, -1, 0.5f, true, 1u},
      {"custom time 0 queues only at the end", 9u, 0, 0, 0, 1.0f, 0, 0.0f, 0.99f, true, 0u},
      {"custom time 0 at the end", 9u, 0, 0, 0, 1.0f, 0, 0.0f, 1.0f, true, 1u},
      {"queueing off", 9u, 0, 0, 0, 1.0f, 0, -1, 0.7f, false, 0u},
      {"idle", 0u, 0, 0, 0, 0, 0, -1, 0, true, 0u},
  };
  for (const Case& c : cases)
  {
    World world;
    world.module->setPropertyValue(Name32("InputEventQueueingEnabled"), c.queueingEnabled ? "true" : "false");
    Skill& running = world.addSkill(kSlash, c.minDuration);
    running.m_ComboTimeWindow = glm::vec2(c.comboStart, c.comboStart + 0.2f);
    running.m_CustomInputQueuingTime = c.customQueue;
    if (c.actorState == 9u)
      world.run(running, c.currentTime);
    // Set after the optional run, so that the row's state is the one the check sees.
    world.actor().setActorState(c.actorState, Name32(), Name32());
    world.actor().m_AirborneProgress = c.airborne;
    world.actor()._setTargetBlockedDuration(c.blockedDuration);
    world.actor()._setAlreadyBlockedFromBeingHit(c.alreadyBlocked);
    ActionSkillRequest r = request(Name32("thrust"));
    world.state->checkAttackInputQueuing(&r);
    EXPECT_EQ(r.m_Queued, c.queued) << c.label;
  }
}

// Kind 0 takes the default follow-up, kind 1 the heavy one, and kind 2 has none. The perfect flag
// picks the perfect variant, and a weapon's combo entry goes before the skill's own names. The
// block skill only continues shortly after a blocked hit: 1.0 s still counts, 1.5 s is too late.
TEST(ActionStateSkills, ComboChoice)
{
  struct Case
  {
    const char* label;
    uint32_t kind;
    bool perfect;
    bool comboEntry;
    bool blockingSkill;
    // Seconds of play since a hit met the block; negative: no hit has met it yet.
    float sinceBlockedHit;
    Name32 next;
  } cases[] = {
      {"default", 0u, false, false, false, -1.0f, Name32("slash_2")},
      {"default, perfect", 0u, true, false, false, -1.0f, Name32("slash_2_perfect")},
      {"heavy", 1u, false, false, false, -1.0f, Name32("slash_heavy")},
      {"heavy, perfect", 1u, true, false, false, -1.0f, Name32("slash_heavy_perfect")},
      {"other kind", 2u, true, false, false, -1.0f, Name32()},
      {"weapon combo", 0u, false, true, false, -1.0f, Name32("combo_2")},
      {"weapon combo, perfect", 0u, true, true, false, -1.0f, Name32("combo_2_perfect")},
      {"block long after a blocked hit", 0u, false, false, true, 1.5f, Name32()},
      {"block right after a blocked hit", 0u, false, false, true, 1.0f, Name32("slash_2")},
  };
  for (const Case& c : cases)
  {
    World world;
    Skill& skill = world.addSkill(c.blockingSkill ? kBlockSkill : kSlash);
    skill.m_NextSkillInComboDefault = Name32("slash_2");
    skill.m_NextSkillInComboDefaultPerfect = Name32("slash_2_perfect");
    skill.m_NextSkillInComboHeavy = Name32("slash_heavy");
    skill.m_NextSkillInComboHeavyPerfect = Name32("slash_heavy_perfect");
    ComboSkill entry;
    entry.m_SkillName = skill.getName();
    entry.m_NextDefault = Name32("combo_2");
    entry.m_NextDefaultPerfect = Name32("combo_2_perfect");
    SkillInstance* instance = world.run(skill, 0.3f);
    if (c.comboEntry)
      instance->m_ComboEntry = &entry;
    // The combat code restarts the block-impact clock when a hit meets the block; the frames
    // of play after it count it up.
    if (c.sinceBlockedHit >= 0.0f)
    {
      world.state->resetBlockImpactTimer();
      // Steps of 0.5 s are exact in floating point, so 1.0 gives two updates and 1.5 gives three,
      // with no rounding at the limit.
      for (float played = 0.0f; played < c.sinceBlockedHit; played += 0.5f)
        world.state->runUpdateJob(0.5f);
    }
    ActionSkillRequest r = request(kSlash, c.kind);
    r.m_PerfectWindowAllowed = c.perfect ? 1u : 0u;
    r.m_SkillInstance = instance;
    EXPECT_EQ(world.state->getNextComboSkillName(&r), c.next) << c.label;
  }
}

// Follows the chain from the weapon in slot 0 through its data to the named combo, and on to the
// entry for the started skill. The disabled entry has the same skill name and stands first, so
// picking by name alone would choose the wrong one.
TEST(ActionStateSkills, NewInstanceTakesTheWeaponsComboEntry)
{
  World world;
  world.addSkill(kSlash);
  Combo* combo = ComboManager::getInstance()->add(Name32("sword_combo"));
  ComboSkill disabled;
  disabled.m_SkillName = kSlash;
  disabled.m_Enabled = 0u;
  ComboSkill enabled;
  enabled.m_SkillName = kSlash;
  enabled.m_NextDefault = Name32("sword_2");
  combo->m_Skills = {disabled, enabled};
  Vantrel::ItemDataWeaponDesc desc;
  desc.PossibleCombo = Name32("sword_combo");
  ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32("sword"));
  ASSERT_TRUE(sword->createAdditionalData(Name32("ItemDataWeapon"), &desc));
  world.gear().setCombatGearSlotItemType(0u, sword);

  ActionSkillRequest r = request(kSlash);
  SkillInstance* started = world.state->tryActivatePlayerSkill(&r);
  ASSERT_NE(started, nullptr);
  // Compares addresses: the instance points into the combo's own list, so that list must not be
  // changed while the instance is in use.
  ASSERT_EQ(started->m_ComboEntry, &combo->m_Skills[1]);
  r.m_SkillInstance = started;
  r.m_PerfectWindowAllowed = 0u;
  // The slash has no follow-up names set in this test, so "sword_2" can only come from the combo
  // entry.
  EXPECT_EQ(world.state->getNextComboSkillName(&r), Name32("sword_2"));
}

// The first update finds the recovery and returns what is left, 1.0 - 0.25 = 0.75, without taking
// off its own 0.1 s. The next one counts down by itself to 0.25, although the instance's time
// stands still. The third passes zero, which lifts the lock and puts the move speed back to 1.0.
TEST(ActionStateSkills, RecoveryCooldownRestoresTheMoveSpeedWhenItEnds)
{
  World world;
  Skill& recovery = world.addSkill(Name32("recover"));
  recovery.m_CooldownAlias = Name32(0x049E7AF6u);
  recovery.m_Duration = 1.0f;
  SkillInstance instance(&recovery, world.player.get());
  instance.m_CurrentTime = 0.25f;
  world.actor().addRunningSkillInstance(&instance);
  world.data().setFloatVariable(Name32("MoveSpeedModifier"), 0.4f);

  EXPECT_FLOAT_EQ(world.state->updateRecoveryCooldown(0.1f), 0.75f);
  EXPECT_TRUE(world.state->isSkillUseLocked(true));
  EXPECT_FLOAT_EQ(world.state->updateRecoveryCooldown(0.5f), 0.25f);
  // The slowed speed must stay untouched for as long as any recovery time is left.
  EXPECT_FLOAT_EQ(world.data().getFloatVariable(Name32("MoveSpeedModifier")), 0.4f);
  world.state->updateRecoveryCooldown(0.5f);
  EXPECT_FLOAT_EQ(world.data().getFloatVariable(Name32("MoveSpeedModifier")), 1.0f);
  EXPECT_FALSE(world.state->isSkillUseLocked(true));
}
} // namespace
