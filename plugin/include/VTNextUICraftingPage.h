#pragma once
// What the construct and upgrade pages share: the item grid with a held confirm action whose
// hold time shrinks while the player keeps building, the material conversion panel opened for
// a shortfall that conversion can cover, and the comparison view with the worn item, browsing
// and a level preview.

#include "VTNextUIItemComparisonActions.h"
#include "VTNextUIPage.h"

namespace Tessel::Core
{
class ItemInstance;
class ItemType;
}

namespace Vantrel::VTHelper
{
struct CraftCheck;
}

namespace Vantrel::UINext
{
class PanelItemDetails;
class PanelMaterialConversion;

inline constexpr Name32 kActionOpenMaterialPanel{0x78f76b39u};
inline constexpr Name32 kActionCloseMaterialPanel{0x3a6ea447u};
inline constexpr Name32 kCategoryOpenMaterialPanel{0x0fe2d789u};
inline constexpr Name32 kCraftedItemFx{0x62e8d02cu};

class CraftingPage : public CustomPage
{
public:
  // The page's held confirm: its press, release and completed hold, the crafting action it
  // performs, the digit of its own navigation button and its module-wide hold time.
  struct ConfirmAction
  {
    Name32 pressed;
    Name32 released;
    Name32 hold;
    int32_t actionType;
    char ownButtonDigit;
    float* holdTime;
  };
  explicit CraftingPage(const ConfirmAction& p_Confirm) : confirm(p_Confirm) {}

  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;

  const ProgressTracker& getTracker() const { return tracker; }
  bool isComparisonOpen() const { return comparisonOpen; }
  Tessel::Core::ItemInstance* getConversionItem() const { return conversionItem; }
  int32_t getBrowseOffset() const { return browseOffset; }
  int32_t getPreviewLevelOffset() const { return previewLevelOffset; }

protected:
  // Whether the item can be built or upgraded now; gives all refusal feedback itself.
  virtual bool checkAction(Tessel::Core::ItemInstance* p_Item) = 0;
  // Shows the item (null: none) in the details panels and the material panel.
  virtual void showSelection(Tessel::Core::ItemInstance* p_Item, bool p_KeepDetails) = 0;
  // Whether the hold could complete now, and whether a material shortfall can be converted.
  struct Readiness
  {
    bool ready = false;
    bool convertible = false;
  };
  virtual Readiness getReadiness(Tessel::Core::ItemInstance* p_Item) = 0;
  virtual bool offersItemActions(const Tessel::Core::ItemInstance* p_Item) const = 0;
  virtual bool canOpenMaterialPanel(const Tessel::Core::ItemInstance* p_Item) const { return p_Item != nullptr; }
  virtual void onItemHovered(Tessel::Core::ItemInstance* p_Item) {}
  // The completed hold on the tracked cell; true once it got past finding the cell's item.
  virtual bool completeHold(Ref p_Cell) = 0;
  virtual void previewLevel(int32_t p_Step) = 0;
  // The details panels' content as the comparison view opens or closes.
  virtual void fillComparison(bool p_Opening) = 0;
  // The details flags the browse actions show the browsed entry with.
  virtual uint32_t browseDisplayFlags() const = 0;

  void updateActionAvailability(Tessel::Core::ItemInstance* p_Item);
  // The grid both pages set up around their own filters: every filter offered, empty ones
  // skipped, medbay icons shown.
  void initCraftingGrid(const GridFilter* p_Filters, size_t p_Count, uint32_t p_DisplayFlags, uint8_t p_Columns, uint8_t p_Rows);
  // Whether converting materials covers the shortfall of a build at the level that needs
  // p_Need materials.
  bool coversByConversion(Tessel::Core::ItemInstance* p_Item, int32_t p_Level, int32_t p_Need) const;
  // Both details panels empty.
  void clearDetails() const;
  // A refusal for missing funds: the panel flashes what is short.
  void flashShortages(const VTHelper::CraftCheck& p_Check) const;
  // The error bar, the shortage's notification and the refusal sound.
  void refuseForShortage(bool p_TechScrap);
  // The status bar after a payment; with p_Attributes its attribute texts too.
  void refreshStatusBar(bool p_Attributes) const;
  // The notification with the item's icon and the success sound of a finished build.
  static void announceCrafted(Name32 p_Text, const Tessel::Core::ItemInstance& p_Item);
  // What every finished build ends with: the actions for the item, the cell's effect, all
  // cells and the navigation markers refreshed.
  void finishCrafting(ItemGridCell& p_Cell, Tessel::Core::ItemInstance* p_Item);
  // Hands the hold time to the input system; p_Restart starts a held button's hold over.
  void applyHoldTime(float p_Seconds, bool p_Restart);
  PanelMaterialConversion* panel() const;
  PanelItemDetails* details(uint32_t p_Slot) const;
  Tessel::Core::ItemInstance* hoveredItem() const;
  // The entry of the grid's list at the hovered cell's index plus the browse offset.
  Tessel::Core::ItemInstance* browsedItem() const;
  // Grid on the page's inventory, both details panels reset, the grid focused.
  void activateCraftingPage(Ref p_VideoShape, uint32_t p_DetailsFlagsA);
  int32_t playthrough() const;

  ConfirmAction confirm;
  Tessel::Core::ItemInstance* conversionItem = nullptr;
  bool returnedFromConversion = false;
  ProgressTracker tracker;
  bool comparisonOpen = false;
  int32_t browseOffset = 0;
  int32_t previewLevelOffset = 0;
  Ref comparisonAnimation;

private:
  bool pressConfirm();
  bool openMaterialPanel();
  bool closeMaterialPanel();
  void toggleComparison();
  void browse(int32_t p_Step);
};
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
// The worn item to compare the item with: the one in the gear slot of its kind, for arms and
// legs the higher-level of the two worn pieces (the slot's on equal levels); null for items
// without a gear slot.
Tessel::Core::ItemInstance* getComparisonItem(const Tessel::Core::ItemInstance* p_Item, const UINext::MenuContext& p_Context);
} // namespace Vantrel::VTHelper
