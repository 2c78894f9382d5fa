// Reads the picture taken before the character editor opened and the one taken in the editor,
// and checks what a person sees there: the editor's page entries lie as a bar across the top
// of the screen (most of the bar's pixels differ from the pixels a tenth of the height below
// them, where the scene shows), and the picture below the bar is not one flat colour.
// Usage: VTCharacterEditorPictureCheck <picture before the editor> <picture in the editor>

#include "VTPicture.h"

#include <algorithm>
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
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (p_Argc != 3)
  {
    std::printf("usage: %s <picture before the editor> <picture in the editor>\n", p_Argv[0]);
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
  return g_Failures == 0 ? 0 : 1;
}
