#pragma once
// Putting gear on the player and on the character the menu shows: armour pieces on the gear
// piece children (the menu character's pieces take only the type name so that it looks like
// the player), the weapon in combat-gear slot 0, the drone module on the drone, a whole armour
// item set at once, and the queries on worn set pieces. The combat rules ignore the equipment
// events these changes cause.

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTEquipmentSets.h"

#include <cstdint>

namespace Vantrel::VTHelper
{
// Armour piece kinds: 0 head, 1 left arm, 2 right arm, 3 body (upper and lower body),
// 4 left leg, 5 right leg; kind 7 is no piece (weapon, drone module).
inline constexpr uint8_t kNoGearPiece = 7u;
inline constexpr uint8_t kGearSlotPieceKind[kGearSlotCount] = {kNoGearPiece, kNoGearPiece, 0u, 3u, 2u, 1u, 4u, 5u};

// Puts the item (or nothing) on the player's pieces of that kind; a kind above 5 does nothing.
void setGearPieceItem(uint8_t p_Kind, Tessel::Core::ItemInstance* p_Item, Tessel::Core::InventoryComponent* p_Inventory,
                      Tessel::Core::GameObject* p_MenuCharacter);
// The player's piece of that name wears the inventory's handle of the item (none for null);
// the menu character's piece of that name shows the item's type.
void assignGearPiece(Tessel::Core::InventoryComponent* p_Inventory, Tessel::Foundation::Name32 p_Piece,
                     Tessel::Core::ItemInstance* p_Item, Tessel::Core::GameObject* p_MenuCharacter);
// Puts the candidate on when it differs from the current item and is not worn yet; otherwise
// the piece of that kind is emptied. With the refresh the combat values and implant
// modifiers follow. True when the candidate was put on.
bool equipArmorPiece(Tessel::Core::InventoryComponent* p_Inventory, Tessel::Core::GameObject* p_MenuCharacter, uint8_t p_Kind,
                     Tessel::Core::ItemInstance* p_Current, Tessel::Core::ItemInstance* p_Candidate, bool p_Refresh);
// True when the weapon changed: the player holds it stowed, the menu character drawn.
bool equipWeapon(Tessel::Core::InventoryComponent* p_Inventory, Tessel::Core::CombatGearComponent* p_PlayerGear,
                 Tessel::Core::CombatGearComponent* p_MenuGear, Tessel::Core::GameObject* p_MenuCharacter,
                 Tessel::Core::ItemInstance* p_Current, Tessel::Core::ItemInstance* p_New);
// True when the module changed: the drone carries the new one and the menu's drone shows it.
bool equipDroneModule(Tessel::Core::GameObject* p_Drone, Tessel::Core::GameObject* p_MenuDrone, Tessel::Core::ItemInstance* p_Current,
                      Tessel::Core::ItemInstance* p_New);
// The equipped drone module of the inventory, or null.
Tessel::Core::ItemInstance* getEquippedDroneModule(const Tessel::Core::InventoryComponent* p_Inventory);
// Puts on all six pieces of the armour item set the item belongs to; true only when all six
// places were filled ("Equip Set failed" is logged otherwise, and what was put on stays).
bool equipItemSet(Tessel::Core::ItemInstance* p_Item);
// Announces that an item is too heavy to wear.
void notifyGearTooHeavy();
// The armour slots whose worn item belongs to the item's (or type's) set (0..6).
uint8_t countEquippedSetPieces(const Tessel::Core::ItemInstance* p_Item);
uint8_t countEquippedSetPieces(const Tessel::Core::ItemType* p_Type);
// Whether the inventory holds a whole set of the type's armour set at the playthrough's
// highest item level: a head, a body, two arms and two legs.
bool isItemSetComplete(const Tessel::Core::ItemType* p_Type, const Tessel::Core::InventoryComponent* p_Inventory,
                       int32_t p_Playthrough);
} // namespace Vantrel::VTHelper
