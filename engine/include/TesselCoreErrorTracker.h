#pragma once
// The engine's error tracker: the last error reported by engine code that carries on
// instead of asserting (file, function, message, line and an error category).

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <mutex>

namespace Tessel::Core
{
struct TrackedError
{
  Foundation::String file;
  Foundation::String function;
  Foundation::String message;
  int line = 0;
  Foundation::Name32 category;
};

class ErrorTracker
{
public:
  // The tracker exists for the whole process.
  static ErrorTracker* getInstance();

  // Records the error (and writes it to the default log at level 2).
  void setLastError(const Foundation::String& p_File, const Foundation::String& p_Function,
                    const Foundation::String& p_Message, int p_Line, Foundation::Name32 p_Category);
  TrackedError getLastError() const;
  uint64_t getErrorCount() const;

private:
  ErrorTracker() = default;

  mutable std::mutex m_Lock;
  TrackedError m_Last;
  uint64_t m_Count = 0u;
};
} // namespace Tessel::Core
