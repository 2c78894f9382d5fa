/*
 * Handles the command line in two stages that share one word list. extractFrameCaptureOptions
 * moves the capture options into a struct and leaves the other words, in order, for
 * checkCommandLineWords, which refuses whatever it does not know. Extraction therefore has to come
 * first, or a valid "--size" would be reported as unknown; the help words are unknown to both
 * stages, so asksForHelp has to be asked before them. Both stages stop at the first error and
 * describe it in p_Error.
 */
#include "VantrelCommandLineCheck.h"

#include "TesselNetworkingMasterserverConnection.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Vantrel::Startup
{
namespace
{
// The "=" belongs to the option, so a bare "-wipe_steam_saves" does not match and is refused as
// unknown.
constexpr const char* kWipeSavesOption = "-wipe_steam_saves=";

// Digits only, above 0 and within what the application's frame limit holds.
bool isFrameCount(const std::string& p_Text)
{
  // strtoull would skip leading blanks and accept a sign, so " 5" and "+5" have to be turned away
  // here.
  if (p_Text.empty() || p_Text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // strtoull sets errno on overflow but does not clear it on success; a value left by an earlier
  // call would refuse a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = strtoull(p_Text.c_str(), &end, 10);
  // With a 32-bit unsigned int, "4294967295" passes and "4294967296" does not; a number too long
  // even for strtoull is caught by errno.
  return errno == 0 && *end == '\0' && value > 0u && value <= std::numeric_limits<unsigned int>::max();
}
// "WxH", each from 1 to 16384.
bool parseSize(const std::string& p_Text, uint32_t& p_Width, uint32_t& p_Height)
{
  // Splits at the first 'x': "1280x720" gives "1280" and "720", while "1280x720x2" leaves "720x2",
  // which fails the digit test. A capital 'X' is no separator.
  const size_t x = p_Text.find('x');
  if (x == std::string::npos)
    return false;
  const std::string width = p_Text.substr(0u, x);
  const std::string height = p_Text.substr(x + 1u);
  if (!isFrameCount(width) || !isFrameCount(height))
    return false;
  // isFrameCount has already limited both texts to unsigned int, so stoul cannot throw here. The
  // outputs are written before the upper limit is tested, so after a false return they may hold a
  // refused size.
  p_Width = uint32_t(std::stoul(width));
  p_Height = uint32_t(std::stoul(height));
  return p_Width <= 16384u && p_Height <= 16384u;
}
} // namespace

// Walks the words once, with p_Words[i] as the option and the word after it as its possible value.
// On failure p_Words is unchanged, but p_Options keeps what was read before the bad word. A
// repeated single-value option overwrites the earlier value, whereas the frame lists and hidden
// objects grow.
bool extractFrameCaptureOptions(std::vector<std::string>& p_Words, FrameCaptureOptions& p_Options, std::string& p_Error)
{
  std::vector<std::string> rest;
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    const std::string& word = p_Words[i];
    // An empty next word counts as no value, so an empty file name is refused like a missing one.
    const bool hasValue = i + 1u < p_Words.size() && !p_Words[i + 1u].empty();
    const std::string value = hasValue ? p_Words[i + 1u] : std::string();
    if (word == "--size")
    {
      if (!hasValue || !parseSize(value, p_Options.width, p_Options.height))
      {
        p_Error = "--size needs WxH, two whole numbers from 1 to 16384" + (hasValue ? ", not '" + value + "'" : std::string());
        return false;
      }
    }
    else if (word == "--no-models")
    {
      // A flag has no value, so it continues past the extra step at the end of the loop, which
      // would swallow the next word.
      p_Options.noModels = true;
      continue;
    }
    else if (word == "--pick-report-heights")
    {
      p_Options.pickReportHeights = true;
      continue;
    }
    else if (word == "--hide-object")
    {
      if (!hasValue)
      {
        p_Error = "--hide-object needs the name of an object";
        return false;
      }
      p_Options.hiddenObjects.push_back(value);
    }
    else if (word == "--screenshot" || word == "--input-script" || word == "--shape-report" || word == "--pick-report" ||
             word == "--particle-report" || word == "--combat-report")
    {
      if (!hasValue)
      {
        p_Error = word + " needs a file";
        return false;
      }
      (word == "--screenshot"     ? p_Options.screenshot
       : word == "--input-script" ? p_Options.inputScript
       : word == "--shape-report" ? p_Options.shapeReport
       : word == "--pick-report"  ? p_Options.pickReport
       : word == "--particle-report" ? p_Options.particleReport
                                  : p_Options.combatReport) = value;
    }
    else if (word == "--screenshot-at" || word == "--shape-report-at")
    {
      // The first colon separates frame and file, so the file name may hold more of them:
      // "5:a:b.png" means frame 5 and file "a:b.png".
      const size_t colon = value.find(':');
      // The colon has to be known to exist before its position is used. "120:" fails because
      // nothing follows the colon, and "0:a.png" because frames count from 1.
      if (!hasValue || colon == std::string::npos || colon + 1u == value.size() || !isFrameCount(value.substr(0u, colon)))
      {
        p_Error = word + " needs N:FILE with a frame N above 0" + (hasValue ? ", not '" + value + "'" : std::string());
        return false;
      }
      (word == "--screenshot-at" ? p_Options.screenshotsAt : p_Options.shapeReportsAt)
          .emplace_back(uint32_t(std::stoul(value.substr(0u, colon))), value.substr(colon + 1u));
    }
    else
    {
      // Unknown words are no error at this stage; checkCommandLineWords judges them.
      rest.push_back(word);
      continue;
    }
    // Reached only by options that used a value; together with the loop's own step this moves past
    // both words.
    ++i;
  }
  // Tested after the loop so that the two options may come in either order.
  if (p_Options.pickReportHeights && p_Options.pickReport.empty())
  {
    p_Error = "--pick-report-heights needs --pick-report FILE";
    return false;
  }
  // The caller's list changes only here, once everything has been accepted.
  p_Words.swap(rest);
  return true;
}

// Validates only: no value is stored, so whoever uses these options has to read them from the
// words again. Empty words are skipped.
bool checkCommandLineWords(const std::vector<std::string>& p_Words, std::string& p_Error)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    const std::string& word = p_Words[i];
    const bool hasValue = i + 1u < p_Words.size();
    // rfind with position 0 can match only at the start of the word, which makes it a prefix test.
    if (word.empty() || word == "--headless" || word == "--message-developer" || word.rfind(kWipeSavesOption, 0u) == 0u)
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
    else if (word == "--masterserver")
    {
      // parseServerAddress needs somewhere to write; host and port are dropped once it has
      // accepted the text.
      Tessel::Foundation::String host;
      uint16_t port = 0u;
      if (!hasValue || !Tessel::Networking::MasterserverConnection::parseServerAddress(p_Words[i + 1u].c_str(), host, port))
      {
        p_Error = "--masterserver needs HOST:PORT with a port from 1 to 65535" +
                  (hasValue ? ", not '" + p_Words[i + 1u] + "'" : std::string());
        return false;
      }
      ++i;
    }
    else if (word == "--gamemode")
    {
      // A next word starting with "--" is taken for another option, so "--gamemode --headless" is
      // reported as a missing mode.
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

bool asksForHelp(const std::vector<std::string>& p_Words)
{
  for (const std::string& word : p_Words)
    if (word == "--help" || word == "-h")
      return true;
  return false;
}

// The list is kept by hand: an option added to either stage above needs its line here too.
// p_Program must not be null, as it is appended as a C string.
std::string usageText(const char* p_Program)
{
  return std::string("usage: ") + p_Program +
         " [--headless] [--frames N] [--gamemode MODE] [-wipe_steam_saves=true] [--masterserver HOST:PORT]\n"
         "       [--message-developer]\n"
         "       [--size WxH] [--screenshot FILE] [--screenshot-at N:FILE]... [--input-script FILE]\n"
         "       [--shape-report FILE] [--shape-report-at N:FILE]... [--no-models] [--hide-object NAME]...\n"
         "       [--pick-report FILE] [--pick-report-heights] [--particle-report FILE]\n"
         "       [--combat-report FILE] [-h|--help]\n"
         "  --headless               no window and no display needed; frames run back to back\n"
         "  --frames N               stop after N frames (N > 0), then exit\n"
         "  --gamemode MODE          the game mode to start in\n"
         "  -wipe_steam_saves=true   delete the cloud saves, report the result and exit\n"
         "  --masterserver HOST:PORT connect to the master server at start-up (else the game stays offline)\n"         "  --message-developer      the developers' tools for the offline messages: the writing panel\n"
         "                           authors offline messages, listed in the \"Developer Messages\" window\n"
         "  --size WxH               the back buffer size (1280x720 in a headless run)\n"
         "  --screenshot FILE        write the last frame as a PNG\n"
         "  --screenshot-at N:FILE   write frame N as a PNG (repeatable)\n"
         "  --input-script FILE      feed the script's input into its frames\n"
         "  --shape-report FILE      list the 3D UI shapes shown in the last frame\n"
         "  --shape-report-at N:FILE list the 3D UI shapes shown in frame N (repeatable)\n"
         "  --no-models              draw no model, bone part or level mesh (for comparisons)\n"
         "  --hide-object NAME       draw neither the main level's object NAME nor its children\n"
         "                           (repeatable; for comparisons)\n"
         "  --pick-report FILE       list the camera's pitch and what the picking pass sees at each drawn\n"
         "                           object, per screenshot\n"
         "  --pick-report-heights    with --pick-report: the camera's height over the ground every frame\n"
         "  --particle-report FILE   list the particles that emitters emitting from a mesh hold on the GPU,\n"
         "                           per screenshot\n"
         "  --combat-report FILE     list each skill an actor starts and each hit with its outcome\n"
         "  -h, --help               print this and exit\n";
}
} // namespace Vantrel::Startup
