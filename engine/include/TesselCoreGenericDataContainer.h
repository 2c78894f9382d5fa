#pragma once
// A generic data container: named variables (integers, with booleans and floats kept in the
// same slots) that data, scripts and game code share. The named ones live in the quest
// manager's container manager: each quest's container holds the quest's number variables and
// stands for its Bool variables. A generic data component carries one of its own.

#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace Tessel::Core
{
class GenericDataContainer : public Object
{
public:
  explicit GenericDataContainer(Foundation::Name32 p_Name) : Object(p_Name) {}

  void addVariable(Foundation::Name32 p_Name, int32_t p_Value) { m_Variables[p_Name] = p_Value; }
  // The second argument is the engine's lookup mode; the stand-in has one.
  bool hasVariable(Foundation::Name32 p_Name, bool p_Mode) const { return m_Variables.count(p_Name) != 0u || isOwnersBool(p_Name); }
  int32_t getIntVariable(Foundation::Name32 p_Name) const;
  void setIntVariable(Foundation::Name32 p_Name, int32_t p_Value);
  bool getBoolVariable(Foundation::Name32 p_Name) const { return getIntVariable(p_Name) != 0; }
  void setBoolVariable(Foundation::Name32 p_Name, bool p_Value) { setIntVariable(p_Name, p_Value ? 1 : 0); }
  // The object whose dynamic values of the type "Bool" are this container's boolean variables
  // (a quest's); null for none. The owner clears it before it goes.
  void setBoolOwner(Object* p_Owner) { m_BoolOwner = p_Owner; }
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
    m_Variables[p_Name] = bits;
  }

private:
  bool isOwnersBool(Foundation::Name32 p_Name) const;

  // A generic data component and a quest keep their integer variables here.
  friend class GenericDataComponent;
  friend class Quest;
  std::map<Foundation::Name32, int32_t> m_Variables;
  Object* m_BoolOwner = nullptr;
};
} // namespace Tessel::Core
