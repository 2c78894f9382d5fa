#pragma once
// Call stacks of the calling thread.

#include <cstdint>

namespace Tessel::Renderer::Platform
{
// Walks the calling thread's stack and reports one entry per frame, innermost first.
// Derived classes collect what they need in onCallstackEntry.
class StackWalker
{
public:
  struct CallstackEntry
  {
    // Source file and line are empty / 0 when no debug information names them.
    char lineFileName[1024];
    uint32_t lineNumber;
    // The demangled function name, else the raw symbol, else module and offset.
    char name[1024];
    char moduleName[1024];
  };

  virtual ~StackWalker() = default;

  // Returns the number of entries reported.
  uint32_t showCallstack();

protected:
  virtual void onCallstackEntry(const CallstackEntry& p_Entry) = 0;
};
} // namespace Tessel::Renderer::Platform
