#pragma once
// The status bar of the menu pages: the carried and banked tech scrap. (Gear weight, health,
// stamina, energy and the attribute panels join it with the character pages.)

#include "VTNextUIHelper.h"

namespace Vantrel::UINext
{
class StatusBar : public ComplexWidget
{
public:
  StatusBar() { resetAlphaOnShow = false; }
  virtual ~StatusBar() = default;
  void initShapes(Ref p_Root, Name32 p_Name) override;
  void update() override {}
  void activate(CustomPage* p_Page) override;
  // The page is forgotten and the focus dropped; the bar stays visible.
  void deactivate() override;
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override { return false; }
  bool onInputAction(Name32 p_Action) override { return false; }

  void updateTechScrap();

private:
  Ref techScrapClockwork;
  Ref techScrapTitleText;
  Ref carriedText;
  Ref bankedText;
};
} // namespace Vantrel::UINext
