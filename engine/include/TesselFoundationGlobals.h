#pragma once
// The foundation's process-wide services: unique ids with the registry that finds an object
// by its id, the global strings, the property metadata document, the engine log stream and
// the frame index.

#include "TesselFoundationMemory.h"
#include "TesselFoundationRef.h"

#include <cstdint>
#include <functional>
#include <rapidjson/document.h>
#include <vector>

namespace Tessel::Foundation
{
// One log entry: where it comes from, its level (0 debug to 5) and its text.
struct LogEntry
{
  String function;
  int line = 0;
  uint8_t level = 0u;
  String text;
};

// The engine log. A message is made in three steps: createNewLogEntry starts an entry, the
// text is appended to it, postLogEventE posts it. Posted entries at or above the print level
// (2 by default) go to the standard error stream as "[<level>] <function>: <text>"; a
// listener sees every posted entry.
class LogEventStream
{
public:
  using Listener = std::function<void(const LogEntry& p_Entry)>;

  LogEntry& createNewLogEntry(const char* p_Function, int p_Line, uint8_t p_Level);
  LogEntry& getCurrentEntry() { return m_Current; }
  void postLogEventE();

  // Starts, fills and posts one entry.
  void log(const char* p_Function, int p_Line, uint8_t p_Level, const String& p_Text);

  void setListener(Listener p_Listener) { m_Listener = std::move(p_Listener); }
  void setPrintLevel(uint8_t p_Level) { m_PrintLevel = p_Level; }
  uint64_t getPostedCount() const { return m_PostedCount; }

private:
  LogEntry m_Current;
  Listener m_Listener;
  uint8_t m_PrintLevel = 2u;
  uint64_t m_PostedCount = 0u;
};

class Globals
{
public:
  static constexpr uint32_t kGlobalStringDataRoot = 2u;
  static constexpr uint32_t kGlobalStringSeparator = 19u;
  static constexpr uint32_t kGlobalStringCount = 32u;

  // A new id, never 0 and never handed out before in this process.
  static uint64_t generateUniqueId();
  // Registers the Ref under the id; a second registration of the id replaces the first.
  static void registerUniqueId(uint64_t p_Id, Ref p_Ref);
  static void removeUniqueId(uint64_t p_Id);
  // The Ref registered under the id, or Ref::Invalid.
  static Ref findUniqueId(uint64_t p_Id);
  static uint64_t getRegisteredUniqueIdCount();

  // String 2 is the data root ("./", the working directory, until set), string 19 the path
  // separator ("/"); unset strings are empty, and so is a number beyond the table.
  static const String& getGlobalStringID(uint32_t p_Id);
  static void setGlobalString(uint32_t p_Id, const String& p_Text);

  // The property metadata document: per type name a "Properties" object with per property
  // flags such as "WritePropertyToJson". An empty object until filled.
  static rapidjson::Document& getPropertyMetaData();

  static LogEventStream& logStream();
};

class Timer
{
public:
  // The engine frame index: 0 at start, raised by one for every engine frame.
  static uint32_t getCurrentFrameIndex();
  static void advanceFrameIndex();
  // Seconds of the process's steady clock since the first call.
  static double getSeconds();
};
} // namespace Tessel::Foundation
