#pragma once
// The cost panel of the trader pages: the price of the item under the cursor with the tech
// scrap the player owns, coloured by whether the player can pay it (buy and buy-back), or the
// amount a sale brings (sell).

#include "TesselCoreItem.h"
#include "VTNextUIHelper.h"

namespace Vantrel::UINext
{
class PanelCosts : public ComplexWidget
{
public:
  struct CostLine
  {
    Ref root;
    Ref background;
    Ref icon;
    Ref label;
    Ref amount;
  };

  virtual ~PanelCosts() = default;
  void initShapes(Ref p_Root, Name32 p_Name) override;
  void update() override {}
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override { return false; }
  bool onInputAction(Name32 p_Action) override { return false; }

  void showBuyPrice(const Tessel::Core::ItemInstance* p_Item);
  void showSellPrice(const Tessel::Core::ItemInstance* p_Item);

  const CostLine& getTechScrapLine() const { return techScrapLine; }

private:
  // Title and lines as both prices start; false when there is no item to price.
  bool beginPrice(const Tessel::Core::ItemInstance* p_Item);

  Ref title;
  CostLine techScrapLine;
  CostLine materialLine;
};
} // namespace Vantrel::UINext
