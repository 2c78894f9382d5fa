/*
 * Turns key presses and releases into events for a GameState and keeps the status arrays and hold
 * times that go with them. processKeyEvent records a change in ms_HeldKeys and the arrays, then
 * sends pressed, released, clicked and double-clicked events. updateHeldKeys adds the elapsed
 * seconds and sends the repeats; it also moves on the times by which processKeyEvent recognizes
 * clicks, so it has to run regularly. Bindings tie keys to virtual keys, many to many, and count
 * only while their modifiers are held.
 */
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"

#include <vector>

namespace Tessel::Core
{
namespace
{
// The keys a binding's modifier flags ask to be held with it.
struct ModifierKeys
{
  // Either key of the pair satisfies the flag; a flag with a single key names it twice.
  uint32_t flag;
  uint32_t keys[2];
};
constexpr ModifierKeys kModifierKeys[] = {{1u, {42u, 54u}}, {4u, {29u, 157u}}, {256u, {250u, 250u}}, {512u, {251u, 251u}}};

// Flags add up: 5 needs one of 42 and 54 and also one of 29 and 157. A modifier of 0 returns true,
// and bits outside the table are not looked at. p_Keys must reach index 251.
bool modifiersHeld(uint32_t p_Modifier, const InputSystem::StatusArray& p_Keys)
{
  for (const ModifierKeys& modifier : kModifierKeys)
  {
    if ((p_Modifier & modifier.flag) != 0u && p_Keys[modifier.keys[0]] <= 0.5f && p_Keys[modifier.keys[1]] <= 0.5f)
      return false;
  }
  return true;
}

struct Delivery
{
  uint32_t virtualKey;
  bool repeats;
};

// The virtual keys a key drives now, in the mapping's order.
std::vector<Delivery> drivenVirtualKeys(uint32_t p_KeyCode, const InputSystem::StatusArray& p_Keys)
{
  // The result is a copy, so a handler may change the mapping while the caller walks through it.
  std::vector<Delivery> driven;
  for (const auto& [virtualKey, binding] : InputSystem::getVirtualKeyMapping())
  {
    if (binding.keyCode == p_KeyCode && modifiersHeld(binding.modifier, p_Keys))
      driven.push_back(Delivery{virtualKey, binding.flag1});
  }
  return driven;
}

KeyEventArgs keyEvent(uint32_t p_KeyCode, uint32_t p_VirtualKey, bool p_Repeat)
{
  KeyEventArgs args;
  args.keyName = Foundation::Name32(InputSystem::getKeyMapString(p_KeyCode).c_str());
  args.keyCode = p_KeyCode;
  args.virtualKey = p_VirtualKey;
  args.repeat = p_Repeat;
  return args;
}
} // namespace

// Binding a key again to the same virtual key replaces its modifier and flags; a different key is
// added beside those already bound.
void InputSystem::setVirtualKey(uint32_t p_VirtualKey, uint32_t p_KeyCode, uint32_t p_Modifier, bool p_Flag1, bool p_Flag2,
                                bool p_Flag3)
{
  const VirtualKeyBinding binding{p_KeyCode, p_Modifier, p_Flag1, p_Flag2, p_Flag3};
  auto [first, last] = ms_VirtualKeys.equal_range(p_VirtualKey);
  for (auto entry = first; entry != last; ++entry)
  {
    if (entry->second.keyCode == p_KeyCode)
    {
      entry->second = binding;
      return;
    }
  }
  ms_VirtualKeys.emplace(p_VirtualKey, binding);
}

// Follows the same rule for a caller's list of limited size. Replacing works even when the list is
// full; adding then returns false and leaves it as it was.
bool InputSystem::setVirtualKey(MappedKeys& p_Keys, uint32_t p_VirtualKey, uint32_t p_KeyCode, uint32_t p_Modifier,
                                bool p_Flag1, bool p_Flag2, bool p_Flag3)
{
  const MappedKey key{p_VirtualKey, VirtualKeyBinding{p_KeyCode, p_Modifier, p_Flag1, p_Flag2, p_Flag3}};
  for (uint32_t i = 0u; i < p_Keys.size(); ++i)
  {
    if (p_Keys[i].virtualKey == p_VirtualKey && p_Keys[i].binding.keyCode == p_KeyCode)
    {
      p_Keys[i] = key;
      return true;
    }
  }
  if (p_Keys.full())
    return false;
  p_Keys.push_back(key);
  return true;
}

InputSystem::StatusArrays::StatusArrays()
{
  keys.resize(kStatusCount);
  virtualKeys.resize(kStatusCount);
}

InputSystem::StatusArrays& InputSystem::statusArrays()
{
  static StatusArrays s_Arrays;
  return s_Arrays;
}

// Forgets the held keys without sending releases. A release that arrives later for such a key is
// dropped by processKeyEvent, which finds no held entry.
void InputSystem::resetPressedKeyRegistry()
{
  ms_HeldKeys.clear();
  StatusArrays& arrays = statusArrays();
  for (uint32_t i = 0u; i < kStatusCount; ++i)
  {
    arrays.keys[i] = 0.0f;
    arrays.virtualKeys[i] = 0.0f;
  }
}

// Worked out afresh from the key status, so it has to run after a change to arrays.keys. When
// several keys drive one virtual key, the highest status wins.
void InputSystem::updateVirtualKeyStatusArray()
{
  StatusArrays& arrays = statusArrays();
  for (uint32_t i = 0u; i < kStatusCount; ++i)
    arrays.virtualKeys[i] = 0.0f;
  for (const auto& [virtualKey, binding] : ms_VirtualKeys)
  {
    if (virtualKey >= kStatusCount || binding.keyCode >= kStatusCount || !modifiersHeld(binding.modifier, arrays.keys))
      continue;
    if (arrays.keys[binding.keyCode] > arrays.virtualKeys[virtualKey])
      arrays.virtualKeys[virtualKey] = arrays.keys[binding.keyCode];
  }
}

float InputSystem::getVirtualKeyHoldTime(uint32_t p_VirtualKey)
{
  float longest = 0.0f;
  auto [first, last] = ms_VirtualKeys.equal_range(p_VirtualKey);
  for (auto entry = first; entry != last; ++entry)
  {
    const auto held = ms_HeldKeys.find(entry->second.keyCode);
    if (held != ms_HeldKeys.end() && held->second.heldSeconds > longest)
      longest = held->second.heldSeconds;
  }
  return longest;
}

void InputSystem::resetVirtualKeyHoldTime(uint32_t p_VirtualKey)
{
  auto [first, last] = ms_VirtualKeys.equal_range(p_VirtualKey);
  for (auto entry = first; entry != last; ++entry)
  {
    const auto held = ms_HeldKeys.find(entry->second.keyCode);
    if (held == ms_HeldKeys.end())
      continue;
    // Keeps the wait for the next repeat the same: held for 0.75 seconds with the repeat due at
    // 1.0 becomes held for 0 with the repeat due at 0.25.
    held->second.nextRepeatSeconds -= held->second.heldSeconds;
    held->second.heldSeconds = 0.0f;
  }
}

void InputSystem::processKeyEvent(GameState* p_State, uint32_t p_KeyCode, bool p_Down)
{
  // Codes index the status arrays, and 0 is kept free because ms_LastClickKey uses it for no key.
  if (p_KeyCode == 0u || p_KeyCode >= kStatusCount)
    return;
  StatusArrays& arrays = statusArrays();
  const auto held = ms_HeldKeys.find(p_KeyCode);
  if (p_Down)
  {
    // The device's own repeats of a held key are not presses; ours come from updateHeldKeys.
    if (held != ms_HeldKeys.end())
      return;
    ms_HeldKeys[p_KeyCode] = HeldKey{0.0f, float(Next::InputSystem::getInitialRepeatTimeOut()) / 1000.0f};
  }
  else if (held == ms_HeldKeys.end())
    return;
  // A release is reported for the virtual keys the key drove while its modifiers were held.
  const std::vector<Delivery> driven = drivenVirtualKeys(p_KeyCode, arrays.keys);
  // Read before the erase below, which ends the entry that held points to.
  const float heldSeconds = held != ms_HeldKeys.end() ? held->second.heldSeconds : 0.0f;
  if (!p_Down)
    ms_HeldKeys.erase(held);
  arrays.keys[p_KeyCode] = p_Down ? 1.0f : 0.0f;
  // The arrays are brought up to date before the handlers run, and also when there is no state to
  // tell.
  updateVirtualKeyStatusArray();
  if (p_State == nullptr)
    return;
  std::vector<uint32_t> virtualKeys;
  for (const Delivery& delivery : driven)
    virtualKeys.push_back(delivery.virtualKey);
  // A key that drives nothing at the moment is still reported once, with virtual key 0.
  if (virtualKeys.empty())
    virtualKeys.push_back(0u);
  const bool click = !p_Down && heldSeconds * 1000.0f <= float(Next::InputSystem::getClickTimeOut());
  const bool doubleClick =
      click && ms_LastClickKey == p_KeyCode && ms_SecondsSinceLastClick * 1000.0f <= float(ms_DoubleClickTimeOut);
  if (click)
  {
    // A double click forgets the key, so a third quick click starts a new pair instead of making a
    // second double click.
    ms_LastClickKey = doubleClick ? 0u : p_KeyCode;
    ms_SecondsSinceLastClick = 0.0f;
  }
  for (const uint32_t virtualKey : virtualKeys)
  {
    // The event lives on the stack for this pass of the loop, so a handler must not keep the
    // pointer.
    const KeyEventArgs args = keyEvent(p_KeyCode, virtualKey, false);
    if (p_Down)
      p_State->onEventKeyPressed(&args);
    else
    {
      p_State->onEventKeyReleased(&args);
      if (click)
        p_State->onEventKeyClicked(&args);
      if (doubleClick)
        p_State->onEventKeyDoubleClicked(&args);
    }
  }
}

void InputSystem::updateHeldKeys(GameState* p_State, float p_Seconds)
{
  const float successive = float(Next::InputSystem::getSuccessiveRepeatTimeOut()) / 1000.0f;
  ms_SecondsSinceLastClick += p_Seconds;
  // Due keys are noted first and reported after the walk, because a handler that presses, releases
  // or resets keys would change ms_HeldKeys under the loop.
  std::vector<uint32_t> repeating;
  for (auto& [keyCode, held] : ms_HeldKeys)
  {
    held.heldSeconds += p_Seconds;
    if (held.heldSeconds < held.nextRepeatSeconds)
      continue;
    // One repeat per frame at most: a long frame does not burst presses.
    held.nextRepeatSeconds = held.heldSeconds + successive;
    repeating.push_back(keyCode);
  }
  // The times have moved on by now, so without a state the due repeats are dropped, not saved up.
  if (p_State == nullptr)
    return;
  for (const uint32_t keyCode : repeating)
  {
    // Modifiers are checked again at each repeat, so a binding falls silent once its modifier is
    // let go. A key that drives nothing gets no repeats, though its first press was reported.
    for (const Delivery& delivery : drivenVirtualKeys(keyCode, statusArrays().keys))
    {
      if (!delivery.repeats)
        continue;
      const KeyEventArgs args = keyEvent(keyCode, delivery.virtualKey, true);
      p_State->onEventKeyPressed(&args);
    }
  }
}
} // namespace Tessel::Core
