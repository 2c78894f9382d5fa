/*
 * Writes RGBA8 pixels to PNG or JPEG files and loads image files as RGBA8, using the stb
 * libraries. PNG is encoded in memory and then written in one go, while JPEG goes to the file
 * piece by piece through a callback. Both paths report success only when the file also closed
 * without error, and remove it otherwise.
 */
#include "TesselRendererImageFile.h"

#include "TesselRendererLogging.h"

#include <cstdio>
#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace Tessel::Renderer::Foundation
{
namespace
{
constexpr int kJpegQuality = 90;

// The encoder ignores write errors because this callback returns nothing, so a short write is
// remembered in the pair's bool for writeJpg to check.
void writeToFile(void* p_Context, void* p_Data, int p_Size)
{
  auto* state = static_cast<std::pair<FILE*, bool>*>(p_Context);
  if (p_Size > 0 && fwrite(p_Data, 1u, size_t(p_Size), state->first) != size_t(p_Size))
    state->second = false;
}

bool writeBytes(const char* p_FilePath, const unsigned char* p_Bytes, int p_Size)
{
  FILE* file = fopen(p_FilePath, "wb");
  if (file == nullptr)
    return false;
  const bool written = fwrite(p_Bytes, 1u, size_t(p_Size), file) == size_t(p_Size);
  // Buffered bytes may reach the disk only here, so a full disk can first show up as a failed
  // close.
  const bool closed = fclose(file) == 0;
  if (written && closed)
    return true;
  remove(p_FilePath);
  return false;
}

bool writePng(const char* p_FilePath, const uint8_t* p_Pixels, uint32_t p_Width, uint32_t p_Height)
{
  // The encoder would produce a file of an empty image.
  if (p_Pixels == nullptr || p_Width == 0u || p_Height == 0u)
    return false;
  int size = 0;
  // The second argument is the row stride in bytes: 256 pixels take 1024. The returned block
  // belongs to this function and is released with STBIW_FREE.
  unsigned char* encoded = stbi_write_png_to_mem(p_Pixels, int(p_Width * 4u), int(p_Width), int(p_Height), 4, &size);
  if (encoded == nullptr)
    return false;
  const bool written = writeBytes(p_FilePath, encoded, size);
  STBIW_FREE(encoded);
  return written;
}

bool writeJpg(const char* p_FilePath, const uint8_t* p_Pixels, uint32_t p_Width, uint32_t p_Height)
{
  // The JPEG encoder writes while encoding: refuse what it would refuse before creating the file.
  if (p_Pixels == nullptr || p_Width == 0u || p_Height == 0u)
    return false;
  FILE* file = fopen(p_FilePath, "wb");
  if (file == nullptr)
    return false;
  std::pair<FILE*, bool> state(file, true);
  // Four components describe the input layout; JPEG stores no alpha.
  const int encoded = stbi_write_jpg_to_func(writeToFile, &state, int(p_Width), int(p_Height), 4, p_Pixels, kJpegQuality);
  const bool closed = fclose(file) == 0;
  if (encoded != 0 && state.second && closed)
    return true;
  remove(p_FilePath);
  return false;
}
} // namespace

bool writeImageFile(const char* p_FilePath, uint8_t* p_Pixels, uint32_t p_Width, uint32_t p_Height, ImageFileType p_FileType,
                    bool p_SwapRedAndBlue)
{
  // The swap happens in the caller's buffer, which stays swapped after the return.
  if (p_SwapRedAndBlue && p_Pixels != nullptr)
  {
    const uint32_t pixelCount = p_Width * p_Height;
    for (uint32_t i = 0u; i < pixelCount; ++i)
    {
      const uint8_t red = p_Pixels[i * 4u];
      p_Pixels[i * 4u] = p_Pixels[i * 4u + 2u];
      p_Pixels[i * 4u + 2u] = red;
    }
  }
  bool written = false;
  if (p_FileType == kPng)
    written = writePng(p_FilePath, p_Pixels, p_Width, p_Height);
  else if (p_FileType == kJpg)
    written = writeJpg(p_FilePath, p_Pixels, p_Width, p_Height);
  else
    return false;
  if (!written)
    Logging::logMessage(Logging::kWarning, "Failed to write image file '%s'!", p_FilePath);
  return written;
}

uint8_t* loadImageFileRGBA8(const char* p_FilePath, int32_t& p_Width, int32_t& p_Height)
{
  int width = 0;
  int height = 0;
  int channels = 0;
  // The 4 forces RGBA output whatever the file holds; channels receives the file's own count. The
  // result is null on failure, otherwise the caller owns it and frees it with stbi_image_free.
  uint8_t* pixels = stbi_load(p_FilePath, &width, &height, &channels, 4);
  p_Width = width;
  p_Height = height;
  return pixels;
}

const char* getImageFileFailureReason()
{
  return stbi_failure_reason();
}
} // namespace Tessel::Renderer::Foundation
