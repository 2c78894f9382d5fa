// What "NextMain" takes from the equipped implants through the scripted gameplay's implant
// modifier pass: the evade's cost value, the heal a finisher leaves, the finisher implant's
// injectable charge and the block window ability; unequipped implants and implants of other
// kinds leave them at their defaults. Then the implant totals themselves: what each kind and
// property adds, the stat scaling, the timed pass over the active effects, the strip event,
// the resets and what reaches the player's stats.

#include "TesselCoreCombat.h"
#include "TesselCoreTimer.h"
#include "VTActionStateWorld.h"
#include "VTGameplay.h"
#include "VTPlayWorld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ActionStateTest;
using Vantrel::ActionSkillRequest;
using Vantrel::HardCodedGameplay;

const Name32 kImplantTestEvade(0xD2B9ABA0u);
const Name32 kImplantTestFinisherImplant(0xABD8F1E6u);
constexpr uint8_t kImplantTestStatUpgrade = 2u;
constexpr uint8_t kImplantTestMisc = 3u;
constexpr uint8_t kImplantTestFirstAid = 4u;

// Bundles a player with an inventory and the gameplay object that runs the implant pass. Tests put
// implants in the inventory, run the pass, then read the global totals, the player's stats or the
// state's behaviour.
struct ImplantModifierWorld
{
  PlayWorld::ImplantItems implants;
  World world;
  HardCodedGameplay gameplay;

  // These three are static and outlive the fixture, so they are put back for the next test. The
  // battery hook matters most: a test installs a lambda that holds a reference to its local
  // fixture, which would dangle after this point.
  ~ImplantModifierWorld()
  {
    HardCodedGameplay::setImplantHealingTotal(0.0f);
    HardCodedGameplay::ms_ImplantAbilityFlags.fill(false);
    BuffManager::ms_NonDecayingBatteryCount = nullptr;
  }
  InventoryComponent& inventory() const { return *world.player->findComponent<InventoryComponent>(); }

  // An implant of the kind in the player's inventory, its description filled by the setter.
  template <typename Fill>
  ItemType* addWith(Name32 p_Name, uint8_t p_Kind, bool p_Equipped, Fill p_Fill)
  {
    // 0x200 is the item category of implants here; the tests use the same mask when they list
    // implants from the inventory.
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name, 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = p_Kind;
    // The setter runs after the kind is stored and before the description is handed to the type,
    // so everything it writes is part of what the type receives.
    p_Fill(desc);
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    // The equipped flag belongs to the item instance, while the description belongs to the type.
    // An equipped and an unequipped implant in one test therefore use two different names.
    inventory().addItem(p_Name, 1u)->setEquipped(p_Equipped);
    return type;
  }

  // An implant of the kind in the player's inventory; the description's values are the
  // test's.
  void add(Name32 p_Name, uint8_t p_Kind, bool p_Equipped, float p_EvasionCost, float p_HealthChange, bool p_BlockWindowFlag)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(p_Name, 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = p_Kind;
    desc.EvasionCostModifier = p_EvasionCost;
    // This value ends up as the delayed heal after a finisher, which the first test reads back
    // through the player's health.
    desc.ModifierA06a09f6 = p_HealthChange;
    desc.Flag05 = p_BlockWindowFlag;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    inventory().addItem(p_Name, 1u)->setEquipped(p_Equipped);
  }
};

TEST(NextMainPlayImplantModifiers, TheStateReadsWhatTheEquippedImplantsGive)
{
  struct Implant
  {
    const char* name;
    uint8_t kind;
    bool equipped;
    float evasionCost;
    float healthChange;
    bool blockWindowFlag;
  };
  // The evade cost starts at 1 and each equipped stat upgrade adds its modifier: 1 + 0.25 - 0.5 =
  // 0.75 for the pair. The heal starts at 0 and adds up the same way, 0.2 + 0.1 = 0.3. The block
  // window flag needs just one implant that has it.
  const struct
  {
    const char* label;
    std::vector<Implant> implants;
    float evasionCost;
    float heal;
    bool finisherCharge;
    bool blockWindow;
  } cases[] = {
      {"no implant", {}, 1.0f, 0.0f, false, false},
      {"a stat upgrade", {{"implant_a", kImplantTestStatUpgrade, true, 0.25f, 0.2f, true}}, 1.25f, 0.2f, false, true},
      {"two stat upgrades add up",
       {{"implant_a", kImplantTestStatUpgrade, true, 0.25f, 0.2f, false}, {"implant_b", kImplantTestStatUpgrade, true, -0.5f, 0.1f, true}},
       0.75f,
       0.3f,
       false,
       true},
      {"an unequipped stat upgrade", {{"implant_a", kImplantTestStatUpgrade, false, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, false},
      {"a misc implant gives its flag only", {{"implant_m", kImplantTestMisc, true, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, true},
      {"a first aid implant gives none of them", {{"implant_f", kImplantTestFirstAid, true, 0.25f, 0.2f, true}}, 1.0f, 0.0f, false, false},
      {"the finisher implant", {{"0xABD8F1E6", kImplantTestFirstAid, true, 1.0f, 0.0f, false}}, 1.0f, 0.0f, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    for (const Implant& implant : c.implants)
    {
      // The finisher implant is recognised by its hash value. The label in the table is therefore
      // swapped for the constant instead of being turned into a name from its text.
      const Name32 name = std::string(implant.name) == "0xABD8F1E6" ? kImplantTestFinisherImplant : Name32(implant.name);
      w.add(name, implant.kind, implant.equipped, implant.evasionCost, implant.healthChange, implant.blockWindowFlag);
    }
    // The values of an earlier pass do not linger.
    HardCodedGameplay::setImplantHealingTotal(0.7f);
    HardCodedGameplay::ms_ImplantAbilityFlags.fill(true);
    HardCodedGameplay::ms_ImplantAbilityFlags[1] = true;
    // The leftovers are far from any expected result. If the pass did not start from the defaults,
    // the row without implants would show a cost of 3 instead of 1 and a heal of 0.7 instead of
    // none.
    Vantrel::g_ImplantModifierTotals.EvasionCostModifier = 3.0f;
    // Activation runs the pass.
    w.world.state->setActive(true);
    w.world.state->onActivate();

    // The evade's first activation value.
    for (Name32 evade : {kImplantTestEvade, Name32(0x87513CC5u), Name32(0xCD829B39u)})
      w.world.addSkill(evade);
    w.world.actor().setActorState(1u, Name32(), Name32());
    w.world.stats().setStamina(1.0f);
    ActionSkillRequest request(Name32("evade"), 0u, 0u);
    // A refused request would make the activation value below meaningless, so the test stops here
    // in that case.
    ASSERT_TRUE(w.world.state->requestEvade(&request, true, -1));
    EXPECT_FLOAT_EQ(request.m_ActivationValue0, c.evasionCost);

    // The heal a finisher leaves, a second after it.
    w.world.stats().setHealth(0.5f);
    // A single step of 0.2 runs past the 0.1 left on the countdown, so the heal falls due within
    // this one call. Starting from half health leaves room for the largest heal, 0.5 + 0.3 = 0.8,
    // without touching full health.
    w.world.state->m_CountdownB = 0.1f;
    w.world.state->updateDelayedImplantHealing(0.2f);
    EXPECT_FLOAT_EQ(w.world.stats().getHealth(), 0.5f + c.heal);

    // This depends on which implant is worn and not on its kind: the other first aid row gives no
    // charge.
    EXPECT_EQ(w.gameplay.getImplantFinisherInjectable(), c.finisherCharge);
    // Index 5 is where Flag05 of the description arrives.
    EXPECT_EQ(HardCodedGameplay::ms_ImplantAbilityFlags[5], c.blockWindow);
    w.world.state->onDeactivate(nullptr);
  }
}

// During an attack's wind-up the block press only closes the block window when the equipped
// implants give that ability.
TEST(NextMainPlayImplantModifiers, TheBlockWindowAbilityComesFromAnEquippedImplant)
{
  for (bool equipped : {false, true})
  {
    SCOPED_TRACE(equipped ? "equipped" : "in the inventory only");
    ImplantModifierWorld w;
    // Cost and heal are zero, so the flag is the only thing this implant can contribute.
    w.add(Name32("implant_block"), kImplantTestStatUpgrade, equipped, 0.0f, 0.0f, true);
    w.gameplay.updatePlayerImplantModifiers();
    Skill& swing = w.world.addSkill(Name32("swing"));
    SkillInstance* windUp = w.world.run(swing, 0.1f);
    // The first damage is placed at 0.5, later than the 0.1 the swing is started with, so the
    // attack still counts as winding up when the block is pressed.
    windUp->m_TimeOfFirstDamageMessage = 0.5f;
    w.world.state->m_BlockWindowTime = 2.0f;
    w.world.state->onInputAction(Name32("activate_block"), 0u, 1.0f);
    // The window starts at 2 and is set to exactly zero when the press closes it, so the exact
    // comparison is intended. In the other case the test only asks that it is not zero.
    EXPECT_EQ(w.world.state->m_BlockWindowTime == 0.0f, equipped);
  }
}
// The FirstAid and Adrenaline implants keep their timed effect while they are equipped: each
// pass lists them once, and a pass after they came off drops them.
TEST(NextMainPlayImplantModifiers, FirstAidAndAdrenalineEffectsFollowTheEquippedImplants)
{
  ImplantModifierWorld w;
  w.add(Name32("implant_first_aid"), kImplantTestFirstAid, true, 1.0f, 0.0f, false);
  // Kind 9 is the Adrenaline kind, which gets its named constant further down.
  w.add(Name32("implant_adrenaline"), 9u, true, 1.0f, 0.0f, false);
  w.add(Name32("implant_spare"), kImplantTestFirstAid, false, 1.0f, 0.0f, false);
  w.gameplay.updatePlayerImplantModifiers();
  // The second pass would list both effects twice if the pass appended without looking for them
  // first.
  w.gameplay.updatePlayerImplantModifiers();
  EXPECT_EQ(w.gameplay.getImplantEffectNames(), (std::vector<Name32>{Name32("implant_first_aid"), Name32("implant_adrenaline")}));
  // Taking the implant off does not touch the list by itself in this test; the pass that follows
  // drops the entry and leaves the adrenaline one in place.
  w.inventory().getItem(Name32("implant_first_aid"))->setEquipped(false);
  w.gameplay.updatePlayerImplantModifiers();
  EXPECT_EQ(w.gameplay.getImplantEffectNames(), std::vector<Name32>{Name32("implant_adrenaline")});
}

using Vantrel::g_ImplantModifierTotals;
using Vantrel::ImplantModifierTotals;
using Desc = Vantrel::ItemDataImplantDesc;
// These kinds differ from the stat upgrade and misc kinds in that their properties work through
// the timed effects and not through the permanent totals.
constexpr uint8_t kImplantTestAdrenalineRush = 7u;
constexpr uint8_t kImplantTestAdrenaline = 9u;
constexpr uint8_t kImplantTestWeaponBuff = 5u;

// One equipped implant of a kind with one property set: the total it feeds, or none when the
// kind does not read the property.
TEST(NextMainPlayImplantModifiers, EachKindAddsItsPropertiesToTheTotals)
{
  // Both members are plain function pointers, so the lambdas in the table cannot capture anything.
  // Every total is returned as a float, and integer totals are converted so that one comparison
  // serves all rows.
  struct Case
  {
    const char* label;
    uint8_t kind;
    void (*fill)(Desc&);
    float (*total)();
    float expected;
  };
  // Most totals start at 0 and show the property's own value. The stat multiplier starts at 1, so
  // 0.5 gives 1.5, and a kind that ignores it leaves 1. Weapon proficiencies are stored under
  // other indices than in the description: entry 7 lands in slot 4 of the totals, while entry 4 is
  // not taken over at all.
  const Case cases[] = {
      {"physical damage", kImplantTestStatUpgrade, [](Desc& d) { d.AdditionalPhysicalDamage = 2.0f; }, [] { return g_ImplantModifierTotals.PhysicalDamageBonus; }, 2.0f},
      {"elemental damage", kImplantTestStatUpgrade, [](Desc& d) { d.AdditionalElementalDamage = 3.0f; }, [] { return g_ImplantModifierTotals.ElementalDamageBonus; }, 3.0f},
      {"stamina regeneration", kImplantTestStatUpgrade, [](Desc& d) { d.AdditionalStaminaRegeneration = 0.5f; }, [] { return g_ImplantModifierTotals.StaminaRegenerationBonus; }, 0.5f},
      {"0xac452482", kImplantTestStatUpgrade, [](Desc& d) { d.ModifierAc452482 = 0.25f; }, [] { return g_ImplantModifierTotals.ModifierAc452482; }, 0.25f},
      {"experience gain", kImplantTestStatUpgrade, [](Desc& d) { d.AdditionalXPGainModifier = 0.1f; }, [] { return g_ImplantModifierTotals.AdditionalXPGain; }, 0.1f},
      {"health regeneration", kImplantTestStatUpgrade, [](Desc& d) { d.HealthRegenerationModifier = 4.0f; }, [] { return g_ImplantModifierTotals.HealthRegeneration; }, 4.0f},
      {"stat multiplier", kImplantTestStatUpgrade, [](Desc& d) { d.Modifier33947b54 = 0.5f; }, [] { return g_ImplantModifierTotals.StatMultiplier; }, 1.5f},
      {"delayed health change", kImplantTestStatUpgrade, [](Desc& d) { d.ModifierA06a09f6 = 0.2f; }, [] { return g_ImplantModifierTotals.DelayedHealthChange; }, 0.2f},
      {"proficiency of the first kind", kImplantTestStatUpgrade, [](Desc& d) { d.WeaponProficiencyBonus[0] = 3u; }, [] { return Vantrel::getImplantWeaponProficiencyBonus(0u); }, 3.0f},
      {"proficiency of kind 7", kImplantTestStatUpgrade, [](Desc& d) { d.WeaponProficiencyBonus[7] = 2u; }, [] { return g_ImplantModifierTotals.WeaponProficiencyBonus[4]; }, 2.0f},
      {"no proficiency of kind 4", kImplantTestStatUpgrade, [](Desc& d) { d.WeaponProficiencyBonus[4] = 2u; }, [] { return Vantrel::getImplantWeaponProficiencyBonus(4u); }, 0.0f},
      {"0x5da03351", kImplantTestStatUpgrade, [](Desc& d) { d.Modifier5da03351 = 0.75f; }, [] { return g_ImplantModifierTotals.Modifier5da03351; }, 0.75f},
      {"energy decay", kImplantTestStatUpgrade, [](Desc& d) { d.EnergyDecayModifier = -0.5f; }, [] { return g_ImplantModifierTotals.EnergyDecayBonus; }, -0.5f},
      {"energy decay cooldown", kImplantTestStatUpgrade, [](Desc& d) { d.EnergyDecayCooldownModifier = 0.3f; }, [] { return g_ImplantModifierTotals.EnergyDecayCooldownBonus; }, 0.3f},
      {"energy gain", kImplantTestStatUpgrade, [](Desc& d) { d.EnergyGainModifier = 0.4f; }, [] { return g_ImplantModifierTotals.EnergyGainModifier; }, 0.4f},
      {"energy floor", kImplantTestStatUpgrade, [](Desc& d) { d.EnergyDecayStopLevel = 0.2f; }, [] { return g_ImplantModifierTotals.EnergyFloor; }, 0.2f},
      {"min energy level", kImplantTestStatUpgrade, [](Desc& d) { d.MinEnergyLevel = 0.1f; }, [] { return g_ImplantModifierTotals.MinEnergyLevel; }, 0.1f},
      {"0x182f0cbd", kImplantTestStatUpgrade, [](Desc& d) { d.Modifier182f0cbd = 1.5f; }, [] { return g_ImplantModifierTotals.Modifier182f0cbd; }, 1.5f},
      {"defense", kImplantTestStatUpgrade, [](Desc& d) { d.AdditionalDefense = 6.0f; }, [] { return g_ImplantModifierTotals.AdditionalDefense; }, 6.0f},
      {"non-decaying batteries", kImplantTestStatUpgrade, [](Desc& d) { d.NonDecayingBatteryCount = 2; }, [] { return float(g_ImplantModifierTotals.NonDecayingBatteryCount); }, 2.0f},
      {"a stat upgrade ignores health per energy", kImplantTestStatUpgrade, [](Desc& d) { d.HealthPerEnergy = 2.0f; }, [] { return g_ImplantModifierTotals.HealthPerEnergy; }, 0.0f},
      {"health per energy", kImplantTestMisc, [](Desc& d) { d.HealthPerEnergy = 2.0f; }, [] { return g_ImplantModifierTotals.HealthPerEnergy; }, 2.0f},
      {"lethal hit absorption", kImplantTestMisc, [](Desc& d) { d.LethalHitAbsorption = 30.0f; }, [] { return g_ImplantModifierTotals.LethalHitAbsorption; }, 30.0f},
      {"a misc implant ignores physical damage", kImplantTestMisc, [](Desc& d) { d.AdditionalPhysicalDamage = 2.0f; }, [] { return g_ImplantModifierTotals.PhysicalDamageBonus; }, 0.0f},
      {"a misc implant ignores the stat multiplier", kImplantTestMisc, [](Desc& d) { d.Modifier33947b54 = 0.5f; }, [] { return g_ImplantModifierTotals.StatMultiplier; }, 1.0f},
      {"a first aid implant gives no permanent total", kImplantTestFirstAid, [](Desc& d) { d.AdditionalStaminaRegeneration = 0.5f; }, [] { return g_ImplantModifierTotals.StaminaRegenerationBonus; }, 0.0f},
      {"an injectable gives no permanent total", kImplantTestWeaponBuff, [](Desc& d) { d.AdditionalPhysicalDamage = 2.0f; }, [] { return g_ImplantModifierTotals.PhysicalDamageBonus; }, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    w.addWith(Name32("implant_case"), c.kind, true, c.fill);
    // The same implant in the inventory only adds nothing.
    w.addWith(Name32("implant_spare"), c.kind, false, c.fill);
    w.gameplay.updatePlayerImplantModifiers();
    // A spare that counted would change the result of the rows that expect a contribution:
    // physical damage would come out as 4 instead of 2.
    EXPECT_FLOAT_EQ(c.total(), c.expected);
  }
}

// The flags: a stat upgrade sets 2 to 15, a misc implant 0, 2 and 5 to 15.
TEST(NextMainPlayImplantModifiers, FlagsFollowTheKindOfTheImplant)
{
  for (uint8_t kind : {kImplantTestStatUpgrade, kImplantTestMisc})
  {
    SCOPED_TRACE(static_cast<int>(kind));
    ImplantModifierWorld w;
    w.addWith(Name32("implant_flags"), kind, true, [](Desc& d) {
      // All fifteen description flags are set at once, so any flag that stays down in the totals
      // was left out because of the implant's kind.
      d.Flag01 = d.Flag02 = d.Flag03 = d.Flag04 = d.Flag05 = d.Flag06 = d.Flag07 = d.Flag08 = true;
      d.Flag09 = d.Flag10 = d.Flag11 = d.Flag12 = d.Flag13 = d.Flag14 = d.Flag15 = true;
    });
    w.gameplay.updatePlayerImplantModifiers();
    for (size_t flag = 0u; flag < ImplantModifierTotals::kFlagCount; ++flag)
    {
      // Index 1 is settled first and is false for both kinds. For index 0 the stat upgrade test 0
      // >= 2 fails, while the misc test passes because 0 is neither 3 nor 4. The rule gives true
      // for every index above 4, so a larger flag count would also need the new flags set in the
      // description above.
      const bool expected = flag == 1u ? false : kind == kImplantTestStatUpgrade ? flag >= 2u : flag != 3u && flag != 4u;
      EXPECT_EQ(g_ImplantModifierTotals.Flags[flag], expected) << flag;
    }
  }
}

// The three stat bonuses: with a level scale they are switches for the scaled value, (power
// supplied by the equipped implants + level) x scale kept between minimum and maximum; without
// one they are amounts.
TEST(NextMainPlayImplantModifiers, StatBonusesScaleWithPowerAndLevel)
{
  // In the first row (5 + 10) x 2 = 30, and the amount 1 merely switches it on. The second row
  // cuts 30 to 20 for both stats, although the amounts are 5 and 1. In the third, 30 is cut to 20
  // and then raised to 40, while the stamina amount 0 stays off and ignores the minimum. With
  // scale 0 the amounts 7 and -3 pass through, sign included.
  struct Case
  {
    const char* label;
    float scale;
    float minimum;
    float maximum;
    int32_t health;
    int32_t stamina;
    float expectedHealth;
    float expectedStamina;
  };
  // Power 5 (-2 and -3 equipped; +4 and an unequipped -7 do not count) and level 10.
  const Case cases[] = {
      {"switches take the scaled value", 2.0f, 0.0f, 100.0f, 1, 0, 30.0f, 0.0f},
      {"the maximum limits it", 2.0f, 0.0f, 20.0f, 5, 1, 20.0f, 20.0f},
      {"the minimum wins over the maximum", 2.0f, 40.0f, 20.0f, 1, 0, 40.0f, 0.0f},
      {"no level scale: flat amounts", 0.0f, 0.0f, 100.0f, 7, -3, 7.0f, -3.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    w.world.stats().setCharacterLevel(10u);
    // Unlike the table of the previous tests, the setter may capture here because addWith takes
    // any callable and runs it before returning.
    w.addWith(Name32("implant_stats"), kImplantTestStatUpgrade, true, [&c](Desc& d) {
      d.PowerConsumption = -2;
      d.StatScalingPerLevel = c.scale;
      d.StatScalingMinimum = c.minimum;
      d.StatScalingMaximum = c.maximum;
      d.AdditionalHealth = c.health;
      d.AdditionalStamina = c.stamina;
    });
    // A negative consumption is a supply, so this implant and the one above give 2 + 3 = 5.
    // Counting the +4 as well would lower the power to 1 and the first row to 22; counting the
    // unequipped -7 would raise it to 12 and the row to 44.
    w.addWith(Name32("implant_power"), kImplantTestMisc, true, [](Desc& d) { d.PowerConsumption = -3; });
    w.addWith(Name32("implant_draw"), kImplantTestMisc, true, [](Desc& d) { d.PowerConsumption = 4; });
    w.addWith(Name32("implant_unworn"), kImplantTestMisc, false, [](Desc& d) { d.PowerConsumption = -7; });
    w.gameplay.updatePlayerImplantModifiers();
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.AdditionalHealth, c.expectedHealth);
    // The stamina amount of the description is the one that arrives in this total.
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.AdditionalStatB, c.expectedStamina);
    // No implant here sets the third bonus, so it stays at zero even where the scaled value has a
    // minimum of 40.
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.AdditionalStatC, 0.0f);
  }
}

// The pass ends in the player's stats and the hard-coded gameplay's non-decaying batteries,
// with what the player's buffs add.
TEST(NextMainPlayImplantModifiers, TheTotalsReachThePlayersStats)
{
  ImplantModifierWorld w;
  w.addWith(Name32("implant_a"), kImplantTestStatUpgrade, true, [](Desc& d) {
    d.AdditionalHealth = 25;
    d.AdditionalStamina = 12;
    d.AdditionalEnergy = 7;
    d.Modifier33947b54 = 0.5f;
    d.NonDecayingBatteryCount = 1;
  });
  // This implant sets neither stamina nor energy, so the 12 and 7 expected below come from the
  // first one alone.
  w.addWith(Name32("implant_b"), kImplantTestStatUpgrade, true, [](Desc& d) {
    d.AdditionalHealth = 5;
    d.Modifier33947b54 = 1.0f;
    d.NonDecayingBatteryCount = 2;
  });
  // The hook receives the count by reference and adds to it, so it must use += to keep what the
  // implants gave. It refers to the local fixture, whose destructor removes it again.
  BuffManager::ms_NonDecayingBatteryCount = [&w](GameObject* p_Player, int32_t& p_Count) {
    EXPECT_EQ(p_Player, w.world.player.get());
    p_Count += 4;
  };
  w.gameplay.updatePlayerImplantModifiers();
  const CharacterStatsComponent& stats = w.world.stats();
  // No level scale is set on either implant, so the amounts are flat and simply add up: 25 + 5.
  EXPECT_EQ(stats.getAdditionalHealth(), 30);
  EXPECT_EQ(stats.m_AdditionalStamina, 12);
  EXPECT_EQ(stats.m_AdditionalEnergy, 7);
  // The multipliers of several implants are multiplied and not added: (1 + 0.5) x (1 + 1.0) = 3,
  // where a sum would give 2.5.
  EXPECT_FLOAT_EQ(stats.m_StatMultiplier, 3.0f);
  // 1 + 2 from the implants and 4 from the hook.
  EXPECT_EQ(w.gameplay.m_NonDecayingBatteryCount, 7);

  // Without implants everything is back at its reset value.
  w.inventory().removeAll(false);
  w.gameplay.updatePlayerImplantModifiers();
  EXPECT_EQ(stats.getAdditionalHealth(), 0);
  EXPECT_FLOAT_EQ(stats.m_StatMultiplier, 1.0f);
  // The hook is still installed, so its 4 remains after the implants' share has gone.
  EXPECT_EQ(w.gameplay.m_NonDecayingBatteryCount, 4);
}

// Every field at its reset value after the reset; resetting the effects empties the list and
// zeroes the timed part and the word after it, and leaves the permanent part.
TEST(NextMainPlayImplantModifiers, ResetsRestoreTheResetValues)
{
  ImplantModifierWorld w;
  // An equipped first aid implant makes the pass list an effect, which gives the second half of
  // the test something to clear.
  w.addWith(Name32("implant_first_aid"), kImplantTestFirstAid, true, [](Desc&) {});
  w.gameplay.updatePlayerImplantModifiers();
  // The totals are written as a run of four-byte words, whatever their fields are. Any field the
  // reset leaves out keeps the pattern of 7 and shows up in the comparison.
  float* words = reinterpret_cast<float*>(&g_ImplantModifierTotals);
  const size_t count = sizeof(ImplantModifierTotals) / sizeof(float);
  for (size_t i = 0u; i < count; ++i)
    words[i] = 7.0f;
  Vantrel::resetImplantModifierTotals();
  const ImplantModifierTotals fresh;
  // Comparing the whole object against a default one covers fields added later without a change
  // here.
  EXPECT_EQ(std::memcmp(&g_ImplantModifierTotals, &fresh, sizeof(fresh)), 0);
  // The comparison above only proves that the reset matches the default object; these checks pin
  // down the defaults themselves. The two factors rest at 1 because 0 would wipe out what they are
  // applied to.
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.StatMultiplier, 1.0f);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.EvasionCostModifier, 1.0f);
  EXPECT_EQ(g_ImplantModifierTotals.NonDecayingBatteryCount, 0);

  // The first and last of these five stand for the permanent part and must survive
  // resetImplantEffects. The three between them belong to the timed part and its trailing word.
  g_ImplantModifierTotals.AdditionalHealth = 9.0f;
  g_ImplantModifierTotals.TimedHealthPerSecond = 2.0f;
  g_ImplantModifierTotals.DefenceFactor = 2.0f;
  g_ImplantModifierTotals.TimedTrailer = 2.0f;
  g_ImplantModifierTotals.NonDecayingBatteryCount = 3;
  // Guards against a vacuous result: with an empty list the check after the reset would pass
  // whatever the reset did.
  ASSERT_FALSE(w.gameplay.getImplantEffectNames().empty());
  w.gameplay.resetImplantEffects();
  EXPECT_TRUE(w.gameplay.getImplantEffectNames().empty());
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimedHealthPerSecond, 0.0f);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.DefenceFactor, 0.0f);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimedTrailer, 0.0f);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.AdditionalHealth, 9.0f);
  EXPECT_EQ(g_ImplantModifierTotals.NonDecayingBatteryCount, 3);
}

// Without the player's stats the pass changes nothing, not even the effect list.
TEST(NextMainPlayImplantModifiers, ThePassNeedsThePlayersStats)
{
  ImplantModifierWorld w;
  w.addWith(Name32("implant_a"), kImplantTestStatUpgrade, true, [](Desc& d) { d.AdditionalPhysicalDamage = 2.0f; });
  w.addWith(Name32("implant_first_aid"), kImplantTestFirstAid, false, [](Desc&) {});
  // Each value set up here would change if the pass ran: the unequipped first aid effect would be
  // dropped, the evade cost would go from 3 back to 1, and physical damage would rise to 2.
  w.gameplay.addImplantEffect(Name32("implant_first_aid"));
  g_ImplantModifierTotals.EvasionCostModifier = 3.0f;
  // The implant list is taken before the stats component goes and is handed to the pass directly,
  // so the missing component is the only thing that can stop it.
  const Tessel::Core::ItemInstanceList implants = w.inventory().getItemListMatching(0x200u, 0u);
  w.world.player->removeComponent(CharacterStatsComponent::getComponentTypeName());
  w.gameplay.executeImplantModifiers(implants);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.EvasionCostModifier, 3.0f);
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.PhysicalDamageBonus, 0.0f);
  EXPECT_EQ(w.gameplay.getImplantEffectNames(), std::vector<Name32>{Name32("implant_first_aid")});
}

// The timed pass: Adrenaline and FirstAid effects count at a quarter of the health or less,
// an adrenaline rush always and slows the two world clocks, other effects always; a drain
// stops at 5 health points.
TEST(NextMainPlayImplantModifiers, TheTimedPassFollowsTheActiveEffects)
{
  struct Case
  {
    const char* label;
    uint8_t kind;
    float health;
    float stamina;
    float healthPerSecond;
    float clockSpeed;
  };
  // All rows share one description, and the kind decides which of its values count. Adrenaline
  // gives stamina regeneration only, first aid health only, a rush health and the slowdown, and an
  // injectable both stamina and health. The pairs at 0.26 and 0.25 show that the limit itself
  // still counts as low health.
  const Case cases[] = {
      {"adrenaline above a quarter", kImplantTestAdrenaline, 0.26f, 0.0f, 0.0f, 1.0f},
      {"adrenaline at a quarter", kImplantTestAdrenaline, 0.25f, 0.5f, 0.0f, 1.0f},
      {"first aid above a quarter", kImplantTestFirstAid, 0.26f, 0.0f, 0.0f, 1.0f},
      {"first aid at a quarter", kImplantTestFirstAid, 0.25f, 0.0f, 10.0f, 1.0f},
      {"an adrenaline rush", kImplantTestAdrenalineRush, 0.9f, 0.0f, 10.0f, 0.7f},
      {"an injectable's effect", kImplantTestWeaponBuff, 0.9f, 0.5f, 10.0f, 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    // The timed pass finds the clocks by these two names, so they have to exist before the first
    // update.
    Clock* clocks[2] = {ClockManager::getInstance()->createClock(Name32(0x36A2AA21u)),
                        ClockManager::getInstance()->createClock(Name32(0x0649CB97u))};
    // The implant stays unequipped: the timed pass works from the effect list, which is filled by
    // hand below.
    w.addWith(Name32("implant_effect"), c.kind, false, [](Desc& d) {
      d.AdditionalStaminaRegeneration = 0.5f;
      d.HealthRegenerationModifier = 10.0f;
      d.SlowDownModifier = 0.3f;
      d.EnergyDecayModifier = 0.25f;
    });
    w.gameplay.addImplantEffect(Name32("implant_effect"));
    CharacterStatsComponent& stats = w.world.stats();
    // A maximum of 100 points turns points into fractions. For first aid at a quarter, 10 points
    // per second over half a second are 5 points, or 0.05, and health goes from 0.25 to 0.30.
    stats._setExternalCombinedHealth(100);
    stats.setHealth(c.health);
    w.gameplay.updateImplantEffects(&stats, 0.5f);
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimedStaminaRegenerationBonus, c.stamina);
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimedHealthPerSecond, c.healthPerSecond);
    EXPECT_FLOAT_EQ(stats.getHealth(), c.health + c.healthPerSecond * 0.5f / 100.0f);
    // Both clocks must slow alike: a slowdown of 0.3 leaves a speed of 1 - 0.3 = 0.7.
    for (Clock* clock : clocks)
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), c.clockSpeed);
    // The player's exempt state keeps the clocks at their speed.
    w.world.actor().addActorFlags(0x4000u);
    // A step of zero seconds recomputes the clock speeds without healing any further.
    w.gameplay.updateImplantEffects(&stats, 0.0f);
    for (Clock* clock : clocks)
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f);
    // Once the effect ends, the next frame's totals and clocks lose it.
    w.world.actor().removeActorFlags(0x4000u);
    w.gameplay.removeImplantEffect(Name32("implant_effect"));
    // Removing the effect only changes the list; this update rebuilds the timed totals from the
    // now empty list and brings the clocks back to full speed.
    w.gameplay.updateImplantEffects(&stats, 0.5f);
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimedStaminaRegenerationBonus, 0.0f);
    EXPECT_FLOAT_EQ(g_ImplantModifierTotals.TimeScaleOffset, 0.0f);
    for (Clock* clock : clocks)
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f);
    // The clocks are created anew for each row, so the manager is emptied here. The pointers above
    // must not be used after this.
    ClockManager::getInstance()->clear();
  }
}

TEST(NextMainPlayImplantModifiers, ADrainStopsAtFiveHealthPoints)
{
  // 80 - 20 = 60 is well clear of the floor. 20 - 20 would be 0 and is held at 5. A character
  // already at 3 stays at 3: the floor stops the drain but never heals up to itself.
  struct Case
  {
    const char* label;
    int32_t health;
    int32_t expected;
  };
  // 20 points per second over a second from a maximum of 100.
  const Case cases[] = {{"far above the floor", 80, 60}, {"drained to the floor", 20, 5}, {"already below the floor", 3, 3}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    ImplantModifierWorld w;
    // This kind of effect is active at any health, so the same implant drains in all three rows.
    w.addWith(Name32("implant_drain"), kImplantTestWeaponBuff, false, [](Desc& d) { d.HealthRegenerationModifier = -20.0f; });
    w.gameplay.addImplantEffect(Name32("implant_drain"));
    CharacterStatsComponent& stats = w.world.stats();
    stats._setExternalCombinedHealth(100);
    // Health is set and read in points here, not as a fraction, so the floor can be compared
    // exactly.
    stats.setHealthAbsolute(c.health);
    // The whole second comes in one step, so the floor has to hold against a single large drain
    // and not only against small ones.
    w.gameplay.updateImplantEffects(&stats, 1.0f);
    EXPECT_EQ(stats.getHealthAbsolute(), c.expected);
  }
}

// The effect list keeps every item type once, drops removed ones and ignores names that no
// item type has.
TEST(NextMainPlayImplantModifiers, TheEffectListHoldsEachItemTypeOnce)
{
  ImplantModifierWorld w;
  w.addWith(Name32("implant_x"), kImplantTestWeaponBuff, false, [](Desc&) {});
  w.addWith(Name32("implant_y"), kImplantTestAdrenaline, false, [](Desc&) {});
  w.gameplay.addImplantEffect(Name32("implant_x"));
  w.gameplay.addImplantEffect(Name32("implant_unknown"));
  w.gameplay.addImplantEffect(Name32("implant_y"));
  // Adding the first name again must neither duplicate it nor move it to the end, so the order
  // stays that of the first additions.
  w.gameplay.addImplantEffect(Name32("implant_x"));
  EXPECT_EQ(w.gameplay.getImplantEffectNames(), (std::vector<Name32>{Name32("implant_x"), Name32("implant_y")}));
  // Removal by kind looks at the item type's description, so it takes implant_y out although no
  // name is given.
  w.gameplay.removeImplantEffectsOfKind(kImplantTestAdrenaline);
  EXPECT_EQ(w.gameplay.getImplantEffectNames(), std::vector<Name32>{Name32("implant_x")});
  // A name that is not in the list is removed first, then the last real entry, which leaves the
  // list empty.
  w.gameplay.removeImplantEffect(Name32("implant_unknown"));
  w.gameplay.removeImplantEffect(Name32("implant_x"));
  EXPECT_TRUE(w.gameplay.getImplantEffectNames().empty());
}

// The strip event takes every implant off and rebuilds the totals from none; other items stay
// equipped.
TEST(NextMainPlayImplantModifiers, StrippingImplantsUnequipsThemAndRecomputes)
{
  ImplantModifierWorld w;
  w.addWith(Name32("implant_a"), kImplantTestStatUpgrade, true, [](Desc& d) { d.AdditionalPhysicalDamage = 2.0f; });
  w.addWith(Name32("implant_b"), kImplantTestMisc, true, [](Desc& d) { d.Flag06 = true; });
  // The sword has category 0x1, outside the implant mask, so it shows that the strip is limited to
  // implants.
  ItemTypeManager::getInstance()->addItemType(Name32("sword_strip"), 0x1u);
  w.inventory().addItem(Name32("sword_strip"), 1u)->setEquipped(true);
  w.gameplay.updatePlayerImplantModifiers();
  // The totals must be in place before the strip, otherwise the zero and the lowered flag
  // afterwards would prove nothing. Flag06 of the description is the one read as
  // kHeartbeatFeedback.
  ASSERT_FLOAT_EQ(g_ImplantModifierTotals.PhysicalDamageBonus, 2.0f);
  ASSERT_TRUE(g_ImplantModifierTotals.Flags[ImplantModifierTotals::kHeartbeatFeedback]);

  // The event is sent to the player object and the result says that it was handled. The test runs
  // no pass of its own afterwards, so the cleared totals can only come from the event's handling.
  EXPECT_TRUE(w.world.player->fireEvent(HardCodedGameplay::EventStripImplants, nullptr));
  EXPECT_TRUE(w.inventory().getItemListEquipped(0x200u, 0u, false, false).empty());
  EXPECT_TRUE(w.inventory().getItem(Name32("sword_strip"))->isEquipped());
  EXPECT_FLOAT_EQ(g_ImplantModifierTotals.PhysicalDamageBonus, 0.0f);
  EXPECT_FALSE(g_ImplantModifierTotals.Flags[ImplantModifierTotals::kHeartbeatFeedback]);
}
} // namespace
