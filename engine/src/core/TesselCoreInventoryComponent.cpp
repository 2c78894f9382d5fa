/*
 * Keeps the item instances a game object holds: adds them by type name, takes units or whole
 * instances away, lists or counts them by type and flags, and reads or writes them through a
 * serializer. The shared state is m_Items, a list in order of arrival that may hold several stacks
 * of one type. Making an item, when adding or loading, needs its type to be registered in
 * ItemTypeManager first. Events to the owner go out after the list has changed. Loading fills a
 * separate list and swaps it in at the end.
 */
#include "TesselCoreInventoryComponent.h"

#include "TesselCoreItemEvents.h"
#include "TesselCoreSerializer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Tessel::Core
{
namespace
{
// Counts the items taken in by any inventory, so a later item has the larger stamp.
float nextAcquisitionStamp()
{
  // Raised before it is returned, so the first stamp handed out is 1.
  static float s_Stamp = 0.0f;
  s_Stamp += 1.0f;
  return s_Stamp;
}

// The description of the item's instance data (what saveToDescription gives), as a u32 length
// and its bytes; length 0 for an item without instance data or one that keeps nothing.
void writeInstanceData(Serializer& p_Serializer, const ItemInstance& p_Item)
{
  // The data goes to a block of its own first, because its length has to stand before the bytes
  // and is known only once the description is written.
  MemoryWriteSerializer block;
  const Ptr<ItemInstanceAdditionalData> data = p_Item.getAdditionalData().lock();
  if (data)
  {
    std::unique_ptr<ObjectDesc> desc(data->createDescriptionObject());
    if (desc && data->saveToDescription(desc.get()))
      desc->serialize(block);
  }
  uint32_t length = static_cast<uint32_t>(block.getData().size());
  p_Serializer.serializeU32(length);
  for (uint8_t byte : block.getData())
    p_Serializer.serializeU8(byte);
}

// Reads one item's instance-data block; false (the serializer failed) when it does not fit
// the data left.
bool readInstanceDataBlock(Serializer& p_Serializer, std::vector<uint8_t>& p_Block)
{
  uint32_t length = 0u;
  p_Serializer.serializeU32(length);
  // The length comes from the stream, so it is checked against the bytes left before the resize: a
  // length of 4000000000 with 10 bytes left ends here instead of asking for that much memory.
  if (p_Serializer.hasFailed() || !p_Serializer.isCountReadable(length, 1u))
    return false;
  p_Block.resize(length);
  for (uint8_t& byte : p_Block)
    p_Serializer.serializeU8(byte);
  return !p_Serializer.hasFailed();
}

// Puts a stored description back into the item's instance data. A block
// that does not read whole as the description the item's data makes now (its item type has
// since changed its kind of instance data) leaves the item with fresh instance data, as an
// item of an unknown type is dropped, rather than refusing the whole save.
void restoreInstanceData(ItemInstance& p_Item, const std::vector<uint8_t>& p_Block)
{
  const Ptr<ItemInstanceAdditionalData> data = p_Item.getAdditionalData().lock();
  std::unique_ptr<ObjectDesc> desc(data ? data->createDescriptionObject() : nullptr);
  if (!desc)
    return;
  MemoryReadSerializer reader(p_Block.data(), p_Block.size());
  desc->serialize(reader);
  // Leftover bytes count as a mismatch too: a block of 12 bytes of which the description reads 8
  // is not applied.
  if (!reader.hasFailed() && reader.getBytesLeft() == 0u)
    data->initFromDescription(desc.get());
}
} // namespace

// Makes a new stack without looking for one already held, even for a stackable type; the longer
// overload does the merging. An unknown type name gives a null Ptr and leaves the list alone. No
// event is sent from here.
Ptr<ItemInstance> InventoryComponent::addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(p_TypeName);
  if (type == nullptr)
    return Ptr<ItemInstance>();
  Ptr<ItemInstance> item(new ItemInstance(type));
  if (item)
  {
    item->setQuantity(p_Quantity);
    item->setAcquisitionStamp(nextAcquisitionStamp());
    m_Items.push_back(item);
  }
  return item;
}

Ptr<ItemInstance> InventoryComponent::addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_MarkNew,
                                             bool p_Announce, bool, bool, float p_Durability, int32_t p_Level, int32_t,
                                             int32_t)
{
  const ItemType* type = ItemTypeManager::getInstance()->getByName(p_TypeName);
  // A stackable type is looked up among the held items, and the first instance found takes the
  // units whatever its level. With 10 held and 5 added it goes to 15 and gets a fresh stamp, while
  // p_Durability and p_Level are not applied to it.
  Ptr<ItemInstance> item = type != nullptr && type->getStackable() ? getItem(p_TypeName) : Ptr<ItemInstance>();
  if (item)
  {
    item->setQuantity(item->getQuantity() + p_Quantity);
    item->setAcquisitionStamp(nextAcquisitionStamp());
  }
  else if ((item = addItem(p_TypeName, p_Quantity)))
  {
    item->setDurability(p_Durability);
    // A level below 0 asks for the level the item's type gives it.
    if (p_Level >= 0)
      item->setItemLevel(p_Level);
    else if (type != nullptr)
      item->setItemLevel(type->getItemLevel());
  }
  if (!item)
    return item;
  if (p_MarkNew)
    item->setNew(true);
  GameObject* owner = getGameObject();
  // The event carries the units added by this call, not the new total: 5 added to a stack of 10
  // announces 5.
  if (p_Announce && owner != nullptr)
    owner->queueEvent(EventItemAddedToInventory,
                      new ItemAddedEventArgs(owner, owner, p_TypeName, static_cast<int32_t>(p_Quantity)), 0.0f);
  return item;
}

namespace
{
// The owner hears which type left, as the game's own removals tell it.
void fireItemRemoved(GameObject* p_Owner, Foundation::Name32 p_TypeName)
{
  if (p_Owner == nullptr)
    return;
  const Foundation::Name32 event = InventoryComponent::EventItemRemovedFromInventory;
  p_Owner->fireEvent(event, new AnyEventArgs(p_Owner, event, Foundation::NonRTTIAny(p_TypeName, Foundation::Name32("ObjectName"))));
}
} // namespace

// Sends one removal event per instance when asked, so two stacks of one type give two events. The
// local list keeps its hold on the removed instances until the last handler has returned.
void InventoryComponent::removeAll(bool p_FireEvents)
{
  // Handlers may look at the inventory: it is empty before the first one runs.
  ItemInstanceList removed;
  removed.swap(m_Items);
  if (!p_FireEvents)
    return;
  for (const Ptr<ItemInstance>& item : removed)
    fireItemRemoved(getGameObject(), item->getItemTypeName());
}

// Takes p_Quantity units of a type, spread over its stacks in list order, or none when too few are
// held. A negative p_Level accepts stacks of any level, another value just that level. A
// successful call sends one event at most, however many stacks it touched. A quantity of 0 returns
// false and changes nothing.
bool InventoryComponent::removeItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity, bool p_FireEvents, int32_t p_Level)
{
  const auto matches = [&](const Ptr<ItemInstance>& p_Item) {
    return p_Item->getItemTypeName() == p_TypeName && (p_Level < 0 || p_Item->getItemLevel() == p_Level);
  };
  // Summed in 64 bits, since several 32-bit quantities can add up to more than 32 bits hold.
  uint64_t held = 0u;
  for (const Ptr<ItemInstance>& item : m_Items)
    held += matches(item) ? item->getQuantity() : 0u;
  if (p_Quantity == 0u)
    return false;
  if (held < p_Quantity)
  {
    // With some units held but too few, the first test returns before erase_if runs, so nothing is
    // lost. With none held, the call clears the matching entries whose total quantity is 0 and
    // succeeds if there was at least one.
    if (held != 0u || std::erase_if(m_Items, [&](const Ptr<ItemInstance>& p_Item) { return matches(p_Item) && p_Item->getTotalQuantity() == 0u; }) == 0u)
      return false;
    if (p_FireEvents)
      fireItemRemoved(getGameObject(), p_TypeName);
    return true;
  }
  uint32_t left = p_Quantity;
  // With stacks of 3 and 4 and 5 units asked for, the first gives 3 and is erased if its bank is
  // empty, then the second gives 2 and keeps 2. erase returns the next position, so the iterator
  // is stepped on only where nothing was erased.
  for (auto it = m_Items.begin(); it != m_Items.end() && left > 0u;)
  {
    if (!matches(*it))
    {
      ++it;
      continue;
    }
    const uint32_t taken = std::min(left, (*it)->getQuantity());
    left -= taken;
    (*it)->setQuantity((*it)->getQuantity() - taken);
    // A stack keeps its instance while units stay in the bank.
    if ((*it)->getQuantity() == 0u && (*it)->getBankQuantity() == 0u)
      it = m_Items.erase(it);
    else
      ++it;
  }
  if (p_FireEvents)
    fireItemRemoved(getGameObject(), p_TypeName);
  return true;
}

// An item passes when its type has the whole required mask, at least one bit of the include mask
// and no bit of the exclude mask, and its instance flags miss the last mask. An include mask of 0
// switches that test off. Type flags 6 pass required 2, include 12 and exclude 1, because 6 & 2 is
// 2, 6 & 12 is 4 and 6 & 1 is 0.
ItemInstanceList InventoryComponent::getItemArrayMatching(uint32_t p_RequiredMask, uint32_t p_IncludeMask,
                                                          uint32_t p_ExcludeMask, uint32_t p_InstanceExcludeMask,
                                                          uint32_t) const
{
  ItemInstanceList list;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    // An item without a type counts as having no type flags, so it can still pass when nothing is
    // required or included.
    const uint32_t typeFlags = item->getItemType() != nullptr ? item->getItemType()->getItemFlags() : 0u;
    const uint32_t instanceFlags = item->getInstanceFlags();
    if ((typeFlags & p_RequiredMask) == p_RequiredMask && (p_IncludeMask == 0u || (typeFlags & p_IncludeMask) != 0u) &&
        (typeFlags & p_ExcludeMask) == 0u && (instanceFlags & p_InstanceExcludeMask) == 0u)
      list.push_back(item);
  }
  return list;
}

// Removes this very instance, compared by address, with its whole quantity and without an event.
// An instance that is not in the list changes nothing.
void InventoryComponent::removeItem(const Ptr<ItemInstance>& p_Item)
{
  for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
  {
    if (it->get() == p_Item.get())
    {
      m_Items.erase(it);
      return;
    }
  }
}

Ptr<ItemInstance> InventoryComponent::getItem(Foundation::Name32 p_TypeName) const
{
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->getItemTypeName() == p_TypeName)
      return item;
  }
  return Ptr<ItemInstance>();
}

// Turns a raw pointer into a Ptr if this inventory holds the instance. The pointer is compared but
// not read through, and null gives a null Ptr.
Ptr<ItemInstance> InventoryComponent::getItem(const ItemInstance* p_Item) const
{
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (p_Item != nullptr && item.get() == p_Item)
      return item;
  }
  return Ptr<ItemInstance>();
}

ItemInstanceList InventoryComponent::getItemListMatching(Foundation::Name32 p_TypeName) const
{
  ItemInstanceList list;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->getItemTypeName() == p_TypeName)
      list.push_back(item);
  }
  return list;
}

// The type needs all the given flags, so a mask of 0 returns every item that has a type.
ItemInstanceList InventoryComponent::getItemListMatching(uint32_t p_TypeFlags) const
{
  ItemInstanceList list;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->getItemType() != nullptr && (item->getItemType()->getItemFlags() & p_TypeFlags) == p_TypeFlags)
      list.push_back(item);
  }
  return list;
}

// One include bit is enough here. An include mask of 0 matches nothing, unlike in
// getItemArrayMatching, where it turns the include test off.
ItemInstanceList InventoryComponent::getItemListMatching(uint32_t p_IncludeMask, uint32_t p_ExcludeMask) const
{
  ItemInstanceList list;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    const ItemType* type = item->getItemType();
    if (type != nullptr && (type->getItemFlags() & p_IncludeMask) != 0u && (type->getItemFlags() & p_ExcludeMask) == 0u)
      list.push_back(item);
  }
  return list;
}

ItemInstanceList InventoryComponent::getItemListEquipped() const
{
  ItemInstanceList list;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->isEquipped())
      list.push_back(item);
  }
  return list;
}

// Counts instances, not units: stacks of 3 and 4 give 2 here and 7 in getItemCount.
uint32_t InventoryComponent::countItems(Foundation::Name32 p_TypeName) const
{
  uint32_t count = 0u;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->getItemTypeName() == p_TypeName)
      ++count;
  }
  return count;
}

uint32_t InventoryComponent::getItemCount(Foundation::Name32 p_TypeName) const
{
  uint32_t count = 0u;
  for (const Ptr<ItemInstance>& item : m_Items)
  {
    if (item->getItemTypeName() == p_TypeName)
      count += item->getQuantity();
  }
  return count;
}

// One method serves both directions, so a field added to or moved in the writing loop needs the
// same change in the reading loop. The stream written here has no marker that says whether
// instance-data blocks are in it; both sides have to agree through isItemInstanceDataIncluded.
void InventoryComponent::serialize(Serializer& p_Serializer)
{
  float amount = m_Amount;
  uint32_t count = static_cast<uint32_t>(m_Items.size());
  p_Serializer.serializeF32(amount);
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (Ptr<ItemInstance>& item : m_Items)
    {
      Foundation::Name32 type = item->getItemTypeName();
      uint32_t flags = item->getInstanceFlags();
      int32_t level = item->getItemLevel();
      uint32_t quantity = item->getQuantity();
      bool equipped = item->isEquipped();
      p_Serializer.serializeName32(type);
      p_Serializer.serializeU32(flags);
      p_Serializer.serializeI32(level);
      p_Serializer.serializeU32(quantity);
      p_Serializer.serializeBool(equipped);
      if (p_Serializer.isItemInstanceDataIncluded())
        writeInstanceData(p_Serializer, *item);
    }
    return;
  }
  const bool withInstanceData = p_Serializer.isItemInstanceDataIncluded();
  // The least a stored item takes: 17 bytes of plain fields, plus the 4-byte length that stands
  // even before an empty block. With 100 bytes left, a count of 6 needs at least 102 and is
  // refused before the loop starts.
  const uint32_t itemBytes = withInstanceData ? 21u : 17u;
  if (!p_Serializer.isCountReadable(count, itemBytes))
    return;
  // Items gather in a local list, so m_Items keeps its old content until mayAssign has agreed at
  // the end.
  ItemInstanceList items;
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    Foundation::Name32 type;
    uint32_t flags = 0u;
    int32_t level = 0;
    uint32_t quantity = 0u;
    bool equipped = false;
    p_Serializer.serializeName32(type);
    p_Serializer.serializeU32(flags);
    p_Serializer.serializeI32(level);
    p_Serializer.serializeU32(quantity);
    p_Serializer.serializeBool(equipped);
    std::vector<uint8_t> instanceData;
    // The block is taken off the stream before the type is looked up. Left unread for a dropped
    // item, it would be taken for the start of the next one.
    if (withInstanceData && !readInstanceDataBlock(p_Serializer, instanceData))
      break;
    // Items of types this build does not know are dropped, their instance data with them.
    ItemType* itemType = ItemTypeManager::getInstance()->getByName(type);
    if (itemType == nullptr)
      continue;
    if (!mayAssign(p_Serializer))
      continue;
    Ptr<ItemInstance> item(new ItemInstance(itemType));
    // An empty block leaves the instance data that the ItemInstance constructor has just made.
    if (!instanceData.empty())
      restoreInstanceData(*item, instanceData);
    item->setInstanceFlags(flags);
    item->setItemLevel(level);
    item->setQuantity(quantity);
    item->setEquipped(equipped);
    items.push_back(item);
  }
  if (!mayAssign(p_Serializer))
    return;
  m_Amount = amount;
  m_Items.swap(items);
}
} // namespace Tessel::Core
