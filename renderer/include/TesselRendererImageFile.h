#pragma once
// Plain 8-bit image files: four-channel pixels written as PNG or JPEG, and any image file
// stb_image decodes read as four-channel pixels.

#include <cstdint>

namespace Tessel::Renderer::Foundation
{
enum ImageFileType : uint8_t
{
  kPng = 0u,
  kJpg = 1u,
};

// Rows top first, width x 4 bytes each. With p_SwapRedAndBlue the first and third byte of each
// pixel are exchanged in p_Pixels (in place) before encoding. Returns false when no file was
// written, also for an unknown file type; a file the encoder refused is removed again.
bool writeImageFile(const char* p_FilePath, uint8_t* p_Pixels, uint32_t p_Width, uint32_t p_Height, ImageFileType p_FileType,
                    bool p_SwapRedAndBlue);

// Four bytes per pixel, released by the caller with free(); null on failure, the reason in
// stbi_failure_reason (getImageFileFailureReason).
uint8_t* loadImageFileRGBA8(const char* p_FilePath, int32_t& p_Width, int32_t& p_Height);
const char* getImageFileFailureReason();
} // namespace Tessel::Renderer::Foundation
