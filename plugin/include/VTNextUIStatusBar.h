#pragma once
// The status bar of the menu pages: the carried and banked tech scrap, the gear weight against
// the capacity, health, stamina and energy (as up to five battery cells), and the defence and
// offence attributes. It takes no input
// and refreshes as a whole when activated, in parts when a page changed something.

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

  static constexpr uint32_t kMaxBatteryCount = 5u;

  void updateTechScrap();
  // The worn weight, and the weight with the extra an equip would add.
  void updateWeightGauge(int32_t p_Extra);
  void updateCharacterStats();
  // The defence and offence panels from the player's status attributes.
  void updateAttributeTexts();

  Ref getWeightText() const { return weightText; }
  Ref getCarriedText() const { return carriedText; }
  Ref getBankedText() const { return bankedText; }
  Ref getTechScrapClockwork() const { return techScrapClockwork; }
  Ref getTechScrapFx() const { return techScrapFx; }
  Ref getWeightClockwork() const { return weightClockwork; }
  Ref getWeightPreviewClockwork() const { return weightPreviewClockwork; }
  Ref getStaminaText() const { return staminaText; }
  Ref getHealthText() const { return healthText; }
  Ref getEnergyText() const { return energyText; }
  Ref getFullCell(uint32_t p_Index) const { return fullCells[p_Index]; }
  Ref getDefenceTitleText() const { return defenceTitleText; }
  Ref getDefenceValueText(uint32_t p_Index) const { return defenceValueTexts[p_Index]; }
  Ref getOffenceTitleText() const { return offenceTitleText; }
  Ref getOffenceValueText(uint32_t p_Index) const { return offenceValueTexts[p_Index]; }
  Ref getOffenceLabelText(uint32_t p_Index) const { return offenceLabelTexts[p_Index]; }
  Ref getEmptyCell(uint32_t p_Index) const { return emptyCells[p_Index]; }

private:
  Ref techScrapClockwork;
  Ref techScrapTitleText;
  Ref carriedText;
  Ref bankedText;
  Ref techScrapFx;
  // The effect's pace as the sheet gives it; pages slow it while tech scrap moves.
  float techScrapFxSpeed = 1.0f;
  Ref weightClockwork;
  Ref weightPreviewClockwork;
  Ref weightText;
  Ref healthText;
  Ref healthBar;
  Ref staminaText;
  Ref staminaBar;
  Ref energyText;
  Ref fullCellContainer;
  Ref fullCells[kMaxBatteryCount];
  Ref emptyCells[kMaxBatteryCount];
  Ref defenceTitleText;
  Ref defenceValueTexts[4];
  Ref defenceLabelTexts[4];
  Ref offenceTitleText;
  Ref offenceValueTexts[4];
  Ref offenceLabelTexts[4];
  // The cells' container width, read on the first refresh and kept.
  float cellContainerWidth = -1.0f;
};
} // namespace Vantrel::UINext
