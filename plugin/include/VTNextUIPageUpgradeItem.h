#pragma once
// The crafting menu's upgrade page: the player's weapons, armour and implants in the item grid,
// the hovered one at its next level in the details panel and the upgrade's costs in the
// material conversion panel; holding the upgrade button raises the item one level, and keeping
// it held levels it again, faster each time, up to the playthrough's cap.

#include "VTNextUICraftingPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionUpgradePressed{0x385e2052u};
inline constexpr Name32 kActionUpgradeReleased{0x5825b5c8u};
inline constexpr Name32 kActionUpgradeHold{0x0ba281d0u};

class UpgradeItemPage : public CraftingPage
{
public:
  // The hold time of the upgrade action; separate from the construct page's.
  static inline float upgradeHoldTime = 0.8f;

  UpgradeItemPage();
  void init() override;
  void activate(Ref p_VideoShape) override;

  bool checkUpgrade(Tessel::Core::ItemInstance* p_Item);
  void showItem(Tessel::Core::ItemInstance* p_Item, bool p_KeepDetails);

protected:
  bool checkAction(Tessel::Core::ItemInstance* p_Item) override { return checkUpgrade(p_Item); }
  void showSelection(Tessel::Core::ItemInstance* p_Item, bool p_KeepDetails) override { showItem(p_Item, p_KeepDetails); }
  Readiness getReadiness(Tessel::Core::ItemInstance* p_Item) override;
  bool offersItemActions(const Tessel::Core::ItemInstance* p_Item) const override { return p_Item != nullptr; }
  bool canOpenMaterialPanel(const Tessel::Core::ItemInstance* p_Item) const override;
  void onItemHovered(Tessel::Core::ItemInstance* p_Item) override;
  bool completeHold(Ref p_Cell) override;
  void previewLevel(int32_t p_Step) override;
  void fillComparison(bool p_Opening) override;
  uint32_t browseDisplayFlags() const override { return 201u; }

private:
  // The hold bar takes the colour of the tier the item's next level uses.
  void setTrackerColoursFor(const Tessel::Core::ItemInstance* p_Item);
  int32_t capOf(const Tessel::Core::ItemInstance* p_Item) const;
};
} // namespace Vantrel::UINext
