/*
 * Folds loose materials into the counts of the menu context's material table, and builds or
 * upgrades gear by spending those counts together with tech scrap. Building and upgrading take the
 * same path: isCraftingPossible works out the price and everything left after it, and the results
 * are written only once its checks have passed. Loose materials do not count toward that stock
 * until consolidateMaterialItems has credited them. Success is also reported outward, through the
 * construction quest, banners and player events.
 */
#include "VTNextUICrafting.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;

namespace
{
const Name32 kTextNotEnoughMaterials(0x6848c627u);
const Name32 kEventWeaponMaxed(0x33cc98ecu);
const Name32 kEventArmorSetMaxed(0xc8b663cfu);
// The material categories in the order their flags choose one.
constexpr uint32_t kCategoryFlags[UINext::kMaterialCategoryCount] = {kItemFlagWeapon, kItemFlagHead, kItemFlagBody,
                                                                     kItemFlagArms,   kItemFlagLegs, kItemFlagImplant};
// Tiers run from 0 to 20, which makes 21 sums per category. The clamp in looseMaterialTier uses
// the same limit and so keeps the index inside that array.
constexpr int32_t kHighestTier = 20;

// Entries are recognised by identity, not by type: another stack of the same item type still
// counts as loose.
bool isTableEntry(const UINext::MenuContext& p_Context, const ItemInstance* p_Item)
{
  for (const auto& row : p_Context.materialItems)
  {
    for (const Ptr<ItemInstance>& entry : row)
    {
      if (entry.get() == p_Item)
        return true;
    }
  }
  return false;
}

// The tier a loose material of the level lands on: level 10 counts as 9; gear materials of a
// later playthrough move ten tiers up.
int32_t looseMaterialTier(const ItemInstance& p_Item, int32_t p_Playthrough)
{
  // Gear of level 5 lands on tier 5 in playthrough 0 and on tier 15 in playthrough 1 or later,
  // since fmin stops the playthrough at 1. Level 10 becomes 9, so it shares a tier with level 9.
  // Level 12 in a later playthrough would give 22 and is held at 20. Implants keep their level in
  // every playthrough.
  const int32_t level = p_Item.getItemLevel() == 10 ? 9 : p_Item.getItemLevel();
  const bool implant = (p_Item.getItemType()->getItemFlags() & kItemFlagImplant) != 0u;
  const int32_t offset =
      implant ? 1 : static_cast<int32_t>(1.0f + std::fmin(static_cast<float>(p_Playthrough), 1.0f) * 10.0f);
  return std::clamp(level + offset - 1, 0, kHighestTier);
}

// Built or upgraded: the construction quest remembers it.
void markItemConstructed()
{
  if (Quest* quest = QuestManager::getInstance()->getByName(kConstructionQuest))
    quest->setCustomVariable(kItemConstructedVariable, Tessel::Foundation::NonRTTIAny(true, Name32("Bool")));
}

void queueOnPlayer(GameObject* p_Player, Name32 p_Event)
{
  if (p_Player != nullptr)
    p_Player->queueEvent(p_Event, new EventArgs(p_Player, Name32::Blank, 0u), 0.0f);
}
} // namespace

// Returns true only if at least one table count was raised. Each category is summed on its own
// first and then written tier by tier.
bool consolidateMaterialItems()
{
  UINext::MenuContext* context = UINext::getMenuContext();
  if (context == nullptr)
    return false;
  Helper::ensureGameObjectCache(*context);
  InventoryComponent* inventory = context->playerInventory.getLive();
  if (inventory == nullptr)
    return false;
  const int32_t ng = context->playthroughNumber;
  bool credited = false;
  for (const uint32_t category : kCategoryFlags)
  {
    // Tiers 0 to 20: the last row takes the tier-20 sum.
    uint32_t sums[kHighestTier + 1] = {};
    for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kItemFlagMaterial | category))
    {
      // The table's own materials are the stock the loose ones are folded into.
      if (isTableEntry(*context, item.get()))
        continue;
      const int32_t tier = looseMaterialTier(*item, ng);
      if (getMaterialItemInstance(context->materialItems, category, tier) == nullptr)
      {
        // Removed without a table entry to credit, the material would be lost.
        LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::VTHelper::consolidateMaterialItems", __LINE__, 3,
                                                item->getItemTypeName().toString() +
                                                    " stays loose: the material table has no entry for its tier");
        continue;
      }
      // An item counts by its value times its stack: 3 pieces worth 2 each add 6. The item leaves
      // the inventory in the next step, so the sum has to be taken first.
      sums[tier] += item->getMaterialValue() * item->getQuantity();
      inventory->removeItem(item);
    }
    for (int32_t tier = 0; tier <= kHighestTier; ++tier)
    {
      if (sums[tier] == 0u)
        continue;
      setMaterialCount(context->materialItems, category, tier,
                       getMaterialCount(context->materialItems, category, tier) + static_cast<int32_t>(sums[tier]));
      credited = true;
    }
  }
  return credited;
}

bool constructItem(UINext::MenuContext* p_Context, ItemInstance* p_Plan)
{
  if (p_Context == nullptr || p_Plan == nullptr)
    return false;
  Helper::ensureGameObjectCache(*p_Context);
  CharacterStatsComponent* stats = p_Context->playerStats.getLive();
  InventoryComponent* inventory = p_Context->playerInventory.getLive();
  // The plan only describes what to build; the item that is added below comes from the check's
  // resultType.
  const CraftCheck check = isCraftingPossible(p_Plan, stats, p_Context->materialItems, p_Context->playthroughNumber, Construct);
  if (!check.enoughTechScrap || !check.enoughMaterials || inventory == nullptr || check.resultType == nullptr)
    return false;
  // Tech scrap is held as experience.
  stats->setCurrentExperience(static_cast<float>(check.currentAfter));
  // The check delivers final balances, not differences, so these setters overwrite both pools. The
  // same holds for materialsLeft, and applying either as a deduction would charge twice.
  stats->setBankedExperience(static_cast<float>(check.bankedAfter));
  setMaterialCount(p_Context->materialItems, check.resultType->getItemFlags(), check.targetLevel, check.materialsLeft);
  inventory->addItem(check.resultType->getName(), 1u, false, false, false, false, 1.0f, check.targetLevel, -1, 0);
  HardCodedGameplay::recordArmorSet(p_Plan);
  markItemConstructed();
  return true;
}

// Raises the level of the existing instance instead of adding a new item, so pointers to it stay
// valid and no inventory is needed for the upgrade itself.
bool upgradeItem(UINext::MenuContext* p_Context, ItemInstance* p_Item)
{
  if (p_Context == nullptr || p_Item == nullptr)
    return false;
  Helper::ensureGameObjectCache(*p_Context);
  const int32_t ng = p_Context->playthroughNumber;
  // The cap is tested before anything is paid, so an item already at its limit costs nothing.
  const int32_t cap = getLevelCap(p_Item->getItemType(), ng);
  if (p_Item->getItemLevel() >= cap)
    return false;
  CharacterStatsComponent* stats = p_Context->playerStats.getLive();
  const CraftCheck check = isCraftingPossible(p_Item, stats, p_Context->materialItems, ng, Upgrade);
  if (!check.enoughTechScrap || !check.enoughMaterials || check.resultType == nullptr)
    return false;
  stats->setCurrentExperience(static_cast<float>(check.currentAfter));
  stats->setBankedExperience(static_cast<float>(check.bankedAfter));
  setMaterialCount(p_Context->materialItems, check.resultType->getItemFlags(), check.targetLevel, check.materialsLeft);
  p_Item->setItemLevel(check.targetLevel);
  // The banner is skipped while another one is shown; the upgrade itself goes on either way.
  if (VantrelAppModule* module = appModule(); module != nullptr && !module->isItemBannerShown())
    module->addItemNotification(ItemBannerEntry{const_cast<ItemType*>(check.resultType), 0, 20, false});
  markItemConstructed();
  // Reaching the cap raises an event: a weapon does so alone, armor only when its set is complete.
  // The item already has its new level when the set is examined.
  if (check.targetLevel >= cap)
  {
    if (check.resultType->isWeapon())
      queueOnPlayer(p_Context->player, kEventWeaponMaxed);
    else if (check.resultType->isArmor() && isItemSetComplete(check.resultType, p_Context->playerInventory.getLive(), ng))
      queueOnPlayer(p_Context->player, kEventArmorSetMaxed);
  }
  return true;
}

bool isUpgradeWithinCap(const ItemInstance* p_Item, int32_t p_Playthrough)
{
  if (p_Item == nullptr)
    return false;
  const ItemType* type = p_Item->getItemType();
  // The next level is one above the present one, but at least the entry level of the playthrough.
  // With a cap of 20, level 19 passes and level 20 fails; with an entry level of 11 and a cap of
  // 10, even a level 5 item fails.
  return getLevelCap(type, p_Playthrough) >= std::max(getEntryLevel(type, p_Playthrough), p_Item->getItemLevel() + 1);
}

void notifyNotEnoughMaterials()
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotificationById(kTextNotEnoughMaterials, Name32::Blank, 5.0f, true, Name32::Blank, false, 0u,
                                       Name32::Blank, Name32::Blank);
}
} // namespace Vantrel::VTHelper
