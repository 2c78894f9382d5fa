// Reads a screenshot and the shape report of the same frame, and checks that every text the
// report lists as drawn at an alpha of at least 0.5 can be read on the picture:
// - it was drawn (its box is not empty), its box lies inside the frame and the report does not
//   say that the shape's box cut it;
// - its font is at least 8 pixels at 360 pixels of height, in proportion at other heights;
// - its box holds ink: pixels whose luminance differs by more than 24 from the box's median, or
//   from the median of a margin of 3 pixels around it (the glyphs' box is tight: a dense glyph may
//   be most of it), over 2 % to 60 % of the box (none is an empty box, most is a bar), in at least 3 rows (one
//   of a box lower than that, a lone "_") and, for more than one glyph, over at least 40 % of
//   its width (the squares of its inline images may be all ink);
// - it overlaps no other such text, its own ancestors and descendants and a shadow of the
//   same text offset by up to 2 pixels aside;
// - it holds no input token of a binding set ("[key_q]", "[pad_lb]", "[MouseRight]") and no
//   "@"-joined keys ("W@A@S@D");
// - the report does not mark it bare: drawn over the world with no panel or image behind it
//   that hides the scene.
// With "--behind <sheet>", a screen that covers the whole frame (a loading screen over the level
// that waits behind it), the texts drawn before that sheet are hidden by it: none of them may
// show through (ink in its box), and they are not read otherwise.
// Each fault is printed with the shape's line; the check fails on any.
// Usage: VTPictureLegibilityCheck <picture> <shape report> [--behind <sheet>]

#include "VTPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Vantrel::Testing::Picture;

struct Line
{
  std::string parent;
  std::string name;
  std::string text;
  std::string raw;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  float pixels = 0.0f;
  float alpha = 0.0f;
  bool cut = false;
  bool bare = false;
};

// "<parent>/<name> <logical name> \"<text>\" <x> <y> <w> <h> <font px> <alpha> [cut] [bare]", a text list's
// lines as "<list>/line <i> \"<text>\"" with the same fields.
bool parseLine(const std::string& p_Raw, Line& p_Line)
{
  const size_t slash = p_Raw.find('/');
  const size_t blank = p_Raw.find(' ');
  const size_t quote = p_Raw.find('"');
  if (slash == std::string::npos || blank == std::string::npos || quote == std::string::npos || slash > blank)
    return false;
  p_Line.raw = p_Raw;
  p_Line.parent = p_Raw.substr(0u, slash);
  p_Line.name = p_Raw.substr(slash + 1u, blank - slash - 1u);
  size_t at = quote + 1u;
  p_Line.text.clear();
  for (; at < p_Raw.size() && p_Raw[at] != '"'; ++at)
  {
    if (p_Raw[at] == '\\' && at + 1u < p_Raw.size())
    {
      ++at;
      p_Line.text += p_Raw[at] == 'n' ? '\n' : p_Raw[at];
    }
    else
      p_Line.text += p_Raw[at];
  }
  if (at >= p_Raw.size())
    return false;
  std::istringstream fields(p_Raw.substr(at + 1u));
  if (!(fields >> p_Line.x >> p_Line.y >> p_Line.width >> p_Line.height >> p_Line.pixels >> p_Line.alpha))
    return false;
  for (std::string mark; fields >> mark;)
  {
    p_Line.cut = p_Line.cut || mark == "cut";
    p_Line.bare = p_Line.bare || mark == "bare";
  }
  return true;
}

constexpr int kGroundMargin = 3;

float luminance(const uint8_t* p_Pixel)
{
  return 0.299f * float(p_Pixel[0]) + 0.587f * float(p_Pixel[1]) + 0.114f * float(p_Pixel[2]);
}

float medianOf(std::vector<float> p_Values)
{
  std::nth_element(p_Values.begin(), p_Values.begin() + std::ptrdiff_t(p_Values.size() / 2u), p_Values.end());
  return p_Values[p_Values.size() / 2u];
}

// What is wrong with the ink of the box against one ground luminance; empty when it reads.
std::string inkFaultAgainst(const std::vector<float>& p_Box, int p_Left, int p_Width, float p_Ground, bool p_Wide, float p_Pictured)
{
  size_t ink = 0u;
  int rows = 0;
  int firstColumn = p_Width;
  int lastColumn = -1;
  const int height = int(p_Box.size()) / p_Width;
  for (int y = 0; y < height; ++y)
  {
    bool inked = false;
    for (int x = 0; x < p_Width; ++x)
    {
      if (std::fabs(p_Box[size_t(y) * size_t(p_Width) + size_t(x)] - p_Ground) > 24.0f)
      {
        ++ink;
        inked = true;
        firstColumn = std::min(firstColumn, x);
        lastColumn = std::max(lastColumn, x);
      }
    }
    rows += inked ? 1 : 0;
  }
  const float share = float(ink) / float(p_Box.size());
  char fault[160] = "";
  // A button's picture may fill its square; glyphs never fill theirs.
  const float most = p_Pictured + 0.60f * (1.0f - p_Pictured);
  if (share < 0.02f || share > most)
    std::snprintf(fault, sizeof(fault), "%.1f %% of its box is ink (2 to %.0f %% read)", double(share * 100.0f), double(most * 100.0f));
  else if (rows < (height < 3 ? 1 : 3))
    std::snprintf(fault, sizeof(fault), "its ink lies in %d rows (3 read)", rows);
  else if (p_Wide && float(lastColumn - firstColumn + 1) < 0.4f * float(p_Width))
    std::snprintf(fault, sizeof(fault), "its ink spans %d of its %d columns from x %d (40 %% read)", lastColumn - firstColumn + 1,
                  p_Width, p_Left + std::max(firstColumn, 0));
  return fault;
}

// What is wrong with the ink of the text's box on the picture; empty when it reads. The ground
// is the box's median, or the median of a margin around it: the glyphs' box is tight, so a dense
// glyph ("E", "0") may cover most of it and make its ink the box's median, while a label on its
// own small backdrop has the backdrop, not the margin, for its ground. A box that is blank or a
// bar reads against neither.
std::string inkFault(const Picture& p_Picture, const Line& p_Line, bool p_Wide, float p_Pictured)
{
  const int left = std::max(p_Line.x, 0);
  const int top = std::max(p_Line.y, 0);
  const int right = std::min(p_Line.x + p_Line.width, p_Picture.width);
  const int bottom = std::min(p_Line.y + p_Line.height, p_Picture.height);
  if (right <= left || bottom <= top)
    return "its box lies outside the picture";
  std::vector<float> box;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      box.push_back(luminance(p_Picture.at(x, y)));
  std::vector<float> margin;
  for (int y = std::max(top - kGroundMargin, 0); y < std::min(bottom + kGroundMargin, p_Picture.height); ++y)
    for (int x = std::max(left - kGroundMargin, 0); x < std::min(right + kGroundMargin, p_Picture.width); ++x)
      if (x < left || x >= right || y < top || y >= bottom)
        margin.push_back(luminance(p_Picture.at(x, y)));
  const std::string own = inkFaultAgainst(box, left, right - left, medianOf(box), p_Wide, p_Pictured);
  if (own.empty() || margin.empty())
    return own;
  return inkFaultAgainst(box, left, right - left, medianOf(margin), p_Wide, p_Pictured).empty() ? std::string() : own;
}

bool isRelative(const std::map<std::string, std::string>& p_Parents, const Line& p_A, const Line& p_B)
{
  // Up from each to the root: a shape and its descendants draw one thing together.
  for (const auto& [from, to] : {std::pair(&p_A, &p_B), std::pair(&p_B, &p_A)})
  {
    std::string ancestor = from->parent;
    for (int depth = 0; depth < 64 && !ancestor.empty(); ++depth)
    {
      if (ancestor == to->name)
        return true;
      const auto up = p_Parents.find(ancestor);
      if (up == p_Parents.end())
        break;
      ancestor = up->second;
    }
  }
  return false;
}

bool isShadow(const Line& p_A, const Line& p_B)
{
  return p_A.text == p_B.text && std::abs(p_A.x - p_B.x) <= 2 && std::abs(p_A.y - p_B.y) <= 2 &&
         std::abs(p_A.width - p_B.width) <= 2 && std::abs(p_A.height - p_B.height) <= 2;
}

int overlapArea(const Line& p_A, const Line& p_B)
{
  const int width = std::min(p_A.x + p_A.width, p_B.x + p_B.width) - std::max(p_A.x, p_B.x);
  const int height = std::min(p_A.y + p_A.height, p_B.y + p_B.height) - std::max(p_A.y, p_B.y);
  return width > 0 && height > 0 ? width * height : 0;
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  const bool covered = p_Argc == 5 && std::string(p_Argv[3]) == "--behind";
  if (p_Argc != 3 && !covered)
  {
    std::printf("usage: %s <picture> <shape report> [--behind <sheet>]\n", p_Argv[0]);
    return 2;
  }
  const std::string cover = covered ? std::string("/") + p_Argv[4] + " " : std::string();
  Picture picture;
  if (!Vantrel::Testing::loadPicture(picture, p_Argv[1]))
    return 1;
  std::ifstream report(p_Argv[2]);
  if (!report)
  {
    std::printf("FAILED: no shape report in %s\n", p_Argv[2]);
    return 1;
  }
  std::vector<Line> texts;
  std::vector<Line> hidden;
  std::map<std::string, std::string> parents;
  bool coverSeen = !covered;
  for (std::string raw; std::getline(report, raw);)
  {
    // The report lists the sheets in the order they are drawn.
    coverSeen = coverSeen || raw.rfind(cover, 0u) == 0u;
    Line line;
    if (!parseLine(raw, line))
      continue;
    parents.emplace(line.name, line.parent);
    if (!line.text.empty() && line.alpha >= 0.5f)
      (coverSeen ? texts : hidden).push_back(line);
  }
  if (!coverSeen)
  {
    std::printf("FAILED: the report lists no sheet %s\n", p_Argv[4]);
    return 1;
  }
  // A text reads at 8 pixels on a screen 360 high; the report's sizes have one decimal.
  const float smallest = 8.0f * float(picture.height) / 360.0f - 0.05f;
  const std::regex image(R"(<img [^>]*>)");
  const std::regex token(R"(\[(key_|pad_|Mouse)[^\]]*\]|[A-Za-z0-9]@[A-Za-z0-9])");
  int faults = 0;
  const auto fault = [&faults](const Line& p_Line, const std::string& p_What) {
    std::printf("FAILED: %s: %s\n", p_Line.raw.c_str(), p_What.c_str());
    ++faults;
  };
  for (const Line& line : hidden)
  {
    const bool inside = line.width > 0 && line.height > 0 && line.x >= 0 && line.y >= 0 &&
                        line.x + line.width <= picture.width && line.y + line.height <= picture.height;
    if (inside && inkFault(picture, line, false, 0.0f).empty())
      fault(line, std::string("it shows through ") + p_Argv[4] + ", which covers it");
  }
  for (size_t i = 0u; i < texts.size(); ++i)
  {
    const Line& line = texts[i];
    if (std::regex_search(line.text, token))
      fault(line, "it shows an input token of a binding set");
    if (line.width <= 0 || line.height <= 0)
    {
      fault(line, "it is listed but nothing of it was drawn");
      continue;
    }
    const bool inside = line.x >= 0 && line.y >= 0 && line.x + line.width <= picture.width && line.y + line.height <= picture.height;
    if (!inside)
      fault(line, "it runs out of the frame");
    if (line.cut)
      fault(line, "its box cuts it: its lines run wider than the box");
    if (line.bare)
      fault(line, "drawn over the world without a backdrop");
    if (line.pixels < smallest)
      fault(line, "its font of " + std::to_string(line.pixels) + " px is below " + std::to_string(smallest + 0.05f) + " px");
    // One glyph ("1", "<") may be a stroke of its box's width.
    const bool wide = std::count_if(line.text.begin(), line.text.end(), [](char p_Char) { return p_Char != ' '; }) > 1;
    // Inline images ("<img ...>") are squares at most as high as the line: the share of the box
    // they may fill.
    const auto images = std::distance(std::sregex_iterator(line.text.begin(), line.text.end(), image), std::sregex_iterator());
    const float pictured = std::min(1.0f, float(images) * float(line.height) / float(std::max(line.width, 1)));
    const std::string ink = inside ? inkFault(picture, line, wide, pictured) : std::string();
    if (!ink.empty())
      fault(line, ink);
    for (size_t j = i + 1u; j < texts.size(); ++j)
    {
      const Line& other = texts[j];
      if (other.width <= 0 || isRelative(parents, line, other) || isShadow(line, other))
        continue;
      // Glyph boxes of neighbouring lines may touch by a pixel row or column.
      const int area = overlapArea(line, other);
      if (area > 0 && area * 20 > std::min(line.width * line.height, other.width * other.height))
        fault(line, "it overlaps " + other.raw);
    }
  }
  if (faults != 0)
    return 1;
  if (covered)
    std::printf("%zu texts read on %s, %zu hidden behind %s\n", texts.size(), p_Argv[1], hidden.size(), p_Argv[4]);
  else
    std::printf("%zu texts read on %s\n", texts.size(), p_Argv[1]);
  return 0;
}
