#pragma once
// How the HUD tells the player about a received item: a banner of some kind, a text line in
// the notification list, or nothing. The facts about the item and the player's holding of it
// come in; the choice comes out (first matching rule wins).

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
struct ReceivedItemFacts
{
  Tessel::Foundation::Name32 itemName;
  uint32_t flags = 0u;
  bool isWeapon = false;
  bool isArmor = false;
  bool inGameMenuActive = false;
  // The level of the player's instance of the item (1 without one).
  int32_t level = 1;
  // Whether the player holds an instance, and its level then.
  bool hasInstance = false;
  int32_t instanceLevel = 0;
  // How many the player holds now, and how many were just added.
  uint32_t heldCount = 0u;
  int32_t addedCount = 1;
  // The tracked first-pickup bit of the item is already set.
  bool firstPickupSeen = false;
  // Bit 0 of the player's instance's flag word.
  bool instanceFlagBit0 = false;
};

struct ItemNotificationChoice
{
  enum class Action
  {
    None,
    Banner,        // queue a banner of `kind`
    ReceivedText,  // post the received text line
  };
  Action action = Action::None;
  int32_t kind = 0;
  bool deferWhileBusy = true;
  // A banner that skips the kind-5 rule of addItemNotification.
  bool pushedDirectly = false;
  // The text line uses the consumables background instead of the tier background.
  bool consumablesBackground = false;
  // The first-pickup bit is to be recorded (and the instance marked favourite when the
  // player holds at most one).
  bool recordFirstPickup = false;
  bool refreshQuickSlots = false;
};

ItemNotificationChoice chooseItemNotification(const ReceivedItemFacts& p_Facts);

// "<received> <fx at=0.1>3x</fx> <name> (<quantity>)": p_Received is the localized
// received-in-inventory or received-in-bank text.
Tessel::Foundation::String buildReceivedItemText(const Tessel::Foundation::String& p_Received, int32_t p_AddedCount,
                                                 const Tessel::Foundation::String& p_Name, uint32_t p_Quantity);

// The background of a received-item text line.
Tessel::Foundation::String getReceivedItemBackground(bool p_Weapon, bool p_Consumable, bool p_Armor, uint32_t p_Flags,
                                                     int32_t p_TypeLevel);

// The first-pickup bit of a tracked item; 0 for any other.
uint32_t getFirstPickupBit(Tessel::Foundation::Name32 p_ItemName);
} // namespace Vantrel
