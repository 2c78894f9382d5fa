#pragma once

// A screenshot of a run as the picture checks read it: its pixels as RGBA8, row by row.

#include "TesselRendererImageFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Vantrel::Testing
{
struct Picture
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  Picture() = default;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { std::free(pixels); }
  const uint8_t* at(int p_X, int p_Y) const { return pixels + (size_t(p_Y) * size_t(width) + size_t(p_X)) * 4u; }
};

// Reads the picture of p_Path; a file without one is said ("FAILED: no picture in ...").
inline bool loadPicture(Picture& p_Picture, const char* p_Path)
{
  p_Picture.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_Path, p_Picture.width, p_Picture.height);
  if (p_Picture.pixels == nullptr)
    std::printf("FAILED: no picture in %s\n", p_Path);
  return p_Picture.pixels != nullptr;
}

// How far apart two pixels are: the largest difference of their colour channels.
inline int colourDistance(const uint8_t* p_A, const uint8_t* p_B)
{
  return std::max({std::abs(int(p_A[0]) - int(p_B[0])), std::abs(int(p_A[1]) - int(p_B[1])), std::abs(int(p_A[2]) - int(p_B[2]))});
}
// Reads a place along a picture's side given as a fraction of it, from 0 to 1; false for any
// other text.
inline bool readFraction(const char* p_Text, float& p_Value)
{
  char* end = nullptr;
  p_Value = std::strtof(p_Text, &end);
  return end != p_Text && *end == '\0' && p_Value >= 0.0f && p_Value <= 1.0f;
}

// The pixel a fraction of a side of p_Size pixels falls on (the last one for 1).
inline int pixelAt(float p_Fraction, int p_Size)
{
  return std::clamp(int(p_Fraction * float(p_Size)), 0, p_Size - 1);
}
} // namespace Vantrel::Testing
