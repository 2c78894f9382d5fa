#include "TesselRendererHostOptions.h"

#include <cerrno>
#include <cstdlib>

namespace Tessel::RendererHost
{
namespace
{
bool parseCount(const std::string& p_Text, uint32_t& p_Value)
{
  if (p_Text.empty() || p_Text[0] < '0' || p_Text[0] > '9')
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = strtoull(p_Text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
    return false;
  p_Value = uint32_t(value);
  return true;
}
} // namespace

bool parseOptions(const std::vector<std::string>& p_Words, Options& p_Options, std::string& p_Error)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    const std::string& word = p_Words[i];
    const bool hasValue = i + 1u < p_Words.size();
    if (word == "--headless")
      p_Options.headless = true;
    else if (word == "--frames" || word == "--report-every")
    {
      uint32_t value = 0u;
      if (!hasValue || !parseCount(p_Words[i + 1u], value) || (word == "--frames" && value == 0u))
      {
        p_Error = word + " needs a whole number" + (word == "--frames" ? " above 0" : "");
        return false;
      }
      (word == "--frames" ? p_Options.frameCount : p_Options.reportInterval) = value;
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
    else
    {
      p_Error = "unknown option '" + word + "'";
      return false;
    }
  }
  return true;
}
} // namespace Tessel::RendererHost
