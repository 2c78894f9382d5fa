// The follow-ups of the running attack: the mash skill of a quick repeated light attack (too
// early, inside and after its window; the blend of the old animation), and the release of a
// held attack (in time at the clamp, late before and after the release point, the air attacks
// and the charge marker).

#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;

const Name32 kSwing("mash_swing");
const Name32 kMash("mash_follow_up");
const Name32 kCharged("charged_swing");
const Name32 kRelease("charged_release");
// Set up with the same release skill and timeout as the charged swing, but not chargeable. A late
// release starts kLateFollowUp from it instead of replaying the animation.
const Name32 kLateSkill(0xEA56A59Au);
const Name32 kLateFollowUp(0x6B404B3Eu);
const Name32 kChargeReleased(0xD04C52A1u);

// The player runs one attack whose animation carries its data record; the attack's mash and
// release follow-ups are known skills.
struct FollowUpWorld
{
  // The times are spaced so that each outcome has room. For the charged swing, a release up to 0.6
  // is in time and starts the release skill no later than 0.3; between 0.6 and the release point
  // at 0.9 it is late but can still jump forward; after 0.9 nothing is left to do.
  FollowUpWorld()
  {
    Skill& swing = world.addSkill(kSwing);
    swing.m_MashSkillName = kMash;
    swing.m_MashSkillTimeWindow = glm::vec2(0.01f, 0.4f);
    swing.m_MashSkillTimeOffset = 0.15f;
    world.addSkill(kMash, 0.5f);
    Skill& charged = world.addSkill(kCharged, 1.2f);
    charged.m_ReleaseSkillName = kRelease;
    charged.m_ChargeReleaseTimeout = 0.6f;
    charged.m_ReleaseSkillTimeClamp = 0.3f;
    charged.m_Chargeable = true;
    world.addSkill(kRelease, 0.4f);
    Skill& late = world.addSkill(kLateSkill);
    late.m_ReleaseSkillName = kRelease;
    late.m_ChargeReleaseTimeout = 0.6f;
    world.addSkill(kLateFollowUp, 0.3f);
    info.releasePoint = 0.9f;
    animation.m_Name = Name32("swing_anim");
    animation.m_Length = 2.0f;
    animation.m_Info = &info;
    // Counts the event through the address of the fixture's counter, because the handler is a
    // lambda without captures. The fixture must therefore stay where it was built.
    world.player->connect(kChargeReleased, EventHandler(&released, [](void* p_Count, EventArgs&) {
                            ++*static_cast<int*>(p_Count);
                            return false;
                          }),
                          0u);
  }

  // The name must belong to a registered skill, since the lookup is dereferenced at once. All
  // skills share the one animation object. Marker and charging state are both set, so a test can
  // see which of them a release clears.
  SkillInstance* run(Name32 p_Skill, float p_Time)
  {
    SkillInstance* instance = world.run(*SkillManager::getInstance()->getSkillByName(p_Skill), p_Time);
    instance->m_AnimationInstance = &animation;
    animation.m_ChargeMarker = 1u;
    instance->m_Charging = 1u;
    return instance;
  }
  SkillInstance* current() const { return world.actor().getCurrentSkillInstance(); }

  World world;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  AnimationInfo info;
  SkeletalAnimationInstance animation;
  int released = 0;
};

TEST(NextMainPlayMash, TheMashWindowDecidesBetweenPressAgainStartAndNothing)
{
  struct Case
  {
    const char* label;
    float time;
    bool started;
    bool handledAndDenied;
    float blendIn;
  };
  // The window runs from 0.01 to 0.4. At 0.02 the blend is 0.25 - 0.02 = 0.23; at 0.1 the
  // difference would be 0.15, so the floor of 0.2 applies. A press at 0.005 is held for later,
  // while one at 0.5 is left untouched.
  const Case cases[] = {
      {"before the window: pressed again later", 0.005f, false, true, 0.0f},
      {"early in the window: the old animation blends over 0.25 - time", 0.02f, true, false, 0.23f},
      {"later in the window: the blend's floor", 0.1f, true, false, 0.2f},
      {"after the window", 0.5f, false, false, 0.0f},
  };
  for (const Case& c : cases)
  {
    FollowUpWorld w;
    w.run(kSwing, c.time);
    ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
    // Hint and consumed mark start out set, so that clearing them is visible: a started mash drops
    // the hint, and a press that came too early is no longer consumed.
    request.m_SelectorHint = Name32("left");
    request.m_Consumed = 1u;
    EXPECT_EQ(w.world.state->tryActivateMashSkill(&request), c.started) << c.label;
    EXPECT_EQ(request.m_PressHandled != 0u && request.m_Queued != 0u, c.handledAndDenied) << c.label;
    if (c.handledAndDenied)
    {
      EXPECT_EQ(request.m_Consumed, 0u) << c.label;
    }
    if (!c.started)
    {
      EXPECT_EQ(w.current()->getSkillName(), kSwing) << c.label;
      // The checks below read the started skill's instance, which a refused request does not have.
      continue;
    }
    ASSERT_NE(request.m_SkillInstance, nullptr) << c.label;
    EXPECT_EQ(request.m_SkillInstance->getSkillName(), kMash) << c.label;
    EXPECT_FALSE(request.m_SelectorHint.valid()) << c.label;
    EXPECT_EQ(request.m_ActivationFlag, 1u) << c.label;
    EXPECT_FLOAT_EQ(request.m_SkillInstance->getCurrentTime(), 0.15f) << c.label << ": the mash skill starts at its offset";
    EXPECT_NEAR(w.animation.getBlendInTime(), c.blendIn, 1e-6f) << c.label;
    EXPECT_EQ(w.animation.m_BlendIns, 1u) << c.label;
    // Both starting rows expect the same delay, although the swing had reached different times and
    // the blends differ.
    EXPECT_FLOAT_EQ(w.gameplay.m_StaminaRegenerationDelay, 0.7f) << c.label;
  }
}

TEST(NextMainPlayMash, OnlyALightAttackSoonAfterALightOneTriesTheMash)
{
  struct Case
  {
    const char* label;
    float sinceLight;
    float sinceHeavy;
    bool mash;
  };
  // The values are times since each attack, so the smaller one came last. In the third row the
  // light attack is recent enough at 0.3, but the heavy one at 0.2 is newer and rules the mash
  // out.
  const Case cases[] = {
      {"0.6 s after a light attack", 0.6f, 10.0f, true},
      {"0.65 s after a light attack", 0.65f, 10.0f, false},
      {"a heavy attack came last", 0.3f, 0.2f, false},
  };
  for (const Case& c : cases)
  {
    FollowUpWorld w;
    // 0.1 lies inside the mash window, which leaves the two hold times as the only reason for a
    // refusal.
    w.run(kSwing, 0.1f);
    w.world.state->m_LightAttackHoldTime = c.sinceLight;
    w.world.state->m_HeavyAttackHoldTime = c.sinceHeavy;
    ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
    w.world.state->requestLightAttack(&request);
    EXPECT_EQ(w.current() != nullptr && w.current()->getSkillName() == kMash, c.mash) << c.label;
  }
}

TEST(NextMainPlayMash, ReleasingAHeldAttack)
{
  struct Case
  {
    const char* label;
    Name32 skill;
    float time;
    bool result;
    Name32 runningAfter;
    float startedAt;
  };
  // In time, the release skill starts at the smaller of the elapsed time and the clamp: 0.2 stays
  // 0.2 and 0.5 becomes 0.3. A late release returns false even when it moves the attack on to 0.9.
  const Case cases[] = {
      {"in time before the clamp", kCharged, 0.2f, true, kRelease, 0.2f},
      {"in time past the clamp", kCharged, 0.5f, true, kRelease, 0.3f},
      {"late, past the release point: nothing", kCharged, 0.95f, false, kCharged, 0.95f},
      {"late, before the release point: the animation replays from it", kCharged, 0.7f, false, kCharged, 0.9f},
      {"late with the one skill that follows up at the release point", kLateSkill, 0.7f, false, kLateFollowUp, 0.9f},
  };
  for (const Case& c : cases)
  {
    FollowUpWorld w;
    // Bit 1 is there to show that the release removes 1024 alone and keeps the rest of the mask.
    w.world.skeleton().addToAnimationEventFilterMask(1024u | 1u);
    SkillInstance* running = w.run(c.skill, c.time);
    ActionSkillRequest request(Name32("attack_horz_release"), 0u, 0u);
    EXPECT_EQ(w.world.state->onAttackButtonReleased(&request), c.result) << c.label;
    EXPECT_EQ(w.world.skeleton().getAnimationEventFilterMask(), 1u) << c.label;
    EXPECT_EQ(w.animation.m_ChargeMarker, 0u) << c.label;
    EXPECT_EQ(w.released, 1) << c.label;
    EXPECT_EQ(running->m_Charging, c.skill == kCharged ? 0u : 1u) << c.label << ": only a chargeable skill stops charging";
    EXPECT_EQ(w.current()->getSkillName(), c.runningAfter) << c.label;
    EXPECT_FLOAT_EQ(w.current()->getCurrentTime(), c.startedAt) << c.label;
    if (c.runningAfter != c.skill)
    {
      // Each row that changes skill ends at the floor: 0.25 - 0.2 is just 0.05, and the later
      // times go below zero.
      EXPECT_FLOAT_EQ(w.animation.getBlendInTime(), 0.05f) << c.label << ": max(0.25 - t, 0.05)";
    }
  }
}

TEST(NextMainPlayMash, ALateReleaseReplaysTheChargedAnimationFromItsReleasePoint)
{
  FollowUpWorld w;
  SkillInstance* running = w.run(kCharged, 0.7f);
  ActionSkillRequest request(Name32("attack_vert_release"), 0u, 0u);
  w.world.state->onAttackButtonReleased(&request);
  EXPECT_FLOAT_EQ(w.animation.m_PlaySpeed, 0.0f) << "the old instance holds";
  const auto& requests = w.world.skeleton().getAnimationSystem().getRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.back().animation, Name32("swing_anim"));
  // The start position is a fraction of the animation's length: 0.9 of 2.0 seconds is 0.45.
  EXPECT_FLOAT_EQ(requests.back().playback.startPosition, 0.9f / 2.0f);
  EXPECT_TRUE(requests.back().playback.hasAnimationFlag(4096u));
  // The skill keeps running but now points at the new animation instance, so later time queries
  // follow the replay and not the held one.
  EXPECT_EQ(running->getAnimationInstance(), requests.back().instance);
  EXPECT_FLOAT_EQ(running->getAnimationInstance()->getTimePosition(), 0.9f);
  // What remains of the skill's 1.2 seconds after the jump to 0.9, not after the 0.7 at which the
  // button was released.
  EXPECT_FLOAT_EQ(w.gameplay.m_StaminaRegenerationDelay, 1.2f - 0.9f);
}

TEST(NextMainPlayMash, AnAirAttackKeepsItsChargeMarkAndNoRunningSkillOnlyClearsTheFilter)
{
  {
    FollowUpWorld w;
    // Nothing but the name marks this skill as an air attack. At 0.1 the release is well within
    // the timeout of 1.0, so it succeeds, yet the marker stays and no event fires.
    Skill& air = w.world.addSkill(Name32(0x60849604u));
    air.m_ReleaseSkillName = kRelease;
    air.m_ChargeReleaseTimeout = 1.0f;
    w.world.run(air, 0.1f)->m_AnimationInstance = &w.animation;
    w.animation.m_ChargeMarker = 1u;
    ActionSkillRequest request(Name32("attack_horz_release"), 0u, 0u);
    EXPECT_TRUE(w.world.state->onAttackButtonReleased(&request));
    EXPECT_EQ(w.animation.m_ChargeMarker, 1u);
    EXPECT_EQ(w.released, 0);
  }

  // Nothing was run in this world, so the release has no skill to act on. The mask is still
  // cleared, but the event stays silent.
  FollowUpWorld idle;
  idle.world.skeleton().addToAnimationEventFilterMask(1024u);
  ActionSkillRequest none(Name32("attack_horz_release"), 0u, 0u);
  EXPECT_FALSE(idle.world.state->onAttackButtonReleased(&none));
  EXPECT_EQ(idle.world.skeleton().getAnimationEventFilterMask(), 0u);
  EXPECT_EQ(idle.released, 0);
}
} // namespace
