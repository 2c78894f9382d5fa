/*
 * Detects a tracer from the TracerPid line of /proc/self/status. Debugger output relies on an
 * answer cached for up to a second, while a break reads the file afresh, because SIGTRAP's default
 * action would end an untraced process.
 */
#include "platform/TesselRendererPlatformDebugger.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tessel::Renderer::Platform
{
namespace
{
bool readTracerPid()
{
  FILE* status = fopen("/proc/self/status", "r");
  if (status == nullptr)
    return false;
  char line[256];
  bool attached = false;
  while (fgets(line, sizeof(line), status) != nullptr)
  {
    if (strncmp(line, "TracerPid:", 10) == 0)
    {
      // strtol skips the tab after the colon: a value of 0 means no tracer, while 4211 gives true.
      attached = strtol(line + 10, nullptr, 10) != 0;
      break;
    }
  }
  fclose(status);
  return attached;
}

// The writer thread asks for every line; a debugger attaching later is noticed within a second.
std::atomic<int64_t> g_DebuggerCheckTime{INT64_MIN};
std::atomic<bool> g_DebuggerAttached{false};
} // namespace

bool isDebuggerAttached()
{
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
  const int64_t last = g_DebuggerCheckTime.load(std::memory_order_relaxed);
  // INT64_MIN means no check has run yet; testing it first keeps the subtraction from overflowing.
  // With last at 5000, a call at 5999 reuses the answer and one at 6000 reads again.
  if (last == INT64_MIN || now - last >= 1000)
  {
    g_DebuggerAttached.store(readTracerPid(), std::memory_order_relaxed);
    g_DebuggerCheckTime.store(now, std::memory_order_relaxed);
  }
  return g_DebuggerAttached.load(std::memory_order_relaxed);
}

void breakIntoDebugger()
{
  if (readTracerPid())
    raise(SIGTRAP);
}

void outputDebugString(const char* p_Text)
{
  if (isDebuggerAttached())
    fputs(p_Text, stderr);
}
} // namespace Tessel::Renderer::Platform
