// Using and charging injectables: the charge rules (full, dry run, health, delays, energy),
// the early refusal that the dispatcher retries, a use paid with an injection, a useless
// healing injectable charging its entry instead, and the empty entry.

#include "TesselCoreSoundSystem.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

const Name32 kHealSkill("heal_injection");

// Only entry 1 gets an item; tests that need an empty entry use entry 2 or take the item out of
// entry 1.
struct InjectableUseWorld : QuickSlotWorld
{
  Skill* skill = nullptr;
  Ptr<ItemInstance> stim;

  // With the default 2 charges out of 3 the entry has room for one more charge and can also pay
  // for a use with an injection. Tests pass 0 or 1 where that balance matters.
  InjectableUseWorld(uint32_t p_Charges = 2u, uint32_t p_Max = 3u)
  {
    skill = &world.addSkill(kHealSkill);
    // A skill keeps its cost as the change of its user's energy.
    skill->m_EnergyCost = -20;
    skill->m_UseTime = 1.2f;
    stim = implant("stim", 1u, true, p_Charges, p_Max, kHealSkill);
    state.m_Injectables[1].item = stim;
    world.stats().m_StatsFlags = 0x4000000u;
    // 50 energy covers the skill's cost of 20, and half health leaves something to heal, so
    // neither refuses a use unless a test changes it.
    world.stats().setManaAbsolute(50);
    world.stats().setHealth(0.5f);
  }
  int32_t charges() const { return implantData(*stim).getRemainingInjections(); }
};

TEST(NextMainPlayInjectable, ChargingFollowsFullnessDelaysAndEnergy)
{
  struct Case
  {
    const char* what;
    uint32_t charges;
    float useDelay;
    float chargeDelay;
    bool dryRun;
    int32_t mana;
    bool expected;
    bool expectedFull;
    int32_t expectedCharges;
    float expectedUseDelay;
  };
  // A charge is paid with the skill's own cost: the first case goes from 1 to 2 charges and from
  // 50 to 30 energy. Its use delay rises to 0.1, while the second case keeps the larger 0.5, so a
  // charge never shortens a running delay.
  const Case cases[] = {
      {"a charge adds one and starts both delays", 1u, 0.0f, 0.0f, false, 50, true, false, 2, 0.1f},
      {"a longer use delay is kept", 1u, 0.5f, 0.0f, false, 50, true, false, 2, 0.5f},
      {"a full entry reports full", 3u, 0.0f, 0.0f, false, 50, false, true, 3, 0.0f},
      {"the charge delay still runs", 1u, 0.0f, 0.05f, false, 50, false, false, 1, 0.0f},
      {"not enough energy", 1u, 0.0f, 0.0f, false, 10, false, false, 1, 0.0f},
      {"a dry run changes nothing", 1u, 0.0f, 0.0f, true, 50, true, false, 1, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    InjectableUseWorld w(c.charges);
    w.world.stats().setManaAbsolute(c.mana);
    // Timer A blocks using the entry and timer B blocks charging it; both are set by hand to put
    // the entry in the middle of a delay.
    w.state.m_Injectables[1].highlightTimerA = c.useDelay;
    w.state.m_Injectables[1].highlightTimerB = c.chargeDelay;
    const uint32_t sounds = SoundSystem::getUISoundCount();
    // Starts as the opposite of the expected value, so the check below passes only if the call
    // really writes the flag.
    bool full = !c.expectedFull;
    EXPECT_EQ(w.state.tryChargeInjectable(1, c.dryRun, true, true, false, &full), c.expected);
    EXPECT_EQ(full, c.expectedFull);
    EXPECT_EQ(w.charges(), c.expectedCharges);
    EXPECT_FLOAT_EQ(w.state.m_Injectables[1].highlightTimerA, c.expectedUseDelay);
    // A dry run returns true when the charge would be possible, yet it must not spend energy, play
    // a sound or notify. Success alone is therefore not enough to expect these effects.
    const bool charged = c.expected && !c.dryRun;
    EXPECT_EQ(w.world.stats().getManaAbsolute(), charged ? c.mana - 20 : c.mana);
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + (charged ? 1u : 0u));
    EXPECT_EQ(w.world.module->getNotifications().size(), charged ? 1u : 0u);
  }
}

TEST(NextMainPlayInjectable, ChargingAnEmptyEntryOrBelowFullHealthWhenAskedIsRefused)
{
  InjectableUseWorld w(1u);
  bool full = true;
  EXPECT_FALSE(w.state.tryChargeInjectable(2, false, true, false, false, &full));
  EXPECT_TRUE(full) << "an empty entry leaves the flag untouched";
  // The last argument asks for full health. The world starts at 0.5, so the charge is refused
  // although the entry has 1 of 3 charges and the energy is there.
  EXPECT_FALSE(w.state.tryChargeInjectable(1, false, true, false, true));
  EXPECT_EQ(w.charges(), 1);
}

TEST(NextMainPlayInjectable, AnEarlyPressIsRetriedAndALaterOneRefused)
{
  struct Case
  {
    float useDelay;
    bool queued;
    uint8_t expectedDenied;
    size_t notifications;
  };
  // The remaining delay decides between a retry and a refusal: 0.3 is short enough to wait for,
  // 0.8 is not.
  const Case cases[] = {
      {0.3f, false, 1u, 0u}, // retried silently until the delay runs out
      {0.8f, false, 0u, 1u}, // a fresh press is told "not possible"
      {0.8f, true, 0u, 0u},  // a queued one is not
  };
  for (const Case& c : cases)
  {
    InjectableUseWorld w;
    w.state.m_Injectables[1].highlightTimerA = c.useDelay;
    // The second argument marks the request as queued, and the state writes its answer back into
    // m_Queued. The first case must turn 0 into 1 to be tried again, and the last must turn 1 into
    // 0 so that the retries stop.
    Vantrel::ActionSkillRequest request(Name32("activate_injectible_1"), c.queued ? 1u : 0u, 0u);
    EXPECT_FALSE(w.state.tryActivateInjectable(1, &request));
    EXPECT_EQ(request.m_Queued, c.expectedDenied);
    EXPECT_EQ(w.world.module->getNotifications().size(), c.notifications);
    EXPECT_EQ(w.charges(), 2);
  }
}

TEST(NextMainPlayInjectable, AUseWithInjectionsLeftCostsAnInjectionAndNoEnergy)
{
  InjectableUseWorld w;
  Vantrel::ActionSkillRequest request(Name32("activate_injectible_1"), 0u, 0u);
  ASSERT_TRUE(w.state.tryActivateInjectable(1, &request));
  EXPECT_EQ(w.charges(), 1);
  EXPECT_EQ(w.world.stats().getManaAbsolute(), 50);
  // The use delay is the skill's use time of 1.2, and the charge delay starts at 0.5 with it.
  EXPECT_FLOAT_EQ(w.state.m_Injectables[1].highlightTimerA, 1.2f);
  EXPECT_FLOAT_EQ(w.state.m_Injectables[1].highlightTimerB, 0.5f);
  ASSERT_NE(w.world.actor().getCurrentSkillInstance(), nullptr);
  EXPECT_EQ(w.world.actor().getCurrentSkillInstance()->getSkillName(), kHealSkill);
}

TEST(NextMainPlayInjectable, ALongSkillFreesTheEntryAfterTwoSeconds)
{
  InjectableUseWorld slow;
  // Longer than the two-second limit, so the entry's delay is cut to 2.0 and no longer follows the
  // skill's use time as it does for 1.2.
  slow.skill->m_UseTime = 3.5f;
  Vantrel::ActionSkillRequest again(Name32("activate_injectible_1"), 0u, 0u);
  ASSERT_TRUE(slow.state.tryActivateInjectable(1, &again));
  EXPECT_FLOAT_EQ(slow.state.m_Injectables[1].highlightTimerA, 2.0f);
}

TEST(NextMainPlayInjectable, AHealingInjectableAtFullHealthChargesItsEntryOnAFreshPress)
{
  for (const bool queued : {false, true})
  {
    InjectableUseWorld w(1u);
    // The health gain makes this a healing skill; together with full health it leaves the use with
    // no effect, which is what turns the press into a charge.
    w.skill->m_HealthGain = 0.5f;
    w.world.stats().setHealth(1.0f);
    Vantrel::ActionSkillRequest request(Name32("activate_injectible_1"), queued ? 1u : 0u, 0u);
    // True here means that the press was handled, not that a skill started: the fresh press
    // charges from 1 to 2, while the queued one is refused and leaves 1.
    EXPECT_EQ(w.state.tryActivateInjectable(1, &request), !queued);
    EXPECT_EQ(w.charges(), queued ? 1 : 2);
    EXPECT_EQ(w.world.actor().getCurrentSkillInstance(), nullptr);
  }
}

TEST(NextMainPlayInjectable, KeyMainLetterAUseWithoutInjectionsLeftNeedsTheSkillsEnergy)
{
  struct Case
  {
    const char* what;
    int32_t mana;
    bool started;
    const char* notice;
  };
  const Case cases[] = {
      {"the energy covers the cost", 50, true, nullptr},
      {"short of energy: the player is told so", 10, false, "No energy"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    InjectableUseWorld w(0u);
    // The notice is looked up by this key, so its text has to be registered before the attempt for
    // the comparison below to find it.
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x695AA4A4u), "No energy");
    w.world.stats().m_InjectionEnergy = 1.0f;
    w.world.stats().setManaAbsolute(c.mana);
    Vantrel::ActionSkillRequest request(Name32("activate_injectible_1"), 0u, 0u);
    EXPECT_EQ(w.state.tryActivateInjectable(1, &request), c.started);
    EXPECT_EQ(w.world.actor().getCurrentSkillInstance() != nullptr, c.started);
    // Stops the test on a wrong count, because the next check reads entry 0.
    ASSERT_EQ(w.world.module->getNotifications().size(), c.notice != nullptr ? 1u : 0u);
    if (c.notice != nullptr)
      EXPECT_EQ(w.world.module->getNotifications().getEntries()[0].text, c.notice);
  }
}

TEST(NextMainPlayInjectable, RefusalsBeforeAnySkill)
{
  struct Case
  {
    const char* what;
    bool emptyEntry;
    uint32_t statsFlags;
    bool skillsBlocked;
    size_t notifications;
  };
  const Case cases[] = {
      {"empty entry", true, 0x4000000u, false, 1u},
      {"injectables not allowed", false, 0u, false, 1u},
      {"skills blocked: the player hears of it by event only", false, 0x4000000u, true, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    InjectableUseWorld w;
    if (c.emptyEntry)
      w.state.m_Injectables[1].item = nullptr;
    w.world.stats().m_StatsFlags = c.statsFlags;
    if (c.skillsBlocked)
      w.world.data().setIntVariable(Name32(0x383CFE2Au), 1);
    Vantrel::ActionSkillRequest request(Name32("activate_injectible_1"), 0u, 0u);
    EXPECT_FALSE(w.state.tryActivateInjectable(1, &request));
    EXPECT_EQ(w.world.module->getNotifications().size(), c.notifications);
    EXPECT_EQ(w.world.actor().getCurrentSkillInstance(), nullptr);
  }
}
} // namespace
