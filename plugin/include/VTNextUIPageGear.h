#pragma once
// The character menu's gear page. In the overview the paperdoll shows the eight gear slots
// around the menu character, each with a line to the body part it dresses; choosing a slot
// opens the item grid on that slot's filter with the item under the cursor and the worn item
// side by side, where the player equips items or a whole armour set, marks favourites, and
// compares and previews items at other levels.

#include "TesselCoreItem.h"
#include "TesselMath2Types.h"
#include "VTEquipmentSets.h"
#include "VTNextUIItemComparisonActions.h"
#include "VTNextUIPage.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace Vantrel::UINext
{
inline constexpr Name32 kActionEquipItem{0xb4c457e4u};
inline constexpr Name32 kActionEquipItemSet{0xc09f7b07u};
inline constexpr Name32 kActionToggleFavourite{0xde8e5268u};
inline constexpr Name32 kActionPreviousEquipmentSet{0x4c770d1cu};
inline constexpr Name32 kActionNextEquipmentSet{0x7fba66bcu};
inline constexpr Name32 kActionRotateCharacter{0x91c24ea5u};
inline constexpr Name32 kActionPaperdollUp{0xe15f3f00u};
inline constexpr Name32 kActionPaperdollRight{0x36774888u};
inline constexpr Name32 kActionPaperdollDown{0xd3c15754u};
inline constexpr Name32 kActionPaperdollLeft{0x8c4e6be2u};
inline constexpr Name32 kActionGearSlotSelect{0xa2513661u};
inline constexpr Name32 kCategoryGearGrid{0x1e50c372u};
inline constexpr Name32 kCategoryGearItemSet{0x96fd9895u};
inline constexpr Name32 kPaperdollRoot{0x8d2206d9u};
// The overview pose of the menu character (the slot poses are 0..7).
inline constexpr uint32_t kOverviewPose = 8u;
inline constexpr uint8_t kDroneModuleFilter = 1u;
inline constexpr uint8_t kAllGearFilter = 8u;
inline constexpr Name32 kSoundGearEquipped{0x3740d08du};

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
  struct PaperdollSlot
  {
    Ref slotShape;
    Ref highlightAnimation;
    Ref filledGroup;
    Ref filledHover;
    Ref emptyGroup;
    Ref emptyHover;
    Ref iconGroup;
    Ref iconHover;
    Ref nameText;
    Ref valueTextA;
    Ref valueTextB;
    Ref backgroundImage;
    Ref iconImage;
    Ref setBonusImage;
    Ref line;
    Ref lineStart;
    Ref lineEnd;
    int32_t slotIndex = 0;
  };

  // The slot boxes of the overview around the menu character.
  struct Paperdoll
  {
    // The page the paperdoll belongs to.
    GearPage* owner = nullptr;
    Ref root;
    Ref panelA;
    Ref panelB;
    PaperdollSlot slots[8];

    void initShapeRefs(Ref p_PageRoot);
    // Refreshes the eight boxes from the worn gear and writes it into the active set.
    void update(MenuContext& p_Context);
    // The line ends follow their bones on the menu character (every frame).
    void updateLineEnds(MenuContext& p_Context);
    void setSlotHighlight(PaperdollSlot& p_Slot, bool p_On, MenuContext& p_Context);
  };

  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void updateInputLegend() override;
  void deactivate() override;
  void update(float p_Seconds) override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;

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

  bool handleGridInput(Name32 p_Action);
  // Puts the item picked in the grid on (or a worn armour piece off) by the rules of its kind.
  void equipFromGrid(Tessel::Core::ItemInstance* p_Item);
  // The armour slot a piece goes to: body and head their own, arm and leg pieces the slot of the
  // grid's filter, or under all gear the free side (a worn piece keeps its side); -1 for none.
  int32_t armorSlotFor(const Tessel::Core::ItemInstance* p_Item) const;
  bool handlePaperdollInput(Name32 p_Action);
  void setupGridTransitions();
  void playGridTransitions(bool p_TowardsA, bool p_Instantly);
  void setupPaperdollTransitions();
  void playPaperdollTransitions(bool p_TowardsA);
  // The shape is a slot box: its grandparent is the paperdoll root.
  bool isPaperdollSlotShape(Ref p_Shape) const;
  static bool isSetMarkerShape(Ref p_Shape);
  // Places and turns the menu character for the slot (8: the overview), and shows the drone
  // instead under the drone filter.
  void showCharacterForSlot(uint32_t p_Slot, bool p_Animate);
  // Whether the item grid or the first details panel is shown on the page.
  bool isGridOrDetailsActive() const;

  Paperdoll paperdoll;
  // The set indicator below the page root; its children 0 to 2 mark the three sets.
  Ref setIndicator;
  // The player's set-bonus buffs last announced or last shown by the paperdoll.
  std::vector<Name32> activeSetBonuses;
  // The paperdoll's root, which slides on a set switch.
  SetSwitchView setSwitchView;
  // The next activation opens the grid without fly-ins (the menu opened at an item).
  bool gridModeActive = false;
  int32_t browseOffset = 0;
  int32_t previewLevelOffset = 0;
  Ref gridFrameA;
  Ref gridFrameB;
  ShapeTransition panelTransitionA;
  ShapeTransition panelTransitionB;
  ShapeTransition gearGridTransition;
  ShapeTransition detailsTransitionA;
  ShapeTransition detailsTransitionC;
  Ref detailsMoveAnimation;
  Ref compareMoveAnimation;
  bool comparing = false;

private:
  // The grid's item at the hovered cell's index plus the offset (null when there is none).
  Tessel::Core::ItemInstance* gridEntry(int32_t p_Offset) const;
  // The item worn in the slot the grid's current filter shows (none under all gear).
  Tessel::Core::ItemInstance* wornInFilterSlot() const;
  void browse(int32_t p_Step);
  void previewLevel(int32_t p_Step);
  void toggleComparison();
  void openSlot(uint32_t p_Slot);
  void closeGrid();
  void previewHoveredItem(Tessel::Core::ItemInstance* p_Item);
  class PanelItemDetails* details(uint32_t p_Slot) const;
  class StatusBar* statusBar() const;
};
} // namespace Vantrel::UINext

namespace Vantrel::UINext
{
// The menu character's place and orientation for a slot (8: the overview).
glm::vec3 getSlotPosePosition(uint32_t p_Slot);
glm::quat getSlotPoseOrientation(uint32_t p_Slot);
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
bool isDroneModule(const Tessel::Core::ItemInstance* p_Item);
// Reasons canEquipItemSet gives.
inline constexpr uint32_t kItemSetTooHeavy = 1u;
inline constexpr uint32_t kItemSetIncomplete = 3u;
// Whether the inventory holds the whole armour set of the piece (one head and body piece, two
// arm and leg pieces) and the worn weight stays within the capacity with the set on; the reason
// (when given) says why not.
bool canEquipItemSet(const Tessel::Core::ItemInstance* p_Item, uint32_t* p_Reason);
} // namespace Vantrel::VTHelper
