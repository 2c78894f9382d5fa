/*
 * Keeps the state that the menu pages share and fills it from the running game.
 * populateGameObjectCache fetches the game objects first and then their components, and
 * ensureGameObjectCache runs it while no player is cached. updateImplantSlotCount and
 * collectMaterialItems read those component handles, so before the cache is filled they fall back
 * to the lowest slot count and to empty material entries. One global pointer gives other code
 * access to the current context.
 */
#include "VTNextUIMenuContext.h"

#include "TesselCoreApplication.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"

#include <algorithm>
#include <cstdio>

namespace Vantrel::UINext
{
using namespace Tessel::Core;

namespace
{
// Not owned: setMenuContext only stores the pointer, so it has to be cleared or replaced before
// the context it points to is destroyed.
MenuContext* g_MenuContext = nullptr;
} // namespace

MenuContext* getMenuContext() { return g_MenuContext; }

void setMenuContext(MenuContext* p_Context) { g_MenuContext = p_Context; }

void MenuContext::updateImplantSlotCount()
{
  // Without live stats the level counts as 0, which gives the minimum of 4 slots.
  const CharacterStatsComponent* stats = playerStats.getLive();
  const int32_t level = stats != nullptr ? static_cast<int32_t>(stats->getCharacterLevel()) : 0;
  implantSlotCount = static_cast<int32_t>(getImplantSlotCountForLevel(static_cast<uint32_t>(level), playthroughNumber));
}

void MenuContext::collectMaterialItems()
{
  InventoryComponent* inventory = playerInventory.getLive();
  for (uint32_t tier = 0u; tier < kMaterialTierCount; ++tier)
  {
    for (uint32_t column = 0u; column < kMaterialCategoryCount; ++column)
      materialItems[tier][column] = getOrAddMaterialItem(inventory, kMaterialCategoryWords[column], tier);
  }
}

uint32_t MenuContext::getImplantSlotCountForLevel(uint32_t p_Level, int32_t p_Playthrough)
{
  if (p_Level < 20u)
    return 4u;
  // Integer division adds one slot per ten levels: level 20 gives 50 / 10 = 5 and level 35 gives
  // 65 / 10 = 6. The cap of 12 is reached at level 90; a nonzero playthrough raises it to 16,
  // reached at level 130.
  return std::min((p_Level + 30u) / 10u, p_Playthrough != 0 ? 16u : 12u);
}

Ptr<ItemInstance> MenuContext::getOrAddMaterialItem(InventoryComponent* p_Inventory, const char* p_CategoryWord,
                                                    uint32_t p_TierIndex)
{
  if (p_Inventory == nullptr)
    return Ptr<ItemInstance>();
  // Entries 0 and 1 both read "01": tier index t names tier t + 1.
  char suffix[8];
  // The clamp keeps the number between 1 and the tier count, so an index past the end names the
  // last tier.
  std::snprintf(suffix, sizeof(suffix), "%02u", std::max(1u, std::min(p_TierIndex + 1u, kMaterialTierCount)));
  const Name32 name((String("item_material_") + p_CategoryWord + "_tier_" + suffix).c_str());
  // An empty stack of the material, at the level its type gives it.
  if (!p_Inventory->getItem(name))
    p_Inventory->addItem(name, 0u, false, false, false, false, 1.0f, -1, -1, 0);
  return p_Inventory->getItem(name);
}
} // namespace Vantrel::UINext

namespace Vantrel::Helper
{
using namespace Tessel::Core;

namespace
{
const Name32 kMenuDroneChildName(0x846b73ecu);
} // namespace

VantrelAppModule* getAppModule()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}

bool populateGameObjectCache(UINext::MenuContext& p_Context)
{
  VantrelAppModule* module = getAppModule();
  if (module == nullptr)
    return false;
  p_Context.globalDataContainer = module->getGlobalDataComponent().getLive();
  p_Context.menuCharacter = module->getPlayerInventoryObject();
  p_Context.player = module->getPlayer();
  p_Context.playerDrone = module->getPlayerDrone();
  p_Context.menuCharacterChild =
      p_Context.menuCharacter != nullptr ? p_Context.menuCharacter->getChildByName(kMenuDroneChildName) : nullptr;
  if (p_Context.menuCharacter != nullptr)
    p_Context.menuCharacterGear = p_Context.menuCharacter->getComponent<CombatGearComponent>();
  if (GameObject* player = p_Context.player)
  {
    p_Context.playerInventory = player->getComponent<InventoryComponent>();
    WeakPtr<CharacterStatsComponent> stats = player->getComponent<CharacterStatsComponent>();
    if (stats.getLive() != p_Context.playerStats.getLive())
      p_Context.playerStats = stats;
    p_Context.playerGear = player->getComponent<CombatGearComponent>();
    p_Context.playerData = player->getComponent<GenericDataComponent>();
  }
  if (p_Context.playerDrone != nullptr)
    p_Context.droneInventory = p_Context.playerDrone->getComponent<InventoryComponent>();
  p_Context.playthroughNumber = std::min(getPlaythroughNumber(), 998);
  // True only when all four objects were found. On false the context may still be partly filled,
  // since the assignments above are not undone.
  return p_Context.menuCharacter != nullptr && p_Context.player != nullptr && p_Context.menuCharacterChild != nullptr &&
         p_Context.playerDrone != nullptr;
}

void ensureGameObjectCache(UINext::MenuContext& p_Context)
{
  // Only the player is tested, so once it is cached the other entries are not refreshed here, even
  // if some were missing.
  if (p_Context.player == nullptr)
    populateGameObjectCache(p_Context);
}
} // namespace Vantrel::Helper
