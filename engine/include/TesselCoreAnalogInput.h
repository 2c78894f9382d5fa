#pragma once
// The input system's analogue value table (sticks and triggers, by slot) and the polled
// values of input actions, as the skill rules read them. The platform layer writes them once
// a frame; tests set them.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <map>

namespace Tessel::Core
{
class AnalogInput
{
public:
  static constexpr uint32_t kValueCount = 72u;

  // 0 for a slot outside the table.
  static float getValue(uint32_t p_Slot) { return p_Slot < kValueCount ? ms_Values[p_Slot] : 0.0f; }
  static void setValue(uint32_t p_Slot, float p_Value)
  {
    if (p_Slot < kValueCount)
      ms_Values[p_Slot] = p_Value;
  }
  // 0 for an action that is not held.
  static float pollActionIDValue(Foundation::Name32 p_Action)
  {
    auto found = ms_ActionValues.find(p_Action);
    return found != ms_ActionValues.end() ? found->second : 0.0f;
  }
  static void setActionValue(Foundation::Name32 p_Action, float p_Value) { ms_ActionValues[p_Action] = p_Value; }
  static void clear()
  {
    for (float& value : ms_Values)
      value = 0.0f;
    ms_ActionValues.clear();
  }

private:
  static inline float ms_Values[kValueCount] = {};
  static inline std::map<Foundation::Name32, float> ms_ActionValues;
};
} // namespace Tessel::Core
