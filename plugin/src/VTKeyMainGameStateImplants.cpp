// The key-driven state's injectable implants: the list queries over the player's inventory,
// the selected injectable and the group of equipped instances of its item type.

#include "TesselFoundationAssert.h"
#include "VTImplantItemData.h"
#include "VTMainGameState.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The implant query of the inventory (the scripted gameplay asks the same).
constexpr uint32_t kImplantMask = 512u;
// Second argument of the query, next to the include mask in queryPlayerImplants.
constexpr uint32_t kImplantExcludeMask = 0x8000000u;
constexpr uint32_t kEquippedInstanceFlag = 8u;

// Either sign is enough: the item's own answer or bit 8 of its instance flags. Flags of 12 count
// as equipped (12 & 8 = 8), flags of 4 do not.
bool isEquipped(const ItemInstance& p_Item)
{
  return p_Item.isEquipped() || (p_Item.getInstanceFlags() & kEquippedInstanceFlag) != 0u;
}

// The implant data of the item's type; null for an item without a type or implant data.
const ItemDataImplant* implantData(const ItemInstance& p_Item)
{
  const ItemType* type = p_Item.getItemType();
  const ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  // The type name is compared first because static_cast checks nothing itself; other additional
  // data would otherwise be read as implant data.
  return data != nullptr && data->getTypeName() == ItemDataImplant::getStaticTypeName()
             ? static_cast<const ItemDataImplant*>(data)
             : nullptr;
}

// Skills, weapon buffs, stamina regeneration and the adrenaline rush are injected.
bool isInjectable(const ItemInstance& p_Item)
{
  const ItemDataImplant* implant = implantData(p_Item);
  // Items without implant data fall to kind 0, which is outside the accepted set.
  const uint8_t kind = implant != nullptr ? implant->getDesc().ImplantType : 0u;
  return kind == 1u || kind == 5u || kind == 6u || kind == 7u;
}
} // namespace

ItemInstanceList MainGameState::queryPlayerImplants() const
{
  const InventoryComponent* inventory = m_PlayerInventory.getLive();
  // Without an inventory the callers get an empty list, so their loops simply run zero times.
  if (!TESSEL_FATAL_ASSERT(inventory != nullptr, "The player's inventory is gone"))
    return ItemInstanceList();
  return inventory->getItemListMatching(kImplantMask, kImplantExcludeMask);
}

ItemInstanceList& MainGameState::getAllEquippedImplants(ItemInstanceList& p_List) const
{
  p_List.clear();
  // The query returns its list by value; the range-for keeps that temporary alive until the loop
  // ends.
  for (const Ptr<ItemInstance>& item : queryPlayerImplants())
  {
    if (isEquipped(*item) && implantData(*item) != nullptr)
      p_List.push_back(item);
  }
  return p_List;
}

// Whatever the caller left in p_List is dropped, and the same list is returned so that a call can
// stand directly in a loop.
ItemInstanceList& MainGameState::getInjectableImplants(ItemInstanceList& p_List, bool p_EquippedOnly) const
{
  p_List.clear();
  for (const Ptr<ItemInstance>& item : queryPlayerImplants())
  {
    if ((!p_EquippedOnly || isEquipped(*item)) && isInjectable(*item))
      p_List.push_back(item);
  }
  return p_List;
}

// Keeps the first instance of each item type, in query order: instances A1, A2, B1 give A1, B1.
// The full list is gathered in a local one, so p_List holds nothing but the representatives.
ItemInstanceList& MainGameState::getInjectableImplantTypes(ItemInstanceList& p_List, bool p_EquippedOnly) const
{
  ItemInstanceList injectables;
  getInjectableImplants(injectables, p_EquippedOnly);
  p_List.clear();
  for (const Ptr<ItemInstance>& item : injectables)
  {
    const bool listed = std::any_of(p_List.begin(), p_List.end(),
                                    [&item](const Ptr<ItemInstance>& p_Other) { return p_Other->getItemType() == item->getItemType(); });
    if (!listed)
      p_List.push_back(item);
  }
  return p_List;
}

void MainGameState::rebuildCurrentItemGroup()
{
  m_CurrentItemGroup.clear();
  const ItemInstance* current = m_CurrentItem.getLive();
  if (current == nullptr)
    return;
  ItemInstanceList equipped;
  for (const Ptr<ItemInstance>& item : getInjectableImplants(equipped, true))
  {
    // Types are compared, not instances, so an equipped current item is in its own group.
    // Injectable items have a type, so two missing types cannot match here.
    if (item->getItemType() == current->getItemType())
      m_CurrentItemGroup.push_back(item);
  }
}

void MainGameState::validateCurrentItem()
{
  ItemInstanceList equipped;
  getInjectableImplants(equipped, true);
  if (equipped.empty())
  {
    // The selection is cleared before the rebuild, which reads m_CurrentItem and then leaves the
    // group empty.
    m_CurrentItem = nullptr;
    rebuildCurrentItemGroup();
    return;
  }
  const ItemInstance* current = m_CurrentItem.getLive();
  // Compares the instance itself: another item of the same type does not keep the selection.
  const bool listed = std::any_of(equipped.begin(), equipped.end(),
                                  [current](const Ptr<ItemInstance>& p_Item) { return p_Item.get() == current; });
  if (listed)
    return;
  m_CurrentItem = equipped.front();
  rebuildCurrentItemGroup();
}

void MainGameState::selectCurrentItem(Ptr<ItemInstance> p_Item)
{
  m_CurrentItem = p_Item;
  // The parameter's own reference is let go first, so the rebuild depends on m_CurrentItem alone.
  p_Item = nullptr;
  rebuildCurrentItemGroup();
}
} // namespace Vantrel
