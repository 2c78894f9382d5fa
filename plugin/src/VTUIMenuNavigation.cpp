// Moving between the menu's pages and acting on the item the player activates. Page changes
// are never made here: each operation queues the command script of the change, which the
// update job runs.

#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"

namespace Vantrel
{
namespace VTUIMenuNavigation
{
using Tessel::Core::Application;
using Tessel::Core::ObjectID;
using Tessel::Core::SettingsManager;
using Tessel::Core::SoundSystem;
using Tessel::Networking::MasterserverConnection;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

const Name32 kSoundSelect(0x072E6D71u);
const Name32 kSoundTab("ui_menu_tab");
const Name32 kSoundBack("ui_menu_back");
const Name32 kSoundCredits("mus_credits");
// The extra line of the plain notice, hidden whenever a dialog is confirmed.
const Name32 kPlainNoticeShape(0xEE91A27Bu);
// The setting that switches the online features, by its property name.
const Name32 kOnlineFeaturesSetting(0x26464576u);
const Name32 kNewGameSequence("new_game_start");
const Name32 kNewGamePlusSequence("new_game_plus_start");
// Where a paused game's intro jumps to when the player backs out of it.
constexpr float kIntroSkipTime = 10.0f;

void logLine(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTUIMenu", p_Function, p_Line, p_Level, p_Text);
}

VantrelAppModule* gameModule()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
}

ShapeManager* shapes() { return ShapeManager::hasInstance() ? ShapeManager::getInstance() : nullptr; }

Shape* hoveredShape()
{
  ShapeManager* manager = shapes();
  return manager != nullptr ? manager->getShapeCursorIsOver() : nullptr;
}

MenuCommand command(int32_t p_Kind) { return UIMenu::makeMenuCommand(p_Kind, Name32(), 0.0f); }

MenuCommand pageCommand(int32_t p_Kind, int32_t p_Page, float p_Duration = 0.0f)
{
  return UIMenu::makeMenuCommand(p_Kind, p_Page, 0.0f, p_Duration);
}

bool isPadInUse()
{
  return Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->isPadInUse();
}

// Writes and applies a setting's text; a setting the game does not have is skipped.
void setSettingApplied(Name32 p_Setting, const char* p_Text)
{
  if (!SettingsManager::hasInstance())
    return;
  if (Tessel::Core::Setting* setting = SettingsManager::getInstance()->getSettingByAlias(p_Setting))
    setting->set(p_Text, true);
}

// The application's general detail level; the remembered one in a run without an application.
uint8_t generalDetailLevel(uint8_t p_Remembered)
{
  const Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getGeneralDetailLevel() : p_Remembered;
}

// The slot rows of a slot page, top to bottom.
int32_t slotRowOf(Name32 p_Item)
{
  static const Name32 kRows[UIMenu::kSlotRowCount] = {Name32("slot1"), Name32("slot2"), Name32("slot3"), Name32("slot4")};
  for (uint32_t row = 0u; row < UIMenu::kSlotRowCount; ++row)
  {
    if (p_Item == kRows[row])
      return static_cast<int32_t>(row);
  }
  // activateMenuItem tests for the negative result before it casts the row to unsigned, because
  // the cast would turn -1 into a huge slot offset.
  return -1;
}

// The device kinds of the key-driven state's binding sets.
constexpr uint32_t kKeyboardDevice = 1u;
constexpr uint32_t kPadDevice = 2u;
// The highest scroll at which the last row still shows a slot: with 4 rows and, for example, 10
// slots it is 6, and the rows then show slots 6 to 9. Both counts are unsigned, so kSlotCount must
// not be below kSlotRowCount or the difference wraps.
constexpr uint32_t kLastSlotScroll = UIMenu::kSlotCount - UIMenu::kSlotRowCount;
constexpr uint32_t kCorruptedSaveSecond = 0xFFFFFFFFu;
} // namespace VTUIMenuNavigation

using namespace VTUIMenuNavigation;

// While this is set, confirming a dialog restarts the program instead of running the dialog's
// commands. activateMenuItem clears it on either answer, so the request does not carry over into a
// later dialog. Being static, it is shared by all UIMenu objects.
bool UIMenu::restartPending = false;

// Returns true when there is no settings manager, since nothing can fail then; goBack raises no
// restart notice in that case. settingsApplyFailed keeps the opposite of the result, and
// saveSettingsIfChanged runs even after a failed apply.
bool UIMenu::applySettingsNow()
{
  const bool applied = !SettingsManager::hasInstance() || SettingsManager::getInstance()->applyAll();
  settingsApplyFailed = applied ? 0u : 1u;
  saveSettingsIfChanged();
  return applied;
}

Name32 UIMenu::firstLevelName(bool p_NewGamePlus)
{
  if (VantrelAppModule* game = gameModule())
  {
    if (game->getStartingCutsceneName().valid())
      return game->getStartingCutsceneName();
  }
  return p_NewGamePlus ? kNewGamePlusSequence : kNewGameSequence;
}

// Replaces the page on top of the stack instead of adding one, so moving between tabs keeps the
// depth: main, gameplay becomes main, video, and goBack still returns to main. The sheet is
// disabled before the first change and enabled after the last, and the new page is built before it
// is pushed, faded in and enabled.
void UIMenu::showOptionsPage(int32_t p_Page)
{
  inputHintDelay = 0.1f;
  startPage = PageNone;
  queueMenuCommand(command(MenuCommand::DisableSheet));
  if (pageStack.size() != 0u)
  {
    const int32_t current = getCurrentMenuPage();
    queueMenuCommand(pageCommand(MenuCommand::HidePage, current));
    queueMenuCommand(pageCommand(MenuCommand::PopPage, current));
  }
  queueMenuCommand(pageCommand(MenuCommand::BuildPage, p_Page));
  queueMenuCommand(pageCommand(MenuCommand::PushPage, p_Page));
  queueMenuCommand(pageCommand(MenuCommand::FadeInPage, p_Page, 0.2f));
  queueMenuCommand(pageCommand(MenuCommand::EnablePage, p_Page));
  queueMenuCommand(command(MenuCommand::EnableSheet));
  SoundSystem::playUISound(kSoundTab, false);
}

// The overlay is faded in ahead of StartNewGame, so the page is hidden and the screen covered when
// the level starts. The level name is chosen here, at queueing time, not when the command runs.
void UIMenu::startNewGame(bool p_NewGamePlus)
{
  const int32_t current = getCurrentMenuPage();
  queueMenuCommand(pageCommand(MenuCommand::DisablePage, current));
  queueMenuCommand(pageCommand(MenuCommand::FadeOutPage, current, 0.3f));
  queueMenuCommand(pageCommand(MenuCommand::HidePage, current));
  queueMenuCommand(pageCommand(MenuCommand::FadeInOverlay, 0, 0.3f));
  queueMenuCommand(makeMenuCommand(MenuCommand::StartNewGame, firstLevelName(p_NewGamePlus), 0.0f));
}

// The order of the stages matters. Intro skipping and the storing of bindings come first and do
// not return, so they also happen with a dialog open. Dialog modes 2 to 5 then end the call, the
// in-game main page leaves the menu, and an options page applies its settings. Only what gets past
// all of these turns to the previous page.
void UIMenu::goBack()
{
  const int32_t current = getCurrentMenuPage();
  if (current == PageIntro)
  {
    if (Tessel::Core::TimedActionSequenceInstance* intro =
            Tessel::Core::TimedActionSequenceManager::getInstance()->getActionSequenceInstance(introSequenceName))
    {
      // Only jumps forward: an intro at 3 seconds moves to 10, while one at 12 stays there instead
      // of being set back.
      if (intro->getCurrentTime() < kIntroSkipTime)
        intro->setCurrentTime(kIntroSkipTime);
    }
    SoundSystem::stopAllSounds();
  }

  if (current == PageOptionsControlsMouse || current == PageBindingsController)
  {
    if (bindingsChanged != 0u)
    {
      saveWriteBusy = 1u;
      updateInputHints();
      bindingsSaved = 1u;
      refreshBindings(this, true);
      bindingsChanged = 0u;
    }
    const uint32_t device = current == PageOptionsControlsMouse ? kKeyboardDevice : kPadDevice;
    // Set 3 is the one that goes with the Custom scheme, and bindingSetIndex finds its table for
    // the device. If it is empty, the scheme setting and the game's bindings stay as they are.
    const MainGameState::BindingSet& custom = bindingTables[MainGameState::bindingSetIndex(3u, device)];
    if (!custom.empty())
    {
      setSettingApplied(Name32("control_scheme"), "Custom");
      if (Tessel::Core::Singleton<MainGameState>::hasInstance())
        MainGameState::getInstance()->setBindingSet(3u, device, custom);
    }
  }

  // Stepping back from a question counts as refusing it, and the refusal goes through
  // activateMenuItem so that the cancel commands are queued as if the player had chosen it. Mode 5
  // passes true because "decline" is only accepted with p_Confirm; mode 3 cannot be dismissed this
  // way. Neither name is "back", so the two methods do not call each other endlessly.
  switch (dialogMode)
  {
  case 2u:
  case 4u:
    activateMenuItem(Name32("no"), false);
    inputHintDelay = 0.1f;
    return;
  case 5u:
    activateMenuItem(Name32("decline"), true);
    inputHintDelay = 0.1f;
    return;
  case 3u:
    inputHintDelay = 0.1f;
    return;
  default:
    break;
  }

  if (current == PageMainIngame)
  {
    queueMenuCommand(command(MenuCommand::DisableSheet));
    queueMenuCommand(pageCommand(MenuCommand::FadeInOverlay, 0, 0.2f));
    queueMenuCommand(command(MenuCommand::FadeOutOverlay));
    queueMenuCommand(command(MenuCommand::LeaveMenu));
    SoundSystem::playUISound(kSoundBack, false);
    inputHintDelay = 0.1f;
    return;
  }

  if (isOptionsPage(current))
  {
    // Settings are applied on leaving an options page. If that fails, the method returns below
    // without queueing a page change, and the restart notice is shown instead. A detail level that
    // merely changed is remembered and the step back goes on. Without an application,
    // generalDetailLevel gives back the remembered value, so no change is seen.
    const bool applied = applySettingsNow();
    const uint8_t detailLevel = generalDetailLevel(detailLevelAtActivation);
    if (!applied || detailLevel != detailLevelAtActivation)
    {
      detailLevelAtActivation = detailLevel;
      if (!applied)
      {
        logLine(__FUNCTION__, __LINE__, 2, "The options could not be applied; the game must restart");
        showRestartNotice();
        inputHintDelay = 0.1f;
        return;
      }
    }
  }

  // The page below the top is the target, so a stack of 3 goes back to index 1. With fewer than
  // two pages there is nowhere to go, and only the hint delay is set.
  const uint8_t depth = pageStack.size();
  if (depth >= 2u)
  {
    if (current >= 0 && static_cast<uint32_t>(current) < kPageCount)
      pageLastFocusIds[static_cast<uint32_t>(current)] = ObjectID();
    const int32_t previous = pageStack[static_cast<unsigned char>(depth - 2u)];
    if (previous == PagePressStart)
      queueMenuCommand(pageCommand(MenuCommand::FadeInOverlay, 0, 0.15f));
    fadeOutOptionsHeader();
    MenuCommand turn = pageCommand(MenuCommand::TurnMenuScene, previous, 0.75f);
    // With waitForDuration cleared, the queue does not hold for the 0.75 second turn, so the scene
    // turns while the pages fade out and in at 0.2 seconds each.
    turn.waitForDuration = 0u;
    queueMenuCommand(turn);
    queueMenuCommand(command(MenuCommand::DisableSheet));
    queueMenuCommand(pageCommand(MenuCommand::FadeOutPage, current, 0.2f));
    queueMenuCommand(pageCommand(MenuCommand::HidePage, current));
    queueMenuCommand(command(MenuCommand::PopPage));
    queueMenuCommand(pageCommand(MenuCommand::BuildPage, previous));
    queueMenuCommand(pageCommand(MenuCommand::FadeInPage, previous, 0.2f));
    queueMenuCommand(command(MenuCommand::EnableSheet));
    SoundSystem::playUISound(kSoundBack, false);
    if (previous == PagePressStart)
      queueMenuCommand(pageCommand(MenuCommand::FadeOutOverlay, 0, 0.15f));
  }
  inputHintDelay = 0.1f;
}

// An explicit name wins over the shape under the cursor; with neither, the item is an invalid
// name. "back" is handled before the select sound because goBack plays its own. After that an open
// dialog takes the input whole, and only without one does the current page decide what the item
// means. The options pages come last, trying tabs, then arrows, then setting entries.
void UIMenu::activateMenuItem(Name32 p_Item, bool p_Confirm)
{
  Shape* hovered = hoveredShape();
  const Name32 item = p_Item.valid() ? p_Item : (hovered != nullptr ? hovered->getLogicalName() : Name32());
  if (item == Name32("back"))
  {
    goBack();
    return;
  }
  if (item.valid())
    SoundSystem::playUISound(kSoundSelect, false);

  if (dialogMode != 0u)
  {
    if (item == Name32("yes") || item == Name32("ok") || (item == Name32("accept") && p_Confirm))
    {
      if (restartPending)
      {
        restartPending = false;
        Tessel::Core::PlatformContext::restart();
        return;
      }
      // splice moves the stored commands to the end of the queue and leaves their own list empty.
      // The list of the other answer is cleared, so neither can run for a later dialog.
      commandQueue.splice(commandQueue.end(), dialogConfirmCommands);
      dialogCancelCommands.clear();
      if (Shape* notice = shapes() != nullptr ? shapes()->getShapeByName(kPlainNoticeShape) : nullptr)
        notice->setVisible(false);
    }
    else if (item == Name32("no") || item == Name32("cancel") || (item == Name32("decline") && p_Confirm))
    {
      restartPending = false;
      commandQueue.splice(commandQueue.end(), dialogCancelCommands);
      dialogConfirmCommands.clear();
    }
    else if (item == Name32("view"))
    {
      const Tessel::Foundation::String address =
          SettingsManager::hasInstance() ? SettingsManager::getInstance()->getValue(Name32(kOnlineTermsAddressSetting))
                                         : Tessel::Foundation::String();
      if (address.empty())
        logLine(__FUNCTION__, __LINE__, 1, "No address is set for the licence agreement");
      else
        Tessel::Core::PlatformContext::openURL(address);
    }
    return;
  }

  const int32_t current = getCurrentMenuPage();
  switch (current)
  {
  // The item is not tested here, so an activation over nothing also opens the main page. The page
  // change is queued between the two overlay fades and so happens while the overlay covers it.
  case PagePressStart:
    if (isPadInUse())
      Tessel::Core::Cursor::setPosition(128, 128);
    queueMenuCommand(pageCommand(MenuCommand::FadeInOverlay, 0, 1.0f));
    openMenuPage(PageMainStart, 1u);
    queueMenuCommand(pageCommand(MenuCommand::FadeOutOverlay, 0, 1.0f));
    if (Application::getAutoSetting() == 0u)
      autoSettingNotice = 1u;
    return;
  case PageMainStart:
  case PageMainIngame:
    // A lastOptionsPage of 0 stands for none remembered. Further down, "continue_game" has two
    // meanings: on the start page it opens the load page, in a paused game it returns to play
    // through goBack.
    if (item == Name32("options"))
      openMenuPage(lastOptionsPage != 0u ? static_cast<int32_t>(lastOptionsPage) : PageOptionsGameplay, 1u);
    else if (item == Name32("load_game") || (current == PageMainStart && item == Name32("continue_game")))
      openMenuPage(PageLoadGame, 1u);
    else if (current == PageMainIngame && item == Name32("continue_game"))
      goBack();
    else if (current == PageMainIngame && item == Name32("save_game"))
      openMenuPage(PageSaveGame, 1u);
    else if (current == PageMainIngame && item == Name32("quit_game"))
      askQuitToFrontEnd();
    else if (current == PageMainStart && item == Name32("new_game"))
    {
      if (VantrelAppModule* game = gameModule())
        game->setPlayedSeconds(0u);
      openMenuPage(PageNewGame, 1u);
    }
    else if (current == PageMainStart && item == Name32("go_online"))
    {
      VantrelAppModule* game = gameModule();
      // The item works as a switch. An existing connection is closed and the setting turned off;
      // otherwise accepted terms turn it on and connect, and without acceptance or a game module
      // the terms are asked for. The setting is applied before the connection changes.
      if (MasterserverConnection::getState() == MasterserverConnection::StateOnline)
      {
        setSettingApplied(kOnlineFeaturesSetting, "false");
        applySettingsNow();
        MasterserverConnection::disconnect();
      }
      else if (game != nullptr && game->isOnlineTermsAccepted())
      {
        setSettingApplied(kOnlineFeaturesSetting, "true");
        applySettingsNow();
        MasterserverConnection::connect(true);
      }
      else
        askAcceptOnlineTerms();
    }
    else if (current == PageMainStart && item == Name32("credits"))
    {
      startPage = PageMainStart;
      if (Tessel::Core::GameStateManager::hasInstance())
        Tessel::Core::GameStateManager::getInstance()->pushGameState(Name32("CreditsGameState"));
      SoundSystem::playUISound(kSoundCredits, false);
    }
    else if (item == Name32("exit_game"))
      askExitGame();
    return;
  case PageLoadGame:
  case PageNewGame:
  {
    if (item == Name32("arrow_l") || item == Name32("arrow_r"))
    {
      if (item == Name32("arrow_l") && slotScrollOffset > 0u)
        --slotScrollOffset;
      else if (item == Name32("arrow_r") && slotScrollOffset < kLastSlotScroll)
        ++slotScrollOffset;
      fillSlotList(current, false);
      return;
    }
    const int32_t row = slotRowOf(item);
    if (row < 0)
      return;
    // A scroll beyond the list never chooses a slot that does not exist.
    if (slotScrollOffset + static_cast<uint32_t>(row) >= kSlotCount)
      return;
    // With a scroll of 3, the item "slot2" is row 1 and selects slot 4. setupNewGamePlus later
    // reads the save of this same slot.
    selectedSlot = slotScrollOffset + static_cast<uint32_t>(row);
    const SaveGameHeader& header = slotHeaders[selectedSlot];
    // Corruption is tested ahead of use, so a damaged save gets its own message on both pages. An
    // empty slot does nothing on the load page and starts a game at once on the new game page.
    const bool corrupted = header.seconds == kCorruptedSaveSecond;
    const bool used = header.mainLevelName != 0u;
    if (current == PageLoadGame)
    {
      if (corrupted)
        showCorruptedSlotLoad();
      else if (used)
        requestLoadSelectedSlot();
    }
    else if (corrupted)
      showCorruptedSlotNewGame();
    else if (used)
      askOverwriteSave();
    else
      startNewGame(false);
    return;
  }
  case PageOptionsPc:
    if (item == Name32("options_gameplay"))
      openMenuPage(PageOptionsGameplay, 1u);
    else if (item == Name32("options_video"))
      openMenuPage(PageOptionsVideo, 1u);
    else if (item == Name32("options_audio"))
      openMenuPage(PageOptionsAudio, 1u);
    else if (item == Name32("options_controls"))
      openMenuPage(PageOptionsControls, 1u);
    return;
  default:
    break;
  }

  if (!isOptionsPage(current))
    return;
  struct Tab
  {
    const char* name;
    int32_t page;
    uint32_t* remembered;
  };
  // Built on each call because two targets are read from members. "video" and "controls" reopen
  // the sub-page used last, while the four longer names open a fixed sub-page and store it: after
  // "video_advanced", "video" leads to the advanced page again.
  const Tab tabs[] = {
      {"gameplay", PageOptionsGameplay, nullptr},
      {"video", static_cast<int32_t>(videoTabPage), nullptr},
      {"audio", PageOptionsAudio, nullptr},
      {"controls", static_cast<int32_t>(controlsTabPage), nullptr},
      {"video_display", PageOptionsVideo, &videoTabPage},
      {"video_advanced", PageOptionsVideoAdvanced, &videoTabPage},
      {"controls_pad", PageOptionsControls, &controlsTabPage},
      {"controls_mouse", PageOptionsControlsMouse, &controlsTabPage},
  };
  for (const Tab& tab : tabs)
  {
    if (item != Name32(tab.name))
      continue;
    if (tab.remembered != nullptr)
      *tab.remembered = static_cast<uint32_t>(tab.page);
    showOptionsPage(tab.page);
    return;
  }
  if (item == Name32("arrow_l") || item == Name32("arrow_r"))
  {
    if (hovered != nullptr)
    {
      if (item == Name32("arrow_l"))
        selectPreviousValue(hovered);
      else
        selectNextValue(hovered);
    }
    return;
  }
  const auto page = settingEntries.find(static_cast<eMenuPage>(current));
  if (page == settingEntries.end())
    return;
  for (SettingEntry& entry : page->second)
  {
    // An entry is found when its key equals the item's name, so the shapes must carry the setting
    // keys as logical names. Kinds other than 1 and 2 end the search without acting.
    if (Name32(entry.key.c_str()) != item)
      continue;
    if (entry.kind == 1u)
    {
      if (Tessel::UI3D::CheckboxComponent* checkbox = getCheckboxComponent(entry.controlShape))
      {
        checkbox->toggle();
        syncSettingFromEntry(entry);
      }
    }
    else if (entry.kind == 2u)
    {
      // The slider follows the pointer while the button is held.
      if (ShapeManager* manager = shapes())
        manager->onDefaultButtonPressed();
    }
    return;
  }
}

void UIMenu::fadeOutOverlay(float p_Seconds)
{
  Shape* overlay = MenuShapes::byId(overlayId);
  if (overlay == nullptr)
    return;
  // Starts from full cover whatever an earlier fade left behind; a hidden or half faded overlay
  // would otherwise show no fade or a shorter one.
  overlay->setVisible(true);
  overlay->setAlphaValue(1.0f);
  MenuShapes::animateAlpha(overlay, 0.0f, p_Seconds);
}

void UIMenu::fadeOutOptionsHeader()
{
  Shape* header = MenuShapes::byId(optionsHeaderId);
  if (header != nullptr && header->getVisible())
    MenuShapes::animateAlpha(header, 0.0f, 0.3f);
}

const MainGameState::BindingSet& UIMenu::getControllerBindingSet(uint8_t p_Set) const
{
  return bindingTables[MainGameState::bindingSetIndex(p_Set, kPadDevice)];
}

const MainGameState::BindingSet& UIMenu::getKeyboardBindingSet(uint8_t p_Set) const
{
  return bindingTables[MainGameState::bindingSetIndex(p_Set, kKeyboardDevice)];
}
} // namespace Vantrel
