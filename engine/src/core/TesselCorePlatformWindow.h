#pragma once
// The application's window on this platform (SDL2). Opening fails without a display.

#include "TesselCoreApplication.h"

namespace Tessel::Core::Platform
{
class Window
{
public:
  // Null when no window can be opened.
  static Window* open(const Foundation::String& p_Title, uint32_t p_Width, uint32_t p_Height);
  ~Window();

  void setTitle(const Foundation::String& p_Title);
  void setIcon(const PlatformImage* p_Image);
  void setCursor(const PlatformImage* p_Image);
  // Covers the desktop (at its resolution) or returns to the window's own size.
  void setFullScreen(bool p_FullScreen);
  // Handles the pending events, handing focus changes to the application; false once the
  // window has been asked to close.
  bool pumpEvents();

private:
  Window() = default;

  void* m_Window = nullptr;
  void* m_Cursor = nullptr;
};
} // namespace Tessel::Core::Platform
