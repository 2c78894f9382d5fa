/*
 * Formats log lines on the calling thread and leaves the slow output to one background writer
 * thread, which feeds the console, the debugger and a size-rotated file. logMessage works under a
 * recursive log lock: it formats the text, calls the listeners, then stores the line in the
 * writer's queue and in a history ring that drawLogWindow displays. Lines at kError or above go on
 * to an error path that flushes the queue before it shows a message box. init must run before
 * lines are accepted; shutdown closes that gate first, lets the writer empty the queue, and only
 * then releases the buffers. A producer may hold the log lock while it waits for the writer, so
 * code on the writer thread must not wait for that lock without a limit.
 */
#include "TesselRendererLogging.h"

#include "TesselRendererLoggingInternal.h"
#include "TesselRendererMemory.h"
#include "platform/TesselRendererPlatformConsole.h"
#include "platform/TesselRendererPlatformDebugger.h"
#include "platform/TesselRendererPlatformMessageBox.h"
#include "platform/TesselRendererPlatformProcess.h"

#include <imgui.h>

// stb_sprintf's unaligned stores are undefined behaviour on strict builds.
#define STB_SPRINTF_NOUNALIGNED
#define STB_SPRINTF_IMPLEMENTATION
#include <stb_sprintf.h>
#undef STB_SPRINTF_IMPLEMENTATION

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace Tessel::Renderer::Logging
{
namespace Internal
{
// The gate for logMessage, which tests it once before taking the log lock and again after.
std::atomic<bool> g_Initialized{false};
// One counter for the whole process, so an indent pushed on one thread also shifts lines logged by
// others.
std::atomic<uint32_t> g_CurrentIndent{0u};
} // namespace Internal

namespace
{
using Internal::kHistorySize;
using Internal::kScratchBufferSize;
using Internal::kWriterQueueSize;
using Internal::LogEntry;
using LogLock = std::recursive_timed_mutex;

constexpr const char* kLogFileName = "TesselRenderer.log";
constexpr const char* kRendererTag = "TSL";
constexpr const char* kErrorBoxTitle = "[TSL] Error";
// How long the writer thread waits for the log lock before printing its own line directly:
// a producer may hold the lock while it waits for the writer.
constexpr std::chrono::milliseconds kWriterLockTimeout{100};

struct LogLevelDesc
{
  const char* tag;
  uint32_t consoleCode;
};
// Indexed by level number, so the order of the rows matters. The numbers are ANSI foreground
// codes: index 3 gives "WARN" and 93, bright yellow.
constexpr LogLevelDesc kLogLevels[kLogLevelCount] = {
    {"DEBG", 97u}, {"NOTI", 95u}, {"INFO", 92u}, {"WARN", 93u}, {"ERRO", 91u}, {"RERR", 96u},
};

// A block of kScratchBufferSize bytes from one of two allocators. fromHeap records which one,
// because release must return the block to where it came from.
struct LogScratchBuffer
{
  char* data = nullptr;
  bool fromHeap = false;

  void acquire()
  {
    // The renderer's allocator is tried first and plain new second. Both can fail, which leaves
    // data null, so users of the buffer test for that.
    data = static_cast<char*>(Memory::allocate<Memory::MainAllocator>(kScratchBufferSize));
    fromHeap = data != nullptr;
    if (data == nullptr)
      data = new (std::nothrow) char[kScratchBufferSize];
  }
  void release()
  {
    if (fromHeap)
      Memory::free<Memory::MainAllocator>(data);
    else
      delete[] data;
    data = nullptr;
    fromHeap = false;
  }
};

// Never destroyed: lines may still be logged from exit-time destructors.
struct LogState
{
  // Holders of the log lock advance the write index and the writer thread alone advances the read
  // index. A line is pending while the read index is behind the write index.
  Foundation::FixedRing<LogEntry, kWriterQueueSize> writerQueue;
  LogEntry history[kHistorySize];
  // Counts lines since init or the last Clear and is not capped at kHistorySize; the slot is found
  // by taking the remainder.
  uint32_t historyCount = 0u;
  // Set when a line enters the history, and reset by drawLogWindow once it has scrolled to the
  // end.
  bool newLine = false;
  Foundation::Vector<Listener> listeners;
  LogScratchBuffer formatBuffer;
  // Used by the writer thread without the log lock, so shutdown joins that thread before releasing
  // it.
  LogScratchBuffer lineBuffer;
  bool colouredConsole = false;
  std::atomic<uint8_t> minimumLevel{kNotice};

  // Nesting of logMessage on the thread that holds the log lock.
  uint32_t nestingDepth = 0u;
  // Set while the queue's full-ring checks report, so their own lines do not check again.
  bool reportingQueueState = false;

  std::mutex writerMutex;
  std::condition_variable writerCondition;
  // Guarded by writerMutex, unlike the two atomics below, which other threads read without it.
  bool writerStopRequested = false;
  // Tells waiting producers whether someone can still empty the queue. When it is false they give
  // up instead of spinning forever.
  std::atomic<bool> writerRunning{false};
  std::atomic<std::thread::id> writerThreadId{};
  std::thread writer;
  std::ofstream logFile;
  // Each told once per run: the log file could not be opened (it is tried again before every
  // later line, so a folder that appears later is used), and a line could not be written in full.
  bool logFileRefusalReported = false;
  bool logFileShortWriteReported = false;

  char filterText[Internal::kFilterTextSize] = {};
};

LogState& getLogState()
{
  static LogState* state = new LogState();
  return *state;
}

LogLock& getLogLock()
{
  // Recursive because listeners and the error path log again on the thread that already holds it;
  // timed because the writer thread may wait only for a limited period.
  static LogLock* lock = new LogLock();
  return *lock;
}

bool isLogWriterThread()
{
  // While no writer runs, the stored id is the default one, which matches no running thread, so
  // the result is false.
  return getLogState().writerThreadId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool hasPendingLogLines(const LogState& p_State)
{
  return p_State.writerQueue.m_ReadIndex.load(std::memory_order_acquire) <
         p_State.writerQueue.m_WriteIndex.load(std::memory_order_acquire);
}

void wakeLogWriter()
{
  LogState& state = getLogState();
  {
    // Taking the writer's mutex orders this wake-up after its predicate check.
    std::lock_guard<std::mutex> guard(state.writerMutex);
  }
  state.writerCondition.notify_all();
}

// Waits until the writer has taken every queued line; gives up when no writer can.
void flushLogWriterQueue()
{
  LogState& state = getLogState();
  // The writer would be waiting for itself here, as no other thread takes lines out.
  if (isLogWriterThread())
    return;
  // The read index moves only after a line has been written out, so equal indices mean that output
  // is finished, not merely started. Comparing the low 32 bits is enough as long as fewer than
  // 2^32 lines are pending.
  while (static_cast<uint32_t>(state.writerQueue.m_WriteIndex.load(std::memory_order_acquire)) !=
         static_cast<uint32_t>(state.writerQueue.m_ReadIndex.load(std::memory_order_acquire)))
  {
    if (!state.writerRunning.load(std::memory_order_acquire))
      return;
    wakeLogWriter();
    std::this_thread::yield();
  }
}

// Waits until the slot of the write counter is free; false when nobody can free it.
bool waitForLogQueueRoom()
{
  LogState& state = getLogState();
  while (state.writerQueue.size() >= kWriterQueueSize)
  {
    // On the writer thread a wait could not end, since it is the only consumer.
    if (isLogWriterThread() || !state.writerRunning.load(std::memory_order_acquire))
      return false;
    wakeLogWriter();
    std::this_thread::yield();
  }
  return true;
}

// Under the log lock.
void _enqueueForWriter(const char* p_Text, uint8_t p_Level, int64_t p_Time, uint8_t p_Indent)
{
  LogState& state = getLogState();
  if (!state.reportingQueueState)
  {
    state.reportingQueueState = true;
    // A line logged from inside this call comes back through this function and is queued ahead of
    // the current one.
    state.writerQueue.hasRoom();
    state.reportingQueueState = false;
  }
  // Without room the line is missing from console and file, but recordLogLine still puts it into
  // the history.
  if (!waitForLogQueueRoom())
    return;

  // Read after the checks above because nested lines logged there move the counter. A relaxed load
  // is enough, as producers are serialised by the log lock.
  const uint64_t writeIndex = state.writerQueue.m_WriteIndex.load(std::memory_order_relaxed);
  LogEntry& entry = state.writerQueue.slot(writeIndex);
  entry.text = p_Text;
  entry.level = p_Level;
  entry.time = p_Time;
  entry.indent = p_Indent;
  // The entry must be complete before this call, which hands the slot to the writer.
  state.writerQueue.publish();
  wakeLogWriter();
}

// Under the log lock.
void addToLogHistory(const char* p_Text, uint8_t p_Level, int64_t p_Time, uint8_t p_Indent)
{
  LogState& state = getLogState();
  // Once historyCount reaches kHistorySize the next line goes to slot 0 again and replaces the
  // oldest one.
  LogEntry& entry = state.history[state.historyCount % kHistorySize];
  entry.text = p_Text;
  entry.level = p_Level;
  entry.time = p_Time;
  entry.indent = p_Indent;
  ++state.historyCount;
  state.newLine = true;
}

void recordLogLine(const char* p_Text, uint8_t p_Level, int64_t p_Time, uint8_t p_Indent)
{
  _enqueueForWriter(p_Text, p_Level, p_Time, p_Indent);
  addToLogHistory(p_Text, p_Level, p_Time, p_Indent);
}

// Runs for level-4 and level-5 lines with the log lock held.
void runLogErrorPath(uint8_t p_Level, int64_t p_Time, const char* p_Message)
{
  // Lines logged from here on may reuse the format buffer.
  const Foundation::String message(p_Message);

  const Internal::Services& services = Internal::services();
  Foundation::String callStack;
  if (services.callStack != nullptr)
  {
    callStack = services.callStack();
    // Recorded directly instead of through logMessage, so listeners are not called for it and the
    // error path does not start a second time.
    recordLogLine(callStack.c_str(), p_Level, p_Time, 0u);
  }

  Foundation::String markers;
  if (p_Level == kRenderError && services.breadcrumbs != nullptr)
  {
    markers = services.breadcrumbs();
    recordLogLine(markers.c_str(), p_Level, p_Time, 0u);
  }

  // The error, its call stack and its markers have to be written out before the report and the
  // message box, because the process may end there. The log lock stays held, so lines from other
  // threads wait until the box is answered.
  flushLogWriterQueue();
  if (services.errorReport != nullptr)
    services.errorReport(message.c_str(), callStack.c_str(), markers.c_str());
  callStack.clear();
  markers.clear();

  bool shown = false;
  const Platform::MessageBoxAnswer answer = Platform::showErrorMessageBox(kErrorBoxTitle, message.c_str(), &shown);
  if (!shown)
    logMessage(kInfo, "Error message box not shown (no display); answer: '%s'", Platform::getAnswerName(answer));

  if (answer == Platform::MessageBoxAnswer::kAbort)
  {
    // A second flush, for the line that may have been logged since the first one about the box not
    // being shown.
    flushLogWriterQueue();
    Platform::terminateProcess(kAbortExitCode);
  }
  if (answer == Platform::MessageBoxAnswer::kRetry)
    Platform::breakIntoDebugger();
}

// The writer thread could not get the log lock: print its line without the log.
void printLogLineDirectly(uint8_t p_Level, const char* p_Format, va_list p_Arguments)
{
  // A local buffer, since the shared format buffer may be touched only under the log lock. Longer
  // text is cut at 1023 characters, and the line reaches neither the listeners, the history nor
  // the file.
  char text[1024];
  stbsp_vsnprintf(text, sizeof(text), p_Format, p_Arguments);
  printf("[%s] [%s]: %s\n", Internal::getLevelTag(p_Level), kRendererTag, text);
  fflush(stdout);
}

// ---------------------------------------------------------------------------------------------
// Writer thread
// ---------------------------------------------------------------------------------------------
constexpr size_t kWorkingDirectoryCapacity = 4096u;
// The 64 extra bytes cover what buildLogFilePath appends: "logging/" (8), the file name (18), ".1"
// (2) and the terminator make 29.
constexpr size_t kLogPathCapacity = kWorkingDirectoryCapacity + 64u;

void buildLogFilePath(char (&p_Path)[kLogPathCapacity], const char* p_Suffix)
{
  char workingDirectory[kWorkingDirectoryCapacity] = "";
  if (Internal::services().copyWorkingDirectory != nullptr)
    Internal::services().copyWorkingDirectory(workingDirectory, sizeof(workingDirectory));
  // No separator is inserted, so the directory has to end with one. If the service is not set, the
  // path is relative: "logging/TesselRenderer.log".
  snprintf(p_Path, sizeof(p_Path), "%slogging/%s%s", workingDirectory, kLogFileName, p_Suffix);
}

void openLogFile(std::ofstream& p_File, const char* p_Path)
{
  // Appending keeps the lines of earlier runs, which therefore count towards the rotation size.
  p_File.open(p_Path, std::ios::out | std::ios::app);
  if (!p_File.is_open())
    return;
  // The write position then gives the file size; a stream that cannot seek (a pipe) keeps
  // working and simply never rotates.
  p_File.seekp(0, std::ios::end);
  p_File.clear();
}

// On the console, in the form of every line, at the warning level.
void reportLogFileProblem(const char* p_Text)
{
  // Overwrites lineBuffer, so it may be called only before a line has been formatted into it or
  // after that line has been written out. writeLogLine keeps to this order.
  LogState& state = getLogState();
  if (state.lineBuffer.data == nullptr)
    return;
  LogEntry entry;
  entry.level = kWarning;
  entry.time = static_cast<int64_t>(::time(nullptr));
  entry.text = p_Text;
  const uint32_t length = state.colouredConsole ? Internal::formatColouredLine(entry, state.lineBuffer.data, kScratchBufferSize)
                                                : Internal::formatPlainLine(entry, state.lineBuffer.data, kScratchBufferSize);
  Platform::writeConsole(state.lineBuffer.data, length);
}

// Runs on the writer thread before each line. It opens the file if it is closed, then checks the
// size, so a file left large by an earlier run is rotated before its first new line.
void _openOrRotateLogFile()
{
  LogState& state = getLogState();
  char path[kLogPathCapacity];
  if (!state.logFile.is_open())
  {
    buildLogFilePath(path, "");
    state.logFile.clear();
    openLogFile(state.logFile, path);
    if (!state.logFile.is_open())
    {
      if (!state.logFileRefusalReported)
      {
        state.logFileRefusalReported = true;
        char text[kLogPathCapacity + 160u];
        snprintf(text, sizeof(text), "Cannot write the log file '%s' (%s): the log goes to the console until it can be opened",
                 path, strerror(errno));
        reportLogFileProblem(text);
      }
      return;
    }
  }
  // A stream that cannot tell its position returns -1, which becomes 0xFFFFFFFF here;
  // needsRotation treats that value as "do not rotate".
  const uint32_t writePosition = static_cast<uint32_t>(static_cast<int64_t>(state.logFile.tellp()));
  if (!Internal::needsRotation(writePosition))
    return;
  // Closed before the rename, as an open stream would keep writing to the renamed file.
  state.logFile.close();
  char oldPath[kLogPathCapacity];
  buildLogFilePath(path, "");
  buildLogFilePath(oldPath, ".1");
  // One older file is kept. On the first rotation there is none and remove simply fails. If the
  // rename fails, the reopened file is still too large and the next line tries again.
  remove(oldPath);
  rename(path, oldPath);
  state.logFile.clear();
  openLogFile(state.logFile, path);
}

void writeLogLine(const LogEntry& p_Entry)
{
  LogState& state = getLogState();
  _openOrRotateLogFile();

  char* line = state.lineBuffer.data;
  if (line == nullptr)
    return;
  // The coloured and plain forms share one buffer, so the coloured one must be on the console
  // before the plain one is built. The plain form is always needed, because the debugger and the
  // file get no escape codes.
  if (state.colouredConsole)
  {
    const uint32_t length = Internal::formatColouredLine(p_Entry, line, kScratchBufferSize);
    Platform::writeConsole(line, length);
  }
  const uint32_t length = Internal::formatPlainLine(p_Entry, line, kScratchBufferSize);
  if (!state.colouredConsole)
    Platform::writeConsole(line, length);
  Platform::outputDebugString(line);
  if (state.logFile.is_open())
  {
    state.logFile.write(line, length);
    // Flushing each line makes a full disk show up in the check below for this very line, not for
    // a later one.
    state.logFile.flush();
    if (!state.logFile.good())
    {
      // Saved at once because closing the stream and building the path may change errno.
      const int error = errno;
      // Closed, so the next line opens the file again (the disk may have room by then).
      state.logFile.close();
      state.logFile.clear();
      if (!state.logFileShortWriteReported)
      {
        state.logFileShortWriteReported = true;
        char path[kLogPathCapacity];
        buildLogFilePath(path, "");
        char text[kLogPathCapacity + 160u];
        snprintf(text, sizeof(text), "The log file '%s' could not be written in full (%s): lines may be missing from it", path,
                 strerror(error));
        reportLogFileProblem(text);
      }
    }
  }
}

// The single consumer: a slot is left to producers only after its line has been written out.
void drainLogWriterQueue()
{
  LogState& state = getLogState();
  for (;;)
  {
    const uint64_t readIndex = state.writerQueue.m_ReadIndex.load(std::memory_order_acquire);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (readIndex >= state.writerQueue.m_WriteIndex.load(std::memory_order_acquire))
      return;
    LogEntry& entry = state.writerQueue.slot(readIndex);
    writeLogLine(entry);
    // Must come before the index is advanced; from then on a producer may fill the slot again.
    entry.text.clear();
    state.writerQueue.m_ReadIndex.store(readIndex + 1u, std::memory_order_release);
  }
}

void _writerThreadMain()
{
  LogState& state = getLogState();
  // Stored before anything else, so that a line logged from this thread takes the timed path in
  // logMessage.
  state.writerThreadId.store(std::this_thread::get_id(), std::memory_order_release);
  const bool res = Platform::setCurrentThreadLowestPriority();
  TESSELR_ASSERT(res);

  for (;;)
  {
    {
      std::unique_lock<std::mutex> guard(state.writerMutex);
      state.writerCondition.wait(guard, [&state] { return state.writerStopRequested || hasPendingLogLines(state); });
      // A stop request is honoured only once every queued line is out.
      if (!hasPendingLogLines(state))
        break;
    }
    // Runs without writerMutex, so producers that wake the writer are not held up by console and
    // file output.
    drainLogWriterQueue();
  }

  state.logFile.close();
  state.logFile.clear();
  // Reset so that "once per run" starts afresh after another init.
  state.logFileRefusalReported = false;
  state.logFileShortWriteReported = false;
  state.writerThreadId.store(std::thread::id(), std::memory_order_release);
  // Cleared last, after the queue has been emptied and the file closed.
  state.writerRunning.store(false, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// Line building
// ---------------------------------------------------------------------------------------------
struct LogLineWriter
{
  char* buffer;
  // With capacity 10 and writeOffset 5, room() is 3. After three characters the offset is 8, and
  // finish puts the line feed at 8 and the terminator at 9. The capacity must be at least 2.
  uint32_t capacity;
  uint32_t writeOffset = 0u;

  // Room is always kept for a line feed and the terminator.
  uint32_t room() const { return writeOffset + 2u < capacity ? capacity - writeOffset - 2u : 0u; }
  void append(const char* p_Text, size_t p_Length)
  {
    // Text that does not fit is cut, not refused, so a line always ends properly.
    const uint32_t length = static_cast<uint32_t>(p_Length < room() ? p_Length : room());
    memcpy(buffer + writeOffset, p_Text, length);
    writeOffset += length;
    buffer[writeOffset] = '\0';
  }
  void append(const char* p_Text) { append(p_Text, strlen(p_Text)); }
  void appendSpaces(uint32_t p_Count)
  {
    const uint32_t count = p_Count < room() ? p_Count : room();
    memset(buffer + writeOffset, ' ', count);
    writeOffset += count;
    buffer[writeOffset] = '\0';
  }
  void appendColour(uint32_t p_Code)
  {
    char sequence[16];
    // A negative result turns into 0xFFFFFFFF through the cast, which is what the checks below
    // test for. The longest sequence has 13 characters, so it fits.
    const uint32_t charsWritten = static_cast<uint32_t>(snprintf(sequence, sizeof(sequence), "\x1b[%um", p_Code));
    TESSELR_ASSERT_DIRECT(charsWritten != (uint32_t)-1);
    if (charsWritten != (uint32_t)-1)
      append(sequence, charsWritten);
  }
  uint32_t finish()
  {
    // Uses the two bytes that room() held back. The returned length includes the line feed but not
    // the terminator.
    buffer[writeOffset++] = '\n';
    buffer[writeOffset] = '\0';
    return writeOffset;
  }
};

void appendLogBracketed(LogLineWriter& p_Writer, const char* p_Text, const char* p_Closing)
{
  p_Writer.append("[");
  p_Writer.append(p_Text);
  p_Writer.append(p_Closing);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Internal helpers
// ---------------------------------------------------------------------------------------------
namespace Internal
{
const char* getLevelTag(uint8_t p_Level)
{
  return p_Level < kLogLevelCount ? kLogLevels[p_Level].tag : "????";
}

uint32_t getLevelConsoleCode(uint8_t p_Level)
{
  // An unknown level gives 0, the ANSI reset code, for which getWindowColour returns a fully
  // transparent colour.
  return p_Level < kLogLevelCount ? kLogLevels[p_Level].consoleCode : 0u;
}

Colour getWindowColour(uint32_t p_ConsoleCode)
{
  switch (p_ConsoleCode)
  {
  case 37u:
    return {0.5f, 0.5f, 0.5f, 1.0f};
  case 90u:
    return {0.0f, 0.0f, 0.0f, 1.0f};
  case 91u:
    return {1.0f, 0.0f, 0.0f, 1.0f};
  case 92u:
    return {0.0f, 1.0f, 0.0f, 1.0f};
  case 93u:
    return {1.0f, 1.0f, 0.0f, 1.0f};
  case 94u:
    return {0.0f, 0.0f, 1.0f, 1.0f};
  case 95u:
    return {1.0f, 0.0f, 1.0f, 1.0f};
  case 96u:
    return {0.0f, 1.0f, 1.0f, 1.0f};
  case 97u:
    return {1.0f, 1.0f, 1.0f, 1.0f};
  default:
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
}

void formatTimeText(int64_t p_Time, char (&p_Text)[kTimeTextSize])
{
  const time_t time = static_cast<time_t>(p_Time);
  tm local = {};
  localtime_r(&time, &local);
  // The text has 17 characters plus the terminator. When strftime returns 0 the buffer contents
  // are unspecified, so it is made an empty string.
  if (strftime(p_Text, kTimeTextSize, "%y-%m-%d|%H:%M:%S", &local) == 0u)
    p_Text[0] = '\0';
}

// A level 3 line with indent 2 becomes "[WARN] [time] [TSL]:   text" and a line feed: one space
// belongs to the prefix and two to the indent.
uint32_t formatPlainLine(const LogEntry& p_Entry, char* p_Buffer, uint32_t p_Capacity)
{
  char timeText[kTimeTextSize];
  formatTimeText(p_Entry.time, timeText);
  LogLineWriter writer{p_Buffer, p_Capacity};
  appendLogBracketed(writer, getLevelTag(p_Entry.level), "] ");
  appendLogBracketed(writer, timeText, "] ");
  appendLogBracketed(writer, kRendererTag, "]: ");
  writer.appendSpaces(p_Entry.indent);
  writer.append(p_Entry.text.c_str(), p_Entry.text.size());
  return writer.finish();
}

// Four colour codes of five characters each make this 20 characters longer than the plain form for
// known levels, so very long text is cut that much earlier. A colour holds until the next code,
// and the text itself ends in 97, white.
uint32_t formatColouredLine(const LogEntry& p_Entry, char* p_Buffer, uint32_t p_Capacity)
{
  char timeText[kTimeTextSize];
  formatTimeText(p_Entry.time, timeText);
  LogLineWriter writer{p_Buffer, p_Capacity};
  writer.appendColour(getLevelConsoleCode(p_Entry.level));
  appendLogBracketed(writer, getLevelTag(p_Entry.level), "] ");
  writer.appendColour(37u);
  appendLogBracketed(writer, timeText, "] ");
  writer.appendColour(95u);
  appendLogBracketed(writer, kRendererTag, "]: ");
  writer.appendSpaces(p_Entry.indent);
  writer.appendColour(97u);
  writer.append(p_Entry.text.c_str(), p_Entry.text.size());
  return writer.finish();
}

// Tries each start position in turn. "Shader lost" with the filter "LOST" matches at position 7. A
// null or empty filter accepts every line; p_Text must not be null.
bool containsIgnoringCase(const char* p_Text, const char* p_Filter)
{
  if (p_Filter == nullptr || p_Filter[0] == '\0')
    return true;
  for (const char* start = p_Text; *start != '\0'; ++start)
  {
    const char* text = start;
    const char* filter = p_Filter;
    // The casts matter because tolower is undefined for negative values, which bytes above 127
    // would give where char is signed.
    while (*text != '\0' && *filter != '\0' &&
           tolower(static_cast<unsigned char>(*text)) == tolower(static_cast<unsigned char>(*filter)))
    {
      ++text;
      ++filter;
    }
    if (*filter == '\0')
      return true;
  }
  return false;
}

uint32_t selectHistoryLines(const LogEntry* p_History, uint32_t p_HistoryCount, const char* p_Filter,
                            uint32_t* p_Slots)
{
  const uint32_t shown = p_HistoryCount < kHistorySize ? p_HistoryCount : kHistorySize;
  uint32_t selected = 0u;
  for (uint32_t i = 0u; i < shown; ++i)
  {
    // Yields slots from oldest to newest. With a history of 4 slots and 6 lines counted, shown is
    // 4 and the slots are 2, 3, 0, 1. p_Slots needs room for kHistorySize entries.
    const uint32_t slot = (p_HistoryCount - shown + i) % kHistorySize;
    if (containsIgnoringCase(p_History[slot].text.c_str(), p_Filter))
      p_Slots[selected++] = slot;
  }
  return selected;
}

bool needsRotation(uint32_t p_WritePosition)
{
  return p_WritePosition > kLogRotationSize && p_WritePosition != 0xFFFFFFFFu;
}

uint64_t getPendingLineCount()
{
  return getLogState().writerQueue.size();
}

Services& services()
{
  // Constant-initialised: the renderer's units fill it in during static initialisation.
  static constinit Services s_Services;
  return s_Services;
}
} // namespace Internal

// ---------------------------------------------------------------------------------------------
// Interface
// ---------------------------------------------------------------------------------------------
void init()
{
  LogState& state = getLogState();
  std::lock_guard<LogLock> lock(getLogLock());
  if (Internal::g_Initialized.load())
  {
    // A second writer thread would break the queue's single-consumer rule.
    TESSELR_ASSERT_DIRECT(false == Internal::g_Initialized);
    return;
  }
  // Other threads may see this before the buffers exist, but they then wait at the log lock, which
  // is held until init returns.
  Internal::g_Initialized.store(true, std::memory_order_release);

  // Only the history starts afresh; listeners, minimum level and filter text carry over from an
  // earlier run.
  state.historyCount = 0u;
  state.newLine = false;

  state.formatBuffer.acquire();
  state.lineBuffer.acquire();

  TESSELR_ASSERT_DIRECT(fileno(stdout) >= 0);
  state.colouredConsole = Platform::enableConsoleColours();

  {
    std::lock_guard<std::mutex> guard(state.writerMutex);
    // Still true after an earlier shutdown, in which case the new writer would quit as soon as the
    // queue was empty.
    state.writerStopRequested = false;
  }
  // Set before the thread starts, so that the thread's own store of false at its end cannot be
  // overwritten.
  state.writerRunning.store(true, std::memory_order_release);
  state.writer = std::thread(&_writerThreadMain);
}

void shutdown()
{
  LogState& state = getLogState();
  {
    std::lock_guard<LogLock> lock(getLogLock());
    if (!Internal::g_Initialized.load())
    {
      TESSELR_ASSERT_DIRECT(Internal::g_Initialized);
      return;
    }
    // Set under the lock, which is then released before the join: the writer may itself need the
    // log lock for a line it logs while finishing.
    Internal::g_Initialized.store(false, std::memory_order_release);
  }

  {
    std::lock_guard<std::mutex> guard(state.writerMutex);
    // Changed under writerMutex so that the writer cannot miss it between testing its condition
    // and going to sleep.
    state.writerStopRequested = true;
  }
  state.writerCondition.notify_all();
  // A thread cannot join itself, hence the comparison of ids.
  if (state.writer.joinable() && state.writer.get_id() != std::this_thread::get_id())
    state.writer.join();

  std::lock_guard<LogLock> lock(getLogLock());
  state.formatBuffer.release();
  state.lineBuffer.release();
}

void logMessage(uint8_t p_Level, const char* p_Format, ...)
{
  // A cheap exit without the lock while the log is not running.
  if (!Internal::g_Initialized.load(std::memory_order_acquire))
    return;

  LogState& state = getLogState();
  std::unique_lock<LogLock> lock(getLogLock(), std::defer_lock);
  if (isLogWriterThread())
  {
    if (!lock.try_lock_for(kWriterLockTimeout))
    {
      va_list arguments;
      va_start(arguments, p_Format);
      if (p_Format != nullptr && p_Format[0] != '\0' && p_Level >= state.minimumLevel.load())
        printLogLineDirectly(p_Level, p_Format, arguments);
      va_end(arguments);
      return;
    }
  }
  else
  {
    lock.lock();
  }

  // shutdown may have run while this thread waited for the lock.
  if (!Internal::g_Initialized.load(std::memory_order_acquire))
    return;
  if (p_Level < state.minimumLevel.load(std::memory_order_relaxed) || p_Format == nullptr || p_Format[0] == '\0')
    return;

  // Nested calls (listeners, checks inside the log) format into their own buffer so that
  // the outer line's text stays intact.
  ++state.nestingDepth;
  std::unique_ptr<char[]> nestedBuffer;
  char* text = state.formatBuffer.data;
  // The shared buffer belongs to the outermost call. If it could not be allocated in init,
  // outermost calls also use a temporary one.
  if (state.nestingDepth > 1u || text == nullptr)
  {
    nestedBuffer.reset(new (std::nothrow) char[kScratchBufferSize]);
    text = nestedBuffer.get();
  }
  if (text == nullptr)
  {
    // Each return after the increment has to undo it, or later outermost lines would be taken for
    // nested ones.
    --state.nestingDepth;
    return;
  }

  va_list arguments;
  va_start(arguments, p_Format);
  const int result = stbsp_vsnprintf(text, static_cast<int>(kScratchBufferSize), p_Format, arguments);
  va_end(arguments);
  TESSELR_ASSERT(result >= 0);

  // Listeners run on the logging thread under the lock and before the line is recorded, so a line
  // logged by a listener appears ahead of the one it was called for.
  for (size_t i = 0u; i < state.listeners.size(); ++i)
    state.listeners[i](p_Level, text);

  const int64_t time = static_cast<int64_t>(::time(nullptr));
  const uint32_t indent = Internal::g_CurrentIndent.load(std::memory_order_relaxed);
  // The entry keeps the indent in one byte: 300 pushes are stored as 255.
  const uint8_t indentByte = static_cast<uint8_t>(indent < 255u ? indent : 255u);

  recordLogLine(text, p_Level, time, indentByte);

  if (p_Level >= kError)
    runLogErrorPath(p_Level, time, text);

  --state.nestingDepth;
}

void addListener(Listener p_Listener)
{
  // Works before init too, since the state and the lock are created on first use.
  std::lock_guard<LogLock> lock(getLogLock());
  getLogState().listeners.push_back(std::move(p_Listener));
}

void pushIndent()
{
  Internal::g_CurrentIndent.fetch_add(1u, std::memory_order_relaxed);
}

void popIndent()
{
  uint32_t current = Internal::g_CurrentIndent.load(std::memory_order_relaxed);
  do
  {
    if (current == 0u)
    {
      TESSELR_ASSERT_DIRECT(Internal::g_CurrentIndent > 0u);
      // At zero the counter is left alone, since subtracting would wrap it to 4294967295. A failed
      // exchange reloads current, so this test is repeated for the new value.
      return;
    }
  } while (!Internal::g_CurrentIndent.compare_exchange_weak(current, current - 1u, std::memory_order_relaxed));
}

uint8_t getMinimumLevel()
{
  return getLogState().minimumLevel.load(std::memory_order_relaxed);
}

void setMinimumLevel(uint8_t p_Level)
{
  // A value of 6 silences levels 0 to 5, and with them the listeners and the error path.
  getLogState().minimumLevel.store(p_Level, std::memory_order_relaxed);
}

void reportDirectAssertion(const char* p_Expression, const char* p_File, int p_Line)
{
  // Uses printf instead of logMessage, so it works before init and from inside the log itself.
  printf("ASSERT HIT: '%s' | File: '%s' | Line: '%d'\n", p_Expression, p_File, p_Line);
  fflush(stdout);
  Platform::breakIntoDebugger();
}

// ---------------------------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------------------------
namespace
{
ImVec4 logColourToImVec4(const Internal::Colour& p_Colour)
{
  return ImVec4(p_Colour.r, p_Colour.g, p_Colour.b, p_Colour.a);
}

// Returns true when an indentation did not fit the indentation buffer.
bool drawLogHistoryLines(LogState& p_State)
{
  // Shared by all calls, so the caller must hold the log lock.
  static uint32_t slots[kHistorySize];
  bool indentOverflow = false;
  const uint32_t count = Internal::selectHistoryLines(p_State.history, p_State.historyCount, p_State.filterText, slots);
  for (uint32_t i = 0u; i < count; ++i)
  {
    const LogEntry& entry = p_State.history[slots[i]];
    char timeText[Internal::kTimeTextSize];
    Internal::formatTimeText(entry.time, timeText);

    char indentBuffer[Internal::kIndentBufferSize];
    uint32_t writeOffset = 0u;
    for (uint32_t level = 0u; level < entry.indent; ++level)
    {
      // Keeps one byte for the terminator. A 32-byte buffer would take 31 spaces; an indent of 40
      // would then draw 31 and set the flag.
      if (writeOffset + 1u >= sizeof(indentBuffer))
      {
        indentOverflow = true;
        break;
      }
      indentBuffer[writeOffset++] = ' ';
    }
    indentBuffer[writeOffset] = '\0';

    ImGui::TextColored(logColourToImVec4(Internal::getWindowColour(Internal::getLevelConsoleCode(entry.level))), "[%s]",
                       Internal::getLevelTag(entry.level));
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(0.5f, 0.5f, 0.5f, 1.0f), "[%s]", timeText);
    ImGui::SameLine();
    ImGui::TextColored(ImVec4(1.0f, 0.0f, 1.0f, 1.0f), "[%s]:", kRendererTag);
    ImGui::SameLine();
    // The text is passed as an argument, never as the format, so percent signs in a message are
    // shown as they are.
    ImGui::Text("%s%s", indentBuffer, entry.text.c_str());
  }
  return indentOverflow;
}
} // namespace

void drawLogWindow(bool* p_Open)
{
  LogState& state = getLogState();
  bool indentOverflow = false;

  ImGui::SetNextWindowSize(ImVec2(800.0f, 400.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Log", p_Open, 0))
  {
    // Held while drawing because the lines are read in place. Its scope ends before the report at
    // the bottom.
    std::unique_lock<LogLock> lock(getLogLock());
    // Clear resets only the count; the old entries stay in the array until new lines replace them.
    if (ImGui::Button("Clear"))
      state.historyCount = 0u;
    ImGui::SameLine();
    ImGui::TextUnformatted("Filter:");
    ImGui::SameLine();
    ImGui::InputText("##Filter", state.filterText, sizeof(state.filterText));
    ImGui::Separator();

    ImGui::BeginChild("ScrollingLog", ImVec2(0.0f, 0.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    ImGui::PushTextWrapPos(0.0f);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The third font of the atlas is used if there is one, otherwise the current font stays. Push
    // and pop test the same pointer, so they stay paired.
    ImFont* font = (atlas != nullptr && atlas->Fonts.Size > 2) ? atlas->Fonts[2] : nullptr;
    if (font != nullptr)
      ImGui::PushFont(font);

    indentOverflow = drawLogHistoryLines(state);

    if (font != nullptr)
      ImGui::PopFont();
    ImGui::PopTextWrapPos();
    // Scrolls only when a line has arrived, so a reader's own scroll position is otherwise left
    // alone. It must follow the lines and precede EndChild, as it acts on the current position in
    // the child window.
    if (state.newLine)
    {
      ImGui::SetScrollHereY(0.5f);
      state.newLine = false;
    }
    ImGui::EndChild();
  }
  // ImGui requires End even when Begin returned false, so it stands outside the block.
  ImGui::End();

  // Reported outside the history walk: the report itself adds lines to the history.
  if (indentOverflow)
  {
    const uint32_t writeOffset = Internal::kIndentBufferSize;
    const char indentBuffer[Internal::kIndentBufferSize] = {};
    // The condition is false by construction, because writeOffset equals the array's size;
    // reaching this line is itself the report.
    TESSELR_ASSERT(writeOffset < sizeof(indentBuffer));
  }
}
} // namespace Tessel::Renderer::Logging
