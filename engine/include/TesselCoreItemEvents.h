#pragma once
// The arguments of the item events "EventItemAddedToInventory" and "EventItemAddedToBank":
// the object that received the item, the item type's name and how many were added.

#include "TesselCoreEventArgs.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;

class ItemAddedEventArgs : public EventArgs
{
public:
  ItemAddedEventArgs(Object* p_Sender, GameObject* p_Receiver, Foundation::Name32 p_ItemTypeName, int32_t p_Count)
      : EventArgs(p_Sender, Foundation::Name32::Blank, 0u), m_Receiver(p_Receiver), m_ItemTypeName(p_ItemTypeName),
        m_Count(p_Count)
  {
  }
  GameObject* getReceiver() const { return m_Receiver; }
  Foundation::Name32 getItemTypeName() const { return m_ItemTypeName; }
  int32_t getCount() const { return m_Count; }

private:
  GameObject* m_Receiver;
  Foundation::Name32 m_ItemTypeName;
  int32_t m_Count;
};
} // namespace Tessel::Core
