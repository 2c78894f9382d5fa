// What the application module and the save game ask of the key-driven state beyond its own
// input: the release of the selected quick item and its place among the injectables, the
// per-device hold rule and the item hint.

#include "VTMainGameState.h"

#include "TesselCoreInventoryComponent.h"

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

void MainGameState::getItemList(Tessel::Core::ItemInstanceList& p_List, bool p_EquippedOnly) const
{
  p_List.clear();
  // The state knows the hero's inventory once it has been the running state.
  if (m_PlayerInventory.getLive() != nullptr)
    getInjectableImplants(p_List, p_EquippedOnly);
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
