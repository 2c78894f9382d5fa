#pragma once
// The material conversion panel of the crafting pages: the tech scrap and material costs of the
// item the page has selected, the player's stock of that material category in ten tier cells,
// and the hold on a cell that breaks one unit of its tier into two of the tier below. The same
// cascade, over several tiers at once, decides whether a shortfall can be covered at all.

#include "TesselCoreItem.h"
#include "VTNextUIHelper.h"
#include "VTNextUITradeRules.h"

#include <array>

namespace Vantrel::UINext
{
inline constexpr uint32_t kMaterialCellCount = 10u;

class PanelMaterialConversion : public ComplexWidget
{
public:
  struct MaterialCell
  {
    Ref root;
    Ref emptyHint;
    Ref emptyHintImage;
    Ref countText;
    Ref background;
    Ref icon;
    Ref dim;
    Ref progressBar;
    Ref progressRoot;
    Ref progressPanel;
    Ref conversionArrow;
    Ref conversionFx;
    Ref conversionArrowImage;
    Ref conversionLabel;
    Ref selection;
    Ref selectionImage;
    Ref requiredAmountText;
    Ref tierLabel;
    Ref tierLabelText;
    Ref inputButton;
    Ref inputButtonImage;
    Ref conversionFxEffect;
    Ref inputButtonEffect;
    uint8_t index = 0u;
    Tessel::Core::ItemInstance* material = nullptr;
  };

  virtual ~PanelMaterialConversion() = default;
  void initShapes(Ref p_Root, Name32 p_Name) override;
  void update() override {}
  void activate(CustomPage* p_Page) override;
  void deactivate() override;
  void setFocus(bool p_Focus, bool p_MoveCursor) override;
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool onInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;

  void setItem(Tessel::Core::ItemInstance* p_Item, int32_t p_ActionType, bool actionUnavailable);
  bool updateTechscrapCosts(const Tessel::Core::ItemInstance* p_Item, int32_t p_ActionType);
  void updateInteractionPrompt(const Tessel::Core::ItemInstance* p_Item, int32_t p_ActionType, bool actionUnavailable,
                               bool p_EnoughMaterials, bool p_EnoughTechScrap, bool p_Convertible);
  void updateMaterialCounts();
  bool hasEnoughMaterials() const;
  void prepareForFocus();
  void setPromptImagesDisabled(bool p_Disabled);
  void flashMaterialShortage();
  void flashTechscrapShortage();

  const MaterialCell& getCell(uint32_t p_Index) const { return cells[p_Index]; }
  int32_t getRequiredTier() const { return requiredTier; }
  int32_t getSelectedIndex() const { return selectedIndex; }
  int32_t getRequiredAmount() const { return requiredAmount; }
  uint8_t getLastConvertedIndex() const { return lastConvertedIndex; }
  bool isPromptVisible() const { return promptVisible; }
  Ref getPromptText() const { return promptText; }
  Ref getPromptButton() const { return promptButton; }
  Ref getTechscrapOwnedText() const { return techscrapOwnedText; }
  Ref getTechscrapFraction() const { return techscrapFraction; }
  Ref getTechscrapRing() const { return techscrapRing; }
  Ref getFocusShape() const { return focusShape; }
  const ProgressTracker& getTracker() const { return tracker; }

private:
  MaterialCell* cellOf(Ref p_Shape) const;
  void moveFromCell(Ref p_Shape, uint8_t p_Direction);
  int32_t playthrough() const;

  std::array<MaterialCell, kMaterialCellCount> cells{};
  Tessel::Core::ItemInstance* item = nullptr;
  int32_t actionType = 7;
  bool techscrapAffordable = false;
  bool promptVisible = false;
  uint8_t lastConvertedIndex = 0u;
  Ref cellsRoot;
  Ref techscrapRoot;
  Ref techscrapFraction;
  Ref techscrapRing;
  Ref techscrapOwnedText;
  Ref techscrapCostText;
  Ref techscrapCaption;
  Ref placeholderA;
  Ref placeholderB;
  Ref interactionRoot;
  Ref promptButton;
  Ref promptButtonImage;
  Ref promptButtonOverlay;
  Ref promptText;
  Ref statusImageA;
  Ref statusImageB;
  int32_t requiredTier = 0;
  int32_t selectedIndex = 0;
  int32_t requiredAmount = 0;
  ProgressTracker tracker;
};

// The tier the action needs: the upgrade's target level, or the entry level of a construction.
int32_t getRequiredMaterialTier(const Tessel::Core::ItemInstance* p_Item, int32_t p_ActionType, int32_t p_Playthrough);
// A shape of the cell parent that is a cell (not its excluded child).
bool isMaterialCellShape(Ref p_Shape);
// The colour of the k-th tier of a playthrough (k = 1..10; 0 the darkest, above 10 the last).
const glm::vec4& getMaterialTierColor(uint32_t p_Index);
} // namespace Vantrel::UINext

namespace Vantrel::VTHelper
{
// The item flags that choose an item's material category: a construction plan's are its
// product's.
uint32_t getMaterialCategoryFlags(const ItemInstance* p_Item);
// Whether breaking higher tiers down two for one can bring the required tier to the amount;
// p_Conversions[t] counts the units of tier t broken down (index 0 unused). Applied to the
// table only when p_Apply is set and it works out.
bool computeMaterialConversion(uint32_t p_RequiredTier, uint32_t p_RequiredAmount, const ItemInstance* p_Item,
                               MaterialTable& p_Table, int32_t p_Playthrough, bool p_Apply, uint8_t (&p_Conversions)[21]);
} // namespace Vantrel::VTHelper
