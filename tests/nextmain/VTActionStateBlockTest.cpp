// The block stance: entering it (cool-down, held attacks, hit reactions), its minimum time,
// whether the player blocks, and the immunity after a parry.

#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;

const Name32 kBlockAction("activate_block");
// On the keyboard blocking is tied to a running skill, and this is the one the cases below call
// the stance skill.
const Name32 kStanceSkill(0x79C179DFu);

// Sets the stamina against a fixed maximum of 100, so the amounts used here, 0, 10 and 50, all lie
// within range.
void giveStamina(World& p_World, int32_t p_Stamina)
{
  p_World.stats().setMaxStamina(100);
  p_World.stats().setStaminaAbsolute(p_Stamina);
}

// A press during the cool-down is refused, but cuts the remaining 1.0 s to 0.3 s. Further presses
// in the same cool-down leave it there, so hammering the button does not bring the stance any
// sooner.
TEST(ActionStateBlock, CooldownIsShortenedOncePerCooldown)
{
  World world;
  giveStamina(world, 50);
  world.state->m_BlockCooldown = 1.0f;
  ActionSkillRequest press(kBlockAction, 0u, 0u);
  EXPECT_FALSE(world.state->tryEnterBlockStance(&press));
  EXPECT_FLOAT_EQ(world.state->m_BlockCooldown, 0.3f);
  EXPECT_FALSE(world.state->tryEnterBlockStance(&press));
  EXPECT_FLOAT_EQ(world.state->m_BlockCooldown, 0.3f);
  // The cool-down runs out in the job and a later one can be shortened again.
  world.state->runUpdateJob(0.4f);
  world.state->m_BlockCooldown = 1.0f;
  EXPECT_FALSE(world.state->tryEnterBlockStance(&press));
  EXPECT_FLOAT_EQ(world.state->m_BlockCooldown, 0.3f);
}

// Stamina, held attacks and the actor's state each can refuse the stance. Each row changes what it
// tests against the idle row, which enters.
TEST(ActionStateBlock, StanceIsEnteredOnlyWhenAllowed)
{
  struct Case
  {
    const char* label;
    uint32_t actorState;
    // Seconds already spent in the hit reaction, and its whole length. State 10 opens at some
    // point between 0.4 s and 0.6 s. State 15 needs 0.5 s behind it and at most 0.55 s to go: 1.5
    // of 2.0 enters, 0.6 of 2.0 has 1.4 s left, and 0.45 of 0.9 is too early. State 12 refuses
    // even with 0.2 s left.
    float alreadyBlocked, blockedDuration;
    int32_t stamina;
    const char* heldAttack;
    bool enters;
  } cases[] = {
      {"idle", 0u, 0, 0, 50, nullptr, true},
      {"no stamina", 0u, 0, 0, 0, nullptr, false},
      {"light attack held", 0u, 0, 0, 50, "attack_horz", false},
      {"heavy attack held", 0u, 0, 0, 50, "attack_vert", false},
      {"airborne", 5u, 0, 0, 50, nullptr, false},
      {"state 18", 18u, 0, 0, 50, nullptr, true},
      {"hit reaction 10 early", 10u, 0.4f, 2.0f, 50, nullptr, false},
      {"hit reaction 10 later", 10u, 0.6f, 2.0f, 50, nullptr, true},
      {"hit reaction 15 not in its last 0.55 s", 15u, 0.6f, 2.0f, 50, nullptr, false},
      {"hit reaction 15 in its last 0.55 s", 15u, 1.5f, 2.0f, 50, nullptr, true},
      {"hit reaction 15 before 0.5 s", 15u, 0.45f, 0.9f, 50, nullptr, false},
      {"hit reaction 12", 12u, 1.0f, 1.2f, 50, nullptr, false},
  };
  for (const Case& c : cases)
  {
    World world;
    giveStamina(world, c.stamina);
    world.actor().setActorState(c.actorState, Name32(), Name32());
    world.actor()._setAlreadyBlockedFromBeingHit(c.alreadyBlocked);
    world.actor()._setTargetBlockedDuration(c.blockedDuration);
    if (c.heldAttack != nullptr)
      world.input->setActionValue(Name32(c.heldAttack), 1.0f);
    // The block button counts as held in each case, which the queued press checked at the end
    // relies on.
    world.input->setActionValue(kBlockAction, 1.0f);
    ActionSkillRequest press(kBlockAction, 0u, 0u);
    EXPECT_EQ(world.state->tryEnterBlockStance(&press), c.enters) << c.label;
    EXPECT_EQ(world.state->m_AlternateStance, c.enters) << c.label;
    if (c.enters)
    {
      EXPECT_NE(world.actor().getActorFlags() & 0x80000000u, 0u) << c.label;
      // Entering switches these categories as a group: the first and the last are off, the middle
      // one is on.
      EXPECT_FALSE(world.category(Name32(0x26CB8BD2u))) << c.label;
      EXPECT_TRUE(world.category(Name32(0x4F054875u))) << c.label;
      EXPECT_FALSE(world.category(Name32(0xEF66BED8u))) << c.label;
      EXPECT_FLOAT_EQ(world.state->m_CombatStanceTimer, 5.0f) << c.label;
    }
    else if (c.stamina > 0)
    {
      EXPECT_EQ(press.m_Queued, 1u) << c.label << ": the held block waits";
    }
  }
}

// Letting go of the button early does not end the stance: it lasts until 0.35 s have passed since
// it was entered.
TEST(ActionStateBlock, TapKeepsTheStanceForItsMinimumTime)
{
  World world;
  giveStamina(world, 50);
  world.input->setActionValue(kBlockAction, 1.0f);
  ActionSkillRequest press(kBlockAction, 0u, 0u);
  ASSERT_TRUE(world.state->tryEnterBlockStance(&press));
  world.state->runUpdateJob(0.1f);
  world.input->setActionValue(kBlockAction, 0.0f);
  float held = 0.1f;
  // The limit of 1 s ends the loop if the stance never does, so the test fails instead of hanging.
  while (world.state->m_AlternateStance && held < 1.0f)
  {
    world.state->runUpdateJob(0.05f);
    held += 0.05f;
  }
  EXPECT_FALSE(world.state->m_AlternateStance);
  // After 0.1 s held, five steps of 0.05 s reach the minimum. The small tolerance absorbs rounding
  // in the summed floats, and the upper bound of 0.45 leaves room for an extra step.
  EXPECT_GE(world.state->m_BlockHoldTime, 0.35f - 1e-4f);
  EXPECT_LT(world.state->m_BlockHoldTime, 0.45f);
  EXPECT_TRUE(world.category(Name32(0x26CB8BD2u)) == false);
}

// The pad goes by the stance alone and ignores the button's value. The keyboard ignores the stance
// and wants a fitting skill past its minimum, with the button held. Missing stamina or a running
// cool-down stops a block that would otherwise count.
TEST(ActionStateBlock, BlockingNeedsTheStanceSkillAndStamina)
{
  struct Case
  {
    const char* label;
    bool analog;
    bool stance;
    Name32 skill;
    float time;
    float blockValue;
    int32_t stamina;
    float cooldown;
    bool blocking;
  } cases[] = {
      {"keyboard, stance skill held", false, false, kStanceSkill, 0.6f, 1.0f, 50, 0.0f, true},
      {"keyboard, released", false, false, kStanceSkill, 0.6f, 0.0f, 50, 0.0f, false},
      {"keyboard, stance skill below its minimum", false, false, kStanceSkill, 0.1f, 1.0f, 50, 0.0f, false},
      {"keyboard, no skill", false, true, Name32(), 0.0f, 1.0f, 50, 0.0f, false},
      {"keyboard, block skill below its minimum", false, false, Name32(0x1268D69Eu), 0.1f, 1.0f, 50, 0.0f, false},
      {"keyboard, block skill past its minimum", false, false, Name32(0x1268D69Eu), 0.6f, 1.0f, 50, 0.0f, true},
      {"pad, in the stance", true, true, Name32(), 0.0f, 0.0f, 50, 0.0f, true},
      {"pad, out of the stance", true, false, Name32(), 0.0f, 1.0f, 50, 0.0f, false},
      {"pad, no stamina", true, true, Name32(), 0.0f, 0.0f, 0, 0.0f, false},
      {"cool-down", true, true, Name32(), 0.0f, 0.0f, 50, 0.5f, false},
  };
  for (const Case& c : cases)
  {
    World world;
    giveStamina(world, c.stamina);
    world.state->m_AnalogControl = c.analog;
    world.state->m_AlternateStance = c.stance;
    world.state->m_BlockCooldown = c.cooldown;
    world.input->setActionValue(kBlockAction, c.blockValue);
    // An invalid name stands for no running skill. The others get a minimum of 0.5 s, so the times
    // 0.1 and 0.6 fall on either side of it.
    if (c.skill.valid())
      world.run(world.addSkill(c.skill, 0.5f), c.time);
    EXPECT_EQ(world.state->isPlayerBlocking(), c.blocking) << c.label;
  }
}

// A parry raises the immunity to at least 0.75 s and does not add to it: 0.5 s left becomes 0.75,
// not 1.25, and a longer 1 s stays as it is.
TEST(ActionStateBlock, ParryGrantsImmunityThatWaitsForFinishersAndCutscenes)
{
  // The immunity left when the parry lands: from an earlier parry or a finisher, a quarter of
  // a second of play before it.
  struct Case
  {
    const char* label;
    bool earlierParry;
    float afterFinisher;
    float before;
    float after;
  } parries[] = {{"no immunity", false, 0.0f, 0.0f, 0.75f},
                 {"0.5 s left", true, 0.0f, 0.5f, 0.75f},
                 {"1 s left", false, 1.25f, 1.0f, 1.0f}};
  for (const Case& c : parries)
  {
    World world;
    if (c.earlierParry)
      world.state->onPlayerParried();
    if (c.afterFinisher > 0.0f)
      world.state->extendPostFinisherTimer(c.afterFinisher);
    // This quarter second takes the immunity down, 0.75 to 0.5 or 1.25 to 1.0, and moves the time
    // since the parry off zero, so the zero after the next parry proves a reset.
    world.state->runUpdateJob(0.25f);
    ASSERT_FLOAT_EQ(world.state->m_HitImmunityTimer, c.before) << c.label;
    ASSERT_GT(world.state->getTimeSinceParry(), 0.0f) << c.label;
    // Set only now, so that nothing before this parry affects the result: 10 plus the parry's 20
    // gives 30.
    giveStamina(world, 10);
    world.state->onPlayerParried();
    EXPECT_FLOAT_EQ(world.state->m_HitImmunityTimer, c.after) << c.label;
    EXPECT_FLOAT_EQ(world.state->getTimeSinceParry(), 0.0f) << c.label;
    EXPECT_EQ(world.stats().getStaminaAbsolute(), 30) << c.label;
    EXPECT_TRUE(world.state->isHitImmune()) << c.label;
  }

  World world;
  world.state->onPlayerParried();
  ASSERT_FLOAT_EQ(world.state->m_HitImmunityTimer, 0.75f);
  // While a cutscene plays the immunity does not run down: 0.5 s pass and 0.75 s remain.
  // Afterwards the same step leaves 0.25 s, and one more uses it up.
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(true);
  world.state->updateHitImmunity(0.5f);
  EXPECT_FLOAT_EQ(world.state->m_HitImmunityTimer, 0.75f);
  // The manager is shared by the whole process, so the flag has to be cleared here or it would
  // carry over into later tests.
  TimedActionSequenceManager::getInstance()->setCutscenePlaying(false);
  world.state->updateHitImmunity(0.5f);
  EXPECT_FLOAT_EQ(world.state->m_HitImmunityTimer, 0.25f);
  world.state->updateHitImmunity(0.5f);
  EXPECT_FALSE(world.state->isHitImmune());
}

// Block pressed and held while an attack button was still down: the stance refused it, and
// the held press is queued again every frame (the attack button up again) for the stance to
// take it.
TEST(ActionStateBlock, RefusedPressIsQueuedAgainEachFrame)
{
  World world;
  giveStamina(world, 50);
  world.input->setActiveInputActionBindingSet(Name32("NextMain"), true, true);
  world.input->setActionValue(Name32("attack_horz"), 1.0f);
  world.input->setActionValue(kBlockAction, 1.0f);
  world.state->onInputAction(kBlockAction, 0u, 1.0f);
  ASSERT_FALSE(world.state->m_AlternateStance) << "the stance refused the press";
  world.input->setActionValue(Name32("attack_horz"), 0.0f);
  // Counted after the refusal, as that press may already be in the queue; only what the two
  // updates add matters, one entry each.
  const size_t queued = world.input->getQueuedActionCount();
  world.state->runUpdateJob(0.016f);
  world.state->runUpdateJob(0.016f);
  EXPECT_EQ(world.input->getQueuedActionCount(), queued + 2u);
}
} // namespace
