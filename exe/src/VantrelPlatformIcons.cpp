#include "VantrelPlatformIcons.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

namespace Vantrel::Platform
{
using Tessel::Core::CallTranscript;
using Tessel::Core::IconHandle;
using Tessel::Core::PlatformImage;

namespace
{
// The largest image of an icon resource is 256 pixels square.
constexpr int kMaximumIconSide = 256;

// The game goes on without the icon: the window keeps the system's, the cursor the default.
IconHandle refuseIcon(const std::string& p_Path, const std::string& p_Reason)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("exe/src/VantrelPlatformIcons.cpp",
                                                        "Vantrel::Platform::loadIconResource", __LINE__, 2,
                                                        "Cannot read the icon '" + Tessel::Foundation::String(p_Path.c_str()) + "': " + p_Reason.c_str());
  return nullptr;
}
} // namespace

IconHandle loadIconResource(int p_ResourceId)
{
  CallTranscript::record("LoadImage " + Tessel::Foundation::StringUtil::toString(p_ResourceId));
  std::string path = "icons/vantrel_" + std::to_string(p_ResourceId) + ".bmp";
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr)
    return refuseIcon(path, SDL_GetError());
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaximumIconSide || loaded->h > kMaximumIconSide)
  {
    const std::string size = std::to_string(loaded->w) + " x " + std::to_string(loaded->h);
    SDL_FreeSurface(loaded);
    return refuseIcon(path, "its size " + size + " is not that of an icon (at most " +
                                std::to_string(kMaximumIconSide) + " pixels square)");
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr)
    return refuseIcon(path, SDL_GetError());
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
