// The key-driven state's binding sets: the preset and custom binding files, and how a set
// becomes the engine's live virtual-key mapping.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreReportText.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreIniFile.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSceneManager.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTGameStates.h"
#include "VTMainGameState.h"
#include "VTUIMenu.h"
#include "VTShippedBindings.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace Vantrel
{
using namespace Tessel::Core;
using KeyInput::kDeviceKeyboardMouse;
using KeyInput::kDevicePad;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

namespace
{
// Key codes from here up count as the pad's and lower ones as keyboard and mouse, which picks the
// slot of a bound-key pair.
constexpr uint32_t kFirstPadKeyCode = 244u;
const char* const kRightStickUp = "KC_X360_PAD_RTHUMB_UP";

void logMainStateBindings(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTMainGameState", p_Function, p_Line, p_Level, p_Text);
}

// Null when there is no manager, no state called "Menu", or one of another type, so callers have
// to test the result.
UIMenu* mainMenu()
{
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  return manager != nullptr ? dynamic_cast<UIMenu*>(manager->getGameStateByName(Name32("Menu"))) : nullptr;
}

// The flags a modifier key gives a binding: Control 4, Shift 1, the triggers 256 and 512.
uint32_t modifierFlags(uint32_t p_KeyCode)
{
  switch (p_KeyCode)
  {
  case 29u:
  case 157u:
    return 4u;
  case 42u:
  case 54u:
    return 1u;
  case 250u:
    return 256u;
  case 251u:
    return 512u;
  // Any other key adds no flag, so an entry with such a prefix is bound as if its second key stood
  // alone.
  default:
    return 0u;
  }
}

// A binding set's key: the key name, and the modifier's flags when it names one ("LCONTROL+KC_A").
struct BoundKey
{
  String name;
  uint32_t modifier = 0u;
};

// "LCONTROL+KC_A" becomes the name "KC_A" with flag 4, and "KC_A" stays whole with flag 0. Callers
// look up the key code from the name part, since the full entry is not a key name once it has a
// modifier.
BoundKey splitBoundKey(const std::string& p_Entry)
{
  BoundKey key{String(p_Entry.c_str()), 0u};
  if (!StringUtil::contains(key.name, "+"))
    return key;
  const Tessel::Foundation::StringVector parts = StringUtil::splitOnce(key.name, "+", true);
  key.name = parts.size() > 1u ? parts[1] : String();
  key.modifier = modifierFlags(InputSystem::getKeyMapKeyCode(parts[0]));
  return key;
}

// The virtual key the look inversion puts in place of a look key.
uint32_t invertedLookKey(const std::map<std::string, uint32_t>& p_Keys, const std::string& p_Name, bool p_Vertical,
                         bool p_Horizontal)
{
  static const std::pair<const char*, const char*> kVertical[] = {{"VK_LOOK_UP", "VK_LOOK_DOWN"},
                                                                  {"VK_LOOK_CAM_UP", "VK_LOOK_CAM_DOWN"}};
  static const std::pair<const char*, const char*> kHorizontal[] = {{"VK_LOOK_LEFT", "VK_LOOK_RIGHT"},
                                                                    {"VK_LOOK_CAM_LEFT", "VK_LOOK_CAM_RIGHT"}};
  std::string name = p_Name;
  // The else matters: with two separate tests the name would be swapped and at once swapped back.
  const auto exchange = [&name](const std::pair<const char*, const char*>& p_Pair) {
    if (name == p_Pair.first)
      name = p_Pair.second;
    else if (name == p_Pair.second)
      name = p_Pair.first;
  };
  if (p_Vertical)
    for (const auto& pair : kVertical)
      exchange(pair);
  if (p_Horizontal)
    for (const auto& pair : kHorizontal)
      exchange(pair);
  // With vertical inversion VK_LOOK_UP yields the code of VK_LOOK_DOWN, while VK_LOOK_LEFT keeps
  // its own. The map must hold both names of a pair, because at() throws for an absent one.
  return p_Keys.at(name);
}

// The bound-key pair a virtual key marks, null for the others.
bool* boundPair(MainGameState& p_State, const std::string& p_Name)
{
  // The result points at two flags: slot 0 is set by a pad key, slot 1 by a keyboard or mouse key.
  if (p_Name == "VK_DODGE")
    return p_State.m_DodgeBound;
  if (p_Name == "VK_JUMP")
    return p_State.m_JumpBound;
  if (p_Name == "VK_SWAP_INJECTABLES")
    return p_State.m_SwapInjectablesBound;
  if (p_Name == "VK_USE_ITEM")
    return p_State.m_UseItemBound;
  if (p_Name == "VK_ACTION_DRONE")
    return p_State.m_ActionDroneBound;
  return nullptr;
}

// The development keys: the key table holds them only while the game runs with cheats.
bool isDevelopmentVirtualKey(const std::string& p_Value)
{
  static const char* const kDevelopmentKeys[] = {"VK_INCREASE_GAME_SPEED",
                                                 "VK_DECREASE_GAME_SPEED",
                                                 "VK_RESET_GAME_SPEED",
                                                 "VK_ACTIVATE_FREE_CAM_GAME_STATE",
                                                 "VK_PLACE_PLAYER_IN_FRONT_OF_CAM",
                                                 "VK_KILL_SWITCH",
                                                 "VK_SHOW_PLAYER_POSITION",
                                                 "VK_TOGGLE_DEBUG_PANEL",
                                                 "VK_PUSH_EDITING_GAMESTATE",
                                                 "VK_PUSH_EDITING_GAMESTATE_KEEP_CAMERA_XFORM",
                                                 "VK_TOGGLE_ATTACKABLE"};
  for (const char* key : kDevelopmentKeys)
  {
    if (p_Value == key)
      return true;
  }
  return false;
}

// What the live and the preview binding share once the key code is known: a value that names
// no virtual key may bind the key to a timed action sequence; a virtual key gets its look
// inversion and marks its bound-key pair; a development key binds nothing without cheats. The
// virtual key to bind, 0 for none.
uint32_t resolveVirtualKey(MainGameState& p_State, const std::string& p_Value, uint32_t p_KeyCode, bool p_Vertical,
                           bool p_Horizontal)
{
  // Tested before the map lookup, so that without cheats a development name ends here and is not
  // tried as a sequence name.
  if (isDevelopmentVirtualKey(p_Value))
  {
    const VantrelAppModule* game = KeyInput::gameModule();
    if (game == nullptr || !game->getCheatsEnabled())
      return 0u;
  }
  if (p_State.m_VirtualKeyMap.find(p_Value) == p_State.m_VirtualKeyMap.end())
  {
    // The sequence is stored under the key code alone, without the modifier, so a later entry for
    // the same key replaces it. Returning 0 tells the caller that there is no virtual key to set,
    // both for a sequence and for a name nobody knows.
    if (TimedActionSequenceManager::getInstance()->getByName(Name32(p_Value.c_str())) != nullptr)
      p_State.m_KeySequenceBindings[p_KeyCode] = Name32(p_Value.c_str());
    return 0u;
  }
  // Key code 29 marks slot 1 and key code 245 marks slot 0.
  if (bool* pair = boundPair(p_State, p_Value))
    pair[p_KeyCode < kFirstPadKeyCode ? 1 : 0] = true;
  return invertedLookKey(p_State.m_VirtualKeyMap, p_Value, p_Vertical, p_Horizontal);
}

String gameRootFile(const char* p_Name)
{
  return String(Application::ms_GameRootPath) + p_Name;
}

// The user directory as the application gives it, with the separator it may lack.
String userFile(const char* p_Name)
{
  String directory = Application::getUserDirectory();
  // "/home/u" gets its slash, while an empty directory gets none, so that the name stays relative
  // instead of pointing at the root.
  if (!directory.empty() && directory.back() != '/')
    directory += "/";
  return directory + p_Name;
}

// Lines of a preset file named one by one before the rest is counted.
constexpr uint32_t kMaxReportedBindingLines = 10u;

MainGameState::BindingSet toBindingSet(const IniFile::Entries& p_Entries)
{
  MainGameState::BindingSet set;
  for (const auto& [key, value] : p_Entries)
    set[std::string(key.c_str())] = std::string(value.c_str());
  return set;
}

// One custom file's load: where it is and which sets it fills.
struct CustomBindingsRequest
{
  MainGameState* state = nullptr;
  String path;
  MainGameState::BindingSet* target = nullptr;
  const MainGameState::BindingSet* source = nullptr;
};

void copyBindingSetsToMenu(MainGameState&)
{
  // The menu has tables of its own, which getPadButtonIconName reads, so they are refreshed after
  // the custom sets change.
  if (UIMenu* menu = mainMenu())
    menu->copyBindingTables();
}

// The custom files arrive after the start-up has pushed the game states: a state that already
// built its live mapping from the custom scheme's sets builds it again from the loaded ones, as
// the look-inversion settings do, while it is the active state on top.
void rebuildLiveBindingsFromCustomSet(MainGameState& p_State)
{
  const VantrelAppModule* module = appModule();
  // Scheme 3 is the custom one, the same index under which loadCustomBindings fills its sets.
  // Under another scheme the loaded file does not affect the live mapping.
  if (module == nullptr || module->getControlScheme() != 3u || !p_State.isActive())
    return;
  const GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  if (manager != nullptr && manager->getTopGameState() == &p_State)
    p_State.initInputBindings();
}
} // namespace

// Rebuilds the live mapping from the current scheme: flags and sequence keys are cleared first,
// then the keyboard and mouse set and the pad set are applied to the same mapping. It can be
// called again whenever a set or a look setting has changed.
void MainGameState::initInputBindings()
{
  m_InputBlockTimer = 1.0f;
  // resolveVirtualKey only ever sets these flags to true, so a key that lost its binding would
  // still count as bound without this reset.
  for (bool* pair : {m_DodgeBound, m_JumpBound, m_SwapInjectablesBound, m_UseItemBound})
    pair[0] = pair[1] = false;
  m_RightStickLocksEnemies = false;
  if (!isActive())
    InputSystem::resetVirtualKeyMapping();
  else
  {
    SceneManager::getInstance()->setVisibilityFlags(m_SceneVisibilityMask);
    Cursor::setLocked(true, false);
    Cursor::setPosition(0.5f, 0.5f);
    Cursor::setLockedPosition(0.5f, 0.5f);
    Cursor::setVisible(false);
  }
  // Emptied before the sets are applied, or a key that started a sequence under the previous
  // scheme would go on doing so.
  m_KeySequenceBindings.clear();
  const VantrelAppModule* module = appModule();
  // Without a module the first preset is used.
  const uint32_t preset = module != nullptr ? module->getControlScheme() : 0u;
  applyBindingSet(getBindingSet(preset, kDeviceKeyboardMouse));
  applyBindingSet(getBindingSet(preset, kDevicePad));
  // Both calls follow the two sets, so they run against the finished mapping.
  InputSystem::resetPressedKeyRegistry();
  InputSystem::updateVirtualKeyStatusArray();
}

// The set is taken by value because the right-stick entry is overwritten below; the stored set
// keeps what the player or the file gave it.
void MainGameState::applyBindingSet(BindingSet p_Set)
{
  const VantrelAppModule* module = appModule();
  // The X-axis setting swaps up and down, and the Y-axis setting swaps left and right;
  // buildMappedKeys pairs them the same way.
  const bool vertical = module != nullptr && module->getCameraXAxisInverted();
  const bool horizontal = module != nullptr && module->getCameraYAxisInverted();
  const bool southpaw = module != nullptr && module->isSouthpawEnabled();
  // This scan has to run before the override below, which would wipe out the very value it looks
  // for.
  for (const auto& [key, value] : p_Set)
  {
    if (key == kRightStickUp && value == "VK_LOCK_NEXT_ENEMY_WEST")
      m_RightStickLocksEnemies = true;
  }
  // The right stick always looks up, whatever else it was given.
  p_Set[kRightStickUp] = "VK_LOOK_UP";
  for (const auto& [entry, value] : p_Set)
  {
    BoundKey key = splitBoundKey(entry);
    // Southpaw exchanges the stick directions but leaves the plain stick presses in place:
    // KC_X360_PAD_LTHUMB_UP becomes KC_X360_PAD_RTHUMB_UP. The else keeps a name from being turned
    // back. The look-up entry forced above passes through here too, so it moves to the left stick.
    if (southpaw && StringUtil::contains(key.name, "KC_X360_PAD_LTHUMB_") && entry != "KC_X360_PAD_LTHUMB_PRESS")
      StringUtil::replace(key.name, "_LTHUMB_", "_RTHUMB_");
    else if (southpaw && StringUtil::contains(key.name, "KC_X360_PAD_RTHUMB_") && entry != "KC_X360_PAD_RTHUMB_PRESS")
      StringUtil::replace(key.name, "_RTHUMB_", "_LTHUMB_");
    const uint32_t keyCode = InputSystem::getKeyMapKeyCode(key.name);
    // An unknown key is dropped before resolveVirtualKey, which would otherwise mark a pair or
    // store a sequence for code 0.
    if (keyCode < 1u)
      continue;
    const uint32_t code = resolveVirtualKey(*this, value, keyCode, vertical, horizontal);
    if (code == 0u)
      continue;
    InputSystem::setVirtualKey(code, keyCode, key.modifier, keyCode != 256u && keyCode != 257u, value == "VK_INTERACT", false);
  }
}

// Fills the caller's table instead of the live mapping. The look inversion is applied as in
// applyBindingSet, but neither the southpaw exchange nor the forced right-stick entry is, so the
// sticks appear as the set has them.
void MainGameState::buildMappedKeys(uint32_t p_Preset, InputSystem::MappedKeys& p_Keys, uint32_t p_Device)
{
  p_Keys.clear();
  const VantrelAppModule* module = appModule();
  const bool vertical = module != nullptr && module->getCameraXAxisInverted();
  const bool horizontal = module != nullptr && module->getCameraYAxisInverted();
  // Any device value other than the pad's is treated as keyboard and mouse.
  const BindingSet set = getBindingSet(p_Preset, p_Device == kDevicePad ? kDevicePad : kDeviceKeyboardMouse);
  for (const auto& [entry, value] : set)
  {
    const BoundKey key = splitBoundKey(entry);
    const uint32_t keyCode = InputSystem::getKeyMapKeyCode(key.name);
    if (keyCode < 1u)
      continue;
    const uint32_t code = resolveVirtualKey(*this, value, keyCode, vertical, horizontal);
    if (code == 0u)
      continue;
    // A full table costs just the entry at hand: it is logged and the loop goes on.
    if (!InputSystem::setVirtualKey(p_Keys, code, keyCode, key.modifier, keyCode != 256u, value == "VK_INTERACT", false))
      logMainStateBindings("Vantrel::MainGameState::buildMappedKeys", __LINE__, 2,
                  "The mapped keys are full: '" + String(entry.c_str()) + "' is left out");
  }
}

// The three keyboard presets share one file, while the pad has one for each. Where a pad option
// file does not exist, the default pad path is returned without testing that it exists, so the
// caller must still handle a failed read.
String MainGameState::getPresetBindingsPath(uint32_t p_Preset, uint32_t p_Device)
{
  static const char* const kPadFiles[] = {"bindings_pad_default.ini", "bindings_pad_option1.ini", "bindings_pad_option2.ini"};
  static const char* const kKeyboardFile = "bindings_mkb_default.ini";
  // The custom set, index 3, has no preset file and gets an empty path.
  if (p_Preset > 2u)
    return String();
  const char* defaultFile = p_Device == kDevicePad ? kPadFiles[0] : kKeyboardFile;
  const String path = gameRootFile(p_Device == kDevicePad ? kPadFiles[p_Preset] : kKeyboardFile);
  return DefaultResourceLoader::fileExists(path) ? path : gameRootFile(defaultFile);
}

// For each device and preset, a file with at least one usable line replaces the whole set;
// otherwise the set falls back to what it held, then to the first preset, then to the shipped
// bindings. m_VirtualKeyMap must be filled beforehand, since action names are checked against it.
void MainGameState::loadBindingPresets()
{
  for (const uint32_t device : {kDeviceKeyboardMouse, kDevicePad})
  {
    // The ascending order matters, because presets 1 and 2 may borrow the set of preset 0, which
    // has to be settled by then.
    for (uint32_t preset = 0u; preset < 3u; ++preset)
    {
      IniFile::Entries entries;
      const String path = getPresetBindingsPath(preset, device);
      const char* function = "Vantrel::MainGameState::loadBindingPresets";
      const bool read = IniFile::parse(path, nullptr, false, entries);
      BindingSet loaded = toBindingSet(entries);
      // A line is usable when its key, without the modifier, has a key code and its value names a
      // virtual key or a timed action sequence.
      const auto usable = [this](const std::pair<const std::string, std::string>& p_Line) {
        return InputSystem::getKeyMapKeyCode(splitBoundKey(p_Line.first).name) >= 1u &&
               (m_VirtualKeyMap.count(p_Line.second) != 0u ||
                TimedActionSequenceManager::getInstance()->getByName(Name32(p_Line.second.c_str())) != nullptr);
      };
      // A file that gives no binding, or none the game knows (a damaged file), would leave the
      // device without controls: what the set held stays, said in one line, and a later preset
      // without one of its own takes the device's first; a device with nothing yet keeps the
      // bindings the game ships.
      if (!read || std::none_of(loaded.begin(), loaded.end(), usable))
      {
        BindingSet& set = getBindingSet(preset, device);
        if (set.empty() && preset > 0u)
          set = getBindingSet(0u, device);
        bool shipped = false;
        // Reached with an empty set by preset 0 on a first load, or by a later preset when the
        // first has nothing to lend.
        if (set.empty())
        {
          IniFile::Entries defaults;
          IniFile::parseText(device == kDevicePad ? ShippedBindings::kPad : ShippedBindings::kKeyboardAndMouse, defaults);
          set = toBindingSet(defaults);
          shipped = !set.empty();
        }
        // The keyboard's presets share one file: what is wrong with it is said once.
        if (preset == 0u || path != getPresetBindingsPath(0u, device))
          logMainStateBindings(function, __LINE__, 2,
                               (!read             ? "Could not read the key bindings '" + path + "'"
                                : loaded.empty() ? "The key bindings '" + path + "' hold no binding"
                                                 : "The key bindings '" + path + "' hold no binding the game knows") +
                                   (shipped       ? String(": the shipped default bindings are kept")
                                    : set.empty() ? String(": the device has no bindings")
                                                  : String(": the earlier bindings stay")));
        continue;
      }
      uint32_t unknown = 0u;
      for (const auto& [entry, value] : loaded)
      {
        const bool knownKey = InputSystem::getKeyMapKeyCode(splitBoundKey(entry).name) >= 1u;
        const bool knownValue = m_VirtualKeyMap.count(value) != 0u ||
                                TimedActionSequenceManager::getInstance()->getByName(Name32(value.c_str())) != nullptr;
        if (knownKey && knownValue)
          continue;
        // The count goes on past the limit while the naming stops: 13 unknown lines give ten
        // messages and then "3 more".
        if (++unknown <= kMaxReportedBindingLines)
          logMainStateBindings(function, __LINE__, 2,
                               "The key bindings '" + path + "' bind " + (knownKey ? "" : "the unknown key ") + "'" +
                                   reportText(String(entry.c_str())) + "' to " + (knownValue ? "" : "the unknown action ") +
                                   "'" + reportText(String(value.c_str())) + "': the line is skipped");
      }
      if (unknown > kMaxReportedBindingLines)
        logMainStateBindings(function, __LINE__, 2,
                             "... and " + StringUtil::toString(unknown - kMaxReportedBindingLines) + " more in '" + path + "'");
      // Unknown lines stay in the stored set; they do no harm there, as binding skips a key or a
      // value it cannot resolve.
      getBindingSet(preset, device) = std::move(loaded);
    }
  }
}

// Starts one load per device and does not wait for the results. The presets should be loaded
// first, since the callback copies the first preset's set when it runs.
void MainGameState::loadCustomBindings()
{
  static const std::pair<uint32_t, const char*> kCustomFiles[] = {{kDevicePad, "bindingsPadCustom.ini"},
                                                                  {kDeviceKeyboardMouse, "bindings_mkb_custom.ini"}};
  for (const auto& [device, file] : kCustomFiles)
  {
    // Ownership passes through the void pointer to the callback, which deletes the request.
    auto* request = new CustomBindingsRequest{this, userFile(file), &getBindingSet(3u, device), &getBindingSet(0u, device)};
    PlatformSaveFileSystem::tryToLoadSaveFileAsync(request->path, &MainGameState::onCustomBindingsLoaded, request);
  }
  // Gives the menu the sets as they stand now; the callback copies them again once a file has been
  // dealt with.
  copyBindingSetsToMenu(*this);
}

// Settles one device's custom set from the result of its load, then brings the menu and, where it
// applies, the live mapping up to date. Results other than loaded or damaged keep the defaults
// without a message.
void MainGameState::onCustomBindingsLoaded(uint32_t p_Result, const uint8_t* p_Data, size_t p_Size, void* p_Request)
{
  // Taking ownership first frees the request on every way out.
  std::unique_ptr<CustomBindingsRequest> request(static_cast<CustomBindingsRequest*>(p_Request));
  const char* function = "Vantrel::MainGameState::onCustomBindingsLoaded";
  // The custom set starts as the default; only a file that gives bindings replaces it.
  *request->target = *request->source;
  if (p_Result == PlatformSaveFileSystem::kLoadResultLoaded)
  {
    // Null data is read with length 0 whatever p_Size says, which gives an empty stream.
    std::istringstream stream(std::string(reinterpret_cast<const char*>(p_Data), p_Data != nullptr ? p_Size : 0u));
    IniFile::Entries entries;
    // A file that parses but holds no entries falls through both branches, so the defaults stay
    // and nothing is logged.
    if (!IniFile::parseDataStream(stream, entries))
      logMainStateBindings(function, __LINE__, 2, "The custom key bindings '" + request->path + "' cannot be read: the defaults stay");
    else if (!entries.empty())
    {
      const BindingSet loaded = toBindingSet(entries);
      MainGameState& state = *request->state;
      const auto usable = [&state](const std::pair<const std::string, std::string>& p_Line) {
        return InputSystem::getKeyMapKeyCode(splitBoundKey(p_Line.first).name) >= 1u &&
               (state.m_VirtualKeyMap.count(p_Line.second) != 0u ||
                TimedActionSequenceManager::getInstance()->getByName(Name32(p_Line.second.c_str())) != nullptr);
      };
      // A file of lines the game does not know would leave the device without a binding: the
      // defaults stay, said once with the lines that are not the game's.
      if (std::none_of(loaded.begin(), loaded.end(), usable))
      {
        String lines;
        uint32_t named = 0u;
        for (const auto& [entry, value] : loaded)
        {
          // The old value is compared, so ten lines are named and the eleventh becomes the dots
          // that end the list.
          if (named++ == kMaxReportedBindingLines)
          {
            lines += ", ...";
            break;
          }
          // The counter has already been raised here, so the first line sees 1 and gets no comma,
          // the second sees 2 and does.
          lines += String(named > 1u ? ", " : "") + "'" + reportText(String(entry.c_str())) + "=" + reportText(String(value.c_str())) + "'";
        }
        logMainStateBindings(function, __LINE__, 2,
                             "The custom key bindings '" + request->path + "' hold no binding the game knows (" +
                                 StringUtil::toString(uint32_t(loaded.size())) + " unknown lines: " + lines + "): the defaults stay");
      }
      else
        *request->target = loaded;
    }
  }
  else if (p_Result == PlatformSaveFileSystem::kLoadResultDamaged)
  {
    logMainStateBindings(function, __LINE__, 2, "The custom key bindings '" + request->path + "' are damaged: the defaults stay");
    Tessel::UI3D::MessageBoxDesc box;
    box.messageTextId = Name32(0x53e805b1u);
    box.optionMode = 1u;
    // Only the player's confirmation deletes the file; declining keeps it, and so does a run
    // without a display.
    box.confirmationDestroysUserFile = true;
    // Copied for the lambda, because the answer may come after this function has returned and the
    // request is gone.
    const String path = request->path;
    box.onAnswered = [path]() {
      if (Tessel::UI3D::MessageBoxGameState::getSelectedOption() == Tessel::UI3D::MessageBoxGameState::kContinueOption)
        PlatformSaveFileSystem::tryToDeleteSaveFileAsync(path, nullptr, nullptr);
    };
    Tessel::UI3D::MessageBoxGameState::show(box);
  }
  // These two calls come last and run for every result, so that both work from the settled set.
  copyBindingSetsToMenu(*request->state);
  rebuildLiveBindingsFromCustomSet(*request->state);
}

// Looks the action up in the menu's copy of the current scheme's pad set. Blank means there is no
// menu or no table; the fallback icon means the action is unbound or its key has no icon.
Name32 MainGameState::getPadButtonIconName(const std::string& p_VirtualKeyName, bool p_Large)
{
  struct Icon
  {
    uint32_t keyCode;
    Name32 large;
    Name32 small;
  };
  // Codes 256 and 257 have no row, so an action bound to one of them shows the fallback.
  static const Icon kIcons[] = {
      {244u, Name32("btn_a_64"), Name32(0x04130e07u)},         {245u, Name32("btn_b_64"), Name32(0x3299dec6u)},
      {246u, Name32("btn_x_64"), Name32(0x322fcf30u)},         {247u, Name32("btn_y_64"), Name32(0x60b69fefu)},
      {248u, Name32("btn_rb_64"), Name32(0x32a2ddf2u)},        {249u, Name32("btn_lb_64"), Name32(0x9b18a3ecu)},
      {250u, Name32("btn_lt_64"), Name32(0xe093515au)},        {251u, Name32("btn_rt_64"), Name32(0x781d8b60u)},
      {252u, Name32(0xe3192892u), Name32(0xe31627dau)},        {253u, Name32("dpad_down_64"), Name32(0x32ea0113u)},
      {254u, Name32(0x9aff3ec6u), Name32(0x9afc3e0eu)},        {255u, Name32("dpad_right_64"), Name32(0x5b02dfb9u)},
      {258u, Name32("thumb_l_press_64"), Name32(0xb7a878deu)}, {259u, Name32("thumb_r_press_64"), Name32(0xdfb10658u)},
  };
  const Name32 fallback = p_Large ? Name32(0x37deec22u) : Name32(0x37dbeb6au);
  UIMenu* menu = mainMenu();
  const VantrelAppModule* module = appModule();
  if (menu == nullptr)
    return Name32::Blank;
  const BindingSet& set = menu->bindingTables[bindingSetIndex(module != nullptr ? module->getControlScheme() : 0u, kDevicePad)];
  if (set.empty())
    return Name32::Blank;
  for (const auto& [key, value] : set)
  {
    if (value != p_VirtualKeyName)
      continue;
    if (key.empty())
      return fallback;
    // The first entry with the action decides: code 244 gives "btn_a_64" when large, and a key
    // without a row ends the search with the fallback even if a later entry has an icon.
    const uint32_t keyCode = InputSystem::getKeyMapKeyCode(String(key.c_str()));
    for (const Icon& icon : kIcons)
    {
      if (icon.keyCode == keyCode)
        return p_Large ? icon.large : icon.small;
    }
    return fallback;
  }
  return fallback;
}
} // namespace Vantrel
