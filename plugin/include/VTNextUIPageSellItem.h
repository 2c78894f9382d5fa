#pragma once
// The trader's sell page: the player's own inventory; holding the sell button on a cell sells
// one unit per completed hold into the trader's buy-back inventory.

#include "VTNextUIPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionSellPress{0xe2547c40u};
inline constexpr Name32 kActionSellCancel{0x87b4555au};
inline constexpr Name32 kActionSellHold{0xb6d839beu};

class SellItemPage : public CustomPage
{
public:
  static inline float sellHoldTimeout = 1.0f;

  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;

  const ProgressTracker& getProgressTracker() const { return progressTracker; }

private:
  bool completeSell();
  void setHoldTimeout(float p_Seconds, bool p_Restart);

  ProgressTracker progressTracker;
};
} // namespace Vantrel::UINext
