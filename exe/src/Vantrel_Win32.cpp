/*
 * Runs the whole process from winMain: it saves the user's accessibility settings, switches off
 * unused hot-keys, lets runGame build the engine objects and drive the frame loop, then tears down
 * and writes the settings back. The objects are held in file-level pointers that the teardown
 * deletes and nulls. Two roads leave early through s_ProcessExit, the save wipe in
 * createPlatformContext and endProcess; both restore the settings first, because winMain's own
 * ending is then not reached.
 */
#include "Vantrel_Win32.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUINotification.h"
#include "VTApplicationModule.h"
#include "VantrelPlatformAccessibility.h"
#include "VantrelPlatformIcons.h"
#include "VantrelPlatformMessageBox.h"

#include <cstdlib>

namespace Vantrel::Startup
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::Foundation::StringVector;

namespace
{
constexpr int kStoreApplicationId = 100000;
constexpr int kWindowIconResource = 101;
constexpr int kCursorResource = 102;
// The equals sign is part of the option, so a longer option name that merely starts the same does
// not match.
constexpr const char* kWipeOption = "-wipe_steam_saves=";

// The settings as the user had them. winMain fills them before anything is written; a restore
// before that would write empty records over the user's settings.
Platform::StickyKeys s_StickyKeys;
Platform::ToggleKeys s_ToggleKeys;
Platform::FilterKeys s_FilterKeys;
Application* s_Application = nullptr;
PlatformContext* s_PlatformContext = nullptr;
// These two stay null when an instance already existed, so releaseShapes deletes only what runGame
// made.
Tessel::UI3D::ShapeManager* s_Shapes = nullptr;
Tessel::UI::NotificationManager* s_Notifications = nullptr;

void exitProcess(int p_Status)
{
  std::exit(p_Status);
}
ProcessExit s_ProcessExit = &exitProcess;

// Clears the hot-key and its confirmation only when the feature is off; a user who relies on the
// feature keeps both. It works on a copy, so the saved record stays fit for restoring.
template <typename Record>
Record withoutHotKeys(const Record& p_Saved)
{
  Record copy = p_Saved;
  if ((copy.flags & Platform::kFeatureOn) == 0u)
    copy.flags &= ~(Platform::kHotKeyActive | Platform::kConfirmHotKey);
  return copy;
}

void restoreAccessibilitySettings()
{
  Platform::writeStickyKeys(s_StickyKeys);
  Platform::writeToggleKeys(s_ToggleKeys);
  Platform::writeFilterKeys(s_FilterKeys);
}
} // namespace

// Null selects std::exit again, so s_ProcessExit can be called without a check. The previous
// function is returned so that a caller can put it back.
ProcessExit setProcessExit(ProcessExit p_Exit)
{
  ProcessExit previous = s_ProcessExit;
  s_ProcessExit = p_Exit != nullptr ? p_Exit : &exitProcess;
  return previous;
}

void endProcess(int p_Status)
{
  restoreAccessibilitySettings();
  s_ProcessExit(p_Status);
}

Application* getApplicationPointer()
{
  return s_Application;
}

CommandLineOptions parseCommandLineOptions(const String& p_CommandLine)
{
  CommandLineOptions options;
  if (p_CommandLine.empty())
    return options;
  const String option(kWipeOption);
  for (const String& word : StringUtil::split(String(p_CommandLine), " "))
  {
    if (!StringUtil::startsWith(word, option) || word.size() == option.size())
      continue;
    // The option is 18 characters long, so "-wipe_steam_saves=true" leaves "true". Each matching
    // word overwrites the flag, so a later "=no" clears it.
    options.wipeCloudSaves = word.substr(option.size()) == "true";
  }
  return options;
}

// Both directions start from the saved records, not from the system's current state, so repeated
// calls do not add up.
void allowAccessibilityShortcutKeys(bool p_Allow)
{
  if (p_Allow)
  {
    restoreAccessibilitySettings();
    return;
  }
  if ((s_StickyKeys.flags & Platform::kFeatureOn) == 0u)
    Platform::writeStickyKeys(withoutHotKeys(s_StickyKeys));
  if ((s_ToggleKeys.flags & Platform::kFeatureOn) == 0u)
    Platform::writeToggleKeys(withoutHotKeys(s_ToggleKeys));
  if ((s_FilterKeys.flags & Platform::kFeatureOn) == 0u)
    Platform::writeFilterKeys(withoutHotKeys(s_FilterKeys));
}

const char* wipeResultMessage(bool p_Wiped)
{
  return p_Wiped ? "Steam saves deleted successfully!" : "Steam saves could not be deleted!";
}

// The caller owns the returned context. It is initialised here only when a wipe was asked for,
// since the option is tested first.
PlatformContext* createPlatformContext(const String& p_CommandLine, int)
{
  CommandLineOptions options = parseCommandLineOptions(p_CommandLine);
  auto* context = new SteamPlatformContext(kStoreApplicationId, true);
  if (options.wipeCloudSaves && context->initialize() == kPlatformContextOk)
  {
    bool wiped = context->wipeCloudSaves();
    Platform::showMessageBox(wipeResultMessage(wiped), "Saves");
    restoreAccessibilitySettings();
    // std::exit does not return, but a replacement may; the context is then returned as usual.
    s_ProcessExit(wiped ? 0 : 1);
  }
  return context;
}

// Reverse order of creation. Deleting null does nothing, so this is fine when runGame made neither
// object.
void releaseShapes()
{
  delete s_Notifications;
  s_Notifications = nullptr;
  delete s_Shapes;
  s_Shapes = nullptr;
}

void runGame(const String& p_CommandLine, int p_ShowCommand)
{
  // Comes before the first engine object is made; its counterpart releaseAllocators comes after
  // the last one is deleted.
  Memory::initAllocators();
  s_Application = new Application();
  // The 3D UI's shapes: the game's GUI set-up reads its sheets into it.
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    s_Shapes = new Tessel::UI3D::ShapeManager();
  // The UI library's notifications, whose shapes the game asks for once its window exists.
  if (!Tessel::UI::NotificationManager::hasInstance())
    s_Notifications = new Tessel::UI::NotificationManager();
  s_PlatformContext = createPlatformContext(p_CommandLine, p_ShowCommand);
  s_PlatformContext->initialize();

  auto* module = new VantrelAppModule(Name32("Ostrakon 2"));
  CallTranscript::record("VantrelAppModule::VantrelAppModule");
  Application::getInstance()->setApplicationModule(module);
  module->m_ModuleId = Name32(0xFAC90D55u);

  StringVector words;
  if (!p_CommandLine.empty())
  {
    // A copy, because the whitespace is simplified in place and the parameter is const.
    String line = p_CommandLine;
    StringUtil::simplifyWhiteSpace(line);
    words = StringUtil::split(line, " ");
  }

  IconHandle windowIcon = Platform::loadIconResource(kWindowIconResource);
  IconHandle cursorIcon = Platform::loadIconResource(kCursorResource);
  IconHandle cursor = Platform::createCursorFromIcon(cursorIcon, 0, 0);
  // Only the cursor made from this icon is used further on; the window icon is kept and handed to
  // the application below.
  Platform::destroyIcon(cursorIcon);

  Application* application = Application::getInstance();
  application->initPreRenderWindow(words);
  // The leading String makes the first + a String operation. With Vulkan the title reads "Ostrakon
  // 2 (Vulkan, 64Bit) ".
  String title = String("Ostrakon 2 (") + (application->isRenderSystemVulkan() ? "Vulkan" : "DX11") + ", 64Bit) ";
  application->setRenderWindowTitle(title);
  application->initRenderSystem(0u, 0u, 0u);
  application->initInputSystem(0u);
  application->initPostRenderWindow(true);

  application->setCursor(cursor);
  application->setWindowIcon(windowIcon);
  s_PlatformContext->checkChunkAvailability();
  s_PlatformContext->onPostApplicationInit(application);

  if (application->getWindowSize().height == 721u)
    LogManager::getDefaultLog()->logMessage("exe/src/Vantrel_Win32", "runGame", 470, 8,
                                            "AppModule: " + module->m_ModuleId.toHexString());
  // Returns when the frame loop ends. The hook then still finds a live application, as the
  // teardown starts only after runGame returns.
  application->run();
  if (ms_FrameLoopEndedHook != nullptr)
    ms_FrameLoopEndedHook();
}

// Unlike winMain's ending, this leaves the platform context and the accessibility settings alone.
// The null check allows a call when no application was built.
void shutdownGame()
{
  if (s_Application != nullptr)
  {
    s_Application->shutdown();
    delete s_Application;
    s_Application = nullptr;
  }
  releaseShapes();
  Application::releaseCustomAllocators();
  Memory::releaseAllocators();
}

int winMain(const String& p_CommandLine, int p_ShowCommand)
{
  Platform::readStickyKeys(s_StickyKeys);
  Platform::readToggleKeys(s_ToggleKeys);
  Platform::readFilterKeys(s_FilterKeys);
  // Must follow the three reads, as it decides from the saved flags.
  allowAccessibilityShortcutKeys(false);

  runGame(p_CommandLine, p_ShowCommand);

  if (s_Application != nullptr)
  {
    s_Application->shutdown();
    delete s_Application;
    s_Application = nullptr;
  }
  releaseShapes();
  // The platform context outlives the application that used it.
  delete s_PlatformContext;
  s_PlatformContext = nullptr;
  Application::releaseCustomAllocators();
  Memory::releaseAllocators();

  // Written last, so the hot-keys stay off until the game is gone.
  restoreAccessibilitySettings();
  // A static call, so it works although the application has been deleted.
  return Application::getExitStatus();
}
} // namespace Vantrel::Startup
