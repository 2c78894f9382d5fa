#pragma once
// A consumer in front of the game: the renderer's debug and tool windows see the player's
// cursor, keys, mouse buttons, wheel and typed characters before the game does, and what they
// take (a click on a window, a key typed into its text field) does not reach the game. The
// window's events and the input replay offer each input here first; without a consumer
// everything is the game's.

#include <cstdint>

namespace Tessel::Core::InputCapture
{
struct Consumer
{
  // Each hears the input and answers whether it takes it from the game.
  bool (*cursorMoved)(float p_X, float p_Y) = nullptr;
  // Keys by InputSystem's key codes, the mouse buttons among them ("MOUSE1" left, "MOUSE2"
  // right, "MOUSE3" middle).
  bool (*keyChanged)(uint32_t p_KeyCode, bool p_Down) = nullptr;
  bool (*wheelMoved)(float p_Steps) = nullptr;
  // A character typed; the game has no text input of its own, so nothing is taken.
  void (*characterTyped)(uint32_t p_Codepoint) = nullptr;
};

// The consumer stays the caller's; null: none. A new consumer starts with no presses taken.
void setConsumer(const Consumer* p_Consumer);

// True when the consumer takes the cursor's place (the window's pixels).
bool offerCursor(float p_X, float p_Y);
// True when the consumer takes the key. A release goes where its press went: a key pressed
// into a window is released there, one pressed in the game is released in the game (the
// consumer hears both).
bool offerKey(uint32_t p_KeyCode, bool p_Down);
bool offerWheel(float p_Steps);
void offerCharacter(uint32_t p_Codepoint);
// The character a key types when the platform does not say (the replay's keys): letters in
// lower case, digits, the space and the keys of one sign ("-", ",", "/"); 0 for none.
uint32_t characterOfKey(uint32_t p_KeyCode);
} // namespace Tessel::Core::InputCapture
