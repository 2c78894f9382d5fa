/*
 * Works out how a received item is announced. chooseItemNotification tests the item's facts in a
 * fixed order in which the first match wins, and answers with a banner kind, a received text or an
 * untouched default choice. The other functions build the text, pick its background and map
 * certain item names to bits.
 */
#include "VTAppItemNotifications.h"

#include "VTItemFlags.h"
#include "VTNameHashLists.h"

#include <algorithm>
#include <string>
#include <iterator>

namespace Vantrel
{
using Tessel::Foundation::Name32;

namespace
{
constexpr uint32_t kFlagQuestItemPair = 0x4000u | 0x400u;
constexpr uint32_t kFlagUpgradeKit = 0x200u;
constexpr uint32_t kFlagPlain = 0x400u;
constexpr uint32_t kFlagConstructionPlan = 0x1000000u;
constexpr uint32_t kFlagTracked = 0x4000000u;
constexpr uint32_t kFlagHidden = 0x8000000u;

constexpr uint32_t kLevelOneBanners[] = {0x36130a5cu, 0xe88a6abbu, 0x158e0ac6u, 0x27c75364u, 0xe1e897e9u,
                                         0x8cb7297fu, 0x8bafb464u, 0x855e3b68u, 0xa38974c3u, 0xbfcc0c33u,
                                         0x59601815u, 0x50585056u, 0xef64adfdu};
constexpr uint32_t kDroneItems[] = {0xedf9e64cu, 0x578e0745u, 0xff02da91u};

ItemNotificationChoice banner(int32_t p_Kind)
{
  // Fields not set here keep their defaults; callers change them afterwards where a case needs it.
  ItemNotificationChoice choice;
  choice.action = ItemNotificationChoice::Action::Banner;
  choice.kind = p_Kind;
  return choice;
}
} // namespace

Tessel::Foundation::String buildReceivedItemText(const Tessel::Foundation::String& p_Received, int32_t p_AddedCount,
                                                 const Tessel::Foundation::String& p_Name, uint32_t p_Quantity)
{
  // With "Got", 2, "Bolt" and 5 this gives "Got <fx at=0.1>2x</fx> Bolt (5)": the added count
  // first, the quantity in brackets.
  return p_Received + " <fx at=0.1>" + std::to_string(p_AddedCount).c_str() + "x</fx> " + p_Name + " (" +
         std::to_string(p_Quantity).c_str() + ")";
}

Tessel::Foundation::String getReceivedItemBackground(bool p_Weapon, bool p_Consumable, bool p_Armor, uint32_t p_Flags,
                                                     int32_t p_TypeLevel)
{
  // The order decides for items that match more than one test: a weapon wins over a consumable,
  // and a consumable over armor. Only the armor or hidden case uses the type level, so level 3
  // gives "tier3_background_32".
  if (p_Weapon)
    return "tier4_background_32";
  // A quest item (flag 0x400) shows on the consumables' background.
  if (p_Consumable || (p_Flags & kFlagPlain) != 0u)
    return "consumables_background_32";
  if (p_Armor || (p_Flags & kFlagHidden) != 0u)
    return Tessel::Foundation::String("tier") + std::to_string(p_TypeLevel).c_str() + "_background_32";
  return "tier1_background_32";
}

uint32_t getFirstPickupBit(Name32 p_ItemName)
{
  // Each listed name has a bit of its own, so the results can be combined in one mask; other names
  // give 0, which adds nothing to it.
  switch (p_ItemName.getHash())
  {
  case 0x8e377a3au:
    return 32u;
  case 0x9ddc3fd7u:
    return 64u;
  case 0xa835c510u:
    return 128u;
  case 0x982d4851u:
    return 512u;
  case 0x001895d8u:
    return 1024u;
  default:
    return 0u;
  }
}

ItemNotificationChoice chooseItemNotification(const ReceivedItemFacts& p_Facts)
{
  const uint32_t flags = p_Facts.flags;
  const bool hidden = (flags & kFlagHidden) != 0u;
  // Both bits must be set, so the mask is compared with itself; a test against zero would accept
  // either one alone.
  if ((flags & kFlagQuestItemPair) == kFlagQuestItemPair)
    return banner(19);
  if (hashListContains(kLevelOneBanners, p_Facts.itemName))
  {
    if ((flags & kFlagConstructionPlan) != 0u && p_Facts.level != 1)
      return ItemNotificationChoice();
    return banner(9);
  }
  // The whole flag word is compared: an item with any further flag goes on to the tests below.
  if (flags == kFlagPlain || p_Facts.itemName == Name32(0x4b7484f7u))
    return banner(16);
  if (p_Facts.itemName == Name32("item_drone_emp_grenade") || hashListContains(kDroneItems, p_Facts.itemName))
    return banner(17);
  if (p_Facts.isWeapon && !hidden)
    return banner(2);
  if ((flags & kFlagUpgradeKit) != 0u && !hidden && p_Facts.heldCount <= 1u)
    return banner(11);
  // Construction plans are left out here so that they reach their own case next, even with the
  // menu open.
  if (p_Facts.inGameMenuActive && p_Facts.isArmor && !hidden && (flags & kFlagConstructionPlan) == 0u)
  {
    ItemNotificationChoice choice = banner(3);
    choice.deferWhileBusy = false;
    choice.pushedDirectly = true;
    return choice;
  }
  if ((flags & kFlagConstructionPlan) != 0u)
  {
    // A plan whose instance has level 0 gets the default choice; one without an instance still
    // gets the banner.
    if (p_Facts.hasInstance && p_Facts.instanceLevel == 0)
      return ItemNotificationChoice();
    return banner(1);
  }
  // Must come before the consumable case below, which would otherwise answer for a tracked
  // consumable and never record its first pickup.
  if ((flags & kFlagTracked) != 0u && !p_Facts.firstPickupSeen)
  {
    ItemNotificationChoice choice = banner(8);
    choice.recordFirstPickup = true;
    choice.refreshQuickSlots = true;
    return choice;
  }
  if ((flags & kFlagConsumable) != 0u && (flags & kFlagTracked) != 0u)
  {
    if (p_Facts.instanceFlagBit0)
      return banner(14);
    ItemNotificationChoice choice;
    choice.action = ItemNotificationChoice::Action::ReceivedText;
    choice.consumablesBackground = true;
    choice.refreshQuickSlots = true;
    return choice;
  }
  // True when nothing was held before: 3 held after adding 3 gives the banner, 5 held after adding
  // 3 gives the text.
  if ((flags & kFlagConsumable) != 0u && !hidden && static_cast<int64_t>(p_Facts.heldCount) <= p_Facts.addedCount)
    return banner(14);
  ItemNotificationChoice choice;
  choice.action = ItemNotificationChoice::Action::ReceivedText;
  return choice;
}
} // namespace Vantrel
