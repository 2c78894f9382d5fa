/*
 * Turns the words of a command line into an Options value, walking them once from left to right.
 * Each option checks its own value through the strict number and pair helpers, stores it and steps
 * over the word it used. The first bad word ends the walk with a message that names the option.
 * Nothing is rolled back then, so options read before the bad word stay set.
 */
#include "TesselRendererHostOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace Tessel::RendererHost
{
namespace
{
// Reads a whole decimal number that fills the entire text and fits 32 bits. p_Value is written
// only on success, so a caller's default survives a refusal.
bool parseCount(const std::string& p_Text, uint32_t& p_Value)
{
  // strtoull itself would skip leading blanks and accept a sign, turning "-1" into a huge unsigned
  // value, so the first character must be a digit.
  if (p_Text.empty() || p_Text[0] < '0' || p_Text[0] > '9')
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = strtoull(p_Text.c_str(), &end, 10);
  // Three refusals: overflow of 64 bits sets errno, "5x" leaves end on the 'x', and "99999999999"
  // fits 64 bits but not 32.
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
    return false;
  p_Value = uint32_t(value);
  return true;
}

// A number from 0 to p_Highest written in full ("0.5", "1"); nothing after it.
bool parseNumber(const std::string& p_Text, float p_Highest, float& p_Value)
{
  // Besides signs and blanks this keeps out the words "inf" and "nan", which strtof would accept.
  // A leading point is fine, as in ".5".
  if (p_Text.empty() || ((p_Text[0] < '0' || p_Text[0] > '9') && p_Text[0] != '.'))
    return false;
  errno = 0;
  char* end = nullptr;
  const float value = strtof(p_Text.c_str(), &end);
  // A lone "." passes the first check but converts nothing, so end still points at it and the text
  // is refused.
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value < 0.0f || value > p_Highest)
    return false;
  p_Value = value;
  return true;
}

// "N:TEXT" with N a frame from 1 and TEXT not empty.
bool parseFrameAndText(const std::string& p_Text, std::pair<uint32_t, std::string>& p_Value)
{
  // The first colon splits, so the text may hold more of them: "3:a:b" gives frame 3 and "a:b".
  const size_t colon = p_Text.find(':');
  uint32_t frame = 0u;
  if (colon == std::string::npos || !parseCount(p_Text.substr(0u, colon), frame) || frame == 0u || colon + 1u == p_Text.size())
    return false;
  p_Value = {frame, p_Text.substr(colon + 1u)};
  return true;
}
} // namespace

// p_Options is not reset first: a repeated single-value option takes its last value, while the
// list options append. p_Error is written only on failure.
bool parseOptions(const std::vector<std::string>& p_Words, Options& p_Options, std::string& p_Error)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    const std::string& word = p_Words[i];
    // Has to be checked before p_Words[i + 1u] is read, since the option may be the last word.
    const bool hasValue = i + 1u < p_Words.size();
    if (word == "--help" || word == "-h")
      p_Options.help = true;
    else if (word == "--headless")
      p_Options.headless = true;
    else if (word == "--debug-ui")
      p_Options.debugUi = true;
    else if (word == "--capture-probes")
      p_Options.captureProbes = true;
    else if (word == "--prewarm")
      p_Options.prewarm = true;
    else if (word == "--frames" || word == "--report-every")
    {
      uint32_t value = 0u;
      // Both counts share one parser, but 0 is refused for --frames alone; for --report-every it
      // means no report.
      if (!hasValue || !parseCount(p_Words[i + 1u], value) || (word == "--frames" && value == 0u))
      {
        p_Error = word + " needs a whole number from " + (word == "--frames" ? "1" : "0") + " to " +
                  std::to_string(std::numeric_limits<uint32_t>::max()) + (hasValue ? ", not '" + p_Words[i + 1u] + "'" : "");
        return false;
      }
      (word == "--frames" ? p_Options.frameCount : p_Options.reportInterval) = value;
      // Steps over the value, which the next round would otherwise read as an option of its own.
      ++i;
    }
    else if (word == "--screenshot" || word == "--data")
    {
      if (!hasValue || p_Words[i + 1u].empty())
      {
        p_Error = word + " needs a path";
        return false;
      }
      (word == "--screenshot" ? p_Options.screenshotFile : p_Options.dataDirectory) = p_Words[i + 1u];
      ++i;
    }
    else if (word == "--size")
    {
      // A missing value becomes an empty text, which has no 'x' and so ends in the same message as
      // a malformed one.
      const std::string value = hasValue ? p_Words[i + 1u] : std::string();
      const size_t x = value.find('x');
      uint32_t width = 0u;
      uint32_t height = 0u;
      // Only the first 'x' splits. "0x180" is therefore width 0 and height 180, not a hex number,
      // and is refused for its zero width; "1x2x3" fails because "2x3" is no count.
      if (x == std::string::npos || !parseCount(value.substr(0u, x), width) || !parseCount(value.substr(x + 1u), height) ||
          width == 0u || height == 0u || width > 16384u || height > 16384u)
      {
        p_Error = "--size needs WxH, two whole numbers from 1 to 16384";
        return false;
      }
      p_Options.width = width;
      p_Options.height = height;
      ++i;
    }
    else if (word == "--pass-off")
    {
      const std::string value = hasValue ? p_Words[i + 1u] : std::string();
      const size_t colon = value.find(':');
      if (colon == std::string::npos || colon == 0u || colon + 1u == value.size())
      {
        p_Error = "--pass-off needs <Type>:<Name>";
        return false;
      }
      p_Options.passesOff.emplace_back(value.substr(0u, colon), value.substr(colon + 1u));
      ++i;
    }
    else if (word == "--debug-view")
    {
      // The name is checked against the renderer's views by the host, which knows them.
      if (!hasValue || p_Words[i + 1u].empty())
      {
        p_Error = "--debug-view needs the name of a debug view";
        return false;
      }
      p_Options.debugView = p_Words[i + 1u];
      ++i;
    }
    else if (word == "--pick")
    {
      const std::string value = hasValue ? p_Words[i + 1u] : std::string();
      const size_t comma = value.find(',');
      // The parser writes straight into pickX and pickY, so a bad v can leave a new pickX behind.
      // The pick flag is set only once both are good.
      if (comma == std::string::npos || !parseNumber(value.substr(0u, comma), 1.0f, p_Options.pickX) ||
          !parseNumber(value.substr(comma + 1u), 1.0f, p_Options.pickY))
      {
        p_Error = "--pick needs u,v, two numbers from 0 to 1";
        return false;
      }
      p_Options.pick = true;
      ++i;
    }
    else if (word == "--gpu-time-bias")
    {
      if (!hasValue || !parseNumber(p_Words[i + 1u], 33.0f, p_Options.gpuTimeBiasInMs))
      {
        p_Error = "--gpu-time-bias needs milliseconds from 0 to 33";
        return false;
      }
      ++i;
    }
    else if (word == "--debug-lines" || word == "--debug-geometry")
    {
      const std::string value = hasValue ? p_Words[i + 1u] : std::string();
      // Needs at least one character after the prefix. A bare "0x" is thus read as decimal, where
      // strtoul stops at the 'x' and the value is refused.
      const bool hex = value.size() > 2u && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
      const std::string digits = hex ? value.substr(2u) : value;
      errno = 0;
      char* end = nullptr;
      // Text that does not start with a digit never reaches strtoul: 0x10000 is one above the
      // highest flags, and end stays null, so the check below refuses it. That covers "-1" and the
      // empty text.
      const unsigned long flags = digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))
                                      ? 0x10000ul
                                      : strtoul(digits.c_str(), &end, hex ? 16 : 10);
      if (errno != 0 || end == nullptr || *end != '\0' || flags > 0xFFFFul)
      {
        p_Error = word + " needs flags from 0 to 0xFFFF";
        return false;
      }
      const bool lines = word == "--debug-lines";
      (lines ? p_Options.debugLines : p_Options.debugGeometry) = true;
      (lines ? p_Options.debugLineFlags : p_Options.debugGeometryFlags) = uint16_t(flags);
      ++i;
    }
    else if (word == "--debug-window-at" || word == "--screenshot-at")
    {
      std::pair<uint32_t, std::string> value;
      if (!hasValue || !parseFrameAndText(p_Words[i + 1u], value))
      {
        p_Error = word + (word == "--screenshot-at" ? " needs N:FILE" : " needs N:NAME") + ", N a frame from 1";
        return false;
      }
      (word == "--screenshot-at" ? p_Options.screenshotsAt : p_Options.debugWindowsAt).push_back(value);
      ++i;
    }
    else if (word == "--input-script")
    {
      if (!hasValue || p_Words[i + 1u].empty())
      {
        p_Error = "--input-script needs a file";
        return false;
      }
      p_Options.inputScript = p_Words[++i];
    }
    else if (word == "--set")
    {
      const std::string value = hasValue ? p_Words[i + 1u] : std::string();
      // Splits at the first '=', so the value may contain more of them or be empty: "a=b=c" sets
      // "a" to "b=c". Only the key must not be empty.
      const size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0u)
      {
        p_Error = "--set needs <section.key>=<value>";
        return false;
      }
      p_Options.settings.emplace_back(value.substr(0u, equals), value.substr(equals + 1u));
      ++i;
    }
    else
    {
      p_Error = "unknown option '" + word + "'";
      return false;
    }
  }
  return true;
}
} // namespace Tessel::RendererHost
