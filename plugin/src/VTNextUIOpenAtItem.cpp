// The character menu opened for an item (a pickup's prompt): the page that lists items of the
// type's kind is shown and the cursor goes to the item, or for gear to the slot it is worn in,
// whose list then opens.

#include "VTNextUIGameState.h"

#include "TesselCoreItem.h"
#include "VTNextUIItemGrid.h"

namespace Vantrel
{
namespace
{
constexpr uint8_t kGearPage = 0u;
constexpr uint8_t kImplantsPage = 1u;
constexpr uint8_t kQuestLogPage = 2u;
constexpr uint8_t kInventoryPage = 3u;

struct ItemPlace
{
  uint8_t page = 0u;
  // The grid filter of an item page; the gear slot on the gear page.
  uint8_t filterOrSlot = 0u;
  bool found = false;
};

// The page for the type's flags, first match wins.
ItemPlace placeForFlags(uint32_t p_Flags)
{
  const auto has = [p_Flags](uint32_t p_Bits) { return (p_Flags & p_Bits) != 0u; };
  if (has(0x200u) && !has(0x8000000u))
    return {kImplantsPage, 0u, true};
  if (has(0x1000000u))
    return {kInventoryPage, 1u, true};
  // The gear kinds in the order they are tested, each with the first slot that lists it.
  struct GearKind
  {
    uint32_t flag;
    uint8_t slot;
  };
  static constexpr GearKind kGearKinds[] = {{0x2u, 0u}, {0x4000000u, 1u}, {0x10u, 3u}, {0x20u, 2u}, {0x8u, 6u}, {0x40u, 4u}};
  for (const GearKind& kind : kGearKinds)
  {
    if (has(kind.flag))
      return {kGearPage, kind.slot, true};
  }
  if (has(0x400u))
    return {kQuestLogPage, static_cast<uint8_t>(has(0x404000u) ? 1u : 0u), true};
  if (has(0x4000u))
    return {kQuestLogPage, 2u, true};
  return {};
}
} // namespace

void NextUIGameState::selectItemOnOpen(const Tessel::Core::ItemType* p_Type)
{
  if (p_Type == nullptr)
    return;
  const ItemPlace place = placeForFlags(p_Type->getItemFlags());
  UINext::CustomPage* page = place.found ? pages[place.page].get() : nullptr;
  if (page == nullptr)
    return;
  page->skipTransitionsOnce = true;
  // The gear page opens its slot's list at once: its side panels stay in place and the list
  // comes without its fly-in.
  if (place.page == kGearPage)
    getGearPage()->gridModeActive = true;
  UINext::changePage(ms_PageSets[0], place.page);
  if (place.page == kGearPage)
  {
    UINext::GearPage* gear = getGearPage();
    UINext::moveCursorToShape(gear->paperdoll.slots[place.filterOrSlot].slotShape);
    gear->handleInputAction(UINext::kActionGearSlotSelect);
    return;
  }
  auto* grid = static_cast<UINext::ItemGrid*>(ms_Widgets[UINext::kWidgetItemGrid]);
  if (grid == nullptr)
    return;
  page->gridSetup.currentFilter = place.filterOrSlot;
  grid->applyCurrentFilter(nullptr);
  const std::vector<Tessel::Core::ItemInstance*>& items = grid->getItems();
  const UINext::ItemGridSetup& setup = page->gridSetup;
  const uint32_t columns = setup.columns > 0u ? setup.columns : 1u;
  for (size_t index = 0u; index < items.size(); ++index)
  {
    // Spacing entries between groups hold no item.
    if (items[index] == nullptr || items[index]->getItemType() != p_Type)
      continue;
    const auto row = static_cast<int16_t>(index / columns);
    const auto visibleRows = static_cast<int16_t>(setup.rows);
    // A row below the visible ones is scrolled up to the last visible row.
    if (row - grid->getScrollRow() >= visibleRows)
      grid->scrollTo(static_cast<int16_t>(row - visibleRows + 1));
    const auto shownRow = static_cast<uint32_t>(row - grid->getScrollRow());
    UINext::moveCursorToShape(grid->getCell(static_cast<uint32_t>(index % columns), shownRow).cellShape);
    return;
  }
}
} // namespace Vantrel
