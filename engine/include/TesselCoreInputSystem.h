#pragma once
// The action-input system: per-binding axis inversion of poll bindings, hold timeouts of
// action bindings, and the gesture sensitivities.

#include "TesselCoreActionBindings.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <map>
#include <set>
#include <vector>

namespace Tessel::Core
{
class GameState;

// The key-driven input system's records.
class InputSystem
{
public:
  struct KeyBinding
  {
    uint32_t key = 0u;
    uint32_t action = 0u;
  };

  // Key codes: keyboard keys by their scan code (1 escape, 2..11 the digit row, 16.. the
  // letters, 57 space), 238..243 the mouse buttons, 244..271 the gamepad, 500 and 501 the
  // wheel. The key-map string is a key's name in layout files ("SPACE", "MOUSE1", "PAD_A");
  // the localised name is the one prompts show.
  static Foundation::String getKeyMapString(uint32_t p_KeyCode);
  // 0 for a string that names no key.
  static uint32_t getKeyMapKeyCode(const Foundation::String& p_KeyMapString);
  // Empty for an unknown key code.
  static Foundation::String getKeyboardLocalizedName(uint32_t p_KeyCode);

  // Virtual keys (the key-driven game state's numbering) bound to key codes. A virtual key
  // may be bound to several key codes (a keyboard key and a pad button) and a key code may
  // drive several virtual keys. The modifier flags name keys that must be held as well (1 a
  // Shift key, 4 a Control key, 256 the left trigger, 512 the right trigger). The first flag
  // lets a held key repeat its press; the other two are kept with the binding for the state.
  struct VirtualKeyBinding
  {
    uint32_t keyCode = 0u;
    uint32_t modifier = 0u;
    bool flag1 = false;
    bool flag2 = false;
    bool flag3 = false;
  };
  using VirtualKeyMapping = std::multimap<uint32_t, VirtualKeyBinding>;
  static void resetVirtualKeyMapping() { ms_VirtualKeys.clear(); }
  // Binding a virtual key again to the same key code replaces that binding; any other key
  // code is one more binding of the virtual key.
  static void setVirtualKey(uint32_t p_VirtualKey, uint32_t p_KeyCode, uint32_t p_Modifier, bool p_Flag1, bool p_Flag2,
                            bool p_Flag3);
  // A binding built outside the live mapping (a preview of a binding set).
  struct MappedKey
  {
    uint32_t virtualKey = 0u;
    VirtualKeyBinding binding;
  };
  using MappedKeys = FixedArray<MappedKey, uint32_t, 128u>;
  // The same binding into the array instead of the live mapping: a virtual key bound again
  // to the same key code replaces its entry; a full array takes no more (false).
  static bool setVirtualKey(MappedKeys& p_Keys, uint32_t p_VirtualKey, uint32_t p_KeyCode, uint32_t p_Modifier,
                            bool p_Flag1, bool p_Flag2, bool p_Flag3);
  // The virtual key's first binding; null when the virtual key is not bound.
  static const VirtualKeyBinding* getVirtualKeyBinding(uint32_t p_VirtualKey)
  {
    const auto found = ms_VirtualKeys.find(p_VirtualKey);
    return found != ms_VirtualKeys.end() ? &found->second : nullptr;
  }
  static const VirtualKeyMapping& getVirtualKeyMapping() { return ms_VirtualKeys; }

  // Held keys: 1.0 while a key (by key code) or a virtual key is down, 0 otherwise. Both
  // arrays always hold kStatusCount entries.
  static constexpr uint32_t kStatusCount = 512u;
  using StatusArray = FixedArray<float, uint32_t, kStatusCount>;
  static const StatusArray& getKeyStatusArray() { return statusArrays().keys; }
  static const StatusArray& getVirtualKeyStatusArray() { return statusArrays().virtualKeys; }
  // Forgets every pressed key: a key down now reports its press again only after its
  // release, and a release of a key pressed before is not reported.
  static void resetPressedKeyRegistry();
  // Recomputes the virtual-key statuses from the held keys through the live mapping.
  static void updateVirtualKeyStatusArray();
  // Seconds the longest held of the keys that drive the virtual key has been down (0 when
  // none is). Restarting it lets those keys count from now on, their repeats kept in step.
  static float getVirtualKeyHoldTime(uint32_t p_VirtualKey);
  static void resetVirtualKeyHoldTime(uint32_t p_VirtualKey);

  // A device key pressed or released, handed to the state's key slots: one press or release
  // per virtual key the key drives (its modifiers held), or one with virtual key 0 when it
  // drives none. A release within the click time-out of its press is also a click.
  static void processKeyEvent(GameState* p_State, uint32_t p_KeyCode, bool p_Down);
  // Time passes for the held keys: a held key whose binding repeats sends repeat presses,
  // the first after the initial repeat time-out, then one per successive repeat time-out.
  static void updateHeldKeys(GameState* p_State, float p_Seconds);
  // A click of the key that clicked last, within this time-out (milliseconds) after it, is
  // also a double click (GameState::onEventKeyDoubleClicked); the third click starts anew.
  static void setDoubleClickTimeOut(uint32_t p_Milliseconds) { ms_DoubleClickTimeOut = p_Milliseconds; }
  static uint32_t getDoubleClickTimeOut() { return ms_DoubleClickTimeOut; }

private:
  static inline uint32_t ms_DoubleClickTimeOut = 500u;
  static inline uint32_t ms_LastClickKey = 0u;
  static inline float ms_SecondsSinceLastClick = 0.0f;
  struct StatusArrays
  {
    StatusArrays();
    StatusArray keys;
    StatusArray virtualKeys;
  };
  static StatusArrays& statusArrays();
  struct HeldKey
  {
    float heldSeconds = 0.0f;
    float nextRepeatSeconds = 0.0f;
  };
  static inline std::map<uint32_t, HeldKey> ms_HeldKeys;
  static inline VirtualKeyMapping ms_VirtualKeys;
};
} // namespace Tessel::Core

namespace Tessel::Core
{
class GameState;
}

namespace Tessel::Core::Next
{
// One polled action of a frame: the action, its flags byte (bit 1 the engine's second flag)
// and its two-axis value (buttons use x alone).
struct PolledEventData
{
  Foundation::Name32 action;
  uint8_t flags = 0u;
  float x = 0.0f;
  float y = 0.0f;
};

// The engine's evaluation of one action binding for a frame; the stand-in counts the
// evaluations and leaves the action's value as the input set it.
class UserInputActionEvent
{
public:
  bool check(float p_TimeStep, uint32_t p_Frame, float p_Time)
  {
    ++m_CheckCount;
    m_LastFrame = p_Frame;
    m_LastTimeStep = p_TimeStep;
    m_LastTime = p_Time;
    return true;
  }
  uint32_t getCheckCount() const { return m_CheckCount; }
  uint32_t getLastFrame() const { return m_LastFrame; }
  float getLastTimeStep() const { return m_LastTimeStep; }
  float getLastTime() const { return m_LastTime; }
  // The game marks a held action whose completion it could carry out now (the flag after the
  // binding's bound flag); the stand-in keeps it for the game to read back.
  void setHoldReady(bool p_Ready) { m_HoldReady = p_Ready; }
  bool isHoldReady() const { return m_HoldReady; }

private:
  bool m_HoldReady = false;
  uint32_t m_CheckCount = 0u;
  uint32_t m_LastFrame = 0u;
  float m_LastTimeStep = 0.0f;
  float m_LastTime = 0.0f;
};

class InputSystem
{
public:
  // ---- Action binding sets (TesselCoreActionBindings.h) ----
  bool setActiveInputActionBindingSet(Foundation::Name32 p_Name, bool p_ResetInputs, bool p_KeepSwitches)
  {
    return m_ActionBindings.setActiveInputActionBindingSet(p_Name, p_ResetInputs, p_KeepSwitches);
  }
  bool setActiveInputActionBindingSet(const rapidjson::Value& p_Document, Foundation::Name32 p_Name, bool p_ResetInputs,
                                      bool p_KeepSwitches)
  {
    return m_ActionBindings.setActiveInputActionBindingSet(p_Document, p_Name, p_ResetInputs, p_KeepSwitches);
  }
  void setActionIdCategoryEnabled(Foundation::Name32 p_Category, bool p_Enabled)
  {
    m_ActionBindings.setActionIdCategoryEnabled(p_Category, p_Enabled);
  }
  void setActionIdEnabled(Foundation::Name32 p_Action, bool p_Enabled) { m_ActionBindings.setActionIdEnabled(p_Action, p_Enabled); }
  void setAllActionIdCategoriesEnabled(bool p_Enabled) { m_ActionBindings.setAllActionIdCategoriesEnabled(p_Enabled); }
  const ActionBindingState& getActionBindings() const { return m_ActionBindings; }
  // The text that names the inputs bound to the action in the active set for the device in
  // use (InputBindingNames: "E", "Esc", "Right mouse button"; a pad button by its image of the
  // binding imagery at the image scale, else by its name), several joined by " / "; the other
  // device's inputs when the device in use has none bound. False, with the text left, when the
  // action has no input. The imagery size, flag and mode choose among the engine's embedded
  // key images, of which the stand-in has one size.
  bool generateBindingString(Foundation::Name32 p_Action, Foundation::String& p_Text, uint32_t p_ImagerySize,
                             float p_ImageScale, bool p_Flag, int32_t p_Mode) const;

  // The same for the keyboard's and mouse's inputs alone, by name.
  bool generateKeyboardBindingString(Foundation::Name32 p_Action, Foundation::String& p_Text) const;

  // The legend of what can be pressed now: for every action of the active set that is
  // delivered (category and id enabled), bound to an input and named in the "Interface"
  // string table, its binding string and that text, joined by two blanks. The imagery sizes,
  // scale and mode choose the engine's key images, which the text form does not use.
  void generateBindingsLegendString(Foundation::String& p_Text, uint32_t p_ImagerySize, uint32_t p_SecondSize,
                                    float p_ImageScale, uint32_t p_Mode) const;

  // The colour the platform gives the button bound to the action, and the button's image
  // (image set and image) at an imagery size; false when the action has none. The stand-in
  // keeps what setBindingPlatformColor sets; the image is the one setBindingImagery gave the
  // action, else that of the first input bound to the action in the active set that belongs
  // to the device in use (a pad's inputs while the pad is, the keyboard's and mouse's else)
  // and has an image (setInputImagery; the UI library gives them as it loads image sets).
  bool generateBindingPlatformColor(Foundation::Name32 p_Action, glm::vec4& p_Color) const
  {
    const auto found = m_BindingColors.find(p_Action);
    if (found == m_BindingColors.end())
      return false;
    p_Color = found->second;
    return true;
  }
  void setBindingPlatformColor(Foundation::Name32 p_Action, const glm::vec4& p_Color) { m_BindingColors[p_Action] = p_Color; }
  bool queryBindingImagery(Foundation::Name32 p_Action, Foundation::Name32& p_ImageSet, Foundation::Name32& p_Image,
                           uint32_t p_ImagerySize, bool p_Flag) const;
  void setBindingImagery(Foundation::Name32 p_Action, Foundation::Name32 p_ImageSet, Foundation::Name32 p_Image)
  {
    m_BindingImagery[p_Action] = {p_ImageSet, p_Image};
  }
  // The text's image tag of the action's binding imagery, "<img image=<set>:<image>
  // scale=<scale>>"; false, with the tag left, when the action has none.
  bool generateBindingImageryTag(Foundation::Name32 p_Action, Foundation::String& p_Tag, uint32_t p_ImagerySize,
                                 float p_ImageScale) const;
  // The image (image set and image) that shows one input, by the input's name in the binding
  // sets ("pad_a", "key_e"); shared by every input system. A blank set forgets the input.
  static void setInputImagery(const Foundation::String& p_Input, Foundation::Name32 p_ImageSet, Foundation::Name32 p_Image);
  static bool getInputImagery(const Foundation::String& p_Input, Foundation::Name32& p_ImageSet, Foundation::Name32& p_Image);
  static void clearInputImagery();

  // Actions queued for delivery: by the game (queueInputAction; the flag word reaches the
  // state, bit 0 marking an action the game queued again) or by the devices. The application
  // delivers the queue once per frame, before the game states' jobs, to the top state; an
  // action the active set does not deliver (unknown, category or id switched off) is dropped.
  void queueInputAction(Foundation::Name32 p_Action, uint32_t p_Flags, float p_Value = 1.0f)
  {
    m_Queue.push_back(QueuedAction{p_Action, p_Flags, p_Value});
  }
  size_t getQueuedActionCount() const { return m_Queue.size(); }
  // Delivers and empties the queue; the number of actions that reached the state.
  uint32_t deliverQueuedActions(GameState* p_State);
  // Raw keys: presses and releases by key code (Tessel::Core::InputSystem's codes) as the
  // devices report them; the input replay's key and button lines report theirs. The
  // application delivers them once per frame before the actions: a pressed key goes to the
  // conversations first (ConversationManager::onKeyEvent, which hands it to the conversation
  // listener while a conversation plays), and one they do not take, like every release,
  // reaches the top state (GameState::onKeyEvent).
  void queueKeyEvent(uint32_t p_KeyCode, bool p_Down)
  {
    QueuedKey key;
    key.keyCode = p_KeyCode;
    key.down = p_Down;
    m_KeyQueue.push_back(key);
  }
  size_t getQueuedKeyEventCount() const { return m_KeyQueue.size(); }
  // Delivers and empties the key queue; the number of keys the conversations took. Each key
  // also reaches the state's key slots (Tessel::Core::InputSystem::processKeyEvent), and the
  // queued cursor movements and wheel turns its cursor slots, in the order they came.
  uint32_t deliverQueuedKeyEvents(GameState* p_State);
  // The cursor moved to (x, y) by (dx, dy), in window pixels.
  void queueCursorEvent(float p_X, float p_Y, float p_DeltaX, float p_DeltaY)
  {
    QueuedKey cursor;
    cursor.kind = QueuedKey::kCursor;
    cursor.cursor = CursorEventArgs{p_X, p_Y, p_DeltaX, p_DeltaY};
    m_KeyQueue.push_back(cursor);
  }
  void queueCursorWheelEvent(int32_t p_Steps)
  {
    QueuedKey wheel;
    wheel.kind = QueuedKey::kWheel;
    wheel.wheelSteps = p_Steps;
    m_KeyQueue.push_back(wheel);
  }
  // ---- Scan codes and key capture (the menu's binding pages) ----
  // Scan codes: keyboard keys below 400 (1 Escape, 17 W, 57 Space, 101 the application key,
  // 227 and 231 the two system keys), controller buttons 400 to 499 (400 A, 401 B, 404 Back,
  // 406 Start; 417 to 424 the stick directions). getScancodeName gives the input name the
  // bindings use ("Escape", "W", "Controller BtnA"), empty for a code without one;
  // getScancodeFromName the reverse, 0 for a name no code has.
  static Foundation::String getScancodeName(uint32_t p_Code);
  static uint32_t getScancodeFromName(const Foundation::String& p_Name);
  // While a key-name callback is set, every key or button that goes down is handed to it with
  // its scan code and name instead of reaching the bindings; the callback answers true when
  // the capture has ended, which removes it, false to receive the next key as well.
  using KeyNameCallback = bool (*)(uint32_t p_Code, const char* p_Name);
  void setNextKeyNameCallback(KeyNameCallback p_Callback) { m_KeyNameCallback = p_Callback; }
  KeyNameCallback getNextKeyNameCallback() const { return m_KeyNameCallback; }
  // A key or button by scan code as a device reports it: a press goes to the waiting key-name
  // callback when one is set, otherwise the input of the code's name is reported (reportInput).
  // The devices' raw keys (queueKeyEvent) reach a waiting callback the same way, their press
  // and its release then kept from the state.
  void reportScancode(uint32_t p_Code, bool p_Down);
  // A key, mouse button or pad button of the window by its key code (Core::InputSystem's
  // numbering): the raw key, and the actions bound to it by any of its names, as the input
  // replay's key lines report theirs. While a key capture waits, or for a code no binding can
  // name, only the raw key is queued (the delivery hands it to the capture).
  void reportKeyCode(uint32_t p_KeyCode, bool p_Down);
  // The scan code of a device key code (Core::InputSystem's numbering); 0 for none.
  static uint32_t scancodeOfKeyCode(uint32_t p_KeyCode);
  // The name a binding page shows for an input: the "Interface" text of "ID_VK_" followed by
  // the name (blanks as underscores) when the table has one, else the name itself; empty for
  // an empty name. The imagery size and scale choose the engine's key images, which the text
  // form does not use.
  enum class BindingImagerySize : uint32_t
  {
    kSmall = 0u,
    kMedium = 1u,
    kLarge = 2u,
  };
  static Foundation::String getKeyboardLocalizedNameFromName(const Foundation::String& p_Name, BindingImagerySize p_Size,
                                                             float p_Scale);
  static Foundation::String getControllerLocalizedNameFromName(const Foundation::String& p_Name,
                                                               BindingImagerySize p_Size, float p_Scale);
  // The platform's swap of the controller's A and B buttons (confirming with B).
  void setButtonsABSwapped(bool p_Swapped) { m_ButtonsABSwapped = p_Swapped; }
  bool areButtonsABSwapped() const { return m_ButtonsABSwapped; }

  // The key code of an input name of the binding sets: "key_" and a key-map string in lower
  // case ("key_space" 57, "key_1" 2), "pad_" and the rest of a "PAD_" string ("pad_b" 245,
  // "pad_dpad_up" the pad's up), "mouse_left", "mouse_right" and "mouse_middle" (and the
  // replay's "MouseLeft") the mouse buttons, or a key-map string itself in any case; 0 for a
  // name that names no key.
  static uint32_t getInputKeyCode(const Foundation::String& p_Input);
  // The scan code of an input name in any of its forms: the bindings' own ("E", "Mouse Left",
  // "Controller BtnX") or a key's name ("key_e", "MouseLeft", "pad_x"); 0 for a name of no key.
  static uint32_t getInputScancode(const Foundation::String& p_Input);
  // An input of the binding sets going down or up, as a device reports it: the raw key when
  // the input names one, then every action of the active set bound to it by its trigger (a
  // binding names the key by any of its names: "E" is the key of "key_e") (a
  // press action queued as the input goes down, a release action as it goes up, a hold
  // started or ended), and the action's value 1 while the input is down.
  void reportInput(const Foundation::String& p_Input, bool p_Down);
  // Held actions: each frame, before the delivery, the cool-downs run down by the time step,
  // and every running hold whose action is not cooling down advances by it and pushes its
  // progress (held time over the action's hold time, at most 1) as a polled event; the frame
  // it reaches 1 the action itself is queued once. A hold ends with its input going up.
  void advanceHeldActions(float p_Seconds);
  bool isHoldRunning(Foundation::Name32 p_Action) const { return m_Holds.count(p_Action) != 0u; }
  // Forgets how far a held or repeated action has progressed: a running hold starts over
  // from 0 and fires again when it completes once more. A hold cut off under way is said in the
  // combat report (hold-reset).
  void resetActionIdProgress(Foundation::Name32 p_Action);
  // The cool-down of an action by name: for that many seconds the action is not delivered and
  // a hold of it makes no progress; advanceHeldActions counts it down. Resetting it lets the
  // action through at once.
  void setActionIdCooldown(Foundation::Name32 p_Action, float p_Seconds) { m_ActionCooldowns[p_Action] = p_Seconds; }
  void resetActionIdCooldown(Foundation::Name32 p_Action) { m_ActionCooldowns.erase(p_Action); }
  float getActionIdCooldown(Foundation::Name32 p_Action) const
  {
    const auto found = m_ActionCooldowns.find(p_Action);
    return found != m_ActionCooldowns.end() ? found->second : 0.0f;
  }
  // The current value of an action (1 while a button is held, the axis value); 0 when none.
  void setActionValue(Foundation::Name32 p_Action, float p_Value) { m_ActionValues[p_Action] = p_Value; }
  float getActionValue(Foundation::Name32 p_Action) const
  {
    const auto found = m_ActionValues.find(p_Action);
    return found != m_ActionValues.end() ? found->second : 0.0f;
  }
  // Forgets every key and button held: nothing counts as held until the device reports it
  // again (a state that gives up the input does not leave a button down behind it).
  void resetKeyStatusDataArray()
  {
    m_ActionValues.clear();
    m_FourKeysHeld.clear();
  }
  // Asks the platform again which devices are connected (null: every device; the stand-in
  // knows its devices only as the game controllers, so it asks for all of them either way).
  void updateDeviceConnectedState(const void* p_Device)
  {
    for (uint32_t controller = 0u; controller < Win32InputDeviceHelper::kControllerCount; ++controller)
      Win32InputDeviceHelper::refreshConnectedState(controller);
  }
  // The polled value of a two-axis action (a stick, the mouse); (0, 0) and false when none is held.
  void setPolledActionValue(Foundation::Name32 p_Action, const glm::vec2& p_Value) { m_PolledValues[p_Action] = p_Value; }
  bool pollActionIDValue(Foundation::Name32 p_Action, glm::vec2& p_Value) const
  {
    const auto found = m_PolledValues.find(p_Action);
    p_Value = found != m_PolledValues.end() ? found->second : glm::vec2(0.0f);
    return found != m_PolledValues.end();
  }
  // Polled events: each pushed event sets the action's polled value and waits for the next
  // delivery, which hands it to the top state's onInputPushed (action and x; the state reads
  // the whole event back through pollActionIDValue). An action the active set does not
  // deliver is dropped.
  void pushPolledEvent(Foundation::Name32 p_Action, float p_X, float p_Y, uint8_t p_Flags = 0u)
  {
    m_PolledValues[p_Action] = glm::vec2(p_X, p_Y);
    m_PolledEvents[p_Action] = PolledEventData{p_Action, p_Flags, p_X, p_Y};
    m_PolledQueue.push_back(PolledEventData{p_Action, p_Flags, p_X, p_Y});
  }
  size_t getQueuedPolledEventCount() const { return m_PolledQueue.size(); }
  uint32_t deliverPolledEvents(GameState* p_State);
  // The polled event of the action as last pushed (its value alone when it was set as a value);
  // false, with an empty event of that action, when it has none.
  bool pollActionIDValue(Foundation::Name32 p_Action, PolledEventData& p_Event) const
  {
    const auto found = m_PolledEvents.find(p_Action);
    if (found != m_PolledEvents.end())
    {
      p_Event = found->second;
      return true;
    }
    glm::vec2 value(0.0f);
    const bool known = pollActionIDValue(p_Action, value);
    p_Event = PolledEventData{p_Action, 0u, value.x, value.y};
    return known;
  }
  // The binding of an action in the active set, evaluated by the game for a frame; null when
  // the set does not list the action.
  UserInputActionEvent* getActionBinding(Foundation::Name32 p_Action)
  {
    if (m_ActionBindings.getActiveBindingSet().find(p_Action) == nullptr)
      return nullptr;
    return &m_ActionEvents[p_Action];
  }
  // The short-press state the game writes into every binding of an action (an engine flag and
  // an engine value of the binding).
  void setActionBindingShortPress(Foundation::Name32 p_Action, bool p_Flag, float p_Value)
  {
    m_ShortPress[p_Action] = std::make_pair(p_Flag, p_Value);
  }
  bool getActionBindingShortPressFlag(Foundation::Name32 p_Action) const
  {
    const auto found = m_ShortPress.find(p_Action);
    return found != m_ShortPress.end() && found->second.first;
  }
  float getActionBindingShortPressValue(Foundation::Name32 p_Action) const
  {
    const auto found = m_ShortPress.find(p_Action);
    return found != m_ShortPress.end() ? found->second.second : 0.0f;
  }
  // The mouse's two axis values (the cursor as the window last reported it, in the units of a
  // stick's throw that the mouse look moves by: getMouseUnitsPerPixel), and their change since
  // the previous frame's delivery of the queued input, which callers add to a stick's value.
  glm::vec2 getMouseAxisValues() const { return m_MouseAxes; }
  glm::vec2 getMouseAxisDelta() const { return m_MouseAxes - m_PreviousMouseAxes; }
  // A stick's throw per window pixel of the mouse (a share of the window's height).
  static float getMouseUnitsPerPixel();
  // A cursor movement as a game state's cursor slot receives it: the place in window pixels,
  // the motion as the share of the window's width and height it crossed.
  static CursorEventArgs toStateCursorEvent(const CursorEventArgs& p_Moved);
  // The input a binding names to hear the mouse's movement: while the cursor is locked, each
  // cursor event pushes the polled actions bound to it with the movement, a share of the
  // window's height (kMouseLookPixelsPerUnit pixels of a 180-pixel window are 1).
  static constexpr const char* kMouseInput = "mouse";
  static constexpr float kMouseLookReferenceHeight = 180.0f;
  static constexpr float kMouseLookPixelsPerUnit = 10.0f;
  void pushMouseLook(float p_DeltaX, float p_DeltaY);
  // Whether mouse movement turns the view ("camera_mouse" is heard only then); the application
  // turns it on with its input system.
  void setMouseLookEnabled(bool p_Enabled) { m_MouseLook = p_Enabled; }
  bool isMouseLookEnabled() const { return m_MouseLook; }
  // The two axes of a stick action ("move", "camera") as last polled; zero when it has none.
  glm::vec2 getActionAxes(Foundation::Name32 p_Action) const
  {
    glm::vec2 axes(0.0f);
    pollActionIDValue(p_Action, axes);
    return axes;
  }
  // The kind of device used last (the engine's numbers: 1 keyboard and mouse, 2 a game
  // controller); the window's input events set it, 0 before the first.
  static constexpr uint32_t kKeyboardAndMouseDevice = 1u;
  static constexpr uint32_t kControllerDevice = 2u;
  void setInputDeviceTypeUsedLast(uint32_t p_Type) { m_LastInputDeviceType = p_Type; }
  uint32_t getInputDeviceTypeUsedLast() const { return m_LastInputDeviceType; }
  // The game states hear of a switch of device once, not with each key: the application calls
  // this once per frame, before the keys and actions, and when the device used last differs from
  // the one the states last heard of, the states of the stack, top first, are told
  // (GameState::onInputDeviceChanged) until one handles it. A switch and back within one frame
  // is no change. True when the states were told.
  bool deliverInputDeviceChange(const std::vector<GameState*>& p_Stack);
  // True while the last input came from a game controller.
  bool isPadInUse() const { return m_LastInputDeviceType == kControllerDevice; }
  // Tuning values of the input system by name; the default when none is set.
  void setTweakable(Foundation::Name32 p_Name, float p_Value) { m_Tweakables[p_Name] = p_Value; }
  float getTweakable(Foundation::Name32 p_Name, float p_Default) const
  {
    const auto found = m_Tweakables.find(p_Name);
    return found != m_Tweakables.end() ? found->second : p_Default;
  }

  static glm::vec2 ms_GestureSensitivity;
  static glm::vec2 ms_GestureSensitivityPolled;

  // Milliseconds between the repeats of a held key after the first repeat.
  static void setSuccessiveRepeatTimeOut(uint32_t p_Milliseconds)
  {
    CallTranscript::record("InputSystem::setSuccessiveRepeatTimeOut " + Foundation::StringUtil::toString(p_Milliseconds));
    ms_SuccessiveRepeatTimeOut = p_Milliseconds;
  }
  static uint32_t getSuccessiveRepeatTimeOut() { return ms_SuccessiveRepeatTimeOut; }
  static inline uint32_t ms_SuccessiveRepeatTimeOut = 250u;
  // Milliseconds a key is held before its first repeat.
  static void setInitialRepeatTimeOut(uint32_t p_Milliseconds)
  {
    CallTranscript::record("InputSystem::setInitialRepeatTimeOut " + Foundation::StringUtil::toString(p_Milliseconds));
    ms_InitialRepeatTimeOut = p_Milliseconds;
  }
  static uint32_t getInitialRepeatTimeOut() { return ms_InitialRepeatTimeOut; }
  static inline uint32_t ms_InitialRepeatTimeOut = 500u;
  // The longest press, in milliseconds, whose release counts as a click.
  static void setClickTimeOut(uint32_t p_Milliseconds)
  {
    CallTranscript::record("InputSystem::setClickTimeOut " + Foundation::StringUtil::toString(p_Milliseconds));
    ms_ClickTimeOut = p_Milliseconds;
  }
  static uint32_t getClickTimeOut() { return ms_ClickTimeOut; }
  static inline uint32_t ms_ClickTimeOut = 250u;

  void setUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding, bool p_Inverted)
  {
    m_Bindings[p_Binding].xInverted = p_Inverted;
  }
  void setUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding, bool p_Inverted)
  {
    m_Bindings[p_Binding].yInverted = p_Inverted;
  }
  // False for a binding never set.
  bool getUserInputPollEventBindingXInverted(Foundation::Name32 p_Binding) const;
  bool getUserInputPollEventBindingYInverted(Foundation::Name32 p_Binding) const;

  // An action's binding time-out: a hold of it completes after that time (unless its binding
  // gives its own hold time), and a press binding of it is a tap: it acts as its input goes up
  // within the time-out, not as it goes down, so that holding the input longer is another
  // binding's (a quick slot's key used when tapped, its wheel opened when held).
  void setUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding, float p_Seconds)
  {
    m_Timeouts[p_Binding] = p_Seconds;
  }
  float getUserInputActionEventBindingTimeout(Foundation::Name32 p_Binding) const;

  // Controller rumble; switching it off stops what is rumbling now. Each change is counted.
  void setRumbleEnabled(bool p_Enabled)
  {
    if (p_Enabled != m_RumbleEnabled)
      ++m_RumbleChanges;
    m_RumbleEnabled = p_Enabled;
  }
  bool isRumbleEnabled() const { return m_RumbleEnabled; }
  uint32_t getRumbleChangeCount() const { return m_RumbleChanges; }
  // Rumble effects running per controller (0 to 7), by name.
  static constexpr uint32_t kControllerCount = 8u;
  void addRumbleEffect(uint32_t p_Controller, Foundation::Name32 p_Effect)
  {
    if (m_RumbleEnabled && p_Controller < kControllerCount)
      m_RumbleEffects[p_Controller].push_back(p_Effect);
  }
  void removeAllRumbleEffects(uint32_t p_Controller)
  {
    if (p_Controller < kControllerCount)
      m_RumbleEffects[p_Controller].clear();
  }
  size_t getRumbleEffectCount(uint32_t p_Controller) const
  {
    return p_Controller < kControllerCount ? m_RumbleEffects[p_Controller].size() : 0u;
  }

private:
  // A key of a press binding went down or up (a tap binding's press goes on the key's release).
  void reportPress(const ActionBinding& p_Binding, bool p_Down);
  // A key of a hold binding went down (the hold starts) or up (an unfinished hold is canceled).
  void reportHold(const ActionBinding& p_Binding, bool p_Down);
  // The actions of the active set bound to an input by any of its names, as it goes down or up
  // (reportInput's second half, after the raw key).
  void reportBoundInput(const Foundation::String& p_Input, bool p_Down);
  // A key of an action's four-key binding sets the action's direction instead of pressing it;
  // false when the input is none of them.
  bool reportFourKeyInput(const ActionBinding& p_Binding, const std::function<bool(const Foundation::String&)>& p_NamesTheInput,
                          bool p_Down);

  struct PollBinding
  {
    bool xInverted = false;
    bool yInverted = false;
  };
  std::map<Foundation::Name32, PollBinding> m_Bindings;
  std::map<Foundation::Name32, float> m_Timeouts;
  struct HoldProgress
  {
    float seconds = 0.0f;
    bool fired = false;
  };
  std::map<Foundation::Name32, HoldProgress> m_Holds;
  // The seconds a hold of the action takes to complete: its binding's, else the action's event
  // timeout, else 1.
  float getHoldSeconds(Foundation::Name32 p_Action) const;
  // Taps under way: the seconds each tap's input has been down.
  std::map<Foundation::Name32, float> m_Taps;
  // Which of a four-key binding's keys are held (bit 0 up, 1 left, 2 down, 3 right), per action.
  std::map<Foundation::Name32, uint8_t> m_FourKeysHeld;
  bool m_RumbleEnabled = true;
  uint32_t m_RumbleChanges = 0u;
  std::vector<Foundation::Name32> m_RumbleEffects[kControllerCount];

  struct QueuedAction
  {
    Foundation::Name32 action;
    uint32_t flags = 0u;
    float value = 1.0f;
  };
  ActionBindingState m_ActionBindings;
  std::map<Foundation::Name32, glm::vec4> m_BindingColors;
  std::map<Foundation::Name32, std::pair<Foundation::Name32, Foundation::Name32>> m_BindingImagery;
  std::vector<QueuedAction> m_Queue;
  struct QueuedKey
  {
    enum Kind : uint8_t
    {
      kKey,
      kCursor,
      kWheel
    };
    uint32_t keyCode = 0u;
    bool down = false;
    Kind kind = kKey;
    CursorEventArgs cursor;
    int32_t wheelSteps = 0;
  };
  std::vector<QueuedKey> m_KeyQueue;
  std::map<Foundation::Name32, float> m_ActionValues;
  std::map<Foundation::Name32, glm::vec2> m_PolledValues;
  std::map<Foundation::Name32, float> m_Tweakables;
  std::map<Foundation::Name32, float> m_ActionCooldowns;
  uint32_t m_LastInputDeviceType = 0u;
  // The device the game states last heard of (0: none yet).
  uint32_t m_AnnouncedInputDeviceType = 0u;
  std::map<Foundation::Name32, PolledEventData> m_PolledEvents;
  std::vector<PolledEventData> m_PolledQueue;
  std::map<Foundation::Name32, UserInputActionEvent> m_ActionEvents;
  std::map<Foundation::Name32, std::pair<bool, float>> m_ShortPress;
  bool m_MouseLook = false;
  glm::vec2 m_MouseAxes{0.0f};
  glm::vec2 m_PreviousMouseAxes{0.0f};
  KeyNameCallback m_KeyNameCallback = nullptr;
  std::set<uint32_t> m_CapturedKeys;
  bool m_ButtonsABSwapped = false;
};
} // namespace Tessel::Core::Next

namespace Tessel::Core::Globals
{
// Set by Application::initInputSystem, cleared by Application::shutdown.
extern Next::InputSystem* inputSystem;
} // namespace Tessel::Core::Globals
