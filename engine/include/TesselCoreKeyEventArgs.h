#pragma once
// One key event of the key-driven input: the device's key code, the virtual key a binding
// gives it (0 for a key no binding names) and whether it is an auto-repeat of a held key.
// Cursor and wheel events carry the cursor's movement.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class Object;

struct KeyEventArgs
{
  // The object that sent the event (null: the input system).
  Object* object = nullptr;
  Foundation::Name32 keyName;
  uint32_t keyCode = 0u;
  uint32_t virtualKey = 0u;
  // The character the key types, 0 for none.
  uint32_t keyCharacter = 0u;
  bool repeat = false;

  uint32_t getKey() const { return keyCode; }
  uint32_t getVirtualKey() const { return virtualKey; }
  bool isRepeat() const { return repeat; }
  // Two events are the same press when they name the same key and virtual key.
  bool isSamePress(const KeyEventArgs& p_Other) const
  {
    return keyCode == p_Other.keyCode && virtualKey == p_Other.virtualKey;
  }
};

// The cursor moved: its position in window pixels and the movement since its last position.
struct CursorEventArgs
{
  float x = 0.0f;
  float y = 0.0f;
  float deltaX = 0.0f;
  float deltaY = 0.0f;
};

// The wheel turned by whole steps (positive: away from the player).
struct CursorWheelEventArgs
{
  int32_t steps = 0;
};
} // namespace Tessel::Core
