/*
 * Shows the price of an item on a cost panel, as a buying price beside the tech scrap owned or as
 * a selling amount. initShapes looks up the title and the two cost lines once. Both show methods
 * then go through beginPrice, which resets the panel and tells them whether there is an item to
 * price.
 */
#include "VTNextUIItemCostPanel.h"

#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUISheetShapeNames.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;

namespace
{
const Name32 kCostPanelRoot(0x3b86c4ecu);
const Name32 kCostPanelTitle(0x72254dbeu);
const Name32 kMaterialCostRoot(0x08394825u);
const Name32 kLabelText(0xd755c845u);
const Name32 kImgBg(0xeb402c81u);
const Name32 kImgFg(0xeb442d7du);
const Name32 kTextCostPanelTitle(0xfdb72f17u);

const Name32 kTextComponent("Text");
const Name32 kImageComponent("Image");

PanelCosts::CostLine findLine(Ref p_PanelRoot, Name32 p_LineName, bool p_WithImages)
{
  PanelCosts::CostLine line;
  line.root = UI::Shape::findDeepChildByName(p_PanelRoot, p_LineName);
  line.label = Helper::findComponentByShapeName(line.root, kTextComponent, kLabelText);
  line.amount = Helper::findComponentByShapeName(line.root, kTextComponent, kAmountText);
  // Without images, background and icon keep their default refs.
  if (p_WithImages)
  {
    line.background = Helper::findComponentByShapeName(line.root, kImageComponent, kImgBg);
    line.icon = Helper::findComponentByShapeName(line.root, kImageComponent, kImgFg);
  }
  return line;
}
} // namespace

void PanelCosts::initShapes(Ref p_Root, Name32)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = UI::Shape::findDeepChildByName(p_Root, kCostPanelRoot);
  focusShape = Ref::Invalid;
  title = Helper::findComponentByShapeName(shapeRoot, kTextComponent, kCostPanelTitle);
  techScrapLine = findLine(shapeRoot, kTechscrapCostRoot, false);
  materialLine = findLine(shapeRoot, kMaterialCostRoot, true);
}

// Returns true only for a non-null item, which is what lets the callers dereference p_Item
// afterwards. With no item the title stays and both cost lines are hidden.
bool PanelCosts::beginPrice(const Tessel::Core::ItemInstance* p_Item)
{
  UI::Component::Text::setText(title, "");
  UI::Component::Text::setStringId(title, kTextCostPanelTitle);
  UI::Shape::setVisible(techScrapLine.root, true);
  // The material line is looked up but kept hidden for both kinds of price.
  UI::Shape::setVisible(materialLine.root, false);
  if (p_Item != nullptr)
    return true;
  UI::Shape::setVisible(techScrapLine.root, false);
  return false;
}

void PanelCosts::showBuyPrice(const Tessel::Core::ItemInstance* p_Item)
{
  if (!beginPrice(p_Item))
    return;
  const int32_t price = VTHelper::getBuyPrice(p_Item, p_Item->getItemLevel());
  // Without a menu context the player counts as owning 0, so a price above 0 shows in the negative
  // colour.
  const int32_t owned = context != nullptr ? VTHelper::getTotalTechScrap(context->playerStats.getLive()) : 0;
  // Owning exactly the price is enough: 1500 owned for a price of 1500 is positive, 1499 is
  // negative.
  const char* colour = owned < price ? Helper::kColorNegative : Helper::kColorPositive;
  UI::Component::Text::setText(techScrapLine.amount, Helper::formatThousands(price) + "  " +
                                                         Helper::colorText("(" + Helper::formatThousands(owned) + ")", colour));
}

void PanelCosts::showSellPrice(const Tessel::Core::ItemInstance* p_Item)
{
  if (!beginPrice(p_Item))
    return;
  const int32_t amount = VTHelper::getBuyPrice(p_Item, p_Item->getItemLevel());
  // Nothing is compared here, so the amount takes the positive colour whatever the player owns.
  UI::Component::Text::setText(techScrapLine.amount, Helper::colorText(Helper::formatThousands(amount), Helper::kColorPositive));
}
} // namespace Vantrel::UINext
