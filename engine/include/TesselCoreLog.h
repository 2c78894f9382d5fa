#pragma once
// The engine's logs: each message carries the source file, the qualified function name,
// the line, a numeric level and the text.

#include "TesselFoundationMemory.h"

#include <cstdint>
#include <functional>
#include <mutex>

namespace Tessel::Core
{
struct LogEntry
{
  Foundation::String file;
  Foundation::String function;
  int line = 0;
  int level = 0;
  // The log's indent when the message was written (logPushIndent / logPopIndent).
  int indent = 0;
  Foundation::String text;
};

class Log
{
public:
  using Listener = std::function<void(const LogEntry& p_Entry)>;

  explicit Log(const char* p_Name);

  // Writes "[<log>] <file>(<line>) <function> [<level>]: <text>" to the standard error stream,
  // and to the end of the file the environment's TESSEL_LOG_COPY names, when it names one.
  void logMessage(const char* p_File, const char* p_Function, int p_Line, int p_Level, const Foundation::String& p_Text);

  // Groups of messages: each push indents the following messages by two blanks until its
  // pop; a pop without a push is ignored.
  void logPushIndent();
  void logPopIndent();
  int getIndent() const;

  // Observers for tools and tests; returns the previous listener.
  Listener setListener(Listener p_Listener);
  uint64_t getEntryCount() const;

private:
  const char* m_Name;
  mutable std::mutex m_Lock;
  Listener m_Listener;
  uint64_t m_EntryCount = 0u;
  int m_Indent = 0;
};

class LogManager
{
public:
  static Log* getDefaultLog();
  static Log* getDefaultDebugLog();
};
} // namespace Tessel::Core
