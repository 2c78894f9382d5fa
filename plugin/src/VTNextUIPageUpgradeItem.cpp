/*
 * Upgrades the item under the cursor when a hold completes, and previews the result beforehand.
 * The page plugs into CraftingPage, giving it the upgrade actions, a filter table and its own
 * answers for hover, readiness, details and hold completion. The level cap from capOf and the
 * target level from VTHelper::getUpgradeTargetLevel, both for the current playthrough, are the
 * shared basis of checks, colours and previews. After a successful upgrade the cell, status bar,
 * details and cost panel are refreshed before the next, shorter hold begins.
 */
#include "VTNextUIPageUpgradeItem.h"

#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTNextUICrafting.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageInput.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::ItemType;
using Tessel::Core::SoundSystem;

namespace
{
const Name32 kTextItemUpgraded(0xc66ca8f4u);
const Name32 kTextMaxLevelReached(0xc5cc0926u);

// clang-format off
const GridFilter kUpgradeFilters[] = {
  {Name32(0xc1773bb6u), 0u,          0u,     0x9002000u, 0u, 0x7u,    1u},
  {Name32(0xdbe9d241u), 0u,          0x2u,   0x9002000u, 0u, 0x8077u, 1u},
  {Name32(0x19cdac57u), 0x20000200u, 0x200u, 0x9002000u, 0u, 0x4007u, 1u},
  {Name32(0x4b8ea1abu), 0u,          0x10u,  0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x89fe82d8u), 0u,          0x20u,  0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x59ab9e88u), 0u,          0x40u,  0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0xf635ddb6u), 0u,          0x8u,   0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x68e01a63u), 0u,          0u,     0x9002000u, 0u, 0x7u,    1u},
};
// clang-format on

void notifyGeneric(Name32 p_Text, float p_Seconds)
{
  if (VantrelAppModule* module = Helper::getAppModule())
    module->addGenericNotificationById(p_Text, Name32::Blank, p_Seconds, true, Name32::Blank, false, 0u, Name32::Blank,
                                       Name32::Blank);
}
} // namespace

// The base gets the address of upgradeHoldTime, not its value, so later changes to the hold time
// are visible through it. The member is not yet initialised while the base is constructed, so the
// base constructor may keep the pointer but must not read through it.
UpgradeItemPage::UpgradeItemPage()
    : CraftingPage(ConfirmAction{kActionUpgradePressed, kActionUpgradeReleased, kActionUpgradeHold, VTHelper::Upgrade, '2',
                                 &upgradeHoldTime})
{
}

void UpgradeItemPage::init()
{
  initCraftingGrid(kUpgradeFilters, std::size(kUpgradeFilters), ShowEquippedMark | ShowUpgradeableMark, 5u, 5u);
  VT_CHECK_FILTER_COUNT(gridSetup, 8u);
}

void UpgradeItemPage::activate(Ref p_VideoShape)
{
  // Description and upgrade preview.
  activateCraftingPage(p_VideoShape, 40u);
}

// A null item is passed on as a null type, still with the current playthrough.
int32_t UpgradeItemPage::capOf(const ItemInstance* p_Item) const
{
  return VTHelper::getLevelCap(p_Item != nullptr ? p_Item->getItemType() : nullptr, playthrough());
}

void UpgradeItemPage::setTrackerColoursFor(const ItemInstance* p_Item)
{
  const int32_t target = VTHelper::getUpgradeTargetLevel(p_Item, playthrough());
  // Levels repeat in bands of ten: target 10 gives 9 % 10 + 1 = 10, and target 11 gives 10 % 10 +
  // 1 = 1. The target must be at least 1 for the result to stay within 1 to 10.
  tracker.progressColor = getMaterialTierColor(uint32_t((target - 1) % 10 + 1));
  // A default-constructed tracker supplies the standard warning and error colours, so only the
  // progress colour depends on the item.
  tracker.warningColor = ProgressTracker().warningColor;
  tracker.errorColor = ProgressTracker().errorColor;
}

void UpgradeItemPage::onItemHovered(ItemInstance* p_Item)
{
  // With no item under the cursor the tracker keeps the colours of the last one.
  if (p_Item != nullptr)
    setTrackerColoursFor(p_Item);
}

bool UpgradeItemPage::canOpenMaterialPanel(const ItemInstance* p_Item) const
{
  return p_Item != nullptr && p_Item->getItemLevel() < capOf(p_Item);
}

CraftingPage::Readiness UpgradeItemPage::getReadiness(ItemInstance* p_Item)
{
  Readiness readiness;
  if (context == nullptr)
    return readiness;
  const int32_t ng = playthrough();
  const VTHelper::CraftCheck check =
      VTHelper::isCraftingPossible(p_Item, context->playerStats.getLive(), context->materialItems, ng, VTHelper::Upgrade);
  // The entry level can lie above the item's next level. An item at level 3 with an entry level of
  // 11 is tested with max(11, 4) = 11, so it is able only if the cap is 11 or more.
  const bool able =
      std::max(VTHelper::getEntryLevel(p_Item->getItemType(), ng), p_Item->getItemLevel() + 1) <= capOf(p_Item) && check.enoughTechScrap;
  bool materials = check.enoughMaterials;
  // An item at its cap with short materials enters this case too; opening the panel then does
  // nothing.
  if (check.enoughTechScrap && !check.enoughMaterials)
  {
    const int32_t target = VTHelper::getUpgradeTargetLevel(p_Item, ng);
    // One result feeds both flags: ready can then be true although the materials themselves are
    // short, and convertible tells the caller that a conversion has to cover them.
    materials = readiness.convertible = coversByConversion(p_Item, target, VTHelper::getUpgradeMaterialCost(p_Item, target, ng));
  }
  readiness.ready = able && materials;
  return readiness;
}

void UpgradeItemPage::showItem(ItemInstance* p_Item, bool p_KeepDetails)
{
  setCategoryEnabled(kCategoryItemActions,
                     p_Item != nullptr && (p_Item->getItemType()->getItemFlags() & VTHelper::kItemFlagImplant) == 0u);
  updateInputLegend();
  PanelItemDetails* a = details(kWidgetDetailsA);
  PanelMaterialConversion* costs = panel();
  if (p_Item == nullptr)
  {
    // With p_KeepDetails set, the details and costs of the last item stay up while there is no
    // item.
    if (!p_KeepDetails)
    {
      clearDetails();
      if (costs != nullptr)
        costs->setItem(nullptr, VTHelper::Upgrade, false);
    }
    return;
  }
  const ItemType* type = p_Item->getItemType();
  if (a != nullptr)
  {
    // Armour shows the upgrade preview only; everything else its description as well.
    a->setDisplayFlags(type->isArmor() && (type->getItemFlags() & VTHelper::kItemFlagImplant) == 0u ? 8u : 40u);
    UI::Shape::setVisible(a->getPromptShape(), false);
  }
  const bool atCap = p_Item->getItemLevel() >= capOf(p_Item);
  if (costs != nullptr)
    costs->setItem(p_Item, VTHelper::Upgrade, atCap);
  if (a != nullptr)
  {
    // At the cap there is no next level to compare with, so the second item is null. Below it the
    // same item is passed twice, once at its current level and once at its target level.
    if (atCap)
      a->setItem(p_Item, p_Item->getItemLevel(), nullptr, 0, 0u);
    else
      a->setItem(p_Item, p_Item->getItemLevel(), p_Item, VTHelper::getUpgradeTargetLevel(p_Item, playthrough()), 1u);
    a->fadeVisible(true, true);
  }
}

bool UpgradeItemPage::checkUpgrade(ItemInstance* p_Item)
{
  if (context == nullptr || p_Item == nullptr)
    return false;
  // The cap is tested first, so an item at its cap gets only the maximum-level notice and no
  // shortage flashes.
  if (p_Item->getItemLevel() >= capOf(p_Item))
  {
    tracker.showWarning();
    notifyGeneric(kTextMaxLevelReached, 5.0f);
    SoundSystem::playUISound(kSoundRefused, false);
    return false;
  }
  const VTHelper::CraftCheck check =
      VTHelper::isCraftingPossible(p_Item, context->playerStats.getLive(), context->materialItems, playthrough(), VTHelper::Upgrade);
  flashShortages(check);
  // Both short: both notifications, tech scrap first, and the refusal twice.
  if (!check.enoughTechScrap)
    refuseForShortage(true);
  if (!check.enoughMaterials)
    refuseForShortage(false);
  return check.enoughTechScrap && check.enoughMaterials;
}

// Performs one upgrade per completed hold. A refusal by checkUpgrade returns false; once that
// check has passed, the result is true even if the upgrade itself fails. Each success cuts the
// next hold to 80 percent, but not below 0.1: 0.5 becomes 0.4, and 0.11 becomes 0.1.
bool UpgradeItemPage::completeHold(Ref p_Cell)
{
  ItemGridCell* cell = getGridCellData(p_Cell);
  ItemInstance* item = cell != nullptr ? cell->item : nullptr;
  if (item == nullptr || context == nullptr || !checkUpgrade(item))
    return false;
  // Evaluated afresh on each call, because the answer after the upgrade can differ from the one
  // before it.
  const auto possible = [this, item]() {
    return VTHelper::isCraftingPossible(item, context->playerStats.getLive(), context->materialItems, playthrough(),
                                        VTHelper::Upgrade)
        .enoughMaterials;
  };
  if (!possible())
    return true;
  // A failed upgrade goes back to the standard hold time and does not restart the hold.
  if (!VTHelper::upgradeItem(context, item))
  {
    applyHoldTime(kHoldTime, false);
    return true;
  }
  if (ItemGrid* itemGrid = grid())
    itemGrid->updateSingleGridCell(cell);
  refreshStatusBar(true);
  showItem(item, false);
  announceCrafted(kTextItemUpgraded, *item);
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UINext::UpgradeItemPage::handleInputAction", __LINE__, 0,
                                                        "Item upgraded");
  if (PanelMaterialConversion* costs = panel())
    costs->setItem(item, VTHelper::Upgrade, item->getItemLevel() == capOf(item));
  // The item now has a new target level, so the colour is worked out again: moving from target 10
  // to 11 changes the tier from 10 to 1. Without materials for another upgrade the tracker is
  // reset instead.
  if (possible())
    setTrackerColoursFor(item);
  else
    tracker.reset();
  finishCrafting(*cell, item);
  // Also after the upgrade that reaches the cap: holding on levels again, faster each time.
  applyHoldTime(std::max(upgradeHoldTime * 0.8f, 0.1f), true);
  return true;
}

// Moves the previewed level by p_Step within the range from the target level to the cap. With
// target 5, offset 2 and cap 8, a step of 1 gives 8 and is taken; another gives 9, so the offset
// stays at 3. A refused step still redraws the details and plays the sound.
void UpgradeItemPage::previewLevel(int32_t p_Step)
{
  ItemInstance* item = browsedItem();
  if (item == nullptr || context == nullptr)
    return;
  const int32_t target = VTHelper::getUpgradeTargetLevel(item, playthrough());
  const int32_t next = target + previewLevelOffset + p_Step;
  if (target <= next && next <= capOf(item))
    previewLevelOffset += p_Step;
  const int32_t shown = target + previewLevelOffset;
  const ItemInstance* worn = VTHelper::getComparisonItem(item, *context);
  if (PanelItemDetails* a = details(kWidgetDetailsA))
  {
    a->setDisplayFlags(201u);
    a->setItem(item, item->getItemLevel(), item, shown, 1u);
  }
  if (PanelItemDetails* b = details(kWidgetDetailsB))
  {
    b->setDisplayFlags(85u);
    // With nothing worn to compare, the worn side is null at level 0.
    b->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, item, shown, 2u);
  }
  SoundSystem::playUISound(kSoundMenuMove, false);
}

void UpgradeItemPage::fillComparison(bool p_Opening)
{
  // Closing leaves details A as it was.
  if (!p_Opening || context == nullptr)
    return;
  ItemInstance* item = hoveredItem();
  const ItemInstance* worn = VTHelper::getComparisonItem(item, *context);
  // Details A only changes its display flags and keeps the item it already shows.
  if (PanelItemDetails* a = details(kWidgetDetailsA))
    a->setDisplayFlags(133u);
  if (PanelItemDetails* b = details(kWidgetDetailsB))
  {
    b->setDisplayFlags(85u);
    // Compares at the plain target level; previewLevelOffset is not added here as it is in
    // previewLevel.
    b->setItem(worn, worn != nullptr ? worn->getItemLevel() : 0, item,
               item != nullptr ? VTHelper::getUpgradeTargetLevel(item, playthrough()) : 0, 2u);
  }
}
} // namespace Vantrel::UINext
