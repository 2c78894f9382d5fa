#include "TesselUITextMarkup.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace Tessel::UI
{
namespace
{
struct Span
{
  bool hasColor = false;
  glm::vec4 color{1.0f};
  float thickness = 0.0f;
};

bool parseFloat(std::string_view p_Text, float& p_Value)
{
  if (p_Text.empty() || p_Text.size() > 32u)
    return false;
  const std::string copy(p_Text);
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value))
    return false;
  p_Value = value;
  return true;
}

// "0xAARRGGBB" or "AARRGGBB".
bool parseColor(std::string_view p_Text, glm::vec4& p_Color)
{
  if (p_Text.size() == 10u && p_Text[0] == '0' && (p_Text[1] == 'x' || p_Text[1] == 'X'))
    p_Text.remove_prefix(2u);
  if (p_Text.size() != 8u)
    return false;
  uint32_t value = 0u;
  for (char c : p_Text)
  {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0)
      return false;
    value = (value << 4u) | uint32_t(digit);
  }
  p_Color = glm::vec4(float((value >> 16u) & 0xFFu), float((value >> 8u) & 0xFFu), float(value & 0xFFu), float(value >> 24u)) / 255.0f;
  return true;
}

// The value of "key=" inside the tag's body, up to the next blank; empty when absent.
std::string_view attribute(std::string_view p_Body, std::string_view p_Key)
{
  size_t at = 0u;
  while (at < p_Body.size())
  {
    const size_t end = std::min(p_Body.find(' ', at), p_Body.size());
    const std::string_view word = p_Body.substr(at, end - at);
    if (word.size() > p_Key.size() && word.substr(0u, p_Key.size()) == p_Key && word[p_Key.size()] == '=')
      return word.substr(p_Key.size() + 1u);
    at = end + 1u;
  }
  return {};
}

// How many "</fx>" close spans after the position (to know whether an opening is closed).
size_t closingsAfter(std::string_view p_Text, size_t p_From)
{
  size_t count = 0u;
  for (size_t at = p_Text.find("</fx>", p_From); at != std::string_view::npos; at = p_Text.find("</fx>", at + 5u))
    ++count;
  return count;
}
} // namespace

bool hasTextMarkup(const Foundation::String& p_Text)
{
  return p_Text.find('<') != Foundation::String::npos;
}

std::vector<TextRun> parseTextMarkup(const Foundation::String& p_Text)
{
  const std::string_view text(p_Text.c_str(), p_Text.size());
  std::vector<TextRun> runs;
  std::vector<Span> spans;
  TextRun current;
  const auto style = [&spans](TextRun& p_Run) {
    if (spans.empty())
      return;
    p_Run.hasColor = false;
    for (const Span& span : spans)
    {
      if (span.hasColor)
      {
        p_Run.hasColor = true;
        p_Run.color = span.color;
      }
    }
    p_Run.thickness = spans.back().thickness;
  };
  const auto flush = [&]() {
    if (!current.text.empty())
      runs.push_back(current);
    current = TextRun();
    style(current);
  };
  size_t at = 0u;
  while (at < text.size())
  {
    // The last run takes the rest as it stands.
    if (runs.size() + 1u >= kMaxTextRuns)
    {
      current.text += Foundation::String(text.substr(at).data(), text.size() - at);
      break;
    }
    const size_t close = text[at] == '<' ? text.find('>', at) : std::string_view::npos;
    if (close == std::string_view::npos)
    {
      current.text += text[at];
      ++at;
      continue;
    }
    const std::string_view tag = text.substr(at + 1u, close - at - 1u);
    if (tag == "/fx" && !spans.empty())
    {
      flush();
      spans.pop_back();
      style(current);
      at = close + 1u;
      continue;
    }
    if (tag.substr(0u, 4u) == "img ")
    {
      const std::string_view image = attribute(tag, "image");
      const size_t colon = image.find(':');
      float scale = 1.0f;
      const std::string_view scaleText = attribute(tag, "scale");
      // The text before the picture and the picture are two runs, and the rest needs one more:
      // with no room for them the tag stays text.
      const size_t added = (current.text.empty() ? 0u : 1u) + 1u;
      if (runs.size() + added + 1u <= kMaxTextRuns && colon != std::string_view::npos && colon > 0u &&
          colon + 1u < image.size() && (scaleText.empty() || parseFloat(scaleText, scale)))
      {
        flush();
        TextRun picture;
        picture.imageSet = Foundation::Name32(std::string_view(image.substr(0u, colon)));
        picture.image = Foundation::Name32(std::string_view(image.substr(colon + 1u)));
        picture.imageScale = scale;
        style(picture);
        runs.push_back(picture);
        at = close + 1u;
        continue;
      }
    }
    if (tag.substr(0u, 3u) == "fx " && closingsAfter(text, close) > spans.size())
    {
      Span span = spans.empty() ? Span() : spans.back();
      const std::string_view color = attribute(tag, "color");
      const std::string_view thick = attribute(tag, "thick");
      // The effect's start ("at", which the item notices give their counts) is not played: the
      // span's text is drawn as it stands, never its tag.
      const std::string_view start = attribute(tag, "at");
      float startTime = 0.0f;
      bool known = !color.empty() || !thick.empty() || !start.empty();
      if (!start.empty())
        known = parseFloat(start, startTime) && known;
      if (!color.empty())
        known = parseColor(color, span.color) && known;
      span.hasColor = span.hasColor || !color.empty();
      if (!thick.empty())
        known = parseFloat(thick, span.thickness) && known;
      if (known)
      {
        flush();
        spans.push_back(span);
        style(current);
        at = close + 1u;
        continue;
      }
    }
    // Not a tag the reader knows: its "<" is text.
    current.text += text[at];
    ++at;
  }
  if (!current.text.empty() || runs.empty())
    runs.push_back(current);
  return runs;
}
} // namespace Tessel::UI
