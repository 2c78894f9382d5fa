/*
 * Shows a filtered, sorted inventory list in a fixed block of cells and drives it with cursor, pad
 * and button actions. rebuildItems queries the inventory into held, copies the raw pointers worth
 * showing into items, sorts them and pads them with nulls; refreshCells then maps the window that
 * starts at scrollRow onto the cells, and updateSingleGridCell draws each one. The borrowed
 * ItemGridSetup holds the filter and sort state that these steps read and write. initShapes has to
 * bind the shapes and setup has to attach the record before activate can show items; releaseSetup
 * drops the record again. Filter, sort and scroll changes arrive through onInputAction, while
 * hover changes arrive through onShapeCursorIsOverChanged.
 */
#include "VTNextUIItemGrid.h"

#include "TesselCoreApplication.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTGameStates.h"
#include "VTNextUIGameState.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIItemSorting.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPage.h"
#include "VTNextUIPageInput.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ItemInstance;
using Tessel::Core::SoundSystem;
using Tessel::Foundation::String;

namespace
{
const Name32 kItemGridParent(0x37f6c9ddu);
const Name32 kItemGridShape(0xfee02458u);
const Name32 kFilterBar(0x7a88ab96u);
const Name32 kFilterPrevious(0x3395d96eu);
const Name32 kFilterNext(0xd034730eu);
const Name32 kFilterName(0x395a0847u);
const Name32 kShapeScroll("shape_scroll");
const Name32 kScrollTrack(0x3da757eau);
const Name32 kSortHeader(0xfacf5efcu);
const Name32 kSortTitle(0x54747c82u);
const Name32 kSortModeRow(0xec2cccc8u);
const Name32 kSortTitlePrefix(0xf8d5fdb1u);
const Name32 kScrollHandle(0x593c03c4u);
const Name32 kItemGridArea(0xcdeec244u);
const Name32 kGridCellTemplate(0x107ded37u);
const Name32 kDepthOffsetProperty(0x2326e1b6u);
const Name32 kCraftedItemFx(0x62e8d02cu);
const Name32 kFilterPreviousKeyImage(0x24b8a46cu);
const Name32 kFilterNextKeyImage(0x24b8a472u);
const Name32 kPromptAtlas("vt_ui_next");
const Name32 kImgBg(0xeb402c81u);
const Name32 kImgFg(0xeb442d7du);
const Name32 kCellExtra(0x084ea1d7u);
const Name32 kCellEquippedMark(0xde58a737u);
const Name32 kCellFavouriteMark(0x69444762u);
const Name32 kCellCornerMark(0x6d38c467u);
const Name32 kCellCountText(0x9387f8b5u);
const Name32 kCellEmptyHint(0x43e2a692u);
const Name32 kSoundMenuTab(0xf412ab80u);
const Name32 kNewMarkImage(0x888e77a2u);
const Name32 kCraftableMarkImage(0x30e08636u);
const Name32 kItemIconAtlas("vt_ui_items");
const Name32 kSecondItemIconAtlas(0x8928eb7cu);
const Name32 kFallbackItemIcon(0x7da830d6u);
constexpr uint32_t kConstructionPlan = 0x1000000u;
// Three bits that count together: both places that test them compare the masked flags with the
// whole value, so an item with one or two of them does not qualify.
constexpr uint32_t kKeptEmptyStack = 0x24000800u;
// Merged into the third mask of each inventory query in rebuildItems, whatever the filter itself
// asks for.
constexpr uint32_t kAlwaysExcluded = 0x12000000u;

// Row shapes carry consecutive name values, so row 2 is the base plus 2. The layout has to keep
// that numbering.
Name32 rowName(uint32_t p_Row)
{
  return Name32(0xa6af1dcbu + p_Row);
}

// The same column names repeat in each row, so a cell is identified only together with its row
// shape; initShapes therefore searches below the row.
Name32 cellName(uint32_t p_Column)
{
  return Name32(0xa66ae231u + p_Column);
}

// Without a setup no cell counts as used, which makes activate hide the whole block.
bool usedCell(const ItemGridSetup* p_Setup, uint32_t p_Column, uint32_t p_Row)
{
  return p_Setup != nullptr && p_Column < p_Setup->columns && p_Row < p_Setup->rows;
}

// The Interface text of the id when it is a real one (present, not empty, not a bare "ID_" key).
bool shownText(Name32 p_Id, String& p_Text)
{
  bool found = false;
  p_Text = Helper::getLocalizedString(p_Id, Helper::kInterfaceTable, &found);
  // rfind with start position 0 can match only at the very beginning, so it is a prefix test:
  // "ID_ABC" is refused, "GRID_1" passes. p_Text has been overwritten even when the result is
  // false.
  return found && !p_Text.empty() && p_Text.rfind("ID_", 0) != 0u;
}

// Whether a new group starts between two neighbouring items under the grouping mode.
bool newGroupBetween(const ItemInstance* p_A, const ItemInstance* p_B, uint32_t p_Mode)
{
  // Both items must be non-null; addSpacingToItemArray skips the null gaps before it asks. The
  // level compared is the type's, not the instance's.
  const Tessel::Core::ItemType* a = p_A->getItemType();
  const Tessel::Core::ItemType* b = p_B->getItemType();
  if (p_Mode == Helper::Sorting::SortByQuestType)
    return a->getSellValue() != b->getSellValue() || a->getItemLevel() != b->getItemLevel();
  return a->getItemLevel() != b->getItemLevel();
}

} // namespace

// The type's short description serves as the conversation's name in the lookup. A null item, a
// type without the 0x4000 flag or an absent conversation manager all give false.
bool hasLinkedConversation(const ItemInstance* p_Item)
{
  if (p_Item == nullptr || (p_Item->getItemType()->getItemFlags() & 0x4000u) == 0u)
    return false;
  const Tessel::Core::ConversationManager* conversations = Tessel::Core::ConversationManager::getInstance();
  return conversations != nullptr && conversations->getByName(p_Item->getItemType()->getItemDescriptionShort()) != nullptr;
}

void fillGridFilters(ItemGridSetup& p_Setup, const GridFilter* p_Filters, size_t p_Count)
{
  // Filters beyond kMaxFilters are dropped without notice, which keeps filterCount within the
  // limit that setup asserts. Array entries past the count keep their former values.
  const size_t count = std::min<size_t>(p_Count, kMaxFilters);
  for (size_t i = 0u; i < count; ++i)
  {
    p_Setup.filterNames[i] = p_Filters[i].name;
    p_Setup.queryMask1[i] = p_Filters[i].queryMask1;
    p_Setup.queryMask2[i] = p_Filters[i].queryMask2;
    p_Setup.queryMask3[i] = p_Filters[i].queryMask3;
    p_Setup.queryMask5[i] = p_Filters[i].queryMask5;
    p_Setup.sortModes[i] = p_Filters[i].sortModes;
    p_Setup.currentSortModes[i] = p_Filters[i].currentSortMode;
  }
  p_Setup.filterCount = static_cast<uint8_t>(count);
}

// Marks the whole arrays, not just the filled entries: each filter starts as having items and as
// part of the "all" filters. rebuildItems later replaces filterHasItems for a filter once that
// filter is shown.
void fillOfferedGridFilters(ItemGridSetup& p_Setup, const GridFilter* p_Filters, size_t p_Count)
{
  fillGridFilters(p_Setup, p_Filters, p_Count);
  std::fill(std::begin(p_Setup.filterHasItems), std::end(p_Setup.filterHasItems), uint8_t(1u));
  std::fill(std::begin(p_Setup.excludedFromAll), std::end(p_Setup.excludedFromAll), uint8_t(0u));
}

// Returns the bit itself as a mask, not its number. For mask 0x16 (bits 1, 2 and 4) index 1 gives
// 0x4 and index 2 gives 0x10; an index past the last set bit gives 0.
uint32_t nthSetBit(uint32_t p_Mask, uint32_t p_Index)
{
  uint32_t seen = 0u;
  for (uint32_t bit = 0u; bit < 32u; ++bit)
  {
    if ((p_Mask & (1u << bit)) == 0u)
      continue;
    if (seen++ == p_Index)
      return 1u << bit;
  }
  return 0u;
}

// Relies on the nesting area, row, cell: the grandparent must be the grid area. The area itself, a
// row or a shape nested inside a cell does not pass.
bool isItemGridCell(Ref p_Shape)
{
  if (!p_Shape.valid())
    return false;
  const Ref parent = UI::Shape::getParent(p_Shape);
  const Ref grandparent = parent.valid() ? UI::Shape::getParent(parent) : Ref::Invalid;
  return grandparent.valid() && UI::Shape::getName(grandparent) == kItemGridArea;
}

// The shape's user data is a plain number holding the address of an ItemGridCell. It is 0 from
// initShapes until refreshCells fills it in, so null is a normal result. The cast is unchecked, so
// pass only shapes whose user data this grid has written.
ItemGridCell* getGridCellData(Ref p_Shape)
{
  return p_Shape.valid() ? reinterpret_cast<ItemGridCell*>(static_cast<uintptr_t>(UI::Shape::getUserData(p_Shape)))
                         : nullptr;
}

// Null has two meanings here: the shape has no cell record, or its cell is empty, as with the
// spacing between groups.
ItemInstance* getGridCellItem(Ref p_Shape)
{
  const ItemGridCell* cell = getGridCellData(p_Shape);
  return cell != nullptr ? cell->item : nullptr;
}

bool navigateInDirection(Ref p_Container, uint8_t p_Direction, float p_Angle)
{
  // The menu counts up, down, left, right; the UI's search counts clockwise from up.
  static constexpr uint8_t kSearchDirection[4] = {0u, 2u, 3u, 1u};
  // Keeps the table lookup below within its four entries.
  if (p_Direction > 3u)
    return false;
  const Ref from = UI::System::getShapeCursorIsOver();
  const glm::vec2 position{static_cast<float>(Tessel::Core::Cursor::getPositionX()),
                           static_cast<float>(Tessel::Core::Cursor::getPositionY())};
  const glm::vec2 size = UI::System::getScreenSize();
  const Ref target = UI::Shape::findBestShapeMatchInCardinalDirection(from, kSearchDirection[p_Direction], position, size,
                                                                      p_Angle, true, 0.0f, 100.0f, p_Container, nullptr);
  // With no match in that direction the cursor stays where it is.
  if (!target.valid())
    return false;
  moveCursorToShape(target);
  return true;
}

// Keeps the pointer to the record instead of copying it, and later changes of filter and sort mode
// are written into it. The caller has to keep it alive until releaseSetup or the next setup.
void ItemGrid::setup(ItemGridSetup* p_Setup, Tessel::Core::InventoryComponent* p_Inventory)
{
  if (!TESSEL_FATAL_ASSERT(p_Setup != nullptr && p_Setup->filterCount <= kMaxFilters,
                           "ItemGridSetup: count of filter modes too god damn high."))
    return;
  setupRecord = p_Setup;
  // The default filter may be shown even when it is empty, so that there is a filter to rest on.
  // activate and rebuildItems set this again.
  p_Setup->skipWhenEmpty[p_Setup->defaultFilter] = 0u;
  // The number of set bits is the number of sort modes the filter offers, for example 3 for 0x16.
  // onInputAction uses it to wrap the mode index and to bound clicks on the mode icons.
  for (uint32_t i = 0u; i < p_Setup->filterCount; ++i)
    p_Setup->sortModeCounts[i] = static_cast<uint8_t>(std::popcount(p_Setup->sortModes[i]));
  inventory = p_Inventory;
}

void ItemGrid::initShapes(Ref p_Root, Name32)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = Helper::getShapeFromHierachy(p_Root, {kItemGridParent, kItemGridShape});
  if (!shapeRoot.valid())
    return;
  filterBar = UI::Shape::findChildByName(shapeRoot, kFilterBar);
  filterPreviousButton = UI::Shape::findChildByName(filterBar, kFilterPrevious);
  filterNextButton = UI::Shape::findChildByName(filterBar, kFilterNext);
  filterNameText = UI::Shape::findChildByName(filterBar, kFilterName);
  filterPreviousImage = UI::Component::Image::findRefByShape(filterPreviousButton);
  filterNextImage = UI::Component::Image::findRefByShape(filterNextButton);
  const Ref sortHeader = UI::Shape::findChildByName(shapeRoot, kSortHeader);
  sortTitleShape = UI::Shape::findChildByName(sortHeader, kSortTitle);
  sortModeRowShape = UI::Shape::findChildByName(sortHeader, kSortModeRow);
  TESSEL_FATAL_ASSERT(sortTitleShape.valid() && sortModeRowShape.valid(), "Shape could not be retrieved from hierarchy");
  scrollBar = UI::Shape::findChildByName(shapeRoot, kShapeScroll);
  TESSEL_FATAL_ASSERT(scrollBar.valid(), "Invalid Shape: shape_scroll");
  scrollTrack = UI::Shape::findChildByName(scrollBar, kScrollTrack);
  scrollHandle = UI::Shape::findChildByName(scrollBar, kScrollHandle);
  gridArea = UI::Shape::findChildByName(shapeRoot, kItemGridArea);
  for (uint32_t row = 0u; row < kGridSize; ++row)
  {
    const Ref rowShape = UI::Shape::findChildByName(gridArea, rowName(row));
    // A missing row skips its cells and leaves their records as they were; the other rows are
    // still bound.
    if (!TESSEL_FATAL_ASSERT(rowShape.valid(), "ItemGrid Row Shape not valid."))
      continue;
    for (uint32_t column = 0u; column < kGridSize; ++column)
    {
      // The array is indexed by column first, then row, although the shapes are nested the other
      // way round.
      ItemGridCell& cell = cells[column][row];
      cell = ItemGridCell();
      cell.column = static_cast<uint8_t>(column);
      cell.row = static_cast<uint8_t>(row);
      cell.cellShape = UI::Shape::findChildByName(rowShape, cellName(column));
      if (!TESSEL_FATAL_ASSERT(cell.cellShape.valid(), "ItemGrid Cell Shape not valid."))
        continue;
      // Clears any old address, so getGridCellData answers null until refreshCells connects the
      // shape to its record.
      UI::Shape::setUserData(cell.cellShape, 0u);
      findCellShapes(cell);
    }
  }
  focusShape = cells[0][0].cellShape;
}

// Fetches the refs below cellShape and leaves item, column and row alone, so it can run again
// after the children were replaced. The hover frame, quantity text and progress bar use the deep
// search, the rest are looked up as children of the cell.
void ItemGrid::findCellShapes(ItemGridCell& p_Cell)
{
  p_Cell.hoverFrame = UI::Shape::findDeepChildByName(p_Cell.cellShape, kCellEmptyHint);
  p_Cell.extraShape = UI::Shape::findChildByName(p_Cell.cellShape, kCellExtra);
  p_Cell.equippedMark = UI::Shape::findChildByName(p_Cell.cellShape, kCellEquippedMark);
  p_Cell.backgroundShape = UI::Shape::findChildByName(p_Cell.cellShape, kImgBg);
  p_Cell.iconShape = UI::Shape::findChildByName(p_Cell.cellShape, kImgFg);
  p_Cell.favouriteMark = UI::Shape::findChildByName(p_Cell.cellShape, kCellFavouriteMark);
  p_Cell.cornerMark = UI::Shape::findChildByName(p_Cell.cellShape, kCellCornerMark);
  p_Cell.quantityText = UI::Shape::findDeepChildByName(p_Cell.cellShape, kCellCountText);
  p_Cell.progressRoot = UI::Shape::findChildByName(p_Cell.cellShape, ProgressTracker::kProgressRoot);
  p_Cell.progressBar = UI::Shape::findDeepChildByName(p_Cell.cellShape, ProgressTracker::kProgressBar);
  Helper::stopParticleEffectOnShape(p_Cell.iconShape);
  UI::Shape::setVisible(p_Cell.hoverFrame, false);
}

void ItemGridCell::setHovered(bool p_On)
{
  // The running animation has to go first, or two of them would write the icon's depth offset at
  // once. It may have ended by itself, hence the check that it is alive.
  if (Tessel::Core::Interpolation::isAlive(hoverAnimation))
    Tessel::Core::Interpolation::destroyRef(hoverAnimation);
  hoverAnimation = Ref::Invalid;
  float target = 0.0f;
  float seconds = 0.25f;
  uint32_t mode = 0u;
  if (p_On)
  {
    // Puts the icon back to its plain size and depth before it rises, whatever state an earlier
    // animation left. The z scale is kept.
    const glm::vec3 scale = UI::Shape::getScale(iconShape);
    UI::Shape::setScale(iconShape, glm::vec3(1.0f, 1.0f, scale.z));
    UI::Shape::setDepthOffset(iconShape, 0.0f);
    restartParticleEffect(hoverFrame);
    target = 0.65f;
    seconds = 0.2f;
    mode = 10u;
  }
  else
  {
    Helper::FxParameters fx;
    fx.shape = hoverFrame;
    Helper::createFxLoop(fx);
  }
  // An empty cell has no icon to move, so hoverAnimation stays invalid and the next call finds
  // nothing to destroy.
  if (item != nullptr)
    hoverAnimation = Tessel::Core::PropertyHelper::animate(iconShape, kDepthOffsetProperty, Tessel::Foundation::Variant(target),
                                                           seconds, mode, 0.0f, true);
}

void ItemGrid::playFilterButtonFx(Ref p_Button)
{
  Helper::FxParameters fx;
  fx.shape = p_Button;
  fx.size = isPadInUse() ? 1.0f : 1.25f;
  fx.effectName = kCraftedItemFx;
  Helper::createFxOnce(fx);
}

void ItemGrid::rebuildCellsFromTemplate()
{
  // The template is a sibling of the cells in row 0, so clearing the cells' children does not
  // touch it. If it cannot be found, nothing is destroyed.
  const Ref cellTemplate = Helper::getShapeFromHierachy(shapeRoot, {kItemGridArea, rowName(0u), kGridCellTemplate});
  if (!cellTemplate.valid())
    return;
  for (uint32_t row = 0u; row < kGridSize; ++row)
  {
    for (uint32_t column = 0u; column < kGridSize; ++column)
    {
      ItemGridCell& cell = cells[column][row];
      // The children are gathered into a separate list first, because destroying them while
      // walking the shape's own child list would change that list underway.
      std::vector<Ref> children;
      UI::Shape::collectChildren(cell.cellShape, children);
      for (const Ref child : children)
        UI::Shape::destroyHierarchy(child);
      Helper::copyShapeChildren(cellTemplate, cell.cellShape);
      // The cell's old shapes are gone with the children: its records point at the copies.
      findCellShapes(cell);
    }
  }
}

void ItemGrid::update()
{
  TESSEL_FATAL_FAIL("TEMPORARY");
}

void ItemGrid::activate(CustomPage* p_Page)
{
  ComplexWidget::activate(p_Page);
  scrollRow = 0;
  selectionLocked = false;
  spareCell.item = nullptr;
  // The area between the cells gets a record without an item, so getGridCellItem on the area finds
  // nothing instead of a stale item.
  UI::Shape::setUserData(gridArea, reinterpret_cast<uintptr_t>(&spareCell));
  if (setupRecord != nullptr)
  {
    setupRecord->skipWhenEmpty[setupRecord->defaultFilter] = 0u;
    // The null action means "stay here": the filter chosen last is kept even if it is now empty,
    // where a filter action would move on.
    applyCurrentFilter(nullptr);
  }
  for (uint32_t row = 0u; row < kGridSize; ++row)
  {
    for (uint32_t column = 0u; column < kGridSize; ++column)
    {
      // Cells beyond the record's columns and rows are hidden and take no input, so the cursor
      // search does not have to deal with them.
      const bool used = usedCell(setupRecord, column, row);
      UI::Shape::setVisible(cells[column][row].cellShape, used);
      UI::Shape::setInputReceptionMode(cells[column][row].cellShape, used ? 1u : 0u);
      // A cell the material panel kept opaque fades with the grid again.
      UI::Shape::setAlphaInherited(cells[column][row].cellShape, true);
    }
  }
  UI::Shape::setAlphaValue(gridArea, 1.0f);
  UI::Shape::setDepthOffset(gridArea, 0.0f);
  if (setupRecord != nullptr)
  {
    // The scroll bar stands right of the used columns and spans the used rows.
    Tessel::Math2::UVector2 barPosition = UI::Shape::getPosition(scrollBar);
    // The offset shrinks as columns are added: 4 columns give -(1284 - 1040) = -244, 5 columns
    // give -|1284 - 1300| = -16. The absolute value keeps it from turning positive.
    barPosition.offsetX = -std::fabs(1284.0f - 260.0f * float(setupRecord->columns));
    UI::Shape::setPosition(scrollBar, barPosition);
    // Each row adds a fifth of the full height, so 3 rows scale the bar to 0.6. The z scale is
    // read back and kept.
    UI::Shape::setScale(scrollBar, glm::vec3(1.0f, float(setupRecord->rows) * 0.2f, UI::Shape::getScale(scrollBar).z));
  }
  if (setupRecord != nullptr && sortTitleShape.valid())
  {
    Tessel::Math2::UVector2 position = UI::Shape::getPosition(sortTitleShape);
    // Moves the title along with the grid's right edge: 4 columns give 0.8. The offset part of the
    // position is left as the layout has it.
    position.scaleX = float(setupRecord->columns) * 0.2f;
    UI::Shape::setPosition(sortTitleShape, position);
  }
  Helper::stopParticleEffectOnShape(filterNextButton);
  Helper::stopParticleEffectOnShape(filterPreviousButton);
}

void ItemGrid::setInputCategoryEnabled(bool p_Enable)
{
  ComplexWidget::setInputCategoryEnabled(p_Enable);
  // Comes after the base call so that the sort action's extra condition has the last word: cycling
  // makes sense only with at least two modes.
  enableNextSortModeBinding(p_Enable && sortModeCount > 1u);
}

void ItemGrid::enableNextSortModeBinding(bool p_Enable) const
{
  Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  // The action is switched only while the active binding set contains it.
  if (input != nullptr && input->getActionBindings().getActiveBindingSet().find(kActionNextSortMode) != nullptr)
    input->setActionIdEnabled(kActionNextSortMode, p_Enable);
}

// currentSortModes stores a position among the filter's set bits, and this turns it into the
// mode's mask. With modes 0x16 and stored position 2 the result is 0x10; with no record or a
// position past the last mode it is 0.
uint32_t ItemGrid::getCurrentSortMode() const
{
  if (setupRecord == nullptr)
    return 0u;
  const uint8_t filter = setupRecord->currentFilter;
  return nthSetBit(setupRecord->sortModes[filter], setupRecord->currentSortModes[filter]);
}

// Needs an attached setup, which onInputAction has checked. The result tells whether the current
// filter's choice changed, so callers can skip a needless re-sort.
bool ItemGrid::chooseSortMode(uint8_t p_Index)
{
  ItemGridSetup& grid = *setupRecord;
  const uint8_t filter = grid.currentFilter;
  const uint8_t before = grid.currentSortModes[filter];
  const uint32_t modes = grid.sortModes[filter];
  // Filters with the identical set of modes share one choice, so switching between them keeps the
  // order the player picked. The same index means the same mode only because the masks are equal.
  for (uint32_t i = 0u; i < kMaxFilters; ++i)
    if (grid.sortModes[i] == modes)
      grid.currentSortModes[i] = p_Index;
  return p_Index != before;
}

void ItemGrid::applySortMode()
{
  const uint32_t mode = getCurrentSortMode();
  // Sorting works on items in place, so the order the inventory delivered is lost after another
  // mode was used. SortNewest starts again from a fresh query; the other modes reorder the list
  // already there.
  if (mode == Helper::Sorting::SortNewest)
    rebuildItems(nullptr);
  else
  {
    removeSpacingFromItemArray();
    Helper::Sorting::sortItemArray(items, mode);
    addSpacingToItemArray();
  }
  // Must be reset before refreshCells, which works out the first visible item from scrollRow.
  scrollRow = 0;
  refreshCells();
  updateScrollHandle();
  resetCursorToFirstCell(*this);
  updateSortModeTexts();
}

void ItemGrid::updateSortModeTexts()
{
  if (setupRecord == nullptr)
    return;
  const uint8_t filter = setupRecord->currentFilter;
  const uint32_t modes = setupRecord->sortModes[filter];
  String row;
  uint32_t chosen = 0u;
  uint32_t j = 0u;
  // bit is the mode's number, used for icon and title names; j is its position among the offered
  // modes, which is what currentSortModes stores. With modes 0x16, stored position 1 makes bit 2
  // the chosen one. The chosen icon keeps its bare name, the others get a suffix.
  for (uint32_t bit = 0u; bit < 32u; ++bit)
  {
    if ((modes & (1u << bit)) == 0u)
      continue;
    String icon = Helper::Sorting::getSortModeIconName(bit);
    if (j == setupRecord->currentSortModes[filter])
      chosen = bit;
    else
      icon += setupRecord->medbayIcons != 0u ? "_medbay" : "_infield";
    row += Helper::makeImageTag(icon, 2.0f) + " ";
    ++j;
  }
  // Kept as a member because setInputCategoryEnabled and onInputDeviceChanged decide on the sort
  // binding later, without counting again.
  sortModeCount = static_cast<uint8_t>(j);
  enableNextSortModeBinding(sortModeCount > 1u);
  if (CustomPage* page = NextUIGameState::getPageSet(NextUIGameState::getCurrentPageSet()).getCurrentPage())
    page->updateInputLegend();
  UI::Component::Text::setText(sortModeRowShape, row.c_str());
  String title;
  // Without a usable title the whole line is blanked, so neither a raw key nor the prefix on its
  // own is displayed.
  if (shownText(Helper::Sorting::getSortModeTitleId(chosen), title))
    UI::Component::Text::setText(
        sortTitleShape, (Helper::getLocalizedString(kSortTitlePrefix, Helper::kInterfaceTable) + " " + title).c_str());
  else
    UI::Component::Text::setText(sortTitleShape, "");
}

// Makes each new group start on a fresh row by inserting null entries. With 4 columns and three
// items of group A followed by B, counter is 3 at the border, the gap is 4 - 3 = 1, and B lands at
// index 4, the start of row 1.
void ItemGrid::addSpacingToItemArray()
{
  const uint32_t mode = getCurrentSortMode();
  if (mode != Helper::Sorting::SortByTier && mode != Helper::Sorting::SortByQuestType &&
      mode != Helper::Sorting::SortByQuestState)
    return;
  const uint32_t columns = std::max<uint32_t>(setupRecord->columns, 1u);
  uint32_t counter = 0u;
  // Written as i + 1 < size because size - 1 would wrap around for an empty list. The size is read
  // anew on each pass, as the insertions make the list grow.
  for (size_t i = 0u; i + 1u < items.size(); ++i)
  {
    if (items[i] == nullptr || items[i + 1u] == nullptr)
      continue;
    ++counter;
    // A group that ends exactly at the end of a row needs no filler; without this test it would
    // get a whole blank row.
    if (!newGroupBetween(items[i], items[i + 1u], mode) || counter % columns == 0u)
      continue;
    const uint32_t gap = columns - counter % columns;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i + 1u), gap, nullptr);
    counter += gap;
    // Jumps over the nulls just inserted, so the next comparison starts at the first item of the
    // new group.
    i += gap;
  }
}

// Strips the null entries on the two quest filters, and not while the current mode is SortByTier.
// On any other filter the list is left as it is.
void ItemGrid::removeSpacingFromItemArray()
{
  if (setupRecord == nullptr)
    return;
  const Name32 name = setupRecord->filterNames[setupRecord->currentFilter];
  if ((name != kFilterQuestLog && name != kFilterQuestItems) || getCurrentSortMode() == Helper::Sorting::SortByTier)
    return;
  items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
}

// A mouse cursor is left where the player put it; only a pad has its cursor moved. The cells are
// not redrawn here, so callers refresh them for row 0 beforehand.
void resetCursorToFirstCell(ItemGrid& p_Grid)
{
  if (isPadInUse())
  {
    moveCursorToShape(p_Grid.cells[0][0].cellShape);
    UI::Shape::setVisible(p_Grid.cells[0][0].hoverFrame, true);
  }
  p_Grid.scrollRow = 0;
}

void ItemGrid::deactivate()
{
  ComplexWidget::deactivate();
  // Leaving the page counts as having looked at the hovered item. This has to happen before
  // hoveredCell is cleared and while the setup is attached, since clearNewMark reads both.
  clearNewMark(hoveredCell);
  hoveredCell = nullptr;
  if (setupRecord == nullptr)
    return;
  for (uint32_t row = 0u; row < setupRecord->rows && row < kGridSize; ++row)
    for (uint32_t column = 0u; column < setupRecord->columns && column < kGridSize; ++column)
      Helper::stopParticleEffectOnShape(cells[column][row].backgroundShape);
}

// Lets go of the borrowed pointers without deleting anything. Afterwards the input, filter and
// refresh methods return early, because they test setupRecord first.
void ItemGrid::releaseSetup()
{
  setupRecord = nullptr;
  inventory = nullptr;
  hoveredCell = nullptr;
  clearCellItems();
}

// Drops only the item pointers. The shapes keep showing their last images until emptyCell or a
// refresh runs.
void ItemGrid::clearCellItems()
{
  for (auto& column : cells)
    for (ItemGridCell& cell : column)
      cell.item = nullptr;
}

void ItemGrid::onInputDeviceChanged(bool p_Pad)
{
  // Pad navigation starts from the shape under the cursor, so the cursor is brought onto a cell
  // unless it already rests on one.
  if (p_Pad && !isItemGridCell(UI::System::getShapeCursorIsOver()))
    moveCursorToShape(cells[0][0].cellShape);
  // The sort icons and filter arrows are click targets for the mouse. A pad reaches the same
  // functions through its own actions, so they stop taking input and cannot catch its cursor.
  UI::Shape::setInputReceptionMode(sortModeRowShape, p_Pad ? 0u : 1u);
  UI::Shape::setInputReceptionMode(filterBar, p_Pad ? 0u : 2u);
  setInputButtonImage(filterPreviousImage, Name32("btn_lt_64"), kFilterPreviousKeyImage, kPromptAtlas, 0.8f, 0.5f);
  setInputButtonImage(filterNextImage, Name32("btn_rt_64"), kFilterNextKeyImage, kPromptAtlas, 0.8f, 0.5f);
  enableNextSortModeBinding(sortModeCount > 1u);
}

void ItemGrid::onShapeCursorIsOverChanged(Ref p_Now, Ref p_Previous)
{
  // Entering a cell has an effect only while the widget is visible, but the clean-up of the cell
  // just left, below, runs either way.
  if (visible && isItemGridCell(p_Now))
  {
    if (ItemGridCell* cell = getGridCellData(p_Now))
    {
      hoveredCell = cell;
      UI::Shape::setVisible(cell->hoverFrame, true);
      SoundSystem::playUISound(kSoundMenuMove, false);
      if (cell->item != nullptr)
        cell->setHovered(true);
    }
  }
  // While the selection is locked the old cell keeps its highlight and its new mark.
  if (isItemGridCell(p_Previous) && !selectionLocked)
  {
    if (ItemGridCell* previous = getGridCellData(p_Previous))
    {
      UI::Shape::setVisible(previous->hoverFrame, false);
      const Ref iconEffect = UI::Component::ParticleEffect::findRefByShape(previous->iconShape);
      if (UI::Component::ParticleEffect::isAlive(iconEffect))
        UI::Component::ParticleEffect::setParticleEffectEmitterEnabled(iconEffect, false);
      previous->setHovered(false);
      // The new mark goes when the cursor leaves the cell, not when it arrives, so the player sees
      // it while looking at the item.
      clearNewMark(previous);
      // Slipping from a cell into the gap between cells lends that cell's record to the area, so
      // the area still answers with the item just left. Any other destination puts the empty spare
      // record back.
      UI::Shape::setUserData(gridArea, reinterpret_cast<uintptr_t>(p_Now == gridArea ? previous : &spareCell));
    }
  }
  if (p_Previous.valid() && p_Previous == gridArea)
    UI::Shape::setUserData(gridArea, reinterpret_cast<uintptr_t>(&spareCell));
  if (visible && isFilterButton(p_Now))
  {
    playFilterButtonFx(p_Now);
    SoundSystem::playUISound(kSoundMenuMove, false);
  }
  else if (visible && p_Now.valid() && p_Now == sortModeRowShape)
    SoundSystem::playUISound(kSoundMenuMove, false);
}

bool ItemGrid::isFilterButton(Ref p_Shape) const
{
  // The validity test matters: a button that was not found is an invalid ref, and an invalid shape
  // would otherwise compare equal to it.
  return p_Shape.valid() && (p_Shape == filterPreviousButton || p_Shape == filterNextButton);
}

// Does no range check; the callers in onInputAction keep the row within 0 and totalRows - rows.
// Asking for the current row does nothing and stays silent.
void ItemGrid::scrollTo(int16_t p_Row)
{
  if (p_Row == scrollRow)
    return;
  scrollRow = p_Row;
  placeScrollHandle();
  // Must come before refreshCells, which puts another item into the hovered cell; afterwards the
  // wrong item would lose its mark.
  clearNewMark(hoveredCell);
  refreshCells();
  SoundSystem::playUISound(kSoundMenuMove, false);
}

// Each path returns false, even when the action was carried out, so the result does not tell
// whether anything happened.
bool ItemGrid::onInputAction(Name32 p_Action)
{
  if (setupRecord == nullptr)
    return false;
  ItemGridSetup& grid = *setupRecord;
  const Name32 directions[4] = {kActionGridUp, kActionGridDown, kActionGridLeft, kActionGridRight};
  for (uint8_t direction = 0u; direction < 4u; ++direction)
  {
    if (p_Action != directions[direction])
      continue;
    const Ref under = UI::System::getShapeCursorIsOver();
    if (!under.valid())
      return false;
    // For a cell the parent is its row shape, and the row's name tells whether the cursor stands
    // at the upper or lower edge.
    const Ref row = UI::Shape::getParent(under);
    // Up from the top row and down from the last used row scroll; the cursor never leaves.
    if (direction == 0u && UI::Shape::getName(row) == rowName(0u))
      return onInputAction(kActionGridScrollUp);
    if (direction == 1u && grid.rows > 0u && UI::Shape::getName(row) == rowName(grid.rows - 1u))
      return onInputAction(kActionGridScrollDown);
    // The angle is 45 degrees in radians. Limiting the search to the grid area keeps the cursor
    // from jumping to the filter bar or the scroll bar.
    navigateInDirection(gridArea, direction, 0.785398f);
    return false;
  }
  if (p_Action == kActionGridScrollUp)
    scrollTo(static_cast<int16_t>(std::max(scrollRow - 1, 0)));
  else if (p_Action == kActionGridScrollDown)
  {
    // With 7 rows in all and 5 shown, scrollRow can reach 2; there the last row is at the bottom
    // and further steps are ignored.
    if (totalRows > grid.rows && scrollRow < totalRows - grid.rows)
      scrollTo(static_cast<int16_t>(scrollRow + 1));
  }
  else if (p_Action == kActionNextSortMode)
  {
    const uint8_t count = grid.sortModeCounts[grid.currentFilter];
    // A filter without sort modes would make the modulo below divide by zero.
    if (count == 0u)
      return false;
    // With a single mode the index wraps to itself, chooseSortMode reports no change, and neither
    // sorting nor sound follows.
    if (!chooseSortMode(static_cast<uint8_t>((grid.currentSortModes[grid.currentFilter] + 1u) % count)))
      return false;
    clearNewMark(hoveredCell);
    applySortMode();
    SoundSystem::playUISound(kSoundMenuTab, false);
  }
  else if (p_Action == kActionPreviousFilter || p_Action == kActionNextFilter)
  {
    const uint8_t before = grid.currentFilter;
    if (p_Action == kActionPreviousFilter)
      grid.currentFilter = static_cast<uint8_t>((before == 0u ? grid.filterCount : before) - 1u);
    else
      grid.currentFilter = static_cast<uint8_t>((before + 1u) % std::max<uint8_t>(grid.filterCount, 1u));
    if (grid.currentFilter == before)
      return false;
    // Still refers to the item of the old filter, so it has to run before applyCurrentFilter
    // replaces the cells' contents.
    clearNewMark(hoveredCell);
    applyCurrentFilter(&p_Action);
    // currentFilter is read again because rebuildItems may already have stepped further with the
    // same action. A filter without items is passed over by repeating the action in the same
    // direction.
    if (grid.filterHasItems[grid.currentFilter] == 0u)
    {
      onInputAction(p_Action);
      return false;
    }
    SoundSystem::playUISound(kSoundMenuTab, false);
    playFilterButtonFx(p_Action == kActionPreviousFilter ? filterPreviousButton : filterNextButton);
  }
  else if (p_Action == kActionSelect)
  {
    const Ref under = UI::System::getShapeCursorIsOver();
    if (under.valid() && under == filterPreviousButton)
      onInputAction(kActionPreviousFilter);
    else if (under.valid() && under == filterNextButton)
      onInputAction(kActionNextFilter);
    else if (under.valid() && under == sortModeRowShape)
    {
      const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
      const String language = application != nullptr ? application->getGameLanguageText() : String();
      const float slot = language == "japanese" || language == "chinese" ? 62.0f : 56.0f;
      const float width = UI::Shape::getSize(under).offsetX;
      // Turns the click position into an icon number, in the order in which updateSortModeTexts
      // lists the modes. A row 560 wide clicked at relative x 0.25 gives 140 / 56 = 2.5, so index
      // 2.
      const uint32_t index = static_cast<uint32_t>(width * UI::System::ms_ShapesCursorIsOverRelCoords.x / slot);
      const uint8_t count = grid.sortModeCounts[grid.currentFilter];
      // Clicks to the right of the last icon give an index past the count and are ignored.
      if (index < count && chooseSortMode(static_cast<uint8_t>(index % count)))
      {
        applySortMode();
        SoundSystem::playUISound(kSoundMenuTab, false);
      }
    }
  }
  return false;
}

void ItemGrid::applyCurrentFilter(const Name32* p_Action)
{
  if (setupRecord == nullptr)
    return;
  UI::Component::Text::setStringId(filterNameText, setupRecord->filterNames[setupRecord->currentFilter]);
  updateSortModeTexts();
  // Set before rebuildItems, whose refreshCells would otherwise show the new list from the old
  // scroll position.
  scrollRow = 0;
  rebuildItems(p_Action);
  resetCursorToFirstCell(*this);
}

void ItemGrid::rebuildItems(const Name32* p_Action)
{
  // items holds raw pointers into what held keeps referenced, so both are emptied and refilled
  // together.
  items.clear();
  held.clear();
  if (setupRecord == nullptr)
    return;
  ItemGridSetup& grid = *setupRecord;
  const uint8_t filter = grid.currentFilter;
  const Name32 name = grid.filterNames[filter];
  if (inventory != nullptr)
  {
    // Appends to held, so several queries can add up to one list. There is no check for
    // duplicates: filters combined below need masks that do not overlap if an item is to appear
    // once.
    const auto query = [this](uint32_t p_Mask1, uint32_t p_Mask2, uint32_t p_Mask3, uint32_t p_Mask4, uint32_t p_Mask5) {
      for (const Tessel::Core::Ptr<ItemInstance>& item :
           inventory->getItemArrayMatching(p_Mask1, p_Mask2, p_Mask3 | kAlwaysExcluded, p_Mask4, p_Mask5))
        held.push_back(item);
    };
    // The two "all" filters have no query of their own; they join those of the other filters that
    // are not excluded. The gear variant narrows each one with an extra bit in the second mask and
    // a fourth mask.
    if (name == kFilterAll || name == kFilterAllGear)
    {
      const bool gear = name == kFilterAllGear;
      for (uint32_t i = 0u; i < grid.filterCount; ++i)
      {
        if (grid.filterNames[i] == kFilterAll || grid.filterNames[i] == kFilterAllGear || grid.excludedFromAll[i] != 0u)
          continue;
        query(grid.queryMask1[i], grid.queryMask2[i] | (gear ? 0x1000u : 0u), grid.queryMask3[i], gear ? 8u : 0u,
              grid.queryMask5[i]);
      }
    }
    else
      query(grid.queryMask1[filter], grid.queryMask2[filter], grid.queryMask3[filter], 0u, grid.queryMask5[filter]);
  }
  // The skip flags are rebuilt from the record's default each time, so a change to a single entry
  // does not outlast a rebuild.
  std::fill(std::begin(grid.skipWhenEmpty), std::end(grid.skipWhenEmpty), grid.skipWhenEmptyDefault);
  grid.skipWhenEmpty[grid.defaultFilter] = 0u;
  if (!name.valid() || (grid.skipWhenEmpty[filter] != 0u && filter != grid.defaultFilter))
  {
    // Counts content much as the loop further down picks items: something in stock, and no level 0
    // plan unless the filter is kFilterAll. Checking held.empty() would not do, as held may
    // contain just such entries.
    const bool content = std::any_of(held.begin(), held.end(), [name](const Tessel::Core::Ptr<ItemInstance>& p_Item) {
      const bool plan = (p_Item->getItemType()->getItemFlags() & kConstructionPlan) != 0u;
      return p_Item->getQuantity() != 0u && (!plan || name == kFilterAll || p_Item->getItemLevel() != 0);
    });
    grid.filterHasItems[filter] = content ? 1u : 0u;
    // A filter without a name is passed over even when it has content. Without an action there is
    // no direction to step in, so the filter stays and shows what it has.
    if (p_Action != nullptr && (!content || !name.valid()))
    {
      onInputAction(*p_Action);
      // The nested action has already rebuilt items and held for another filter. Going on would
      // process that content with this filter's name and index.
      return;
    }
  }
  else
    grid.filterHasItems[filter] = held.empty() ? 0u : 1u;
  for (const Tessel::Core::Ptr<ItemInstance>& item : held)
  {
    const uint32_t flags = item->getItemType()->getItemFlags();
    // Empty stacks disappear unless the filter keeps them and the type carries all three
    // kKeptEmptyStack bits.
    if (item->getQuantity() < 1u && !(grid.keepEmptyStacks[filter] != 0u && (flags & kKeptEmptyStack) == kKeptEmptyStack))
      continue;
    // Plans at level 0 are listed under kFilterAll alone; updateSingleGridCell draws them as dark
    // silhouettes.
    if (name != kFilterAll && (flags & kConstructionPlan) != 0u && item->getItemLevel() == 0)
      continue;
    items.push_back(item.get());
  }
  removeSpacingFromItemArray();
  Helper::Sorting::sortItemArray(items, getCurrentSortMode());
  addSpacingToItemArray();
  const uint8_t columns = std::max<uint8_t>(grid.columns, 1u);
  // Rounds up: 11 entries in 4 columns give (11 + 3) / 4 = 3 rows. The null gaps take up cells
  // too, so this has to follow the spacing step.
  totalRows = static_cast<int16_t>((items.size() + columns - 1u) / columns);
  updateScrollHandle();
  refreshCells();
}

// Clears the cell's contents but leaves the cell shape itself visible, with its input mode and
// user data, so an empty cell can still be hovered. Since item becomes null, a new item has to be
// assigned afterwards.
void ItemGrid::emptyCell(ItemGridCell& p_Cell)
{
  for (Ref shape : {p_Cell.hoverFrame, p_Cell.progressRoot, p_Cell.backgroundShape, p_Cell.iconShape, p_Cell.equippedMark,
                    p_Cell.favouriteMark, p_Cell.cornerMark})
    UI::Shape::setVisible(shape, false);
  UI::Component::Text::setText(p_Cell.quantityText, "");
  p_Cell.item = nullptr;
  Helper::stopParticleEffectOnShape(p_Cell.backgroundShape);
}

void ItemGrid::refreshCells()
{
  if (setupRecord == nullptr)
    return;
  const ItemGridSetup& grid = *setupRecord;
  // Index of the entry in the top left cell if nothing is skipped: scrollRow 2 with 4 columns
  // gives 8.
  const uint32_t first = static_cast<uint32_t>(scrollRow) * grid.columns;
  uint32_t skipped = 0u;
  const auto equippedAt = [this](uint32_t p_Index) {
    return p_Index < items.size() && items[p_Index] != nullptr && items[p_Index]->isEquipped();
  };
  if (grid.hideEquipped != 0u)
  {
    // Counts the equipped items in the rows scrolled away, so that the window starts in the right
    // place. For E a b E c (E equipped) with 2 columns and scrollRow 1, first is 2 and skipped
    // becomes 1; index 3 is equipped too, so the first cell shows c.
    for (uint32_t position = 0u; position < first; ++position)
      while (equippedAt(position + skipped))
        ++skipped;
  }
  for (uint32_t row = 0u; row < grid.rows && row < kGridSize; ++row)
  {
    for (uint32_t column = 0u; column < grid.columns && column < kGridSize; ++column)
    {
      ItemGridCell& cell = cells[column][row];
      emptyCell(cell);
      UI::Shape::setInputReceptionMode(cell.cellShape, 1u);
      // Connects the shape to its record; from here on the hover handling finds the cell through
      // getGridCellData.
      UI::Shape::setUserData(cell.cellShape, reinterpret_cast<uintptr_t>(&cell));
      uint32_t index = row * grid.columns + column + first + skipped;
      if (grid.hideEquipped != 0u)
      {
        while (equippedAt(index))
        {
          ++index;
          // skipped carries over to the following cells, so the item just shown is not repeated in
          // the next one.
          ++skipped;
        }
      }
      cell.itemIndex = static_cast<int32_t>(index);
      if (index < items.size())
      {
        // May be a null gap between groups; updateSingleGridCell then leaves the cell empty.
        cell.item = items[index];
        updateSingleGridCell(&cell);
      }
    }
  }
  const Ref under = UI::System::getShapeCursorIsOver();
  // emptyCell has hidden the hover frame of each used cell. The cursor has not moved, so no hover
  // event would bring back the one beneath it.
  if (isItemGridCell(under))
  {
    if (ItemGridCell* cell = getGridCellData(under))
      UI::Shape::setVisible(cell->hoverFrame, true);
    cursorOverCell = true;
  }
}

// Gives each cell, used or not, the look it has when the cursor leaves it. hoveredCell is left
// alone, so it can still name a cell after this.
void ItemGrid::resetCellHighlights()
{
  for (auto& column : cells)
  {
    for (ItemGridCell& cell : column)
    {
      UI::Shape::setVisible(cell.hoverFrame, false);
      if (Tessel::Core::Interpolation::isAlive(cell.hoverAnimation))
        Tessel::Core::Interpolation::destroyRef(cell.hoverAnimation);
      cell.hoverAnimation = Ref::Invalid;
      Helper::FxParameters fx;
      fx.shape = cell.hoverFrame;
      Helper::createFxLoop(fx);
      if (cell.item != nullptr)
        cell.hoverAnimation = Tessel::Core::PropertyHelper::animate(cell.iconShape, kDepthOffsetProperty,
                                                                    Tessel::Foundation::Variant(0.0f), 0.25f, 0u, 0.0f, true);
    }
  }
}

// Redraws from the items the cells already hold and assigns none; use refreshCells after the list
// or the scroll row has changed.
void ItemGrid::updateAllCells()
{
  for (auto& column : cells)
  {
    for (ItemGridCell& cell : column)
      updateSingleGridCell(&cell);
  }
}

void ItemGrid::updateSingleGridCell(ItemGridCell* p_Cell)
{
  if (p_Cell == nullptr || setupRecord == nullptr)
    return;
  Helper::stopParticleEffectOnShape(p_Cell->iconShape);
  if (p_Cell->item == nullptr)
  {
    emptyCell(*p_Cell);
    return;
  }
  ItemInstance& item = *p_Cell->item;
  const Tessel::Core::ItemType* type = item.getItemType();
  const uint32_t flags = type->getItemFlags();
  const uint32_t display = setupRecord->displayFlags;
  const int32_t level = item.getItemLevel();
  // May still be null after the fallback, so the uses below check it and leave out the gear slot
  // dimming and the craftable mark.
  MenuContext* menu = context != nullptr ? context : getMenuContext();
  bool dimmed = false;
  // The tier background of the item's kind; a plain one (locked plans, quest notes) is drawn
  // as a flat rectangle of its colour.
  UI::Shape::setVisible(p_Cell->backgroundShape, true);
  // Colour and flags are put back first, because the cell may still carry the red tint or plain
  // drawing of the item it showed before.
  UI::Component::Image::setImageColor(p_Cell->backgroundShape, glm::vec4(1.0f));
  UI::Component::Image::setImageFlags(p_Cell->backgroundShape, 0u);
  bool plainBackground = false;
  UI::Component::Image::setImageName(p_Cell->backgroundShape, getItemBackgroundImage(type, &item, &plainBackground, false));
  if (plainBackground)
    UI::Component::Image::setImageFlags(p_Cell->backgroundShape, Tessel::UI3D::ImageComponent::kImageFlagPlain);
  const bool questKindA = (flags & 0x400u) != 0u;
  const bool questKindB = (flags & 0x4000u) != 0u;
  if (questKindB && !questKindA && !hasLinkedConversation(&item))
    UI::Component::Image::setImageColor(p_Cell->backgroundShape, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  // Equipped items dim on a gear slot's filter unless they are that slot's item.
  if (item.isEquipped())
  {
    static const Name32 kGearSlotFilters[4] = {Name32(0x728bb599u), Name32(0xdb017b93u), Name32(0xe05f22e5u),
                                               Name32(0x77e95cebu)};
    const Name32 filter = setupRecord->filterNames[setupRecord->currentFilter];
    // The filters line up with gear slots 4 to 7: the third entry, for instance, is compared with
    // the item in slot 6.
    for (uint32_t slot = 0u; slot < 4u && menu != nullptr; ++slot)
    {
      if (filter == kGearSlotFilters[slot] && VTHelper::getEquippedGearItem(slot + 4u, *menu) != &item)
        dimmed = true;
    }
    dimmed = dimmed || (display & DimAllEquipped) != 0u;
  }
  // The icon of the item's type, a plan's product's.
  UI::Shape::setVisible(p_Cell->iconShape, true);
  const Tessel::Core::ItemType* iconType = type;
  // If no product is found for a plan, the plan's own icon stays in use.
  if ((flags & VTHelper::kItemFlagConstructionPlan) != 0u)
  {
    if (const Tessel::Core::ItemType* product = VTHelper::getItemTypeFromBlueprintType(type))
      iconType = product;
  }
  UI::Shape::setAlphaValue(p_Cell->iconShape, dimmed ? 0.5f : 1.0f);
  const bool lockedPlan = (flags & VTHelper::kItemFlagConstructionPlan) != 0u && level == 0;
  UI::Component::Image::setImageColor(p_Cell->iconShape, lockedPlan ? glm::vec4(0.0f, 0.0f, 0.0f, 0.75f) : glm::vec4(1.0f));
  // The conditions stop at the first image that can be set: first atlas, second atlas, then the
  // fallback icon. The log message appears only when all three fail.
  if (!setImageIfPresent(p_Cell->iconShape, kItemIconAtlas, iconType->getIconName()) &&
      !setImageIfPresent(p_Cell->iconShape, kSecondItemIconAtlas, iconType->getIconName()) &&
      !setImageIfPresent(p_Cell->iconShape, kItemIconAtlas, kFallbackItemIcon))
    Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UINext::ItemGrid::updateSingleGridCell", __LINE__, 3,
                                                         "item icon missing");
  // Marks: equipped (or kept in another equipment set), favourite, and the corner.
  bool equippedShown = false;
  if ((display & ShowEquippedMark) != 0u)
  {
    equippedShown = item.isEquipped();
    UI::Component::Image::setImageColor(p_Cell->equippedMark, glm::vec4(1.0f));
    // An item that is not worn now but belongs to another equipment set gets the same mark in dark
    // red.
    if (!equippedShown && VTHelper::isInOtherEquipmentSet(&item))
    {
      equippedShown = true;
      UI::Component::Image::setImageColor(p_Cell->equippedMark, glm::vec4(0.314f, 0.0f, 0.0f, 1.0f));
    }
  }
  UI::Shape::setVisible(p_Cell->equippedMark, equippedShown);
  UI::Shape::setVisible(p_Cell->favouriteMark, (display & ShowFavouriteMark) != 0u && item.isFavorite());
  bool corner = false;
  // All corner marks share one shape, so the new mark takes precedence over the craftable one.
  // Locked plans do not show it, nor do items of an inventory known to belong to someone other
  // than the player.
  if ((display & ShowNewMark) != 0u)
  {
    corner = item.isNew() && !lockedPlan && (inventory == nullptr || menu == nullptr || inventory->getGameObject() == menu->player);
    UI::Component::Image::setImageName(p_Cell->cornerMark, kNewMarkImage);
  }
  else if ((display & (ShowConstructableMark | ShowUpgradeableMark)) != 0u && menu != nullptr)
  {
    // If both display flags are set, the check is for construction, not for upgrading.
    corner = menu->canPerformCraftAction(&item, (display & ShowConstructableMark) != 0u ? VTHelper::Construct : VTHelper::Upgrade);
    UI::Component::Image::setImageName(p_Cell->cornerMark, kCraftableMarkImage);
  }
  UI::Shape::setVisible(p_Cell->cornerMark, corner);
  // Replaces the favourite mark and the icon's alpha set above, so this block has to stay after
  // them. For these items the type's sell value and level decide the look, not the item's own
  // state.
  if (questKindA && questKindB)
  {
    UI::Shape::setVisible(p_Cell->favouriteMark, type->getSellValue() == 1u);
    UI::Shape::setAlphaValue(p_Cell->iconShape, type->getItemLevel() < 3 ? 1.0f : 0.5f);
  }
  // The quantity of stacks beyond their single unit.
  String quantity;
  if ((display & ShowQuantity) != 0u && (flags & VTHelper::kItemFlagConstructionPlan) == 0u)
  {
    // A limit of 1 hides the number for single units. Types that may remain as empty stacks get
    // -1, so even a quantity of 0 is printed; comparing as int64_t keeps -1 below zero.
    const int64_t limit = (flags & 0x24000800u) == 0x24000800u ? -1 : 1;
    if (!questKindB && int64_t(item.getQuantity()) > limit)
      quantity = Helper::formatThousands(int32_t(item.getQuantity()));
  }
  UI::Component::Text::setText(p_Cell->quantityText, quantity);
  p_Cell->dimmed = dimmed;
}

void ItemGrid::updateScrollHandle()
{
  if (setupRecord == nullptr)
    return;
  // When the rows exactly fit, the handle stays visible at full height; it is hidden only when
  // there are fewer rows than the grid shows.
  if (totalRows < setupRecord->rows)
  {
    UI::Shape::setVisible(scrollHandle, false);
    return;
  }
  UI::Shape::setVisible(scrollHandle, true);
  // The handle takes the share of rows in view: 5 of 8 rows give 0.625 of the track. It is put at
  // the top here, which matches scrollRow 0; placeScrollHandle moves it for other rows.
  UI::Shape::setSize(scrollHandle, Tessel::Math2::UVector2{1.0f, 0.0f, float(setupRecord->rows) / float(totalRows), 0.0f});
  UI::Shape::setPosition(scrollHandle, Tessel::Math2::UVector2{});
}

void ItemGrid::placeScrollHandle()
{
  // The rows that can scroll away span the track below the handle: the last scroll row puts
  // the handle's bottom on the track's bottom.
  const float hidden = setupRecord != nullptr ? float(totalRows) - float(setupRecord->rows) : 0.0f;
  // With 8 rows, 5 shown and a handle height of 0.625, scrollRow 3 gives share 1 and position
  // 0.375, and scrollRow 1 gives 0.125. The height is the one updateScrollHandle set, so that has
  // to run first.
  const float share = hidden > 0.0f ? float(scrollRow) / hidden : 0.0f;
  const float height = UI::Shape::getSize(scrollHandle).scaleY;
  UI::Shape::setPosition(scrollHandle, Tessel::Math2::UVector2{0.0f, 0.0f, share * (1.0f - height), 0.0f});
}

void ItemGrid::clearNewMark(ItemGridCell* p_Cell)
{
  // Accepts null, so callers can pass hoveredCell without a check. A grid that does not display
  // new marks leaves the items' new state untouched.
  if (p_Cell == nullptr || p_Cell->item == nullptr || setupRecord == nullptr || (setupRecord->displayFlags & ShowNewMark) == 0u)
    return;
  if (p_Cell->item->isNew())
  {
    p_Cell->item->setNew(false);
    UI::Shape::setVisible(p_Cell->cornerMark, false);
  }
  // The page markers count the new items that are left.
  if (Tessel::Core::GameState* state = Tessel::Core::GameStateManager::getInstance()->getActiveGameState())
    state->fireEvent(NextUIGameState::kEventRefreshNavigationMarkers,
                     new Tessel::Core::EventArgs(state, NextUIGameState::kEventRefreshNavigationMarkers, 0u));
}
} // namespace Vantrel::UINext
