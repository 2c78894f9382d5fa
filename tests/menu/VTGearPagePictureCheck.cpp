// Reads the last picture of the gear page run and its pick report, and checks what a person sees
// there: the menu character stands between the slot boxes (the picking pass draws its own
// instance there and the picture shows it through the menu's veil, unlike the stage beside it),
// and the hovered slot box on the right has its line running to the character's body (every
// column between them holds a pixel of the line, brighter than the rest of that column). With a
// picture taken while the cursor already rested on that slot box, the box's item icon plays the
// hover effect: its sparks move over the icon, so that there the two pictures differ strongly
// (nothing else moves on the icon).
// Usage: VTGearPagePictureCheck <picture.png> <pick report> [<resting picture.png>]

#include "TesselRendererImageFile.h"
#include "VTPickReport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int g_Failures = 0;

void fail(const std::string& p_Text)
{
  std::printf("FAILED: %s\n", p_Text.c_str());
  ++g_Failures;
}

// The object's line of the report's last frame; found is false when no frame names it.
struct Pick : Vantrel::Testing::Pick
{
  bool found = false;
};

Pick readLastPick(const std::string& p_File, const std::string& p_Object)
{
  Pick last;
  for (const Vantrel::Testing::Pick& pick : Vantrel::Testing::readPickReport(p_File))
    if (pick.object == p_Object)
    {
      static_cast<Vantrel::Testing::Pick&>(last) = pick;
      last.found = true;
    }
  return last;
}

struct Image
{
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* pixels = nullptr;
  ~Image() { std::free(pixels); }
  int x(float p_U) const { return std::clamp(int(p_U * float(width - 1) + 0.5f), 0, width - 1); }
  int y(float p_V) const { return std::clamp(int(p_V * float(height - 1) + 0.5f), 0, height - 1); }
  const uint8_t* at(int p_X, int p_Y) const { return pixels + (size_t(p_Y) * size_t(width) + size_t(p_X)) * 4u; }
  int brightness(int p_X, int p_Y) const { return int(at(p_X, p_Y)[0]) + int(at(p_X, p_Y)[1]) + int(at(p_X, p_Y)[2]); }
};

int colourDistance(const uint8_t* p_A, const uint8_t* p_B)
{
  int largest = 0;
  for (int c = 0; c < 3; ++c)
    largest = std::max(largest, std::abs(int(p_A[c]) - int(p_B[c])));
  return largest;
}

// The share of the pixels in a square of 9 on a side around (x, y) whose colour is more than a
// little (12 of 255 in a channel) away from the reference pixel's.
float shareUnlike(const Image& p_Image, int p_X, int p_Y, const uint8_t* p_Reference)
{
  int unlike = 0;
  int count = 0;
  for (int y = std::max(p_Y - 4, 0); y <= std::min(p_Y + 4, p_Image.height - 1); ++y)
  {
    for (int x = std::max(p_X - 4, 0); x <= std::min(p_X + 4, p_Image.width - 1); ++x)
    {
      unlike += colourDistance(p_Image.at(x, y), p_Reference) > 12 ? 1 : 0;
      ++count;
    }
  }
  return count != 0 ? float(unlike) / float(count) : 0.0f;
}

// The share of the columns from x0 to x1 that hold, between the rows y0 and y1, a pixel much
// brighter (by 90 of 765) than the column's middle brightness: a line crossing them.
float shareOfColumnsCrossed(const Image& p_Image, int p_X0, int p_X1, int p_Y0, int p_Y1)
{
  int crossed = 0;
  int columns = 0;
  std::vector<int> values;
  for (int x = p_X0; x <= p_X1; ++x)
  {
    values.clear();
    for (int y = p_Y0; y <= p_Y1; ++y)
      values.push_back(p_Image.brightness(x, y));
    if (values.empty())
      continue;
    std::vector<int> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2u, sorted.end());
    const int middle = sorted[sorted.size() / 2u];
    crossed += *std::max_element(values.begin(), values.end()) > middle + 90 ? 1 : 0;
    ++columns;
  }
  return columns != 0 ? float(crossed) / float(columns) : 0.0f;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 3 && p_Argc != 4)
  {
    std::printf("usage: VTGearPagePictureCheck <picture.png> <pick report> [<resting picture.png>]\n");
    return 2;
  }
  Image picture;
  picture.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_Argv[1], picture.width, picture.height);
  if (picture.pixels == nullptr)
  {
    fail(std::string("no picture in ") + p_Argv[1]);
    return 1;
  }
  const Pick character = readLastPick(p_Argv[2], "char_hero_inventory");
  if (!character.found)
  {
    fail("the pick report has no line for the menu character");
    return 1;
  }
  std::printf("the menu character stands at (%.3f, %.3f): %s %s\n", character.u, character.v, character.result.c_str(),
              character.picked.c_str());
  if (character.result != "hit" || character.picked != "char_hero_inventory")
    fail("the picking pass does not draw the menu character where it stands");
  // Between the left and the right slot boxes, which take the outer quarter of the page each.
  if (character.u < 0.35f || character.u > 0.65f || character.v < 0.2f || character.v > 0.85f)
    fail("the menu character does not stand between the slot boxes");

  // The stage beside the character (a sixth of the width to its left) shows only the veil.
  const int cx = picture.x(character.u);
  const int cy = picture.y(character.v);
  const uint8_t* stage = picture.at(picture.x(character.u - 0.16f), cy);
  const float shown = shareUnlike(picture, cx, cy, stage);
  std::printf("%.0f%% of the pixels where the character stands differ from the stage beside it\n", shown * 100.0f);
  if (shown < 0.5f)
    fail("the picture does not show the menu character through the menu");

  // The hovered body slot's line, from the right slot box to the body: the columns between the
  // character's side and the box, above the status bar.
  const float crossed = shareOfColumnsCrossed(picture, picture.x(character.u + 0.09f), picture.x(0.72f), picture.y(0.2f),
                                              picture.y(0.72f));
  std::printf("a line crosses %.0f%% of the columns between the character and the right slot boxes\n", crossed * 100.0f);
  if (crossed < 0.9f)
    fail("no line runs from the hovered slot box to the menu character");

  if (p_Argc == 4)
  {
    Image resting;
    resting.pixels = Tessel::Renderer::Foundation::loadImageFileRGBA8(p_Argv[3], resting.width, resting.height);
    if (resting.pixels == nullptr || resting.width != picture.width || resting.height != picture.height)
    {
      fail(std::string("no picture of the picture's size in ") + p_Argv[3]);
      return 1;
    }
    // The hovered body slot's item icon: the right end of its slot box.
    int moved = 0;
    for (int y = picture.y(0.33f); y <= picture.y(0.53f); ++y)
      for (int x = picture.x(0.9f); x <= picture.x(1.0f); ++x)
        moved += colourDistance(picture.at(x, y), resting.at(x, y)) > 40 ? 1 : 0;
    std::printf("%d pixels over the hovered slot's icon changed while the cursor rested\n", moved);
    if (moved < 8)
      fail("the hovered slot's icon shows no moving sparks of its hover effect");
  }
  return g_Failures == 0 ? 0 : 1;
}
