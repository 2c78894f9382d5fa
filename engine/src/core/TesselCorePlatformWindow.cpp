#include "TesselCorePlatformWindow.h"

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
} // namespace

Window* Window::open(const Foundation::String& p_Title, uint32_t p_Width, uint32_t p_Height)
{
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return nullptr;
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

bool Window::pumpEvents()
{
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0)
  {
    if (event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
      open = false;
  }
  return open;
}
} // namespace Tessel::Core::Platform
