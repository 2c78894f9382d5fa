#include "TesselUIInputScript.h"

#include "TesselFoundationWholeFile.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInputCapture.h"
#include "TesselCoreInputBindingNames.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhotoMode.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"

#include "TesselRendererFoundationInputScriptLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Tessel::UI
{
namespace
{
// Log lines name the function and line that wrote them.
#define TESSEL_UI_SCRIPT_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

Foundation::String scriptText(const std::string& p_Text)
{
  return Foundation::String(p_Text.c_str());
}

// The line format, the frame numbers and the pointer's entries are the renderer host's too.
namespace ScriptLines = Renderer::Foundation::InputScriptLines;
using ScriptLines::readNumber;
using ScriptLines::readUpDown;

// A name that starts with "0x" stands for a hash and must be one: eight hexadecimal digits.
bool readEventName(const std::string& p_Word)
{
  if (p_Word.rfind("0x", 0) != 0u)
    return true;
  return p_Word.size() == 10u && p_Word.find_first_not_of("0123456789abcdefABCDEF", 2u) == std::string::npos;
}

// "WxH" in whole pixels, each side from 1 to 16384 (what --size takes).
bool readWindowSize(const std::string& p_Word, float& p_Width, float& p_Height)
{
  const size_t x = p_Word.find('x');
  if (x == std::string::npos)
    return false;
  const auto side = [](const std::string& p_Text, float& p_Side) {
    if (p_Text.empty() || p_Text.size() > 5u || p_Text.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const unsigned long value = std::strtoul(p_Text.c_str(), nullptr, 10);
    p_Side = float(value);
    return value >= 1u && value <= 16384u;
  };
  return side(p_Word.substr(0u, x), p_Width) && side(p_Word.substr(x + 1u), p_Height);
}

// The words after the object: the kind of value and its parts. A string takes the rest of the
// line, its words joined by single blanks.
bool readEventValue(const std::vector<std::string>& p_Words, Foundation::NonRTTIAny& p_Value)
{
  const std::string& kind = p_Words[4];
  const size_t parts = p_Words.size() - 5u;
  if (kind == "vec2" || kind == "vec3")
  {
    const size_t wanted = kind == "vec2" ? 2u : 3u;
    float values[3] = {0.0f, 0.0f, 0.0f};
    if (parts != wanted)
      return false;
    for (size_t index = 0u; index < wanted; ++index)
    {
      if (!readNumber(p_Words[5u + index], values[index]))
        return false;
    }
    if (wanted == 2u)
      p_Value = Foundation::NonRTTIAny(glm::vec2(values[0], values[1]), Foundation::Name32::Blank);
    else
      p_Value = Foundation::NonRTTIAny(glm::vec3(values[0], values[1], values[2]), Foundation::Name32::Blank);
    return true;
  }
  if (kind == "string" && parts >= 1u)
  {
    std::string text = p_Words[5];
    for (size_t index = 6u; index < p_Words.size(); ++index)
      text += " " + p_Words[index];
    p_Value = Foundation::NonRTTIAny(Foundation::String(text.c_str()), Foundation::Name32::Blank);
    return true;
  }
  if (kind == "name" && parts == 1u && readEventName(p_Words[5]))
  {
    p_Value = Foundation::NonRTTIAny(Core::nameFromDataText(p_Words[5].c_str()), Foundation::Name32::Blank);
    return true;
  }
  return false;
}

// Every action whose binding lists the input: queued (value 1) when it goes down, held at 1
// until it goes up.
void pressInput(const Foundation::String& p_Input, bool p_Down)
{
  if (Core::Next::InputSystem* input = Core::Globals::inputSystem)
    input->reportInput(p_Input, p_Down);
}

// A pad's key: "pad_..." or "KC_X360_PAD_..." (any case).
bool isPadInput(const std::string& p_Input)
{
  std::string upper(p_Input);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char p_Char) { return char(std::toupper(p_Char)); });
  return upper.rfind("PAD_", 0u) == 0u || upper.rfind("KC_X360_PAD_", 0u) == 0u;
}
// Whether the active binding set puts the action on one of the pad's sticks.
bool isOnAStick(Foundation::Name32 p_Action)
{
  const Core::Next::InputSystem* input = Core::Globals::inputSystem;
  const Core::ActionBinding* binding = input != nullptr ? input->getActionBindings().getActiveBindingSet().find(p_Action) : nullptr;
  if (binding == nullptr)
    return false;
  static const Foundation::String kSticks[] = {Foundation::String("Controller StickL"), Foundation::String("Controller StickR")};
  return std::any_of(binding->inputs.begin(), binding->inputs.end(), [](const Foundation::String& p_Input) {
    return std::find(std::begin(kSticks), std::end(kSticks), p_Input) != std::end(kSticks);
  });
}

// A keyboard key's input: "key_..." (any case).
bool isKeyInput(const std::string& p_Input)
{
  return p_Input.size() > 4u && (p_Input[0] == 'k' || p_Input[0] == 'K') && (p_Input[1] == 'e' || p_Input[1] == 'E') &&
         (p_Input[2] == 'y' || p_Input[2] == 'Y') && p_Input[3] == '_';
}
} // namespace

bool InputScript::parse(const char* p_Text, size_t p_Length, Foundation::String& p_Error)
{
  m_Entries.clear();
  m_HeldSticks.clear();
  m_Next = 0u;
  ScriptLines::LineReader reader(std::string(p_Text, p_Length), kMaxEntries);
  ScriptLines::Line line;
  std::string lineError;
  std::vector<Entry> entries;
  auto fail = [&](const char* p_Reason) {
    p_Error = scriptText(reader.error(p_Reason));
    return false;
  };
  while (reader.next(line, lineError))
  {
    Entry entry;
    entry.line = line.number;
    entry.frame = line.frame;
    const std::vector<std::string>& words = line.words;
    const std::string& kind = line.kind();
    const size_t count = words.size();
    if (std::find(m_RefusedKinds.begin(), m_RefusedKinds.end(), kind) != m_RefusedKinds.end())
      return fail((kind + " entries are refused here: a player's run plays keys, buttons, sticks and the cursor").c_str());
    ScriptLines::PointerEntry pointer;
    std::string reason;
    if (!ScriptLines::readPointerEntry(line, pointer, reason))
      return fail(reason.c_str());
    if (pointer.kind == ScriptLines::PointerKind::kCursor)
    {
      entry.kind = Kind::kCursor;
      entry.pixels = pointer.pixels;
      entry.x = pointer.x;
      entry.y = pointer.y;
    }
    else if (pointer.kind == ScriptLines::PointerKind::kWheel)
    {
      entry.kind = Kind::kWheel;
      entry.value = pointer.wheelSteps;
    }
    else if (pointer.kind == ScriptLines::PointerKind::kButton)
    {
      entry.kind = Kind::kButton;
      entry.down = pointer.down;
    }
    else if (kind == "key")
    {
      entry.kind = Kind::kKey;
      if (count != 4u || !readUpDown(words[3], entry.down))
        return fail("key needs an input and down or up");
      // A "key_" input stands for a key of the keyboard: one the key map lacks would press nothing.
      if (isKeyInput(words[2]) && Core::Next::InputSystem::getInputKeyCode(scriptText(words[2])) == 0u)
        return fail(("key " + words[2] + " names no key of the keyboard").c_str());
      entry.name = scriptText(words[2]);
    }
    else if (kind == "action")
    {
      entry.kind = Kind::kAction;
      if ((count != 3u && count != 4u) || (count == 4u && !readNumber(words[3], entry.value)))
        return fail("action needs a name and an optional value");
      entry.name = scriptText(words[2]);
    }
    else if (kind == "stick")
    {
      entry.kind = Kind::kStick;
      if (count != 5u || !readNumber(words[3], entry.x) || !readNumber(words[4], entry.y) || std::fabs(entry.x) > 1.0f ||
          std::fabs(entry.y) > 1.0f)
        return fail("stick needs an action name and two numbers from -1 to 1");
      entry.name = scriptText(words[2]);
    }
    else if (kind == "event")
    {
      entry.kind = Kind::kEvent;
      if (count < 4u)
        return fail("event needs an event name and an object name");
      if (!readEventName(words[2]))
        return fail("event name must be a text or 0x and eight hexadecimal digits");
      entry.name = scriptText(words[2]);
      entry.object = scriptText(words[3]);
      if (count > 4u && !readEventValue(words, entry.argument))
        return fail("event value must be vec2 x y, vec3 x y z, string text or name n");
    }
    else if (kind == "focus")
    {
      entry.kind = Kind::kFocus;
      if (count != 3u || (words[2] != "lost" && words[2] != "gained"))
        return fail("focus needs lost or gained");
      entry.down = words[2] == "gained";
    }
    else if (kind == "pad")
    {
      entry.kind = Kind::kPad;
      if (count != 3u || (words[2] != "plugged" && words[2] != "unplugged"))
        return fail("pad needs plugged or unplugged");
      entry.down = words[2] == "plugged";
    }
    else if (kind == "window")
    {
      entry.kind = Kind::kWindow;
      if (count != 3u || !readWindowSize(words[2], entry.x, entry.y))
        return fail("window needs a size WxH, two whole numbers from 1 to 16384");
    }
    else if (kind == "photo")
    {
      entry.kind = Kind::kPhoto;
      const bool session = count == 3u && (words[2] == "start" || words[2] == "stop");
      const bool control = count == 5u && words[2] == "control" && readNumber(words[3], entry.x) && entry.x >= 0.0f &&
                           entry.x == std::floor(entry.x) && readNumber(words[4], entry.value);
      if (!session && !control)
        return fail("photo needs start, stop or control with a control's number and a value");
      entry.name = scriptText(words[2]);
    }
    else
      return fail("unknown entry (key, cursor, wheel, button, action, stick, event, focus, pad, window or photo)");
    entries.push_back(entry);
  }
  if (!lineError.empty())
  {
    p_Error = scriptText(lineError);
    return false;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& p_A, const Entry& p_B) { return p_A.frame < p_B.frame; });
  m_Entries.swap(entries);
  p_Error.clear();
  // A script played with a pad (its keys or its sticks) has it plugged in from the start,
  // before any state asks.
  const bool padKeys = std::any_of(m_Entries.begin(), m_Entries.end(), [](const Entry& p_Entry) {
    return (p_Entry.kind == Kind::kKey && isPadInput(p_Entry.name.c_str())) || p_Entry.kind == Kind::kStick;
  });
  if (padKeys && !m_PadPluggedIn && Core::Win32InputDeviceHelper::getPlatformConnectedCount() == 0u)
  {
    Core::Win32InputDeviceHelper::setPlatformConnected(0u, true);
    m_PadPluggedIn = true;
  }
  // A player who opens photo sessions has the SDK.
  if (std::any_of(m_Entries.begin(), m_Entries.end(), [](const Entry& p_Entry) { return p_Entry.kind == Kind::kPhoto; }))
    Core::PhotoModeSdk::setAvailable(true);
  return true;
}

void InputScript::setRefusedKinds(const std::string& p_Kinds)
{
  m_RefusedKinds.clear();
  std::istringstream words(p_Kinds);
  for (std::string word; words >> word;)
    m_RefusedKinds.push_back(word);
}

bool InputScript::load(const Foundation::String& p_Path)
{
  if (const char* refused = std::getenv("TESSEL_INPUT_SCRIPT_REFUSE"))
    setRefusedKinds(refused);
  // Input scripts are small; a directory, a pipe or a device is no script.
  std::string content;
  const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), 0x1000000u, content);
  Foundation::String error(file.refused() ? file.reason.c_str() : "the file cannot be read");
  if (file.read())
  {
    if (parse(content.data(), content.size(), error))
    {
      TESSEL_UI_SCRIPT_LOG(0, "Read " + scriptText(std::to_string(m_Entries.size())) + " input entries from '" + p_Path + "'");
      return true;
    }
  }
  TESSEL_UI_SCRIPT_LOG(3, "Could not read the input script '" + p_Path + "': " + error);
  return false;
}

uint32_t InputScript::deliverFrame(uint32_t p_Frame)
{
  uint32_t delivered = 0u;
  while (m_Next < m_Entries.size() && m_Entries[m_Next].frame <= p_Frame)
  {
    deliver(m_Entries[m_Next++]);
    ++delivered;
  }
  // A held stick is polled every frame, as the device reports it while it is pushed.
  if (Core::Globals::inputSystem != nullptr)
  {
    for (const HeldStick& stick : m_HeldSticks)
      Core::Globals::inputSystem->pushPolledEvent(stick.action, stick.x, stick.y);
  }
  return delivered;
}

void InputScript::setScreenSize(float p_Width, float p_Height)
{
  if (!(p_Width > 0.0f && p_Height > 0.0f) || !std::isfinite(p_Width) || !std::isfinite(p_Height))
    return;
  m_ScaleX = p_Width / kReferenceWidth;
  m_ScaleY = p_Height / kReferenceHeight;
}

InputScript::~InputScript()
{
  if (m_PadPluggedIn)
    Core::Win32InputDeviceHelper::setPlatformConnected(0u, false);
}

void InputScript::noteDevice(const std::string& p_Input)
{
  Core::Next::InputSystem* input = Core::Globals::inputSystem;
  if (input == nullptr)
    return;
  // Every key names its device, as the window's key and mouse events do: a script that starts on
  // the keyboard plays on the keyboard and mouse from its first key.
  input->setInputDeviceTypeUsedLast(isPadInput(p_Input) ? Core::Next::InputSystem::kControllerDevice
                                                    : Core::Next::InputSystem::kKeyboardAndMouseDevice);
}

void InputScript::reportUnknownName(const Entry& p_Entry, const std::string& p_Reason)
{
  const std::string key = std::to_string(int(p_Entry.kind)) + " " + p_Entry.name.c_str();
  if (std::find(m_ReportedNames.begin(), m_ReportedNames.end(), key) != m_ReportedNames.end())
    return;
  m_ReportedNames.push_back(key);
  TESSEL_UI_SCRIPT_LOG(2, "Input script line " + scriptText(std::to_string(p_Entry.line)) + " (frame " +
                              scriptText(std::to_string(p_Entry.frame)) + "): " + scriptText(p_Reason) +
                              " (later lines of the name are not reported)");
}

void InputScript::deliverPhoto(const Entry& p_Entry)
{
  namespace Sdk = Core::PhotoModeSdk;
  const Foundation::String frame = "Input script frame " + scriptText(std::to_string(p_Entry.frame)) + ": ";
  if (p_Entry.name == "stop")
  {
    if (Sdk::isSessionActive())
      TESSEL_UI_SCRIPT_LOG(0, frame + "the photo session ends");
    Sdk::stopSession();
    return;
  }
  if (p_Entry.name == "start")
  {
    if (Sdk::isSessionActive() || !Sdk::startSession())
    {
      TESSEL_UI_SCRIPT_LOG(0, frame + "no photo session: the game does not allow one now");
      return;
    }
    // The overlay lists the game's controls as the game set them up for this session.
    std::string controls;
    for (const Sdk::UserControlDesc& control : Sdk::getUserControls())
    {
      std::string value = "-";
      if (control.value != nullptr)
        value = control.type == Sdk::UserControlDesc::Type::Boolean ? (*static_cast<const bool*>(control.value) ? "on" : "off")
                                                                     : std::to_string(*static_cast<const float*>(control.value));
      controls += (controls.empty() ? "\"" : ", \"") + std::string(control.label) + "\" " + value;
    }
    TESSEL_UI_SCRIPT_LOG(0, frame + "the photo session starts with its controls " + scriptText(controls));
    return;
  }
  const uint32_t id = static_cast<uint32_t>(p_Entry.x);
  for (const Sdk::UserControlDesc& control : Sdk::getUserControls())
  {
    if (control.id != id)
      continue;
    const bool on = p_Entry.value != 0.0f;
    const float value = p_Entry.value;
    Sdk::changeUserControl(id, control.type == Sdk::UserControlDesc::Type::Boolean ? static_cast<const void*>(&on) : &value);
    return;
  }
  TESSEL_UI_SCRIPT_LOG(2, frame + "no photo control " + scriptText(std::to_string(id)) + " to set");
}

void InputScript::deliver(const Entry& p_Entry)
{
  switch (p_Entry.kind)
  {
  case Kind::kKey:
  {
    // A player presses keys: a word of a binding set that names no key is nothing to press.
    if (!Core::Next::InputBindingNames::namesAKey(p_Entry.name))
    {
      reportUnknownName(p_Entry, "key '" + std::string(p_Entry.name.c_str()) + "' names no key: it presses nothing");
      break;
    }
    noteDevice(p_Entry.name.c_str());
    // The debug windows hear the key first (and its character: the script's keys type as the
    // window's keys do); one they take is not the game's.
    const uint32_t code = Core::Next::InputSystem::getInputKeyCode(p_Entry.name);
    if (code != 0u && p_Entry.down)
      Core::InputCapture::offerCharacter(Core::InputCapture::characterOfKey(code));
    if (code == 0u || !Core::InputCapture::offerKey(code, p_Entry.down))
      pressInput(p_Entry.name, p_Entry.down);
    break;
  }
  case Kind::kCursor:
  {
    // The script's place in the reference space, as the window's pixel under it.
    const float x = p_Entry.pixels ? p_Entry.x : std::floor(p_Entry.x * m_ScaleX);
    const float y = p_Entry.pixels ? p_Entry.y : std::floor(p_Entry.y * m_ScaleY);
    if (Core::InputCapture::offerCursor(x, y))
    {
      Core::Cursor::notePosition(int(x), int(y));
      break;
    }
    if (Core::Globals::inputSystem != nullptr)
      Core::Globals::inputSystem->queueCursorEvent(x, y, x - float(Core::Cursor::getPositionX()), y - float(Core::Cursor::getPositionY()));
    Core::Cursor::notePosition(int(x), int(y));
    if (UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr())
      shapes->onCursorMoved(glm::vec2(x, y));
    System::setCursorPosition(glm::vec2(x, y));
    break;
  }
  case Kind::kWheel:
  {
    const Foundation::String input(p_Entry.value >= 0.0f ? "MouseWheelUp" : "MouseWheelDown");
    noteDevice(input.c_str());
    if (Core::InputCapture::offerWheel(p_Entry.value))
      break;
    if (Core::Globals::inputSystem != nullptr)
      Core::Globals::inputSystem->queueCursorWheelEvent(int32_t(p_Entry.value));
    for (int step = 0; step < int(std::fabs(p_Entry.value)); ++step)
    {
      pressInput(input, true);
      pressInput(input, false);
    }
    break;
  }
  case Kind::kButton:
    noteDevice("MouseLeft");
    if (Core::InputCapture::offerKey(Core::Next::InputSystem::getInputKeyCode(Foundation::String("MouseLeft")), p_Entry.down))
      break;
    pressInput(Foundation::String("MouseLeft"), p_Entry.down);
    if (UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr())
      p_Entry.down ? shapes->onDefaultButtonPressed() : shapes->onDefaultButtonReleased();
    break;
  case Kind::kAction:
    if (Core::Globals::inputSystem != nullptr)
    {
      const Foundation::Name32 action = Core::nameFromDataText(p_Entry.name.c_str());
      if (Core::Globals::inputSystem->getActionBindings().getActiveBindingSet().find(action) == nullptr)
        reportUnknownName(p_Entry, "the active bindings have no action '" + std::string(p_Entry.name.c_str()) +
                                       "': it is not delivered");
      Core::Globals::inputSystem->queueInputAction(action, 0u, p_Entry.value);
    }
    break;
  case Kind::kStick:
  {
    const Foundation::Name32 action = Core::nameFromDataText(p_Entry.name.c_str());
    // A stick is the pad's: pushing it makes the pad the device in use, and it drives only an
    // action the active bindings put on one of the pad's two sticks.
    noteDevice("pad_lstick");
    if (!isOnAStick(action))
    {
      reportUnknownName(p_Entry, "no stick of the pad drives '" + std::string(p_Entry.name.c_str()) +
                                     "' in the active bindings: nothing is pushed");
      break;
    }
    const auto held = std::find_if(m_HeldSticks.begin(), m_HeldSticks.end(),
                                   [action](const HeldStick& p_Stick) { return p_Stick.action == action; });
    if (p_Entry.x != 0.0f || p_Entry.y != 0.0f)
    {
      if (held != m_HeldSticks.end())
        *held = HeldStick{action, p_Entry.x, p_Entry.y};
      else
        m_HeldSticks.push_back(HeldStick{action, p_Entry.x, p_Entry.y});
    }
    else
    {
      // At rest: the state hears the stick come back once, then nothing more is polled.
      if (held != m_HeldSticks.end())
        m_HeldSticks.erase(held);
      if (Core::Globals::inputSystem != nullptr)
        Core::Globals::inputSystem->pushPolledEvent(action, 0.0f, 0.0f);
    }
    break;
  }
  case Kind::kFocus:
    if (Core::Application::hasInstance())
      Core::Application::getInstance()->onFocusChanged(p_Entry.down);
    break;
  case Kind::kPad:
    Core::Win32InputDeviceHelper::setPlatformConnected(0u, p_Entry.down);
    // The script's end leaves plugged in only what it plugged in itself.
    m_PadPluggedIn = p_Entry.down;
    break;
  case Kind::kPhoto:
    deliverPhoto(p_Entry);
    break;
  case Kind::kWindow:
    if (Core::Application::hasInstance())
      Core::Application::getInstance()->onWindowResized(uint32_t(p_Entry.x), uint32_t(p_Entry.y));
    break;
  case Kind::kEvent:
  {
    Core::Level* level = Core::LevelManager::getInstance()->getMainLevel();
    Core::GameObject* object = nullptr;
    // "<object>/<child>/...": the main level's object, then each child below the one before.
    const std::string path(p_Entry.object.c_str());
    const size_t first = path.find('/');
    const Foundation::Name32 top = Core::nameFromDataText(path.substr(0u, first).c_str());
    if (level != nullptr)
    {
      for (const Core::Ptr<Core::GameObject>& candidate : level->getObjects())
      {
        if (candidate->getName() == top)
        {
          object = candidate.get();
          break;
        }
      }
    }
    for (size_t start = first; object != nullptr && start != std::string::npos;)
    {
      const size_t next = path.find('/', start + 1u);
      const std::string child = path.substr(start + 1u, next == std::string::npos ? std::string::npos : next - start - 1u);
      object = object->getChildByName(Core::nameFromDataText(child.c_str()));
      start = next;
    }
    if (object == nullptr)
    {
      TESSEL_UI_SCRIPT_LOG(2, "Input script frame " + scriptText(std::to_string(p_Entry.frame)) + ": no object '" +
                                  p_Entry.object + "' in the main level for the event '" + p_Entry.name + "'");
      break;
    }
    // The content's events name the object they concern (a trader, a crafting station).
    // A value given after the object comes as the event's value argument.
    const Foundation::Name32 event = Core::nameFromDataText(p_Entry.name.c_str());
    if (p_Entry.argument.empty())
      object->fireEvent(event, new Core::ObjectEventArgs(object, object, 0u));
    else
      object->fireEvent(event, new Core::ObjectAnyEventArgs(object, object, p_Entry.argument, 0u));
    break;
  }
  }
}
} // namespace Tessel::UI
