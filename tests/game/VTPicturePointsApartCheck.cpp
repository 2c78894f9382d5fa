// Reads a screenshot and checks that two places of it (fractions of the picture's width and
// height from the top left) stand apart in colour: the mean colours of the 3 x 3 pixels around
// each differ by at least the given distance in one of their channels. A figure seen against
// the sky shows so, where a haze over the picture would wash it into the sky's colour.
// Usage: VTPicturePointsApartCheck <picture> <x> <y> <other x> <other y> <distance> <label>

#include "VTPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
using Vantrel::Testing::Picture;
using Vantrel::Testing::pixelAt;
using Vantrel::Testing::readFraction;

// The mean colour of the pixels around the place, those inside the picture.
void meanAround(const Picture& p_Picture, float p_X, float p_Y, int p_Mean[3])
{
  const int cx = pixelAt(p_X, p_Picture.width);
  const int cy = pixelAt(p_Y, p_Picture.height);
  int sum[3] = {0, 0, 0};
  int count = 0;
  for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, p_Picture.height - 1); ++y)
    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, p_Picture.width - 1); ++x, ++count)
      for (int channel = 0; channel < 3; ++channel)
        sum[channel] += p_Picture.at(x, y)[channel];
  for (int channel = 0; channel < 3; ++channel)
    p_Mean[channel] = sum[channel] / std::max(count, 1);
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  float places[4] = {};
  bool valid = p_Argc == 8;
  for (int i = 0; valid && i < 4; ++i)
    valid = readFraction(p_Argv[2 + i], places[i]);
  char* end = nullptr;
  const long wanted = valid ? std::strtol(p_Argv[6], &end, 10) : 0;
  if (!valid || end == p_Argv[6] || *end != '\0' || wanted < 1 || wanted > 255)
  {
    std::printf("usage: %s <picture> <x> <y> <other x> <other y> <distance 1 to 255> <label>\n", p_Argv[0]);
    return 2;
  }
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  int first[3];
  int second[3];
  meanAround(picture, places[0], places[1], first);
  meanAround(picture, places[2], places[3], second);
  const int distance = std::max({std::abs(first[0] - second[0]), std::abs(first[1] - second[1]), std::abs(first[2] - second[2])});
  std::printf("%s: %d %d %d against %d %d %d, %d apart\n", p_Argv[7], first[0], first[1], first[2], second[0], second[1], second[2],
              distance);
  if (distance < wanted)
  {
    std::printf("FAILED: the %s stand less than %ld apart\n", p_Argv[7], wanted);
    return 1;
  }
  return 0;
}
