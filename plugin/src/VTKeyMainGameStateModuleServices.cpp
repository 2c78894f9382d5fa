// What the application module asks of the key-driven state beyond its own input: the release
// of the selected quick item, the per-device hold rule and the item hint.

#include "VTMainGameState.h"

namespace Vantrel
{

void MainGameState::releaseHeldObject()
{
  // The group holds the old game's items alive; with them gone the next game's activation
  // chooses from the new hero's inventory.
  m_CurrentItem = nullptr;
  m_CurrentImplantData = nullptr;
  m_CurrentItemGroup.clear();
}

bool MainGameState::getInputDeviceFlag(uint32_t p_Device) const
{
  // A completed hold swaps the quick item where the item key is bound on that device.
  return isUseItemBound(p_Device);
}

void MainGameState::setItemHintPending()
{
  if (!m_HintBShown)
    m_HintBPending = true;
}

} // namespace Vantrel
