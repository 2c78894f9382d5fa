// The process entry on this platform: the arguments are checked, then become the one command
// line the start-up splits into words again.

#include "VantrelCommandLineCheck.h"
#include "VantrelRendererBackend.h"
#include "Vantrel_Win32.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int p_Argc, char** p_Argv)
{
  const std::vector<std::string> words(p_Argv + 1, p_Argv + p_Argc);
  std::string error;
  if (!Vantrel::Startup::checkCommandLineWords(words, error))
  {
    fprintf(stderr, "vantrel: %s\n%s", error.c_str(), Vantrel::Startup::usageText(p_Argv[0]).c_str());
    return Vantrel::Startup::kUsageExitStatus;
  }
  Tessel::Foundation::String commandLine;
  for (int i = 1; i < p_Argc; ++i)
  {
    if (i > 1)
      commandLine += ' ';
    commandLine += p_Argv[i];
  }
  Vantrel::installRendererBackend();
  return Vantrel::Startup::winMain(commandLine, 1);
}
