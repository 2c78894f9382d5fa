// The choice of how a received item is announced: one case per rule, in rule order, plus
// the cases where an earlier rule wins over a later one.

#include "VTAppItemNotifications.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vantrel;
using Action = ItemNotificationChoice::Action;
using Tessel::Foundation::Name32;

// Checks how a received item is announced, along with the text, the background and the pickup bit
// that go with it. item() fills a set of facts with flags and a name and leaves the rest at the
// defaults; the first test then changes single facts to step from one rule to its neighbour. A
// table pairs each set with the expected action and banner kind. No game world is built, as the
// functions get all they need as arguments.
ReceivedItemFacts item(uint32_t p_Flags, Name32 p_Name = Name32("item_plain"))
{
  ReceivedItemFacts facts;
  facts.flags = p_Flags;
  facts.itemName = p_Name;
  return facts;
}

TEST(VTAppItemNotifications, FirstMatchingRuleChooses)
{
  ReceivedItemFacts weapon = item(0x2u);
  weapon.isWeapon = true;
  ReceivedItemFacts hiddenWeapon = item(0x8000000u);
  hiddenWeapon.isWeapon = true;
  ReceivedItemFacts secondKit = item(0x200u);
  secondKit.heldCount = 2u;
  ReceivedItemFacts armorInMenu = item(0x10u);
  armorInMenu.isArmor = true;
  armorInMenu.inGameMenuActive = true;
  // Without an instance the same flag gives banner 1. With one the level counts, and the default
  // level left here means no announcement.
  ReceivedItemFacts planLevelZero = item(0x1000000u);
  planLevelZero.hasInstance = true;
  // The name without a raised level leads to banner 9; at level 2 the item is not announced at
  // all.
  ReceivedItemFacts levelOnePlanTwice = item(0x1000000u, Name32(0x36130a5cu));
  levelOnePlanTwice.level = 2;
  ReceivedItemFacts trackedSeen = item(0x4000000u | 0x800u);
  trackedSeen.firstPickupSeen = true;
  ReceivedItemFacts trackedFavourite = trackedSeen;
  trackedFavourite.instanceFlagBit0 = true;
  // All 3 held pieces are the 3 just added, so none was there before and the banner shows. With 4
  // held and 3 added, 4 - 3 = 1 was already there, and a text line is expected instead.
  ReceivedItemFacts firstConsumable = item(0x800u);
  firstConsumable.heldCount = 3u;
  firstConsumable.addedCount = 3;
  ReceivedItemFacts moreConsumables = firstConsumable;
  moreConsumables.heldCount = 4u;

  // The first row also carries 0x400, which alone gives kind 16, yet it must give 19: the order of
  // the rules decides. Rows that expect no banner expect kind 0.
  const struct
  {
    const char* what;
    ReceivedItemFacts facts;
    Action action;
    int32_t kind;
  } cases[] = {
    {"quest pair", item(0x4000u | 0x400u | 0x2u), Action::Banner, 19},
    {"level-one list", item(0u, Name32(0x36130a5cu)), Action::Banner, 9},
    {"level-one plan above level 1", levelOnePlanTwice, Action::None, 0},
    {"plain flag only", item(0x400u), Action::Banner, 16},
    {"special item", item(0x2u, Name32(0x4b7484f7u)), Action::Banner, 16},
    {"drone item", item(0u, Name32("item_drone_emp_grenade")), Action::Banner, 17},
    {"weapon", weapon, Action::Banner, 2},
    {"hidden weapon", hiddenWeapon, Action::ReceivedText, 0},
    {"first upgrade kit", item(0x200u), Action::Banner, 11},
    {"second upgrade kit", secondKit, Action::ReceivedText, 0},
    {"armour in the menu", armorInMenu, Action::Banner, 3},
    {"construction plan", item(0x1000000u), Action::Banner, 1},
    {"plan at level 0", planLevelZero, Action::None, 0},
    {"tracked first pickup", item(0x4000000u | 0x800u), Action::Banner, 8},
    {"tracked seen", trackedSeen, Action::ReceivedText, 0},
    {"tracked seen favourite", trackedFavourite, Action::Banner, 14},
    {"first consumables", firstConsumable, Action::Banner, 14},
    {"more consumables", moreConsumables, Action::ReceivedText, 0},
    {"anything else", item(0x10u), Action::ReceivedText, 0},
  };
  for (const auto& c : cases)
  {
    const ItemNotificationChoice choice = chooseItemNotification(c.facts);
    EXPECT_EQ(choice.action, c.action) << c.what;
    EXPECT_EQ(choice.kind, c.kind) << c.what;
  }

  const ItemNotificationChoice menuArmor = chooseItemNotification(armorInMenu);
  EXPECT_FALSE(menuArmor.deferWhileBusy);
  EXPECT_TRUE(menuArmor.pushedDirectly);
  EXPECT_TRUE(chooseItemNotification(item(0x4000000u)).recordFirstPickup);
  EXPECT_TRUE(chooseItemNotification(trackedSeen).consumablesBackground);
}

TEST(VTAppItemNotifications, ReceivedTextAndBackground)
{
  EXPECT_EQ(buildReceivedItemText("Stored:", 3, "Medkit", 7u), "Stored: <fx at=0.1>3x</fx> Medkit (7)");
  // A weapon shows the tier one above its level, so level 3 gives tier4. Armour and items flagged
  // 0x8000000 show the level itself, 3 as tier3 and 5 as tier5. The last row stays at tier1 in
  // spite of its level 5.
  const struct
  {
    bool weapon;
    bool consumable;
    bool armor;
    uint32_t flags;
    int32_t level;
    const char* background;
  } backgrounds[] = {{true, false, false, 0u, 3, "tier4_background_32"},
                     {false, true, false, 0u, 3, "consumables_background_32"},
                     {false, false, true, 0u, 3, "tier3_background_32"},
                     {false, false, false, 0x8000000u, 5, "tier5_background_32"},
                     {false, false, false, 0u, 5, "tier1_background_32"}};
  for (const auto& b : backgrounds)
    EXPECT_EQ(getReceivedItemBackground(b.weapon, b.consumable, b.armor, b.flags, b.level), b.background) << b.background;
}

TEST(VTAppItemNotifications, FirstPickupBits)
{
  // Each listed item has a single bit of its own, and an unknown item gives 0.
  const struct
  {
    uint32_t item;
    uint32_t bit;
  } bits[] = {{0x8e377a3au, 32u}, {0x9ddc3fd7u, 64u}, {0xa835c510u, 128u}, {0x982d4851u, 512u}, {0x001895d8u, 1024u}, {0x12345678u, 0u}};
  for (const auto& b : bits)
    EXPECT_EQ(getFirstPickupBit(Name32(b.item)), b.bit) << std::hex << b.item;
}
} // namespace
