// The combat gear's forced updates, the character stats' update over its seconds and a skill
// hit on a character without AI, and an animation instance blended in over its time.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The game's combat rules as the gear listener: each change recomputes a combat value from the
// worn gear (here the move speed from the number of filled slots), as the game's rules do.
struct RecomputingListener : CombatGearComponent::Listener
{
  void onCombatGearChanged(CombatGearComponent* p_Gear) override
  {
    // Keeps the gear of every call, so a test can check both how often the listener ran and for
    // which gear.
    calls.push_back(p_Gear);
    uint32_t worn = 0u;
    for (uint32_t slot = 0u; slot < CombatGearComponent::kSlotCount; ++slot)
      worn += p_Gear->getCombatGearSlotItemType(slot) != nullptr ? 1u : 0u;
    // Computed afresh from the full speed, not from the previous value, so repeated updates do not
    // add up: one filled slot gives 0.9, two give 0.8.
    p_Gear->m_MoveSpeed = 1.0f - 0.1f * static_cast<float>(worn);
  }
  std::vector<CombatGearComponent*> calls;
};

// Collects the slot numbers in the order their events arrive. The cast relies on the slot event
// carrying IntEventArgs, so this handler must not be connected to an event with other arguments.
struct SlotLog
{
  bool onEvent(EventArgs& p_Args)
  {
    slots.push_back(static_cast<IntEventArgs&>(p_Args).getValue());
    return false;
  }
  std::vector<int32_t> slots;
};

class AiStepsCombatGear : public ::testing::Test
{
protected:
  AiStepsCombatGear()
  {
    // The Ptr hands the gear to the owner; m_Gear stays a plain pointer that is good only while
    // m_Owner holds the component.
    m_Owner->addComponent(Ptr<GameObjectComponent>(m_Gear));
    m_Owner->connect(CombatGearComponent::EventCombatGearSlotChanged, EventHandler::bind<&SlotLog::onEvent>(&m_Slots), 0u);
    // The listener is a static member shared by all gears, so it also serves a gear that this
    // fixture did not create.
    CombatGearComponent::ms_Listener = &m_Listener;
  }
  // The static pointer outlives the fixture. Left set, it would lead gear of a later test to a
  // destroyed m_Listener.
  ~AiStepsCombatGear() override { CombatGearComponent::ms_Listener = nullptr; }

  Ptr<GameObject> m_Owner{new GameObject(Name32("wearer"))};
  CombatGearComponent* m_Gear = new CombatGearComponent();
  RecomputingListener m_Listener;
  SlotLog m_Slots;
  ItemType m_Blade{Name32("blade")};
  ItemType m_Shield{Name32("shield")};
};

TEST_F(AiStepsCombatGear, AForcedValueUpdateRecomputesTheValuesOfTheWornGear)
{
  m_Gear->setCombatGearSlotItemType(0u, &m_Blade);
  m_Gear->setCombatGearSlotItemType(1u, &m_Shield);
  m_Gear->_forceGearCombatValueUpdate();
  // Two slots were filled but the listener ran once, so setting an item does not call it; the
  // forced update does.
  ASSERT_EQ(m_Listener.calls, std::vector<CombatGearComponent*>{m_Gear});
  EXPECT_FLOAT_EQ(m_Gear->m_MoveSpeed, 0.8f);
  EXPECT_TRUE(m_Slots.slots.empty()) << "no slot changed";
  // Taking the shield off shows at the next update only.
  m_Gear->setCombatGearSlotItemType(1u, nullptr);
  EXPECT_FLOAT_EQ(m_Gear->m_MoveSpeed, 0.8f);
  m_Gear->_forceGearCombatValueUpdate();
  EXPECT_FLOAT_EQ(m_Gear->m_MoveSpeed, 0.9f);
  // Without a listener nothing recomputes.
  CombatGearComponent::ms_Listener = nullptr;
  m_Gear->setCombatGearSlotItemType(0u, nullptr);
  m_Gear->_forceGearCombatValueUpdate();
  // Both slots are empty by now, so a recomputation would have given 1.0. The old 0.9 shows that
  // none took place.
  EXPECT_FLOAT_EQ(m_Gear->m_MoveSpeed, 0.9f);
}

TEST_F(AiStepsCombatGear, EverySlotsChangeReachesItsListenersAndThenTheValues)
{
  // Only one slot is filled, yet the forced change is expected to report every slot, the empty
  // ones included.
  m_Gear->setCombatGearSlotItemType(3u, &m_Blade);
  // The slot events come first: a slot listener sees the values of before the change.
  std::vector<float> speedsSeen;
  // Reads the speed at the moment of each slot event, which shows whether the values were
  // recomputed before or after the events.
  struct SpeedLog
  {
    CombatGearComponent* gear;
    std::vector<float>* seen;
    bool onEvent(EventArgs&)
    {
      seen->push_back(gear->m_MoveSpeed);
      return false;
    }
  } speedLog{m_Gear, &speedsSeen};
  m_Owner->connect(CombatGearComponent::EventCombatGearSlotChanged, EventHandler::bind<&SpeedLog::onEvent>(&speedLog), 0u);
  m_Gear->_forceGearChangedOnAllSlots();
  std::vector<int32_t> everySlot;
  for (int32_t slot = 0; slot < static_cast<int32_t>(CombatGearComponent::kSlotCount); ++slot)
    everySlot.push_back(slot);
  EXPECT_EQ(m_Slots.slots, everySlot);
  // Every slot event still saw 1.0, the speed before the recomputation, although the blade was
  // already in its slot.
  EXPECT_EQ(speedsSeen, std::vector<float>(CombatGearComponent::kSlotCount, 1.0f));
  // One recomputation follows the whole round of slot events, not one for each slot.
  ASSERT_EQ(m_Listener.calls, std::vector<CombatGearComponent*>{m_Gear});
  EXPECT_FLOAT_EQ(m_Gear->m_MoveSpeed, 0.9f);

  // A gear with no owner has no slot listeners; its values are still recomputed.
  CombatGearComponent loose;
  loose.setCombatGearSlotItemType(0u, &m_Blade);
  loose.setCombatGearSlotItemType(1u, &m_Shield);
  loose._forceGearChangedOnAllSlots();
  // The count is unchanged since the first gear's round, so the loose gear's change did not reach
  // the listeners on m_Owner.
  EXPECT_EQ(m_Slots.slots.size(), CombatGearComponent::kSlotCount);
  EXPECT_FLOAT_EQ(loose.m_MoveSpeed, 0.8f);
}

// A character of 100 health, stamina and energy points.
struct StatsCase
{
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*setUp)(CharacterStatsComponent&);
  // Handed to the component as the time since its last update; the table also tries zero and a
  // negative value.
  float seconds;
  float health;
  float stamina;
  float mana;
};

TEST(AiStepsCharacterStats, AnUpdateRegeneratesAndDecaysOverItsSeconds)
{
  // Starts each value in the middle, leaving room to rise and to fall. Stamina regeneration is
  // switched off so that stamina moves only in a case that turns it on.
  const auto half = [](CharacterStatsComponent& p_Stats) {
    p_Stats.setHealth(0.5f);
    p_Stats.setStamina(0.5f);
    p_Stats.setMana(0.5f);
    p_Stats.setStaminaRegenerationEnabled(false);
  };
  // A static local can be used inside the case lambdas without a capture, which keeps them
  // convertible to function pointers.
  static auto s_Half = half;
  const StatsCase cases[] = {
      {"nothing runs", [](CharacterStatsComponent& s) { s_Half(s); }, 2.0f, 0.5f, 0.5f, 0.5f},
      {"health grows back at its points a second",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setRegenerateHealth(true);
         // The rate is in points: 10 a second over 2 seconds are 20 of 100 points, so 0.5 becomes
         // 0.7.
         s.setRegenerateHealthValue(10.0f);
       },
       2.0f, 0.7f, 0.5f, 0.5f},
      {"health regeneration switched off",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setRegenerateHealth(true);
         s.setRegenerateHealthValue(10.0f);
         // Health has two switches and both must be on. This one alone stops the growth that the
         // case before it shows.
         s.setHealthRegenerationEnabled(false);
       },
       2.0f, 0.5f, 0.5f, 0.5f},
      {"the dead do not grow back",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         // At zero health neither the regeneration nor the heal over time may act, so both are set
         // up here.
         s.setHealth(0.0f);
         s.setRegenerateHealth(true);
         s.setRegenerateHealthValue(10.0f);
         s.applyHealOverTime(30.0f, 3.0f);
       },
       2.0f, 0.0f, 0.5f, 0.5f},
      {"health stops at full",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setRegenerateHealth(true);
         // 200 points would come in over the 2 seconds; the result is held at 1.0.
         s.setRegenerateHealthValue(100.0f);
       },
       2.0f, 1.0f, 0.5f, 0.5f},
      {"stamina at its share a second",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setStaminaRegenerationEnabled(true);
         // Stamina takes a share and not points: 0.2 a second for one second lifts 0.5 to 0.7.
         s.setRegenerateStaminaValue(0.2f);
       },
       1.0f, 0.5f, 0.7f, 0.5f},
      {"stamina the game holds back",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setStaminaRegenerationEnabled(true);
         s.setRegenerateStamina(false);
       },
       1.0f, 0.5f, 0.5f, 0.5f},
      {"energy up to its regeneration limit",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setManaRegenerationEnabled(true);
         s.setRegenerateManaValue(0.1f);
         // Five seconds at 0.1 would fill the energy to 1.0, but regeneration stops at this limit
         // of 0.6.
         s.setMaxRegenerationValue(0.6f);
       },
       5.0f, 0.5f, 0.5f, 0.6f},
      {"a heal over time gives its share",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         // 30 points spread over 3 seconds are 10 a second, so the one second of this case gives
         // 0.1.
         s.applyHealOverTime(30.0f, 3.0f);
       },
       1.0f, 0.6f, 0.5f, 0.5f},
      {"a damage over time takes its points a second",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         // 5 points a second for 2 seconds take 10 of 100 points, from 0.5 down to 0.4.
         s.m_DamageOverTime = 5.0f;
       },
       2.0f, 0.4f, 0.5f, 0.5f},
      {"a damage over time stops at empty",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.m_DamageOverTime = 100.0f;
       },
       2.0f, 0.0f, 0.5f, 0.5f},
      {"one that cannot be killed keeps one point",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.m_DamageOverTime = 100.0f;
         // The floor is one point of 100, hence 0.01 where the case above ends at zero.
         s.setKillable(false);
       },
       2.0f, 0.01f, 0.5f, 0.5f},
      {"no time, the values come within their maxima",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         s.setRegenerateHealth(true);
         s.setRegenerateHealthValue(10.0f);
         // With zero seconds the regeneration adds nothing, yet the update still pulls the health
         // of 0.5 down to the new maximum.
         s.setMaxHealthValue(0.3f);
       },
       0.0f, 0.3f, 0.5f, 0.5f},
      {"a negative time is no time",
       [](CharacterStatsComponent& s) {
         s_Half(s);
         // Multiplied through, minus 2 seconds would turn this damage into a gain of 10 points;
         // the health has to stay at 0.5.
         s.m_DamageOverTime = 5.0f;
       },
       -2.0f, 0.5f, 0.5f, 0.5f},
  };
  for (const StatsCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    CharacterStatsComponent stats;
    c.setUp(stats);
    // The time is handed over beforehand and used up by the update, so it must be set again ahead
    // of every update that is to move the values.
    stats.setTimeSinceLastUpdate(c.seconds);
    stats.update(nullptr);
    EXPECT_NEAR(stats.getHealth(), c.health, 1e-5f);
    EXPECT_NEAR(stats.getStamina(), c.stamina, 1e-5f);
    EXPECT_NEAR(stats.getMana(), c.mana, 1e-5f);
    // The seconds are spent: a second update without new time leaves the values.
    stats.update(nullptr);
    EXPECT_NEAR(stats.getHealth(), c.health, 1e-5f);
    EXPECT_NEAR(stats.getMana(), c.mana, 1e-5f);
  }
}

// A character that is not vulnerable (the cheat mode's player) loses no health by either change,
// though its attacker is still noted; gains it takes as anyone does.
TEST(AiStepsCharacterStats, AnInvulnerableCharacterLosesNoHealthButTakesGains)
{
  const struct
  {
    const char* name;
    bool vulnerable;
    bool absolute;
    float change;
    float health;
  } cases[] = {{"a vulnerable loss, absolute", true, true, -25.0f, 0.25f},
               {"a vulnerable loss, relative", true, false, -0.25f, 0.25f},
               {"an invulnerable loss, absolute", false, true, -25.0f, 0.5f},
               {"an invulnerable loss, relative", false, false, -0.25f, 0.5f},
               {"an invulnerable gain, absolute", false, true, 25.0f, 0.75f},
               {"an invulnerable gain, relative", false, false, 0.25f, 0.75f}};
  for (const auto& c : cases)
  {
    GameObject attacker(Name32("stats_attacker"));
    CharacterStatsComponent stats;
    // With 100 points in all, 25 points and a share of 0.25 are the same change, so both calls can
    // expect the same health.
    stats._setExternalCombinedHealth(100);
    stats.setHealth(0.5f);
    stats.setVulnerable(c.vulnerable);
    if (c.absolute)
      stats.changeHealthAbsolute(static_cast<int32_t>(c.change), 0, &attacker, false);
    else
      stats.changeHealthRelative(c.change, &attacker);
    EXPECT_NEAR(stats.getHealth(), c.health, 1e-5f) << c.name;
    // Only a loss names the attacker, whether or not it costs health; after a gain the last
    // attacker is still null.
    EXPECT_EQ(stats.getLastAttacker(), c.change < 0.0f ? &attacker : nullptr) << c.name;
  }
}

TEST(AiStepsCharacterStats, AHealOverTimeIsGivenOutOverItsSeconds)
{
  CharacterStatsComponent stats;
  stats.setHealth(0.2f);
  stats.applyHealOverTime(30.0f, 3.0f);
  // 30 points over 3 seconds add 0.1 in each update. The fourth second changes nothing, because
  // the heal has been given out in full.
  for (const float expected : {0.3f, 0.4f, 0.5f, 0.5f})
  {
    stats.setTimeSinceLastUpdate(1.0f);
    stats.update(nullptr);
    EXPECT_NEAR(stats.getHealth(), expected, 1e-5f);
  }
}

TEST(AiStepsCharacterStats, ASkillHitWithoutAITakesTheSendersDamage)
{
  struct Case
  {
    const char* name;
    bool senderGear;
    // Lowers type 0 only, which brings 10 of the 20 points. At 500 per mille 5 of them remain, so
    // 15 are lost and 85 left. 5000 counts as 1000: type 0 falls to nothing, not below, and the 10
    // points of type 2 leave 90.
    float defenceOfType0;
    bool vulnerable;
    bool killable;
    // A start of 15 is less than the 20 points of damage, which brings out the floor: 0, or 1 for
    // a character that cannot be killed. Starting at 0, that same floor must not lift the dead
    // back to 1.
    int32_t healthBefore;
    int32_t healthAfter;
  };
  // The sender's weapon: 20 of type 0 and 10 of type 2; the message doubles type 2 and halves
  // the whole: 20 x 0.5 + 20 x 0.5 = 20 points.
  const Case cases[] = {
      {"the sender's damage", true, 0.0f, true, true, 100, 80},
      {"the defence takes its per mille", true, 500.0f, true, true, 100, 85},
      {"a defence beyond full takes it all", true, 5000.0f, true, true, 100, 90},
      {"a sender without gear does no damage", false, 0.0f, true, true, 100, 100},
      {"an invulnerable character", true, 0.0f, false, true, 100, 100},
      {"it stops at empty", true, 0.0f, true, true, 15, 0},
      {"one that cannot be killed keeps one point", true, 0.0f, true, false, 15, 1},
      {"the dead stay dead", true, 0.0f, true, false, 0, 0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Ptr<GameObject> sender(new GameObject(Name32("striker")));
    // Without gear the sender still exists as the message's source, so the case tests the missing
    // component and not a missing sender.
    if (c.senderGear)
    {
      auto* gear = new CombatGearComponent();
      gear->m_DamageTable[0][0] = 20;
      gear->m_DamageTable[0][2] = 10;
      // A large value in the second row as a check: the expected damage comes from the first row
      // alone, and reading this one would empty the victim.
      gear->m_DamageTable[1][0] = 1000;
      sender->addComponent(Ptr<GameObjectComponent>(gear));
    }
    Ptr<GameObject> victim(new GameObject(Name32("crate")));
    auto* stats = new CharacterStatsComponent();
    victim->addComponent(Ptr<GameObjectComponent>(stats));
    stats->setHealthAbsolute(c.healthBefore);
    stats->setAdditionalDefense(0u, c.defenceOfType0);
    stats->setVulnerable(c.vulnerable);
    stats->setKillable(c.killable);
    GameMessage message;
    // The message carries factors but no damage points of its own; those come from the gear of
    // this object, which therefore has to live until the hit is handled.
    message.m_Source = sender.get();
    message.m_DamageTypeModifier[2] = 2.0f;
    message.m_DamageFactor = 0.5f;
    GameMessageHitEntry entry;
    stats->onAffectedBySkillMessage(&message, &entry);
    EXPECT_EQ(stats->getHealthAbsolute(), c.healthAfter);
  }
}

TEST(AiStepsAnimationBlend, ABlendedInInstanceRisesToItsWeightOverItsTime)
{
  struct Case
  {
    const char* name;
    float blendTime;
    // Zero stands for no target of its own: the weight then rises to 1.0. With 0.5 over 0.2
    // seconds, each step of 0.1 adds 0.25.
    float targetWeight;
    // In the first case a step adds 0.1 / 0.25 = 0.4; the third would reach 1.2 and is held at
    // 1.0.
    std::vector<float> weights;
  };
  // The weights at the start and after each step of 0.1 s.
  const Case cases[] = {
      {"over a quarter second", 0.25f, 0.0f, {0.0f, 0.4f, 0.8f, 1.0f, 1.0f}},
      {"to the weight it blends towards", 0.2f, 0.5f, {0.0f, 0.25f, 0.5f, 0.5f}},
      {"no blend-in time", 0.0f, 0.0f, {1.0f, 1.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SkeletalAnimationInstance instance;
    instance.m_Length = 2.0f;
    // A weight from before, which blendIn must discard: the expected lists start at 0.0, or at 1.0
    // when there is no blend-in time.
    instance.setWeight(0.7f);
    instance.setTargetWeight(c.targetWeight);
    instance.setBlendInTime(c.blendTime);
    instance.blendIn();
    for (size_t step = 0u; step < c.weights.size(); ++step)
    {
      // Checked ahead of the advance, so the first entry is the weight blendIn itself leaves
      // behind.
      EXPECT_NEAR(instance.getWeight(), c.weights[step], 1e-5f) << "step " << step;
      instance.advance(0.1f);
    }
    EXPECT_FALSE(instance.isBlendingIn());
  }
}

TEST(AiStepsAnimationBlend, ABlendedOutInstanceFadesAndEndsAfterItsTime)
{
  struct Case
  {
    const char* name;
    float blendTime;
    bool blendInAgain;
    // The weights after each step of 0.1 s, and the step after which the instance has ended
    // (-1: it plays on).
    std::vector<float> weights;
    // Counted from 0. The fade starts at 0.8 and loses 0.8 x 0.1 / 0.25 = 0.32 a step: 0.48, 0.16,
    // then 0.0, where step 2 ends it.
    int32_t endsAfterStep;
  };
  const Case cases[] = {
      {"over a quarter second", 0.25f, false, {0.48f, 0.16f, 0.0f}, 2},
      {"no blend-out time: at the next advance", 0.0f, false, {0.0f}, 0},
      {"blended in again before it ends", 0.25f, true, {0.8f, 0.8f, 0.8f}, -1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SkeletalAnimationInstance instance;
    // Far longer than the 0.3 seconds played at most, so an end seen here comes from the fade and
    // not from the animation running out.
    instance.m_Length = 5.0f;
    instance.setCycleType(1u);
    instance.setWeight(0.8f);
    instance.blendOut(c.blendTime);
    // Holds for a blend-out time of zero too: the end comes with the next advance, not within
    // blendOut.
    EXPECT_FALSE(instance.hasEnded()) << "it plays on while it fades";
    if (c.blendInAgain)
    {
      // No blend-in time is set, and the weight is expected back at 0.8 from the first step on,
      // with the fade called off for good.
      instance.setTargetWeight(0.8f);
      instance.blendIn();
    }
    for (size_t step = 0u; step < c.weights.size(); ++step)
    {
      instance.advance(0.1f);
      EXPECT_NEAR(instance.getWeight(), c.weights[step], 1e-5f) << "step " << step;
      // The first half of the condition is needed for -1: every step is greater than that, so the
      // comparison alone would expect an end at once.
      EXPECT_EQ(instance.hasEnded(), c.endsAfterStep >= 0 && int32_t(step) >= c.endsAfterStep) << "step " << step;
    }
  }
}
} // namespace
