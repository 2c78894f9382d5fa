#pragma once
// The words the program accepts on its command line, checked before anything starts: a
// mistyped option or a bad value ends the process with the usage instead of a run that
// ignores it.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Startup
{
// Exit status of a refused command line.
constexpr int kUsageExitStatus = 2;

// true when every word is an option the program knows with a valid value; otherwise false
// with p_Error naming the first bad word.
bool checkCommandLineWords(const std::vector<std::string>& p_Words, std::string& p_Error);

// What the program captures of its frames and feeds into them, from its own options (the
// application never sees these words): the back buffer size, the last frame's screenshot,
// screenshots of given frames and the input script.
struct FrameCaptureOptions
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  std::string screenshot;
  std::vector<std::pair<uint32_t, std::string>> screenshotsAt;
  std::string inputScript;
  // The 3D UI shapes shown in the last frame, one per line ("<parent>/<shape> <logical name>",
  // names as text or "0x" hashes), written beside the last frame's screenshot.
  std::string shapeReport;
  // The same list for given frames, for what shows only for a while (an opened panel).
  std::vector<std::pair<uint32_t, std::string>> shapeReportsAt;
  // Stand-in options: draw no model, bone part or level mesh; list what the picking pass sees
  // where each drawn object of the main level stands, at every screenshot.
  bool noModels = false;
  // Stand-in option: objects of the main level not drawn, their children with them, so that a
  // picture with one shows what it draws against the same run without it.
  std::vector<std::string> hiddenObjects;
  std::string pickReport;
  // The pick report's camera height for every frame, not only at the screenshots.
  bool pickReportHeights = false;
  // Stand-in option: the particles the emitters that emit from a mesh hold, read back from the
  // GPU at every screenshot, with the mesh's placement.
  std::string particleReport;
  // Stand-in option: the skills the actors start and the hits they strike, with each hit's
  // outcome, as they happen.
  std::string combatReport;
};
// Takes "--size WxH", "--screenshot FILE", "--screenshot-at N:FILE" (repeatable),
// "--input-script FILE", "--shape-report FILE", "--shape-report-at N:FILE" (repeatable), "--no-models", "--hide-object NAME"
// (repeatable), "--pick-report FILE", "--pick-report-heights" (only with a pick report), "--particle-report FILE" and
// "--combat-report FILE" out of p_Words into p_Options; false with p_Error naming the first
// bad one.
bool extractFrameCaptureOptions(std::vector<std::string>& p_Words, FrameCaptureOptions& p_Options, std::string& p_Error);

// true when a word asks for the usage ("--help" or "-h"), which then goes to the standard
// output with exit status 0 whatever else the line holds.
bool asksForHelp(const std::vector<std::string>& p_Words);

// The options, one per line, after a "usage:" line naming p_Program.
std::string usageText(const char* p_Program);
} // namespace Vantrel::Startup
