// Reads a screenshot and measures how much of a column is drawn over what lies at its top: the
// rows from the top row to the bottom row (fractions of the picture's height, at a fraction of
// its width) whose colour stands at least the given distance apart from the top row's in one of
// the channels. A panel drawn leaning back covers fewer rows of the column than an upright one.
// Prints "<label>: <rows> rows" and fails only on a picture or arguments it cannot read.
// Usage: VTPictureColumnSpan <picture> <x> <top> <bottom> <distance> <label>

#include "VTPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using Vantrel::Testing::pixelAt;
using Vantrel::Testing::readFraction;

int main(int p_Argc, char** p_Argv)
{
  float fractions[3] = {};
  bool valid = p_Argc == 7;
  for (int i = 0; valid && i < 3; ++i)
    valid = readFraction(p_Argv[2 + i], fractions[i]);
  char* end = nullptr;
  const long distance = valid ? std::strtol(p_Argv[5], &end, 10) : 0;
  if (!valid || end == p_Argv[5] || *end != '\0' || distance < 1 || distance > 255 || fractions[2] < fractions[1])
  {
    std::printf("usage: %s <picture> <x> <top> <bottom not above top> <distance 1 to 255> <label>\n", p_Argv[0]);
    return 2;
  }
  Vantrel::Testing::Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  const int x = pixelAt(fractions[0], picture.width);
  const int top = pixelAt(fractions[1], picture.height);
  const int bottom = pixelAt(fractions[2], picture.height);
  const auto* ground = picture.at(x, top);
  int rows = 0;
  for (int y = top + 1; y <= bottom; ++y)
  {
    const auto* pixel = picture.at(x, y);
    int apart = 0;
    for (int channel = 0; channel < 3; ++channel)
      apart = std::max(apart, std::abs(int(pixel[channel]) - int(ground[channel])));
    if (apart >= distance)
      ++rows;
  }
  std::printf("%s: %d rows\n", p_Argv[6], rows);
  return 0;
}
