/*
 * Keeps a copy of the clipboard text inside the program and shares it with the desktop clipboard
 * while SDL's video part is running. Reading prefers the desktop's text and falls back to the
 * copy.
 */
#include "TesselCoreClipBoard.h"

#include <SDL2/SDL.h>

#include <mutex>

namespace Tessel::Core
{
namespace
{
std::mutex s_ClipBoardMutex;
Foundation::String s_ClipBoardText;

bool hasDesktopClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0u; }
} // namespace

void ClipBoard::setClipBoardString(const Foundation::String& p_Text)
{
  {
    std::lock_guard<std::mutex> lock(s_ClipBoardMutex);
    s_ClipBoardText = p_Text;
  }
  // The lock is already released here; it guards the program's copy alone.
  if (hasDesktopClipboard())
    SDL_SetClipboardText(p_Text.c_str());
}

Foundation::String ClipBoard::getClipBoardString()
{
  if (hasDesktopClipboard() && SDL_HasClipboardText() == SDL_TRUE)
  {
    char* text = SDL_GetClipboardText();
    Foundation::String copy(text != nullptr ? text : "");
    // SDL hands over a buffer that the caller must free with SDL_free, hence the copy first.
    SDL_free(text);
    return copy;
  }
  std::lock_guard<std::mutex> lock(s_ClipBoardMutex);
  return s_ClipBoardText;
}
} // namespace Tessel::Core
