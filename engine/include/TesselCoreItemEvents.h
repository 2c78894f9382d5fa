#pragma once
// The arguments of the item events "EventItemAddedToInventory" and "EventItemAddedToBank":
// the object that received the item, the item type's name and how many were added. They are
// the engine's object-name-number arguments, so that a handler reads every such event alike,
// whoever queued it.

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class ItemAddedEventArgs : public ObjectNameIntEventArgs
{
public:
  ItemAddedEventArgs(Object* p_Sender, GameObject* p_Receiver, Foundation::Name32 p_ItemTypeName, int32_t p_Count)
      : ObjectNameIntEventArgs(p_Sender, p_Receiver, p_ItemTypeName, p_Count)
  {
  }
};
} // namespace Tessel::Core
