// Reads a picture and the box of a text drawn on it (in pixels), and checks that the text stands
// between two rules: a row above the box and a row below it, each within a reach of the box, that
// is one colour across the box's width and stands apart from the rows two away on either side (a
// line one or two pixels thin, whatever its colour: the instant message's rules take the colour
// of its message).
// Usage: VTPictureLinesAroundCheck <picture> <x> <y> <w> <h> <reach>

#include "VTPicture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Vantrel::Testing::colourDistance;
using Vantrel::Testing::Picture;

using Colour = std::array<uint8_t, 3>;

// The row's median colour from p_Left to p_Right (channel by channel), and whether nine in ten of
// its pixels are near it.
bool uniformRow(const Picture& p_Picture, int p_Row, int p_Left, int p_Right, Colour& p_Median)
{
  std::vector<uint8_t> channel[3];
  for (int x = p_Left; x <= p_Right; ++x)
    for (int c = 0; c < 3; ++c)
      channel[c].push_back(p_Picture.at(x, p_Row)[c]);
  for (int c = 0; c < 3; ++c)
  {
    std::nth_element(channel[c].begin(), channel[c].begin() + channel[c].size() / 2, channel[c].end());
    p_Median[c] = channel[c][channel[c].size() / 2];
  }
  int near = 0;
  for (int x = p_Left; x <= p_Right; ++x)
    near += colourDistance(p_Picture.at(x, p_Row), p_Median.data()) <= 16 ? 1 : 0;
  return near * 10 >= (p_Right - p_Left + 1) * 9;
}

bool isRule(const Picture& p_Picture, int p_Row, int p_Left, int p_Right)
{
  if (p_Row < 2 || p_Row + 2 >= p_Picture.height)
    return false;
  Colour row{}, before{}, after{};
  if (!uniformRow(p_Picture, p_Row, p_Left, p_Right, row))
    return false;
  uniformRow(p_Picture, p_Row - 2, p_Left, p_Right, before);
  uniformRow(p_Picture, p_Row + 2, p_Left, p_Right, after);
  return colourDistance(row.data(), before.data()) > 24 && colourDistance(row.data(), after.data()) > 24;
}

// The nearest rule from p_From on, stepping by p_Step for at most p_Reach rows; -1 for none.
int findRule(const Picture& p_Picture, int p_From, int p_Step, int p_Reach, int p_Left, int p_Right)
{
  for (int i = 0, row = p_From; i < p_Reach && row >= 0 && row < p_Picture.height; ++i, row += p_Step)
  {
    if (isRule(p_Picture, row, p_Left, p_Right))
      return row;
  }
  return -1;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 7)
  {
    std::printf("usage: %s <picture> <x> <y> <w> <h> <reach>\n", p_Argv[0]);
    return 2;
  }
  int value[5];
  for (int i = 0; i < 5; ++i)
    value[i] = std::atoi(p_Argv[2 + i]);
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  const int left = value[0], top = value[1], right = value[0] + value[2] - 1, bottom = value[1] + value[3] - 1;
  if (value[2] <= 0 || value[3] <= 0 || left < 0 || top < 0 || right >= picture.width || bottom >= picture.height)
  {
    std::printf("FAILED: the box %d %d %d %d is not drawn inside the %d x %d picture\n", value[0], value[1], value[2], value[3],
                picture.width, picture.height);
    return 1;
  }
  const int above = findRule(picture, top - 1, -1, value[4], left, right);
  const int below = findRule(picture, bottom + 1, 1, value[4], left, right);
  if (above < 0 || below < 0)
  {
    std::printf("FAILED: no rule %s the box within %d rows\n", above < 0 ? "above" : "below", value[4]);
    return 1;
  }
  std::printf("the box stands between the rules of rows %d and %d\n", above, below);
  return 0;
}
