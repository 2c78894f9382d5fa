#include "VantrelPlatformIcons.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

std::string sizeRefusal(int64_t p_Width, int64_t p_Height)
{
  return "its size " + std::to_string(p_Width) + " x " + std::to_string(p_Height) + " is not that of an icon (at most " +
         std::to_string(kMaximumIconSide) + " pixels square)";
}

// The side lengths a bitmap's header declares, read before the image is decoded: a damaged header
// must not make the decoder allocate for a picture of gigapixels. False when the header is
// not one whose sizes are known here; the decoder then judges the file.
bool readBitmapSides(const std::string& p_Path, int64_t& p_Width, int64_t& p_Height)
{
  unsigned char header[26] = {};
  FILE* file = std::fopen(p_Path.c_str(), "rb");
  if (file == nullptr)
    return false;
  const size_t read = std::fread(header, 1u, sizeof(header), file);
  std::fclose(file);
  if (read < sizeof(header) || header[0] != 'B' || header[1] != 'M')
    return false;
  auto word = [&header](size_t p_Offset, size_t p_Bytes) {
    uint32_t value = 0u;
    for (size_t i = 0u; i < p_Bytes; ++i)
      value |= uint32_t(header[p_Offset + i]) << (8u * i);
    return value;
  };
  const uint32_t infoSize = word(14u, 4u);
  if (infoSize == 12u)
  {
    p_Width = word(18u, 2u);
    p_Height = word(20u, 2u);
    return true;
  }
  if (infoSize < 40u)
    return false;
  p_Width = int32_t(word(18u, 4u));
  // A negative height marks rows stored top-down.
  p_Height = std::abs(int64_t(int32_t(word(22u, 4u))));
  return true;
}
} // namespace

IconHandle loadIconResource(int p_ResourceId)
{
  CallTranscript::record("LoadImage " + Tessel::Foundation::StringUtil::toString(p_ResourceId));
  std::string path = "icons/vantrel_" + std::to_string(p_ResourceId) + ".bmp";
  int64_t declaredWidth = 0;
  int64_t declaredHeight = 0;
  if (readBitmapSides(path, declaredWidth, declaredHeight) &&
      (declaredWidth <= 0 || declaredHeight <= 0 || declaredWidth > kMaximumIconSide || declaredHeight > kMaximumIconSide))
    return refuseIcon(path, sizeRefusal(declaredWidth, declaredHeight));
  SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
  if (loaded == nullptr)
    return refuseIcon(path, SDL_GetError());
  if (loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaximumIconSide || loaded->h > kMaximumIconSide)
  {
    const std::string reason = sizeRefusal(loaded->w, loaded->h);
    SDL_FreeSurface(loaded);
    return refuseIcon(path, reason);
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
