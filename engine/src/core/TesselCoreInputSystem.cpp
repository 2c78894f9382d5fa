/*
 * Turns keys, mouse motion and pad inputs into what a game state receives: actions, polled x and y
 * values, key events and notices of a device change. Reports come in by name, scan code or key
 * code, are matched against the active binding set and fill queues; the deliver methods swap a
 * queue out and hand its entries to the state. Holds, taps and cooldowns advance with the seconds
 * given to advanceHeldActions. The tables further down translate between input names, key codes
 * and scan codes, and a waiting key-name callback captures presses ahead of the bindings.
 */
#include "TesselCoreInputSystem.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputBindingNames.h"
#include "TesselCoreStringTable.h"
#include "TesselUI3DShapeManager.h"

#include "TesselFoundationStringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <glm/geometric.hpp>
#include <map>
#include <mutex>
#include <set>

namespace Tessel::Core::Next
{
// Gesture input (the mouse's directional blocking) is off until a player's setting raises its
// sensitivity: a keyboard player blocks and parries by keys.
glm::vec2 InputSystem::ms_GestureSensitivity(0.0f, 0.0f);
// Scales the mouse look per axis in pushMouseLook, apart from the gesture sensitivity above; 1
// leaves the motion as measured.
glm::vec2 InputSystem::ms_GestureSensitivityPolled(1.0f, 1.0f);

bool InputSystem::getUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding) const
{
  auto found = m_Bindings.find(p_Binding);
  return found != m_Bindings.end() && found->second.xInverted;
}

bool InputSystem::getUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding) const
{
  auto found = m_Bindings.find(p_Binding);
  return found != m_Bindings.end() && found->second.yInverted;
}

// A result of 0 means no time-out: reportPress then queues the action on the way down, and
// getHoldSeconds falls back to one second.
float InputSystem::getUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding) const
{
  auto found = m_Timeouts.find(p_Binding);
  return found != m_Timeouts.end() ? found->second : 0.0f;
}

namespace
{
using InputImagery = std::map<Foundation::String, std::pair<Foundation::Name32, Foundation::Name32>>;
// Built on first use, so its place in the start-up order does not matter. Whoever touches the map
// must hold inputImageryLock for as long as the reference or an iterator is in use.
InputImagery& inputImagery()
{
  static InputImagery s_Imagery;
  return s_Imagery;
}
// The mutex is not recursive: code that holds it must not call setInputImagery, getInputImagery or
// clearInputImagery, which lock it themselves.
std::mutex& inputImageryLock()
{
  static std::mutex s_Lock;
  return s_Lock;
}

// A pad's input by its name in the binding sets.
bool isPadInputName(const Foundation::String& p_Input)
{
  // Searching backwards from position 0 can match at the start only, which makes this a prefix
  // test. It is case-sensitive.
  return p_Input.rfind("pad_", 0u) == 0u || p_Input.rfind("Controller", 0u) == 0u;
}
} // namespace

// An invalid image set removes the input's entry, so a lookup then reports no picture and not a
// blank one.
void InputSystem::setInputImagery(const Foundation::String& p_Input, Foundation::Name32 p_ImageSet, Foundation::Name32 p_Image)
{
  std::lock_guard<std::mutex> guard(inputImageryLock());
  if (p_ImageSet.valid())
    inputImagery()[p_Input] = {p_ImageSet, p_Image};
  else
    inputImagery().erase(p_Input);
}

// The entry is copied out under the lock. When nothing is found both outputs keep what the caller
// had in them.
bool InputSystem::getInputImagery(const Foundation::String& p_Input, Foundation::Name32& p_ImageSet, Foundation::Name32& p_Image)
{
  std::lock_guard<std::mutex> guard(inputImageryLock());
  const auto found = inputImagery().find(p_Input);
  if (found == inputImagery().end())
    return false;
  p_ImageSet = found->second.first;
  p_Image = found->second.second;
  return true;
}

void InputSystem::clearInputImagery()
{
  std::lock_guard<std::mutex> guard(inputImageryLock());
  inputImagery().clear();
}

// Looks for a picture in two steps: one set for the action itself, then the first of the action's
// inputs that belongs to the device in use and has one. The size and the flag do not affect the
// choice.
bool InputSystem::queryBindingImagery(Foundation::Name32 p_Action, Foundation::Name32& p_ImageSet, Foundation::Name32& p_Image,
                                      uint32_t p_ImagerySize, bool p_Flag) const
{
  const auto found = m_BindingImagery.find(p_Action);
  // An action's own picture wins whichever device is in use; the device is asked about for the
  // inputs below only.
  if (found != m_BindingImagery.end())
  {
    p_ImageSet = found->second.first;
    p_Image = found->second.second;
    return true;
  }
  const ActionBinding* binding = m_ActionBindings.getActiveBindingSet().find(p_Action);
  if (binding == nullptr)
    return false;
  const bool pad = isPadInUse();
  for (const Foundation::String& input : binding->inputs)
  {
    if (isPadInputName(input) == pad && getInputImagery(input, p_ImageSet, p_Image))
      return true;
  }
  return false;
}

bool InputSystem::generateBindingImageryTag(Foundation::Name32 p_Action, Foundation::String& p_Tag, uint32_t p_ImagerySize,
                                            float p_ImageScale) const
{
  Foundation::Name32 set;
  Foundation::Name32 image;
  if (!queryBindingImagery(p_Action, set, image, p_ImagerySize, false))
    return false;
  p_Tag = "<img image=" + set.getString() + ":" + image.getString() + " scale=" + Foundation::StringUtil::toString(p_ImageScale) + ">";
  return true;
}
} // namespace Tessel::Core::Next

namespace Tessel::Core::Globals
{
Next::InputSystem* inputSystem = nullptr;
} // namespace Tessel::Core::Globals

namespace Tessel::Core::Next
{
// Returns how many actions reached the state, not how many were queued.
uint32_t InputSystem::deliverQueuedActions(GameState* p_State)
{
  // Actions queued while delivering (an action queued again) wait for the next frame.
  std::vector<QueuedAction> queue;
  queue.swap(m_Queue);
  uint32_t delivered = 0u;
  for (const QueuedAction& queued : queue)
  {
    // The queue was already swapped out, so an action skipped here is dropped, not postponed. One
    // pressed during its cooldown has to be pressed again, and a null state empties the queue.
    if (p_State == nullptr || !m_ActionBindings.isActionDelivered(queued.action) || getActionIdCooldown(queued.action) > 0.0f)
      continue;
    p_State->onInputAction(queued.action, queued.flags, queued.value);
    ++delivered;
  }
  return delivered;
}

// Takes an input by name and feeds both routes: the key event queue, if the name has a key code,
// and the bindings. A press that a waiting callback can use goes to reportScancode instead and
// reaches neither.
void InputSystem::reportInput(const Foundation::String& p_Input, bool p_Down)
{
  if (p_Down && m_KeyNameCallback != nullptr)
  {
    if (const uint32_t scancode = getScancodeFromName(p_Input))
    {
      // This does not loop back: with a callback waiting, reportScancode hands it the press and
      // returns before it would call reportInput.
      reportScancode(scancode, true);
      return;
    }
  }
  if (const uint32_t keyCode = getInputKeyCode(p_Input))
    queueKeyEvent(keyCode, p_Down);
  reportBoundInput(p_Input, p_Down);
}

void InputSystem::reportBoundInput(const Foundation::String& p_Input, bool p_Down)
{
  // One key has several names: the menu writes the bindings' own ("E", "Mouse Left") into the
  // sets, the devices and other sets say "key_e" and "MouseLeft".
  const uint32_t scancode = getInputScancode(p_Input);
  const auto namesTheInput = [&p_Input, scancode](const Foundation::String& p_Bound) {
    // Different spellings meet at the scan code: "E" and "key_e" both give 18, "Mouse Left" and
    // "MouseLeft" both 300. An input without a scan code, such as a wheel step, matches by its
    // exact spelling; without the zero test, all such inputs would match one another.
    return p_Bound == p_Input || (scancode != 0u && getInputScancode(p_Bound) == scancode);
  };
  for (const ActionBinding& binding : m_ActionBindings.getActiveBindingSet().getBindings())
  {
    if (std::none_of(binding.inputs.begin(), binding.inputs.end(), namesTheInput))
      continue;
    // A direction key has set the polled direction and the action's value by itself, so the
    // trigger and the plain value below must not run for it as well.
    if (reportFourKeyInput(binding, namesTheInput, p_Down))
      continue;
    switch (binding.trigger)
    {
    case ActionTrigger::kPress:
      reportPress(binding, p_Down);
      break;
    case ActionTrigger::kRelease:
      // A release trigger fires however long the key was down; the tap time-out applies to press
      // triggers.
      if (!p_Down)
        queueInputAction(binding.action, 0u, 1.0f);
      break;
    case ActionTrigger::kHold:
      reportHold(binding, p_Down);
      break;
    }
    setActionValue(binding.action, p_Down ? 1.0f : 0.0f);
  }
}

void InputSystem::reportPress(const ActionBinding& p_Binding, bool p_Down)
{
  // An action with a tap time-out is a tap: it goes when the key comes up within the time-out.
  const float timeout = getUserInputActionEventBindingTimeout(p_Binding.action);
  // Without a time-out there is nothing to wait for, so the press queues the action at once and
  // the release does nothing.
  if (timeout <= 0.0f)
  {
    if (p_Down)
      queueInputAction(p_Binding.action, 0u, 1.0f);
    return;
  }
  const auto tap = m_Taps.find(p_Binding.action);
  // The press starts the clock at 0 and advanceHeldActions moves it on. A second press without a
  // release between starts it again.
  if (p_Down)
    m_Taps[p_Binding.action] = 0.0f;
  else if (tap != m_Taps.end())
  {
    // The limit is exclusive: with a time-out of 0.3, a release after 0.2 seconds queues the
    // action and one at 0.3 does not. The entry goes in both cases, so a late release leaves
    // nothing behind.
    if (tap->second < timeout)
      queueInputAction(p_Binding.action, 0u, 1.0f);
    m_Taps.erase(tap);
  }
}

// The press starts progress from nothing, and advanceHeldActions makes it grow and queues the
// action once complete. The release ends it, and queues the binding's cancel action if the hold
// had not completed and such an action is set.
void InputSystem::reportHold(const ActionBinding& p_Binding, bool p_Down)
{
  if (p_Down)
  {
    m_Holds[p_Binding.action] = HoldProgress{};
    return;
  }
  const auto hold = m_Holds.find(p_Binding.action);
  if (hold != m_Holds.end() && !hold->second.fired && p_Binding.canceledAction != Foundation::Name32::Blank)
    queueInputAction(p_Binding.canceledAction, 0u, 1.0f);
  // Let go before it completed, the held input's progress is back at rest, as a stick's is; a
  // completed hold's stays where it ended.
  if (hold != m_Holds.end() && !hold->second.fired)
    pushPolledEvent(p_Binding.action, 0.0f, 0.0f);
  // The entry goes last, since both tests above read its fired mark. While it exists,
  // advanceHeldActions treats the key as held.
  m_Holds.erase(p_Binding.action);
}

// Returns false when the input is none of the binding's four direction keys, and the caller then
// applies the binding's trigger. Held keys are kept as a bit mask per action, so a release leaves
// the other keys' share of the direction in place.
bool InputSystem::reportFourKeyInput(const ActionBinding& p_Binding, const std::function<bool(const Foundation::String&)>& p_NamesTheInput,
                                     bool p_Down)
{
  // Unbound slots are empty strings and are passed over, so that they cannot match an input.
  const auto way = std::find_if(p_Binding.fourKeys.begin(), p_Binding.fourKeys.end(),
                                [&p_NamesTheInput](const Foundation::String& p_Key) { return !p_Key.empty() && p_NamesTheInput(p_Key); });
  if (way == p_Binding.fourKeys.end())
    return false;
  // The keys held make the action's direction as a stick's throw would (up and right
  // positive), so the game's polled handling walks or looks the same way with either device.
  uint8_t& held = m_FourKeysHeld[p_Binding.action];
  // The slot's index is its bit: 0 is up, 1 left, 2 down and 3 right, as the signs in the
  // direction below show. A new order of slots would need those shifts changed too.
  const uint8_t bit = uint8_t(1u << size_t(way - p_Binding.fourKeys.begin()));
  held = p_Down ? uint8_t(held | bit) : uint8_t(held & ~bit);
  // Opposite keys cancel out: slots 0 and 3 held (0b1001) give (1, 1), while slots 0 and 2
  // (0b0101) give (0, 0).
  glm::vec2 direction(float((held >> 3) & 1u) - float((held >> 1) & 1u), float(held & 1u) - float((held >> 2) & 1u));
  // Two neighbouring keys have length 1.41 and are brought back to 1, about (0.71, 0.71), so a
  // diagonal is no stronger than a straight push.
  if (glm::length(direction) > 1.0f)
    direction = glm::normalize(direction);
  pushPolledEvent(p_Binding.action, direction.x, direction.y);
  // The value tells whether a key is held, not whether there is a direction: with two opposite
  // keys down it is 1 although the event carried (0, 0).
  setActionValue(p_Binding.action, held != 0u ? 1.0f : 0.0f);
  return true;
}

// Lists the actions in binding order, two blanks apart. An action appears when it has an interface
// text, is currently delivered and has a prompt for the device in use.
void InputSystem::generateBindingsLegendString(Foundation::String& p_Text, uint32_t p_ImagerySize, uint32_t,
                                               float p_ImageScale, uint32_t) const
{
  p_Text.clear();
  const StringMultiTable* tables = StringMultiTable::getInstancePtr();
  for (const ActionBinding& binding : m_ActionBindings.getActiveBindingSet().getBindings())
  {
    Foundation::String prompt;
    bool named = false;
    const Foundation::String label =
        tables != nullptr ? tables->getString(StringMultiTable::kInterfaceTable, binding.action, named) : Foundation::String();
    if (!named || !m_ActionBindings.isActionDelivered(binding.action) ||
        !generateBindingString(binding.action, prompt, p_ImagerySize, p_ImageScale, false, 1))
      continue;
    p_Text += (p_Text.empty() ? "" : "  ") + prompt + " " + label;
  }
}

float InputSystem::getHoldSeconds(Foundation::Name32 p_Action) const
{
  // A hold time of 0 or less (or none set) would complete before any progress is seen.
  const ActionBinding* binding = m_ActionBindings.getActiveBindingSet().find(p_Action);
  // The binding's own time comes first, then the action's time-out, then one second: a binding of
  // 0 with a time-out of 0.5 gives 0.5. The result is above zero, so callers can divide by it.
  const float seconds =
      binding != nullptr && binding->holdSeconds > 0.0f ? binding->holdSeconds : getUserInputActionEventBindingTimeout(p_Action);
  return seconds > 0.0f ? seconds : 1.0f;
}

// Puts the action's value and hold progress back to the start. The hold's entry stays, so a key
// still down begins to fill again at the next advance without a new press.
void InputSystem::resetActionIdProgress(Foundation::Name32 p_Action)
{
  m_ActionValues.erase(p_Action);
  const auto hold = m_Holds.find(p_Action);
  if (hold == m_Holds.end())
    return;
  // A reset is reported when some progress is really lost; a completed hold and one that has not
  // advanced yet go unreported. The share is capped at 1.
  if (!hold->second.fired && hold->second.seconds > 0.0f)
    CombatReport::holdReset(p_Action, std::min(hold->second.seconds / getHoldSeconds(p_Action), 1.0f));
  hold->second = HoldProgress{};
}

// Moves cooldowns, taps and holds on by one frame. Cooldowns go first, so a hold whose cooldown
// runs out in this step already gains progress in it. Negative time counts as 0 and cannot turn a
// timer back.
void InputSystem::advanceHeldActions(float p_Seconds)
{
  for (auto it = m_ActionCooldowns.begin(); it != m_ActionCooldowns.end();)
  {
    it->second -= std::max(p_Seconds, 0.0f);
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    it = it->second > 0.0f ? std::next(it) : m_ActionCooldowns.erase(it);
  }
  for (auto& tap : m_Taps)
    tap.second += std::max(p_Seconds, 0.0f);
  for (auto& [action, hold] : m_Holds)
  {
    // A completed hold waits for its release or a reset. During a cooldown progress stands still
    // but is not lost.
    if (hold.fired || getActionIdCooldown(action) > 0.0f)
      continue;
    hold.seconds += std::max(p_Seconds, 0.0f);
    // With a hold time of 1 and steps of 0.25 the state sees 0.25, 0.5, 0.75 and 1, and the fourth
    // step queues the action.
    const float progress = std::min(hold.seconds / getHoldSeconds(action), 1.0f);
    pushPolledEvent(action, progress, 0.0f);
    if (progress >= 1.0f)
    {
      // The mark keeps the action from being queued again in later frames while the key stays
      // down.
      hold.fired = true;
      queueInputAction(action, 0u, 1.0f);
    }
  }
}

// Tells the states of a new input device, from the top of the stack down until one returns true.
// The result says that a change was announced, not that a state handled it.
bool InputSystem::deliverInputDeviceChange(const std::vector<GameState*>& p_Stack)
{
  // An empty stack leaves the change unannounced, so it is still pending when a state exists.
  if (m_LastInputDeviceType == m_AnnouncedInputDeviceType || p_Stack.empty())
    return false;
  // Recorded ahead of the walk, so a state's handler that gets back here does not announce the
  // same change again.
  m_AnnouncedInputDeviceType = m_LastInputDeviceType;
  // A state's handling may push or pop states: walk a copy, top first.
  const std::vector<GameState*> stack(p_Stack);
  for (auto state = stack.rbegin(); state != stack.rend(); ++state)
  {
    if (*state != nullptr && (*state)->onInputDeviceChanged(m_LastInputDeviceType))
      break;
  }
  return true;
}

uint32_t InputSystem::deliverPolledEvents(GameState* p_State)
{
  std::vector<PolledEventData> queue;
  // The swap leaves events pushed by the state's handlers for the next delivery. Events taken out
  // but not delivered, for a null state or an action that is not active, are dropped.
  queue.swap(m_PolledQueue);
  uint32_t delivered = 0u;
  for (const PolledEventData& event : queue)
  {
    if (p_State == nullptr || !m_ActionBindings.isActionDelivered(event.action))
      continue;
    // The state reads the event it is handed, whatever was pushed after it this frame.
    m_PolledEvents[event.action] = event;
    p_State->onInputPushed(event.action, event.x);
    ++delivered;
  }
  return delivered;
}
} // namespace Tessel::Core::Next

namespace Tessel::Core
{
namespace
{
// The mapString is the fixed name that lookups and the text ids are built on, so changing one
// breaks bindings that use it. The localized name is the fallback shown when the string table has
// no text.
struct KeyName
{
  uint32_t code;
  const char* mapString;
  const char* localized;
};

// clang-format off
constexpr KeyName kKeyNames[] = {
  {1u, "ESCAPE", "Esc"}, {2u, "1", "1"}, {3u, "2", "2"}, {4u, "3", "3"}, {5u, "4", "4"}, {6u, "5", "5"},
  {7u, "6", "6"}, {8u, "7", "7"}, {9u, "8", "8"}, {10u, "9", "9"}, {11u, "0", "0"}, {12u, "MINUS", "-"},
  {13u, "EQUALS", "="}, {14u, "BACK", "Backspace"}, {15u, "TAB", "Tab"}, {16u, "Q", "Q"}, {17u, "W", "W"},
  {18u, "E", "E"}, {19u, "R", "R"}, {20u, "T", "T"}, {21u, "Y", "Y"}, {22u, "U", "U"}, {23u, "I", "I"},
  {24u, "O", "O"}, {25u, "P", "P"}, {26u, "LBRACKET", "["}, {27u, "RBRACKET", "]"}, {28u, "RETURN", "Enter"},
  {29u, "LCONTROL", "Ctrl"}, {30u, "A", "A"}, {31u, "S", "S"}, {32u, "D", "D"}, {33u, "F", "F"}, {34u, "G", "G"},
  {35u, "H", "H"}, {36u, "J", "J"}, {37u, "K", "K"}, {38u, "L", "L"}, {39u, "SEMICOLON", ";"},
  {40u, "APOSTROPHE", "'"}, {41u, "GRAVE", "`"}, {42u, "LSHIFT", "Shift"}, {43u, "BACKSLASH", "\\"},
  {44u, "Z", "Z"}, {45u, "X", "X"}, {46u, "C", "C"}, {47u, "V", "V"}, {48u, "B", "B"}, {49u, "N", "N"},
  {50u, "M", "M"}, {51u, "COMMA", ","}, {52u, "PERIOD", "."}, {53u, "SLASH", "/"}, {54u, "RSHIFT", "Right Shift"},
  {56u, "LMENU", "Alt"}, {57u, "SPACE", "Space"}, {58u, "CAPITAL", "Caps Lock"}, {59u, "F1", "F1"},
  {60u, "F2", "F2"}, {61u, "F3", "F3"}, {62u, "F4", "F4"}, {63u, "F5", "F5"}, {64u, "F6", "F6"}, {65u, "F7", "F7"},
  {66u, "F8", "F8"}, {67u, "F9", "F9"}, {68u, "F10", "F10"}, {157u, "RCONTROL", "Right Ctrl"},
  {184u, "RMENU", "Right Alt"}, {200u, "UP", "Up"}, {203u, "LEFT", "Left"}, {205u, "RIGHT", "Right"},
  {208u, "DOWN", "Down"},
  {238u, "MOUSE1", "LMB"}, {239u, "MOUSE2", "RMB"}, {240u, "MOUSE3", "MMB"}, {241u, "MOUSE4", "Mouse 4"},
  {242u, "MOUSE5", "Mouse 5"}, {243u, "MOUSE6", "Mouse 6"},
  {244u, "PAD_A", "A"}, {245u, "PAD_B", "B"}, {246u, "PAD_X", "X"}, {247u, "PAD_Y", "Y"}, {248u, "PAD_RB", "RB"},
  {249u, "PAD_LB", "LB"}, {250u, "PAD_LT", "LT"}, {251u, "PAD_RT", "RT"}, {252u, "PAD_UP", "D-Pad Up"},
  {253u, "PAD_DOWN", "D-Pad Down"}, {254u, "PAD_LEFT", "D-Pad Left"}, {255u, "PAD_RIGHT", "D-Pad Right"},
  {256u, "PAD_START", "Start"}, {257u, "PAD_BACK", "Back"}, {258u, "PAD_LSTICK", "Left Stick"},
  {259u, "PAD_RSTICK", "Right Stick"}, {260u, "PAD_LSTICK_UP", "Left Stick Up"},
  {261u, "PAD_LSTICK_DOWN", "Left Stick Down"}, {262u, "PAD_LSTICK_LEFT", "Left Stick Left"},
  {263u, "PAD_LSTICK_RIGHT", "Left Stick Right"}, {264u, "PAD_LTHUMB", "Left Thumb"},
  {265u, "PAD_RTHUMB", "Right Thumb"}, {266u, "PAD_GUIDE", "Guide"}, {267u, "PAD_TOUCH", "Touch Pad"},
  {268u, "PAD_RSTICK_UP", "Right Stick Up"}, {269u, "PAD_RSTICK_DOWN", "Right Stick Down"},
  {270u, "PAD_RSTICK_LEFT", "Right Stick Left"}, {271u, "PAD_RSTICK_RIGHT", "Right Stick Right"},
  {500u, "MWHEEL_UP", "Wheel Up"}, {501u, "MWHEEL_DOWN", "Wheel Down"},
};
// clang-format on

const KeyName* findKeyCode(uint32_t p_Code)
{
  // Returns null for a code the table leaves out, such as 55. A linear search is enough, and the
  // table's order carries no meaning beyond the first match.
  for (const KeyName& key : kKeyNames)
  {
    if (key.code == p_Code)
      return &key;
  }
  return nullptr;
}
} // namespace

Foundation::String InputSystem::getKeyMapString(uint32_t p_KeyCode)
{
  const KeyName* key = findKeyCode(p_KeyCode);
  return key != nullptr ? Foundation::String(key->mapString) : Foundation::String();
}

namespace
{
// The binding files' names of the pad ("KC_X360_PAD_" and these), by key code.
struct PadKeyName
{
  uint32_t code;
  const char* name;
};
// Several of these differ from the key map's own names: code 248 is RSHOULDER here and PAD_RB
// there.
constexpr PadKeyName kPadKeyNames[] = {
  {244u, "A"}, {245u, "B"}, {246u, "X"}, {247u, "Y"}, {248u, "RSHOULDER"}, {249u, "LSHOULDER"},
  {250u, "LTRIGGER"}, {251u, "RTRIGGER"}, {252u, "DPAD_UP"}, {253u, "DPAD_DOWN"}, {254u, "DPAD_LEFT"},
  {255u, "DPAD_RIGHT"}, {256u, "START"}, {257u, "BACK"}, {258u, "LTHUMB_PRESS"}, {259u, "RTHUMB_PRESS"},
  {260u, "LTHUMB_UP"}, {261u, "LTHUMB_DOWN"}, {262u, "LTHUMB_LEFT"}, {263u, "LTHUMB_RIGHT"},
  {268u, "RTHUMB_UP"}, {269u, "RTHUMB_DOWN"}, {270u, "RTHUMB_LEFT"}, {271u, "RTHUMB_RIGHT"},
};

// The comparison is exact and case-sensitive, with upper-case names in the table. No key has code
// 0, which leaves it free to mean not found.
uint32_t findMapString(const char* p_Name)
{
  for (const KeyName& key : kKeyNames)
  {
    if (std::strcmp(p_Name, key.mapString) == 0)
      return key.code;
  }
  return 0u;
}
} // namespace

uint32_t InputSystem::getKeyMapKeyCode(const Foundation::String& p_KeyMapString)
{
  // Binding files name keys "KC_" and the layout name ("KC_SPACE", "KC_MOUSE1"), pad keys
  // "KC_X360_PAD_" and the pad's own name.
  static const Foundation::String kPrefix("KC_");
  static const Foundation::String kPadPrefix("KC_X360_PAD_");
  // The pad prefix has to be tested first, because it begins with "KC_" too: the general branch
  // would look for "X360_PAD_A" and find nothing. "KC_X360_PAD_A" gives 244, "KC_SPACE" gives 57,
  // and so does plain "SPACE".
  if (p_KeyMapString.compare(0u, kPadPrefix.size(), kPadPrefix) == 0)
  {
    const char* name = p_KeyMapString.c_str() + kPadPrefix.size();
    for (const PadKeyName& key : kPadKeyNames)
    {
      if (std::strcmp(name, key.name) == 0)
        return key.code;
    }
    return 0u;
  }
  if (p_KeyMapString.compare(0u, kPrefix.size(), kPrefix) == 0)
    return findMapString(p_KeyMapString.c_str() + kPrefix.size());
  return findMapString(p_KeyMapString.c_str());
}

Foundation::String InputSystem::getKeyboardLocalizedName(uint32_t p_KeyCode)
{
  const KeyName* key = findKeyCode(p_KeyCode);
  if (key == nullptr)
    return Foundation::String();
  // The game language's name of the key ("ID_KC_" and its key-map name in the "Interface"
  // table), else the layout's own.
  const StringMultiTable* tables = StringMultiTable::getInstancePtr();
  const StringTable* table = tables != nullptr ? tables->getStringTable(StringMultiTable::kInterfaceTable) : nullptr;
  if (table != nullptr)
  {
    bool found = false;
    const Foundation::String id = Foundation::String("ID_KC_") + key->mapString;
    Foundation::String text = table->getString(Foundation::Name32(id.c_str()), found);
    if (found)
      return text;
  }
  return Foundation::String(key->localized);
}
} // namespace Tessel::Core

namespace Tessel::Core::Next
{
float InputSystem::getMouseUnitsPerPixel()
{
  // A share of the window's height, so that one gesture counts alike at every window size:
  // kMouseLookPixelsPerUnit of a 180-pixel window give a stick's full throw. The screen the UI
  // was last drawn at is the window's picture (a headless run's size).
  float height = float(Application::kDefaultWindowHeight);
  // Until something was drawn the screen may have no height. The default window height then stays,
  // which also keeps the division below away from zero.
  if (const UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr(); shapes != nullptr && shapes->getScreenSize().y > 0.0f)
    height = shapes->getScreenSize().y;
  // The height is in the divisor, so at twice the height one pixel counts half as much and a
  // motion across the same share of the window gives the same value.
  return kMouseLookReferenceHeight / (height * kMouseLookPixelsPerUnit);
}

CursorEventArgs InputSystem::toStateCursorEvent(const CursorEventArgs& p_Moved)
{
  // The place stays in window pixels; the motion is the share of the window it crossed, as the
  // engine hands it to the game states, so that a drag across the window turns a look alike at
  // every window size.
  glm::vec2 size{float(Application::kDefaultWindowWidth), float(Application::kDefaultWindowHeight)};
  // Both sides must be known, otherwise the default size is used for both. On a window 1280 wide,
  // a motion of 128 pixels becomes 0.1.
  if (const UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr();
      shapes != nullptr && shapes->getScreenSize().x > 0.0f && shapes->getScreenSize().y > 0.0f)
    size = shapes->getScreenSize();
  return CursorEventArgs{p_Moved.x, p_Moved.y, p_Moved.deltaX / size.x, p_Moved.deltaY / size.y};
}

void InputSystem::pushMouseLook(float p_DeltaX, float p_DeltaY)
{
  // A free cursor points at the screen; only the locked one (the game's view) turns the camera.
  if (!Cursor::isLocked() || (p_DeltaX == 0.0f && p_DeltaY == 0.0f))
    return;
  const float scale = getMouseUnitsPerPixel();
  const glm::vec2 value(p_DeltaX * scale * ms_GestureSensitivityPolled.x, p_DeltaY * scale * ms_GestureSensitivityPolled.y);
  for (const ActionBinding& binding : m_ActionBindings.getActiveBindingSet().getBindings())
  {
    // The mouse as a look axis is matched by its exact input name; the looser matching of
    // reportBoundInput is for keys and buttons.
    if (std::find(binding.inputs.begin(), binding.inputs.end(), Foundation::String(kMouseInput)) != binding.inputs.end())
      pushPolledEvent(binding.action, value.x, value.y);
  }
}

// Hands out cursor, wheel and key events in the order they were queued. A key press goes to a
// waiting capture first, then to the conversation, then to the state and the general key handling.
// Returns the number of presses the conversation took, not of events delivered.
uint32_t InputSystem::deliverQueuedKeyEvents(GameState* p_State)
{
  // The mouse's movement of a frame is what the window reported since the last delivery.
  m_PreviousMouseAxes = m_MouseAxes;
  // Keys queued while delivering wait for the next frame.
  std::vector<QueuedKey> queue;
  queue.swap(m_KeyQueue);
  uint32_t taken = 0u;
  for (const QueuedKey& key : queue)
  {
    if (key.kind == QueuedKey::kCursor)
    {
      // The axes follow the cursor's place, not its motion, so after several moves in one frame
      // the last place stands, to be compared with the one saved at the top.
      m_MouseAxes = glm::vec2(key.cursor.x, key.cursor.y) * getMouseUnitsPerPixel();
      if (p_State != nullptr)
      {
        const CursorEventArgs moved = toStateCursorEvent(key.cursor);
        p_State->onEventCursorMoved(&moved);
      }
      // This takes the motion in pixels, not the window shares in the state's copy, because
      // pushMouseLook does its own scaling. It runs without a state too.
      pushMouseLook(key.cursor.deltaX, key.cursor.deltaY);
      continue;
    }
    if (key.kind == QueuedKey::kWheel)
    {
      const CursorWheelEventArgs wheel{key.wheelSteps};
      if (p_State != nullptr)
        p_State->onEventCursorWheelMoved(&wheel);
      continue;
    }
    // The set is tested as well because the callback may be gone by the time the captured key
    // comes up.
    if (m_KeyNameCallback != nullptr || !m_CapturedKeys.empty())
    {
      // A key going down while a capture waits is the capture's, and so is its release.
      const uint32_t scancode = scancodeOfKeyCode(key.keyCode);
      // A key without a scan code cannot be named to the callback, so a wheel step such as 500
      // passes on to the state during a capture.
      if (key.down && m_KeyNameCallback != nullptr && scancode != 0u)
      {
        // Noted before the callback runs, so that the matching release is swallowed below and the
        // state does not see a key come up that it never saw go down.
        m_CapturedKeys.insert(key.keyCode);
        reportScancode(scancode, true);
        continue;
      }
      if (!key.down && m_CapturedKeys.erase(key.keyCode) != 0u)
        continue;
    }
    // The conversation is offered presses only; the release of a key it took still goes on to the
    // state.
    if (key.down && ConversationManager::getInstance()->onKeyEvent(key.keyCode))
    {
      ++taken;
      continue;
    }
    if (p_State != nullptr)
      p_State->onKeyEvent(key.keyCode, key.down);
    Core::InputSystem::processKeyEvent(p_State, key.keyCode, key.down);
  }
  return taken;
}

namespace
{
// The pad's inputs that the binding sets name otherwise than the key map does.
struct PadAlias
{
  const char* input;
  const char* keyMap;
};
// These spellings are absent from the key map, so without a row here they would give code 0.
// Inputs are compared in upper case: "pad_l3" becomes PAD_LTHUMB, code 264.
constexpr PadAlias kPadAliases[] = {
  {"PAD_LSHOULDER", "PAD_LB"}, {"PAD_RSHOULDER", "PAD_RB"}, {"PAD_LS", "PAD_LTHUMB"},   {"PAD_L3", "PAD_LTHUMB"},
  {"PAD_RS", "PAD_RTHUMB"},  {"PAD_R3", "PAD_RTHUMB"},     {"PAD_RIGHT_STICK", "PAD_RSTICK"}, {"PAD_LEFT_STICK", "PAD_LSTICK"},
  {"PAD_SELECT", "PAD_BACK"},
};
} // namespace

// Turns a binding set's input name into a device key code, 0 if unknown, whatever its letter case.
// Aliases and mouse names are tried first, then the "KEY_" and "PAD_DPAD_" prefixes, and what
// remains is looked up as it stands.
uint32_t InputSystem::getInputKeyCode(const Foundation::String& p_Input)
{
  std::string name(p_Input.c_str());
  std::string upper(name);
  // The unsigned char parameter matters: toupper is undefined for a negative char, which a byte
  // beyond ASCII can be.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char p_Char) { return char(std::toupper(p_Char)); });
  for (const PadAlias& alias : kPadAliases)
  {
    if (upper == alias.input)
      return Core::InputSystem::getKeyMapKeyCode(alias.keyMap);
  }
  if (upper == "MOUSE_LEFT" || upper == "MOUSELEFT")
    return Core::InputSystem::getKeyMapKeyCode("MOUSE1");
  if (upper == "MOUSE_RIGHT" || upper == "MOUSERIGHT")
    return Core::InputSystem::getKeyMapKeyCode("MOUSE2");
  if (upper == "MOUSE_MIDDLE" || upper == "MOUSEMIDDLE")
    return Core::InputSystem::getKeyMapKeyCode("MOUSE3");
  if (upper == "MOUSEWHEELUP")
    return Core::InputSystem::getKeyMapKeyCode("MWHEEL_UP");
  if (upper == "MOUSEWHEELDOWN")
    return Core::InputSystem::getKeyMapKeyCode("MWHEEL_DOWN");
  const std::string keyPrefix("KEY_");
  if (upper.compare(0u, keyPrefix.size(), keyPrefix) == 0)
    return Core::InputSystem::getKeyMapKeyCode(Foundation::String(upper.substr(keyPrefix.size()).c_str()));
  const std::string dpadPrefix("PAD_DPAD_");
  // The key map has no "DPAD" in its names, so "pad_dpad_up" is looked up as "PAD_UP" and gives
  // 252.
  if (upper.compare(0u, dpadPrefix.size(), dpadPrefix) == 0)
    return Core::InputSystem::getKeyMapKeyCode(Foundation::String(("PAD_" + upper.substr(dpadPrefix.size())).c_str()));
  return Core::InputSystem::getKeyMapKeyCode(Foundation::String(upper.c_str()));
}

namespace
{
struct ScancodeName
{
  uint32_t code;
  const char* name;
};
// Keyboard keys have the same numbers as their key codes; mouse buttons start at 300 and the pad
// at 400. Names are matched exactly, blanks and letter case included.
constexpr ScancodeName kScancodeNames[] = {
  {1u, "Escape"}, {2u, "1"}, {3u, "2"}, {4u, "3"}, {5u, "4"}, {6u, "5"}, {7u, "6"}, {8u, "7"}, {9u, "8"},
  {10u, "9"}, {11u, "0"}, {12u, "Minus"}, {13u, "Equals"}, {14u, "Backspace"}, {15u, "Tab"}, {16u, "Q"},
  {17u, "W"}, {18u, "E"}, {19u, "R"}, {20u, "T"}, {21u, "Y"}, {22u, "U"}, {23u, "I"}, {24u, "O"}, {25u, "P"},
  {28u, "Return"}, {29u, "LControl"}, {30u, "A"}, {31u, "S"}, {32u, "D"}, {33u, "F"}, {34u, "G"}, {35u, "H"},
  {36u, "J"}, {37u, "K"}, {38u, "L"}, {42u, "LShift"}, {44u, "Z"}, {45u, "X"}, {46u, "C"}, {47u, "V"},
  {48u, "B"}, {49u, "N"}, {50u, "M"}, {54u, "RShift"}, {56u, "LAlt"}, {57u, "Space"}, {59u, "F1"}, {60u, "F2"},
  {61u, "F3"}, {62u, "F4"}, {63u, "F5"}, {64u, "F6"}, {65u, "F7"}, {66u, "F8"}, {67u, "F9"}, {68u, "F10"},
  {101u, "Application"}, {200u, "Up"}, {203u, "Left"}, {205u, "Right"}, {208u, "Down"}, {227u, "LWin"},
  {231u, "RWin"}, {300u, "Mouse Left"}, {301u, "Mouse Right"}, {302u, "Mouse Middle"},
  {400u, "Controller BtnA"}, {401u, "Controller BtnB"}, {402u, "Controller BtnX"}, {403u, "Controller BtnY"},
  {404u, "Controller Back"}, {405u, "Controller Guide"}, {406u, "Controller Start"},
  {407u, "Controller StickL Press"}, {408u, "Controller StickR Press"}, {409u, "Controller ShoulderL"},
  {410u, "Controller ShoulderR"}, {411u, "Controller DPad Up"}, {412u, "Controller DPad Down"},
  {413u, "Controller DPad Left"}, {414u, "Controller DPad Right"}, {415u, "Controller TriggerL"},
  {416u, "Controller TriggerR"}, {417u, "Controller StickL Up"}, {418u, "Controller StickL Down"},
  {419u, "Controller StickL Left"}, {420u, "Controller StickL Right"}, {421u, "Controller StickR Up"},
  {422u, "Controller StickR Down"}, {423u, "Controller StickR Left"}, {424u, "Controller StickR Right"},
  {425u, "Controller StickL"}, {426u, "Controller StickR"},
};

Foundation::String localizedInputName(const Foundation::String& p_Name)
{
  if (p_Name.empty())
    return Foundation::String();
  // A direction row's four keys ("W@A@S@D") read as their names, blank-separated.
  if (p_Name.find('@') != Foundation::String::npos)
    return InputBindingNames::displayName(p_Name);
  // "Mouse Left" is looked up as "ID_VK_Mouse_Left". Without a table or an entry the name itself
  // is shown.
  Foundation::String id = "ID_VK_" + p_Name;
  std::replace(id.begin(), id.end(), ' ', '_');
  const StringMultiTable* tables = StringMultiTable::getInstancePtr();
  const StringTable* table = tables != nullptr ? tables->getStringTable(StringMultiTable::kInterfaceTable) : nullptr;
  bool found = false;
  const Foundation::String text = table != nullptr ? table->getString(Foundation::Name32(id.c_str()), found) : Foundation::String();
  return found ? text : p_Name;
}
} // namespace

uint32_t InputSystem::scancodeOfKeyCode(uint32_t p_KeyCode)
{
  // The devices' key codes (Core::InputSystem) name keyboard keys by the same numbers; the
  // mouse buttons and the pad have their own.
  struct Mapped
  {
    uint32_t keyCode;
    uint32_t scancode;
  };
  static constexpr Mapped kMapped[] = {
    {238u, 300u}, {239u, 301u}, {240u, 302u}, {244u, 400u}, {245u, 401u}, {246u, 402u}, {247u, 403u},
    {248u, 410u}, {249u, 409u}, {250u, 415u}, {251u, 416u}, {252u, 411u}, {253u, 412u}, {254u, 413u},
    {255u, 414u}, {256u, 406u}, {257u, 404u}, {260u, 417u}, {261u, 418u}, {262u, 419u}, {263u, 420u},
    {264u, 407u}, {265u, 408u}, {266u, 405u}, {268u, 421u}, {269u, 422u}, {270u, 423u}, {271u, 424u},
  };
  for (const Mapped& mapped : kMapped)
  {
    if (mapped.keyCode == p_KeyCode)
      return mapped.scancode;
  }
  // A keyboard code keeps its number only if the scan code table names it: 18 stays 18, while 39,
  // a key without a name there, gives 0. The bound keeps device codes from being read as scan
  // codes, so the fourth mouse button, 241, gives 0.
  return p_KeyCode < 238u && !getScancodeName(p_KeyCode).empty() ? p_KeyCode : 0u;
}

Foundation::String InputSystem::getScancodeName(uint32_t p_Code)
{
  for (const ScancodeName& entry : kScancodeNames)
  {
    if (entry.code == p_Code)
      return entry.name;
  }
  return Foundation::String();
}

uint32_t InputSystem::getScancodeFromName(const Foundation::String& p_Name)
{
  for (const ScancodeName& entry : kScancodeNames)
  {
    if (p_Name == entry.name)
      return entry.code;
  }
  return 0u;
}

// Reduces the spellings of an input to one number, so that names can be compared: "Controller
// BtnA" is found directly as 400, and "pad_a" gets there through key code 244. The direct names
// come first because some, such as "Mouse Left", are unknown to getInputKeyCode. An unknown input
// and a key without a scan code both give 0.
uint32_t InputSystem::getInputScancode(const Foundation::String& p_Input)
{
  if (p_Input.empty())
    return 0u;
  if (const uint32_t scancode = getScancodeFromName(p_Input))
    return scancode;
  const uint32_t keyCode = getInputKeyCode(p_Input);
  return keyCode != 0u ? scancodeOfKeyCode(keyCode) : 0u;
}

// A press during a capture belongs to the callback alone. A release, or a press with no callback
// waiting, goes on to the bindings under the code's name; a code without a name is dropped.
void InputSystem::reportScancode(uint32_t p_Code, bool p_Down)
{
  const Foundation::String name = getScancodeName(p_Code);
  if (p_Down && m_KeyNameCallback != nullptr)
  {
    // Called through a copy, since the callback may replace the member while it runs. It stays
    // installed for another key when it returns false.
    const KeyNameCallback callback = m_KeyNameCallback;
    // A callback that installs another one for the next key keeps that one.
    if (callback(p_Code, name.c_str()) && m_KeyNameCallback == callback)
      m_KeyNameCallback = nullptr;
    return;
  }
  if (!name.empty())
    reportInput(name, p_Down);
}

void InputSystem::reportKeyCode(uint32_t p_KeyCode, bool p_Down)
{
  const uint32_t scancode = scancodeOfKeyCode(p_KeyCode);
  const Foundation::String name = scancode != 0u ? getScancodeName(scancode) : Foundation::String();
  queueKeyEvent(p_KeyCode, p_Down);
  // The key event is queued in any case, because deliverQueuedKeyEvents is what passes it to a
  // waiting callback. The bindings get nothing while a callback waits or a captured key has not
  // come up, so choosing a new key does not also trigger its action.
  if (!name.empty() && m_KeyNameCallback == nullptr && m_CapturedKeys.empty())
    reportBoundInput(name, p_Down);
}

Foundation::String InputSystem::getKeyboardLocalizedNameFromName(const Foundation::String& p_Name, BindingImagerySize,
                                                                 float)
{
  return localizedInputName(p_Name);
}

Foundation::String InputSystem::getControllerLocalizedNameFromName(const Foundation::String& p_Name, BindingImagerySize,
                                                                   float p_Scale)
{
  // A button the binding imagery pictures shows its picture, as the pad's own prompts do; the
  // sticks and the buttons without one keep their names. The imagery knows the binding sets'
  // inputs ("pad_x"), the page its own names ("Controller BtnX"): one button has one scan code.
  const uint32_t scancode = getInputScancode(p_Name);
  // A row of joined keys has no single picture, and without a scan code there is nothing to
  // compare, so both go straight to the text.
  if (scancode != 0u && p_Name.find('@') == Foundation::String::npos)
  {
    // Held for the whole walk, as the map may change on another thread. getInputScancode takes no
    // lock, which is why it can be called inside.
    std::lock_guard<std::mutex> guard(inputImageryLock());
    for (const auto& [input, imagery] : inputImagery())
    {
      // "pad_x" and "Controller BtnX" both give 402, so a picture stored under one name is found
      // by the other. With several matches the first in the map's sorted order is used.
      if (getInputScancode(input) == scancode)
        return "<img image=" + imagery.first.getString() + ":" + imagery.second.getString() +
               " scale=" + Foundation::StringUtil::toString(p_Scale) + ">";
    }
  }
  return localizedInputName(p_Name);
}
} // namespace Tessel::Core::Next
