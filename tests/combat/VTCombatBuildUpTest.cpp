// Elemental and stun meters: when an entry is made, how much it grows and what a full meter
// starts.

#include "VTCombatTestWorld.h"

namespace
{
using namespace VTCombatTest;

// Queued on the target both when a meter is made and when a full one is removed, so a meter that
// runs its whole course leaves two.
constexpr Name32 kMetersChanged{0x1E9BE587u};

// The queue is not emptied between calls, so the result is the total since the character was made,
// not the number from the last hit.
size_t queuedMeterEvents(const Combatant& p_Character)
{
  const auto& queued = p_Character.object->getQueuedEvents();
  return static_cast<size_t>(std::count_if(queued.begin(), queued.end(), [](const GameObject::EventRecord& p_Event) {
    return p_Event.name == kMetersChanged;
  }));
}

// Gives each test a fresh enemy whose blueprint names a sequence for slots 1, 3 and 4. The
// electric element is left without one on purpose, as one of the cases depends on it.
class CombatBuildUp : public ::testing::Test
{
protected:
  void SetUp() override
  {
    target = world.makeEnemy();
    blueprint.m_SequenceNames[1] = Name32("burning");
    blueprint.m_SequenceNames[3] = Name32("poisoned");
    blueprint.m_SequenceNames[4] = Name32("nano_infected");
    target.stats().setCharacterStatsBlueprint(&blueprint);
    attacker = world.makeCharacter("attacker");
  }

  // The damage reaches the helper through static per-type arrays, not as an argument. A call that
  // consumes the damage sets its entry to zero, so both arrays are filled again before each call.
  bool buildUp(uint32_t p_Type, float p_Amount, float p_Reduction, float p_Modified = 0.0f)
  {
    CombatHelper::ms_DamagePerType[p_Type] = p_Amount;
    CombatHelper::ms_ModifiedDamagePerType[p_Type] = p_Modified;
    return CombatHelper::applyElementalBuildUp(target.get(), attacker.get(), p_Type, p_Reduction);
  }

  // Returns -1 when there is no entry, which keeps a missing meter apart from one that stands at
  // 0.
  float meter(uint8_t p_Id) const
  {
    ElementalDmgEntry* entry = target.stats().getElementalDmgEntries().getElementByID(p_Id);
    return entry != nullptr ? entry->value : -1.0f;
  }

  CombatWorld world;
  // Declared before target, which is given its address, so it is destroyed after it.
  CharacterStatsBlueprint blueprint{Name32("mutant")};
  Combatant target;
  Combatant attacker;
};

TEST_F(CombatBuildUp, FirstHitCreatesTheMeter)
{
  // The reduction is in thousandths: 40 * (1 - 250 / 1000) = 30 goes into the meter. False means
  // the meter is not full yet.
  EXPECT_FALSE(buildUp(CombatHelper::Fire, 40.0f, 250.0f, 40.0f));
  EXPECT_FLOAT_EQ(meter(1u), 30.0f);
  EXPECT_EQ(queuedMeterEvents(target), 1u);
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Fire], 0.0f);
  EXPECT_FLOAT_EQ(CombatHelper::ms_ModifiedDamagePerType[CombatHelper::Fire], 0.0f);
}

TEST_F(CombatBuildUp, FullMeterPlaysTheElementsSequenceAndIsRemoved)
{
  ElementalDmgEntry* fire = target.stats().getElementalDmgEntries().addElement();
  fire->id = 1u;
  // With the 30 that this hit adds, 80 becomes 110 and passes the full mark of 100.
  fire->value = 80.0f;
  fire->sequenceName = Name32("burning");
  // The world's level start may have played its own sequences (the location title).
  const size_t playedBefore = TimedActionSequenceManager::getInstance()->getPlayed().size();

  EXPECT_TRUE(buildUp(CombatHelper::Fire, 40.0f, 250.0f));

  // The entry is removed, not set to 0, so the next build-up has to create a new one.
  EXPECT_FLOAT_EQ(meter(1u), -1.0f);
  EXPECT_EQ(queuedMeterEvents(target), 1u);
  ASSERT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().size(), playedBefore + 1u);
  EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().name, Name32("burning"));
  EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().object, target.get());
  EXPECT_EQ(target.stats().getLastElementalAffector(), attacker.get());
}

TEST_F(CombatBuildUp, CasesThatLeaveTheMeterAlone)
{
  Skill poisonEffect(Name32("poison_effect"));
  SkillInstance poisoning(&poisonEffect, target.get());
  Skill burning(Name32("burning_effect"));
  // This alias marks the skill as the fire element's own effect; the skill's name plays no part in
  // the match. The poison case is found through the sequence registered below instead.
  burning.m_CooldownAlias = Name32(0xEE0E5C7Du);
  SkillInstance onFire(&burning, target.get());
  TimedActionSequenceManager::getInstance()->addSequence(Name32("poisoned"), Name32("poison_effect"));
  struct Case
  {
    const char* name;
    uint32_t type;
    float reduction;
    SkillInstance* running;
    bool modifiedKept;
  };
  const Case cases[] = {
      {"reduction 1000", CombatHelper::Fire, 1000.0f, nullptr, false},
      {"no sequence for the element", CombatHelper::Electric, 0.0f, nullptr, true},
      {"the sequence's skill runs", CombatHelper::Poison, 0.0f, &poisoning, false},
      {"the element's effect runs", CombatHelper::Fire, 0.0f, &onFire, true},
  };
  // In all four cases the damage is consumed although no meter is made. Only the modified damage
  // tells them apart: it stays at 40 when the element has no sequence or its effect already runs.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    target.actor().setCurrentSkillInstance(c.running);
    EXPECT_FALSE(buildUp(c.type, 40.0f, c.reduction, 40.0f));
    EXPECT_EQ(target.stats().getElementalDmgEntries().size(), 0u);
    EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[c.type], 0.0f);
    EXPECT_FLOAT_EQ(CombatHelper::ms_ModifiedDamagePerType[c.type], c.modifiedKept ? 40.0f : 0.0f);
  }
  EXPECT_EQ(queuedMeterEvents(target), 0u);
}

TEST_F(CombatBuildUp, TargetsWithoutStatsOrRidingALineAreLeftAlone)
{
  // State 22 ends the call before the damage is touched, so the 40 is still there afterwards,
  // unlike in the cases above.
  target.actor().setActorState(22u, Name32(), Name32());
  EXPECT_FALSE(buildUp(CombatHelper::Fire, 40.0f, 0.0f, 40.0f));
  EXPECT_FLOAT_EQ(CombatHelper::ms_DamagePerType[CombatHelper::Fire], 40.0f);
  EXPECT_FLOAT_EQ(meter(1u), -1.0f);
}

TEST_F(CombatBuildUp, NanoOnThePlayerFiresItsEventWhenTheMeterIsMadeAndWhenItFills)
{
  // The player takes the place of the fixture's enemy, so the blueprint has to be set again for
  // the element to have a sequence.
  target = world.makePlayer();
  target.stats().setCharacterStatsBlueprint(&blueprint);
  EXPECT_FALSE(buildUp(CombatHelper::Nano, 60.0f, 0.0f));
  // 60 makes the meter and 60 + 60 = 120 fills it, and each of the two calls fires the same event
  // once.
  EXPECT_TRUE(buildUp(CombatHelper::Nano, 60.0f, 0.0f));
  const auto& fired = target.object->getFiredAnimationEvents();
  ASSERT_EQ(fired.size(), 2u);
  for (const GameObject::EventRecord& event : fired)
  {
    EXPECT_EQ(event.name, Name32(0x9260F2D6u));
    EXPECT_EQ(event.flags, 7u);
  }
}

TEST_F(CombatBuildUp, StunBuildUpNeedsStackCounterPlusOneCalls)
{
  struct Case
  {
    float stacks;
    int callsToFill;
  };
  // Each call adds 100 / (stacks + 1): 1 stack needs two calls of 50, 4 stacks need five of 20. At
  // 5 stacks nothing is added at all, and 0 stands for never full.
  for (const Case& c : {Case{0.0f, 1}, Case{1.0f, 2}, Case{4.0f, 5}, Case{5.0f, 0}})
  {
    Combatant stunned = world.makeEnemy();
    stunned.stats().setStackCounter(c.stacks);
    int calls = 0;
    bool full = false;
    // The limit of 8 is above the six calls that 5 stacks would take by the same division, so
    // running into it shows that the meter never fills.
    while (!full && calls < 8)
    {
      ++calls;
      full = CombatHelper::applyStunBuildUp(attacker.get(), stunned.get(), 100.0f);
    }
    EXPECT_EQ(full ? calls : 0, c.callsToFill) << c.stacks;
    EXPECT_EQ(stunned.stats().getElementalDmgEntries().getElementByID(5u), nullptr);
    // With 0 stacks the first call is already full and no entry is made, so no event is queued.
    // Otherwise making and removing the entry give one each.
    EXPECT_EQ(queuedMeterEvents(stunned), c.callsToFill > 1 ? 2u : 0u) << c.stacks;
  }
}

TEST_F(CombatBuildUp, StunnedActorsGainNoStunBuildUp)
{
  target.actor().m_StunFlag = 1u;
  EXPECT_FALSE(CombatHelper::applyStunBuildUp(attacker.get(), target.get(), 100.0f));
  // The flag is cleared so that the zero amount is the only reason left for the refusal.
  target.actor().m_StunFlag = 0u;
  EXPECT_FALSE(CombatHelper::applyStunBuildUp(attacker.get(), target.get(), 0.0f));
  // Half a point is enough to fill the meter: the amount only has to be above zero and is not
  // itself what is added.
  EXPECT_TRUE(CombatHelper::applyStunBuildUp(attacker.get(), target.get(), 0.5f));
}

// A stun is over once its character has left the stun's state: the stun build-up, which gives a
// stunned character nothing, counts for it again, and a striker of stack counter 1 again takes two
// parries to be stunned.
TEST_F(CombatBuildUp, AStunnedCharactersStunBuildUpCountsAgainOnceItsStunIsOver)
{
  Combatant striker = world.makeEnemy();
  striker.stats().setStackCounter(1.0f);
  Level& level = *LevelManager::getInstance()->getMainLevel();
  // The striker must be in the level for updateActors to reach it; without that its stun would
  // neither take hold nor end.
  level.addObject(striker.object);
  Hit hit(attacker.get());
  ASSERT_TRUE(CombatHelper::applyStun(&hit.message, &hit.instance, striker.record, attacker.record, hit.reaction));
  level.updateActors(0.1f);
  ASSERT_EQ(striker.actor().getActorState(), 25u);
  EXPECT_FALSE(CombatHelper::applyStunBuildUp(attacker.get(), striker.get(), 100.0f));
  EXPECT_EQ(striker.stats().getElementalDmgEntries().getElementByID(5u), nullptr) << "a stunned striker gains nothing";

  // Its behaviour takes it out of the stun.
  striker.actor().setActorState(0u, true, Name32(), nullptr, Name32());
  // The stun is only seen to be over in an update after the state has changed, so this has to come
  // before the next build-up.
  level.updateActors(0.1f);
  EXPECT_FALSE(CombatHelper::applyStunBuildUp(attacker.get(), striker.get(), 100.0f));
  const ElementalDmgEntry* meter = striker.stats().getElementalDmgEntries().getElementByID(5u);
  ASSERT_NE(meter, nullptr);
  // One stack halves the step, 100 / (1 + 1) = 50, so the next call reaches 100 and reports a full
  // meter.
  EXPECT_FLOAT_EQ(meter->value, 50.0f);
  EXPECT_TRUE(CombatHelper::applyStunBuildUp(attacker.get(), striker.get(), 100.0f));
}
} // namespace
