#pragma once
// The main menu, the game state registered as "Menu": the front end before a game is started
// and the pause menu during play. One object for the whole run. Its pages are child shapes of
// the sheet "sheet_game_menu"; they change only through the queue of menu commands that the
// per-frame job runs, so that page changes, fades and dialogs chain without callbacks. It holds
// the option pages bound to the game's settings, the keyboard and controller binding pages with
// their binding files, ten save slots with loading and new game plus, the dialog prompts, the
// notification rows and the master-server status line.

#include "TesselCoreFixedArray.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreObjectID.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "VTAppNotifications.h"
#include "VTMainGameState.h"
#include "VTMenuCommand.h"
#include "VTSaveGameDesc.h"

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace Tessel::UI3D
{
class Shape;
class CheckboxComponent;
class SliderComponent;
} // namespace Tessel::UI3D

namespace Vantrel
{
using Tessel::Core::TaskDesc;
using Tessel::Foundation::Name32;

class UIMenu : public Tessel::Core::GameState, public Tessel::Core::Singleton<UIMenu>
{
public:
  static constexpr Name32 kName{0x30b702dfu};
  static constexpr uint32_t kPageCount = 20u;
  static constexpr uint32_t kSlotCount = 10u;
  // The four rows of a save-slot page show slots slotScrollOffset to slotScrollOffset + 3.
  static constexpr uint32_t kSlotRowCount = 4u;

  enum eMenuPage : int32_t
  {
    PageNone = 0,
    PageIntro = 1,
    PagePressStart = 2,
    PageMainStart = 3,
    PageMainIngame = 4,
    PageLoadGame = 5,
    PageSaveGame = 6,
    PageNewGame = 7,
    PageOptionsPc = 8,
    PageOptionsGameplay = 9,
    PageOptionsVideo = 10,
    PageOptionsVideoAdvanced = 11,
    PageOptionsAudio = 12,
    PageOptionsControls = 13,
    PageOptionsControlsMouse = 14,
    PageOptionsConsole = 15,
    PageBindingsKeyboard = 16,
    PageBindingsController = 17,
    PageReserved = 18,
    PageReserved19 = 19,
  };

  // One option row.
  struct SettingEntry
  {
    // 0 none (label only), 1 checkbox, 2 slider, 3 value selector.
    uint32_t kind = 0u;
    // The setting's alias; also the logical name of the row and of its control shapes.
    Tessel::Foundation::String key;
    // The setting's text when the page was last built; RestorePageSettings writes it back.
    Tessel::Foundation::String storedValue;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    Tessel::UI3D::Shape* controlShape = nullptr;
    Tessel::UI3D::Shape* highlightShape = nullptr;
    Tessel::UI3D::Shape* arrowLeftShape = nullptr;
    Tessel::UI3D::Shape* arrowRightShape = nullptr;
    Tessel::UI3D::Shape* valueTextShape = nullptr;
    Tessel::UI3D::Shape* rowShape = nullptr;
    // Index into values of the shown value; -1 until a slider or selector is built.
    int32_t valueIndex = -1;
    std::vector<Tessel::Foundation::String> values;
    std::vector<Name32> valueLabels;
  };

  // One binding row.
  struct BindingEntry
  {
    // Shown but never rebound.
    uint8_t fixed = 0u;
    uint32_t reserved0 = 0u;
    uint32_t reserved1 = 0u;
    // The label id: also the row's logical name and the key into the label maps.
    Tessel::Foundation::String labelId;
    // "spacer" makes a gap instead of a row.
    Name32 name;
    Tessel::UI3D::Shape* rowShape = nullptr;
    void* reserved2 = nullptr;
    void* reserved3 = nullptr;
    Tessel::UI3D::Shape* highlightShape = nullptr;
  };

  using CommandList = std::list<MenuCommand>;
  using SettingEntryList = std::list<SettingEntry>;
  using BindingEntryList = std::list<BindingEntry>;
  using InputsByLabel = std::map<Name32, Tessel::Foundation::String>;

  // ---- Menu state: construction, helpers ----
  explicit UIMenu(const TaskDesc* p_Desc);
  ~UIMenu() override;
  // The top of the page stack, 0 when it is empty.
  int32_t getCurrentMenuPage() const { return pageStack.size() != 0u ? pageStack[static_cast<unsigned char>(pageStack.size() - 1u)] : PageNone; }
  static bool isOptionsPage(int32_t p_Page) { return static_cast<uint32_t>(p_Page - 9) < 7u; }
  bool isOptionsPageOpen() const { return isOptionsPage(getCurrentMenuPage()); }
  // Copies the key-driven main state's eight binding tables into bindingTables.
  void copyBindingTables();
  static Tessel::UI3D::CheckboxComponent* getCheckboxComponent(Tessel::UI3D::Shape* p_Shape);
  static Tessel::UI3D::SliderComponent* getSliderComponent(Tessel::UI3D::Shape* p_Shape);
  static Tessel::Foundation::String toString(int32_t p_Value);
  static Tessel::Foundation::String toString(uint32_t p_Value);
  static Tessel::Foundation::String toString(float p_Value);
  // The game's application module, null before it exists.
  static class VantrelAppModule* appModule();
  // The intro's end event; connected for the menu's whole life.
  static constexpr Name32 kEventIntroFinished{0xf225e41bu};
  bool onEventIntroFinished(Tessel::Core::EventArgs& p_Args);

  // ---- Activation and engine hooks ----
  void onActivate() override;
  void onDeactivate() override;
  void initInputBindings() override;
  void onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect) override;
  bool onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args) override;
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override;
  bool onInputPushed(Name32 p_Action, float p_Value) override;
  bool onInputDeviceChanged(uint32_t p_DeviceType) override;
  bool onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs* p_Args) override;
  bool onEventKeyReleased(const Tessel::Core::KeyEventArgs* p_Args) override;
  // Given whether the gamepad is in use; on activation and on every device change.
  void applyInputDeviceMode(bool p_Gamepad);
  void onApplicationShutdown() override;
  void onPushedOntoStack() override;
  void onPoppedFromStack(Tessel::Core::GameState* p_Next) override;
  void prepareDeactivation() override;
  bool isReadyForDeactivation() override;
  // The events the menu listens to while it is on the stack.
  void connectActivationHandlers();
  void disconnectActivationHandlers();
  bool onEventSettingsFileLoaded(Tessel::Core::EventArgs& p_Args);
  bool onEventSaveListChanged(Tessel::Core::EventArgs& p_Args);
  bool onEventSaveDeleted(Tessel::Core::EventArgs& p_Args);
  bool onEventSaveListRequested(Tessel::Core::EventArgs& p_Args);
  bool onEventIgnored(Tessel::Core::EventArgs& p_Args);
  bool onEventSettingsReset(Tessel::Core::EventArgs& p_Args);
  bool onEventPlayerEngaged(Tessel::Core::EventArgs& p_Args);
  bool onEventPlayerEngagementFailed(Tessel::Core::EventArgs& p_Args);
  // The online terms are asked for once the settings say they are required and not accepted.
  void deferOnlineTermsIfRequired();
  // The key dispatch's record of the last key, reset on every activation.
  static inline uint32_t ms_LastKeyCode = 0u;
  static inline float ms_LastKeyValue = 0.0f;

  // ---- Page stack and menu commands, menu update, notifications ----
  // Queues the page change. Modes: 1 on top of the current page, 2 back to a page below,
  // 3 replacing the current page, 4 the target alone.
  void openMenuPage(int32_t p_Page, uint32_t p_Mode);
  void queueMenuCommand(const MenuCommand& p_Command);
  static MenuCommand makeMenuCommand(int32_t p_Kind, Name32 p_Target, float p_Delay);
  static MenuCommand makeMenuCommand(int32_t p_Kind, int32_t p_Page, float p_Delay, float p_Duration);
  void runCommandQueue(float p_Seconds);
  void executeMenuCommand(MenuCommand& p_Command);
  void pushMenuPage(int32_t p_Page);
  void popMenuPage();
  void popAllMenuPages();
  void showPageRoot(int32_t p_Page);
  // The per-frame job.
  unsigned int updateMenu(float p_Seconds, Tessel::Core::JobData* p_Data);
  void setSceneTurn(float p_Duration, float p_Angle);
  void updateInputHint(uint32_t p_Mask);
  // The id of the shown entry, 0 when the text was deferred or dropped.
  uint32_t queueMenuNotification(const Tessel::Foundation::String& p_Text, float p_Seconds, bool p_PlaySound);
  void clearMenuNotifications();
  void restartMenuNotification(uint32_t p_Id);
  void updateNotificationDisplay(float p_Seconds);
  // The setting that switches the online features (its property name).
  static constexpr Name32 kOnlineFeaturesSetting{0x26464576u};
  // Idle: no command queued, no dialog shown, and neither the intro nor the press-start page.
  bool isMenuIdle() const;
  // The parts of the per-frame job and of the commands that do more than one thing.
  void runDeferredDialogs();
  void updateIntroTiming();
  void answerWaitingDialog();
  void updateOnlineButton(uint32_t p_ServerState);
  void updateContainerSway(Tessel::UI3D::Shape* p_Container, float p_Seconds);
  void restorePageSettings();
  void loadSelectedSlot();
  // Whether the slot's file would load now (the list's whole check, done again if it changed).
  bool slotLoads(uint32_t p_Slot) const;
  // After a load that failed once the menu was left: the menu again, on its load page, with
  // the corrupted-save notice.
  void returnToLoadPageWithNotice();
  void startNewGameNow(Name32 p_Sequence);
  void moveCursorToShape(const Tessel::Core::ObjectID& p_Target);
  // p_Waiting: a text of the pending list offered again; it keeps its place there when no row
  // is free.
  uint32_t offerMenuNotification(const Tessel::Foundation::String& p_Text, float p_Seconds, bool p_PlaySound,
                                 bool p_Waiting);

  // ---- Navigation, activation, message box, dialog prompts, key handling ----
  void showOptionsPage(int32_t p_Page);
  void startNewGame(bool p_NewGamePlus);
  void goBack();
  // A blank item means the logical name of the hovered shape.
  void activateMenuItem(Name32 p_Item, bool p_Confirm);
  void showMessageBox(const MenuCommand& p_Command);
  // Over the seconds of the CloseDialog command that asks for it.
  void closeMessageBox(float p_Seconds = 0.3f);
  void hideMessageBox();
  void updateInputHints();
  void fadeOutOverlay(float p_Seconds);
  void fadeOutOptionsHeader();
  const MainGameState::BindingSet& getControllerBindingSet(uint8_t p_Set) const;
  const MainGameState::BindingSet& getKeyboardBindingSet(uint8_t p_Set) const;
  void askAcceptOnlineTerms();
  void askExitGame();
  void askQuitToFrontEnd();
  void askDeleteSave();
  void askOverwriteSave();
  void askResetToDefaults();
  void askUndoChanges();
  void askCorruptedBindings();
  void askCorruptedSettings();
  void showLoadingWaitBox();
  void showWriteWaitBox();
  void showControllerWaitBox();
  void showConnectingWaitBox();
  void showCorruptedSlotLoad();
  void showCorruptedSlotNewGame();
  void showRestartNotice();
  void showSaveDeleteNotice();
  void showServerErrorNotice(Name32 p_TextId);
  void showContentRestrictedNotice();
  void showDeferredInfoNotice();
  void showPlainNotice();
  bool onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args) override;
  // The new-game sequence a new game opens with: one of two fixed sequences chosen by the
  // flag, replaced by the app module's starting cutscene when it names one.
  static Name32 firstLevelName(bool p_NewGamePlus);
  // Applies every setting the option pages wrote and saves them; false when the apply failed.
  bool applySettingsNow();
  // Set by the restart notice: confirming the box restarts the game.
  static bool restartPending;
  // The setting that holds the address of the online features' licence agreement.
  static constexpr const char* kOnlineTermsAddressSetting = "online_terms_url";
  // The press-start page's start event (its value: 1 to 3 for the numbered keys, else 0) and
  // the main pages' event of the customise key.
  static constexpr Name32 kEventPressStart{0x47225931u};
  static constexpr Name32 kEventMainPageCustomize{0xBE96571Fu};

  // ---- Page building, save slots, new game plus, entry highlight ----
  void buildPage(int32_t p_Page);
  void setContinueEntryEnabled(bool p_Enabled);
  void setGameClockPaused(bool p_Paused);
  void setSheetEnabled(bool p_Enabled);
  void setDialogEnabled(bool p_Enabled);
  void setBindingCaptureActive(bool p_Active, uint32_t p_Action);
  // The number of used slots.
  uint32_t refreshSlotCache();
  void fillSlotList(int32_t p_Page, bool resetScroll);
  void requestLoadSelectedSlot();
  void setPlaythroughNumber(uint32_t p_Number);
  void setupNewGamePlus();
  void setEntryHighlight(Tessel::UI3D::Shape* p_Shape, bool p_Highlighted);

  // ---- Option pages, settings synchronisation, option rows ----
  void buildOptionPages();
  void layoutOptionPage(int32_t p_Page, SettingEntryList& p_Entries);
  // The row is made under p_Parent (the page's row container), or as a root shape.
  Tessel::UI3D::Shape* createEntryWidgets(SettingEntry& p_Entry, Tessel::UI3D::Shape* p_Parent = nullptr);
  SettingEntry* findSettingEntry(const Tessel::Foundation::String& p_Key);
  SettingEntry* findSettingEntryForShape(Tessel::UI3D::Shape* p_Shape);
  Tessel::UI3D::Shape* hidePageShape(int32_t p_Page);
  void syncSettingFromEntry(SettingEntry& p_Entry);
  void refreshOptionPage(int32_t p_Page);
  void resetPageToDefaults();
  void saveSettingsIfChanged();
  // A selector's value text: the device name, the value itself or its label, by key.
  void showSelectorValue(SettingEntry& p_Entry);
  void selectPreviousValue(Tessel::UI3D::Shape* p_Shape);
  void selectNextValue(Tessel::UI3D::Shape* p_Shape);
  void stepEntryValue(Tessel::UI3D::Shape* p_Shape, bool p_Forward);
  bool onHoveredShapeChanged(Tessel::Core::EventArgs& p_Args);
  void highlightEntry(SettingEntry* p_Entry, bool p_On);
  bool onSliderValueChanged(Tessel::Core::EventArgs& p_Args);
  void updateSliderValueText(SettingEntry& p_Entry, float p_ThumbPosition);
  void updateFrameRateRowState();
  void updateDynamicResolutionRowState();
  uint32_t findPageOfShape(Tessel::UI3D::Shape* p_Shape) const;
  Name32 getHoveredLogicalName() const;
  BindingEntry* findBindingEntryText(Name32 p_Name, int32_t p_Page);
  BindingEntry* findBindingEntryTextForShape(Tessel::UI3D::Shape* p_Shape);

  // ---- Input mapping pages, binding files, rebinding, binding document ----
  void buildBindingEntries();
  void layoutBindingPage(BindingEntryList& p_Entries, int32_t p_Page);
  Tessel::UI3D::Shape* createBindingRowWidgets(BindingEntry& p_Entry, const Tessel::Foundation::String& p_PageText);
  void refreshKeyboardBindingTexts();
  void refreshControllerBindingTexts();
  void refreshControllerPicture();
  static Name32 findLabelForInput(const Tessel::Foundation::String& p_Input);
  // Empties the first "@"-separated part equal to the name and keeps every separator.
  static Tessel::Foundation::String removeModifierName(const Tessel::Foundation::String& p_Text,
                                                       const Tessel::Foundation::String& p_Name);
  // The four parts of the label's four-key keyboard text; all four empty when the text has
  // fewer than three "@" or the label has no keyboard text.
  static void splitBindingText(Name32 p_Label, std::array<Tessel::Foundation::String, 4>& p_Parts);
  static void requestUserBindingsLoad(UIMenu* p_Menu, uint32_t p_ResetDevice, uint8_t p_ResetOnly);
  static void onUserBindingsLoaded(uint32_t p_Result, const uint8_t* p_Data, size_t p_Length, void* p_Request);
  // Fills both label maps from a delivered "userbindings.json" (or the defaults when it is
  // missing or unusable) and the symbolic defaults; true when the stored file was damaged.
  static bool readUserBindings(uint32_t p_Result, const uint8_t* p_Data, size_t p_Length, rapidjson::Document& p_Defaults,
                               uint32_t p_ResetDevice, uint8_t p_ResetOnly);
  static void fillMissingInputsFromSymbolicDefaults(const rapidjson::Value& p_Document);
  static void blankUnknownSymbolicInputs(rapidjson::Document& p_Stored, const rapidjson::Value& p_Defaults);
  static void refreshBindings(UIMenu* p_Menu, bool p_Store);
  static Tessel::Foundation::String getStringMember(const rapidjson::Value& p_Object, const char* p_Name);
  static Tessel::Foundation::String getDataBindingSetPath(const char* p_FileName);
  static Tessel::Foundation::String getUserBindingsPath();
  static bool loadSymbolicInputs(rapidjson::Document& p_Document);
  void loadBindingsDocument();
  static void refreshBindingEntryInputs(rapidjson::Value& p_Entry, rapidjson::Document& p_Document);
  // Writes the label maps' inputs into bindingsDocument and hands it to the game when saved.
  void refreshBindingsDocument();
  // Completion of an asynchronous write of the settings or of "userbindings.json".
  void onSettingsFileStored();
  // Key capture on the binding pages: the engine's next-key callbacks; true ends the capture.
  static bool onBindingKeyNameCallback(uint32_t p_Code, const char* p_Name);
  static bool onFourKeyNameCallback(uint32_t p_Code, const char* p_Name);
  static bool onBindingKeyCaptured(UIMenu* p_Menu, uint32_t p_Code, const Tessel::Foundation::String& p_Name);
  static bool onFourKeyCaptured(UIMenu* p_Menu, uint32_t p_Code, const Tessel::Foundation::String& p_Name);
  bool endBindingCapture();
  // The label maps shared by the menu and its key-capture callbacks: label id to input text.
  static InputsByLabel keyboardInputsByLabel;
  static InputsByLabel controllerInputsByLabel;
  // Action name to label id, per device.
  static const std::map<Name32, Name32> keyboardActionLabels;
  static const std::map<Name32, Name32> controllerActionLabels;
  // Controller input name to the child of the controller picture that names its action.
  static const std::map<Tessel::Foundation::String, Name32> controllerInputImages;
  static std::map<Name32, Name32> mappingHelpTexts;
  // The capture: its label, that label's text in the page's map, and the four-key state.
  static Name32 captureLabel;
  static Tessel::Foundation::String* captureTarget;
  static const std::vector<Name32> fourKeyMappingLabels;
  static std::map<Name32, bool> lockedMappingLabels;
  static std::array<Tessel::Foundation::String, 4> fourKeyParts;
  static uint32_t fourKeyCount;

  // ---- Members, in declaration order ----
  uint32_t savedSettingsHash = 0u;
  int32_t startPage = PageIntro;
  Tessel::Core::FixedArray<eMenuPage, unsigned char, 32> pageStack;
  Name32 introSequenceName;
  Tessel::Core::ObjectID sheetId;
  Tessel::Core::ObjectID sheetBackgroundId;
  Tessel::Core::ObjectID backgroundId;
  Tessel::Core::ObjectID dialogId;
  Tessel::Core::ObjectID dialogBackdropId;
  std::array<Tessel::Core::ObjectID, kPageCount> pageRootIds;
  std::array<Tessel::Core::ObjectID, kPageCount> pageDefaultFocusIds;
  std::array<Tessel::Core::ObjectID, kPageCount> pageLastFocusIds;
  Tessel::Core::ObjectID overlayId;
  Tessel::Core::ObjectID inputHintTextId;
  Tessel::Core::ObjectID inputHintBarId;
  Tessel::Core::ObjectID optionsHeaderId;
  std::array<Tessel::Core::ObjectID, 4> optionsTabHeaderIds;
  Tessel::Core::ObjectID savegameTitleId;
  Tessel::Core::ObjectID backgroundGridId;
  Tessel::Core::ObjectID containerId;
  Tessel::Core::ObjectID optionsHelpHeaderId;
  Tessel::Core::ObjectID optionsHelpTextId;
  Tessel::Core::ObjectID loadingHintId;
  std::array<Tessel::Core::ObjectID, 4> optionsTabIds;
  std::array<Tessel::Core::ObjectID, 4> padHintIds;
  Tessel::Core::ObjectID notificationPanelId;
  Tessel::Core::ObjectID brightnessImageId;
  Tessel::Core::ObjectID slotScrollUpId;
  Tessel::Core::ObjectID slotScrollDownId;
  Tessel::Core::ObjectID onlineStatusId;
  CommandList commandQueue;
  CommandList dialogConfirmCommands;
  CommandList dialogCancelCommands;
  uint32_t slotScrollOffset = 0u;
  uint32_t selectedSlot = 0u;
  std::array<uint8_t, kSlotCount> slotValid{};
  std::array<uint32_t, kSlotCount> slotSaveIndex{};
  std::array<Tessel::Foundation::String, kSlotCount> slotFileNames;
  std::array<SaveGameHeader, kSlotCount> slotHeaders;
  // Slots whose unreadable file was reported; reported again once it changed to a readable or no file.
  std::array<bool, kSlotCount> slotReportedUnreadable{};
  // 0 no dialog; 1 to 5 the shown dialog's kind; 1 and 2 wait and close themselves.
  uint32_t dialogMode = 0u;
  std::map<eMenuPage, SettingEntryList> settingEntries;
  std::map<eMenuPage, BindingEntryList> bindingEntries;
  // Conditions a waiting dialog waits for, and those now met: bit 0 no background loading,
  // bit 1 save lock released, bit 2 a controller connected, bit 3 master-server state usable.
  uint8_t waitConditions = 0u;
  uint8_t conditionFlags = 0u;
  std::array<float, 3> swayTarget{};
  std::array<float, 3> swayVelocity{};
  float swayYawLimit = 0.3490658f;
  float swaySmoothTime = 0.75f;
  float menuClock = 0.0f;
  uint8_t bindingCaptureActive = 0u;
  uint32_t bindingCaptureAction = 0u;
  Tessel::UI3D::Shape* bindingCaptureShape = nullptr;
  std::map<Name32, Name32> optionValueTexts;
  uint32_t controlsTabPage = PageOptionsControls;
  uint32_t videoTabPage = PageOptionsVideo;
  uint32_t lastOptionsPage = 0u;
  std::array<MainGameState::BindingSet, MainGameState::kBindingSetCount> bindingTables;
  Tessel::Core::FixedArray<GenericNotificationEntry, unsigned char, 5> notifications;
  uint8_t notificationsDirty = 0u;
  std::list<GenericNotificationEntry> pendingNotifications;
  float notificationCooldown = 0.0f;
  uint32_t loadingNotificationId = 0u;
  float inputHintDelay = 0.0f;
  uint32_t inputHintMask = 0u;
  uint8_t deferredInfoDialog = 0u;
  uint8_t introPending = 1u;
  uint8_t settingsApplyFailed = 0u;
  uint8_t autoSettingNotice = 0u;
  uint8_t deferredSaveNotice = 0u;
  uint8_t deferredSettingsResetDialog = 0u;
  uint8_t pressStartPending = 0u;
  uint8_t deferredOnlineTerms = 0u;
  uint8_t contentRestrictionShown = 0u;
  uint8_t deferredBindingsResetDialog = 0u;
  float backgroundPlateAlpha = 0.0f;
  uint8_t backgroundPlateVisible = 0u;
  float introSequenceTime = 0.0f;
  uint8_t saveWriteBusy = 0u;
  uint8_t detailLevelAtActivation = 0u;
  SettingEntry* hoveredEntry = nullptr;
  uint32_t lastSliderFrame = 0u;
  Name32 savedCameraName;
  rapidjson::Document bindingsDocument;
  uint8_t bindingsChanged = 0u;
  uint8_t bindingsSaved = 0u;
};
} // namespace Vantrel
