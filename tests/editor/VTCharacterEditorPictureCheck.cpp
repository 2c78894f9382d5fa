// Reads the picture taken before the character editor opened and the one taken in the editor,
// and checks what a person sees there: the editor's page entries lie as a bar across the top
// of the screen (most of the bar's pixels differ from the pixels a tenth of the height below
// them, where the scene shows), and the picture below the bar is not one flat colour. Given three
// more pictures of the editor a few frames apart, with the hero's look changed between the second
// and the third, it checks that the hero is drawn in the middle of the editor's frame and wears
// what was chosen: the middle's hue moves far more with the new look than in as many frames
// without one, while the editor camera glides on. Given three more pictures of the head page, a
// head preset, another one and the first again, it checks that the hero's head shows the
// preset's look: its hair stands apart from its face in colour in each, and the hair's colour
// moves far more with the other preset than between the two pictures of the first. Given three
// more of a look, the same look later and the look "Randomise" drew as much later, it checks
// that the hair's colour moves far more with the drawn look, as the finish's camera shows the
// whole hero.
// Usage: VTCharacterEditorPictureCheck <picture before the editor> <picture in the editor>
//        [<picture of a look> <the same look later> <a new look as much later>
//         [<a head preset> <another preset> <the first preset again>
//          [<a look> <the same look later> <the look Randomise drew as much later>]]]

#include "VTPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
int g_Failures = 0;

void fail(const std::string& p_Text)
{
  std::printf("FAILED: %s\n", p_Text.c_str());
  ++g_Failures;
}

using Vantrel::Testing::colourDistance;
using Vantrel::Testing::Picture;

// The share of the pixels of the rows p_Top to p_Bottom (fractions of the height), between a
// twentieth of the width from either side, that are more than a little apart from the pixel a
// tenth of the height below them.
float shareUnlikeBelow(const Picture& p_Image, float p_Top, float p_Bottom)
{
  int unlike = 0;
  int all = 0;
  const int drop = p_Image.height / 10;
  const int top = int(p_Top * float(p_Image.height));
  const int bottom = std::min(int(p_Bottom * float(p_Image.height)), p_Image.height - 1 - drop);
  for (int y = top; y <= bottom; ++y)
  {
    for (int x = p_Image.width / 20; x < p_Image.width - p_Image.width / 20; ++x)
    {
      unlike += colourDistance(p_Image.at(x, y), p_Image.at(x, y + drop)) > 12 ? 1 : 0;
      ++all;
    }
  }
  return all > 0 ? float(unlike) / float(all) : 0.0f;
}
// The hue of a box of the picture (fractions of its width and height): its mean colour's red and
// blue over its green. Light and shade change how bright a surface is more than its hue.
void hueOf(const Picture& p_Image, float p_Left, float p_Right, float p_Top, float p_Bottom, float p_Hue[2])
{
  double sum[3] = {0.0, 0.0, 0.0};
  int all = 0;
  for (int y = int(p_Top * float(p_Image.height)); y < int(p_Bottom * float(p_Image.height)); ++y)
  {
    for (int x = int(p_Left * float(p_Image.width)); x < int(p_Right * float(p_Image.width)); ++x)
    {
      for (int c = 0; c < 3; ++c)
        sum[c] += p_Image.at(x, y)[c];
      ++all;
    }
  }
  p_Hue[0] = all > 0 ? float((sum[0] - sum[1]) / all) : 0.0f;
  p_Hue[1] = all > 0 ? float((sum[2] - sum[1]) / all) : 0.0f;
}

// The hue of the middle of the frame, where the editor turns the hero. A glide of the camera
// moves and scales what is there, but keeps its colour; what the hero wears changes it.
void hueOfTheMiddle(const Picture& p_Image, float p_Hue[2])
{
  hueOf(p_Image, 0.4f, 0.56f, 0.5f, 0.85f, p_Hue);
}

float hueDistance(const Picture& p_A, const Picture& p_B)
{
  float a[2];
  float b[2];
  hueOfTheMiddle(p_A, a);
  hueOfTheMiddle(p_B, b);
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

void checkLook(const char* p_Look, const char* p_SameLater, const char* p_NewLater)
{
  Picture look;
  Picture same;
  Picture changed;
  if (!Vantrel::Testing::loadPicture(look, p_Look) || !Vantrel::Testing::loadPicture(same, p_SameLater) ||
      !Vantrel::Testing::loadPicture(changed, p_NewLater))
  {
    ++g_Failures;
    return;
  }
  if (look.width != same.width || look.height != same.height || look.width != changed.width || look.height != changed.height)
  {
    fail("the pictures of the hero's look differ in size");
    return;
  }
  const float glide = hueDistance(look, same);
  const float chosen = hueDistance(same, changed);
  std::printf("the middle's hue moved by %.1f with the same look and by %.1f with the new one\n", glide, chosen);
  if (chosen < 8.0f || chosen < 3.0f * glide)
    fail("the hero's new look does not show in the middle of the editor's frame");
}
// Where the head page's camera shows the hero's head, just left of the middle: the top of the
// head, which the hair covers, and the face below the eyes.
void hueOfTheHair(const Picture& p_Image, float p_Hue[2])
{
  hueOf(p_Image, 0.4f, 0.5f, 0.5f, 0.58f, p_Hue);
}
void hueOfTheFace(const Picture& p_Image, float p_Hue[2])
{
  hueOf(p_Image, 0.42f, 0.48f, 0.7f, 0.78f, p_Hue);
}

void checkHead(const char* p_Preset, const char* p_Other, const char* p_PresetAgain)
{
  Picture pictures[3];
  const char* files[3] = {p_Preset, p_Other, p_PresetAgain};
  for (int i = 0; i < 3; ++i)
  {
    if (!Vantrel::Testing::loadPicture(pictures[i], files[i]))
    {
      ++g_Failures;
      return;
    }
  }
  float hair[3][2];
  for (int i = 0; i < 3; ++i)
  {
    float face[2];
    hueOfTheHair(pictures[i], hair[i]);
    hueOfTheFace(pictures[i], face);
    const float apart = std::hypot(hair[i][0] - face[0], hair[i][1] - face[1]);
    std::printf("%s: the head's hair and face are %.1f apart in hue\n", files[i], apart);
    if (apart < 15.0f)
      fail(std::string(files[i]) + ": the hero's head shows no hair apart from its face");
  }
  const float same = std::hypot(hair[0][0] - hair[2][0], hair[0][1] - hair[2][1]);
  const float other = std::hypot(hair[1][0] - hair[2][0], hair[1][1] - hair[2][1]);
  std::printf("the hair's hue moved by %.1f with the same preset and by %.1f with the other one\n", same, other);
  if (other < 10.0f || other < 3.0f * same)
    fail("the other head preset's hair does not show on the hero's head");
}

// Where the finish's camera shows the top of the hero's head, which its hair covers: the whole
// hero stands in the middle of the frame there, his head a little above the middle.
void hueOfTheHairFromAfar(const Picture& p_Image, float p_Hue[2])
{
  hueOf(p_Image, 0.44f, 0.5f, 0.34f, 0.38f, p_Hue);
}

// A look, the same look some frames later and the look "Randomise" drew as much later: the
// hair's colour moves far more with the drawn look than in as many frames without one.
void checkRandomised(const char* p_Look, const char* p_Same, const char* p_Drawn)
{
  Picture pictures[3];
  const char* files[3] = {p_Look, p_Same, p_Drawn};
  float hair[3][2];
  for (int i = 0; i < 3; ++i)
  {
    if (!Vantrel::Testing::loadPicture(pictures[i], files[i]))
    {
      ++g_Failures;
      return;
    }
    hueOfTheHairFromAfar(pictures[i], hair[i]);
  }
  const float same = std::hypot(hair[0][0] - hair[1][0], hair[0][1] - hair[1][1]);
  const float drawn = std::hypot(hair[1][0] - hair[2][0], hair[1][1] - hair[2][1]);
  std::printf("the hair's hue moved by %.1f with the same look and by %.1f with the drawn one\n", same, drawn);
  if (drawn < 10.0f || drawn < 3.0f * same)
    fail("the look Randomise drew does not show on the hero's head");
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 3 && p_Argc != 6 && p_Argc != 9 && p_Argc != 12)
  {
    std::printf("usage: %s <picture before the editor> <picture in the editor> [<picture of a look> <the same look later> "
                "<a new look as much later> [<a head preset> <another preset> <the first preset again> [<a look> "
                "<the same look later> <the look Randomise drew as much later>]]]\n",
                p_Argv[0]);
    return 2;
  }
  Picture before;
  Picture editor;
  if (!Vantrel::Testing::loadPicture(before, p_Argv[1]) || !Vantrel::Testing::loadPicture(editor, p_Argv[2]))
    return 1;
  if (before.width != editor.width || before.height != editor.height)
  {
    fail("the two pictures differ in size");
    return 1;
  }
  // The bar of page entries: a tenth of the height, its centre 6 % below the top.
  const float bar = shareUnlikeBelow(editor, 0.02f, 0.1f);
  std::printf("%.0f %% of the page entries' bar stands out from the scene below it\n", bar * 100.0f);
  if (bar < 0.5f)
    fail("the editor's page entries do not show across the top of the screen");

  int distinct = 0;
  const uint8_t* first = editor.at(0, editor.height / 2);
  for (int y = editor.height / 4; y < editor.height; y += 4)
  {
    for (int x = 0; x < editor.width; x += 4)
      distinct += colourDistance(editor.at(x, y), first) > 12 ? 1 : 0;
  }
  if (distinct == 0)
    fail("the editor's picture is one flat colour below the bar");
  if (p_Argc >= 6)
    checkLook(p_Argv[3], p_Argv[4], p_Argv[5]);
  if (p_Argc >= 9)
    checkHead(p_Argv[6], p_Argv[7], p_Argv[8]);
  if (p_Argc == 12)
    checkRandomised(p_Argv[9], p_Argv[10], p_Argv[11]);
  return g_Failures == 0 ? 0 : 1;
}
