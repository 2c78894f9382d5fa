#pragma once
// The trader's buy-back page: the buy page working on the trader's buy-back inventory, where
// everything the player sold to this trader waits. Purchases here do not count in the trader
// statistics.

#include "VTNextUIPageBuyItem.h"

namespace Vantrel::UINext
{
class RebuyItemPage : public BuyItemPage
{
public:
  // The buy page's activation takes the buy-back inventory as the source for this page.
  void init() override;
};
} // namespace Vantrel::UINext
