/*
 * Runs the menu's page changes, dialogs, saves and loads as a queue of timed commands.
 * openMenuPage and other callers append MenuCommand records, and runCommandQueue works through
 * them from the front, calling executeMenuCommand and waiting out delays and durations. The
 * commands act on the page stack, on the shapes found through pageRootIds and on the game module.
 * The order in which commands are queued is therefore the order seen on screen. Several commands
 * leave the menu state, and loading or starting a game does so before the world changes.
 */
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationStringUtil.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationAccess.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHardCodedGameplay.h"
#include "VTPropertyNames.h"
#include "VTSaveGameDesc.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::LogManager;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace VTUIMenuCommands
{
// Serves both as the length of the alpha animation and as the duration of the fade commands in
// openMenuPage. The two must agree, or a page would be hidden before its fade has ended.
constexpr float kPageFadeSeconds = 0.2f;
// A cached header with this save second is a slot whose file failed the list's checks.
constexpr uint32_t kCorruptedSaveSecond = 0xFFFFFFFFu;

// Gives null without an application and also when its module is of another type, so callers check
// the result before use.
VantrelAppModule* gameModule()
{
  if (!Application::hasInstance())
    return nullptr;
  return dynamic_cast<VantrelAppModule*>(Application::getInstance()->getApplicationModule());
}

// The line comes from the caller's __LINE__, while __FILE__ is expanded here; the two only fit
// together for callers in this file.
void logFault(const char* p_Function, int p_Line, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, 1, p_Text);
}

// The menu never applies a setting at once that asks to be applied later.
void writeSetting(Tessel::Core::Setting& p_Setting, const String& p_Value)
{
  p_Setting.set(p_Value, !p_Setting.isAppliedLater());
}

// A missing settings manager or an unknown alias makes this do nothing.
void setSettingIfPresent(Name32 p_Key, const char* p_Value)
{
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  if (Tessel::Core::Setting* setting = settings != nullptr ? settings->getSettingByAlias(p_Key) : nullptr)
    writeSetting(*setting, p_Value);
}

// The online features' setting is known by the property it is bound to.
void setPropertySettingIfPresent(Name32 p_Property, const char* p_Value)
{
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  if (Tessel::Core::Setting* setting = settings != nullptr ? settings->getSettingByPropertyName(p_Property) : nullptr)
    writeSetting(*setting, p_Value);
}

// Applies the values written before it, including those that writeSetting left for later.
void applySettingsNow()
{
  if (Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr())
    settings->applyAll();
}

// After the online-terms dialog the confirm action goes back to its plain press.
void restoreSelectAction()
{
  if (Tessel::Core::Globals::inputSystem == nullptr)
    return;
  Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select"), true);
  Tessel::Core::Globals::inputSystem->setActionIdEnabled(Name32("select_hold"), false);
}

// The deletion runs asynchronously and has no callbacks, so the file may still exist when this
// returns and a failure is not reported here.
void deleteUserFile(const char* p_FileName)
{
  Tessel::Core::PlatformSaveFileSystem::tryToDeleteSaveFileAsync(Tessel::Core::SettingsManager::getUserFilePath(p_FileName),
                                                                 nullptr, nullptr);
}
} // namespace VTUIMenuCommands

using namespace VTUIMenuCommands;

// For commands that act on a named target. Page and duration keep the defaults of MenuCommand.
MenuCommand UIMenu::makeMenuCommand(int32_t p_Kind, Name32 p_Target, float p_Delay)
{
  MenuCommand command;
  command.kind = p_Kind;
  command.target = Tessel::Core::ObjectID(p_Target);
  command.delay = p_Delay;
  return command;
}

// For commands that act on a page or only need time. Callers without a page pass PageNone.
MenuCommand UIMenu::makeMenuCommand(int32_t p_Kind, int32_t p_Page, float p_Delay, float p_Duration)
{
  MenuCommand command;
  command.kind = p_Kind;
  command.page = p_Page;
  command.delay = p_Delay;
  command.duration = p_Duration;
  return command;
}

void UIMenu::queueMenuCommand(const MenuCommand& p_Command) { commandQueue.push_back(p_Command); }

// Takes the time since the last call and handles the front command until one has to wait. Commands
// without delay or duration run one after another within a single call.
void UIMenu::runCommandQueue(float p_Seconds)
{
  while (!commandQueue.empty())
  {
    MenuCommand& command = commandQueue.front();
    // A command found here already started was left at the front to use up its duration. With 0.2
    // seconds and calls of 0.1, it executes in the first call, counts to 0.1 and 0.2 in the next
    // two, and is removed in the fourth.
    if (command.started != 0u)
    {
      if (command.kind == MenuCommand::SaveToAutosave)
      {
        // A save holds the queue for as long as it runs, whatever its duration says.
        command.elapsed += p_Seconds;
        if (Application::hasInstance() && Application::getInstance()->getApplicationModule() != nullptr &&
            Application::getInstance()->getApplicationModule()->isSavingGame())
          return;
      }
      else if (command.elapsed < command.duration)
      {
        command.elapsed += p_Seconds;
        return;
      }
      commandQueue.pop_front();
      continue;
    }
    if (command.delay > 0.0f)
    {
      // The call that uses up the delay still returns, so the command starts with the next call at
      // the earliest.
      command.delay -= p_Seconds;
      return;
    }
    executeMenuCommand(command);
    // A command may have emptied or refilled the queue (a dialog answer, leaving the menu).
    if (commandQueue.empty() || &commandQueue.front() != &command)
      continue;
    // With waitForDuration at zero the command is removed at once and its duration only sets the
    // length of the effect. This lets the scene turn run while the pages fade.
    if (command.duration > 0.0f && command.waitForDuration != 0u)
      return;
    commandQueue.pop_front();
  }
}

void UIMenu::showPageRoot(int32_t p_Page)
{
  // The input bindings are set up before the intro page appears, on each showing of it.
  if (p_Page == PageIntro)
    initInputBindings();
  if (p_Page < 0 || static_cast<uint32_t>(p_Page) >= kPageCount)
    return;
  if (Shape* root = MenuShapes::byId(pageRootIds[static_cast<uint32_t>(p_Page)]))
  {
    // An earlier fade may have left the root at alpha 0, where making it visible alone would show
    // nothing.
    root->setAlphaValue(1.0f);
    root->setVisible(true);
  }
}

void UIMenu::pushMenuPage(int32_t p_Page)
{
  // A full stack keeps its pages: a page change more than the stack holds is a fault of the
  // script that asked for it, not a reason to lose the way back.
  if (pageStack.full())
  {
    logFault("Vantrel::UIMenu::pushMenuPage", __LINE__,
             "The menu's page stack is full (" + Tessel::Foundation::StringUtil::toString(static_cast<unsigned int>(pageStack.size())) +
                 " pages); page " + Tessel::Foundation::StringUtil::toString(static_cast<int>(p_Page)) + " is not opened");
    return;
  }
  showPageRoot(p_Page);
  pageStack.push_back(static_cast<eMenuPage>(p_Page));
}

// Hides the top page and takes it off the stack. The page below is not shown again here;
// openMenuPage queues the commands for that.
void UIMenu::popMenuPage()
{
  if (pageStack.empty())
    return;
  const int32_t page = pageStack.back();
  if (page >= 0 && static_cast<uint32_t>(page) < kPageCount)
  {
    if (Shape* root = MenuShapes::byId(pageRootIds[static_cast<uint32_t>(page)]))
      root->setVisible(false);
  }
  pageStack.pop_back();
}

void UIMenu::popAllMenuPages()
{
  while (!pageStack.empty())
    popMenuPage();
}

// Carries out one command. Waiting is left to runCommandQueue, so animations are merely started
// here.
void UIMenu::executeMenuCommand(MenuCommand& p_Command)
{
  // Marked before the work is done, so that runCommandQueue counts time on its next visit and does
  // not execute the command again.
  p_Command.started = 1u;
  p_Command.elapsed = 0.0f;
  // Commands that need no page carry PageNone. The check keeps such a value from indexing
  // pageRootIds and leaves root null.
  const bool pageInRange = p_Command.page >= 0 && static_cast<uint32_t>(p_Command.page) < kPageCount;
  Shape* root = pageInRange ? MenuShapes::byId(pageRootIds[static_cast<uint32_t>(p_Command.page)]) : nullptr;
  VantrelAppModule* module = gameModule();

  switch (p_Command.kind)
  {
  case MenuCommand::HidePage:
    if (root != nullptr)
      root->setVisible(false);
    break;
  case MenuCommand::ShowPage:
    showPageRoot(p_Command.page);
    break;
  case MenuCommand::BuildPage:
    buildPage(p_Command.page);
    break;
  // The root stays visible at alpha 0 after the fade, so a HidePage command has to follow.
  case MenuCommand::FadeOutPage:
    MenuShapes::animateAlpha(root, 0.0f, kPageFadeSeconds);
    break;
  case MenuCommand::FadeInPage:
    if (root != nullptr)
    {
      root->setVisible(true);
      // The alpha is put to 0 before the animation starts, so the fade runs from transparent
      // whatever state the page was left in.
      root->setAlphaValue(0.0f);
      MenuShapes::animateAlpha(root, 1.0f, kPageFadeSeconds);
    }
    break;
  case MenuCommand::FadeInOverlay:
    if (Shape* overlay = MenuShapes::byId(overlayId))
    {
      overlay->setVisible(true);
      overlay->setAlphaValue(0.0f);
      // The overlay fades in over the command's own duration, whereas FadeOutOverlay uses the
      // fixed page fade time.
      MenuShapes::animateAlpha(overlay, 1.0f, p_Command.duration);
    }
    break;
  case MenuCommand::FadeOutOverlay:
    if (Shape* overlay = MenuShapes::byId(overlayId))
    {
      overlay->setVisible(true);
      overlay->setAlphaValue(1.0f);
      MenuShapes::animateAlpha(overlay, 0.0f, kPageFadeSeconds);
    }
    break;
  case MenuCommand::PushPage:
    pushMenuPage(p_Command.page);
    break;
  case MenuCommand::PopPage:
    // popMenuPage ignores an empty stack silently. As a queued command it points to a faulty
    // sequence, so it is logged here.
    if (pageStack.empty())
      logFault("Vantrel::UIMenu::executeMenuCommand", __LINE__, "The menu's page stack is empty; there is no page to close");
    else
      popMenuPage();
    break;
  case MenuCommand::PopAllPages:
    popAllMenuPages();
    break;
  case MenuCommand::DisableSheet:
  case MenuCommand::EnableSheet:
    if (Shape* sheet = MenuShapes::byId(sheetId))
      sheet->setEnabledState(p_Command.kind == MenuCommand::EnableSheet ? 2u : 0u);
    break;
  case MenuCommand::DisablePage:
    if (root != nullptr)
      root->setEnabledState(0u);
    break;
  case MenuCommand::EnablePage:
    if (root != nullptr)
      root->setEnabledState(2u);
    // The hints are refreshed once the page can take input again.
    updateInputHints();
    break;
  case MenuCommand::DisableDialog:
  case MenuCommand::EnableDialog:
    if (Shape* dialog = MenuShapes::byId(dialogId))
      dialog->setEnabledState(p_Command.kind == MenuCommand::EnableDialog ? 2u : 0u);
    break;
  case MenuCommand::ShowWaitDialog:
  case MenuCommand::ShowCancelDialog:
  case MenuCommand::ShowOkDialog:
  case MenuCommand::ShowYesNoDialog:
  case MenuCommand::ShowAcceptDeclineDialog:
    showMessageBox(p_Command);
    break;
  case MenuCommand::CloseDialog:
    closeMessageBox(p_Command.duration);
    break;
  case MenuCommand::LoadSelectedSlot:
    loadSelectedSlot();
    break;
  case MenuCommand::SaveToAutosave:
    if (module != nullptr)
      module->saveGame("autosave");
    break;
  case MenuCommand::DeleteSelectedSlot:
    if (selectedSlot < kSlotCount)
    {
      // Clearing the cached header and its valid flag lets the slot count as empty without waiting
      // for a RefreshSlotList command.
      slotHeaders[selectedSlot] = SaveGameHeader();
      slotValid[selectedSlot] = 0u;
    }
    if (module != nullptr)
      module->deleteSaveGameFromSlot(selectedSlot);
    break;
  case MenuCommand::MoveCursorToShape:
    moveCursorToShape(p_Command.target);
    break;
  case MenuCommand::ActivateBlankItem:
    activateMenuItem(Name32(), true);
    break;
  case MenuCommand::RefreshSlotList:
    refreshSlotCache();
    fillSlotList(getCurrentMenuPage(), false);
    break;
  case MenuCommand::LeaveMenu:
    if (Tessel::Core::GameStateManager* states = stateManager())
      states->popGameState();
    break;
  case MenuCommand::ReturnToFrontEnd:
    if (module != nullptr)
      module->returnToMainMenu(0);
    break;
  case MenuCommand::PlayActionSequence:
    // The target carries the name of the sequence here, not that of a shape; StartNewGame uses it
    // in the same way.
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(p_Command.target.getName(), nullptr, 0u);
    break;
  case MenuCommand::TurnMenuScene:
    // Every page faces the player; only the pages with a place in the scene turn to it.
    if ((p_Command.page >= PagePressStart && p_Command.page <= PageOptionsConsole) || p_Command.page == PageBindingsController)
      setSceneTurn(p_Command.duration, 0.0f);
    break;
  case MenuCommand::SaveSettingsIfChanged:
    saveSettingsIfChanged();
    break;
  case MenuCommand::RestorePageSettings:
    restorePageSettings();
    break;
  case MenuCommand::ResetPageToDefaults:
    resetPageToDefaults();
    break;
  case MenuCommand::FadeOutOptionsHeader:
    fadeOutOptionsHeader();
    break;
  case MenuCommand::StartNewGame:
    startNewGameNow(p_Command.target.getName());
    break;
  case MenuCommand::QuitGame:
    Tessel::Core::TaskManager::requestQuit();
    break;
  case MenuCommand::GoOffline:
    Tessel::Networking::MasterserverConnection::disconnect();
    break;
  case MenuCommand::AcceptOnlineTerms:
    // Both settings are written and applied before the connection is opened, so that connecting
    // already finds the terms accepted.
    setSettingIfPresent(Name32("EULAAccepted"), "true");
    setPropertySettingIfPresent(kOnlineFeaturesSetting, "true");
    applySettingsNow();
    Tessel::Networking::MasterserverConnection::connect(true);
    restoreSelectAction();
    break;
  case MenuCommand::DeclineOnlineTerms:
    setPropertySettingIfPresent(kOnlineFeaturesSetting, "false");
    applySettingsNow();
    restoreSelectAction();
    break;
  case MenuCommand::DeleteUserBindings:
    deleteUserFile("userbindings.json");
    break;
  case MenuCommand::DeleteUserSettings:
    deleteUserFile("usersettings.ini");
    break;
  default:
    // Wait (kind 1) and the unused kinds only hold the queue for their duration.
    break;
  }
}

// Puts the settings of the current page back to the values stored in their entries, then refreshes
// the page so its widgets show them. A page without setting entries is left untouched.
void UIMenu::restorePageSettings()
{
  const auto found = settingEntries.find(static_cast<eMenuPage>(getCurrentMenuPage()));
  if (found == settingEntries.end() || found->second.empty())
    return;
  if (Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr())
  {
    for (const SettingEntry& entry : found->second)
    {
      if (Tessel::Core::Setting* setting = settings->getSettingByAlias(Name32(entry.key.c_str())))
        writeSetting(*setting, entry.storedValue);
    }
  }
  refreshOptionPage(getCurrentMenuPage());
}

void UIMenu::loadSelectedSlot()
{
  VantrelAppModule* module = gameModule();
  // An index for the slot arrays: a selection out of range falls back to 0 so that slotSaveIndex
  // and slotHeaders are not read past their end.
  const uint32_t slot = selectedSlot < kSlotCount ? selectedSlot : 0u;
  // The slot is checked again as the list checks it (the file may have changed since it was
  // listed): one that would not load stays in the menu with the corrupted-save notice.
  const uint32_t loadedSlot =
      module == nullptr || module->getSaveGameTimeStampEnabled() ? selectedSlot : module->getCurrentSaveSlot();
  // This test comes before anything is torn down. A slot that fails it leaves the menu open, with
  // a refreshed list and the notice.
  if (module != nullptr && !slotLoads(loadedSlot))
  {
    refreshSlotCache();
    fillSlotList(PageLoadGame, false);
    showCorruptedSlotLoad();
    return;
  }
  backgroundPlateAlpha = 0.0f;
  backgroundPlateVisible = 0u;
  // The menu state is left before loadGame runs, which is why a failed load has to go through
  // returnToLoadPageWithNotice.
  if (Tessel::Core::GameStateManager* states = stateManager())
    states->popGameState();
  bool loaded = true;
  if (module != nullptr)
  {
    if (module->getSaveGameTimeStampEnabled())
    {
      // loadGame receives no slot number, so the current slot is set just before it.
      module->setCurrentSaveSlot(selectedSlot);
      loaded = module->loadGame("autosave", slotSaveIndex[slot]);
    }
    else
      loaded = module->loadGame("autosave", 0u);
  }
  if (!loaded)
  {
    // Never an empty world: back to the load page, with the notice the slot now earns.
    returnToLoadPageWithNotice();
    return;
  }
  // Reached only if the load did not fail. The playthrough number comes from the cached header of
  // the slot.
  setPlaythroughNumber(slotHeaders[slot].playthrough);
  fadeOutOverlay(1.0f);
}

// A slot loads if the cache has a description for it, if that is a VantrelSaveGameDesc, and if its
// header does not carry the corrupted mark.
bool UIMenu::slotLoads(uint32_t p_Slot) const
{
  Tessel::Core::Ptr<Tessel::Core::SaveGameDesc> desc;
  const VantrelAppModule* module = gameModule();
  // The lookup is not a const member of the module, hence the cast in this const method.
  if (module == nullptr || !const_cast<VantrelAppModule*>(module)->getSaveGameFromCacheViaSlotIndex(p_Slot, desc))
    return false;
  const auto* save = dynamic_cast<const VantrelSaveGameDesc*>(desc.get());
  return save != nullptr && save->getHeader().bytes.seconds != kCorruptedSaveSecond;
}

void UIMenu::returnToLoadPageWithNotice()
{
  VantrelAppModule* module = gameModule();
  // Emptied before refreshSlotCache below, so the list is not filled from the entries that led to
  // the failed load.
  if (module != nullptr)
    module->clearSaveGameCache();
  Tessel::Core::GameStateManager* states = stateManager();
  // The state is pushed only if the menu is not active, since loadSelectedSlot has normally popped
  // it by now. The start page depends on whether a game is already running.
  if (!isActive() && states != nullptr)
  {
    startPage = module != nullptr && module->getGameHasBeenStarted() ? PageMainIngame : PageMainStart;
    states->pushGameState(Name32("Menu"));
  }
  refreshSlotCache();
  openMenuPage(PageLoadGame, 1u);
  showCorruptedSlotLoad();
}

// Resets what belongs to the previous playthrough, leaves the menu and plays the given opening
// sequence.
void UIMenu::startNewGameNow(Name32 p_Sequence)
{
  VantrelAppModule* module = gameModule();
  if (module != nullptr)
  {
    // The new playthrough gets its own ID, with cheats off and the selected slot as its save slot,
    // before the menu state is left.
    module->regeneratePlaythroughID();
    module->setCheatsEnabled(false);
    module->setCurrentSaveSlot(selectedSlot);
    module->clearPendingList();
  }
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->clearAdditionalPropertiesToSave();
  // The statistics belong to the module; a new game without them is a fault of the start-up.
  OnlineStatistics::getInstance()->resetToDefaults();
  PlayerMessages::commitOfflineMessageFlags();
  PlayerMessages::resetWordUnlocks();
  // The started flag is false while the menu state is popped and the sequence is launched; it is
  // set to true right after that.
  if (module != nullptr)
    module->setGameHasBeenStarted(false);
  if (Tessel::Core::GameStateManager* states = stateManager())
    states->popGameState();
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, nullptr, 0u);
  if (module != nullptr)
  {
    module->setGameHasBeenStarted(true);
    module->setIntroSkipped(false);
  }
  if (Shape* shape = MenuShapes::byId(Tessel::Core::ObjectID(Name32(0x5f8f568eu))))
    shape->setVisible(false);
  fadeOutOverlay(1.0f);
}

void UIMenu::moveCursorToShape(const Tessel::Core::ObjectID& p_Target)
{
  // The cursor is moved only if a controller was used last, so that a mouse pointer does not jump
  // away under the player's hand.
  if (Tessel::Core::Globals::inputSystem == nullptr ||
      Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() != Tessel::Core::Next::InputSystem::kControllerDevice)
    return;
  Shape* shape = MenuShapes::byId(p_Target);
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  if (shape == nullptr || shapes == nullptr)
    return;
  const glm::vec2 centre = shape->getScreenRect(shapes->getScreenSize()).center();
  const glm::vec2 onScreen =
      Tessel::Core::CameraComponent::getTransformedPositionProjectionOnly(glm::vec3(centre, 0.0f), shapes->getScreenSize());
  Tessel::Core::Cursor::setPosition(onScreen.x, onScreen.y);
  Tessel::Core::Cursor::setPosition(static_cast<int>(centre.x), static_cast<int>(centre.y));
}

// Queues a complete page change. With A and B on the stack, mode 1 opens C on top (A, B, C), mode
// 2 goes back to A (A), mode 3 replaces B by C (A, C) and mode 4 starts over with C (C). Other
// modes leave the stack as it is.
void UIMenu::openMenuPage(int32_t p_Page, uint32_t p_Mode)
{
  inputHintDelay = 0.1f;
  inputHintMask = 0u;
  startPage = PageNone;

  MenuCommand turn = makeMenuCommand(MenuCommand::TurnMenuScene, p_Page, 0.0f, 0.75f);
  // The turn takes 0.75 seconds, longer than both page fades together, and must not hold them up.
  turn.waitForDuration = 0u;
  queueMenuCommand(turn);
  // The sheet is disabled until the last command of the sequence enables it again.
  queueMenuCommand(makeMenuCommand(MenuCommand::DisableSheet, PageNone, 0.0f, 0.0f));

  // Read while queueing, before the commands below change the stack. The fade, hide and pop
  // commands all refer to this page.
  const int32_t current = getCurrentMenuPage();
  if (current != PageNone)
  {
    queueMenuCommand(makeMenuCommand(MenuCommand::FadeOutPage, current, 0.0f, kPageFadeSeconds));
    queueMenuCommand(makeMenuCommand(MenuCommand::HidePage, current, 0.0f, 0.0f));
    if (p_Mode == 2u || p_Mode == 3u)
      queueMenuCommand(makeMenuCommand(MenuCommand::PopPage, current, 0.0f, 0.0f));
  }

  const bool targetInRange = p_Page >= 0 && static_cast<uint32_t>(p_Page) < kPageCount;
  if (p_Mode == 4u)
  {
    queueMenuCommand(makeMenuCommand(MenuCommand::PopAllPages, PageNone, 0.0f, 0.0f));
    // After a restart of the stack an old focus on the target page no longer applies.
    if (targetInRange)
      pageLastFocusIds[static_cast<uint32_t>(p_Page)] = Tessel::Core::ObjectID();
  }
  else if (p_Mode == 1u)
  {
    if (current > PageNone && static_cast<uint32_t>(current) < kPageCount)
    {
      ShapeManager* shapes = ShapeManager::getInstancePtr();
      Shape* hovered = shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr;
      // Remembers the shape under the cursor on the page being left, or a blank id if there is
      // none. Mode 2 does not clear the target's entry, so the focus is still known when the
      // player comes back.
      pageLastFocusIds[static_cast<uint32_t>(current)] =
          hovered != nullptr ? Tessel::Core::ObjectID(hovered->getName()) : Tessel::Core::ObjectID();
    }
  }
  else if (p_Mode != 2u && targetInRange)
    pageLastFocusIds[static_cast<uint32_t>(p_Page)] = Tessel::Core::ObjectID();

  // The page is built before it is shown. PushPage then makes it visible at full alpha, but it has
  // no duration, so FadeInPage sets the alpha to 0 within the same runCommandQueue call and the
  // page does not flash.
  queueMenuCommand(makeMenuCommand(MenuCommand::BuildPage, p_Page, 0.0f, 0.0f));
  // Mode 2 pushes nothing, because its target is expected to be on top once the current page has
  // been popped.
  if (p_Mode == 1u || p_Mode == 3u || p_Mode == 4u)
    queueMenuCommand(makeMenuCommand(MenuCommand::PushPage, p_Page, 0.0f, 0.0f));
  queueMenuCommand(makeMenuCommand(MenuCommand::FadeInPage, p_Page, 0.0f, kPageFadeSeconds));
  // Queued behind the fade, so the page takes input only when it is fully visible.
  queueMenuCommand(makeMenuCommand(MenuCommand::EnablePage, p_Page, 0.0f, 0.0f));
  queueMenuCommand(makeMenuCommand(MenuCommand::EnableSheet, PageNone, 0.0f, 0.0f));
}
} // namespace Vantrel
