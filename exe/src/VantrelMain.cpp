// The process entry on this platform: the arguments become the one command line the
// start-up splits into words again.

#include "VantrelRendererBackend.h"
#include "Vantrel_Win32.h"

int main(int p_Argc, char** p_Argv)
{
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
