// Reads a screenshot and finds the silhouette of what is drawn in one tint, or of what one
// picture shows and another of the same frame does not: how many pixels it covers and the box
// round them, in whole pixels from the top left. A body drawn in the tint of its kind keeps the
// tint's hue however the light falls on it (its share of each channel), and a thing that a second
// run leaves out shows as the pixels the two pictures differ in. Prints "<label>: <pixels>
// <left> <top> <right> <bottom>" (the box "-1 -1 -1 -1" for none) and fails only on pictures or
// arguments it cannot read.
// Usage: VTPictureSilhouette tint <picture> <red> <green> <blue> <tolerance> [<left> <top> <right>
//          <bottom>] <label>
//        VTPictureSilhouette difference <picture> <other picture> <distance> <label>
// The tint's channels are 0 to 255, its tolerance the largest difference of a channel's share of
// the pixel's brightness, in thousandths; the box, in fractions of the picture's width and
// height, the part of the picture looked at (all of it without one); the distance the least
// channel difference, 1 to 255.

#include "VTPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{
using Vantrel::Testing::Picture;

bool readWhole(const char* p_Text, long p_Low, long p_High, long& p_Value)
{
  char* end = nullptr;
  p_Value = std::strtol(p_Text, &end, 10);
  return end != p_Text && *end == '\0' && p_Value >= p_Low && p_Value <= p_High;
}

// Pixels darker than this carry too little light to tell their hue.
constexpr int kDarkest = 45;

struct Silhouette
{
  long pixels = 0;
  int box[4] = {-1, -1, -1, -1};
  void add(int p_X, int p_Y)
  {
    if (pixels++ == 0)
    {
      box[0] = box[2] = p_X;
      box[1] = box[3] = p_Y;
      return;
    }
    box[0] = std::min(box[0], p_X);
    box[1] = std::min(box[1], p_Y);
    box[2] = std::max(box[2], p_X);
    box[3] = std::max(box[3], p_Y);
  }
};

Silhouette find(const Picture& p_Picture, const std::function<bool(int, int)>& p_Belongs)
{
  Silhouette found;
  for (int y = 0; y < p_Picture.height; ++y)
    for (int x = 0; x < p_Picture.width; ++x)
      if (p_Belongs(x, y))
        found.add(x, y);
  return found;
}

int usage(const char* p_Program)
{
  std::printf("usage: %s tint <picture> <red> <green> <blue> <tolerance 1 to 1000> [<left> <top> <right> <bottom>] <label>\n"
              "       %s difference <picture> <other picture> <distance 1 to 255> <label>\n",
              p_Program, p_Program);
  return 2;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc < 2)
    return usage(p_Argv[0]);
  const bool tint = std::strcmp(p_Argv[1], "tint") == 0;
  const bool difference = std::strcmp(p_Argv[1], "difference") == 0;
  long values[4] = {};
  float region[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bool valid = (tint && (p_Argc == 8 || p_Argc == 12)) || (difference && p_Argc == 6);
  if (valid && tint)
  {
    for (int i = 0; valid && i < 3; ++i)
      valid = readWhole(p_Argv[3 + i], 0, 255, values[i]);
    valid = valid && readWhole(p_Argv[6], 1, 1000, values[3]) && values[0] + values[1] + values[2] > 0;
    for (int i = 0; valid && p_Argc == 12 && i < 4; ++i)
      valid = Vantrel::Testing::readFraction(p_Argv[7 + i], region[i]);
    valid = valid && region[0] < region[2] && region[1] < region[3];
  }
  else if (valid)
    valid = readWhole(p_Argv[4], 1, 255, values[3]);
  if (!valid)
    return usage(p_Argv[0]);
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[2]))
    return 1;
  Silhouette found;
  if (tint)
  {
    const double sum = double(values[0] + values[1] + values[2]);
    const double share[3] = {double(values[0]) / sum, double(values[1]) / sum, double(values[2]) / sum};
    const double tolerance = double(values[3]) / 1000.0;
    const int box[4] = {Vantrel::Testing::pixelAt(region[0], picture.width), Vantrel::Testing::pixelAt(region[1], picture.height),
                        Vantrel::Testing::pixelAt(region[2], picture.width), Vantrel::Testing::pixelAt(region[3], picture.height)};
    found = find(picture, [&](int p_X, int p_Y) {
      if (p_X < box[0] || p_X > box[2] || p_Y < box[1] || p_Y > box[3])
        return false;
      const uint8_t* pixel = picture.at(p_X, p_Y);
      const int brightness = int(pixel[0]) + int(pixel[1]) + int(pixel[2]);
      if (brightness < kDarkest)
        return false;
      for (int channel = 0; channel < 3; ++channel)
        if (std::abs(double(pixel[channel]) / double(brightness) - share[channel]) > tolerance)
          return false;
      return true;
    });
  }
  else
  {
    Picture other;
    if (!Vantrel::Testing::loadPicture(other, p_Argv[3]))
      return 1;
    if (other.width != picture.width || other.height != picture.height)
    {
      std::printf("FAILED: %s is %d x %d, %s %d x %d\n", p_Argv[2], picture.width, picture.height, p_Argv[3], other.width,
                  other.height);
      return 1;
    }
    found = find(picture, [&](int p_X, int p_Y) {
      return Vantrel::Testing::colourDistance(picture.at(p_X, p_Y), other.at(p_X, p_Y)) >= int(values[3]);
    });
  }
  std::printf("%s: %ld %d %d %d %d\n", p_Argv[p_Argc - 1], found.pixels, found.box[0], found.box[1], found.box[2], found.box[3]);
  return 0;
}
