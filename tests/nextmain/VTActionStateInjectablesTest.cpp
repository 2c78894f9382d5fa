// Injectable quick slots: filling the five entries from the equipped injectables, cycling over
// the equipped kinds with its announcement, usability, consumable skills, and the entry index
// refused outside 0 to 4.

#include "TesselCoreAISkillSelector.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Wraps a World whose player carries implants. The notifications are cleared at the start so that
// tests can count them from zero, and the inventory is emptied in the destructor while the World
// still exists.
struct InjectWorld
{
  World world;
  PlayWorld::ImplantItems implants;
  Vantrel::NextMainGameState& state = *world.state;
  InjectWorld() { world.module->clearNotifications(); }
  ~InjectWorld() { world.player->findComponent<InventoryComponent>()->removeAll(false); }
  // An implant of the kind in the player's inventory, equipped or not, with its charges.
  Ptr<ItemInstance> implant(const char* p_Name, uint8_t p_Kind, bool p_Equipped, uint32_t p_Charges = 2u,
                            uint32_t p_Injections = 3u, Name32 p_Skill = Name32())
  {
    // Each call adds a separate item, even when the name repeats. The charges are what is left in
    // the item, and an injections value of 0 makes the implant unlimited.
    return PlayWorld::ImplantItems::add(*world.player->findComponent<InventoryComponent>(), p_Name, p_Kind, p_Equipped,
                                        p_Charges, p_Injections, p_Skill);
  }
  std::string entry(int32_t p_Index) const
  {
    // An entry whose item is gone or was never set reads as an empty string, which the expected
    // lists use for an empty slot.
    const ItemInstance* item = state.m_Injectables[p_Index].item.getLive();
    return item != nullptr ? item->getItemTypeName().toString().c_str() : "";
  }
  std::vector<std::string> entries() const
  {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Vantrel::NextMainGameState::kSlotEntryCount; ++i)
      names.push_back(entry(i));
    return names;
  }
};

// Kinds 7 and 5 are injectable and kind 2 is not, so "stat" never shows up. The two flags ask for
// equipped and unequipped items: two "rush" are equipped and one "buff" is not, which gives 2, 3
// and 1. The kinds list merges the two "rush" into one; with true it covers the equipped items
// alone.
TEST(ActionStateInjectables, ListsKeepInjectableKindsOnly)
{
  InjectWorld inject;
  inject.implant("rush", 7u, true);
  inject.implant("stat", 2u, true);
  inject.implant("buff", 5u, false);
  inject.implant("rush", 7u, true);
  EXPECT_EQ(inject.state.listInjectables(true, false).size(), 2u);
  EXPECT_EQ(inject.state.listInjectables(true, true).size(), 3u);
  EXPECT_EQ(inject.state.listInjectables(false, true).size(), 1u);
  EXPECT_EQ(inject.state.listInjectableKinds(true).size(), 1u);
  EXPECT_EQ(inject.state.listInjectableKinds(false).size(), 2u);
}

// Entry 0 repeats the first equipped item, and the entries from 1 on list the equipped items from
// the start. Three items therefore give a, a, b, c and an empty last entry. A preferred type that
// already has a place moves nothing.
TEST(ActionStateInjectables, RefillFillsTheEntriesAndPlacesThePreferredType)
{
  struct Case
  {
    const char* label;
    const char* preferred;
    uint32_t device;
    std::vector<std::string> expected;
  } cases[] = {
      {"three equipped, empty entries", "", 1u, {"a", "a", "b", "c", ""}},
      {"preferred already placed", "b", 1u, {"a", "a", "b", "c", ""}},
  };
  for (const Case& c : cases)
  {
    InjectWorld inject;
    inject.world.input->setInputDeviceTypeUsedLast(c.device);
    inject.implant("a", 1u, true);
    inject.implant("b", 6u, true);
    inject.implant("c", 7u, true);
    // An empty preferred text is passed as a default Name32, which stands for having no
    // preference.
    inject.state.refreshInjectableSlots(c.preferred[0] != '\0' ? Name32(c.preferred) : Name32());
    EXPECT_EQ(inject.entries(), c.expected) << c.label;
    // The last entry's highlight timer starts at 0.5 even though the entry itself stays empty in
    // these rows.
    EXPECT_FLOAT_EQ(inject.state.m_Injectables[4].highlightTimerA, 0.5f) << c.label;
  }
  // Six equipped: entry 0 takes the first; a preferred type left over goes to entry 4 with
  // keyboard and mouse and to entry 0 with a controller.
  for (uint32_t device : {1u, 2u})
  {
    InjectWorld inject;
    inject.world.input->setInputDeviceTypeUsedLast(device);
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
      inject.implant(name, 1u, true);
    inject.state.refreshInjectableSlots(Name32("f"));
    // Only a to d fit after entry 0, so f has no place of its own. With keyboard and mouse it
    // replaces d in entry 4; with a controller it replaces the repeated a in entry 0, and d keeps
    // its slot.
    const std::vector<std::string> expected =
        device == 2u ? std::vector<std::string>{"f", "a", "b", "c", "d"} : std::vector<std::string>{"a", "a", "b", "c", "f"};
    EXPECT_EQ(inject.entries(), expected) << device;
  }
}

// The cycle moves between kinds and not between items, so a single kind cannot be cycled: the call
// returns false, keeps the entry and posts the refusal line. Once a second kind is equipped, the
// entry goes from a to b and back to a, with one announcement per change.
TEST(ActionStateInjectables, CyclingAlternatesKindsAndAnnouncesTheChange)
{
  InjectWorld inject;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xC8455343u), "Equipped");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("a_name"), "Adrenaline");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x2D8B5754u), "No other injectable");
  inject.implant("a", 1u, true);
  inject.state.refreshInjectableSlots(Name32());
  // One kind: kept, and the refusal line.
  EXPECT_FALSE(inject.state.selectInjectable(0, nullptr, false));
  EXPECT_EQ(inject.entry(0), "a");
  ASSERT_EQ(inject.world.module->getNotifications().size(), 1u);
  EXPECT_EQ(inject.world.module->getNotifications().getEntries()[0].text, "No other injectable");

  // The slots are not refreshed after this, so the selection has to find b among the player's
  // equipped items.
  inject.implant("b", 5u, true);
  inject.world.module->clearNotifications();
  EXPECT_TRUE(inject.state.selectInjectable(0, nullptr, false));
  EXPECT_EQ(inject.entry(0), "b");
  EXPECT_TRUE(inject.state.selectInjectable(0, nullptr, false));
  EXPECT_EQ(inject.entry(0), "a");
  ASSERT_EQ(inject.world.module->getNotifications().size(), 2u);
  // The line joins the localized "Equipped", turned to upper case, with the text found under the
  // item's name plus "_name". It is the second announcement, made on the way back to a.
  EXPECT_EQ(inject.world.module->getNotifications().getEntries()[1].text, "<fx color=0xFF7BBAB9>EQUIPPED</fx> - Adrenaline");
  EXPECT_EQ(inject.world.module->getNotifications().getEntries()[1].iconImage, Name32("a_icon"));
  // Entry 0 keeps the item before the current one.
  EXPECT_EQ(inject.state.m_QuickSlotItems[1][0].getLive()->getItemTypeName(), Name32("a"));
  // The last step replaced b with a, so a sits at index 0 of the pair and b, the item just
  // replaced, at index 1.
  EXPECT_EQ(inject.state.m_QuickSlotItems[1][1].getLive()->getItemTypeName(), Name32("b"));
  // A given type wins over the cycle.
  EXPECT_TRUE(inject.state.selectInjectable(2, ItemTypeManager::getInstance()->getByName(Name32("b")), false));
  EXPECT_EQ(inject.entry(2), "b");
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

TEST(ActionStateInjectables, EntryIndicesOutsideTheFiveAreRefused)
{
  InjectWorld inject;
  inject.implant("a", 1u, true);
  inject.implant("b", 1u, true);
  inject.state.refreshInjectableSlots(Name32());
  const std::vector<std::string> before = inject.entries();
  AssertionRecorder recorder;
  // The message list is static, so reports left over from earlier tests have to go before
  // counting.
  AssertionRecorder::messages().clear();
  EXPECT_FALSE(inject.state.selectInjectable(5, nullptr, false));
  EXPECT_FALSE(inject.state.selectInjectable(-1, nullptr, false));
  EXPECT_EQ(inject.state.getInjectableCharges(7), 0);
  EXPECT_FALSE(inject.state.isInjectableUsable(5));
  EXPECT_FALSE(inject.state.getInjectableInstanceData(5).isValid());
  // One report for each refused call: two selections, the charges, the usability and the instance
  // data.
  EXPECT_EQ(AssertionRecorder::messages().size(), 5u);
  EXPECT_EQ(inject.entries(), before);
  // The save game's query answers blank beyond the five without a report.
  EXPECT_FALSE(inject.state.getInjectableItemTypeName(9u).valid());
  EXPECT_EQ(inject.state.getInjectableItemTypeName(0u), Name32("a"));
  EXPECT_EQ(AssertionRecorder::messages().size(), 5u);
}

// An implant without a skill needs only a charge, or unlimited use. One with a skill also needs a
// selector on the actor, no cool-down and enough energy: with 100 available, a change of -30 is
// affordable and -120 is not.
TEST(ActionStateInjectables, UsabilityRules)
{
  struct Case
  {
    const char* label;
    uint32_t charges;
    uint32_t injections;
    bool skill;
    bool selector;
    bool cooldown;
    int32_t energyChange;
    bool usable;
  } cases[] = {
      {"charges left, no skill", 2u, 3u, false, true, false, 0, true},
      {"no charges left", 0u, 3u, false, true, false, 0, false},
      {"no charges, unlimited implant", 0u, 0u, false, true, false, 0, true},
      {"skill without selector", 2u, 3u, true, false, false, 0, false},
      {"skill usable", 2u, 3u, true, true, false, -30, true},
      {"skill on cool-down", 2u, 3u, true, true, true, 0, false},
      {"not enough energy", 2u, 3u, true, true, false, -120, false},
  };
  for (const Case& c : cases)
  {
    InjectWorld inject;
    inject.world.addSkill(Name32("inject_skill")).m_EnergyCost = c.energyChange;
    inject.implant("a", 1u, true, c.charges, c.injections, c.skill ? Name32("inject_skill") : Name32());
    inject.state.refreshInjectableSlots(Name32());
    SkillSelector selector;
    selector.m_Entries.push_back({Name32("inject_skill"), Name32(), {Name32("inject_skill")}});
    if (c.selector)
      inject.world.actor().m_SkillSelector = &selector;
    SkillManager::getInstance()->setOnCooldown(Name32("player"), Name32("inject_skill"), c.cooldown);
    inject.world.stats().setManaAbsolute(100);
    EXPECT_EQ(inject.state.isInjectableUsable(0), c.usable) << c.label;
    // The raw count is reported, so the unlimited implant reads 0 here and is still usable.
    EXPECT_EQ(inject.state.getInjectableCharges(0), static_cast<int32_t>(c.charges)) << c.label;
    // The selector is a local of this loop that is destroyed before the fixture, so the actor must
    // not keep pointing at it. The cool-down lives in the shared skill manager and would otherwise
    // carry over to the next row.
    inject.world.actor().m_SkillSelector = nullptr;
    SkillManager::getInstance()->setOnCooldown(Name32("player"), Name32("inject_skill"), false);
  }
}

// A skill that restores something is useless while that value is full, and one with no known gain,
// like "other", counts as useful. A missing skill is not useful.
TEST(ActionStateInjectables, ConsumableSkillsAreUsefulOnlyWhenTheyGiveSomething)
{
  InjectWorld inject;
  Skill heal(Name32("heal"));
  heal.m_HealthGain = 0.3f;
  Skill breath(Name32("breath"));
  breath.m_StaminaGain = 0.3f;
  Skill refill(Name32(0x1CB1F39Fu));
  Skill other(Name32("other"));
  inject.world.stats().setHealth(1.0f);
  EXPECT_FALSE(inject.state.isConsumableSkillUseful(&heal));
  inject.world.stats().setHealth(0.5f);
  EXPECT_TRUE(inject.state.isConsumableSkillUseful(&heal));
  inject.world.stats().setStamina(1.0f);
  EXPECT_FALSE(inject.state.isConsumableSkillUseful(&breath));
  EXPECT_TRUE(inject.state.isConsumableSkillUseful(&other));
  EXPECT_FALSE(inject.state.isConsumableSkillUseful(nullptr));
  ItemTypeManager::getInstance()->addItemType(Name32(0x754F089Au))->setMaxQuantity(5u);
  // The refill skill is recognised by its name and judged by the stock of one item: 0 of 5 is
  // useful, 5 of 5 is not, and a capacity buff of 2 makes room again with 5 of 7.
  EXPECT_TRUE(inject.state.isConsumableSkillUseful(&refill));
  inject.world.player->findComponent<InventoryComponent>()->addItem(Name32(0x754F089Au), 5u);
  EXPECT_FALSE(inject.state.isConsumableSkillUseful(&refill));
  BuffManager::ms_DroneAmmoCapacity = [](GameObject*, uint32_t& p_Capacity) { p_Capacity += 2u; };
  EXPECT_TRUE(inject.state.isConsumableSkillUseful(&refill));
  BuffManager::ms_DroneAmmoCapacity = nullptr;
}
} // namespace
