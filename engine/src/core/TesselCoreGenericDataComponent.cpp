/*
 * Keeps named variables in two places: a map of 32-bit slots for bools, ints and floats, and a
 * second map for values of other types. Serialization covers the slot map alone.
 */
#include "TesselCoreGenericDataComponent.h"

#include "TesselCoreSerializer.h"

namespace Tessel::Core
{
int32_t GenericDataComponent::getIntVariable(Foundation::Name32 p_Name) const
{
  auto found = variables().find(p_Name);
  // An unknown name reads as 0, the same as a variable that was set to 0.
  return found != variables().end() ? found->second : 0;
}

void GenericDataComponent::setVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
{
  if (p_Value.empty())
    return;
  const Foundation::Name32 type = p_Value.getTypeName();
  if (type == Foundation::Name32("Bool"))
    setBoolVariable(p_Name, p_Value.getValue<bool>());
  else if (type == Foundation::Name32("Int"))
    setIntVariable(p_Name, p_Value.getValue<int>());
  else if (type == Foundation::Name32("UInt32"))
    setIntVariable(p_Name, static_cast<int32_t>(p_Value.getValue<unsigned int>()));
  else if (type == Foundation::Name32("Float"))
    setFloatVariable(p_Name, p_Value.getValue<float>());
  else
  {
    // A value of another type is kept whole; a slot of the same name is left untouched.
    m_TypedVariables[p_Name] = p_Value;
    return;
  }
  // The slot is the variable now: a typed value of the same name would hide it.
  m_TypedVariables.erase(p_Name);
}

void GenericDataComponent::serialize(Serializer& p_Serializer)
{
  std::map<Foundation::Name32, int32_t>& current = variables();
  uint32_t count = static_cast<uint32_t>(current.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (auto& entry : current)
    {
      Foundation::Name32 name = entry.first;
      p_Serializer.serializeName32(name);
      p_Serializer.serializeI32(entry.second);
    }
    return;
  }
  if (!p_Serializer.isCountReadable(count, 8u))
    return;
  std::map<Foundation::Name32, int32_t> loaded;
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    Foundation::Name32 name;
    int32_t value = 0;
    p_Serializer.serializeName32(name);
    p_Serializer.serializeI32(value);
    // If a name occurs twice in the data, the later value wins.
    loaded[name] = value;
  }
  // The live map changes in one swap, and only when mayAssign agrees; variables absent from the
  // data are then gone.
  if (mayAssign(p_Serializer))
    current.swap(loaded);
}
} // namespace Tessel::Core
