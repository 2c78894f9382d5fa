/*
 * Captures the calling thread's stack with backtrace, turns the addresses into text and splits
 * each text into module and function name. showCallstack drives this and hands each parsed frame
 * to the virtual onCallstackEntry, in stack order and on the same thread.
 */
#include "platform/TesselRendererPlatformStackTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>

namespace Tessel::Renderer::Platform
{
namespace
{
constexpr int kMaxStackFrames = 128;

// Cuts the text to fit and always terminates it. p_Capacity must be at least 1, since 0 would wrap
// around in the subtraction.
void copyFrameText(char* p_Target, size_t p_Capacity, const char* p_Text, size_t p_Length)
{
  const size_t length = p_Length < p_Capacity - 1u ? p_Length : p_Capacity - 1u;
  memcpy(p_Target, p_Text, length);
  p_Target[length] = '\0';
}

// backtrace_symbols gives "module(symbol+0xoffset) [0xaddress]"; the symbol part may be empty.
void parseFrameSymbol(const char* p_Symbol, StackWalker::CallstackEntry& p_Entry)
{
  const char* open = strchr(p_Symbol, '(');
  const char* plus = open ? strchr(open, '+') : nullptr;
  const char* close = open ? strchr(open, ')') : nullptr;
  // Text without parentheses cannot be split, so the whole of it serves as both module and name.
  if (open == nullptr || close == nullptr)
  {
    copyFrameText(p_Entry.moduleName, sizeof(p_Entry.moduleName), p_Symbol, strlen(p_Symbol));
    copyFrameText(p_Entry.name, sizeof(p_Entry.name), p_Symbol, strlen(p_Symbol));
    return;
  }
  copyFrameText(p_Entry.moduleName, sizeof(p_Entry.moduleName), p_Symbol, static_cast<size_t>(open - p_Symbol));
  // For "app(_Z3foov+0x1a) [0x4011]" the symbol ends at the plus, leaving "_Z3foov", which
  // demangles to "foo()". "app(+0x1a) [0x4011]" has no symbol and is named "app(+0x1a)".
  const char* symbolEnd = (plus != nullptr && plus < close) ? plus : close;
  if (symbolEnd == open + 1)
  {
    // No symbol: name the module and the offset within it.
    copyFrameText(p_Entry.name, sizeof(p_Entry.name), p_Symbol, static_cast<size_t>(close - p_Symbol + 1));
    return;
  }
  char mangled[1024];
  copyFrameText(mangled, sizeof(mangled), open + 1, static_cast<size_t>(symbolEnd - open - 1));
  int status = 0;
  // Fails for names that are not mangled, such as C functions; the raw symbol is used then. The
  // result is allocated with malloc, and freeing null is harmless.
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  if (status == 0 && demangled != nullptr)
    copyFrameText(p_Entry.name, sizeof(p_Entry.name), demangled, strlen(demangled));
  else
    copyFrameText(p_Entry.name, sizeof(p_Entry.name), mangled, strlen(mangled));
  free(demangled);
}
} // namespace

uint32_t StackWalker::showCallstack()
{
  void* frames[kMaxStackFrames];
  const int frameCount = backtrace(frames, kMaxStackFrames);
  if (frameCount <= 0)
    return 0u;
  char** symbols = backtrace_symbols(frames, frameCount);
  if (symbols == nullptr)
    return 0u;

  uint32_t reported = 0u;
  // One entry is reused for all frames, so a derived class must copy what it wants to keep beyond
  // the callback.
  CallstackEntry entry;
  for (int i = 0; i < frameCount; ++i)
  {
    entry.lineFileName[0] = '\0';
    entry.lineNumber = 0u;
    entry.name[0] = '\0';
    entry.moduleName[0] = '\0';
    parseFrameSymbol(symbols[i], entry);
    onCallstackEntry(entry);
    ++reported;
  }
  // The strings share one block with the pointer array, so a single free releases them all.
  free(symbols);
  return reported;
}
} // namespace Tessel::Renderer::Platform
