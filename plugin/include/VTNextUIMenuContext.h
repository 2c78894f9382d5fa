#pragma once
// The one record of shared in-game menu data: the player, the menu character and the drone
// with their components, the open trader with its stock and buy-back inventories, the
// material table and the playthrough number. Filled lazily: every rule that reads it first
// fills it when its player is unset (Helper::populateGameObjectCache).

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCorePtr.h"

#include <cstdint>

namespace Vantrel::UINext
{
// Material table: 20 tiers by 6 gear categories.
inline constexpr uint32_t kMaterialTierCount = 20u;
inline constexpr uint32_t kMaterialCategoryCount = 6u;
// The category words of the material item names, in the table's column order.
inline constexpr const char* kMaterialCategoryWords[kMaterialCategoryCount] = {"weapon", "head", "body",
                                                                             "arms",   "legs", "implant"};

struct MenuContext
{
  // The variables of the application module's global data holder (tutorials seen, ...).
  Tessel::Core::GenericDataComponent* globalDataContainer = nullptr;
  Tessel::Core::GameObject* menuCharacter = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> menuCharacterGear;
  Tessel::Core::GameObject* menuCharacterChild = nullptr;
  Tessel::Core::GameObject* player = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> playerInventory;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> playerGear;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> playerStats;
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> playerData;
  Tessel::Core::GameObject* playerDrone = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> droneInventory;
  int32_t playthroughNumber = 0;
  // The implant slots the character level unlocks and the implants worn.
  int32_t implantSlotCount = 0;
  int32_t usedImplantSlots = 0;

  // The trader that opened the menu, its stock and the inventory of its buy-back child.
  Tessel::Core::GameObject* trader = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> traderInventory;
  Tessel::Core::WeakPtr<Tessel::Core::InventoryComponent> buyBackInventory;

  // Row r holds the player's material items of tier r + 1, one column per category.
  Tessel::Core::Ptr<Tessel::Core::ItemInstance> materialItems[kMaterialTierCount][kMaterialCategoryCount];
  // Construct and upgrade are open whatever the player owns.
  bool craftingUnlocked = false;

  // The slots of the player's character level (getImplantSlotCountForLevel).
  void updateImplantSlotCount();
  // Fills the material table from the player's inventory, adding missing material items.
  void collectMaterialItems();
  // Whether the craft action (upgrade or construct) can be done now, materials obtainable by
  // conversion counted as owned.
  bool canPerformCraftAction(const Tessel::Core::ItemInstance* p_Item, int32_t p_ActionType);
  // The inventory's item "item_material_<word>_tier_<NN>" of the tier index 0..19, added with
  // quantity 0 when the inventory lacks it; empty without an inventory.
  // The implant slots of a character level: 4 below level 20, then one per ten levels up to
  // 12, or 16 from the second playthrough on.
  static uint32_t getImplantSlotCountForLevel(uint32_t p_Level, int32_t p_Playthrough);
  static Tessel::Core::Ptr<Tessel::Core::ItemInstance> getOrAddMaterialItem(Tessel::Core::InventoryComponent* p_Inventory,
                                                                           const char* p_CategoryWord, uint32_t p_TierIndex);
};

// The module-wide context of the menu (created by the menu state; null before).
MenuContext* getMenuContext();
void setMenuContext(MenuContext* p_Context);
} // namespace Vantrel::UINext

namespace Vantrel
{
class VantrelAppModule;
}

namespace Vantrel::Helper
{
// The game's application module; null without an application or with another module.
VantrelAppModule* getAppModule();
// Fills the context's player part from the application module: true when the menu
// character, the player, the menu character's drone child and the drone all exist.
bool populateGameObjectCache(UINext::MenuContext& p_Context);
// Fills the context when its player is unset.
void ensureGameObjectCache(UINext::MenuContext& p_Context);

// The menu's context with its player part filled; null without a menu context.
inline UINext::MenuContext* filledMenuContext()
{
  UINext::MenuContext* context = UINext::getMenuContext();
  if (context != nullptr)
    ensureGameObjectCache(*context);
  return context;
}
} // namespace Vantrel::Helper
