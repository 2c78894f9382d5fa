#pragma once
// The trader's buy page: the open trader's stock in the item grid; holding the buy button on
// a cell buys one unit per completed hold, faster each time for stackable goods.

#include "VTNextUIPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionBuyPress{0x600ed91cu};
inline constexpr Name32 kActionBuyCancel{0xd56d2f7eu};
inline constexpr Name32 kActionBuyHold{0x0d9b4e9au};
inline constexpr Name32 kSoundRefused{0xc152c7a5u};
inline constexpr Name32 kSoundCraftSuccess{0x4808aaafu};

class BuyItemPage : public CustomPage
{
public:
  // The hold time of the buy action, shared by the buy and buy-back pages.
  static inline float buyHoldTimeout = 1.0f;

  void init() override;
  void activate(Ref p_VideoShape) override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;

  const ProgressTracker& getProgressTracker() const { return progressTracker; }
  Tessel::Core::InventoryComponent* getSourceInventory() const { return sourceInventory; }

protected:
  bool pressBuy();
  bool completeBuy();
  void setHoldTimeout(float p_Seconds);

  bool isBuyBack = false;
  Tessel::Core::InventoryComponent* sourceInventory = nullptr;
  ProgressTracker progressTracker;
};

// The trade pages' grid setup from their filter table (every filter may show items, none is
// left out of "all", empty filters are skipped, 5 columns) and their colours of the hold bar.
void setUpTradePage(CustomPage& p_Page, ProgressTracker& p_Tracker, const GridFilter* p_Filters, size_t p_Count,
                    uint32_t p_DisplayFlags, uint8_t p_Rows);
// Shows the page on the inventory: the grid set up on it, the details panel opened, the base
// activation, and the grid takes the focus.
void activateTradePage(CustomPage& p_Page, Tessel::Core::InventoryComponent* p_Source, Ref p_VideoShape);
// The details panel (slot 4) and the cost panel (slot 1) follow the item under the cursor; the
// tracker hears the change of cells. p_Sell shows the amount a sale brings instead of the price.
void followTradeCursor(CustomPage& p_Page, ProgressTracker& p_Tracker, Ref p_New, Ref p_Previous, bool p_Sell);
// The details panel of slot 4 as the trade pages open it.
void showTradeDetailsPanel(CustomPage& p_Page);
// Whether the focused widgets take the event, else the tracker for the page's hold action.
bool forwardTradeInputPushed(CustomPage& p_Page, ProgressTracker& p_Tracker, Name32 p_HoldAction,
                             const Tessel::Core::Next::PolledEventData& p_Event);
// Whether a focused widget used the action.
bool focusedWidgetsTakeAction(CustomPage& p_Page, Name32 p_Action);
// Hands the hold time of the action to the input system and, when p_Restart, starts a held
// button's hold over so that holding on repeats.
void setActionHoldTimeout(Name32 p_Action, float p_Seconds, bool p_Restart);
} // namespace Vantrel::UINext
