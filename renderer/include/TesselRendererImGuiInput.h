#pragma once
// The input of the debug and tool windows: the host's or the game's cursor, buttons, wheel, keys
// and typed characters, queued as they come and put into the ImGui context's IO before its next
// frame. ImGui sees one state per frame, so a press and its release that come within one frame
// reach it in two frames, as a player's click does.

#include <cstdint>

namespace Tessel::Renderer::ImGuiInput
{
// The keys the windows use (their text fields, navigation and the copy and undo shortcuts).
enum class Key : uint8_t
{
  kTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kBackspace,
  kSpace,
  kEnter,
  kEscape,
  kA,
  kC,
  kV,
  kX,
  kY,
  kZ,
  kControl,
  kShift,
  kAlt,
  kCount
};

// The window key of a key-map name ("ESCAPE", "LCONTROL", "A": the names the engine's key map and
// the input scripts' "key_" inputs give keys); false for a key the windows do not use.
bool keyOfKeyMapName(const char* p_Name, Key& p_Key);

// The cursor's place in the window's pixels.
void queueCursor(float p_X, float p_Y);
// 0 left, 1 right, 2 middle; others are ignored.
void queueMouseButton(uint32_t p_Button, bool p_Down);
// Wheel steps, positive away from the player.
void queueWheel(float p_Steps);
void queueKey(Key p_Key, bool p_Down);
// A character typed into the focused text field (a Unicode code point; 0 is ignored).
void queueCharacter(uint32_t p_Codepoint);

// Moves the queued input into the current context's IO, as far as one frame takes it (a button
// or key that changes twice waits for the next frame with the rest); the renderer calls it
// before each ImGui frame. Nothing without a context.
void applyQueued();
// Drops what is queued and lets every button and key go (the context is made anew).
void reset();

// Whether the windows take the mouse or the keyboard (a window under the cursor, a text field
// typed into), as the last frame decided: input they take is not the game's.
bool wantsMouse();
bool wantsKeyboard();
} // namespace Tessel::Renderer::ImGuiInput
