#pragma once
// The implants page, the second page of the character set: the player's implants in the item
// grid and sixteen implant slots, of which the character level unlocks a number; slot k shows
// the implant of the active equipment set's entry k.

#include "VTEquipmentSets.h"
#include "TesselCoreItem.h"
#include "VTNextUIPage.h"
#include "VTNextUIPageGear.h"

namespace Vantrel::UINext
{
// One of the sixteen implant slots: its shapes and the implant it shows.
struct ImplantSlot
{
  Ref root;
  Ref lockShape;
  Ref emptyShape;
  Ref backgroundShape;
  Ref iconImage;
  Ref backgroundImage;
  Tessel::Core::ItemInstance* item = nullptr;
  int32_t index = 0;
};

// The slots below ImplantSlotsRoot, four rows of four; the root slides on a set switch.
struct ImplantSlots
{
  SetSwitchView view;
  ImplantSlot slots[kImplantSetSlotCount];

  void initShapeRefs(Ref p_PageRoot);
  // Slot k shows the implant of the active set's entry k (entries of implants not worn are
  // freed, worn implants the set lacks recorded); the character level locks the rest.
  void refresh(MenuContext& p_Context);
  void resetEffects();
  void playEquipEffect(const Tessel::Core::ItemInstance* p_Item);
};

// Whether the shape is an implant slot (its parent is ImplantSlotsRoot), its slot record (null
// for an invalid shape) and the implant it shows (null for none).
bool isImplantSlot(Ref p_Shape);
ImplantSlot* getImplantSlotRecord(Ref p_Shape);
Tessel::Core::ItemInstance* getImplantSlotItem(Ref p_Shape);

class ImplantsPage : public CustomPage
{
public:
  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void updateInputLegend() override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;

  // Keeps one implant per type in the inventory, the one of the highest level, and one entry
  // per type in each equipment set.
  void removeDuplicateImplants(MenuContext& p_Context);

  // Puts on the implants the set names that the inventory holds (entries of implants no
  // longer owned stay); false for a set index beyond the three sets.
  bool applyEquipmentSet(uint8_t p_Set);
  void unequipAllImplants();
  // Takes the implant off when the inventory holds it; with removeFromSet the active set's
  // first entry of its type is freed.
  void unequipImplant(Tessel::Core::ItemInstance* p_Item, bool p_PlaySound, bool removeFromSet);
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

  ImplantSlots implantSlots;
  // The set indicator below the page root; its children 0 to 2 mark the three sets, child 3
  // holds the set-switch prompt image.
  Ref setIndicator;
  ShapeTransition slotsTransition;

private:
  // After a toggle: the grid, the status bar and the slots follow.
  void refreshAfterToggle();
};
} // namespace Vantrel::UINext
