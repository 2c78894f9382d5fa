#pragma once
// The rules behind the trader and crafting pages: what an item costs in tech scrap and in
// crafting materials per action, the levels an upgrade or a construction reaches, whether the
// player can afford an action, and the two transactions, buyItem and sellItem.
//
// Tech scrap is the player's experience, kept in a carried and a banked pool of the character
// stats; a payment takes from the banked pool first, a gain always lands in the banked pool.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTNextUIMenuContext.h"

#include <cstdint>

namespace Vantrel::VTHelper
{
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::InventoryComponent;
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Foundation::Name32;

enum ActionType : int32_t
{
  Value = 0,
  Upgrade = 1,
  Repair = 2,
  Construct = 3,
  Buy = 4,
  Sell = 5,
};

inline constexpr uint32_t kItemFlagWeapon = 0x2u;
inline constexpr uint32_t kItemFlagLegs = 0x8u;
inline constexpr uint32_t kItemFlagBody = 0x10u;
inline constexpr uint32_t kItemFlagHead = 0x20u;
inline constexpr uint32_t kItemFlagArms = 0x40u;
inline constexpr uint32_t kItemFlagImplant = 0x200u;
inline constexpr uint32_t kItemFlagMaterial = 0x2000u;
inline constexpr uint32_t kItemFlagConstructionPlan = 0x1000000u;
// A gear piece holding an item of such a type counts as empty (the body's bare look, not armour).
inline constexpr uint32_t kItemFlagPlaceholderPiece = 0x2000000u;
inline constexpr uint32_t kItemFlagDroneModule = 0x4000000u;
inline constexpr uint32_t kItemFlagTieredMaterial = 0x8000000u;
inline constexpr uint32_t kItemFlagConsumable = 0x20000000u;

inline constexpr uint32_t kInstanceFlagNew = 0x1u;
// An instance that is its own unit, whatever its type's stacking.
inline constexpr uint32_t kInstanceFlagUnstacked = 0x2u;
inline constexpr uint32_t kInstanceFlagEquipped = 0x8u;
inline constexpr uint32_t kInstanceFlagFavorite = 0x20u;
inline constexpr uint32_t kInstanceFlagBuyBack = 0x40u;

// The drone ammunition and the packs a trader sells it in.
inline constexpr Name32 kDroneAmmoItem{0x754f089au};
inline constexpr Name32 kDroneAmmoPacks[4] = {Name32(0xfa7f7330u), Name32(0x18895804u), Name32(0x188a5843u),
                                              Name32(0x188d5900u)};
inline constexpr uint32_t kDroneAmmoPackUnits[4] = {5u, 10u, 20u, 50u};

struct TradeCheck
{
  int32_t currentAfter = 0;
  int32_t bankedAfter = 0;
  bool possible = false;
};

struct CraftCheck
{
  int32_t currentAfter = 0;
  int32_t bankedAfter = 0;
  int32_t materialsLeft = 0;
  int32_t targetLevel = 0;
  const ItemType* resultType = nullptr;
  bool enoughTechScrap = false;
  bool enoughMaterials = false;
  bool planUnlocked = false;
};

// What the pools hold after paying p_Cost (negative: a gain); affordable when the carried
// pool stays at or above 0.
struct Payment
{
  int32_t currentAfter = 0;
  int32_t bankedAfter = 0;
  bool affordable = false;
};
Payment pay(const CharacterStatsComponent* p_Stats, int32_t p_Cost);

// Entry level of a new item and level cap per playthrough (implants: 1, and half the cap).
int32_t getEntryLevel(const ItemType* p_Type, int32_t p_Playthrough);
int32_t getLevelCap(const ItemType* p_Type, int32_t p_Playthrough);

int32_t getTechScrapCost(const ItemInstance* p_Item, int32_t p_Level, int32_t p_Action, int32_t p_Playthrough);
uint32_t getMaterialCost(const ItemInstance* p_Item, int32_t p_Level, int32_t p_Action, int32_t p_Playthrough);
int32_t getBuyPrice(const ItemInstance* p_Item, int32_t p_Level);
int32_t getUpgradeTechScrapCost(const ItemType* p_Type, int32_t p_TargetLevel, int32_t p_CurrentLevel);
int32_t getConstructTechScrapCost(const ItemType* p_PlanType, int32_t p_Level);
int32_t getUpgradeMaterialCost(const ItemInstance* p_Item, int32_t p_TargetLevel, int32_t p_Playthrough);
// The materials a construction of the plan's product at the level takes.
int32_t getConstructionMaterialCost(const ItemType* p_PlanType, int32_t p_Level, int32_t p_Playthrough);
int32_t getConstructedItemLevel(const ItemType* p_Type, int32_t p_Playthrough);
int32_t getUpgradeTargetLevel(const ItemInstance* p_Item, int32_t p_Playthrough);

// The material category column of the type's flags, -1 without one.
int32_t getMaterialCategory(uint32_t p_TypeFlags);
using MaterialTable = Tessel::Core::Ptr<ItemInstance>[UINext::kMaterialTierCount][UINext::kMaterialCategoryCount];
int32_t getMaterialCount(const MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Level);
ItemInstance* getMaterialItemInstance(MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Level);
uint8_t getHighestOwnedMaterialLevel(UINext::MenuContext& p_Context, const ItemInstance* p_Item);
// Sets the quantity of the table's material of the category and tier (tiers 0 and 1 share the
// first row); nothing for flags without a category or a missing material.
void setMaterialCount(MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Tier, int32_t p_Count);

TradeCheck isItemTradePossible(const ItemInstance* p_Item, const CharacterStatsComponent* p_Stats, int32_t p_Playthrough,
                               int32_t p_Action);
CraftCheck isCraftingPossible(const ItemInstance* p_Item, const CharacterStatsComponent* p_Stats,
                              const MaterialTable& p_Table, int32_t p_Playthrough, int32_t p_Action);

const ItemType* getItemTypeFromBlueprintType(const ItemType* p_PlanType);
bool isBlueprintAlreadyConstructed(const ItemType* p_PlanType, const InventoryComponent* p_Inventory);
bool isItemAlreadyOwned(const ItemType* p_Type, const InventoryComponent* p_Inventory);

// Moves the quantity from the source inventory (the trader's stock, or its buy-back
// inventory with p_NoStatistics) to the player and pays for one unit per unit bought.
bool buyItem(UINext::MenuContext* p_Context, InventoryComponent* p_Source, ItemInstance* p_Item, uint32_t p_Quantity,
             bool p_NoStatistics);
// Moves the quantity from the player to the trader's buy-back inventory and pays the player.
bool sellItem(UINext::MenuContext* p_Context, ItemInstance* p_Item, uint32_t p_Quantity);

void notifyItemLimitReached();
// "Not enough tech scrap", with no icon, for 5 s.
void notifyNotEnoughTechScrap();
// The carried plus the banked tech scrap, truncated; 0 without stats.
int32_t getTotalTechScrap(const CharacterStatsComponent* p_Stats);
void notifyItemBought(const ItemType* p_Type);
// The item's worth as tech scrap at the level (the Value action's price); 0 for no item.
int32_t getItemWorth(const ItemInstance* p_Item, int32_t p_Level);
// One unit of the item becomes carried tech scrap worth the item at its level; the last unit
// (or an item that does not stack) leaves the inventory. False for no item.
bool consumeItemForTechScrap(ItemInstance* p_Item, InventoryComponent* p_Inventory, CharacterStatsComponent* p_Stats,
                             int32_t p_Playthrough);
void notifyTechScrapGained(int32_t p_Amount);
} // namespace Vantrel::VTHelper
