#include "TesselCoreInputBindingNames.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselFoundationStringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

namespace Tessel::Core::Next::InputBindingNames
{
namespace
{
using Foundation::String;

String lowerCase(const String& p_Text)
{
  String lower(p_Text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char p_Char) { return char(std::tolower(p_Char)); });
  return lower;
}

bool startsWith(const String& p_Text, const char* p_Head)
{
  return p_Text.compare(0u, std::strlen(p_Head), p_Head) == 0;
}

// The "Interface" text of a binding page's input name ("ID_VK_" and the name, blanks as
// underscores).
bool pageNameText(const String& p_PageName, String& p_Text)
{
  const StringMultiTable* tables = StringMultiTable::getInstancePtr();
  const StringTable* table = tables != nullptr ? tables->getStringTable(StringMultiTable::kInterfaceTable) : nullptr;
  if (table == nullptr || p_PageName.empty())
    return false;
  String id = "ID_VK_" + p_PageName;
  std::replace(id.begin(), id.end(), ' ', '_');
  bool found = false;
  String text = table->getString(Foundation::Name32(id.c_str()), found);
  if (found && !text.empty())
    p_Text = text;
  return found && !text.empty();
}

// The mouse's buttons read as words: "LMB" is a key map's shorthand, not a prompt's.
constexpr const char* kMouseButtonNames[] = {"Left mouse button", "Right mouse button", "Middle mouse button",
                                             "Mouse button 4",    "Mouse button 5",     "Mouse button 6"};
constexpr uint32_t kFirstMouseKeyCode = 238u;

// A key the tables give no text: its name without the device's prefix, the first upper-case.
String wordsOf(const String& p_Input)
{
  String words(p_Input);
  for (const char* prefix : {"key_", "pad_", "mouse_", "Controller "})
  {
    if (startsWith(lowerCase(words), lowerCase(prefix).c_str()))
    {
      words.erase(0u, std::strlen(prefix));
      break;
    }
  }
  std::replace(words.begin(), words.end(), '_', ' ');
  if (words.empty())
    return p_Input;
  words[0] = char(std::toupper(static_cast<unsigned char>(words[0])));
  return words;
}

// The device key code of a binding page's scan code; 0 for none.
uint32_t keyCodeOfScancode(uint32_t p_Scancode)
{
  for (uint32_t keyCode = 1u; p_Scancode != 0u && keyCode < Core::InputSystem::kStatusCount; ++keyCode)
  {
    if (InputSystem::scancodeOfKeyCode(keyCode) == p_Scancode)
      return keyCode;
  }
  return 0u;
}

String nameOfOne(const String& p_Input)
{
  uint32_t keyCode = InputSystem::getInputKeyCode(p_Input);
  const uint32_t scancode = keyCode != 0u ? InputSystem::scancodeOfKeyCode(keyCode) : InputSystem::getScancodeFromName(p_Input);
  // A prompt tells the player what to press: a word that is no key's name tells nothing.
  if (keyCode == 0u && scancode == 0u)
    return String();
  if (keyCode == 0u)
    keyCode = keyCodeOfScancode(scancode);
  String text;
  if (scancode != 0u && pageNameText(InputSystem::getScancodeName(scancode), text))
    return text;
  if (keyCode >= kFirstMouseKeyCode && keyCode < kFirstMouseKeyCode + std::size(kMouseButtonNames))
    return kMouseButtonNames[keyCode - kFirstMouseKeyCode];
  if (keyCode != 0u)
  {
    text = Core::InputSystem::getKeyboardLocalizedName(keyCode);
    if (!text.empty())
      return text;
  }
  return wordsOf(scancode != 0u ? InputSystem::getScancodeName(scancode) : p_Input);
}
} // namespace

bool namesAKey(const String& p_Input)
{
  // A key the binding pages name has a scan code; the wheel's steps are keys without one.
  return InputSystem::getInputScancode(p_Input) != 0u || InputSystem::getInputKeyCode(p_Input) != 0u;
}

bool isPadInput(const String& p_Input)
{
  return startsWith(lowerCase(p_Input), "pad_") || startsWith(p_Input, "Controller");
}

String displayName(const String& p_Input)
{
  // Four keys of a direction row are one text, "@"-joined; a slot not yet bound is empty.
  String shown;
  size_t start = 0u;
  while (start <= p_Input.size())
  {
    size_t end = p_Input.find('@', start);
    if (end == String::npos)
      end = p_Input.size();
    const String part = p_Input.substr(start, end - start);
    if (!part.empty())
      shown += (shown.empty() ? "" : " ") + nameOfOne(part);
    start = end + 1u;
  }
  return shown;
}
} // namespace Tessel::Core::Next::InputBindingNames

namespace Tessel::Core::Next
{
namespace
{
// The shown names of the action's inputs of one device, " / "-joined; a pad button with an
// image in the binding imagery shows its image instead.
Foundation::String joinedNames(const ActionBinding& p_Binding, bool p_Pad, float p_ImageScale)
{
  Foundation::String text;
  std::vector<Foundation::String> named;
  for (const Foundation::String& input : p_Binding.inputs)
  {
    if (InputBindingNames::isPadInput(input) != p_Pad)
      continue;
    Foundation::String shown;
    Foundation::Name32 set;
    Foundation::Name32 image;
    if (p_Pad && InputSystem::getInputImagery(input, set, image))
      shown = "<img image=" + set.getString() + ":" + image.getString() + " scale=" + Foundation::StringUtil::toString(p_ImageScale) + ">";
    else
      shown = InputBindingNames::displayName(input);
    // Two inputs of one button ("pad_a", "Controller BtnA") name it once.
    if (shown.empty() || std::find(named.begin(), named.end(), shown) != named.end())
      continue;
    named.push_back(shown);
    text += (text.empty() ? "" : " / ") + shown;
  }
  return text;
}
} // namespace

bool InputSystem::generateBindingString(Foundation::Name32 p_Action, Foundation::String& p_Text, uint32_t, float p_ImageScale,
                                        bool, int32_t p_Mode) const
{
  const ActionBinding* binding = m_ActionBindings.getActiveBindingSet().find(p_Action);
  if (binding == nullptr || binding->inputs.empty())
    return false;
  // The device in use names the action. One that device cannot press has no string: naming the
  // other device's key would prompt a key the player does not hold, so the label goes dark.
  Foundation::String text = joinedNames(*binding, isPadInUse(), p_ImageScale);
  if (text.empty())
    return false;
  // The prompt mode says what the key does as well, by the action's text in the "Interface"
  // table, as the legend does.
  if (p_Mode == kBindingModeWithActionText)
  {
    bool named = false;
    const StringMultiTable* tables = StringMultiTable::getInstancePtr();
    const Foundation::String label =
        tables != nullptr ? tables->getString(StringMultiTable::kInterfaceTable, p_Action, named) : Foundation::String();
    if (named && !label.empty())
      text += " " + label;
  }
  p_Text = text;
  return true;
}

bool InputSystem::generateKeyboardBindingString(Foundation::Name32 p_Action, Foundation::String& p_Text) const
{
  const ActionBinding* binding = m_ActionBindings.getActiveBindingSet().find(p_Action);
  if (binding == nullptr)
    return false;
  const Foundation::String text = joinedNames(*binding, false, 1.0f);
  if (text.empty())
    return false;
  p_Text = text;
  return true;
}
} // namespace Tessel::Core::Next
