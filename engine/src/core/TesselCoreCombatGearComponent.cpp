/*
 * Announces gear changes: one method tells the shared listener alone, the other first fires an
 * event per slot on the owner.
 */
#include "TesselCoreCombatGearComponent.h"

#include "TesselCoreEventArgs.h"

namespace Tessel::Core
{
void CombatGearComponent::_forceGearCombatValueUpdate()
{
  ++m_ForcedGearUpdates;
  if (ms_Listener != nullptr)
    ms_Listener->onCombatGearChanged(this);
}

void CombatGearComponent::_forceGearChangedOnAllSlots()
{
  ++m_ForcedGearChanges;
  // Without an owner no slot events are fired, yet the listener is still told.
  if (GameObject* owner = getGameObject())
  {
    for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
      owner->fireEvent(EventCombatGearSlotChanged, new IntEventArgs(owner, static_cast<int32_t>(slot)));
  }
  if (ms_Listener != nullptr)
    ms_Listener->onCombatGearChanged(this);
}
} // namespace Tessel::Core
