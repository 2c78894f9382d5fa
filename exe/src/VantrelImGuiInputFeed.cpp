#include "VantrelImGuiInputFeed.h"

#include "TesselCoreInputCapture.h"
#include "TesselCoreInputSystem.h"
#include "TesselRendererImGuiInput.h"

#include <optional>

namespace Vantrel::ImGuiInputFeed
{
namespace
{
using Tessel::Core::InputSystem;
using Tessel::Renderer::ImGuiInput::Key;

std::optional<Key> windowKey(uint32_t p_KeyCode)
{
  const Tessel::Foundation::String name = InputSystem::getKeyMapString(p_KeyCode);
  Key key = Key::kCount;
  if (name.empty() || !Tessel::Renderer::ImGuiInput::keyOfKeyMapName(name.c_str(), key))
    return std::nullopt;
  return key;
}

// The mouse button of a key code: 0 left, 1 right, 2 middle; none for other keys.
std::optional<uint32_t> mouseButton(uint32_t p_KeyCode)
{
  static const char* const kButtons[] = {"MOUSE1", "MOUSE2", "MOUSE3"};
  for (uint32_t button = 0u; button < 3u; ++button)
  {
    if (InputSystem::getKeyMapKeyCode(kButtons[button]) == p_KeyCode)
      return button;
  }
  return std::nullopt;
}

bool keyboardKey(uint32_t p_KeyCode)
{
  // The key map lists the keyboard before the mouse and the pad.
  return p_KeyCode != 0u && p_KeyCode < InputSystem::getKeyMapKeyCode("MOUSE1");
}

bool cursorMoved(float p_X, float p_Y)
{
  // The windows decide by where the cursor was at their last frame: this place is theirs to
  // hear in any case.
  const bool taken = Tessel::Renderer::ImGuiInput::wantsMouse();
  Tessel::Renderer::ImGuiInput::queueCursor(p_X, p_Y);
  return taken;
}

bool keyChanged(uint32_t p_KeyCode, bool p_Down)
{
  if (const std::optional<uint32_t> button = mouseButton(p_KeyCode))
  {
    const bool taken = Tessel::Renderer::ImGuiInput::wantsMouse();
    Tessel::Renderer::ImGuiInput::queueMouseButton(*button, p_Down);
    return taken;
  }
  if (!keyboardKey(p_KeyCode))
    return false;
  if (const std::optional<Key> key = windowKey(p_KeyCode))
    Tessel::Renderer::ImGuiInput::queueKey(*key, p_Down);
  return Tessel::Renderer::ImGuiInput::wantsKeyboard();
}

bool wheelMoved(float p_Steps)
{
  const bool taken = Tessel::Renderer::ImGuiInput::wantsMouse();
  Tessel::Renderer::ImGuiInput::queueWheel(p_Steps);
  return taken;
}

void characterTyped(uint32_t p_Codepoint)
{
  Tessel::Renderer::ImGuiInput::queueCharacter(p_Codepoint);
}

const Tessel::Core::InputCapture::Consumer kWindows{&cursorMoved, &keyChanged, &wheelMoved, &characterTyped};
} // namespace

void install()
{
  Tessel::Core::InputCapture::setConsumer(&kWindows);
}

void uninstall()
{
  Tessel::Core::InputCapture::setConsumer(nullptr);
  Tessel::Renderer::ImGuiInput::reset();
}
} // namespace Vantrel::ImGuiInputFeed
