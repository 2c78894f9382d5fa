#pragma once
// The implants page, the second page of the character set: the player's implants in the item
// grid and sixteen implant slots, of which the character level unlocks a number; slot k shows
// the implant of the active equipment set's entry k.

#include "VTEquipmentSets.h"
#include "VTNextUIPage.h"
#include "VTNextUIPageGear.h"

namespace Vantrel::UINext
{
class ImplantsPage : public CustomPage
{
public:
  // Puts on the implants the set names that the inventory holds (entries of implants no
  // longer owned stay); false for a set index beyond the three sets.
  bool applyEquipmentSet(uint8_t p_Set);
  void unequipAllImplants();
  // Takes the implant off when the inventory holds it; with removeFromSet the active set's
  // first entry of its type is freed.
  void unequipImplant(Tessel::Core::ItemInstance* p_Item, bool p_PlaySound, bool p_RemoveFromSet);
  // Puts the implant on; when asked, the active set records it in its first free entry
  // (with every entry taken the implant is worn unrecorded, and a log line says so).
  void equipImplant(Tessel::Core::ItemInstance* p_Item, bool p_RecordInSet);
  // The page's confirm action: takes a worn implant off or puts an unworn one on when the
  // implant rules allow, else tells the player why; true when something changed.
  bool toggleImplant(Tessel::Core::ItemInstance* p_Item);
  // Makes the active set's implant entries match what is worn: entries of implants not worn
  // are freed, worn implants the set lacks are recorded.
  static void syncActiveSetImplants(MenuContext& p_Context);
  void updateSetIndicator();

  // The set indicator below the page root; its children 0 to 2 mark the three sets.
  Ref setIndicator;
  // The implant slots' root, which slides on a set switch.
  SetSwitchView setSwitchView;
};
} // namespace Vantrel::UINext
