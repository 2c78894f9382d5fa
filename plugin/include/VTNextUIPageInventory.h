#pragma once
// The character menu's inventory page: the player's items that are not gear, in four filters
// (tech scrap items, construction plans, tiered materials, consumables), the hovered one in
// the details panel. Holding the consume button on a tech scrap item turns it into carried
// tech scrap unit by unit, each unit after a shorter hold than the one before.

#include "VTNextUIPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionConsumePress{0xfca51c12u};
inline constexpr Name32 kActionConsumeCancel{0xa15daa08u};
inline constexpr Name32 kActionConsumeHold{0xfa50fd90u};
inline constexpr Name32 kTextCannotConsume{0x073bc8e4u};
inline constexpr Name32 kItemGridArea{0xcdeec244u};

class InventoryPage : public CustomPage
{
public:
  // The hold time the consume action needs; shorter by a tenth per unit of one long hold.
  static inline float multiConsumeTimeout = 1.0f;

  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void updateInputLegend() override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;

  // The page's input category (and its prompt) is on for a tech scrap item worth something.
  void updateConsumeAction(const Tessel::Core::ItemInstance* p_Item);
  const ProgressTracker& getProgressTracker() const { return progressTracker; }

private:
  bool completeConsume();
  void refuseConsume(bool p_ShowError);
  void setConsumeTimeout(float p_Seconds, bool p_Restart);

  ProgressTracker progressTracker;
};

// A shape of the item grid: its area or one of its cells.
bool isGridItemShape(Ref p_Shape);
// The list pages' grid from their filter table: every filter may show items, none is left out
// of "all", empty filters are kept, quantities show, five by five cells.
void setUpListPage(CustomPage& p_Page, const GridFilter* p_Filters, size_t p_Count);
// Shows the page on the player's inventory: the grid set up on it, the background tinted for
// the active equipment set, the details panel opened, the base activation, and the grid takes
// the focus.
void activateListPage(CustomPage& p_Page, Ref p_VideoShape);
// The details panel shows the item at its own level, without comparison.
void showListItemDetails(CustomPage& p_Page, const Tessel::Core::ItemInstance* p_Item);
} // namespace Vantrel::UINext
