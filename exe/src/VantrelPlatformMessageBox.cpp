/*
 * Sends a message to the call transcript and standard output, then to an SDL box if the
 * environment allows.
 */
#include "VantrelPlatformMessageBox.h"

#include "TesselCoreCallTranscript.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>

namespace Vantrel::Platform
{
void showMessageBox(const std::string& p_Text, const std::string& p_Caption)
{
  Tessel::Core::CallTranscript::record(("MessageBox " + p_Caption + ": " + p_Text).c_str());
  std::printf("%s: %s\n", p_Caption.c_str(), p_Text.c_str());
  // Flushed before the box, which blocks until dismissed.
  std::fflush(stdout);
  // Only presence counts: CI=0 suppresses the box too.
  if (std::getenv("TESSEL_HEADLESS") != nullptr || std::getenv("CI") != nullptr)
    return;
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
    return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, p_Caption.c_str(), p_Text.c_str(), nullptr);
}
} // namespace Vantrel::Platform
