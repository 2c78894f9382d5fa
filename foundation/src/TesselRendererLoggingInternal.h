#pragma once
// The renderer log's records and the pure parts of its output, shared with the error path.

#include "TesselRendererFoundationContainers.h"

#include <atomic>
#include <cstdint>

namespace Tessel::Renderer::Logging::Internal
{
extern std::atomic<bool> g_Initialized;
// One process-wide depth, not per thread.
extern std::atomic<uint32_t> g_CurrentIndent;

constexpr uint32_t kWriterQueueSize = 16384u;
constexpr uint32_t kHistorySize = 1024u;
constexpr uint32_t kScratchBufferSize = 524288u;
constexpr uint32_t kIndentBufferSize = 64u;
constexpr uint32_t kTimeTextSize = 64u;
constexpr uint32_t kFilterTextSize = 128u;
constexpr uint64_t kLogRotationSize = 0x500000u;

struct LogEntry
{
  Foundation::String text;
  uint8_t level = 0u;
  int64_t time = 0;
  uint8_t indent = 0u;
};

const char* getLevelTag(uint8_t p_Level);
uint32_t getLevelConsoleCode(uint8_t p_Level);

struct Colour
{
  float r, g, b, a;
};
// The window colour of a console colour code; unknown codes give (0, 0, 0, 0).
Colour getWindowColour(uint32_t p_ConsoleCode);

// "%y-%m-%d|%H:%M:%S" of p_Time in local time.
void formatTimeText(int64_t p_Time, char (&p_Text)[kTimeTextSize]);

// The line as console (uncoloured), file and debugger get it. Texts that do not fit are cut;
// returns the length written (without terminator).
uint32_t formatPlainLine(const LogEntry& p_Entry, char* p_Buffer, uint32_t p_Capacity);
// The coloured console line.
uint32_t formatColouredLine(const LogEntry& p_Entry, char* p_Buffer, uint32_t p_Capacity);

// The history slots the log window shows, oldest first: of the last min(count, history size)
// lines those whose text contains the filter, compared without regard to case. Returns the
// number of slots written to p_Slots (room for kHistorySize).
uint32_t selectHistoryLines(const LogEntry* p_History, uint32_t p_HistoryCount, const char* p_Filter,
                            uint32_t* p_Slots);

// True when p_Text contains p_Filter, ignoring ASCII case; an empty filter matches.
bool containsIgnoringCase(const char* p_Text, const char* p_Filter);

// The log file rotates when its write position before a line is above this many bytes.
bool needsRotation(uint32_t p_WritePosition);

// Lines queued for the writer and not yet written out.
uint64_t getPendingLineCount();

// What the log asks of the renderer above the foundation: the working directory (the log file
// goes to its "logging/"), and for the error path the call stack, the GPU breadcrumbs and the
// error report. The renderer's units that own them fill them in when the program starts;
// unset, the log writes below the current directory and the error path goes without them.
struct Services
{
  void (*copyWorkingDirectory)(char* p_Buffer, size_t p_Capacity) = nullptr;
  Foundation::String (*callStack)() = nullptr;
  Foundation::String (*breadcrumbs)() = nullptr;
  void (*errorReport)(const char* p_Message, const char* p_CallStack, const char* p_Markers) = nullptr;
};
Services& services();
} // namespace Tessel::Renderer::Logging::Internal
