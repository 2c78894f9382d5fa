#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGenericDataContainer.h"
#include "TesselCoreGameObject.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstring>
#include <map>

namespace Tessel::Core
{
// Named variables of one game object: integer slots (bools and floats keep their bits there;
// saved: the count and the name-value pairs) and typed values (not saved). A name is one
// variable whichever way it was set: hasVariable and getVariable see both kinds, a typed value
// first. The integer slots are those of the component's own data container, so what the game
// writes through either reaches the other and the save game.
class GenericDataComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GenericData")

  bool hasVariable(Foundation::Name32 p_Name) const
  {
    return variables().count(p_Name) != 0u || m_TypedVariables.count(p_Name) != 0u;
  }
  int32_t getIntVariable(Foundation::Name32 p_Name) const;
  void setIntVariable(Foundation::Name32 p_Name, int32_t p_Value) { variables()[p_Name] = p_Value; }
  void setBoolVariable(Foundation::Name32 p_Name, bool p_Value) { variables()[p_Name] = p_Value ? 1 : 0; }
  // The variable's storage (its bits), which stays where it is while the variable exists;
  // null when there is no variable of that name.
  int32_t* getVariableSlot(Foundation::Name32 p_Name)
  {
    const auto found = variables().find(p_Name);
    return found != variables().end() ? &found->second : nullptr;
  }
  // A float variable keeps its bits in the same slot as an integer one.
  float getFloatVariable(Foundation::Name32 p_Name) const
  {
    const int32_t bits = getIntVariable(p_Name);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  void setFloatVariable(Foundation::Name32 p_Name, float p_Value)
  {
    int32_t bits = 0;
    std::memcpy(&bits, &p_Value, sizeof(bits));
    variables()[p_Name] = bits;
  }
  // A value of the game's types: a "Bool", "Int", "UInt32" or "Float" goes into the integer slot, so it is saved; any other type is kept typed (not saved).
  // An empty value changes nothing.
  void setVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value);

  void serialize(Serializer& p_Serializer) override;

  // Typed variables of the data container (initializeDataContainer sizes it; the stand-in
  // keeps the sizes only). Not part of the saved state.
  // Boolean entries of the data container by name: a flag set as such, else the integer slot of
  // that name (non-zero); false for a name it holds neither way.
  bool getDataContainerFlag(Foundation::Name32 p_Name) const
  {
    const auto found = m_ContainerFlags.find(p_Name);
    if (found != m_ContainerFlags.end())
      return found->second;
    return m_DataContainer.hasVariable(p_Name, false) && m_DataContainer.getIntVariable(p_Name) != 0;
  }
  void setDataContainerFlag(Foundation::Name32 p_Name, bool p_Value) { m_ContainerFlags[p_Name] = p_Value; }
  std::map<Foundation::Name32, bool> m_ContainerFlags;
  void initializeDataContainer(uint32_t p_IntCount, uint32_t p_FloatCount, uint32_t p_OtherCount)
  {
    m_ContainerSizes[0] = p_IntCount;
    m_ContainerSizes[1] = p_FloatCount;
    m_ContainerSizes[2] = p_OtherCount;
  }
  uint32_t getDataContainerSize(uint32_t p_Index) const { return p_Index < 3u ? m_ContainerSizes[p_Index] : 0u; }
  void addVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value) { m_TypedVariables[p_Name] = p_Value; }
  // The typed value of that name, else the integer slot as an "Int"; empty when there is
  // no variable of that name.
  Foundation::NonRTTIAny getVariable(Foundation::Name32 p_Name) const
  {
    const auto found = m_TypedVariables.find(p_Name);
    if (found != m_TypedVariables.end())
      return found->second;
    const auto slot = variables().find(p_Name);
    return slot != variables().end() ? Foundation::NonRTTIAny(static_cast<int>(slot->second), Foundation::Name32("Int"))
                                     : Foundation::NonRTTIAny();
  }
  // The component's own data container, which the game's data holders hand to the rules.
  GenericDataContainer& getDataContainer() { return m_DataContainer; }
  const GenericDataContainer& getDataContainer() const { return m_DataContainer; }

private:
  std::map<Foundation::Name32, int32_t>& variables() { return m_DataContainer.m_Variables; }
  const std::map<Foundation::Name32, int32_t>& variables() const { return m_DataContainer.m_Variables; }

  std::map<Foundation::Name32, Foundation::NonRTTIAny> m_TypedVariables;
  uint32_t m_ContainerSizes[3] = {0u, 0u, 0u};
  GenericDataContainer m_DataContainer{Foundation::Name32::Blank};
};
} // namespace Tessel::Core
