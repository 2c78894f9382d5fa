// The process entry on this platform: the arguments are checked, then become the one command
// line the start-up splits into words again.

#include "VantrelCommandLineCheck.h"
#include "VantrelRendererBackend.h"
#include "TesselCoreCombatReport.h"
#include "Vantrel_Win32.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int p_Argc, char** p_Argv)
{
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
  Tessel::Foundation::String commandLine;
  for (const std::string& word : words)
  {
    if (!commandLine.empty())
      commandLine += ' ';
    commandLine += word.c_str();
  }
  // Files named relative to where the program was started.
  for (std::string* file : {&capture.screenshot, &capture.inputScript, &capture.shapeReport, &capture.combatReport})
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
