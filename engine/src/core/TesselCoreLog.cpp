#include "TesselCoreLog.h"

#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>

namespace Tessel::Core
{
namespace
{
// The file named by TESSEL_LOG_COPY, opened for appending once per process, gets every line as
// well: several programs may write it at once, each line in one write of its own.
int logCopyFile()
{
  static const int file = [] {
    const char* path = std::getenv("TESSEL_LOG_COPY");
    return path != nullptr && *path != '\0' ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  return file;
}
} // namespace

Log::Log(const char* p_Name) : m_Name(p_Name)
{
}

void Log::logMessage(const char* p_File, const char* p_Function, int p_Line, int p_Level,
                     const Foundation::String& p_Text)
{
  LogEntry entry;
  entry.file = p_File != nullptr ? p_File : "";
  entry.function = p_Function != nullptr ? p_Function : "";
  entry.line = p_Line;
  entry.level = p_Level;
  entry.text = p_Text;

  Listener listener;
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    ++m_EntryCount;
    entry.indent = m_Indent;
    // The line goes out in one write: the stream is unbuffered, and its other writers (the debug
    // log, the renderer's threads, the driver) would otherwise cut into it between its parts.
    std::string line;
    line.append(1, '[').append(m_Name).append("] ").append(entry.file.data(), entry.file.size());
    line.append(1, '(').append(std::to_string(p_Line)).append(") ").append(entry.function.data(), entry.function.size());
    line.append(" [").append(std::to_string(p_Level)).append("]: ").append(static_cast<size_t>(m_Indent) * 2u, ' ');
    line.append(entry.text.data(), entry.text.size()).append(1, '\n');
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (const int copy = logCopyFile(); copy >= 0)
      (void)!::write(copy, line.data(), line.size());
    listener = m_Listener;
  }
  if (listener)
    listener(entry);
}

void Log::logPushIndent()
{
  std::lock_guard<std::mutex> guard(m_Lock);
  ++m_Indent;
}

void Log::logPopIndent()
{
  std::lock_guard<std::mutex> guard(m_Lock);
  if (m_Indent > 0)
    --m_Indent;
}

int Log::getIndent() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Indent;
}

Log::Listener Log::setListener(Listener p_Listener)
{
  std::lock_guard<std::mutex> guard(m_Lock);
  std::swap(m_Listener, p_Listener);
  return p_Listener;
}

uint64_t Log::getEntryCount() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_EntryCount;
}

Log* LogManager::getDefaultLog()
{
  static Log s_Log("default");
  return &s_Log;
}

Log* LogManager::getDefaultDebugLog()
{
  static Log s_Log("debug");
  return &s_Log;
}
} // namespace Tessel::Core
