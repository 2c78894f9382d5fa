/*
 * Holds the key codes of each keyboard layout and the tables that turn codes into images, names
 * and gamepad actions. Construction picks the active layout from the settings, fills the fixed
 * tables, then reads the codes from the layout files. Edits change only the codes in memory: they
 * reach the input system through applyKeyboardLayout and the disk through saveKeyboardLayouts, so
 * a caller needs both. The name, image and placeholder look-ups read the active layout, so they
 * show an edit at once, before it is applied.
 */
#include "VTInputLayout.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCursor.h"
#include "TesselCoreIniFile.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSettingsManager.h"

#include <cstdio>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{
const Name32 kControlScheme("ControlScheme");
const Name32 kGameLanguageText("GameLanguageText");
constexpr uint32_t kShowMenuVirtualKey = 108u;
constexpr uint32_t kEscapeKeyCode = 1u;
// Both ends belong to the range; applyKeyboardLayout treats these codes apart from the rest.
constexpr uint32_t kFirstMouseButton = 238u;
constexpr uint32_t kLastMouseButton = 243u;

// Virtual key of each action (0: none).
constexpr uint32_t kVirtualKeys[InputLayout::kActionCount] = {66u, 67u, 64u, 65u,  86u, 87u, 88u,  0u,
                                                              99u, 92u, 84u, 85u,  96u, 0u,  97u,  0u,
                                                              0u,  98u, 94u, 90u, 101u, 93u, 116u, 117u};

// Ties a default key as written in a text to the action whose current key replaces it.
struct Placeholder
{
  const char* text;
  uint32_t action;
};
// In the order their replacements are built; "[MWHEEL UP/DOWN]" joins actions 22 and 23.
constexpr Placeholder kPlaceholders[] = {{"[E]", 5u},    {"[SPACE]", 8u}, {"[LSHIFT]", 9u}, {"[CTRL]", 21u},
                                         {"[R]", 11u},   {"[I]", 20u},    {"[LMB]", 4u},    {"[RMB]", 6u},
                                         {"[Q]", 7u},    {"[F]", 12u},    {"[Y]", 15u},     {"[X]", 17u},
                                         {"[G]", 16u},   {"[MWHEEL]", 10u}, {"[1]", 18u},   {"[2]", 19u}};
constexpr const char* kWheelPlaceholder = "[MWHEEL UP/DOWN]";

void logLine(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// Goes from property name to setting to stored value. A missing manager or setting gives an empty
// string, which callers treat like an unknown scheme.
String settingValue(Name32 p_PropertyName)
{
  SettingsManager* settings = SettingsManager::getInstancePtr();
  const Setting* setting = settings != nullptr ? settings->getSettingByPropertyName(p_PropertyName) : nullptr;
  return setting != nullptr ? settings->getValue(setting->keyName) : String();
}

// The action index of a layout-file key: decimal digits only, below 24.
bool parseActionIndex(const String& p_Key, uint32_t& p_Action)
{
  // Two characters cap the value at 99, so the sum below can't overflow. A leading zero passes:
  // "07" is action 7.
  if (p_Key.empty() || p_Key.size() > 2u)
    return false;
  uint32_t value = 0u;
  for (char c : p_Key)
  {
    if (c < '0' || c > '9')
      return false;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  if (value >= InputLayout::kActionCount)
    return false;
  // Written only on success, so the caller's value survives a rejected key.
  p_Action = value;
  return true;
}
} // namespace

InputLayout::InputLayout()
{
  refreshLayoutIndex();
  // Cleared before the files are read, because loading skips bad or absent entries and leaves
  // their codes as they were. An action no file names therefore ends up as 0, unbound.
  for (auto& layout : keyCodes)
    for (uint32_t& code : layout)
      code = 0u;
  const char* padImages[] = {"btn_a_32",   "btn_b_32",     "btn_x_32",     "btn_y_32",
                             "btn_rb_32",  "btn_lb_32",    "btn_lt_32",    "btn_rt_32",
                             "dpad_up_32", "dpad_down_32", "dpad_left_32", "dpad_right_32"};
  // The list order sets the code: entry 0, btn_a_32, belongs to 244 and entry 4, btn_rb_32, to
  // 248. Moving a name changes its button.
  for (uint32_t i = 0u; i < 12u; ++i)
    gamepadButtonImages[244u + i] = Name32(padImages[i]);
  for (uint32_t code : {258u, 260u, 261u, 262u, 263u})
    gamepadButtonImages[code] = Name32(0x56B257E2u);
  for (uint32_t code : {259u, 268u, 269u, 270u, 271u})
    gamepadButtonImages[code] = Name32(0x6DDB3C5Cu);
  for (uint32_t i = 0u; i < kActionCount; ++i)
    virtualKeys[i] = kVirtualKeys[i];
  mouseButtonImages[238u] = Name32(0x5E9EA992u);
  mouseButtonImages[239u] = Name32(0x30FA5740u);
  mouseButtonImages[240u] = Name32(0x44B544D1u);
  mouseButtonImages[500u] = Name32(0x3A8422CAu);
  mouseButtonImages[501u] = Name32(0x42F08751u);
  mouseButtonImages[241u] = Name32(0xF1795CE4u);
  mouseButtonImages[242u] = Name32(0xF1795CE5u);
  mouseButtonImages[243u] = Name32(0xF1795CE6u);
  rebuildGamepadButtonActions();
  loadKeyboardLayouts();
}

// Matches the stored scheme name against the layout names. A name that fits none, or no setting at
// all, selects layout 0. The key codes of all layouts stay loaded, so nothing is read again here.
void InputLayout::refreshLayoutIndex()
{
  const String scheme = settingValue(kControlScheme);
  layoutIndex = 0u;
  for (uint32_t i = 0u; i < kLayoutCount; ++i)
  {
    if (scheme == kLayoutNames[i])
    {
      layoutIndex = i;
      break;
    }
  }
  Tessel::Core::CallTranscript::record("InputLayout::refreshLayoutIndex " + Tessel::Foundation::StringUtil::toString(layoutIndex));
}

// Builds the table anew from the stored scheme. Because it is cleared first, a scheme other than
// the two handled here leaves it empty and each look-up then finds nothing.
void InputLayout::rebuildGamepadButtonActions()
{
  gamepadButtonActions.clear();
  const String scheme = settingValue(kControlScheme);
  Tessel::Core::CallTranscript::record("InputLayout::rebuildGamepadButtonActions " + scheme);
  const String languageSetting = settingValue(kGameLanguageText);
  auto row = [&](uint32_t p_Code, uint32_t p_First, uint32_t p_Second, uint32_t p_Third) {
    gamepadButtonActions[p_Code] = GamepadButtonAction{Name32(p_First), Name32(p_Second), Name32(p_Third)};
  };
  if (scheme == "Default")
  {
    row(258u, 0x8F0993E2u, 0x7DDB77EBu, 0u);
    row(259u, 0x35A58216u, 0x606FBE7Cu, 0u);
    row(244u, 0u, 0x0FEBD7A7u, 0u);
    row(245u, 0u, 0xE331DC40u, 0u);
    row(246u, 0u, 0xE39E98DCu, 0u);
    row(247u, 0u, 0x8A03113Fu, 0u);
    row(252u, 0u, 0x0508F5B5u, 0u);
    row(253u, 0u, 0x0AF69736u, 0u);
    row(254u, 0u, 0x294F1964u, 0u);
    row(255u, 0u, 0x60993787u, 0u);
  }
  else if (scheme == "Option1")
  {
    const Application* application = Application::getInstancePtr();
    const String language = application != nullptr ? application->getGameLanguageText() : String();
    // For these two languages codes 244 and 245 trade rows, so 245 carries 0xE331DC40 instead of
    // 244. The language comes from the application here, while the Russian case below tests the
    // setting.
    const bool exchanged = language == "japanese" || language == "chinese";
    row(258u, 0x8F0993E2u, 0x7DDB77EBu, 0u);
    row(259u, 0x35A58216u, 0x606FBE7Cu, 0u);
    row(exchanged ? 245u : 244u, 0u, 0xE331DC40u, 0x7DDB77EBu);
    row(exchanged ? 244u : 245u, 0u, 0x0508F5B5u, 0x8A03113Fu);
    row(246u, 0u, 0x0AF69736u, 0xE39E98DCu);
    row(247u, 0u, 0x60993787u, 0x0FEBD7A7u);
    row(254u, 0u, 0x294F1964u, 0u);
    row(255u, 0u, 0xBA726166u, 0u);
    if (languageSetting == "russian")
    {
      const uint32_t second[4] = {0xBA38E9EBu, 0xBA38E9ECu, 0xBA38EA02u, 0xBA38EA03u};
      for (uint32_t i = 0u; i < 4u; ++i)
      {
        // Codes 244 to 247 already have rows from above, so only the second and third names change
        // and the first one stays.
        GamepadButtonAction& action = gamepadButtonActions[244u + i];
        action.second = Name32(second[i]);
        action.third = Name32::Blank;
      }
    }
  }
}

// Fills one layout from the user's file, or from the common fallback file when the user has none.
// Rejected entries are logged and skipped one by one, so a bad line costs only its own action.
void InputLayout::loadLayoutFile(uint32_t p_Layout)
{
  String path = Application::getUserDirectory() + "/" + kLayoutFileNames[p_Layout];
  if (!DefaultResourceLoader::fileExists(path))
    path = String(Application::ms_GameRootPath) + kFallbackFileName;
  IniFile::Entries entries;
  IniFile::parse(path, nullptr, false, entries);
  for (const auto& entry : entries)
  {
    uint32_t action = 0u;
    if (!parseActionIndex(entry.first, action))
    {
      logLine("Vantrel::InputLayout::loadKeyboardLayouts", __LINE__, 2,
              "Layout entry '" + entry.first + "' in " + path + " names no action (0 to 23); skipped");
      continue;
    }
    const uint32_t code = InputSystem::getKeyMapKeyCode(entry.second);
    // Code 0 is an error only when the entry names something. An empty value that yields 0 is
    // stored, which is how a file leaves an action unbound.
    if (code == 0u && !entry.second.empty())
    {
      logLine("Vantrel::InputLayout::loadKeyboardLayouts", __LINE__, 2,
              "Layout entry '" + entry.first + "' in " + path + " names no key ('" + entry.second + "'); skipped");
      continue;
    }
    keyCodes[p_Layout][action] = code;
  }
}

void InputLayout::loadKeyboardLayouts()
{
  for (uint32_t layout = 0u; layout < kLayoutCount; ++layout)
    loadLayoutFile(layout);
}

// Writes every layout, not just the active one, and carries on after a failure so that one
// unwritable file doesn't hold back the other. The result is true only if all were written. Keys
// are the plain action numbers that parseActionIndex accepts.
bool InputLayout::saveKeyboardLayouts()
{
  bool saved = true;
  for (uint32_t layout = 0u; layout < kLayoutCount; ++layout)
  {
    IniFile::Entries entries;
    for (uint32_t action = 0u; action < kActionCount; ++action)
      entries[Tessel::Foundation::StringUtil::toString(action)] = InputSystem::getKeyMapString(keyCodes[layout][action]);
    const String path = Application::getUserDirectory() + "/" + kLayoutFileNames[layout];
    if (!IniFile::save(path, entries, false))
    {
      logLine("Vantrel::InputLayout::saveKeyboardLayouts", __LINE__, 2, "Could not write the keyboard layout " + path);
      saved = false;
    }
  }
  return saved;
}

// Replaces the input system's mapping with the active layout. The reset comes first so that keys
// of an earlier layout or binding don't stay in force beside the new ones.
void InputLayout::applyKeyboardLayout()
{
  InputSystem::resetVirtualKeyMapping();
  // Bound apart from the actions, so the menu key doesn't depend on what a layout file holds.
  InputSystem::setVirtualKey(kShowMenuVirtualKey, kEscapeKeyCode, 0u, false, false, true);
  for (uint32_t action = 0u; action < kActionCount; ++action)
  {
    const uint32_t code = keyCodes[layoutIndex][action];
    // Actions without a virtual key have nothing to bind.
    if (code == 0u || virtualKeys[action] == 0u)
      continue;
    // Mouse codes are bound only while the cursor's state flag is set; other codes are bound
    // regardless. With the flag off, 240 is left out but 237 and 244 go through. The result
    // depends on the flag at the time of the call.
    if (Cursor::getStateFlag() || code < kFirstMouseButton || code > kLastMouseButton)
      InputSystem::setVirtualKey(virtualKeys[action], code, 0u, true, false, false);
  }
}

// Switches the layout and stores its name, which refreshLayoutIndex later reads back. The index
// changes even when there is no setting to store it in. The virtual keys and the gamepad actions
// stay as they are until applyKeyboardLayout and rebuildGamepadButtonActions run.
void InputLayout::setLayoutIndex(uint32_t p_Index)
{
  if (p_Index >= kLayoutCount)
  {
    logLine("Vantrel::InputLayout::setLayoutIndex", __LINE__, 2,
            "Layout index " + Tessel::Foundation::StringUtil::toString(p_Index) + " is not 0 or 1; kept");
    return;
  }
  layoutIndex = p_Index;
  SettingsManager* settings = SettingsManager::getInstancePtr();
  const Setting* setting = settings != nullptr ? settings->getSettingByPropertyName(kControlScheme) : nullptr;
  if (setting != nullptr)
    settings->setValue(setting->keyName, kLayoutNames[p_Index]);
}

// 0 stands for both an unbound action and an index out of range.
uint32_t InputLayout::getKeyCode(uint32_t p_Action) const
{
  return p_Action < kActionCount ? keyCodes[layoutIndex][p_Action] : 0u;
}

// Takes the key away from its previous action so that one key doesn't drive two. If action 5 holds
// code 18 and action 8 is given 18, action 5 drops to 0. Only the active layout is touched.
void InputLayout::setKeyCode(uint32_t p_Action, uint32_t p_KeyCode)
{
  if (p_Action >= kActionCount)
    return;
  for (uint32_t action = 0u; action < kActionCount; ++action)
  {
    if (keyCodes[layoutIndex][action] == p_KeyCode)
    {
      keyCodes[layoutIndex][action] = 0u;
      break;
    }
  }
  // Comes after the search: an action given the key it already holds is cleared above and gets it
  // back here.
  keyCodes[layoutIndex][p_Action] = p_KeyCode;
}

String InputLayout::getKeyName(uint32_t p_Action) const
{
  return InputSystem::getKeyboardLocalizedName(getKeyCode(p_Action));
}

// Looks only in the gamepad table, which the constructor gives no mouse codes; for those
// getMouseButtonImage has the images.
Name32 InputLayout::getKeyImageName(uint32_t p_Action) const { return getGamepadButtonImage(getKeyCode(p_Action)); }

Name32 InputLayout::getGamepadButtonImage(uint32_t p_KeyCode) const
{
  const auto found = gamepadButtonImages.find(p_KeyCode);
  return found != gamepadButtonImages.end() ? found->second : Name32::Blank;
}

Name32 InputLayout::getMouseButtonImage(uint32_t p_KeyCode) const
{
  const auto found = mouseButtonImages.find(p_KeyCode);
  return found != mouseButtonImages.end() ? found->second : Name32::Blank;
}

// The pointer leads into the table, so it must not be kept across rebuildGamepadButtonActions,
// which clears it.
const InputLayout::GamepadButtonAction* InputLayout::findGamepadButtonAction(uint32_t p_KeyCode) const
{
  const auto found = gamepadButtonActions.find(p_KeyCode);
  return found != gamepadButtonActions.end() ? &found->second : nullptr;
}

// The string numbers start at 1 and have two digits: action 0 gives "01" and action 23 gives "24".
String InputLayout::getActionStringText(uint32_t p_Action)
{
  char digits[16];
  std::snprintf(digits, sizeof(digits), "%02u", p_Action + 1u);
  return String(kActionStringPrefix) + digits;
}

Name32 InputLayout::getActionStringId(uint32_t p_Action) { return Name32(getActionStringText(p_Action)); }

// Scans the text once and never looks again at what it inserted. If action 5 is bound to I, "[E]"
// becomes "[I]" and stays so; replacing pattern after pattern would then turn it into the key of
// action 20.
void InputLayout::replaceKeyPlaceholders(String& p_Text) const
{
  struct Replacement
  {
    String pattern;
    String text;
  };
  std::vector<Replacement> replacements;
  for (const Placeholder& placeholder : kPlaceholders)
    replacements.push_back({placeholder.text, "[" + getKeyName(placeholder.action) + "]"});
  replacements.push_back({kWheelPlaceholder, "[" + getKeyName(22u) + "/" + getKeyName(23u) + "]"});

  String result;
  result.reserve(p_Text.size());
  size_t position = 0u;
  while (position < p_Text.size())
  {
    const Replacement* match = nullptr;
    // Each pattern starts with a bracket, so other characters skip the search. Each also includes
    // its closing bracket, so "[MWHEEL]" can't match the start of "[MWHEEL UP/DOWN]".
    if (p_Text[position] == '[')
    {
      for (const Replacement& replacement : replacements)
      {
        if (p_Text.compare(position, replacement.pattern.size(), replacement.pattern) == 0)
        {
          match = &replacement;
          break;
        }
      }
    }
    if (match != nullptr)
    {
      result += match->text;
      position += match->pattern.size();
    }
    else
    {
      // A bracket that opens no known placeholder is copied like any other character.
      result += p_Text[position];
      ++position;
    }
  }
  p_Text.swap(result);
}

// Without an input system the answer is false, so callers fall back to the keyboard side.
bool InputLayout::isGamepadActive()
{
  return Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u;
}
} // namespace Vantrel
