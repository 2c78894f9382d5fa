#include "TesselCoreGenericDataComponent.h"

#include "TesselCoreSerializer.h"

namespace Tessel::Core
{
int32_t GenericDataComponent::getIntVariable(Foundation::Name32 p_Name) const
{
  auto found = m_Variables.find(p_Name);
  return found != m_Variables.end() ? found->second : 0;
}

void GenericDataComponent::serialize(Serializer& p_Serializer)
{
  uint32_t count = static_cast<uint32_t>(m_Variables.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (auto& entry : m_Variables)
    {
      Foundation::Name32 name = entry.first;
      p_Serializer.serializeName32(name);
      p_Serializer.serializeI32(entry.second);
    }
    return;
  }
  if (!p_Serializer.isCountReadable(count, 8u))
    return;
  std::map<Foundation::Name32, int32_t> variables;
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    Foundation::Name32 name;
    int32_t value = 0;
    p_Serializer.serializeName32(name);
    p_Serializer.serializeI32(value);
    variables[name] = value;
  }
  if (mayAssign(p_Serializer))
    m_Variables.swap(variables);
}
} // namespace Tessel::Core
