/*
 * Reads, completes and stores the player's inputs for keyboard and controller. A load finishes in
 * a callback that fetches the symbolic defaults, fills the two static label maps from the user's
 * file or those defaults, closes the gaps and refreshes the menu. A store goes the other way: the
 * maps are written into a fresh copy of the defaults, which becomes the text given to the
 * platform. Each asynchronous call carries a heap request that its callback frees, and the
 * callback touches the menu only if it is still the current instance.
 */
#include "VTUIMenu.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstring>

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Core::PlatformSaveFileSystem;

// The maps are keyed by label and not by action, so they can also hold the menu key, which no
// action in the tables leads to. An empty text means unbound.
UIMenu::InputsByLabel UIMenu::keyboardInputsByLabel;
UIMenu::InputsByLabel UIMenu::controllerInputsByLabel;

namespace
{
void logBindings(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

const Name32 kMenuLabel("ID_GUI_INPUT_MAPPING_MENU");
const char* const kKeyboardMember = "symbolic_inputs_KB";
const char* const kControllerMember = "symbolic_inputs_CT";

// "MOVE" becomes ID_GUI_INPUT_MAPPING_MOVE.
Name32 label(const char* p_Name)
{
  return Name32((String("ID_GUI_INPUT_MAPPING_") + p_Name).c_str());
}

// A load in flight: what the completion applies.
struct bindingsLoadRequest
{
  UIMenu* menu = nullptr;
  uint32_t resetDevice = 0u;
  uint8_t resetOnly = 0u;
};

// A store in flight: the text block the platform writes until it completes.
struct bindingsStoreRequest
{
  UIMenu* menu = nullptr;
  char* block = nullptr;
};

// The result code is not looked at, so a failed store also ends the busy state. If the menu is
// gone or has been replaced, only the memory is released.
void onUserBindingsStored(uint32_t, void* p_Request)
{
  auto* request = static_cast<bindingsStoreRequest*>(p_Request);
  if (request->menu != nullptr && UIMenu::getInstancePtr() == request->menu)
    request->menu->onSettingsFileStored();
  // The platform reads this block until the store completes, which makes the callback the first
  // place where it can be freed.
  delete[] request->block;
  delete request;
}

// Fills one device's label map from a symbolic-input object, emptying it first when the
// object is absent or the device is reset to its defaults.
void readDeviceInputs(rapidjson::Value* p_Object, bool p_Empty, const std::map<Name32, Name32>& p_Actions,
                      UIMenu::InputsByLabel& p_Inputs)
{
  if (p_Object == nullptr || !p_Object->IsObject() || p_Empty)
  {
    // The object keeps its members on this path. When it belongs to the defaults, the gap filling
    // that follows can still draw on them.
    p_Inputs.clear();
    return;
  }
  // An action the object lacks yields an empty text that replaces the old one, so nothing of an
  // earlier load remains for the listed actions.
  for (const auto& [action, labelId] : p_Actions)
    p_Inputs[labelId] = UIMenu::getStringMember(*p_Object, action.c_str());
  // The object has given what it had.
  p_Object->RemoveAllMembers();
}

// Gives a default input to each label that is still empty, as long as no other label of the device
// uses that input.
void fillDeviceGaps(const rapidjson::Value& p_Document, const char* p_Member, const std::map<Name32, Name32>& p_Actions,
                    UIMenu::InputsByLabel& p_Inputs)
{
  if (!p_Document.IsObject())
    return;
  const auto object = p_Document.FindMember(p_Member);
  if (object == p_Document.MemberEnd() || !object->value.IsObject())
    return;
  for (const auto& member : object->value.GetObject())
  {
    const auto action = p_Actions.find(Name32(member.name.GetString()));
    if (action == p_Actions.end() || !member.value.IsString())
      continue;
    String& text = p_Inputs[action->second];
    if (!text.empty())
      continue;
    const String value(member.value.GetString(), member.value.GetStringLength());
    // If the player put "E" on the drone and "E" is also the default for interact, interact stays
    // unbound instead of sharing the key. Gaps filled earlier in the loop count too, so the order
    // of the members decides who gets a repeated default.
    bool taken = false;
    for (const auto& [otherLabel, otherText] : p_Inputs)
      taken = taken || otherText == value;
    if (!taken)
      text = value;
  }
}

// The symbolic file names only actions the binding pages know; another one is a fault of the
// data, whose input stays unbound.
void reportUnknownActions(const rapidjson::Value& p_Defaults, const char* p_Member, const std::map<Name32, Name32>& p_Actions)
{
  if (!p_Defaults.IsObject())
    return;
  const auto object = p_Defaults.FindMember(p_Member);
  if (object == p_Defaults.MemberEnd() || !object->value.IsObject())
    return;
  for (const auto& member : object->value.GetObject())
  {
    if (p_Actions.count(Name32(member.name.GetString())) == 0u)
      logBindings(__func__, __LINE__, 1,
                  String("The default input of the unknown action '") + member.name.GetString() + "' in " + p_Member +
                      " is left unbound");
  }
}

// Turns stored inputs into empty texts when the defaults do not list their action. If the defaults
// have no object for the device, every stored input of that device is blanked.
void blankUnknown(rapidjson::Value& p_Stored, const rapidjson::Value& p_Defaults, const char* p_Member)
{
  const auto stored = p_Stored.FindMember(p_Member);
  if (stored == p_Stored.MemberEnd() || !stored->value.IsObject())
    return;
  const rapidjson::Value* defaults = nullptr;
  if (p_Defaults.IsObject())
  {
    const auto found = p_Defaults.FindMember(p_Member);
    if (found != p_Defaults.MemberEnd() && found->value.IsObject())
      defaults = &found->value;
  }
  for (auto& member : stored->value.GetObject())
  {
    if (defaults == nullptr || !defaults->HasMember(member.name))
      member.value.SetString("");
  }
}

// Writes the current inputs of one device into the symbolic-input object.
void writeDeviceInputs(rapidjson::Document& p_Document, const char* p_Member, const std::map<Name32, Name32>& p_Actions,
                       UIMenu::InputsByLabel& p_Inputs)
{
  const auto object = p_Document.FindMember(p_Member);
  if (object == p_Document.MemberEnd() || !object->value.IsObject())
    return;
  // Only members already in the document are written and none are added. The fixed menu key
  // therefore never reaches the file, and neither does an action the defaults leave out.
  for (auto& member : object->value.GetObject())
  {
    const auto action = p_Actions.find(Name32(member.name.GetString()));
    if (action == p_Actions.end())
    {
      logBindings(__func__, __LINE__, 1,
                  String("The unknown action '") + member.name.GetString() + "' is stored unbound");
      member.value.SetString("");
      continue;
    }
    const String& text = p_Inputs[action->second];
    member.value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), p_Document.GetAllocator());
  }
}
} // namespace

// The keys are the action names used in the JSON files. The cycle_east, cycle_west and hot-slot
// actions exist only here, so "CT;hot_drone_1" does not resolve. A new action needs a line here as
// well as a default, or it is logged and left unbound.
const std::map<Name32, Name32> UIMenu::keyboardActionLabels = {
  {Name32("move"), label("MOVE")},
  {Name32("camera"), label("CAMERA")},
  {Name32("atk_horz"), label("ATK_HORZ")},
  {Name32("atk_vert"), label("ATK_VERT")},
  {Name32("sprint"), label("SPRINT")},
  {Name32("evade"), label("EVADE_KB")},
  {Name32("interact"), label("INTERACT")},
  {Name32("drone"), label("DRONE")},
  {Name32("cycle_drone"), label("CYCLE_DRONE")},
  {Name32("walk"), label("WALK")},
  {Name32("target_lock"), label("TARGET_LOCK")},
  {Name32("cycle_target"), label("CYCLE_TARGET")},
  {Name32("gear_lights"), label("GEAR_LIGHTS")},
  {Name32("cycle_wpn"), label("CYCLE_WPN")},
  {Name32("inventory"), label("INVENTORY")},
  {Name32("block"), label("BLOCK")},
  {Name32("injectible"), label("INJECTIBLE")},
  {Name32("cycle_injectible"), label("CYCLE_INJECTIBLE")},
  {Name32("charge_injectible"), label("CHARGE_INJECTIBLE")},
  {Name32("cycle_east"), label("CYCLE_EAST")},
  {Name32("cycle_west"), label("CYCLE_WEST")},
  {Name32("hot_injectible_1"), label("HOT_INJ_1")},
  {Name32("hot_injectible_2"), label("HOT_INJ_2")},
  {Name32("hot_injectible_3"), label("HOT_INJ_3")},
  {Name32("hot_injectible_4"), label("HOT_INJ_4")},
  {Name32("hot_drone_1"), label("HOT_DRONE_1")},
  {Name32("hot_drone_2"), label("HOT_DRONE_2")},
  {Name32("hot_drone_3"), label("HOT_DRONE_3")},
  {Name32("hot_drone_4"), label("HOT_DRONE_4")},
};

// "jump" is listed only for the controller, and "evade" has a label of its own on each device, so
// the two tables cannot be merged.
const std::map<Name32, Name32> UIMenu::controllerActionLabels = {
  {Name32("move"), label("MOVE")},
  {Name32("camera"), label("CAMERA")},
  {Name32("atk_horz"), label("ATK_HORZ")},
  {Name32("atk_vert"), label("ATK_VERT")},
  {Name32("sprint"), label("SPRINT")},
  {Name32("evade"), label("EVADE_CT")},
  {Name32("interact"), label("INTERACT")},
  {Name32("drone"), label("DRONE")},
  {Name32("cycle_drone"), label("CYCLE_DRONE")},
  {Name32("walk"), label("WALK")},
  {Name32("target_lock"), label("TARGET_LOCK")},
  {Name32("cycle_target"), label("CYCLE_TARGET")},
  {Name32("gear_lights"), label("GEAR_LIGHTS")},
  {Name32("jump"), label("JUMP")},
  {Name32("cycle_wpn"), label("CYCLE_WPN")},
  {Name32("inventory"), label("INVENTORY")},
  {Name32("block"), label("BLOCK")},
  {Name32("injectible"), label("INJECTIBLE")},
  {Name32("cycle_injectible"), label("CYCLE_INJECTIBLE")},
  {Name32("charge_injectible"), label("CHARGE_INJECTIBLE")},
};

// The folder name is appended directly to the data root, so the root has to bring its own trailing
// separator.
String UIMenu::getDataBindingSetPath(const char* p_FileName)
{
  using Tessel::Foundation::Globals;
  return Globals::getGlobalStringID(Globals::kGlobalStringDataRoot) + "input_binding_sets" +
         Globals::getGlobalStringID(Globals::kGlobalStringSeparator) + p_FileName;
}

String UIMenu::getUserBindingsPath()
{
  return Tessel::Core::SettingsManager::getUserFilePath("userbindings.json");
}

bool UIMenu::loadSymbolicInputs(rapidjson::Document& p_Document)
{
  return Tessel::Foundation::JsonUtil::loadFromFile(getDataBindingSetPath("NextMain.input_symbolic.json").c_str(),
                                                    p_Document);
}

// A missing member, a value that is not a text and an empty text all give the same empty result,
// which the callers treat as unbound.
String UIMenu::getStringMember(const rapidjson::Value& p_Object, const char* p_Name)
{
  if (!p_Object.IsObject())
    return String();
  const auto member = p_Object.FindMember(p_Name);
  if (member == p_Object.MemberEnd() || !member->value.IsString())
    return String();
  return String(member->value.GetString(), member->value.GetStringLength());
}

// Taking "S" out of "W@S@A@D" gives "W@@A@D". Only the first matching part goes: "A@A" without "A"
// becomes "@A".
String UIMenu::removeModifierName(const String& p_Text, const String& p_Name)
{
  // The parts keep their places: a four-key binding stays four slots with the taken one empty.
  String result;
  bool removed = false;
  size_t start = 0u;
  while (true)
  {
    const size_t end = p_Text.find('@', start);
    const String part = p_Text.substr(start, end == String::npos ? String::npos : end - start);
    if (!removed && part == p_Name)
      removed = true;
    else
      result += part;
    if (end == String::npos)
      break;
    result += '@';
    start = end + 1u;
  }
  return result;
}

// The result is either the slots of a four-key binding or four empty texts. Clearing the parts
// first ensures that nothing from the caller's array survives an early return.
void UIMenu::splitBindingText(Name32 p_Label, std::array<String, 4>& p_Parts)
{
  for (String& part : p_Parts)
    part.clear();
  const auto found = keyboardInputsByLabel.find(p_Label);
  if (found == keyboardInputsByLabel.end())
  {
    logBindings(__func__, __LINE__, 1, "The binding '" + p_Label.toString() + "' has no keyboard input; it stays unbound");
    return;
  }
  const String& text = found->second;
  size_t start = 0u;
  for (uint32_t part = 0u; part < 4u; ++part)
  {
    const size_t end = text.find('@', start);
    if (end == String::npos && part < 3u)
    {
      // Fewer than three separators: not a four-key binding.
      for (String& cleared : p_Parts)
        cleared.clear();
      return;
    }
    // An empty slot is kept: "W@@A@D" gives "W", an empty text, "A" and "D". The fourth part ends
    // at a further separator, so in "A@B@C@D@E" the "E" is dropped.
    p_Parts[part] = text.substr(start, end == String::npos ? String::npos : end - start);
    if (end == String::npos)
      break;
    start = end + 1u;
  }
}

void UIMenu::onSettingsFileStored()
{
  // The flag is cleared before the hints are updated, so that they are worked out with the store
  // finished.
  saveWriteBusy = 0u;
  updateInputHints();
}

void UIMenu::requestUserBindingsLoad(UIMenu* p_Menu, uint32_t p_ResetDevice, uint8_t p_ResetOnly)
{
  // The request belongs to onUserBindingsLoaded from here on, which deletes it.
  auto* request = new bindingsLoadRequest{p_Menu, p_ResetDevice, p_ResetOnly};
  PlatformSaveFileSystem::tryToLoadSaveFileAsync(getUserBindingsPath(), &UIMenu::onUserBindingsLoaded, request);
}

void UIMenu::fillMissingInputsFromSymbolicDefaults(const rapidjson::Value& p_Document)
{
  fillDeviceGaps(p_Document, kKeyboardMember, keyboardActionLabels, keyboardInputsByLabel);
  fillDeviceGaps(p_Document, kControllerMember, controllerActionLabels, controllerInputsByLabel);
}

void UIMenu::blankUnknownSymbolicInputs(rapidjson::Document& p_Stored, const rapidjson::Value& p_Defaults)
{
  if (!p_Stored.IsObject())
    return;
  blankUnknown(p_Stored, p_Defaults, kKeyboardMember);
  blankUnknown(p_Stored, p_Defaults, kControllerMember);
}

// Fills both label maps and returns true only for a damaged file; the defaults are used in that
// case too. p_Defaults is not merely read: when it is the chosen source, reading a device removes
// the members of its object.
bool UIMenu::readUserBindings(uint32_t p_Result, const uint8_t* p_Data, size_t p_Length, rapidjson::Document& p_Defaults,
                              uint32_t p_ResetDevice, uint8_t p_ResetOnly)
{
  // Marks a load that succeeded but brought no bytes. It leads to the defaults as a missing file
  // does, and does not count as damaged.
  constexpr uint32_t kResultEmpty = 8u;
  uint32_t result = p_Result;
  if (result == PlatformSaveFileSystem::kLoadResultLoaded && (p_Data == nullptr || p_Length == 0u))
    result = kResultEmpty;
  // Only a file the platform reports as damaged asks the player about a reset.
  const bool damaged = result == PlatformSaveFileSystem::kLoadResultDamaged;
  // The maps are refilled: a capture in progress finds its label's text anew.
  captureTarget = nullptr;
  // The check has to come before the devices are read, since reading may empty the defaults.
  reportUnknownActions(p_Defaults, kKeyboardMember, keyboardActionLabels);
  reportUnknownActions(p_Defaults, kControllerMember, controllerActionLabels);

  // A stored text that does not parse gives way to the defaults without a word. One that parses
  // is taken as it is: a device whose object is missing or not an object is refilled from the
  // defaults, and an input that is not a text counts as unbound until the defaults fill it.
  rapidjson::Document stored;
  rapidjson::Value* chosen = &p_Defaults;
  if (result != PlatformSaveFileSystem::kLoadResultDamaged && result != PlatformSaveFileSystem::kLoadResultNotFound &&
      result != kResultEmpty &&
      Tessel::Foundation::JsonUtil::loadFromMemory(reinterpret_cast<const char*>(p_Data), p_Length, stored, nullptr))
  {
    // Runs before the maps are filled, so an action unknown to the defaults cannot bring its
    // stored input back.
    blankUnknownSymbolicInputs(stored, p_Defaults);
    chosen = &stored;
  }

  const auto member = [chosen](const char* p_Name) -> rapidjson::Value* {
    if (!chosen->IsObject())
      return nullptr;
    const auto found = chosen->FindMember(p_Name);
    return found != chosen->MemberEnd() ? &found->value : nullptr;
  };
  // With p_ResetOnly set, p_ResetDevice 1 empties only the keyboard, 2 only the controller and any
  // other value both. Without it neither device is emptied on request.
  readDeviceInputs(member(kKeyboardMember), p_ResetOnly != 0u && p_ResetDevice != 2u, keyboardActionLabels,
                   keyboardInputsByLabel);
  readDeviceInputs(member(kControllerMember), p_ResetOnly != 0u && p_ResetDevice != 1u, controllerActionLabels,
                   controllerInputsByLabel);
  // A device that was just emptied gets its whole set of defaults here. One read from the user's
  // file gets only what it lacks.
  fillMissingInputsFromSymbolicDefaults(p_Defaults);
  // Both menu inputs are fixed and are set last, so neither the user's file nor the defaults can
  // change them.
  keyboardInputsByLabel[kMenuLabel] = "Escape";
  controllerInputsByLabel[kMenuLabel] = "Controller Start";
  return damaged;
}

void UIMenu::onUserBindingsLoaded(uint32_t p_Result, const uint8_t* p_Data, size_t p_Length, void* p_Request)
{
  auto* request = static_cast<bindingsLoadRequest*>(p_Request);
  UIMenu* menu = request->menu;
  const uint32_t resetDevice = request->resetDevice;
  const uint8_t resetOnly = request->resetOnly;
  // The request is freed before the menu is checked, so the early return does not leak it. The
  // fields needed later were copied out beforehand.
  delete request;
  if (menu == nullptr || UIMenu::getInstancePtr() != menu)
    return;

  rapidjson::Document defaults;
  if (!loadSymbolicInputs(defaults))
    defaults.SetObject();
  // A damaged file only raises a flag for a later dialog; the menu goes on with the defaults in
  // the meantime.
  if (readUserBindings(p_Result, p_Data, p_Length, defaults, resetDevice, resetOnly))
    menu->deferredBindingsResetDialog = 1u;
  menu->refreshKeyboardBindingTexts();
  menu->refreshControllerBindingTexts();
  // Nothing is written back: what was just loaded is only passed on to the hints and the bindings
  // document.
  refreshBindings(menu, false);
}

// Passes the current maps on to the hints and the bindings document, and with p_Store also to the
// user's file. p_Menu must not be null.
void UIMenu::refreshBindings(UIMenu* p_Menu, bool p_Store)
{
  // A refresh without a store lowers the flag as well. It is set before the hints are updated, so
  // they see the new state.
  p_Menu->saveWriteBusy = p_Store ? 1u : 0u;
  p_Menu->updateInputHints();
  if (p_Store)
  {
    // The defaults serve as a template that supplies the member names; their values are then
    // overwritten from the maps.
    rapidjson::Document document;
    if (!loadSymbolicInputs(document))
      document.SetObject();
    writeDeviceInputs(document, kKeyboardMember, keyboardActionLabels, keyboardInputsByLabel);
    writeDeviceInputs(document, kControllerMember, controllerActionLabels, controllerInputsByLabel);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4u);
    document.Accept(writer);
    const size_t length = buffer.GetSize();
    // The text is copied to the heap because buffer ends with this block while the store may still
    // be running. The extra byte holds the terminator, which the length given to the platform
    // leaves out.
    auto* request = new bindingsStoreRequest{p_Menu, new char[length + 1u]};
    std::memcpy(request->block, buffer.GetString(), length);
    request->block[length] = '\0';
    PlatformSaveFileSystem::tryToStoreSaveFileAsync(getUserBindingsPath(), reinterpret_cast<const uint8_t*>(request->block),
                                                     length, true, &onUserBindingsStored, request);
  }
  // The document is refreshed at once from the maps, without waiting for the store to complete.
  p_Menu->refreshBindingsDocument();
}
} // namespace Vantrel
