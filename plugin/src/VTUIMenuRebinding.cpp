/*
 * Turns the input the player presses on a binding page into that label's text in the per-device
 * input map. A pressed code is first filtered by page and device, then taken from whichever label
 * holds it, and only then written to the label being captured. Single bindings and the four-key
 * bindings take separate entry points but share the capture target, the blinking shape and the
 * refusal sound. A set bindingCaptureShape means a capture is running, and clearing it ends the
 * capture. The four-key path also keeps static state between key presses, so its calls build on
 * each other until the fourth key.
 */
#include "VTUIMenu.h"

#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"

namespace Vantrel
{
using Tessel::Foundation::String;

namespace
{
// Inputs the binding pages never take: the application key and the two system keys, and the
// controller codes the engine reserves for stick directions.
constexpr uint32_t kApplicationKey = 101u;
constexpr uint32_t kSystemKeyLeft = 227u;
constexpr uint32_t kSystemKeyRight = 231u;
constexpr uint32_t kControllerB = 401u;
constexpr uint32_t kControllerBack = 404u;
constexpr uint32_t kControllerStart = 406u;
constexpr Name32 kRefusalSound{0xCFEC276Cu};

bool isControllerCode(uint32_t p_Code) { return p_Code >= 400u && p_Code <= 499u; }
bool isSystemKey(uint32_t p_Code) { return p_Code == kApplicationKey || p_Code == kSystemKeyLeft || p_Code == kSystemKeyRight; }
bool isReservedControllerCode(uint32_t p_Code)
{
  // Four runs of eight codes, each 25 above the last: 417 + 25 = 442, then 467 and 492. All lie
  // inside 400 to 499, so a reserved code also passes isControllerCode.
  return (p_Code >= 417u && p_Code <= 424u) || (p_Code >= 442u && p_Code <= 449u) || (p_Code >= 467u && p_Code <= 474u) ||
         (p_Code >= 492u && p_Code <= 499u);
}

void playRefusal() { Tessel::Core::SoundSystem::playUISound(kRefusalSound, false); }

// Does no harm when nothing blinks. The null left behind is what endBindingCapture reads as "no
// capture running".
void stopBlinking(UIMenu& p_Menu)
{
  if (p_Menu.bindingCaptureShape != nullptr)
    p_Menu.bindingCaptureShape->setPropertyValue(Name32("ParticleEffectEnabled"), "false");
  p_Menu.bindingCaptureShape = nullptr;
}

// Whether the label's text holds the input: the whole text, or one of its "@"-joined parts.
bool holdsInput(const String& p_Text, const String& p_Name)
{
  // Parts are matched together with their separators so that a short name is not found inside a
  // longer one. In "W@A@S@D", "W" matches as the head "W@", "A" as "@A@" and "D" as the tail "@D".
  if (p_Text.find('@') == String::npos)
    return p_Text == p_Name;
  if (p_Text.find("@" + p_Name + "@") != String::npos)
    return true;
  const String head = p_Name + "@";
  const String tail = "@" + p_Name;
  // The size tests come first because the subtraction is unsigned and would wrap for a text
  // shorter than the tail.
  return (p_Text.size() >= head.size() && p_Text.compare(0u, head.size(), head) == 0) ||
         (p_Text.size() >= tail.size() && p_Text.compare(p_Text.size() - tail.size(), tail.size(), tail) == 0);
}

// Takes the input away from the first label that holds it; false, with every text kept, when
// that label is locked.
bool releaseInput(UIMenu::InputsByLabel& p_Inputs, const String& p_Name)
{
  // Callers run this before they write the new text; the other way round, the label just bound
  // could be found here and lose its input again.
  for (auto& [labelId, text] : p_Inputs)
  {
    if (!holdsInput(text, p_Name))
      continue;
    // The index operator adds an unlocked entry for a label the map does not know yet.
    if (UIMenu::lockedMappingLabels[labelId])
      return false;
    text = UIMenu::removeModifierName(text, p_Name);
    return true;
  }
  // An input that no label holds is free to take.
  return true;
}

String& captureText(UIMenu::InputsByLabel& p_Inputs)
{
  // An explicit target string wins; otherwise the label's map entry is used, and created empty if
  // it is missing.
  return UIMenu::captureTarget != nullptr ? *UIMenu::captureTarget : p_Inputs[UIMenu::captureLabel];
}
} // namespace

Name32 UIMenu::captureLabel;
String* UIMenu::captureTarget = nullptr;
const std::vector<Name32> UIMenu::fourKeyMappingLabels = {Name32("ID_GUI_INPUT_MAPPING_MOVE"),
                                                          Name32("ID_GUI_INPUT_MAPPING_CAMERA")};
std::map<Name32, bool> UIMenu::lockedMappingLabels = [] {
  std::map<Name32, bool> labels;
  for (const char* name :
       {"MOVE", "CAMERA", "BLOCK", "ATK_VERT", "ATK_HORZ", "SPRINT", "WALK", "EVADE", "EVADE_CT", "EVADE_KB",
        "INTERACT", "DRONE", "INJECTIBLE", "CYCLE_INJECTIBLE", "CHARGE_INJECTIBLE", "TARGET_LOCK", "GEAR_LIGHTS",
        "CYCLE_TARGET", "JUMP", "INVENTORY", "CYCLE_WPN", "CYCLE_EAST", "CYCLE_WEST", "CYCLE_DRONE", "HOT_INJ_1",
        "HOT_INJ_2", "HOT_INJ_3", "HOT_INJ_4", "HOT_DRONE_1", "HOT_DRONE_2", "HOT_DRONE_3", "HOT_DRONE_4"})
    labels[Name32((String("ID_GUI_INPUT_MAPPING_") + name).c_str())] = false;
  // Escape and the controller's Start always open the menu.
  labels[Name32("ID_GUI_INPUT_MAPPING_MENU")] = true;
  return labels;
}();
// Names caught so far by the four-key capture, empty for positions not pressed yet. fourKeyCount
// is the position the next key fills, 0 to 3.
std::array<String, 4> UIMenu::fourKeyParts;
uint32_t UIMenu::fourKeyCount = 0u;

bool UIMenu::onBindingKeyNameCallback(uint32_t p_Code, const char* p_Name)
{
  // A null name becomes an empty string, since the handler takes a String reference.
  return onBindingKeyCaptured(UIMenu::getInstancePtr(), p_Code, String(p_Name != nullptr ? p_Name : ""));
}

bool UIMenu::onFourKeyNameCallback(uint32_t p_Code, const char* p_Name)
{
  return onFourKeyCaptured(UIMenu::getInstancePtr(), p_Code, String(p_Name != nullptr ? p_Name : ""));
}

bool UIMenu::endBindingCapture()
{
  // The shape doubles as the capture flag, so a call without a running capture changes nothing and
  // plays no sound.
  if (bindingCaptureShape == nullptr)
    return false;
  stopBlinking(*this);
  bindingsChanged = 1u;
  Tessel::Core::SoundSystem::playUISound(Name32("ui_menu_select"), false);
  return true;
}

bool UIMenu::onBindingKeyCaptured(UIMenu* p_Menu, uint32_t p_Code, const String& p_Name)
{
  if (p_Menu == nullptr)
    return true;
  const int32_t page = p_Menu->getCurrentMenuPage();
  // A code from the wrong device is refused with the capture shape left set, so the label goes on
  // waiting.
  if ((page == PageBindingsController && !isControllerCode(p_Code)) || (page == PageBindingsKeyboard && isControllerCode(p_Code)))
  {
    playRefusal();
    return false;
  }
  if (isSystemKey(p_Code))
  {
    playRefusal();
    return false;
  }
  if (page == PageBindingsController)
  {
    // During a capture these two buttons cancel it: the label keeps its text and bindingsChanged
    // is not raised.
    if ((p_Code == kControllerBack || p_Code == kControllerStart) && p_Menu->bindingCaptureShape != nullptr)
    {
      stopBlinking(*p_Menu);
      playRefusal();
      return true;
    }
    if (isReservedControllerCode(p_Code))
    {
      playRefusal();
      return false;
    }
    if (!releaseInput(controllerInputsByLabel, p_Name))
    {
      playRefusal();
      return p_Menu->endBindingCapture();
    }
    captureText(controllerInputsByLabel) = p_Name;
    p_Menu->refreshControllerBindingTexts();
    return p_Menu->endBindingCapture();
  }
  if (page == PageOptionsControlsMouse)
  {
    // Has to stand before the controller test below, because 401 is itself a controller code and
    // would otherwise just be ignored.
    if (p_Code == kControllerB)
    {
      p_Menu->goBack();
      stopBlinking(*p_Menu);
      return true;
    }
    if (isControllerCode(p_Code))
      return false;
    if (!releaseInput(keyboardInputsByLabel, p_Name))
    {
      playRefusal();
      return p_Menu->endBindingCapture();
    }
    captureText(keyboardInputsByLabel) = p_Name;
    p_Menu->refreshKeyboardBindingTexts();
    return p_Menu->endBindingCapture();
  }
  return p_Menu->endBindingCapture();
}

bool UIMenu::onFourKeyCaptured(UIMenu* p_Menu, uint32_t p_Code, const String& p_Name)
{
  if (p_Menu == nullptr)
    return true;
  if (isSystemKey(p_Code) || isControllerCode(p_Code))
  {
    playRefusal();
    return false;
  }
  // A refusal leaves fourKeyCount alone, so the next key press fills the same position.
  if (!releaseInput(keyboardInputsByLabel, p_Name))
  {
    playRefusal();
    return false;
  }
  // The index stays within the array because the count is raised only while below 3 and goes back
  // to 0 after the fourth key.
  fourKeyParts[fourKeyCount] = p_Name;
  captureText(keyboardInputsByLabel) =
      fourKeyParts[0] + "@" + fourKeyParts[1] + "@" + fourKeyParts[2] + "@" + fourKeyParts[3];
  // The text is shown after each key. With "W" and "A" pressed it reads "W@A@@", the open
  // positions being empty parts.
  p_Menu->refreshKeyboardBindingTexts();
  Tessel::Core::SoundSystem::playUISound(Name32("ui_menu_select"), false);
  if (fourKeyCount < 3u)
  {
    ++fourKeyCount;
    return false;
  }
  // Count and parts are cleared together so that the next four-key capture does not start with
  // names from this one.
  fourKeyCount = 0u;
  for (String& part : fourKeyParts)
    part.clear();
  if (p_Menu->bindingCaptureShape != nullptr)
  {
    stopBlinking(*p_Menu);
    p_Menu->bindingsChanged = 1u;
  }
  return true;
}
} // namespace Vantrel
