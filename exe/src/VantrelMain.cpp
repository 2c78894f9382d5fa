// The process entry on this platform: the arguments are checked, then become the one command
// line the start-up splits into words again.

#include "VantrelCommandLineCheck.h"
#include "VantrelRendererBackend.h"
#include "TesselCoreCombatReport.h"
#include "TesselRendererFoundationOutOfMemory.h"
#include "TesselRendererFoundationOutputPaths.h"
#include "TesselRendererMemory.h"
#include "Vantrel_Win32.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
// The --frames limit of the checked words, 0 for none.
unsigned long frameLimit(const std::vector<std::string>& p_Words)
{
  for (size_t i = 0u; i + 1u < p_Words.size(); ++i)
    if (p_Words[i] == "--frames")
      return std::stoul(p_Words[i + 1u]);
  return 0u;
}

// A picture or report goes to a regular file or a new one in a folder that is there: a device,
// a pipe or a folder in its place is never written over, and a run whose output could not be
// written would be a run for nothing. Empty when the path can take the output, else why not.
std::string outputTargetProblem(const std::string& p_Path)
{
  struct stat status{};
  if (::stat(p_Path.c_str(), &status) == 0)
    return S_ISREG(status.st_mode) ? std::string() : std::string("it is not a regular file");
  const std::filesystem::path folder = std::filesystem::absolute(p_Path).parent_path();
  if (::stat(folder.c_str(), &status) != 0)
    return "its folder '" + folder.string() + "' does not exist";
  if (!S_ISDIR(status.st_mode))
    return "'" + folder.string() + "' is not a folder";
  return std::string();
}
} // namespace

int main(int p_Argc, char** p_Argv)
{
  // Memory an address-space limit refuses where nothing answers it ends the run with a line.
  Tessel::Renderer::Foundation::endRunsOutOfMemoryWithALine("vantrel: ");
  std::vector<std::string> words(p_Argv + 1, p_Argv + p_Argc);
  if (Vantrel::Startup::asksForHelp(words))
  {
    fputs(Vantrel::Startup::usageText(p_Argv[0]).c_str(), stdout);
    return 0;
  }
  std::string error;
  Vantrel::Startup::FrameCaptureOptions capture;
  if (!Vantrel::Startup::extractFrameCaptureOptions(words, capture, error) ||
      !Vantrel::Startup::checkCommandLineWords(words, error))
  {
    fprintf(stderr, "vantrel: %s\n%s", error.c_str(), Vantrel::Startup::usageText(p_Argv[0]).c_str());
    return Vantrel::Startup::kUsageExitStatus;
  }
  // A picture or report of a frame the run never reaches would be a silent nothing.
  const unsigned long frames = frameLimit(words);
  for (const auto* list : {&capture.screenshotsAt, &capture.shapeReportsAt})
    for (const auto& shot : *list)
      if (frames != 0u && shot.first > frames)
      {
        fprintf(stderr, "vantrel: %s %u:%s asks for a frame after the last one (--frames %lu)\n%s",
                list == &capture.screenshotsAt ? "--screenshot-at" : "--shape-report-at", shot.first, shot.second.c_str(),
                frames, Vantrel::Startup::usageText(p_Argv[0]).c_str());
        return Vantrel::Startup::kUsageExitStatus;
      }
  // Each output needs a file of its own, away from the script it plays and the data it reads (the
  // working directory).
  std::vector<Tessel::Renderer::Foundation::NamedPath> written;
  if (!capture.screenshot.empty())
    written.push_back({"--screenshot " + capture.screenshot, capture.screenshot, true});
  for (const auto& [frame, file] : capture.screenshotsAt)
    written.push_back({"--screenshot-at " + std::to_string(frame) + ":" + file, file, true});
  if (!capture.shapeReport.empty())
    written.push_back({"--shape-report " + capture.shapeReport, capture.shapeReport});
  for (const auto& [frame, file] : capture.shapeReportsAt)
    written.push_back({"--shape-report-at " + std::to_string(frame) + ":" + file, file});
  if (!capture.pickReport.empty())
    written.push_back({"--pick-report " + capture.pickReport, capture.pickReport});
  if (!capture.combatReport.empty())
    written.push_back({"--combat-report " + capture.combatReport, capture.combatReport});
  std::vector<Tessel::Renderer::Foundation::NamedPath> read;
  if (!capture.inputScript.empty())
    read.push_back({"--input-script " + capture.inputScript, capture.inputScript});
  const std::string clash = Tessel::Renderer::Foundation::findOutputClash(written, read, ".");
  if (!clash.empty())
  {
    fprintf(stderr, "vantrel: %s\n%s", clash.c_str(), Vantrel::Startup::usageText(p_Argv[0]).c_str());
    return Vantrel::Startup::kUsageExitStatus;
  }
  std::vector<std::pair<const char*, std::string>> outputs;
  if (!capture.screenshot.empty())
    outputs.emplace_back("screenshot", capture.screenshot);
  for (const auto& shot : capture.screenshotsAt)
    outputs.emplace_back("screenshot", shot.second);
  if (!capture.shapeReport.empty())
    outputs.emplace_back("shape report", capture.shapeReport);
  for (const auto& report : capture.shapeReportsAt)
    outputs.emplace_back("shape report", report.second);
  if (!capture.pickReport.empty())
    outputs.emplace_back("pick report", capture.pickReport);
  if (!capture.particleReport.empty())
    outputs.emplace_back("particle report", capture.particleReport);
  if (!capture.combatReport.empty())
    outputs.emplace_back("combat report", capture.combatReport);
  for (const auto& [kind, path] : outputs)
  {
    const std::string problem = outputTargetProblem(path);
    if (!problem.empty())
    {
      fprintf(stderr, "vantrel: cannot write the %s '%s': %s\n", kind, path.c_str(), problem.c_str());
      return 1;
    }
  }
  // Under an address-space limit every heap arena the C library opens for another thread takes
  // its share of the limit: a few keep the start within it on any machine.
  rlimit addressSpace{};
  if (getrlimit(RLIMIT_AS, &addressSpace) == 0 && addressSpace.rlim_cur != RLIM_INFINITY)
    mallopt(M_ARENA_MAX, 2);
  // The renderer's heaps before anything takes from them: a limit without room for one ends the
  // run here, as a start the renderer could not make.
  const std::string heaps = Tessel::Renderer::Memory::reserveHeaps();
  if (!heaps.empty())
  {
    fprintf(stderr, "vantrel: the renderer did not start: %s\n", heaps.c_str());
    return 1;
  }
  Tessel::Foundation::String commandLine;
  for (const std::string& word : words)
  {
    if (!commandLine.empty())
      commandLine += ' ';
    commandLine += word.c_str();
  }
  // Files named relative to where the program was started.
  for (std::string* file :
       {&capture.screenshot, &capture.inputScript, &capture.shapeReport, &capture.combatReport, &capture.pickReport, &capture.particleReport})
    if (!file->empty())
      *file = std::filesystem::absolute(*file).string();
  for (auto* list : {&capture.screenshotsAt, &capture.shapeReportsAt})
    for (auto& shot : *list)
      shot.second = std::filesystem::absolute(shot.second).string();
  if (!Tessel::Core::CombatReport::setFile(capture.combatReport))
  {
    fprintf(stderr, "vantrel: cannot write the combat report '%s'\n", capture.combatReport.c_str());
    return Vantrel::Startup::kUsageExitStatus;
  }
  Vantrel::setFrameCaptureOptions(capture);
  Vantrel::installRendererBackend();
  return Vantrel::Startup::winMain(commandLine, 1);
}
