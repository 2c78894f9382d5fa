#include "VantrelPlatformIcons.h"

#include "TesselCoreCallTranscript.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

namespace Vantrel::Platform
{
using Tessel::Core::CallTranscript;
using Tessel::Core::IconHandle;
using Tessel::Core::PlatformImage;

IconHandle loadIconResource(int p_ResourceId)
{
  CallTranscript::record("LoadImage " + Tessel::Foundation::StringUtil::toString(p_ResourceId));
  std::string path = "icons/vantrel_" + std::to_string(p_ResourceId) + ".bmp";
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr)
    return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr)
    return nullptr;
  auto* image = new PlatformImage();
  image->width = static_cast<uint32_t>(rgba->w);
  image->height = static_cast<uint32_t>(rgba->h);
  image->rgba.resize(size_t(image->width) * image->height * 4u);
  for (uint32_t row = 0u; row < image->height; ++row)
    std::memcpy(image->rgba.data() + size_t(row) * image->width * 4u,
                static_cast<const uint8_t*>(rgba->pixels) + size_t(row) * rgba->pitch, image->width * 4u);
  SDL_FreeSurface(rgba);
  return image;
}

IconHandle createCursorFromIcon(IconHandle p_Icon, int32_t p_HotSpotX, int32_t p_HotSpotY)
{
  CallTranscript::record("GetIconInfo");
  if (p_Icon == nullptr || p_Icon->rgba.empty())
    return nullptr;
  CallTranscript::record("CreateIconIndirect");
  auto* cursor = new PlatformImage(*p_Icon);
  cursor->hotSpotX = p_HotSpotX;
  cursor->hotSpotY = p_HotSpotY;
  cursor->isCursor = true;
  return cursor;
}

void destroyIcon(IconHandle p_Icon)
{
  CallTranscript::record("DestroyIcon");
  delete p_Icon;
}
} // namespace Vantrel::Platform
