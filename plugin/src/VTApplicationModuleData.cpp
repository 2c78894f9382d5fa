// The game data the module loads at start-up: the level list with the start level, the
// quests, and the build information.

#include "VTApplicationModule.h"

#include "TesselFoundationWholeFile.h"
#include "TesselCoreCombat.h"
#include "VTKeypad.h"
#include "TesselUI3DShapeManager.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTHUD3D.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreQuest.h"
#include "TesselCoreResourcePackage.h"
#include "TesselFoundationFileSystemWatcher.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The caller passes its own function name and __LINE__, since __LINE__ in here would name this
// helper. In this file, level 2 goes with unusable input, 3 with an unknown game mode and 8 with
// progress messages.
void logData(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

} // namespace

// True only when the package exists, the file can be read from it and its content parses as JSON.
// The three failures share one log message, which does not tell them apart.
bool VantrelAppModule::readDataFile(const char* p_FileName, rapidjson::Document& p_Document)
{
  // Only the log message uses this full path; the package is asked with the folder and file name
  // separately.
  const String path = String(Application::ms_GameRootPath) + Application::ms_DataBinFolderName + p_FileName;
  // The data files come through the package that holds the game's binary data.
  const ResourcePackage* package = ResourcePackageManager::getInstance()->getByName(Name32("BinData"));
  DataWrapper<unsigned char> data;
  if (package != nullptr && package->readFile(Application::ms_DataBinFolderName, p_FileName, data))
  {
    if (Tessel::Foundation::JsonUtil::loadFromMemory(reinterpret_cast<const char*>(data.data), data.size, p_Document))
      return true;
  }
  logData("Vantrel::VantrelAppModule::readDataFile", __LINE__, 2, "Cannot read the data file '" + path + "'");
  return false;
}

// A name that merely contains "NextUI" is reduced to it, so "MyNextUITest" becomes "NextUI". An
// empty name becomes "Default", and others pass through unchanged.
String VantrelAppModule::normalizeGameMode(const String& p_GameMode)
{
  if (p_GameMode.find("NextUI") != String::npos)
    return "NextUI";
  return p_GameMode.empty() ? String("Default") : p_GameMode;
}

// The outputs are written only after all checks have passed, so on false the caller's values are
// untouched. p_Cheats may be null when the caller has no use for it.
bool VantrelAppModule::readGameModeDescription(const String& p_GameMode, Name32& p_StartLevel, String& p_State,
                                               bool* p_Cheats)
{
  // Only plain names reach the file system.
  if (!isPlainGameModeName(p_GameMode))
    return false;
  const String path = String(Application::ms_GameRootPath) + "gamemodes/" + p_GameMode + ".gamemode.json";
  // A name without a file is no described mode (a pipe by that name is not opened here).
  std::error_code ignored;
  // The overload with an error code does not throw; a failed query counts as no file.
  if (!std::filesystem::exists(path.c_str(), ignored))
    return false;
  rapidjson::Document document;
  std::string reason;
  if (!Tessel::Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason))
  {
    logData("Vantrel::VantrelAppModule::readGameModeDescription", __LINE__, 2,
            "The game mode description '" + path + "' cannot be used: " + reason.c_str() + "; the mode is not described");
    return false;
  }
  // The order matters: members may be asked for only once the document is known to be an object,
  // and a type only once the member is known to exist. The first fault found is the one reported.
  // "state" and "cheats" may be absent, but not of the wrong type.
  const char* fault = !document.IsObject()                                                   ? "it is no JSON object"
                      : !document.HasMember("startLevel")                                     ? "it has no \"startLevel\""
                      : !document["startLevel"].IsString()                                    ? "its \"startLevel\" is no text"
                      : document.HasMember("state") && !document["state"].IsString()          ? "its \"state\" is no text"
                      : document.HasMember("cheats") && !document["cheats"].IsBool()          ? "its \"cheats\" is not true or false"
                                                                                              : nullptr;
  if (fault != nullptr)
  {
    // The description is read more than once in a start: what is wrong with it is said once.
    static std::vector<std::string> s_Reported;
    // The list is keyed by path alone and lasts as long as the process, so a different fault
    // appearing later in the same file is not logged. The mode is still rejected on every read.
    if (std::find(s_Reported.begin(), s_Reported.end(), std::string(path.c_str())) == s_Reported.end())
    {
      s_Reported.emplace_back(path.c_str());
      logData("Vantrel::VantrelAppModule::readGameModeDescription", __LINE__, 2,
              "The game mode description '" + path + "' is not valid: " + fault + "; the mode is not described");
    }
    return false;
  }
  // A level the game knows only by its hash is written "0x" and its eight digits.
  p_StartLevel = Tessel::Core::nameFromDataText(document["startLevel"].GetString());
  // An absent "state" overwrites the output with an empty text, and absent "cheats" below gives
  // false, so nothing left over from the caller shows through.
  p_State = document.HasMember("state") ? String(document["state"].GetString()) : String();
  if (p_Cheats != nullptr)
    *p_Cheats = document.HasMember("cheats") && document["cheats"].GetBool();
  return true;
}

// A usable description decides first, even for a built-in mode name. Otherwise "Demo" gives the
// menu level, while "None" and an empty mode give getStartingLevelName().
Name32 VantrelAppModule::chooseConfiguredStartLevel(const String& p_GameMode) const
{
  Name32 described;
  String state;
  if (readGameModeDescription(p_GameMode, described, state))
    return described;
  // A description that is there and cannot be used was named with its fault already.
  std::error_code ignored;
  const bool hasDescription = isPlainGameModeName(p_GameMode) &&
                         std::filesystem::exists((String(Application::ms_GameRootPath) + "gamemodes/" + p_GameMode + ".gamemode.json").c_str(), ignored);
  // The warning is for names that are neither built in nor backed by a file. It does not stop the
  // start: the mode falls through to the choice below.
  if (!isBuiltInGameMode(p_GameMode) && !hasDescription)
    logData("Vantrel::VantrelAppModule::chooseStartLevel", __LINE__, 3,
            "Unknown game mode '" + p_GameMode + "': no built-in mode and no 'gamemodes/" + p_GameMode +
                ".gamemode.json'; the game starts as in the default mode");
  Name32 start = getStartingLevelName();
  // In effect every mode that is neither empty nor "None" starts in the menu level, unknown names
  // included.
  if (p_GameMode == "Default" || (!p_GameMode.empty() && p_GameMode != "None"))
    start = kMenuLevel;
  return start;
}

// Replaces only an invalid start level. With an empty level list the invalid name comes back, so
// the result can still be invalid.
Name32 VantrelAppModule::fallBackToFirstLevel(Name32 p_Start) const
{
  return !p_Start.valid() && !m_LevelNames.empty() ? m_LevelNames.front() : p_Start;
}

void VantrelAppModule::configurePhotoMode()
{
  m_PhotoMode.setGameCamera(getGameCamera());
  m_PhotoMode.setSceneFreeCamera(getFreeCamera());
  m_PhotoMode.configure(getName().getString());
}

// Loads the sheets first, because showBuildInfo() later finds its text shapes by name. The log
// indent pushed here is popped on the last line, so an early return in between would leave later
// messages indented.
void VantrelAppModule::initGUI()
{
  const char* function = "Vantrel::VantrelAppModule::initGUI";
  logData(function, __LINE__, 8, "Initializing GUI...");
  LogManager::getDefaultLog()->logPushIndent();
  loadGuiSheets();
  const String gameMode = Application::hasInstance() ? Application::getInstance()->getGameMode() : String();
  String text = readBuildInfo(gameMode);
  // Replaces whatever readBuildInfo() returned, an empty text included, whereas the preview prefix
  // below needs some text to stand in front of.
  if (gameMode.find("Tarvik") != String::npos)
    text = "Tarvik 2019";
  if (gameMode == "Preview02Mode" && !text.empty())
    text = "[Preview] " + text;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes != nullptr)
  {
    for (const char* name : {"sheet_trc_xr", "sheet_game_menu"})
    {
      if (shapes->getShapeByName(Name32(name)) == nullptr)
        shapes->createShapeFromFile(Name32(name));
    }
    // Hidden for now; showBuildInfo() below decides which of the two displays is seen.
    if (Tessel::UI3D::Shape* inGame = shapes->getShapeByName(Name32("txt_build_info_display_ingame")))
      inGame->setVisible(false);
  }
  logData(function, __LINE__, 8, "BUILD INFO: " + text);
  // Keeps the text before getDisplayedBuildInfo() works on it, so a leading "*" is still there and
  // the player name is not.
  m_BuildInfoText = text;
  std::vector<std::string> words;
  std::istringstream stream(std::string(text.c_str()));
  for (std::string word; stream >> word;)
    words.push_back(word);
  // A revision number stands in front of its marker, so the search starts at the second word. "120
  // (SVN) 45 (Git)" puts 120 into slot 0 and 45 into slot 1.
  for (size_t i = 1u; i < words.size(); ++i)
  {
    const int index = words[i] == "(SVN)" ? 0 : (words[i] == "(Git)" ? 1 : -1);
    if (index < 0)
      continue;
    char* end = nullptr;
    const unsigned long value = std::strtoul(words[i - 1u].c_str(), &end, 10);
    // strtoul leaves the end pointer at the start when it finds no digits; the slot then keeps its
    // earlier value instead of becoming 0.
    if (end != words[i - 1u].c_str())
      m_BuildInfoValues[index] = static_cast<uint32_t>(value);
  }
  showBuildInfo(getDisplayedBuildInfo(text, gameMode, NextMainGameState::areCheatsEnabled(),
                                      Tessel::Core::PlatformContext::getPlatformPlayerName()));
  m_FpsDisplayShapeId = ObjectID("txt_fps_display");
  m_TutorialPanelShapeId = ObjectID("hud_panel_tutorial");
  m_TutorialShapeIds[0] = ObjectID("hud_tutorial_txt_content");
  m_TutorialShapeIds[1] = ObjectID("hud_tutorial_txt_title");
  m_TutorialShapeIds[2] = ObjectID("hud_tutorial_icon");
  // The sheet that shows a connected live-editing tool.
  m_LiveEditingShapeId = ObjectID("sheet_live_editing");
  // An existing instance is left alone and not taken over: the member is assigned only for an
  // object created here, which is what deleteHud() relies on. The health bar and the enemy marker
  // follow the same rule.
  if (!HUD3D::hasInstance())
    m_Hud = new HUD3D();
  if (!UI3DHealthBar::hasInstance())
    m_HealthBar = new UI3DHealthBar();
  if (!UIEnemyMarker::hasInstance())
    m_EnemyMarker = new UIEnemyMarker();
  Keypad::initKeypad();
  // The conversation listeners draw into the 3D sheet as well as their own.
  if (shapes != nullptr && shapes->getShapeByName(Name32("sheet_conversation")) == nullptr)
    shapes->createShapeFromFile(Name32("sheet_conversation"));
  // Created once and reused, but registered on each call, because deleteHud() unregisters it
  // without freeing it.
  if (m_ConversationListener == nullptr)
    m_ConversationListener = new Cobble::ConversationInstanceListener();
  Tessel::Core::ConversationInstance::setListener(m_ConversationListener);
  LogManager::getDefaultLog()->logPopIndent();
}

// Writes the text to the menu and in-game displays and shows one of them. An empty text hides
// both, and a display that does not exist is passed over.
void VantrelAppModule::showBuildInfo(const String& p_Text)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  Tessel::UI3D::Shape* menuDisplay = shapes->getShapeByName(Name32("txt_build_info_display"));
  Tessel::UI3D::Shape* inGameDisplay = shapes->getShapeByName(Name32("txt_build_info_display_ingame"));
  for (Tessel::UI3D::Shape* display : {menuDisplay, inGameDisplay})
  {
    if (display == nullptr)
      continue;
    if (p_Text.empty())
    {
      display->setVisible(false);
      continue;
    }
    if (auto* component = display->getComponentByName<Tessel::UI3D::TextComponent>())
    {
      component->setTextID(Name32::Blank);
      component->setText(p_Text, true);
    }
    // The comparison picks exactly one display: with m_BuildInfoInGame true it holds for the
    // in-game shape, with false for the menu shape.
    display->setVisible((display == inGameDisplay) == m_BuildInfoInGame);
  }
}

void VantrelAppModule::loadGuiSheets()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  // The HUD sheet and the blood vignette start hidden: the main game state shows the HUD when
  // it becomes active, a hit on the player the vignette.
  const struct
  {
    const char* name;
    bool hidden;
  } kSheets[] = {{"sheet_extro_e3", false},      {"sheet_hud", true},          {"sheet_notifications", false},
                 {"sheet_blood_vignette", true}, {"sheet_live_editing", true}, {"sheet_iactor_hints", false}};
  for (const auto& entry : kSheets)
  {
    // A sheet that is already there is skipped entirely, so a repeated call does not hide a HUD
    // that is in use.
    if (shapes->getShapeByName(Name32(entry.name)) != nullptr)
      continue;
    Tessel::UI3D::Shape* sheet = shapes->createShapeFromFile(Name32(entry.name));
    if (sheet != nullptr && entry.hidden)
      sheet->setVisible(false);
  }
  m_NotificationPanel = shapes->getShapeByName(Name32("hud_panel_notifications_entry_bg"));
  // The instant message's show sequence: the line appears at once, holds and fades out.
  using Sequences = Tessel::Core::TimedActionSequenceManager;
  Sequences::Sequence show;
  show.name = Name32(0xE810BC52u);
  // Has to agree with the actions below: the fade starts at 2.5 and takes 0.5, so it ends at 3.0,
  // when the frame is switched off.
  show.length = 3.0f;
  const Name32 frame("hud_instant_message_frame");
  // The opacity is set back to 1 at the start because the previous run left it at 0; without that
  // a second message would stay invisible.
  show.actions = {{.time = 0.0f, .shape = frame, .property = Name32("Visible"), .value = 1.0f},
                  {.time = 0.0f, .shape = frame, .property = Name32("AlphaValue"), .value = 1.0f},
                  {.time = 2.5f, .shape = frame, .property = Name32("AlphaValue"), .value = 0.0f, .duration = 0.5f},
                  {.time = 3.0f, .shape = frame, .property = Name32("Visible"), .value = 0.0f}};
  Sequences::getInstance()->addSequence(show);
}

void VantrelAppModule::deleteHud()
{
  // The conversation display stays with the module (its destructor frees it); the engine
  // only stops calling it.
  if (Tessel::Core::ConversationInstance::ms_Listener == m_ConversationListener)
    Tessel::Core::ConversationInstance::ms_Listener = nullptr;
  // Deleted only if the current instance is still the module's own. If it was destroyed or
  // replaced elsewhere, the pointer is merely dropped, which avoids a second delete. The marker
  // and health bar below are handled alike.
  if (m_Hud != nullptr && HUD3D::getInstancePtr() == m_Hud)
    delete m_Hud;
  m_Hud = nullptr;
  if (m_EnemyMarker != nullptr && UIEnemyMarker::getInstancePtr() == m_EnemyMarker)
    delete m_EnemyMarker;
  m_EnemyMarker = nullptr;
  if (m_HealthBar != nullptr && UI3DHealthBar::getInstancePtr() == m_HealthBar)
    delete m_HealthBar;
  m_HealthBar = nullptr;
}

// Turns the raw build text into the line on screen. With cheats enabled, "* 120 (SVN)" for player
// "Player1" gives "120 (SVN) - Player1"; without cheats the star empties the text and nothing is
// shown, not even the player name.
String VantrelAppModule::getDisplayedBuildInfo(const String& p_BuildInfo, const String& p_GameMode, bool p_CheatsEnabled,
                                               const String& p_PlayerName)
{
  String text = p_BuildInfo;
  if (text.starts_with("*"))
    text = p_CheatsEnabled ? (text.starts_with("* ") ? text.substr(2u) : text.substr(1u)) : String();
  // Comes after the star rule, so the exact mode "Demo" has a line to show even when that rule has
  // emptied the text. Longer names that contain "Demo" are not affected.
  if (p_GameMode == "Demo")
    text = "Pre Alpha - E3 2018";
  if (text.empty())
    return text;
  return text + " - " + p_PlayerName;
}

void VantrelAppModule::watchDataDirectories()
{
  using Tessel::Foundation::FileSystemWatcher;
  // When the watcher cannot start, m_WatchingDataDirectories is not set here and no directory is
  // registered.
  if (!FileSystemWatcher::init())
    return;
  m_WatchingDataDirectories = true;
  const struct
  {
    const char* directory;
    // Passed on to the watcher as bits: 30 is 2 + 4 + 8 + 16, so it includes the 8 that the other
    // two directories use.
    uint32_t flags;
  } watches[] = {{"internal/", 8u}, {"spawn_templates/", 30u}, {"input_binding_sets/", 8u}};
  for (const auto& watch : watches)
  {
    // The callback captures this module by pointer, so the watches must not fire after the module
    // is gone.
    FileSystemWatcher::addDirectoryWatch(Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot) +
                                           watch.directory,
                                         [this](const String& p_Path) { onFileChanged(p_Path); }, watch.flags, true);
  }
}

// An empty name counts as built in. Some names must match exactly and others may appear anywhere,
// both case-sensitively: "MyDemo2" is accepted, "PreviewMode2" is not.
bool VantrelAppModule::isBuiltInGameMode(const String& p_GameMode)
{
  static const char* const kExact[] = {"Default", "None", "PreviewMode", "PreviewNoCGI", "Preview02Mode"};
  static const char* const kContained[] = {"NextUI", "Demo", "Tarvik"};
  if (p_GameMode.empty())
    return true;
  for (const char* mode : kExact)
    if (p_GameMode == mode)
      return true;
  for (const char* part : kContained)
    if (p_GameMode.find(part) != String::npos)
      return true;
  return false;
}

// Accepts letters, digits, "_" and "-" only. Without dots and slashes a name cannot lead out of
// the folder when it becomes part of a file path, so both readers here test it before building
// one.
bool VantrelAppModule::isPlainGameModeName(const String& p_GameMode)
{
  if (p_GameMode.empty())
    return false;
  for (char c : p_GameMode)
  {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-')
      return false;
  }
  return true;
}

// Prefers the mode's own file, such as "build_info_Demo", and turns to the general "build_info"
// when there is none.
String VantrelAppModule::readBuildInfo(const String& p_GameMode)
{
  // A build's description is a line or two: a pipe, a device or a file past the limit is none.
  constexpr uint64_t kMaxBuildInfoSize = 0x10000u;
  const String root(Application::ms_GameRootPath);
  std::string bytes;
  Tessel::Foundation::WholeFile file;
  // Preset to missing so that an empty or rejected mode name, for which no file is read, still
  // leads to the general file below.
  file.outcome = Tessel::Foundation::WholeFile::Outcome::kMissing;
  if (isPlainGameModeName(p_GameMode))
    file = Tessel::Foundation::readWholeFile((root + "build_info_" + p_GameMode).c_str(), kMaxBuildInfoSize, bytes);
  else if (!p_GameMode.empty())
    logData("Vantrel::VantrelAppModule::readBuildInfo", __LINE__, 2,
            "Game mode '" + p_GameMode + "' is not a plain name; reading 'build_info'");
  // Only a missing file leads on to the general one. A mode file that exists but is refused is
  // logged and not replaced.
  if (file.missing())
    file = Tessel::Foundation::readWholeFile((root + "build_info").c_str(), kMaxBuildInfoSize, bytes);
  if (file.refused())
    logData("Vantrel::VantrelAppModule::readBuildInfo", __LINE__, 2, String("The build description is not read: ") + file.reason.c_str());
  std::istringstream words(bytes);
  String text;
  std::string word;
  // Line breaks and runs of blanks become single spaces, and one space stays at the end: "120" and
  // "(SVN)" on two lines give "120 (SVN) ". A file without words gives an empty text.
  while (words >> word)
    text += String(word.c_str()) + " ";
  return text;
}
} // namespace Vantrel
