#include "TesselCorePlatformWindow.h"

#include "TesselCoreCursor.h"
#include "TesselCoreInputCapture.h"
#include "TesselCoreInputSystem.h"
#include "TesselCorePlatformKeys.h"
#include "TesselCoreWin32InputDeviceHelper.h"

#include <SDL2/SDL.h>

namespace Tessel::Core::Platform
{
namespace
{
SDL_Surface* surfaceOf(const PlatformImage* p_Image)
{
  if (p_Image == nullptr || p_Image->width == 0u || p_Image->rgba.size() < size_t(p_Image->width) * p_Image->height * 4u)
    return nullptr;
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(p_Image->rgba.data()),
                                            static_cast<int>(p_Image->width), static_cast<int>(p_Image->height), 32,
                                            static_cast<int>(p_Image->width * 4u), SDL_PIXELFORMAT_RGBA32);
}

// The characters of a text event (UTF-8) for the debug windows' text fields.
void offerText(const char* p_Text)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(p_Text);
  for (size_t i = 0u; bytes[i] != 0u;)
  {
    const unsigned char lead = bytes[i];
    const size_t length = lead < 0x80u ? 1u : (lead >> 5) == 0x6u ? 2u : (lead >> 4) == 0xEu ? 3u : (lead >> 3) == 0x1Eu ? 4u : 0u;
    if (length == 0u)
      return;
    uint32_t codepoint = length == 1u ? lead : lead & (0x7Fu >> length);
    for (size_t next = 1u; next < length; ++next)
    {
      // A sequence cut short ends the text.
      if ((bytes[i + next] & 0xC0u) != 0x80u)
        return;
      codepoint = (codepoint << 6) | (bytes[i + next] & 0x3Fu);
    }
    InputCapture::offerCharacter(codepoint);
    i += length;
  }
}

// One window event into the input system's queues: keys and buttons reach the action bindings
// as they reach the raw key events.
void queueInputEvent(Next::InputSystem& p_Input, const SDL_Event& p_Event)
{
  switch (p_Event.type)
  {
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    // The input system makes its own repeats of held keys.
    p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
    // A key the debug windows take (typed into a text field) is not the game's.
    if (p_Event.key.repeat == 0)
      if (const uint32_t code = keyCodeOfScancode(p_Event.key.keysym.scancode))
        if (!InputCapture::offerKey(code, p_Event.type == SDL_KEYDOWN))
          p_Input.reportKeyCode(code, p_Event.type == SDL_KEYDOWN);
    break;
  case SDL_TEXTINPUT:
    offerText(p_Event.text.text);
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
    if (const uint32_t code = keyCodeOfMouseButton(p_Event.button.button))
      if (!InputCapture::offerKey(code, p_Event.type == SDL_MOUSEBUTTONDOWN))
        p_Input.reportKeyCode(code, p_Event.type == SDL_MOUSEBUTTONDOWN);
    break;
  case SDL_MOUSEMOTION:
    p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
    Cursor::notePosition(p_Event.motion.x, p_Event.motion.y);
    if (InputCapture::offerCursor(float(p_Event.motion.x), float(p_Event.motion.y)))
      break;
    p_Input.queueCursorEvent(float(p_Event.motion.x), float(p_Event.motion.y), float(p_Event.motion.xrel),
                             float(p_Event.motion.yrel));
    break;
  case SDL_MOUSEWHEEL:
  {
    // Each step of the wheel is a press and release of its key as well.
    const int32_t steps = p_Event.wheel.y;
    p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
    if (InputCapture::offerWheel(float(steps)))
      break;
    p_Input.queueCursorWheelEvent(steps);
    for (int32_t step = 0; step < (steps < 0 ? -steps : steps); ++step)
    {
      p_Input.queueKeyEvent(steps > 0 ? 500u : 501u, true);
      p_Input.queueKeyEvent(steps > 0 ? 500u : 501u, false);
    }
    break;
  }
  case SDL_CONTROLLERDEVICEADDED:
  {
    SDL_GameController* controller = SDL_GameControllerOpen(p_Event.cdevice.which);
    const int slot = controller != nullptr ? SDL_GameControllerGetPlayerIndex(controller) : -1;
    if (slot >= 0)
      Win32InputDeviceHelper::setPlatformConnected(static_cast<uint32_t>(slot), true);
    break;
  }
  case SDL_CONTROLLERDEVICEREMOVED:
  {
    // The removal names the instance; the slot is the controller's player index.
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(p_Event.cdevice.which);
    const int slot = controller != nullptr ? SDL_GameControllerGetPlayerIndex(controller) : -1;
    if (slot >= 0)
      Win32InputDeviceHelper::setPlatformConnected(static_cast<uint32_t>(slot), false);
    if (controller != nullptr)
      SDL_GameControllerClose(controller);
    break;
  }
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
    p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
    if (const uint32_t code = keyCodeOfControllerButton(p_Event.cbutton.button))
      p_Input.reportKeyCode(code, p_Event.type == SDL_CONTROLLERBUTTONDOWN);
    break;
  case SDL_CONTROLLERAXISMOTION:
  {
    // A stick direction is a key held while the stick is pushed more than half way.
    constexpr int kHalfWay = 16384;
    const int value = p_Event.caxis.value;
    // Stick noise around the centre is no use of the pad.
    if (value > kHalfWay / 4 || value < -kHalfWay / 4)
      p_Input.setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
    for (const bool positive : {false, true})
    {
      const uint32_t code = keyCodeOfControllerAxis(p_Event.caxis.axis, positive);
      if (code == 0u)
        continue;
      const bool down = positive ? value > kHalfWay : value < -kHalfWay;
      const bool wasDown = InputSystem::getKeyStatusArray()[code] > 0.5f;
      if (down != wasDown)
        p_Input.reportKeyCode(code, down);
    }
    break;
  }
  default:
    break;
  }
}
} // namespace

Window* Window::open(const Foundation::String& p_Title, uint32_t p_Width, uint32_t p_Height)
{
  // The application's run handles the quit signals; SDL's own handlers would swallow one that
  // comes before the run begins.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return nullptr;
  // Pads are optional: without the subsystem the keyboard and mouse still play.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_Window* sdlWindow = SDL_CreateWindow(p_Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                           static_cast<int>(p_Width), static_cast<int>(p_Height), 0);
  if (sdlWindow == nullptr)
  {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  Window* window = new Window();
  window->m_Window = sdlWindow;
  return window;
}

Window::~Window()
{
  if (m_Cursor != nullptr)
    SDL_FreeCursor(static_cast<SDL_Cursor*>(m_Cursor));
  SDL_DestroyWindow(static_cast<SDL_Window*>(m_Window));
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::setTitle(const Foundation::String& p_Title)
{
  SDL_SetWindowTitle(static_cast<SDL_Window*>(m_Window), p_Title.c_str());
}

void Window::setIcon(const PlatformImage* p_Image)
{
  if (SDL_Surface* surface = surfaceOf(p_Image))
  {
    SDL_SetWindowIcon(static_cast<SDL_Window*>(m_Window), surface);
    SDL_FreeSurface(surface);
  }
}

void Window::setCursor(const PlatformImage* p_Image)
{
  SDL_Surface* surface = surfaceOf(p_Image);
  if (surface == nullptr)
    return;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, p_Image->hotSpotX, p_Image->hotSpotY);
  SDL_FreeSurface(surface);
  if (cursor == nullptr)
    return;
  SDL_SetCursor(cursor);
  if (m_Cursor != nullptr)
    SDL_FreeCursor(static_cast<SDL_Cursor*>(m_Cursor));
  m_Cursor = cursor;
}

void Window::setFullScreen(bool p_FullScreen)
{
  SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_Window), p_FullScreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0u});
}

bool Window::pumpEvents()
{
  bool open = true;
  SDL_Event event;
  Next::InputSystem* input = Globals::inputSystem;
  while (SDL_PollEvent(&event) != 0)
  {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      open = false;
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) &&
        Application::hasInstance())
      Application::getInstance()->onFocusChanged(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    if (input != nullptr)
      queueInputEvent(*input, event);
  }
  return open;
}

} // namespace Tessel::Core::Platform
