#pragma once
// The game's input into the renderer's debug and tool windows (the developer messages window,
// the renderer's own): the player's cursor, mouse buttons, wheel, keys and typed characters
// reach the windows first, and what the windows take (WantCaptureMouse, WantCaptureKeyboard)
// does not reach the game.

namespace Vantrel::ImGuiInputFeed
{
// Makes the windows the engine's consumer in front of the game (Tessel::Core::InputCapture).
void install();
void uninstall();
} // namespace Vantrel::ImGuiInputFeed
