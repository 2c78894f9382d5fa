#include "TesselUITextLayout.h"

#include <algorithm>

namespace Tessel::UI::TextLayout
{
namespace
{
std::vector<std::string> splitLines(const std::string& p_Text)
{
  std::vector<std::string> lines;
  size_t start = 0u;
  while (true)
  {
    const size_t end = p_Text.find('\n', start);
    lines.push_back(p_Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      return lines;
    start = end + 1u;
  }
}

// Breaks each line at blanks so that it fits the width; a word wider than the width alone is
// broken between its characters.
std::vector<std::string> wrapLines(const std::vector<std::string>& p_Lines, float p_Width, float p_Pixels,
                                   const MeasureLine& p_Measure)
{
  std::vector<std::string> wrapped;
  for (const std::string& line : p_Lines)
  {
    if (p_Width <= 0.0f || p_Measure(line, p_Pixels) <= p_Width)
    {
      wrapped.push_back(line);
      continue;
    }
    std::string current;
    size_t start = 0u;
    while (start <= line.size())
    {
      size_t end = line.find(' ', start);
      if (end == std::string::npos)
        end = line.size();
      const std::string word = line.substr(start, end - start);
      const std::string joined = current.empty() ? word : current + " " + word;
      if (current.empty() || p_Measure(joined, p_Pixels) <= p_Width)
        current = joined;
      else
      {
        wrapped.push_back(current);
        current = word;
      }
      // A word that alone is too wide goes on over as many lines as it needs.
      while (current.size() > 1u && p_Measure(current, p_Pixels) > p_Width)
      {
        size_t fits = 1u;
        while (fits < current.size() && p_Measure(current.substr(0u, fits + 1u), p_Pixels) <= p_Width)
          ++fits;
        wrapped.push_back(current.substr(0u, fits));
        current.erase(0u, fits);
      }
      start = end + 1u;
    }
    wrapped.push_back(current);
  }
  return wrapped;
}

float widest(const std::vector<std::string>& p_Lines, float p_Pixels, const MeasureLine& p_Measure)
{
  float width = 0.0f;
  for (const std::string& line : p_Lines)
    width = std::max(width, p_Measure(line, p_Pixels));
  return width;
}
} // namespace

float smallestPixels(float p_ScreenHeight)
{
  return kSmallestPixels * std::max(p_ScreenHeight, 0.0f) / kReferenceHeight;
}

Layout layOut(const std::string& p_Text, const Box& p_Box, float p_Pixels, uint8_t p_AutoFit, float p_Smallest,
              const MeasureLine& p_Measure)
{
  Layout layout;
  layout.pixels = std::max(p_Pixels, p_Smallest);
  const std::vector<std::string> given = splitLines(p_Text);
  const bool wraps = p_AutoFit == 0u || p_AutoFit == 3u;
  const auto arrange = [&](float p_Size) {
    layout.pixels = p_Size;
    layout.lines = wraps ? wrapLines(given, p_Box.width, p_Size, p_Measure) : given;
    layout.width = widest(layout.lines, p_Size, p_Measure);
    layout.height = p_Size * float(layout.lines.size());
  };
  arrange(layout.pixels);
  if (p_AutoFit == 1u || p_AutoFit == 2u)
  {
    // Text widths grow with the size in proportion: one step finds the size that fits.
    float size = layout.pixels;
    if (layout.width > p_Box.width && layout.width > 0.0f && p_Box.width > 0.0f)
      size *= p_Box.width / layout.width;
    if (p_AutoFit == 2u && layout.height > p_Box.height && p_Box.height > 0.0f)
      size = std::min(size, layout.pixels * p_Box.height / layout.height);
    if (size < layout.pixels)
      arrange(std::max(size, p_Smallest));
  }
  else if (p_AutoFit == 3u)
  {
    // Wrapped lines change with the size: shrink in steps of a tenth until they fit.
    while (layout.height > p_Box.height && p_Box.height > 0.0f && layout.pixels > p_Smallest)
      arrange(std::max(layout.pixels * 0.9f, p_Smallest));
  }
  return layout;
}
} // namespace Tessel::UI::TextLayout
