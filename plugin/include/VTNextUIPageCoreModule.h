#pragma once
// The crafting menu's core module page: where tech scrap becomes character progress. The
// level-up part shows the level and the next level's price; holding its button buys levels
// (faster while held on), a held button moves carried scrap into the bank and a held group
// turns the inventory's scrap packs into banked scrap. The core points part spreads the free
// core points over health, stamina and energy one step at a time; the steps stay provisional
// until a held prompt confirms them, and can be reverted or, for 500 tech scrap, reset to the
// base. The page keeps nothing between visits: the player's stats and data hold it all.

#include "VTNextUIPage.h"
#include "VTNextUIPageSounds.h"

#include <utility>

namespace Vantrel::UINext
{
inline constexpr Name32 kActionLevelUpPressed{0x017ccf89u};
inline constexpr Name32 kActionLevelUpHold{0x61335f07u};
inline constexpr Name32 kActionLevelUpReleased{0x85e9d451u};
inline constexpr Name32 kActionTransferTechScrap{0x33a5e138u};
inline constexpr Name32 kActionConvertScrapPacks{0x0005631cu};
inline constexpr Name32 kActionEnterCorePoints{0xcc193271u};
inline constexpr Name32 kActionLeaveCorePoints{0xdbe75c12u};
inline constexpr Name32 kActionAddPoint{0xc9d2377fu};
inline constexpr Name32 kActionRemovePoint{0xd6239906u};
inline constexpr Name32 kActionCoreClick{0x53991246u};
inline constexpr Name32 kActionCoreNavigateUp{0xfc1f132bu};
inline constexpr Name32 kActionCoreNavigateDown{0x35f75f32u};
inline constexpr Name32 kActionConfirmPoints{0x36bc8dd6u};
inline constexpr Name32 kActionRevertPoints{0xab9e7b5fu};
inline constexpr Name32 kActionResetCorePoints{0x7ff851dbu};

inline constexpr Name32 kCategoryCoreLevelUp{0xfc1e12efu};
inline constexpr Name32 kCategoryCorePoints{0x15f0a036u};
inline constexpr Name32 kCategoryCoreModule{0x5f578bdeu};

inline constexpr Name32 kSoundTechScrapTransfer{0x04a337fdu};
inline constexpr Name32 kSoundCoreConfirm{0x6219407fu};
inline constexpr Name32 kSoundPointsReverted{0xc3dba435u};
inline constexpr Name32 kSoundResetPoints{0xb46b4fc8u};
inline constexpr Name32 kSoundCoreLevelUp{0x9ed464e2u};
inline constexpr Name32 kTextCoreLevelUp{0xd2e2bb04u};

inline constexpr uint32_t kMaxBatteryCount = 5u;

using PulseHandles = std::pair<Ref, Ref>;

class CoreModulePage : public CustomPage
{
public:
  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override;
  bool handleInputAction(Name32 p_Action) override;
  void onInputDeviceChanged(bool p_Pad) override;

  // Display operations.
  void updateCorePointsBarVisibility(Ref p_New, Ref p_Old);
  void updateAttributeRows();
  void updateAvailablePoints();
  void updateLevelUpPanel();
  bool updateTransferButton();
  void updateScrapItemsPanel();
  void updateNextLevelPoints();
  void setLevelUpProgress(float p_Progress);
  void setTransferProgress(float p_Progress);
  void resetLevelUpHold();
  void revertPoints();
  void onCorePointsReset();
  void animateRowHighlight(uint32_t p_Row, bool p_On);

  bool isPointsPanelActive() const { return pointsPanelActive; }
  bool isLevelUpAreaEntered() const { return levelUpAreaEntered; }
  bool isLevelUpAffordable() const { return levelUpAffordable; }
  float getLevelUpHoldTime() const { return levelUpHoldTime; }
  float getLevelUpProgress() const { return levelUpProgress; }
  int32_t getCommittedPoints(uint32_t p_Row) const { return committedPoints[p_Row < 3u ? p_Row : 0u]; }

  // Shapes the page's input works on (tests point the cursor at them).
  Ref levelUpArea;
  Ref corePointsArea;
  Ref levelUpPanel;
  Ref corePointsPanel;
  Ref costRoot;
  Ref transferButton;
  Ref scrapPacksGroup;
  Ref rows[3];
  Ref minusArrows[3];
  Ref plusArrows[3];
  Ref resetPrompt;

  Ref levelText;
  Ref priceText;
  Ref nextLevelPointsText;
  Ref freePointsText;
  Ref rowPointsTexts[3];
  Ref rowHoverPointsTexts[3];
  Ref rowValueTexts[3];
  Ref rowStepTexts[3];
  Ref plusPreviewBars[2];
  Ref currentBars[2];
  Ref minusPreviewBars[2];
  Ref battery;
  Ref fullCells[kMaxBatteryCount];
  Ref emptyCells[kMaxBatteryCount];
  Ref promptText;

private:
  void enterLevelUpPart();
  void enterCorePointsPart();
  void leaveParts(Ref p_New, Ref p_Old);
  void lockPageBrowsing(bool p_Locked);
  void changePoints(Ref p_Shape, int32_t p_Direction);
  void refreshStatusBar(bool p_TechScrap, bool p_Weight, bool p_Stats);
  void startAvailablePointsEffect(bool p_Pulse);
  void turnPromptRing(Ref p_Prompt, float p_Progress);
  void convertScrapPacks();
  // The status bar's scrap effect runs faster while scrap moves into the bank; its normal pace
  // is the one the bar had when the page opened.
  void setScrapEffectPace(float p_Speed) const;
  void restoreScrapEffectPace() const { setScrapEffectPace(scrapEffectPace); }
  bool onCostRoot() const;
  bool onTransferButton() const;

  bool levelUpAreaEntered = false;
  bool pointsPanelActive = false;
  float levelUpHoldTime = 0.0f;
  float padLevelUpHoldTime = 1.5f;
  float mouseLevelUpHoldTime = 0.75f;
  float levelUpProgress = 0.0f;
  uint32_t levelUpSound = 0u;
  bool levelUpAffordable = false;
  Ref transferGlyph;
  Ref transferLabel;
  uint32_t transferSound = 0u;
  int32_t carriedAtTransferStart = 0;
  float transferRate = 0.0f;
  float transferProgress = 0.0f;
  float transferAccumulated = 0.0f;
  float transferLastProgress = 0.0f;
  float scrapEffectPace = 1.0f;
  int32_t committedPoints[3] = {0, 0, 0};
  PulseHandles rowPointsPulse;
  PulseHandles rowValuePulse;
  PulseHandles freePointsPulse;
  Ref rowHighlightAnimations[3];
  Ref rowHighlights[3];
  Ref rowHovers[3];

  Ref levelUpGlow;
  Ref levelUpFx;
  Ref costBackground;
  Ref costActive;
  Ref levelUpGlyph;
  Ref holdRing;
  Ref scrapPacksValue;
  Ref scrapPacksBar;
  Ref scrapPacksGlyph;
  Ref confirmPrompt;
  Ref revertPrompt;
  Ref enterGlyph;
  Ref availableFxImage;
};

// A scale pop of a text: up to the scale in 0.1 s, back in the duration; both animations.
PulseHandles pulseText(Ref p_Text, float p_Scale = 1.3f, float p_Seconds = 2.0f);
// The row index (its user data) of an attribute row or an arrow of one; 3 otherwise.
uint32_t getAttributeRowIndex(Ref p_Shape);
bool isAttributeRow(Ref p_Shape);
bool isAttributeArrow(Ref p_Shape);
// The binding image of the action on the Image; it shows while the action is bound and the
// flag holds.
void setActionGlyph(Name32 p_Action, Ref p_Image, bool p_Flag = true);
// The number with thousands separators.
void setNumberText(Ref p_Text, int32_t p_Value);
} // namespace Vantrel::UINext
