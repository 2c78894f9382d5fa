/*
 * Writes log text through stdio's stdout and decides on colours from isatty and TERM; an unset
 * TERM still counts as colour-capable.
 */
#include "platform/TesselRendererPlatformConsole.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
bool enableConsoleColours()
{
  if (isatty(STDOUT_FILENO) == 0)
    return false;
  const char* term = getenv("TERM");
  return term == nullptr || strcmp(term, "dumb") != 0;
}

void writeConsole(const char* p_Text, size_t p_Length)
{
  fwrite(p_Text, 1u, p_Length, stdout);
  fflush(stdout);
}
} // namespace Tessel::Renderer::Platform
