#pragma once
// The in-game menu, the game state registered as "NextUI": the character menu (gear,
// implants, quest log, inventory), the crafting menu (core module, construct, upgrade) and the
// trader (buy, sell, buy back), shown over the running game. It loads the menu's five UI
// sheets once, owns the ten pages and the shared menu record, opens on the named events of the
// game's content and switches the game into menu mode (camera, music, stopped clocks, hidden
// HUD) while it is active.

#include "TesselCoreEventArgs.h"
#include "VTGameStates.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUINavigation.h"
#include "VTNextUIPage.h"
#include "VTNextUIPageGear.h"
#include "VTNextUIPageImplants.h"

#include <array>
#include <memory>

namespace Vantrel
{
class NextUIGameState : public VTGameState
{
public:
  static constexpr Name32 kName{0x966d11c7u};
  static constexpr Name32 kEventOpenCharacterMenu{0x9495fa5cu};
  static constexpr Name32 kEventOpenCraftingMenu{0x37fff97cu};
  static constexpr Name32 kEventOpenCoreModuleIntro{0xa493dc6cu};
  static constexpr Name32 kEventOpenTrader{0x4f49cce9u};
  static constexpr Name32 kEventRefreshEquipmentPages{0xaed72001u};
  static constexpr Name32 kEventCopyEquipmentSetNames{0x86d03717u};
  static constexpr Name32 kEventRefreshNavigationMarkers{0x556a539bu};
  static constexpr Name32 kActionToggleHelp{0x6e1be6b8u};
  static constexpr Name32 kActionCloseHelp{0x3c1b5873u};
  static constexpr Name32 kActionPreviousPage{0xe6060f8eu};
  static constexpr Name32 kActionNextPage{0x82a4a92eu};
  static constexpr Name32 kActionShowCharacterPages{0xa805df64u};
  static constexpr Name32 kActionShowCraftingPages{0x67012a64u};
  static constexpr Name32 kActionCloseMenu{0x22c4ee73u};
  static constexpr Name32 kActionBack{0xc6800ee9u};
  // The close actions are ignored this long after the menu opened.
  static constexpr float kCloseDelaySeconds = 0.5f;

  explicit NextUIGameState(const TaskDesc* p_Desc);
  ~NextUIGameState() override;

  void onActivate() override;
  void onDeactivate() override { onDeactivate(nullptr); }
  void onDeactivate(Tessel::Core::GameState* p_Next) override;
  void initInputBindings() override;
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override;
  // Changes to the page of a navigation button of the current set, with its sound, tutorial and
  // markers; nothing for any other shape.
  void selectPageButton(UINext::Ref p_Button);
  bool onInputPushed(Name32 p_Action, float p_Value) override;
  bool onInputDeviceChanged(uint32_t p_DeviceType) override;

  // Handlers of the named events (connected for every sender).
  bool openCharacterMenu(Tessel::Core::EventArgs& p_Args);
  bool openCraftingMenu(Tessel::Core::EventArgs& p_Args);
  bool openCoreModuleIntro(Tessel::Core::EventArgs& p_Args);
  bool openTrader(Tessel::Core::EventArgs& p_Args);
  bool refreshEquipmentPages(Tessel::Core::EventArgs& p_Args);
  bool copyEquipmentSetNames(Tessel::Core::EventArgs& p_Args);
  bool refreshNavigationMarkers(Tessel::Core::EventArgs& p_Args);
  bool onCursorOverShapeChanged(UINext::Ref p_New, UINext::Ref p_Previous);

  // Makes the set active and dresses the player from the inventory by it: every implant and
  // armour piece comes off, then the set's implants and gear go on. A set index beyond the
  // three sets is refused.
  void applyEquipmentSet(uint8_t p_Set);
  // Starts switching to the set from the gear or implants page: the pages slide out, and once
  // they are out the state dresses the player by the new set and slides them back in.
  // Direction true: the views come back from below (-0.5). A set index beyond the three sets
  // is refused.
  void beginEquipmentSetSwitch(uint8_t p_Set, bool p_Direction);
  // 0 idle, 1 sliding out, 2 sliding in.
  uint8_t getEquipmentSwitchPhase() const { return equipmentSwitchPhase; }

  // The five sheets loaded and their four kept roots found.
  bool hasSheets() const { return uiRoot.valid() && bgRoot.valid() && tutorialRoot.valid() && shadowRoot.valid(); }
  UINext::Ref getUiRoot() const { return uiRoot; }
  UINext::CustomPage* getPage(uint32_t p_GlobalIndex) const
  {
    return p_GlobalIndex < UINext::kPageCount ? pages[p_GlobalIndex].get() : nullptr;
  }
  UINext::CustomPage* getCurrentPage() const;
  static uint8_t getCurrentPageSet() { return currentPageSet; }
  static UINext::PageSet& getPageSet(uint32_t p_Set) { return ms_PageSets[p_Set]; }
  bool isHelpVisible() const { return helpVisible; }
  bool isNavigationLocked() const { return navigationLocked; }
  UINext::MenuContext* getContext() const { return context.get(); }
  // The crafting pages' browsing recomputed; p_Locked keeps the pages from being browsed (while
  // core points are edited).
  void recomputeCraftingNavigation(bool p_Locked);
  UINext::GearPage* getGearPage() const { return static_cast<UINext::GearPage*>(pages[0].get()); }
  UINext::ImplantsPage* getImplantsPage() const { return static_cast<UINext::ImplantsPage*>(pages[1].get()); }
  UINext::ComplexWidget* getWidget(uint32_t p_Slot) const { return p_Slot < UINext::kWidgetCount ? ms_Widgets[p_Slot] : nullptr; }

protected:
  void onUpdate(float p_Seconds) override;

private:
  void loadSheets();
  void createPages();
  void openMenu();
  void initShapes(bool firstTime);
  void applyInputDevice();
  void setPageSetSwitchEnabled(bool toCharacter, bool toCrafting);
  void showTutorialOnce(Name32 p_Key);
  void toggleHelp(uint32_t p_DeviceField);
  void updatePageBrowsingPrompts();
  bool updateCraftingNavigation(bool choosePage);
  void tintEquipmentSetHighlights();
  void refillDroneAmmunition();
  void commonOpenSteps();
  // Shows the page that lists the type's kind of item and points at the first such item there
  // (for gear: opens the slot it is worn in); nothing without a type.
  void selectItemOnOpen(const Tessel::Core::ItemType* p_Type);
  void switchPageSet(uint8_t p_Set);
  void finishEquipmentSetSwitch();
  void updateEquipmentSetSwitch();

  UINext::Ref overlayRoot;
  UINext::Ref uiRoot;
  UINext::Ref bgRoot;
  UINext::Ref tutorialRoot;
  UINext::Ref shadowRoot;
  UINext::Ref backgroundVideo;
  bool shapesInitialised = false;
  bool navigationLocked = false;
  bool helpVisible = false;
  bool openedAtItem = false;
  std::array<std::unique_ptr<UINext::CustomPage>, UINext::kPageCount> pages;
  int32_t savedNotificationOffset = 0;
  bool savedNotificationVisible = false;
  UINext::Ref screenFadeAnimation;
  UINext::Ref introAnimation;
  UINext::Ref helpAnimations[4];
  UINext::Ref equipmentSwitchAnimation;
  uint8_t equipmentSwitchPhase = 0u;
  bool equipmentSwitchDirection = false;
  bool setSwitchHelpShown = false;
  Name32 helpTitleOverride = Name32::Blank;
  Name32 helpBodyOverride = Name32::Blank;
  std::unique_ptr<UINext::MenuContext> context;
  int32_t pendingPageIndex = -1;

  // Module-wide menu state shared by the state, the pages and the navigation.
  static inline uint8_t currentPageSet = 0u;
  static inline UINext::PageSet ms_PageSets[UINext::kPageSetCount];
  static inline bool refreshCursorOver = false;
  static inline bool inputBlocked = false;
  static inline bool setSwitchingAllowed = false;
  static inline float timeSinceActivation = 0.0f;
  static UINext::ComplexWidget* const ms_Widgets[UINext::kWidgetCount];
};
} // namespace Vantrel
