#pragma once
// The layout of a UI text in its box, as the drawing places it: the font's pixel size (the
// sheet's font size times the shape's pixel scale, never below the smallest size that reads at
// the screen's height) and the text's lines, fitted as the text's auto-fit mode says:
//   0  the text wraps at the box's width (a line break of its own starts a new line too); what
//      lies below the box is cut away by the box;
//   1  one line per line break, shrunk (never grown) until the widest fits the width;
//   2  the same, shrunk until the lines fit the width and the height;
//   3  wrapped at the width, and shrunk until the wrapped lines fit the height.
// Shrinking stops at the smallest size; a text still too large there is cut by its box.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tessel::UI::TextLayout
{
// The screen height at which kSmallestPixels is the smallest font that reads; other heights
// scale it in proportion.
constexpr float kReferenceHeight = 360.0f;
constexpr float kSmallestPixels = 8.0f;
float smallestPixels(float p_ScreenHeight);

// The width in pixels of a line of text at a font size.
using MeasureLine = std::function<float(const std::string& p_Line, float p_Pixels)>;

struct Box
{
  float width = 0.0f;
  float height = 0.0f;
};

struct Layout
{
  float pixels = 0.0f;
  std::vector<std::string> lines;
  // The widest line's width and the lines' height (one font size a line).
  float width = 0.0f;
  float height = 0.0f;
};

// p_Pixels: the font's size on screen before fitting; p_Smallest: the size it never goes below.
Layout layOut(const std::string& p_Text, const Box& p_Box, float p_Pixels, uint8_t p_AutoFit, float p_Smallest,
              const MeasureLine& p_Measure);
} // namespace Tessel::UI::TextLayout
