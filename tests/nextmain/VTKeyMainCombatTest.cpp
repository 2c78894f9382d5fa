// The combat questions of the key-driven state: whether a block may interrupt, how long the
// running action still lasts, when an evade waits, refuses or is retried, when a jump is
// refused, the mash press that comes early, the parry that needs a block, and cutscenes.

#include "TesselCoreCombat.h"
#include "TesselCoreSkillManager.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// Builds a fresh player world and points the state at it. The state is a singleton, so a field
// changed by one case is still changed when the next begins; that is why tests preset fields such
// as m_DodgeRetryPending before they act.
struct KeyCombatWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  KeyCombatWorld()
  {
    // The world is declared before the state reference, so its player already exists when the
    // references are refreshed. Stamina starts full, so a refusal has to come from what the case
    // itself sets up.
    state.refreshPlayerReferences();
    world.stats().setStamina(1.0f);
  }
  // Runs before the members are destroyed, so the running skill ends while its world still exists.
  ~KeyCombatWorld() { world.actor().finishCurrentSkillInstance(); }
  // Puts the actor into a state with p_Blocked seconds of p_Duration already spent. With the
  // default duration of 1, the time spent is also the fraction spent.
  void react(uint32_t p_State, float p_Blocked, float p_Duration = 1.0f)
  {
    world.actor().setActorState(p_State, Name32(), Name32());
    world.actor()._setAlreadyBlockedFromBeingHit(p_Blocked);
    world.actor()._setTargetBlockedDuration(p_Duration);
  }
};

// The same progress counts differently by state: at 0.6 of 1.0, state 10 gives way to a block
// while 16 and 19 do not, and 19 does so at 0.8. For state 15 the total matters too: 0.6 spent of
// 1.0 leaves 0.4 and is accepted, while 0.6 of 1.2 leaves 0.6 and is refused.
TEST(MainGameStateCombat, BlockInterruptsLateInAHitReactionByItsKind)
{
  const struct
  {
    const char* label;
    uint32_t state;
    float blocked;
    float duration;
    float stamina;
    bool interrupts;
  } cases[] = {
      {"standing", 0u, 0.0f, 0.0f, 1.0f, true},
      {"early in a reaction", 10u, 0.3f, 1.0f, 1.0f, false},
      {"state 10 late", 10u, 0.6f, 1.0f, 1.0f, true},
      {"state 10 without stamina", 10u, 0.6f, 1.0f, 0.0f, false},
      {"state 16", 16u, 0.6f, 1.0f, 1.0f, false},
      {"state 15 near its end", 15u, 0.6f, 1.0f, 1.0f, true},
      {"state 15 long to go", 15u, 0.6f, 1.2f, 1.0f, false},
      {"state 19 at 0.6", 19u, 0.6f, 1.0f, 1.0f, false},
      {"state 19 at 0.8", 19u, 0.8f, 1.0f, 1.0f, true},
      {"beyond the reactions", 25u, 0.1f, 1.0f, 1.0f, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyCombatWorld w;
    w.world.stats().setStamina(c.stamina);
    w.react(c.state, c.blocked, c.duration);
    EXPECT_EQ(w.state.canInterruptForBlock(), c.interrupts);
  }
}

// Both skills stand at 0.2 with their first damage message at 0.5, so only flag 0x40 differs. With
// it, the pending damage leaves the block free to interrupt; without it, the running skill refuses
// the block.
TEST(MainGameStateCombat, RunningSkillBlocksTheInterruptUntilItsDamageIsDue)
{
  for (const bool lateDamage : {false, true})
  {
    SCOPED_TRACE(lateDamage ? "damage to come" : "an ordinary skill");
    KeyCombatWorld w;
    Skill& skill = w.world.addSkill(Name32("swing"));
    skill.m_Flags = lateDamage ? 0x40u : 0u;
    SkillInstance* instance = w.world.run(skill, 0.2f, 0u);
    instance->m_TimeOfFirstDamageMessage = 0.5f;
    EXPECT_EQ(w.state.canInterruptForBlock(), lateDamage);
  }
}

// The time left is duration minus time spent: 0.5 - 0.2 gives 0.3, while 3.0 - 1.0 gives 2.0 and
// is cut to 1.0.
TEST(MainGameStateCombat, RemainingActionTimeIsCappedAtASecond)
{
  const struct
  {
    const char* label;
    uint32_t state;
    float duration;
    float time;
    float remaining;
  } cases[] = {
      {"a long skill", 9u, 3.0f, 1.0f, 1.0f},
      {"a short skill", 9u, 0.5f, 0.2f, 0.3f},
      {"a hit reaction", 12u, 0.0f, 0.0f, 0.3f},
      {"standing", 0u, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyCombatWorld w;
    if (c.state == 9u)
    {
      Skill& skill = w.world.addSkill(Name32("combo_step"));
      skill.m_Duration = c.duration;
      w.world.run(skill, c.time, 9u);
    }
    else
    {
      // Rows without a skill ignore the table's duration and time. Both get 0.8 - 0.5 = 0.3 left
      // over, yet standing must still report 0: the actor state decides whether those times count.
      w.react(c.state, 0.5f, 0.8f);
    }
    EXPECT_NEAR(w.state.getRemainingActionTime(), c.remaining, 1e-5f);
  }
}

// Every attempt here returns false, so the return value cannot tell waiting from refusal;
// m_DodgeRetryPending does. Being too early in a reaction sets it, whereas missing stamina, a jump
// or an empty charge count leaves it clear.
TEST(MainGameStateCombat, EvadeWaitsRefusesOrIsRetried)
{
  const struct
  {
    const char* label;
    uint32_t state;
    float blocked;
    float stamina;
    bool chargesEmpty;
    bool retry;
  } cases[] = {
      {"early in a reaction", 10u, 0.3f, 1.0f, false, true},
      {"middle of state 19", 19u, 0.6f, 1.0f, false, true},
      {"no stamina", 0u, 0.0f, 0.0f, false, false},
      {"jumping", 5u, 0.0f, 1.0f, false, false},
      {"no charge left", 0u, 0.0f, 1.0f, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyCombatWorld w;
    w.world.stats().setStamina(c.stamina);
    w.react(c.state, c.blocked);
    // Charge counting is switched on only for the row that has none left. The other rows keep 3,
    // which shows that a refused evade spends no charge.
    w.state.m_EvadeChargesEnabled = c.chargesEmpty;
    w.state.m_EvadeChargesLeft = c.chargesEmpty ? 0 : 3;
    w.state.m_DodgeRetryPending = false;
    EXPECT_FALSE(w.state.tryDodge(true, -1));
    EXPECT_EQ(w.state.m_DodgeRetryPending, c.retry);
    EXPECT_EQ(w.state.m_EvadeChargesLeft, c.chargesEmpty ? 0 : 3);
  }
  // The evade's cool-down: retried only shortly before it ends.
  for (const float remaining : {0.1f, 0.5f})
  {
    SCOPED_TRACE(remaining);
    KeyCombatWorld w;
    SkillManager::CooldownEntry entry;
    // The cool-down is entered under the player's name and the evade's skill name, the pair by
    // which the state's evade is held back.
    entry.ownerName = w.world.player->getName();
    entry.skillName = Name32(0xEF1DC8FDu);
    entry.remaining = remaining;
    entry.duration = 1.0f;
    SkillManager::getInstance()->startCooldown(entry);
    w.state.m_DodgeRetryPending = false;
    EXPECT_FALSE(w.state.tryDodge(true, -1));
    EXPECT_EQ(w.state.m_DodgeRetryPending, remaining < 0.2f);
    // The skill manager is shared too, so the entry is taken out before the next pass; otherwise
    // the 0.1 entry could still be there when 0.5 is tried.
    SkillManager::getInstance()->endCooldown(entry);
  }
}

// Turning is judged by the shortest way round: 355 degrees off is really 5 and may jump, while 34
// is refused in either direction. Only missing stamina also ends the sprint; the other refusals
// keep it.
TEST(MainGameStateCombat, JumpIsRefusedWhileTurningSlowedOrWithoutStamina)
{
  const struct
  {
    const char* label;
    float speedFactor;
    float yawOff; // degrees; more than 30 is still turning
    float stamina;
    bool jumps;
    bool keepsSprint;
  } cases[] = {
      {"facing its way", 1.0f, 11.0f, 1.0f, true, true},
      {"still turning", 1.0f, 34.0f, 1.0f, false, true},
      {"still turning the other way round", 1.0f, -34.0f, 1.0f, false, true},
      {"facing it across the half turn", 1.0f, 355.0f, 1.0f, true, true},
      {"slowed", 0.7f, 0.0f, 1.0f, false, true},
      {"no stamina", 1.0f, 0.0f, 0.0f, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyCombatWorld w;
    w.world.stats().setStamina(c.stamina);
    w.state.m_MoveSpeedFactor = c.speedFactor;
    w.world.actor().setDesiredYaw(1.0f);
    w.world.actor().m_CurrentYaw = 1.0f + c.yawOff;
    w.state.m_StateFlags = MainGameState::kStateSprinting;
    // The count is taken first and compared as a difference, so a refusal must leave it unchanged
    // and a jump must add exactly one.
    const uint32_t jumps = w.world.actor().m_JumpsStarted;
    EXPECT_EQ(w.state.tryJump(), c.jumps);
    EXPECT_EQ(w.world.actor().m_JumpsStarted, jumps + (c.jumps ? 1u : 0u));
    EXPECT_EQ((w.state.m_StateFlags & MainGameState::kStateSprinting) != 0u, c.keepsSprint);
  }
}

// Neither press starts the mash skill, so both return false. At 0.1 the window from 0.3 to 0.6 is
// still ahead, and key 86 is buffered and marked as a horizontal attack; at 0.9 it has passed and
// nothing is kept.
TEST(MainGameStateCombat, EarlyMashPressWaitsAndALateOneDoesNothing)
{
  const struct
  {
    const char* label;
    float time;
    uint32_t buffered;
  } cases[] = {{"before the window", 0.1f, 86u}, {"after the window", 0.9f, 0u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    KeyCombatWorld w;
    Skill& skill = w.world.addSkill(Name32("slash"));
    skill.m_MashSkillName = Name32("slash_mash");
    skill.m_MashSkillTimeWindow = glm::vec2(0.3f, 0.6f);
    SkillInstance* instance = w.world.run(skill, c.time, 9u);
    SkeletalAnimationInstance animation;
    instance->setAnimationInstance(&animation);
    w.state.m_BufferedKey.virtualKey = 0u;
    EXPECT_FALSE(w.state.tryMashSkill(86));
    EXPECT_EQ(w.state.m_BufferedKey.virtualKey, c.buffered);
    EXPECT_EQ(w.state.m_AttackHorizontalQueued, c.buffered != 0u);
    EXPECT_FALSE(w.state.m_AttackVerticalQueued);
    // The animation is a local declared after the world, so it is destroyed first. It must be
    // detached here, or the fixture's destructor would finish a skill instance that points to a
    // dead object.
    instance->setAnimationInstance(nullptr);
  }
}

// The two cutscene checks differ only in actor flag 0x4000, so that flag alone accounts for the
// changed answer.
TEST(MainGameStateCombat, ParryNeedsABlockAndCutscenesFollowTheActorFlag)
{
  KeyCombatWorld w;
  w.state.m_BufferedKey.virtualKey = 86u;
  EXPECT_FALSE(w.state.tryDirectionalParry(0.0f, 1.0f));
  EXPECT_EQ(w.state.m_BufferedKey.virtualKey, 86u) << "no block, no parry: the waiting press stays";
  EXPECT_FALSE(w.state.isPlayerInCutscene());
  w.world.actor().addActorFlags(0x4000u);
  EXPECT_TRUE(w.state.isPlayerInCutscene());
  w.world.actor().removeActorFlags(0x4000u);
}
} // namespace
