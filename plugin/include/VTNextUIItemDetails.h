#pragma once
// The item details panel: an item's name, category, icon with its tier background, tier and
// description, shown by every page for the item under the cursor. The page chooses the
// presentation through the display flags and calls setItem whenever the selection changes.

#include "TesselCoreItem.h"
#include "VTNextUIHelper.h"

namespace Vantrel::UINext
{
class PanelItemDetails : public ComplexWidget
{
public:
  enum DisplayFlags : uint32_t
  {
    kShowDescriptionGroup = 0x01u,
    kIconsAfterLabel = 0x02u,
    kCompare = 0x04u,
    kUpgradePreview = 0x08u,
    kAlternativeEmptyText = 0x10u,
    kShowDescription = 0x20u,
    kShowDescriptionWeaponsImplants = 0x40u,
    kShowPrompt = 0x80u,
  };

  virtual ~PanelItemDetails() = default;
  void initShapes(Ref p_Root, Name32 p_Name) override;
  void update() override {}
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override { return false; }
  bool onInputAction(Name32 p_Action) override { return false; }

  void setDisplayFlags(uint32_t p_Flags) { displayFlags = p_Flags; }
  uint32_t getDisplayFlags() const { return displayFlags; }
  // The item at the level (null: the empty panel), compared with another item.
  void setItem(const Tessel::Core::ItemInstance* p_Item, int32_t p_Level, const Tessel::Core::ItemInstance* p_Compare,
               int32_t p_CompareLevel, uint32_t p_Mode);
  void fadeVisible(bool p_Show, bool p_Immediately);

  Ref getFadeShape() const { return fadeShape; }
  Ref getPromptShape() const { return promptShape; }
  Ref getItemNameText() const { return itemNameText; }

private:
  uint32_t displayFlags = 0u;
  Ref fadeAnimation;
  Ref hideAnimation;
  Ref itemNameText;
  Ref itemTypeText;
  Ref iconShape;
  Ref iconImage;
  Ref backgroundImage;
  Ref tierText;
  Ref promptShape;
  Ref fadeShape;
  Ref descText;
};
} // namespace Vantrel::UINext
