// Reads a screenshot and checks that a box of it (whole pixels from the top left) holds nothing
// drawn over the ground it lies on: no pixel's luminance differs from the box's median by more
// than 24, the least difference the legibility check takes for ink. A bar, a glyph or the edge
// of a shape inside the box fails; an empty part of a panel passes. With "--drawn" the check is
// the other way round: something stands out in the box (an image beside a label, not under it).
// Usage: VTPictureEmptyBoxCheck [--drawn] <picture> <x> <y> <width> <height> <label>

#include "VTPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Vantrel::Testing::Picture;

bool readInt(const char* p_Text, int& p_Value)
{
  char* end = nullptr;
  const long value = std::strtol(p_Text, &end, 10);
  p_Value = static_cast<int>(value);
  return end != p_Text && *end == '\0' && value >= -100000 && value <= 100000;
}

int luminance(const uint8_t* p_Pixel) { return (299 * p_Pixel[0] + 587 * p_Pixel[1] + 114 * p_Pixel[2]) / 1000; }
} // namespace

int main(int p_Argc, char** p_Argv)
{
  const bool expectDrawn = p_Argc > 1 && std::string(p_Argv[1]) == "--drawn";
  if (expectDrawn)
  {
    --p_Argc;
    ++p_Argv;
  }
  int box[4] = {};
  bool valid = p_Argc == 7;
  for (int i = 0; valid && i < 4; ++i)
    valid = readInt(p_Argv[2 + i], box[i]);
  if (!valid || box[2] <= 0 || box[3] <= 0)
  {
    std::printf("usage: VTPictureEmptyBoxCheck [--drawn] <picture> <x> <y> <width> <height> <label>\n");
    return 2;
  }
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  const int x0 = box[0];
  const int y0 = box[1];
  const int x1 = box[0] + box[2];
  const int y1 = box[1] + box[3];
  if (x0 < 0 || y0 < 0 || x1 > picture.width || y1 > picture.height)
  {
    std::printf("FAILED: the box of the %s (%d %d %d %d) is not inside the %d x %d picture\n", p_Argv[6], box[0], box[1],
                box[2], box[3], picture.width, picture.height);
    return 1;
  }
  std::vector<int> values;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      values.push_back(luminance(picture.at(x, y)));
  std::vector<int> sorted = values;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const int median = sorted[sorted.size() / 2];
  int drawn = 0;
  int firstX = -1;
  int firstY = -1;
  for (size_t i = 0; i < values.size(); ++i)
  {
    if (std::abs(values[i] - median) <= 24)
      continue;
    if (drawn++ == 0)
      firstX = x0 + int(i) % box[2], firstY = y0 + int(i) / box[2];
  }
  if (expectDrawn)
  {
    if (drawn == 0)
    {
      std::printf("FAILED: nothing stands out in the %d pixels of the %s (luminance %d)\n", int(values.size()), p_Argv[6], median);
      return 1;
    }
    return 0;
  }
  if (drawn != 0)
  {
    std::printf("FAILED: %d of the %d pixels of the %s differ from its ground (luminance %d), the first at %d, %d\n", drawn,
                int(values.size()), p_Argv[6], median, firstX, firstY);
    return 1;
  }
  return 0;
}
