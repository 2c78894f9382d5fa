#include "VantrelCommandLineCheck.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Vantrel::Startup
{
namespace
{
constexpr const char* kWipeOption = "-wipe_steam_saves=";

// Digits only, above 0 and within what the application's frame limit holds.
bool isFrameCount(const std::string& p_Text)
{
  if (p_Text.empty() || p_Text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = strtoull(p_Text.c_str(), &end, 10);
  return errno == 0 && *end == '\0' && value > 0u && value <= std::numeric_limits<unsigned int>::max();
}
} // namespace

bool checkCommandLineWords(const std::vector<std::string>& p_Words, std::string& p_Error)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    const std::string& word = p_Words[i];
    const bool hasValue = i + 1u < p_Words.size();
    if (word.empty() || word == "--headless" || word.rfind(kWipeOption, 0u) == 0u)
      continue;
    if (word == "--frames")
    {
      if (!hasValue || !isFrameCount(p_Words[i + 1u]))
      {
        p_Error = "--frames needs a whole number from 1 to " + std::to_string(std::numeric_limits<unsigned int>::max()) +
                  (hasValue ? ", not '" + p_Words[i + 1u] + "'" : "");
        return false;
      }
      ++i;
    }
    else if (word == "--gamemode")
    {
      if (!hasValue || p_Words[i + 1u].empty() || p_Words[i + 1u].rfind("--", 0u) == 0u)
      {
        p_Error = "--gamemode needs a game mode";
        return false;
      }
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

std::string usageText(const char* p_Program)
{
  return std::string("usage: ") + p_Program +
         " [--headless] [--frames N] [--gamemode MODE] [-wipe_steam_saves=true]\n"
         "  --headless               no window and no display needed; frames run back to back\n"
         "  --frames N               stop after N frames (N > 0), then exit\n"
         "  --gamemode MODE          the game mode to start in\n"
         "  -wipe_steam_saves=true   delete the cloud saves, report the result and exit\n";
}
} // namespace Vantrel::Startup
