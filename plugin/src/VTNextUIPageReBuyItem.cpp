/*
 * Sets up the buy-back page as a trade page: init marks the page as buy-back, then hands the
 * nine-entry filter table and the progress tracker to setUpTradePage, the same helper the sell
 * page uses.
 */
#include "VTNextUIPageReBuyItem.h"

#include <iterator>

namespace Vantrel::UINext
{
namespace
{
// clang-format off
const GridFilter kRebuyFilters[] = {
  {Name32(0xc1773bb6u), 0u, 0u,          0u,         0u, 0x7u,    1u},
  {Name32(0xdbe9d241u), 0u, 0x2u,        0x9002000u, 0u, 0x8077u, 1u},
  {Name32(0x89fe82d8u), 0u, 0x20u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x4b8ea1abu), 0u, 0x10u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x59ab9e88u), 0u, 0x40u,       0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0xf635ddb6u), 0u, 0x8u,        0x9002000u, 0u, 0x1307u, 1u},
  {Name32(0x19cdac57u), 0u, 0x200u,      0x9002000u, 0u, 0x4007u, 1u},
  {Name32(0xa7c65b45u), 0u, 0x20000000u, 0x200u,     0u, 0x3u,    1u},
  {Name32(0x489561e1u), 0u, 0x8000000u,  0u,         0u, 0x7u,    1u},
};
// clang-format on
} // namespace

void RebuyItemPage::init()
{
  // Set before setUpTradePage receives the page, so the flag is already true when that setup runs.
  isBuyBack = true;
  setUpTradePage(*this, progressTracker, kRebuyFilters, std::size(kRebuyFilters),
                 ShowEquippedMark | ShowNewMark | ShowFavouriteMark | ShowQuantity | DimAllEquipped, 5u);
  VT_CHECK_FILTER_COUNT(gridSetup, 9u);
}
} // namespace Vantrel::UINext
