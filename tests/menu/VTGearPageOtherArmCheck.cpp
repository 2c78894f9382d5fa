// Reads the two pictures of the gear page run with a demo arm piece worn on the right arm and
// checks the cells of the grid's first row (160 x 90): under the right arm's filter the worn
// piece (second cell) shows as bright as the unworn one beside it (third cell); under the left
// arm's filter the worn piece, listed first, is dimmed to clearly below the unworn one (third
// cell). The brightness of a cell is the mean of its icon's inner pixels.
// Usage: VTGearPageOtherArmCheck <right arm picture.png> <left arm picture.png>

#include "TesselRendererImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
struct Image
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Image() { std::free(pixels); }
  bool load(const char* p_File)
  {
    pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_File, width, height);
    return pixels != nullptr && width == 160 && height == 90;
  }
  // The mean brightness (sum of the three channels) of the icon of the first row's cell.
  float cell(int p_Column) const
  {
    const int left = 7 + 14 * p_Column;
    float sum = 0.0f;
    int count = 0;
    for (int y = 18; y <= 24; ++y)
      for (int x = left; x <= left + 6; ++x)
      {
        const uint8_t* pixel = pixels + (size_t(y) * size_t(width) + size_t(x)) * 4u;
        sum += float(pixel[0]) + float(pixel[1]) + float(pixel[2]);
        ++count;
      }
    return sum / float(count);
  }
};
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 3)
  {
    std::printf("usage: VTGearPageOtherArmCheck <right arm picture> <left arm picture>\n");
    return 2;
  }
  Image right;
  Image left;
  if (!right.load(p_Argv[1]) || !left.load(p_Argv[2]))
  {
    std::printf("FAILED: the pictures are missing or not 160 x 90\n");
    return 1;
  }
  int failures = 0;
  const float wornRight = right.cell(1);
  const float unwornRight = right.cell(2);
  std::printf("right arm's filter: worn %.1f, unworn %.1f\n", wornRight, unwornRight);
  if (wornRight < 0.95f * unwornRight)
  {
    std::printf("FAILED: the piece worn on the right arm is dimmed under the right arm's own filter\n");
    ++failures;
  }
  const float wornLeft = left.cell(0);
  const float unwornLeft = left.cell(2);
  std::printf("left arm's filter: worn on the right %.1f, unworn %.1f\n", wornLeft, unwornLeft);
  if (!(wornLeft < 0.9f * unwornLeft))
  {
    std::printf("FAILED: the piece worn on the right arm is not dimmed under the left arm's filter\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
