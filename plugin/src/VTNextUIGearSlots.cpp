/*
 * Finds the item worn in a gear slot and works out whether the player can carry another one. The
 * weight sums all rest on getItemGearWeight, whose sign matters: a positive weight is load, a
 * negative one adds capacity. Load and capacity are summed afresh from the equipped items on each
 * call, so no total is cached. canEquipArmorPiece sets the two sums against the weights of the new
 * and the replaced piece, while set bonuses are looked up separately by item type.
 */
#include "VTNextUIGearSlots.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreLog.h"
#include "VTArmorItemData.h"
#include "VTImplantItemData.h"
#include "VTNextUIImplantRules.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// Indexed by slot number. Slots 0 and 1 are blank because getEquippedGearItem answers them before
// it reaches this table; the order of the rest must match the slot numbers.
const Name32 kPieceNames[kGearSlotCount] = {Name32::Blank,     Name32::Blank,     Name32("head"),     Name32("upperbody"),
                                            kGearPieceRightArm, kGearPieceLeftArm, kGearPieceLeftLeg, kGearPieceRightLeg};
} // namespace

// Returns a plain pointer that carries no ownership, or null for an empty slot, a slot number out
// of range or a missing component.
ItemInstance* getEquippedGearItem(uint32_t p_Slot, const UINext::MenuContext& p_Context)
{
  if (p_Slot == 0u)
  {
    const CombatGearComponent* gear = p_Context.playerGear.getLive();
    return gear != nullptr ? gear->getCombatGearSlotItemInstance(0u).getLive() : nullptr;
  }
  if (p_Slot == 1u)
  {
    const InventoryComponent* inventory = p_Context.playerInventory.getLive();
    // Without a drone the slot reads as empty, whatever module the inventory lists as equipped.
    if (p_Context.playerDrone == nullptr || inventory == nullptr)
      return nullptr;
    const ItemInstanceList equipped = inventory->getItemListEquipped(kItemFlagDroneModule, 0u, false, false);
    return equipped.empty() ? nullptr : equipped.front().get();
  }
  if (p_Slot >= kGearSlotCount)
    return nullptr;
  const Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  const GameObject* child = player != nullptr ? player->getChildByName(kPieceNames[p_Slot]) : nullptr;
  const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  ItemInstance* item = piece != nullptr ? piece->getItemInstance().get() : nullptr;
  // A placeholder piece is reported as an empty slot, in step with forEachWeighted, which leaves
  // it out of the sums.
  if (item != nullptr && (item->getItemType()->getItemFlags() & VTHelper::kItemFlagPlaceholderPiece) != 0u)
    return nullptr;
  return item;
}

// Each output is written only when a row matches, so the caller must preset both names: a null
// type, an unknown set or a missing row leaves them as they were. If two rows ask for the same
// count, the later one wins.
void getGearPiceSetBonuses(const ItemType* p_Type, Name32& p_Half, Name32& p_Full)
{
  const ItemSet* set = p_Type != nullptr ? ItemSetManager::getInstance()->getByName(p_Type->getItemSetName()) : nullptr;
  if (set == nullptr)
    return;
  for (const ItemSet::BonusRow& row : set->getBonusRows())
  {
    if (row.requiredPieces == 3u)
      p_Half = row.buffName;
    else if (row.requiredPieces == 6u)
      p_Full = row.buffName;
    else
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::VTHelper::getGearPiceSetBonuses", __LINE__, 3,
                                              "SetBonus itemCount not supported by UI");
  }
}
} // namespace Vantrel::VTHelper

namespace Vantrel::Helper::Stats
{
using namespace Tessel::Core;

int32_t getItemGearWeight(const ItemInstance& p_Item)
{
  const ItemTypeAdditionalData* data = p_Item.getItemType()->getAdditionalData().getLive();
  if (data == nullptr)
    return 0;
  // The type name is compared before each static_cast because the cast itself checks nothing. Data
  // of another type weighs 0.
  if (data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
    return static_cast<const ItemDataArmorPiece*>(data)->getLevelModifier(p_Item.getItemLevel());
  if (data->getTypeName() == ItemDataImplant::getStaticTypeName())
    return static_cast<const ItemDataImplant*>(data)->getDesc().PowerConsumption;
  return 0;
}

namespace
{
constexpr uint32_t kWeightedFlags = 0x278u;

// Load and capacity share this walk so that both cover the same items; a filter changed for only
// one of them would skew the free weight.
template <typename F>
void forEachWeighted(const InventoryComponent* p_Inventory, F p_Visit)
{
  if (p_Inventory == nullptr)
    return;
  const uint32_t skipped = VTHelper::kItemFlagPlaceholderPiece;
  for (const Ptr<ItemInstance>& item : p_Inventory->getItemListEquipped(kWeightedFlags, skipped, false, false))
    p_Visit(getItemGearWeight(*item));
}
} // namespace

// Starts from the character level and adds the size of each negative weight. At level 20 with
// items of 5, -3 and 4 this gives 23, while getGearWeight gives 9.
int32_t getGearWeightCapacity(const CharacterStatsComponent* p_Stats, const InventoryComponent* p_Inventory)
{
  int32_t capacity = p_Stats != nullptr ? static_cast<int32_t>(p_Stats->getCharacterLevel()) : 0;
  forEachWeighted(p_Inventory, [&capacity](int32_t p_Weight) { capacity += p_Weight < 0 ? -p_Weight : 0; });
  return capacity;
}

int32_t getGearWeight(const CharacterStatsComponent*, const InventoryComponent* p_Inventory)
{
  int32_t weight = 0;
  forEachWeighted(p_Inventory, [&weight](int32_t p_Weight) { weight += p_Weight > 0 ? p_Weight : 0; });
  return weight;
}

int32_t getPlayerGearWeightCapacity()
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  return context != nullptr ? getGearWeightCapacity(context->playerStats.getLive(), context->playerInventory.getLive()) : 0;
}

int32_t getPlayerGearWeight()
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  return context != nullptr ? getGearWeight(context->playerStats.getLive(), context->playerInventory.getLive()) : 0;
}

// Goes below zero when load exceeds capacity: level 5 with a single item of 8 gives -3.
int32_t getPlayerFreeGearWeight() { return getPlayerGearWeightCapacity() - getPlayerGearWeight(); }
} // namespace Vantrel::Helper::Stats

namespace Vantrel::VTHelper
{
// Both output pointers may be null. p_Reason is written only when the weight is refused, so a null
// or already equipped piece returns false without a reason.
bool canEquipArmorPiece(ItemInstance* p_Piece, ItemInstance* p_Replaced, int32_t* p_Reason, int32_t* p_WeightChange)
{
  if (p_Piece == nullptr || p_Piece->isEquipped())
  {
    if (p_WeightChange != nullptr)
      *p_WeightChange = 0;
    return false;
  }
  const int32_t weight = Helper::Stats::getItemGearWeight(*p_Piece);
  int32_t change = weight;
  int32_t carried = Helper::Stats::getPlayerGearWeight();
  if (p_Replaced != nullptr)
  {
    const int32_t replaced = Helper::Stats::getItemGearWeight(*p_Replaced);
    change -= replaced;
    // This also holds for a replaced piece of negative weight: with -3, carried rises by 3, which
    // cancels the 3 that the capacity below still counts for it.
    carried -= replaced;
  }
  if (p_WeightChange != nullptr)
    *p_WeightChange = change;
  // A total equal to the capacity is accepted. Without a menu context both player sums are 0, so a
  // piece passes only if it weighs no more than the one it replaces, or than 0 if there is none.
  if (Helper::Stats::getPlayerGearWeightCapacity() < weight + carried)
  {
    if (p_Reason != nullptr)
      *p_Reason = kEquipRefusedWeight;
    return false;
  }
  return true;
}
} // namespace Vantrel::VTHelper
