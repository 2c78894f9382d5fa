/*
 * Small helpers for item data: a list insert that skips duplicates, a replaceable source for the
 * weapon proficiency bonus, and a way to hand the first player an item.
 */
#include "VTItemDataCommon.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInventoryComponent.h"

namespace Vantrel
{
namespace
{
float noProficiencyBonus(uint8_t)
{
  return 0.0f;
}

// Never null, so getPlayerWeaponProficiencyBonus can call it unchecked; passing null to the setter
// restores this default.
PlayerWeaponProficiencyBonusFunction s_ProficiencyBonus = &noProficiencyBonus;
} // namespace

void addBuffNameOnce(BuffList& p_List, Tessel::Foundation::Name32 p_Name)
{
  for (const Tessel::Foundation::Name32& name : p_List)
  {
    if (name == p_Name)
      return;
  }
  p_List.push_back(p_Name);
}

void setPlayerWeaponProficiencyBonusFunction(PlayerWeaponProficiencyBonusFunction p_Function)
{
  s_ProficiencyBonus = p_Function != nullptr ? p_Function : &noProficiencyBonus;
}

float getPlayerWeaponProficiencyBonus(uint8_t p_WeaponKind)
{
  return s_ProficiencyBonus(p_WeaponKind);
}

void givePlayerItem(const Tessel::Core::ItemType& p_Type)
{
  // Without an application, player or inventory the item is silently not given.
  if (!Tessel::Core::Application::hasInstance())
    return;
  Tessel::Core::GameObject* player = Tessel::Core::Application::getInstance()->getPlayer(0u);
  if (player == nullptr)
    return;
  if (auto* inventory = player->findComponent<Tessel::Core::InventoryComponent>())
    inventory->addItem(p_Type.getName(), 1u);
}
} // namespace Vantrel
