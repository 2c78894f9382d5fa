#pragma once
// The three page sets of the in-game menu (0 character: gear, implants, quest log, inventory;
// 1 crafting: core module, construct, upgrade; 2 trader: buy, sell, buy back), their
// navigation bars of one button per page, and switching pages and page sets. One page set is
// shown at a time and exactly one page of it is current.

#include "VTNextUIHelper.h"

#include <cstdint>

namespace Vantrel::UINext
{
inline constexpr uint32_t kPageSetCount = 3u;
inline constexpr uint32_t kMaxPagesPerSet = 5u;
inline constexpr uint32_t kPageCount = 10u;
// The global index of each set's first page.
inline constexpr uint32_t kFirstPageOfSet[kPageSetCount] = {0u, 4u, 7u};
inline constexpr uint8_t kPagesInSet[kPageSetCount] = {4u, 3u, 3u};

inline constexpr Name32 kNavigationBarRoot{0x7803c1e6u};
inline constexpr Name32 kMarkerNewItems{0xc4e506beu};
inline constexpr Name32 kMarkerCraftable{0x6d371552u};

struct NavigationButton
{
  Ref button;
  Ref background;
  Ref hover;
  Ref highlight;
  Ref highlightImage;
  Ref marker;
  Ref markerImage;
  Ref label;
};

struct PageSet
{
  uint8_t currentPage = 0u;
  uint8_t pageCount = 255u;
  Ref videoShape;
  Ref root;
  CustomPage* pages[kMaxPagesPerSet] = {};
  Ref previousPrompt;
  Ref nextPrompt;
  glm::vec4 labelColor{1.0f};
  NavigationButton buttons[kMaxPagesPerSet];

  CustomPage* getCurrentPage() const { return currentPage < kMaxPagesPerSet ? pages[currentPage] : nullptr; }
};

void initNavigationButtonData(Ref p_Root, NavigationButton* p_Buttons, uint8_t p_Count);
void initPageSets(PageSet* p_Sets, Ref p_UiRoot, Ref p_BgRoot);
// Shows the set at its first page and hides the others.
void changePageSet(PageSet* p_Sets, uint8_t p_Set);
void changePage(PageSet& p_Set, uint8_t p_Index);
// True (and the page changed) when the shape is a button of the set other than the current one.
bool selectNavigationButton(Ref p_Shape, PageSet& p_Set);
// The shown button of the set nearest the current page's on its left (p_Previous) or right;
// invalid at the bar's end.
Ref neighbouringNavigationButton(const PageSet& p_Set, bool p_Previous);
// Whether the shape is a navigation button: its fourth ancestor is the navigation bar root.
bool isNavigationButton(Ref p_Shape);
// The markers of every page of every set.
void refreshNavigationMarkers(PageSet* p_Sets);
bool hasNewItems(const CustomPage& p_Page);
// A plan of the page's filters that can be built now (materials may come from breaking higher
// tiers down); p_Action is the trade rules' Construct.
bool hasCraftableItem(const CustomPage& p_Page, int32_t p_Action);
// An item of the page's filters below its level cap whose next upgrade can be paid now.
bool hasUpgradableItem(const CustomPage& p_Page);
} // namespace Vantrel::UINext
