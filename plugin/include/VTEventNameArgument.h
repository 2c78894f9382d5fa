#pragma once
// The name an event's arguments carry: the event object's own name for object arguments, the
// held name of an "ObjectName" value, else the name in the arguments' first slot. The event
// rules accept both forms wherever they read a name.

#include "TesselCoreEventArgs.h"
#include "TesselCoreObject.h"

namespace Vantrel
{
inline Tessel::Foundation::Name32 eventNameArgument(const Tessel::Core::EventArgs* p_Args)
{
  using namespace Tessel::Core;
  if (p_Args == nullptr)
    return Tessel::Foundation::Name32::Blank;
  if (const auto* object = dynamic_cast<const ObjectEventArgs*>(p_Args))
    return object->getObject() != nullptr ? object->getObject()->getName() : p_Args->getName();
  const auto* any = dynamic_cast<const AnyEventArgs*>(p_Args);
  if (any != nullptr && any->getValue().getTypeName() == Tessel::Foundation::Name32("ObjectName"))
    return any->getValue().getValue<Tessel::Foundation::Name32>();
  return p_Args->getName();
}
} // namespace Vantrel
