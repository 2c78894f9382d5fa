#pragma once
// Level objects driven by a state machine (interaction points, doors): the component holds
// one instance whose current state is a name that level logic and behaviours read and set.
// The stand-in runs no transitions of its own; whoever drives the machine sets the state.

#include "TesselCoreComponentType.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class StateMachineInstance
{
public:
  Foundation::Name32 getCurrentStateName() const { return m_CurrentState; }
  void setCurrentStateName(Foundation::Name32 p_State)
  {
    if (p_State != m_CurrentState)
      ++m_StateChanges;
    m_CurrentState = p_State;
  }
  uint32_t getStateChangeCount() const { return m_StateChanges; }

private:
  Foundation::Name32 m_CurrentState;
  uint32_t m_StateChanges = 0u;
};

class StateMachineComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("StateMachine")

  StateMachineInstance* getFSMInstance() { return &m_Instance; }

private:
  StateMachineInstance m_Instance;
};
} // namespace Tessel::Core
