#pragma once
// The item grid widget of the in-game menu: the items of one inventory in a grid of up to
// 5 x 5 cells below a filter selector, paged by rows. Every item page borrows the one grid
// and hands it its own configuration record (ItemGridSetup) and the inventory to show. The
// grid owns which item goes into which cell, filter cycling, scrolling and cell hover; the
// page reads a cell's item through the cell shape's user data (getGridCellItem) and handles
// its confirm actions itself: the grid's onInputAction answers false for every action.

#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTNextUIHelper.h"

#include <cstdint>
#include <vector>

namespace Vantrel::UINext
{
inline constexpr uint32_t kGridSize = 5u;
inline constexpr uint32_t kMaxFilters = 16u;

enum ItemGridDisplayFlags : uint32_t
{
  ShowEquippedMark = 0x1u,
  ShowNewMark = 0x2u,
  ShowFavouriteMark = 0x4u,
  ShowQuantity = 0x8u,
  DimAllEquipped = 0x10u,
  ShowConstructableMark = 0x20u,
  ShowUpgradeableMark = 0x40u,
};

inline constexpr Name32 kFilterAll{0xc1773bb6u};
inline constexpr Name32 kFilterAllGear{0x68e01a63u};

struct ItemGridSetup
{
  Name32 filterNames[kMaxFilters];
  uint32_t queryMask2[kMaxFilters] = {};
  uint32_t queryMask1[kMaxFilters] = {};
  uint32_t queryMask3[kMaxFilters] = {};
  uint32_t queryMask5[kMaxFilters] = {};
  uint8_t keepEmptyStacks[kMaxFilters] = {};
  uint8_t filterHasItems[kMaxFilters] = {};
  uint8_t skipWhenEmpty[kMaxFilters] = {};
  uint8_t excludedFromAll[kMaxFilters] = {};
  uint8_t skipWhenEmptyDefault = 0u;
  uint8_t hideEquipped = 0u;
  uint8_t currentFilter = 0u;
  uint32_t sortModes[kMaxFilters] = {};
  uint8_t sortModeCounts[kMaxFilters] = {};
  uint8_t currentSortModes[kMaxFilters] = {};
  uint8_t medbayIcons = 0u;
  uint8_t filterCount = 1u;
  uint8_t defaultFilter = 0u;
  uint32_t displayFlags = ShowNewMark;
  uint8_t columns = kGridSize;
  uint8_t rows = kGridSize;
};

// One row of a page's filter table.
struct GridFilter
{
  Name32 name;
  uint32_t queryMask1 = 0u;
  uint32_t queryMask2 = 0u;
  uint32_t queryMask3 = 0u;
  uint32_t queryMask5 = 0u;
  uint32_t sortModes = 0u;
  uint8_t currentSortMode = 0u;
};

// Writes the rows into the setup from filter 0 on; filterCount becomes the number written (at
// most 16).
void fillGridFilters(ItemGridSetup& p_Setup, const GridFilter* p_Filters, size_t p_Count);
// The same for a page whose every filter is offered and none left out of the all-items list.
void fillOfferedGridFilters(ItemGridSetup& p_Setup, const GridFilter* p_Filters, size_t p_Count);

struct ItemGridCell
{
  Tessel::Core::ItemInstance* item = nullptr;
  int32_t itemIndex = 0;
  uint8_t column = 0u;
  uint8_t row = 0u;
  Ref cellShape;
  Ref hoverFrame;
  Ref extraShape;
  Ref equippedMark;
  Ref backgroundShape;
  Ref iconShape;
  Ref favouriteMark;
  Ref cornerMark;
  Ref quantityText;
  Ref progressRoot;
  Ref progressBar;
  // The running depth animation of the icon.
  Ref hoverAnimation;
  bool dimmed = false;

  // Entering lifts a filled cell's icon and restarts the hover frame's effect; leaving lowers
  // the icon and loops the default effect on the frame.
  void setHovered(bool p_On);
};

// The grid's input actions.
inline constexpr Name32 kActionGridUp{0xdf617743u};
inline constexpr Name32 kActionGridDown{0x347980cbu};
inline constexpr Name32 kActionGridLeft{0x63ddde51u};
inline constexpr Name32 kActionGridRight{0x1c6af2dfu};
inline constexpr Name32 kActionGridScrollUp{0x88d686aeu};
inline constexpr Name32 kActionGridScrollDown{0xb8a74135u};
inline constexpr Name32 kActionPreviousFilter{0xaae2c6e2u};
inline constexpr Name32 kActionNextFilter{0x47816082u};
inline constexpr Name32 kActionSelect{0x3b80640fu};
inline constexpr Name32 kActionNextSortMode{0xcca86463u};
inline constexpr Name32 kFilterQuestLog{0x6ad9ee24u};
inline constexpr Name32 kFilterQuestItems{0x15e00cf6u};

class ItemGrid : public ComplexWidget
{
public:
  void initShapes(Ref p_Root, Name32 p_Name) override;
  // Never to be called: the grid refreshes through its own operations.
  void update() override;
  void activate(CustomPage* p_Page) override;
  void deactivate() override;
  void setInputCategoryEnabled(bool p_Enable) override;
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override { return false; }
  bool onInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;
  void onShapeCursorIsOverChanged(Ref p_Now, Ref p_Previous) override;

  void setup(ItemGridSetup* p_Setup, Tessel::Core::InventoryComponent* p_Inventory);
  // The grid is one of the menu state's class-wide widgets and outlives its pages: the page that
  // owns the setup record lets go of it here before it goes.
  void releaseSetup();
  void applyCurrentFilter(const Name32* p_Action);
  void rebuildItems(const Name32* p_Action);
  void refreshCells();
  void updateSingleGridCell(ItemGridCell* p_Cell);
  void updateScrollHandle();
  void updateSortModeTexts();
  void addSpacingToItemArray();
  void removeSpacingFromItemArray();
  void clearNewMark(ItemGridCell* p_Cell);
  bool isFilterButton(Ref p_Shape) const;
  void clearCellItems();
  // Shows the rows from that one on (kept inside the list).
  void scrollTo(int16_t p_Row);
  // Gives each of the 25 cells a fresh copy of the template cell's shapes (the template is
  // the grid area's first row's GridCellTemplate) and finds the cells' shapes again.
  void rebuildCellsFromTemplate();

  const std::vector<Tessel::Core::ItemInstance*>& getItems() const { return items; }
  ItemGridCell& getCell(uint32_t p_Column, uint32_t p_Row) { return cells[p_Column][p_Row]; }
  int16_t getScrollRow() const { return scrollRow; }
  int16_t getTotalRows() const { return totalRows; }
  ItemGridSetup* getSetup() const { return setupRecord; }
  Ref getGridArea() const { return gridArea; }
  Ref getScrollHandle() const { return scrollHandle; }
  Ref getSortModeRow() const { return sortModeRowShape; }
  Ref getSortTitle() const { return sortTitleShape; }
  uint8_t getSortModeCount() const { return sortModeCount; }
  // The sort mode bit the current filter shows (0 when its index names no bit).
  uint32_t getCurrentSortMode() const;

  ItemGridCell* getHoveredCell() const { return hoveredCell; }
  // A locked grid keeps its selection while another widget has the focus.
  void setSelectionLocked(bool p_Locked) { selectionLocked = p_Locked; }
  // The grid counts as shown or not (it stays on screen).
  void setVisibleFlag(bool p_Visible) { visible = p_Visible; }
  // Every cell's hover frame hidden with its default effect looping; filled cells' icons go
  // back down.
  void resetCellHighlights();
  // Refreshes all 25 cells, whatever the page's grid size.
  void updateAllCells();

  friend void resetCursorToFirstCell(ItemGrid& p_Grid);

private:
  // The cell's marks, images, texts and progress bar below its shape.
  void findCellShapes(ItemGridCell& p_Cell);
  void emptyCell(ItemGridCell& p_Cell);
  void placeScrollHandle();
  // Makes the index the chosen sort mode of every filter offering the same modes; true when
  // it changed.
  bool chooseSortMode(uint8_t p_Index);
  void applySortMode();
  void enableNextSortModeBinding(bool p_Enable) const;
  // The one-shot effect that marks a filter change on its button.
  static void playFilterButtonFx(Ref p_Button);

  ItemGridSetup* setupRecord = nullptr;
  bool cursorOverCell = false;
  bool selectionLocked = false;
  Tessel::Core::InventoryComponent* inventory = nullptr;
  // The query results the cells point into stay alive as long as the list does.
  Tessel::Core::ItemInstanceList held;
  std::vector<Tessel::Core::ItemInstance*> items;
  ItemGridCell* hoveredCell = nullptr;
  uint8_t sortModeCount = 0u;
  int16_t scrollRow = 0;
  int16_t totalRows = 0;
  Ref sortModeRowShape;
  Ref sortTitleShape;
  Ref filterBar;
  Ref filterPreviousButton;
  Ref filterNextButton;
  Ref filterPreviousImage;
  Ref filterNextImage;
  Ref filterNameText;
  Ref scrollBar;
  Ref scrollTrack;
  Ref scrollHandle;
  Ref gridArea;
  ItemGridCell cells[kGridSize][kGridSize];
  ItemGridCell spareCell;
};

// With a pad in use the cursor goes to the first cell and shows its hover frame; the grid
// scrolls back to its first row in any case.
void resetCursorToFirstCell(ItemGrid& p_Grid);

// A quest note whose short description names a conversation the player can replay.
bool hasLinkedConversation(const Tessel::Core::ItemInstance* p_Item);
// A shape is a grid cell when its grandparent is the grid area.
bool isItemGridCell(Ref p_Shape);
ItemGridCell* getGridCellData(Ref p_Shape);
Tessel::Core::ItemInstance* getGridCellItem(Ref p_Shape);
// Moves the cursor from the shape under it to the best shape in the direction (0 up, 1 down,
// 2 left, 3 right) inside the container; false when there is none.
bool navigateInDirection(Ref p_Container, uint8_t p_Direction, float p_Angle);
// The n-th set bit of the mask counted from bit 0, as a one-bit value; 0 when there is none.
uint32_t nthSetBit(uint32_t p_Mask, uint32_t p_Index);
} // namespace Vantrel::UINext
