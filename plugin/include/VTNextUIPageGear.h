#pragma once
// The gear page, the first page of the character set: the player's weapon, drone module and
// six armour pieces, and the three equipment sets. This header holds what the equipment sets
// do through the page: applying a set's gear, taking all armour off, storing the worn gear
// into the active set, the set indicator and the announcement of newly reached set bonuses.

#include "VTEquipmentSets.h"
#include "TesselMath2Types.h"
#include "VTNextUIPage.h"

#include <vector>

namespace Vantrel::UINext
{
// A view that slides out and back in while the equipment set switches, with its rest position.
struct SetSwitchView
{
  Ref root;
  Tessel::Math2::UVector2 restPosition;
};

// Fades in the mark of the active set among the indicator's children 0 to 2 and fades out the
// others (the gear and implants pages each have one); nothing for an invalid indicator.
void showActiveSetOnIndicator(Ref p_Indicator, uint8_t p_ActiveSet);

class GearPage : public CustomPage
{
public:
  // Equips the eight gear slots of the set from the inventory (entries of gear the inventory
  // lacks are cleared); with updateUi the status bar and the second details panel follow.
  // False, and nothing changed, for a set index beyond the three sets.
  bool applyEquipmentSet(uint8_t p_Set, bool p_UpdateUi);
  // Takes the six armour pieces off; the weapon and the drone module stay.
  void unequipAllArmor();
  // Writes the worn gear into the active set: a filled slot its type and level, an empty slot
  // a blank name (its level is kept).
  void storeEquipmentSet(MenuContext& p_Context);
  void updateSetIndicator();
  // Announces the set-bonus buffs that are active now and were not at the last call.
  void notifyNewSetBonuses();

  // The set indicator below the page root; its children 0 to 2 mark the three sets.
  Ref setIndicator;
  // The set-bonus buffs last announced (or last seen by the paperdoll).
  std::vector<Name32> activeSetBonuses;
  // The paperdoll's root, which slides on a set switch.
  SetSwitchView setSwitchView;
};
} // namespace Vantrel::UINext
