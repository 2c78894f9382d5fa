/*
 * Translates SDL's keyboard, mouse and game controller codes into the engine's key numbers by
 * searching constant tables from the front. Scan codes and buttons share one row type and one
 * search template, while axes have their own rows because each direction is a separate key. There
 * is no changing state, so the functions can be called in any order, and whatever has no row comes
 * out as 0.
 */
#include "TesselCorePlatformKeys.h"

#include <SDL2/SDL.h>

namespace Tessel::Core::Platform
{
namespace
{
// The source number has a meaning only within its own table: 1 is the left mouse button in
// kMouseButtons (238) but button B in kControllerButtons (245). Rows of different tables must not
// be merged.
struct Mapping
{
  int from;
  // Must not be 0 in a real row, since find() answers 0 for "no key".
  uint32_t to;
};

// clang-format off
constexpr Mapping kScancodes[] = {
  {SDL_SCANCODE_ESCAPE, 1u}, {SDL_SCANCODE_1, 2u}, {SDL_SCANCODE_2, 3u}, {SDL_SCANCODE_3, 4u}, {SDL_SCANCODE_4, 5u},
  {SDL_SCANCODE_5, 6u}, {SDL_SCANCODE_6, 7u}, {SDL_SCANCODE_7, 8u}, {SDL_SCANCODE_8, 9u}, {SDL_SCANCODE_9, 10u},
  {SDL_SCANCODE_0, 11u}, {SDL_SCANCODE_MINUS, 12u}, {SDL_SCANCODE_EQUALS, 13u}, {SDL_SCANCODE_BACKSPACE, 14u},
  {SDL_SCANCODE_TAB, 15u}, {SDL_SCANCODE_Q, 16u}, {SDL_SCANCODE_W, 17u}, {SDL_SCANCODE_E, 18u}, {SDL_SCANCODE_R, 19u},
  {SDL_SCANCODE_T, 20u}, {SDL_SCANCODE_Y, 21u}, {SDL_SCANCODE_U, 22u}, {SDL_SCANCODE_I, 23u}, {SDL_SCANCODE_O, 24u},
  {SDL_SCANCODE_P, 25u}, {SDL_SCANCODE_LEFTBRACKET, 26u}, {SDL_SCANCODE_RIGHTBRACKET, 27u}, {SDL_SCANCODE_RETURN, 28u},
  {SDL_SCANCODE_LCTRL, 29u}, {SDL_SCANCODE_A, 30u}, {SDL_SCANCODE_S, 31u}, {SDL_SCANCODE_D, 32u}, {SDL_SCANCODE_F, 33u},
  {SDL_SCANCODE_G, 34u}, {SDL_SCANCODE_H, 35u}, {SDL_SCANCODE_J, 36u}, {SDL_SCANCODE_K, 37u}, {SDL_SCANCODE_L, 38u},
  {SDL_SCANCODE_SEMICOLON, 39u}, {SDL_SCANCODE_APOSTROPHE, 40u}, {SDL_SCANCODE_GRAVE, 41u}, {SDL_SCANCODE_LSHIFT, 42u},
  {SDL_SCANCODE_BACKSLASH, 43u}, {SDL_SCANCODE_Z, 44u}, {SDL_SCANCODE_X, 45u}, {SDL_SCANCODE_C, 46u},
  {SDL_SCANCODE_V, 47u}, {SDL_SCANCODE_B, 48u}, {SDL_SCANCODE_N, 49u}, {SDL_SCANCODE_M, 50u}, {SDL_SCANCODE_COMMA, 51u},
  {SDL_SCANCODE_PERIOD, 52u}, {SDL_SCANCODE_SLASH, 53u}, {SDL_SCANCODE_RSHIFT, 54u}, {SDL_SCANCODE_LALT, 56u},
  {SDL_SCANCODE_SPACE, 57u}, {SDL_SCANCODE_CAPSLOCK, 58u}, {SDL_SCANCODE_F1, 59u}, {SDL_SCANCODE_F2, 60u},
  {SDL_SCANCODE_F3, 61u}, {SDL_SCANCODE_F4, 62u}, {SDL_SCANCODE_F5, 63u}, {SDL_SCANCODE_F6, 64u}, {SDL_SCANCODE_F7, 65u},
  {SDL_SCANCODE_F8, 66u}, {SDL_SCANCODE_F9, 67u}, {SDL_SCANCODE_F10, 68u}, {SDL_SCANCODE_RCTRL, 157u},
  {SDL_SCANCODE_RALT, 184u}, {SDL_SCANCODE_UP, 200u}, {SDL_SCANCODE_LEFT, 203u}, {SDL_SCANCODE_RIGHT, 205u},
  {SDL_SCANCODE_DOWN, 208u},
};
// SDL counts left, middle, right as 1, 2, 3, while the engine puts right before middle, so adding
// a fixed offset would swap the two.
constexpr Mapping kMouseButtons[] = {
  {SDL_BUTTON_LEFT, 238u}, {SDL_BUTTON_RIGHT, 239u}, {SDL_BUTTON_MIDDLE, 240u}, {SDL_BUTTON_X1, 241u}, {SDL_BUTTON_X2, 242u},
};
// The gap at 250 and 251 belongs to the triggers, which SDL reports as axes; they are in
// kControllerAxes.
constexpr Mapping kControllerButtons[] = {
  {SDL_CONTROLLER_BUTTON_A, 244u}, {SDL_CONTROLLER_BUTTON_B, 245u}, {SDL_CONTROLLER_BUTTON_X, 246u},
  {SDL_CONTROLLER_BUTTON_Y, 247u}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 248u}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 249u},
  {SDL_CONTROLLER_BUTTON_DPAD_UP, 252u}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 253u}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 254u},
  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 255u}, {SDL_CONTROLLER_BUTTON_START, 256u}, {SDL_CONTROLLER_BUTTON_BACK, 257u},
  {SDL_CONTROLLER_BUTTON_LEFTSTICK, 258u}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 259u},
};
// Stick axes grow to the right and downwards: up is the negative direction.
struct AxisMapping
{
  int axis;
  uint32_t negative;
  uint32_t positive;
};
// A trigger rests at 0 and only moves to the positive side, so its negative key is 0, meaning
// none.
constexpr AxisMapping kControllerAxes[] = {
  {SDL_CONTROLLER_AXIS_LEFTY, 260u, 261u}, {SDL_CONTROLLER_AXIS_LEFTX, 262u, 263u},
  {SDL_CONTROLLER_AXIS_RIGHTY, 268u, 269u}, {SDL_CONTROLLER_AXIS_RIGHTX, 270u, 271u},
  {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0u, 250u}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0u, 251u},
};
// clang-format on

template <size_t N>
uint32_t find(const Mapping (&p_Table)[N], int p_From)
{
  // The first matching row wins; a second row with the same source would never be reached.
  for (const Mapping& mapping : p_Table)
  {
    if (mapping.from == p_From)
      return mapping.to;
  }
  return 0u;
}
} // namespace

// SDL scan codes name a key's position, not its letter, so the result does not change with the
// keyboard layout.
uint32_t keyCodeOfScancode(int p_Scancode) { return find(kScancodes, p_Scancode); }
uint32_t keyCodeOfMouseButton(int p_Button) { return find(kMouseButtons, p_Button); }
uint32_t keyCodeOfControllerButton(int p_Button) { return find(kControllerButtons, p_Button); }

// Sees only the sign; the caller has to decide whether the deflection is large enough.
// SDL_CONTROLLER_AXIS_LEFTX gives 262 for false and 263 for true.
uint32_t keyCodeOfControllerAxis(int p_Axis, bool p_Positive)
{
  for (const AxisMapping& mapping : kControllerAxes)
  {
    if (mapping.axis == p_Axis)
      return p_Positive ? mapping.positive : mapping.negative;
  }
  return 0u;
}
} // namespace Tessel::Core::Platform
