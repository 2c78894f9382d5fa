// Reads a screenshot and checks that no pixel of it holds the given colour (each channel within
// 1 of it, as the conversion to 8 bits rounds): a place that nothing drawn covers keeps the
// renderer's clear colour, which no lit surface, sky or particle gives exactly.
// Usage: VTPictureColourAbsentCheck <picture> <red> <green> <blue> <label>

#include "VTPicture.h"

#include <cstdio>
#include <cstdlib>

namespace
{
using Vantrel::Testing::colourDistance;
using Vantrel::Testing::Picture;

bool readChannel(const char* p_Text, uint8_t& p_Value)
{
  char* end = nullptr;
  const long value = std::strtol(p_Text, &end, 10);
  p_Value = static_cast<uint8_t>(value);
  return end != p_Text && *end == '\0' && value >= 0 && value <= 255;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  uint8_t colour[3] = {};
  bool valid = p_Argc == 6;
  for (int i = 0; valid && i < 3; ++i)
    valid = readChannel(p_Argv[2 + i], colour[i]);
  if (!valid)
  {
    std::printf("usage: %s <picture> <red> <green> <blue> <label>\n", p_Argv[0]);
    return 2;
  }
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  int found = 0;
  int firstX = -1;
  int firstY = -1;
  for (int y = 0; y < picture.height; ++y)
  {
    for (int x = 0; x < picture.width; ++x)
    {
      if (colourDistance(picture.at(x, y), colour) > 1)
        continue;
      if (found++ == 0)
        firstX = x, firstY = y;
    }
  }
  if (found != 0)
  {
    std::printf("FAILED: %d pixels of the %s show %d %d %d, the first at %d, %d\n", found, p_Argv[5], colour[0], colour[1],
                colour[2], firstX, firstY);
    return 1;
  }
  return 0;
}
