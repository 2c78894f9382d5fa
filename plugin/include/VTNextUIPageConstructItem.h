#pragma once
// The crafting menu's construct page: the player's construction plans in the item grid, the
// product of the hovered plan in the details panels and its costs in the material conversion
// panel; holding the construct button on an unlocked plan builds one product.

#include "VTNextUICraftingPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionConstructPressed{0x793523adu};
inline constexpr Name32 kActionConstructReleased{0x506a892du};
inline constexpr Name32 kActionConstructHold{0x5b84fb2bu};

class ConstructItemPage : public CraftingPage
{
public:
  // The hold time of the construct action; it shrinks while the player keeps building.
  static inline float constructHoldTime = 0.8f;

  ConstructItemPage();
  void init() override;
  void activate(Ref p_VideoShape) override;

  bool checkConstruct(Tessel::Core::ItemInstance* p_Plan);
  void showPlan(Tessel::Core::ItemInstance* p_Plan, bool p_KeepDetails);

protected:
  bool checkAction(Tessel::Core::ItemInstance* p_Item) override { return checkConstruct(p_Item); }
  void showSelection(Tessel::Core::ItemInstance* p_Item, bool p_KeepDetails) override { showPlan(p_Item, p_KeepDetails); }
  Readiness getReadiness(Tessel::Core::ItemInstance* p_Plan) override;
  bool offersItemActions(const Tessel::Core::ItemInstance* p_Plan) const override;
  bool completeHold(Ref p_Cell) override;
  void previewLevel(int32_t p_Step) override;
  void fillComparison(bool p_Opening) override;
  uint32_t browseDisplayFlags() const override { return 133u; }

private:
  // The product (at its entry level, shown at p_ShownLevel) against the worn item of its slot,
  // or against itself without one.
  void showAgainstWorn(const Tessel::Core::ItemType* p_Product, int32_t p_ShownLevel);
};
} // namespace Vantrel::UINext
