/*
 * Works out what items cost in tech scrap and materials, decides whether the player can trade,
 * craft or upgrade, and carries out purchases, sales and the consumption of items. Prices start
 * from an item's own data and are scaled by level; the playthrough number moves the entry levels,
 * level caps and some material amounts. For trades, isItemTradePossible gets the price and lets
 * pay work out the balances that would remain, and buyItem and sellItem then write those balances
 * to the player. Material stocks live in a table with a row per level and a column per item
 * category.
 */
#include "VTNextUITradeRules.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselFoundationAssert.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTNextUIItemImages.h"
#include "VTNextUITextFormat.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;

namespace
{
// Curve selectors for ItemUpgrade::scaleByLevel. Buying, selling and an item's worth use the price
// curve, upgrades use the gear or the implant curve, and construction uses the gear curve.
constexpr uint8_t kPriceCurve = 4u;
constexpr uint8_t kGearUpgradeCurve = 8u;
constexpr uint8_t kImplantUpgradeCurve = 2u;
// buyItem compares against the whole mask, so a type counts only if it carries all of these bits.
constexpr uint32_t kStackLimitedFlags = 0x24000800u;
const Name32 kQuestTraderStatistics(0xf1812150u);
const Name32 kVarTechScrapSpent(0x2354afaeu);
const Name32 kTextItemLimitReached(0xa2914912u);
const Name32 kTextItemBought(0xcaac42b1u);
const Name32 kTextNotEnoughTechScrap(0x6b96a9cdu);
const Name32 kTextTechScraps(0x499d1d63u);
const Name32 kItemIconAtlas("vt_ui_items");
const Name32 kMenuIconAtlas("vt_ui_next");
const Name32 kTechScrapIcon("icon_char_techscrap");
// The material category flags in the table's column order, and the order in which a type's
// flags choose its category.
constexpr uint32_t kCategoryColumnFlags[6] = {kItemFlagWeapon, kItemFlagHead, kItemFlagBody,
                                              kItemFlagArms,   kItemFlagLegs, kItemFlagImplant};

void logLine(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// Gives the type's data as T only when the stored type name equals T's own, which is what makes
// the static_cast valid. A null type, missing data or data of another kind all give null, so
// callers can try one kind after another without checks of their own.
template <typename T>
const T* dataOf(const ItemType* p_Type)
{
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

const ItemType* typeOf(const ItemInstance* p_Item) { return p_Item != nullptr ? p_Item->getItemType() : nullptr; }

bool isImplantType(const ItemType* p_Type) { return p_Type != nullptr && (p_Type->getItemFlags() & kItemFlagImplant) != 0u; }

// The upgrade curve and the crafting cost of the weapon, armour or implant data; false for
// other kinds.
struct CostData
{
  // Points into the item type's data, so it must not be kept longer than that type.
  const ItemUpgradeList* upgrades = nullptr;
  int32_t craftingCost = 0;
  int32_t craftingMaterialCost = 0;
  int32_t maxUpgradeMaterialCost = 0;
  // Chooses the upgrade curve, and also decides whether a plan's product has construction costs at
  // all.
  bool weaponOrArmor = false;
};
bool costDataOf(const ItemType* p_Type, CostData& p_Out)
{
  if (const auto* weapon = dataOf<ItemDataWeapon>(p_Type))
  {
    p_Out = {&weapon->getUpgrades(), weapon->getDesc().CraftingCost, weapon->getDesc().CraftingMaterialCost,
             weapon->getDesc().MaxUpgradeMaterialCost, true};
    return true;
  }
  if (const auto* armor = dataOf<ItemDataArmorPiece>(p_Type))
  {
    // The armour data's crafting value (0xc02033cc) is its upgrade material amount.
    p_Out = {&armor->getUpgrades(), armor->getDesc().CraftingCost, armor->getDesc().CraftingMaterialCost, armor->getDesc().CraftingValue,
             true};
    return true;
  }
  if (const auto* implant = dataOf<ItemDataImplant>(p_Type))
  {
    p_Out = {&implant->getUpgrades(), implant->getDesc().CraftingCost, implant->getDesc().CraftingMaterialCost,
             implant->getDesc().MaxUpgradeMaterialCost, false};
    return true;
  }
  return false;
}

// The row of the material of level L: max(L - 1, 0), at most the table's last row.
uint32_t materialRow(int32_t p_Level, const char* p_Function)
{
  const uint32_t row = static_cast<uint8_t>(std::max(p_Level - 1, 0));
  if (row >= UINext::kMaterialTierCount)
  {
    // Reading past the table would take another tier's material; the highest tier stands in.
    logLine(p_Function, __LINE__, 3,
            "Material level " + Tessel::Foundation::StringUtil::toString(static_cast<int>(p_Level)) +
                " is above the material table; using tier 20");
    return UINext::kMaterialTierCount - 1u;
  }
  return row;
}

// Units of DroneAmmoItem one unit of the type gives; 0 for a type outside the ammunition.
uint32_t ammoUnitsOf(Name32 p_Type)
{
  if (p_Type == kDroneAmmoItem)
    return 1u;
  // The two arrays are parallel: the pack at index i holds the number of units at index i.
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    if (kDroneAmmoPacks[i] == p_Type)
      return kDroneAmmoPackUnits[i];
  }
  return 0u;
}

// Drops the fraction toward zero, so a price of 99.9 counts as 99.
int32_t truncateToInt(float p_Value) { return static_cast<int32_t>(p_Value); }
} // namespace

// Computes the balances after a payment without changing the stats. The banked pool pays first and
// the carried pool covers the rest. With 500 carried, 200 banked and a cost of 300, the bank falls
// to -100, so 400 carried and 0 banked remain. A cost of 800 would leave -100 carried and is not
// affordable. A negative cost, as in a sale, raises the banked pool.
Payment pay(const CharacterStatsComponent* p_Stats, int32_t p_Cost)
{
  Payment payment;
  if (p_Stats == nullptr)
    return payment;
  payment.currentAfter = truncateToInt(p_Stats->getCurrentExperience());
  payment.bankedAfter = truncateToInt(p_Stats->getBankedExperience() - static_cast<float>(p_Cost));
  if (payment.bankedAfter < 0)
  {
    payment.currentAfter += payment.bankedAfter;
    payment.bankedAfter = 0;
  }
  payment.affordable = payment.currentAfter >= 0;
  return payment;
}

// Implants start at level 1 in any playthrough. Other items start at 1 in playthrough 0 and at 11
// from playthrough 1 on.
int32_t getEntryLevel(const ItemType* p_Type, int32_t p_Playthrough)
{
  if (isImplantType(p_Type))
    return 1;
  return truncateToInt(std::fmin(static_cast<float>(p_Playthrough), 1.0f) * 10.0f + 1.0f);
}

// The cap is 5 for implants and 10 for other types in playthrough 0, and 10 and 20 from
// playthrough 1 on. Higher playthroughs do not raise it further.
int32_t getLevelCap(const ItemType* p_Type, int32_t p_Playthrough)
{
  return truncateToInt(std::fmin(static_cast<float>(p_Playthrough + 1), 2.0f) * (isImplantType(p_Type) ? 5.0f : 10.0f));
}

// Selects the price rule for an action. A positive result is what the player pays and a negative
// one what the player receives. A null item or an action not listed costs nothing.
int32_t getTechScrapCost(const ItemInstance* p_Item, int32_t p_Level, int32_t p_Action, int32_t p_Playthrough)
{
  if (p_Item == nullptr)
    return 0;
  const ItemType* type = p_Item->getItemType();
  switch (p_Action)
  {
  case Value:
  {
    // Keeps level 0 items from being scaled below the first level.
    const int32_t level = std::max(p_Level, 1);
    if (const auto* weapon = dataOf<ItemDataWeapon>(type))
      return truncateToInt(
          ItemUpgrade::scaleByLevel(weapon->getUpgrades(), static_cast<float>(p_Item->getValue()), level, kPriceCurve));
    if (const auto* armor = dataOf<ItemDataArmorPiece>(type))
      return truncateToInt(ItemUpgrade::scaleByLevel(armor->getUpgrades(), static_cast<float>(armor->getDesc().CraftingCost),
                                                     level, kPriceCurve));
    // Implants take this flat value as well, whereas getBuyPrice scales their crafting cost by
    // level.
    return p_Item->getValue();
  }
  case Upgrade:
    return getUpgradeTechScrapCost(type, p_Level, p_Item->getItemLevel());
  case Repair:
    return p_Item->getRepairCost();
  case Construct:
    return getConstructTechScrapCost(type, p_Level);
  case Buy:
    return getBuyPrice(p_Item, p_Level);
  case Sell:
    // Negated, so that pay adds the amount to the banked pool. Buying and selling at the same
    // level therefore use the same price.
    return -getBuyPrice(p_Item, p_Level);
  default:
    return 0;
  }
}

// The counterpart of getTechScrapCost for materials. Buying and selling fall to the default case,
// as trades cost no materials.
uint32_t getMaterialCost(const ItemInstance* p_Item, int32_t p_Level, int32_t p_Action, int32_t p_Playthrough)
{
  if (p_Item == nullptr)
    return 0u;
  switch (p_Action)
  {
  case Value:
    return p_Item->getMaterialValue();
  case Upgrade:
    return static_cast<uint32_t>(getUpgradeMaterialCost(p_Item, p_Level, p_Playthrough));
  case Repair:
    return p_Item->getMaterialRepairCost();
  case Construct:
    return static_cast<uint32_t>(getConstructionMaterialCost(p_Item->getItemType(), p_Level, p_Playthrough));
  default:
    return 0u;
  }
}

// The base that is scaled differs by kind: a weapon uses the value of the instance, armour and
// implants the crafting cost of their type. Any other item has a flat price that ignores p_Level.
int32_t getBuyPrice(const ItemInstance* p_Item, int32_t p_Level)
{
  if (p_Item == nullptr)
    return 0;
  const ItemType* type = p_Item->getItemType();
  if (const auto* weapon = dataOf<ItemDataWeapon>(type))
    return truncateToInt(
        ItemUpgrade::scaleByLevel(weapon->getUpgrades(), static_cast<float>(p_Item->getValue()), p_Level, kPriceCurve));
  if (const auto* armor = dataOf<ItemDataArmorPiece>(type))
    return truncateToInt(ItemUpgrade::scaleByLevel(armor->getUpgrades(), static_cast<float>(armor->getDesc().CraftingCost),
                                                   p_Level, kPriceCurve));
  if (const auto* implant = dataOf<ItemDataImplant>(type))
    return truncateToInt(ItemUpgrade::scaleByLevel(implant->getUpgrades(),
                                                   static_cast<float>(implant->getDesc().CraftingCost), p_Level, kPriceCurve));
  return p_Item->getValue();
}

int32_t getUpgradeTechScrapCost(const ItemType* p_Type, int32_t p_TargetLevel, int32_t p_CurrentLevel)
{
  CostData data;
  if (!costDataOf(p_Type, data))
    return 0;
  const uint8_t curve = data.weaponOrArmor ? kGearUpgradeCurve : kImplantUpgradeCurve;
  const float base = static_cast<float>(data.craftingCost);
  // An upgrade costs the difference between two points on the curve: if the target level stands at
  // 900 and the current one at 700, the price is 200. Each point is cut to a whole number before
  // subtracting, so several single steps cost the same in total as one jump.
  return truncateToInt(ItemUpgrade::scaleByLevel(*data.upgrades, base, p_TargetLevel, curve)) -
         truncateToInt(ItemUpgrade::scaleByLevel(*data.upgrades, base, p_CurrentLevel, curve));
}

// p_PlanType is the plan, but the cost comes from the item it produces. The result is 0 when there
// is no plan data, when the product does not exist, or when it is neither weapon nor armour.
int32_t getConstructTechScrapCost(const ItemType* p_PlanType, int32_t p_Level)
{
  const auto* plan = dataOf<ItemDataConstructionPlan>(p_PlanType);
  if (plan == nullptr)
    return 0;
  const ItemType* product = ItemTypeManager::getInstance()->getByName(plan->getDesc().ItemTypeName);
  CostData data;
  if (product == nullptr || !costDataOf(product, data) || !data.weaponOrArmor)
    return 0;
  return truncateToInt(
      ItemUpgrade::scaleByLevel(*data.upgrades, static_cast<float>(data.craftingCost), p_Level, kGearUpgradeCurve));
}

int32_t getUpgradeMaterialCost(const ItemInstance* p_Item, int32_t p_TargetLevel, int32_t p_Playthrough)
{
  const ItemType* type = typeOf(p_Item);
  CostData data;
  if (!costDataOf(type, data))
    return 0;
  const float implantFactor = isImplantType(type) ? 5.0f : 10.0f;
  // Tells whether an item still comes from an earlier playthrough and is about to jump to the
  // entry level of this one. In playthrough 1 the bound for a weapon is 10, so a level 8 weapon
  // going to level 11 pays double, 6 instead of 3. A level 12 weapon pays the plain 3. In
  // playthrough 0 the bound is 0 and the plain amount applies.
  const int32_t bound = truncateToInt(std::fmin(static_cast<float>(p_Playthrough), 2.0f) * implantFactor);
  if (p_Item->getItemLevel() < bound && p_TargetLevel == getEntryLevel(type, p_Playthrough))
    return truncateToInt(static_cast<float>(data.maxUpgradeMaterialCost) *
                         std::fmin(static_cast<float>(p_Playthrough + 1), 2.0f));
  return data.maxUpgradeMaterialCost;
}

int32_t getConstructionMaterialCost(const ItemType* p_PlanType, int32_t p_Level, int32_t p_Playthrough)
{
  const auto* plan = dataOf<ItemDataConstructionPlan>(p_PlanType);
  const ItemType* product = plan != nullptr ? ItemTypeManager::getInstance()->getByName(plan->getDesc().ItemTypeName) : nullptr;
  CostData data;
  if (product == nullptr || !costDataOf(product, data) || !data.weaponOrArmor)
    return 0;
  // Three times as much from the second playthrough on; the level does not change it.
  const int32_t amount = data.craftingMaterialCost;
  // An amount of 4 stays 4 in playthrough 0 and becomes 4 + 8 = 12 from playthrough 1 on.
  return amount + static_cast<int32_t>(static_cast<float>(amount) * 2.0f * std::fmin(static_cast<float>(p_Playthrough), 1.0f));
}

int32_t getConstructedItemLevel(const ItemType* p_Type, int32_t p_Playthrough) { return getEntryLevel(p_Type, p_Playthrough); }

// Aims for the next level, lifted to the playthrough's entry level and held at its cap. A level 4
// weapon goes to 5 in playthrough 0 but straight to 11 in playthrough 1. At level 20 the cap gives
// 20 again, so there is no step left to take.
int32_t getUpgradeTargetLevel(const ItemInstance* p_Item, int32_t p_Playthrough)
{
  const ItemType* type = typeOf(p_Item);
  const int32_t level = p_Item != nullptr ? p_Item->getItemLevel() : 0;
  return std::min(getLevelCap(type, p_Playthrough), std::max(getEntryLevel(type, p_Playthrough), level + 1));
}

// Returns -1 when no flag matches. The result is used as a table column, so callers must test for
// that first.
int32_t getMaterialCategory(uint32_t p_TypeFlags)
{
  // Weapon, head, body, arms, legs, implant: the first the flags carry.
  for (int32_t column = 0; column < 6; ++column)
  {
    if ((p_TypeFlags & kCategoryColumnFlags[column]) != 0u)
      return column;
  }
  return -1;
}

// Only reads what the table holds at present: an empty slot counts as 0 and, unlike in
// getMaterialItemInstance, does not cause the materials to be collected.
int32_t getMaterialCount(const MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Level)
{
  const int32_t column = getMaterialCategory(p_TypeFlags);
  if (column < 0)
    return 0;
  const ItemInstance* item = p_Table[materialRow(p_Level, "Vantrel::VTHelper::getMaterialCount")][column].get();
  return item != nullptr ? static_cast<int32_t>(item->getQuantity()) : 0;
}

ItemInstance* getMaterialItemInstance(MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Level)
{
  const int32_t column = getMaterialCategory(p_TypeFlags);
  if (column < 0)
    return nullptr;
  const uint32_t row = materialRow(p_Level, "Vantrel::VTHelper::getMaterialItemInstance");
  if (!p_Table[row][column])
  {
    // An empty slot triggers a fresh collection only if the table is the menu context's own,
    // because collectMaterialItems works on the context and could not fill another table. The slot
    // may still be empty afterwards, so the result can be null.
    if (UINext::MenuContext* context = UINext::getMenuContext(); context != nullptr && &context->materialItems == &p_Table)
    {
      Helper::ensureGameObjectCache(*context);
      context->collectMaterialItems();
    }
  }
  ItemInstance* item = p_Table[row][column].get();
  return item;
}

void setMaterialCount(MaterialTable& p_Table, uint32_t p_TypeFlags, int32_t p_Tier, int32_t p_Count)
{
  const int32_t column = getMaterialCategory(p_TypeFlags);
  if (column < 0)
    return;
  // Tier 1 is row 0. Tiers outside the table are moved to its first or last row without a log
  // entry, unlike in materialRow.
  const uint32_t row = static_cast<uint32_t>(std::clamp(p_Tier - 1, 0, int32_t(UINext::kMaterialTierCount) - 1));
  if (ItemInstance* material = p_Table[row][column].get())
  {
    // The whole count is carried: nothing of it stays banked.
    material->setQuantity(static_cast<uint32_t>(std::max(p_Count, 0)));
    material->setBankQuantity(0u);
  }
}

uint8_t getHighestOwnedMaterialLevel(UINext::MenuContext& p_Context, const ItemInstance* p_Item)
{
  // Has to run before the playthrough number and the material table are read from the context.
  Helper::ensureGameObjectCache(p_Context);
  const ItemType* type = typeOf(p_Item);
  if (type == nullptr)
    return 0u;
  uint8_t highest = 0u;
  const int32_t cap = getLevelCap(type, p_Context.playthroughNumber);
  // Starts one above the entry level and runs through to the cap even past gaps: with materials of
  // levels 3 and 6 the result is 6. A result of 0 means that none is owned.
  for (int32_t level = getEntryLevel(type, p_Context.playthroughNumber) + 1; level <= cap; ++level)
  {
    const ItemInstance* material = getMaterialItemInstance(p_Context.materialItems, type->getItemFlags(), level);
    if (material != nullptr && material->getQuantity() > 0u)
      highest = static_cast<uint8_t>(level);
  }
  return highest;
}

TradeCheck isItemTradePossible(const ItemInstance* p_Item, const CharacterStatsComponent* p_Stats, int32_t p_Playthrough,
                               int32_t p_Action)
{
  TradeCheck check;
  if (!TESSEL_FATAL_ASSERT(p_Action == Buy || p_Action == Sell, "Function only for buying and selling actions."))
    return check;
  if (p_Item == nullptr || p_Item->getQuantity() == 0u)
    return check;
  const Payment payment = pay(p_Stats, getTechScrapCost(p_Item, p_Item->getItemLevel(), p_Action, p_Playthrough));
  check.currentAfter = payment.currentAfter;
  check.bankedAfter = payment.bankedAfter;
  check.possible = payment.affordable && p_Stats != nullptr;
  // Only the flag changes for an equipped item; the balances stay filled in.
  if (p_Action == Sell && p_Item->isEquipped())
    check.possible = false;
  return check;
}

// Reports tech scrap and materials separately, so the caller can tell which of them is lacking.
// For Upgrade p_Item is the item itself, for Construct it is the plan, and resultType is then the
// product. An early return leaves the later fields at their defaults.
CraftCheck isCraftingPossible(const ItemInstance* p_Item, const CharacterStatsComponent* p_Stats,
                              const MaterialTable& p_Table, int32_t p_Playthrough, int32_t p_Action)
{
  CraftCheck check;
  if (!TESSEL_FATAL_ASSERT(p_Action == Upgrade || p_Action == Construct, "Function only for crafting and upgrading."))
    return check;
  if (p_Item == nullptr)
    return check;
  check.resultType = p_Item->getItemType();
  check.targetLevel = getUpgradeTargetLevel(p_Item, p_Playthrough);
  if (p_Action == Construct)
  {
    // Level 0 marks a plan that is still locked; buyItem raises it to 1.
    if (p_Item->getItemLevel() == 0)
      return check;
    check.planUnlocked = true;
    const auto* plan = dataOf<ItemDataConstructionPlan>(p_Item->getItemType());
    const ItemType* product = plan != nullptr ? ItemTypeManager::getInstance()->getByName(plan->getDesc().ItemTypeName) : nullptr;
    if (product == nullptr)
      return check;
    check.resultType = product;
    check.targetLevel = getConstructedItemLevel(product, p_Playthrough);
  }
  // The plan is passed on here, not the product, because the construction cost functions find the
  // product through the plan themselves.
  const Payment payment = pay(p_Stats, getTechScrapCost(p_Item, check.targetLevel, p_Action, p_Playthrough));
  check.currentAfter = payment.currentAfter;
  check.bankedAfter = payment.bankedAfter;
  check.enoughTechScrap = payment.affordable && p_Stats != nullptr;
  const int32_t need = static_cast<int32_t>(getMaterialCost(p_Item, check.targetLevel, p_Action, p_Playthrough));
  // Stock is looked up by the category of the result, which for a plan is that of its product.
  // Needing 3 and holding 2 leaves -1, so materialsLeft also tells how many are missing.
  const int32_t have = getMaterialCount(p_Table, check.resultType->getItemFlags(), check.targetLevel);
  check.materialsLeft = have - need;
  check.enoughMaterials = check.materialsLeft >= 0;
  return check;
}

const ItemType* getItemTypeFromBlueprintType(const ItemType* p_PlanType)
{
  const auto* plan = dataOf<ItemDataConstructionPlan>(p_PlanType);
  if (!TESSEL_FATAL_ASSERT(plan != nullptr, "Construction plan without plan data"))
    return nullptr;
  const Name32 productName = plan->getDesc().ItemTypeName;
  const ItemType* product = ItemTypeManager::getInstance()->getByName(productName);
  // The missing product is logged, and null is still returned, so callers must check the result.
  if (product == nullptr)
    logLine("Vantrel::VTHelper::getItemTypeFromBlueprintType", __LINE__, 4,
            productName.toString() + " is referenced by blueprint, but does not exist.");
  return product;
}

bool isBlueprintAlreadyConstructed(const ItemType* p_PlanType, const InventoryComponent* p_Inventory)
{
  const auto* plan = dataOf<ItemDataConstructionPlan>(p_PlanType);
  if (plan == nullptr || p_Inventory == nullptr)
    return false;
  const Name32 productName = plan->getDesc().ItemTypeName;
  const ItemType* product = ItemTypeManager::getInstance()->getByName(productName);
  if (product == nullptr)
  {
    logLine("Vantrel::VTHelper::isBlueprintAlreadyConstructed", __LINE__, 4,
            productName.toString() + " is referenced by blueprint, but does not exist.");
    return false;
  }
  uint32_t count = 0u;
  for (const Ptr<ItemInstance>& item : p_Inventory->getItems())
    count += item->getItemTypeName() == product->getName() ? 1u : 0u;
  // Arms and legs are worn in pairs, so their plan counts as done only when two of the product are
  // held. One finished arm still allows another to be built.
  const bool pair = (product->getItemFlags() & (kItemFlagArms | kItemFlagLegs)) != 0u;
  return count >= (pair ? 2u : 1u);
}

bool isItemAlreadyOwned(const ItemType* p_Type, const InventoryComponent* p_Inventory)
{
  if (p_Type == nullptr || p_Inventory == nullptr)
    return false;
  // A held plan counts as owned only at level 1. At level 0 it is reported as not owned, which
  // agrees with buyItem letting the player purchase it.
  if ((p_Type->getItemFlags() & kItemFlagConstructionPlan) != 0u)
  {
    if (Ptr<ItemInstance> held = p_Inventory->getItem(p_Type->getName()))
      return held->getItemLevel() == 1;
  }
  if ((p_Type->getItemFlags() & (kItemFlagArms | kItemFlagLegs)) == 0u)
    return p_Inventory->hasItem(p_Type);
  uint32_t found = 0u;
  for (const Ptr<ItemInstance>& item : p_Inventory->getItems())
  {
    // The counter rises only when the type matches, and the second match ends the search. A single
    // arm or leg piece is therefore not yet reported as owned.
    if (item->getItemType() == p_Type && ++found == 2u)
      return true;
  }
  return false;
}

// Buys an item from p_Source for the player. The refusals come before the first change, so a false
// result means that neither the player's pools nor the two inventories were altered. A plan
// already held at level 1 cannot be bought again.
bool buyItem(UINext::MenuContext* p_Context, InventoryComponent* p_Source, ItemInstance* p_Item, uint32_t p_Quantity,
             bool p_NoStatistics)
{
  if (!TESSEL_FATAL_ASSERT(p_Context != nullptr, "nullptr"))
    return false;
  InventoryComponent* inventory = p_Context->playerInventory.getLive();
  CharacterStatsComponent* stats = p_Context->playerStats.getLive();
  if (!TESSEL_FATAL_ASSERT(inventory != nullptr, "nullptr") || !TESSEL_FATAL_ASSERT(stats != nullptr, "nullptr") ||
      !TESSEL_FATAL_ASSERT(p_Source != nullptr, "nullptr") || !TESSEL_FATAL_ASSERT(p_Item != nullptr, "nullptr"))
    return false;
  ItemType* type = p_Item->getItemType();
  if (type == nullptr)
    return false;
  const TradeCheck trade = isItemTradePossible(p_Item, stats, p_Context->playthroughNumber, Buy);

  // A held locked plan is unlocked by its purchase; it must be affordable like anything else,
  // or the payment below would leave the carried pool negative.
  Ptr<ItemInstance> heldPlan =
      (type->getItemFlags() & kItemFlagConstructionPlan) != 0u ? inventory->getItem(type->getName()) : Ptr<ItemInstance>();
  const bool gate = heldPlan ? (heldPlan->getItemLevel() == 0 && trade.possible) : trade.possible;

  const uint32_t packUnits = ammoUnitsOf(type->getName());
  if (packUnits != 0u || (type->getItemFlags() & kStackLimitedFlags) == kStackLimitedFlags)
  {
    // Ammunition packs are not stocked as such, so the limit is compared with the drone ammunition
    // the player holds. With 45 held, a pack of 10 and a limit of 50, the sum of 55 is refused,
    // while exactly 50 is allowed. A limit of 0 means that there is none.
    const Name32 target = packUnits != 0u ? kDroneAmmoItem : type->getName();
    const uint32_t units = std::max(packUnits, 1u);
    if (type->getStackable() && type->getStackLimit() != 0u)
    {
      const Ptr<ItemInstance> held = inventory->getItem(target);
      const uint32_t have = held ? held->getTotalQuantity() : 0u;
      if (type->getStackLimit() < units + have)
        return false;
    }
  }
  if (!gate)
    return false;

  // Writes the balances worked out by the check above. From here on the purchase is not refused
  // any more.
  stats->setCurrentExperience(static_cast<float>(trade.currentAfter));
  stats->setBankedExperience(static_cast<float>(trade.bankedAfter));

  Name32 given = type->getName();
  uint32_t count = p_Quantity;
  if (packUnits != 0u)
  {
    given = kDroneAmmoItem;
    // Converts packs into single units: 3 packs of 10 add 30.
    count = p_Quantity * packUnits;
  }
  // Unlocking raises the level of the plan the player already has, so no second copy is added. A
  // plan not held before is added at level 1 and is usable right away.
  if (heldPlan)
    heldPlan->setItemLevel(1);
  else
  {
    const bool plan = (type->getItemFlags() & kItemFlagConstructionPlan) != 0u;
    inventory->addItem(given, count, true, false, false, false, p_Item->getDurability(), plan ? 1 : p_Item->getItemLevel(),
                       -1, 0);
  }
  // An item that was bought back belongs to the player again, so it loses the mark that sellItem
  // gave it.
  if (Ptr<ItemInstance> received = inventory->getItem(given))
    received->setInstanceFlags(received->getInstanceFlags() & ~kInstanceFlagBuyBack);

  if (!p_NoStatistics)
  {
    Quest* quest = QuestManager::getInstance()->getByName(kQuestTraderStatistics);
    // The statistic is optional: if the quest or its variable is missing, the purchase still goes
    // through.
    if (quest != nullptr && quest->hasCustomVariable(kVarTechScrapSpent))
      quest->setCustomVariableFloat(kVarTechScrapSpent, quest->getCustomVariableFloat(kVarTechScrapSpent) +
                                                            static_cast<float>(getBuyPrice(p_Item, p_Item->getItemLevel())));
  }

  // A stackable item of the trader's own stock is never used up.
  if (!type->getStackable() || (p_Item->getInstanceFlags() & kInstanceFlagBuyBack) != 0u)
  {
    // The removal comes last, because price, durability and flags are still read from p_Item above
    // and the item may not outlive it.
    const Name32 name = type->getName();
    const int32_t level = p_Item->getItemLevel();
    p_Source->removeItem(name, p_Quantity, false, level);
  }
  return true;
}

bool sellItem(UINext::MenuContext* p_Context, ItemInstance* p_Item, uint32_t p_Quantity)
{
  if (!TESSEL_FATAL_ASSERT(p_Context != nullptr, "nullptr"))
    return false;
  InventoryComponent* inventory = p_Context->playerInventory.getLive();
  CharacterStatsComponent* stats = p_Context->playerStats.getLive();
  if (!TESSEL_FATAL_ASSERT(inventory != nullptr, "nullptr") || !TESSEL_FATAL_ASSERT(stats != nullptr, "nullptr") ||
      !TESSEL_FATAL_ASSERT(p_Item != nullptr, "nullptr"))
    return false;
  if (p_Context->traderInventory.getLive() == nullptr)
    return false;
  InventoryComponent* buyBack = p_Context->buyBackInventory.getLive();
  if (buyBack == nullptr)
  {
    // Without a buy-back inventory the units would vanish after being paid for.
    logLine("Vantrel::VTHelper::sellItem", __LINE__, 3, "The trader has no buy-back inventory; nothing is sold");
    return false;
  }
  // Balances, name, durability and level are taken before the removal, since p_Item may be gone
  // afterwards. They are needed for the payment and for the copy that goes to the buy-back
  // inventory.
  const TradeCheck trade = isItemTradePossible(p_Item, stats, p_Context->playthroughNumber, Sell);
  const Name32 name = p_Item->getItemTypeName();
  const float durability = p_Item->getDurability();
  const int32_t level = p_Item->getItemLevel();
  // Removal comes before payment, so a failed removal gives the player no tech scrap.
  if (!inventory->removeItem(name, p_Quantity, false, level))
    return false;
  stats->setCurrentExperience(static_cast<float>(trade.currentAfter));
  stats->setBankedExperience(static_cast<float>(trade.bankedAfter));
  buyBack->addItem(name, p_Quantity, false, false, false, false, durability, level, -1, 0);
  // The mark makes buyItem take these units out of the trader's stock again, even if the type is
  // stackable.
  if (Ptr<ItemInstance> unit = buyBack->getItem(name))
    unit->setInstanceFlags(unit->getInstanceFlags() | kInstanceFlagBuyBack);
  return true;
}

void notifyItemLimitReached()
{
  // Without an application module the notice is dropped silently.
  if (VantrelAppModule* module = appModule())
    module->addGenericNotificationById(kTextItemLimitReached, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u,
                                       Name32::Blank, Name32::Blank);
}

void notifyNotEnoughTechScrap()
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotificationById(kTextNotEnoughTechScrap, Name32::Blank, 5.0f, true, Name32::Blank, false, 0u,
                                       Name32::Blank, Name32::Blank);
}

int32_t getTotalTechScrap(const CharacterStatsComponent* p_Stats)
{
  if (p_Stats == nullptr)
    return 0;
  // The pools are added before the fraction is cut: 10.6 and 5.6 give 16, where cutting each first
  // would give 15.
  return static_cast<int32_t>(p_Stats->getCurrentExperience() + p_Stats->getBankedExperience());
}

int32_t getItemWorth(const ItemInstance* p_Item, int32_t p_Level)
{
  // The playthrough has no influence on an item's worth, so 0 is passed.
  return getTechScrapCost(p_Item, p_Level, Value, 0);
}

bool consumeItemForTechScrap(ItemInstance* p_Item, InventoryComponent* p_Inventory, CharacterStatsComponent* p_Stats,
                             int32_t p_Playthrough)
{
  if (p_Item == nullptr || p_Inventory == nullptr || p_Stats == nullptr)
    return false;
  // The worth is read while the item still exists. It goes to the carried pool, whereas a sale
  // adds to the banked one.
  const int32_t worth = getItemWorth(p_Item, p_Item->getItemLevel());
  p_Stats->setCurrentExperience(static_cast<float>(worth + static_cast<int32_t>(p_Stats->getCurrentExperience())));
  // A stack's last unit goes with its item: no empty stack stays behind.
  if (!p_Item->getItemType()->getStackable() || (p_Item->getInstanceFlags() & kInstanceFlagUnstacked) != 0u ||
      p_Item->getQuantity() <= 1u)
  {
    const ItemInstanceList& items = p_Inventory->getItems();
    // The search compares pointers, so exactly this item is removed and not another one of the
    // same type.
    const auto found = std::find_if(items.begin(), items.end(), [p_Item](const Ptr<ItemInstance>& p_Own) { return p_Own.get() == p_Item; });
    // Passes a Ptr of its own instead of the entry in the list, because the removal may change
    // that list.
    if (found != items.end())
      p_Inventory->removeItem(Ptr<ItemInstance>(*found));
  }
  else
    p_Item->setQuantity(p_Item->getQuantity() - 1u);
  return true;
}

void notifyItemBought(const ItemType* p_Type)
{
  VantrelAppModule* module = appModule();
  if (module == nullptr || p_Type == nullptr)
    return;
  // A type of all three of these kinds is shown without a background: an undefined name, not a
  // blank one, so that the list does not put its default one behind it.
  constexpr uint32_t kNoBackgroundKinds = 0x400u | 0x400000u | 0x200000u;
  const Name32 background = (p_Type->getItemFlags() & kNoBackgroundKinds) == kNoBackgroundKinds
                                ? Name32::UNDEFINED
                                : UINext::getItemBackgroundImage(p_Type, nullptr, nullptr, true);
  module->addGenericNotificationById(kTextItemBought, p_Type->getIconNameSmall(), 4.0f, true, background, true, 0u,
                                     Name32::Blank, kItemIconAtlas);
}

void notifyTechScrapGained(int32_t p_Amount)
{
  VantrelAppModule* module = appModule();
  if (module == nullptr)
    return;
  // An amount of 1500 reads + 1.500 in the notification colour, followed by the localized currency
  // name in the normal one.
  const String text = Helper::colorText(" + " + Helper::formatThousands(p_Amount), Helper::kColorNotificationAmount) + " " +
                      Helper::getLocalizedString(kTextTechScraps, Helper::kInterfaceTable);
  // The currency's icon stands without a background (an undefined name keeps the list's default out).
  module->addGenericNotification(text, kTechScrapIcon, 4.0f, true, Name32::UNDEFINED, true, 0u, kMenuIconAtlas);
}
} // namespace Vantrel::VTHelper
