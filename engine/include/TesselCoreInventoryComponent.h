#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"

#include <vector>

namespace Tessel::Core
{
using ItemInstanceList = std::vector<Ptr<ItemInstance>, STLMemoryAllocator<Ptr<ItemInstance>>>;

// Items of one character. Saved: the amount, the item count, and per item its type name,
// instance flags, level, quantity and equipped state.
class InventoryComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Inventory")

  // Fired on the owner when items left the inventory; the arguments name the item type.
  static inline const Foundation::Name32 EventItemRemovedFromInventory{"EventItemRemovedFromInventory"};
  // Queued on the owner when units went into the bank (ObjectNameIntEventArgs, of which
  // ItemAddedEventArgs is one: the owner, the item type, the units).
  static inline const Foundation::Name32 EventItemAddedToBank{"EventItemAddedToBank"};
  // Queued on the owner for an item added with the announcing flag (addItem's full form).
  static inline const Foundation::Name32 EventItemAddedToInventory{"EventItemAddedToInventory"};

  // An item of a type known to the ItemTypeManager; empty for an unknown type.
  Ptr<ItemInstance> addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity);
  // The engine's full form. A stackable type joins the stack the inventory already holds; any
  // other item is a new instance with the durability and, when the level is not negative, that
  // item level. With p_MarkNew the item (the stack) is marked new, as the menu shows items the
  // player has not looked at yet; with p_Announce the owner hears EventItemAddedToInventory
  // (ItemAddedEventArgs: the owner, the type, the quantity) from the frame's event queue, as
  // for an item picked up. The third and fourth flags and the two slot numbers after the level
  // are bookkeeping of the engine's own that no item of the stand-in carries.
  Ptr<ItemInstance> addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_MarkNew, bool p_Announce, bool p_Flag3,
                            bool p_Flag4, float p_Durability, int32_t p_Level, int32_t p_Slot2, int32_t p_Extra);
  // Empties the inventory; with the flag, EventItemRemovedFromInventory is fired once per
  // item that left.
  void removeAll(bool p_FireEvents);
  void removeItem(const Ptr<ItemInstance>& p_Item);
  // Takes the quantity of the type (at the level, when it is not negative) out of the
  // inventory: from a stack, or whole instances; false, and nothing removed, when the
  // inventory holds fewer. An instance emptied of every unit (carried and banked) is no item:
  // it leaves, and the call succeeds, when the inventory holds nothing more of the type. With
  // the flag, EventItemRemovedFromInventory is fired once for the type after the removal.
  bool removeItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_FireEvents, int32_t p_Level);
  // The items whose type carries every bit of the required mask and any bit of the include
  // mask (a mask of 0 asks nothing) and none of the exclude mask, and whose instance carries
  // none of the instance exclude mask (the engine's argument order; the fifth mask is unused by
  // the stand-in). The menu's filters require a kind and offer categories: 0x20000200 with
  // 0x200 lists the implants that are also consumables (the injectables), 0x4400 with 0x400 the
  // quest entries among the quest items, and 0 with 0x78 every armour piece.
  ItemInstanceList getItemArrayMatching(uint32_t p_RequiredMask, uint32_t p_IncludeMask, uint32_t p_ExcludeMask,
                                        uint32_t p_InstanceExcludeMask, uint32_t p_Unused) const;
  // The first item of that type.
  Ptr<ItemInstance> getItem(Foundation::Name32 p_TypeName) const;
  // The inventory's own handle of that item; empty when it holds no such item (or for null).
  Ptr<ItemInstance> getItem(const ItemInstance* p_Item) const;
  // Every item of that type, in inventory order.
  ItemInstanceList getItemListMatching(Foundation::Name32 p_TypeName) const;
  // Items whose type carries every bit of the flags.
  ItemInstanceList getItemListMatching(uint32_t p_TypeFlags) const;
  // Items whose type carries any bit of the include mask and none of the exclude mask, in
  // inventory order.
  ItemInstanceList getItemListMatching(uint32_t p_IncludeMask, uint32_t p_ExcludeMask) const;
  // The favourite items among those (the flag asks for new items first, which the stand-in
  // does not sort by).
  ItemInstanceList getItemListFavorite(uint32_t p_IncludeMask, uint32_t p_ExcludeMask, bool p_NewFirst) const
  {
    ItemInstanceList list = getItemListMatching(p_IncludeMask, p_ExcludeMask);
    std::erase_if(list, [](const Ptr<ItemInstance>& p_Item) { return !p_Item->isFavorite(); });
    return list;
  }
  ItemInstanceList getItemListEquipped() const;
  // The equipped items among those matching the masks as getItemListMatching takes them. Every
  // caller passes both trailing flags false, and the list comes out the same whatever they are.
  ItemInstanceList getItemListEquipped(uint32_t p_IncludeMask, uint32_t p_ExcludeMask, bool p_FlagA, bool p_FlagB) const
  {
    ItemInstanceList list = getItemListMatching(p_IncludeMask, p_ExcludeMask);
    std::erase_if(list, [](const Ptr<ItemInstance>& p_Item) { return !p_Item->isEquipped(); });
    return list;
  }
  const ItemInstanceList& getItems() const { return m_Items; }
  uint32_t countItems(Foundation::Name32 p_TypeName) const;
  // The units of that type carried: the quantities of its instances together (a stack of
  // five counts five).
  uint32_t getItemCount(Foundation::Name32 p_TypeName) const;
  bool hasItem(const ItemType* p_Type) const { return p_Type != nullptr && getItem(p_Type->getName()).isValid(); }
  bool hasItem(Foundation::Name32 p_TypeName) const { return getItem(p_TypeName).isValid(); }

  float getAmount() const { return m_Amount; }
  void setAmount(float p_Amount) { m_Amount = p_Amount; }

  // The loot type the inventory is filled from when first opened; bit 0 of the flags marks
  // loot already generated.
  Foundation::Name32 getInitialLootTypeName() const { return m_InitialLootTypeName; }
  void setInitialLootTypeName(Foundation::Name32 p_Name) { m_InitialLootTypeName = p_Name; }
  uint32_t m_InventoryFlags = 0u;

  // The amount, the item count, then per item its type, instance flags, level, quantity and
  // whether it is worn; where the serializer includes item instance data, each item's record
  // ends with its instance data's description (Serializer::setItemInstanceDataIncluded).
  void serialize(Serializer& p_Serializer) override;

private:
  ItemInstanceList m_Items;
  float m_Amount = 0.0f;
  Foundation::Name32 m_InitialLootTypeName;
};
} // namespace Tessel::Core
