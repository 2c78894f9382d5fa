// Reads a picture taken without a screen element and one taken with it (the same frame of the
// same run, the element left out), and checks that the element shows where it lies: a good part
// of the pixels of its rectangle (fractions of the picture's width and height) are more than a
// little apart in the two pictures. A translucent panel leaves the darkest of the pixels it
// covers nearly as they were, so a quarter is enough.
// Usage: VTPictureRegionCheck <picture without> <picture with> <left> <top> <right> <bottom> <label>

#include "VTPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
using Vantrel::Testing::colourDistance;
using Vantrel::Testing::Picture;
using Vantrel::Testing::readFraction;
} // namespace

int main(int p_Argc, char** p_Argv)
{
  float box[4] = {};
  bool valid = p_Argc == 8;
  for (int i = 0; valid && i < 4; ++i)
    valid = readFraction(p_Argv[3 + i], box[i]);
  if (!valid || box[0] >= box[2] || box[1] >= box[3])
  {
    std::printf("usage: %s <picture without> <picture with> <left> <top> <right> <bottom> <label>\n", p_Argv[0]);
    return 2;
  }
  Picture without;
  Picture with;
  if (!Vantrel::Testing::loadPicture(without, p_Argv[1]) || !Vantrel::Testing::loadPicture(with, p_Argv[2]))
    return 1;
  if (without.width != with.width || without.height != with.height)
  {
    std::printf("FAILED: the two pictures differ in size\n");
    return 1;
  }
  const int left = int(box[0] * float(with.width));
  const int top = int(box[1] * float(with.height));
  const int right = std::min(int(box[2] * float(with.width)), with.width - 1);
  const int bottom = std::min(int(box[3] * float(with.height)), with.height - 1);
  int unlike = 0;
  int all = 0;
  for (int y = top; y <= bottom; ++y)
  {
    for (int x = left; x <= right; ++x)
    {
      unlike += colourDistance(without.at(x, y), with.at(x, y)) > 12 ? 1 : 0;
      ++all;
    }
  }
  const float share = all > 0 ? float(unlike) / float(all) : 0.0f;
  std::printf("%.0f %% of the %s's pixels changed\n", share * 100.0f, p_Argv[7]);
  if (share < 0.25f)
  {
    std::printf("FAILED: the %s does not show where it lies\n", p_Argv[7]);
    return 1;
  }
  return 0;
}
