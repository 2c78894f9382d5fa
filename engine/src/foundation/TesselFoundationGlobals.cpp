/*
 * Holds the process-wide state of the foundation layer: the registry of unique ids, the global
 * strings, the property metadata, the log stream and the frame counter. Most of it sits in
 * function-local statics built on first use, so code that runs during static initialization can
 * already reach it. The id registry takes its mutex on each access, and the id and frame counters
 * are atomic. A log call fills the stream's one current entry and then posts it to stderr and the
 * listener.
 */
#include "TesselFoundationGlobals.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <unordered_map>

namespace Tessel::Foundation
{
namespace
{
// The map is touched only with the mutex held; the Globals methods that use it keep the lock for
// their whole lookup or change.
struct UniqueIdRegistry
{
  std::mutex mutex;
  std::unordered_map<uint64_t, Ref> refs;
};

UniqueIdRegistry& uniqueIdRegistry()
{
  static UniqueIdRegistry s_Registry;
  return s_Registry;
}

String* globalStrings()
{
  static String s_Strings[Globals::kGlobalStringCount] = {};
  static bool s_Initialized = false;
  // The defaults are stored on the first call only, so a value set through setGlobalString is not
  // overwritten by the next read.
  if (!s_Initialized)
  {
    s_Strings[Globals::kGlobalStringDataRoot] = "./";
    s_Strings[Globals::kGlobalStringSeparator] = "/";
    s_Initialized = true;
  }
  return s_Strings;
}

std::atomic<uint32_t> g_FrameIndex{0u};
} // namespace

LogEntry& LogEventStream::createNewLogEntry(const char* p_Function, int p_Line, uint8_t p_Level)
{
  // The stream has a single entry: the caller completes it through the returned reference before
  // postLogEventE, and the next call resets it.
  m_Current = LogEntry{};
  m_Current.function = p_Function != nullptr ? p_Function : "";
  m_Current.line = p_Line;
  m_Current.level = p_Level;
  return m_Current;
}

void LogEventStream::postLogEventE()
{
  // An entry below the print level is still counted and still reaches the listener; the level
  // gates only the line on stderr.
  ++m_PostedCount;
  if (m_Current.level >= m_PrintLevel)
    std::fprintf(stderr, "[%u] %s: %s\n", static_cast<unsigned>(m_Current.level), m_Current.function.c_str(),
                 m_Current.text.c_str());
  if (m_Listener)
    m_Listener(m_Current);
}

void LogEventStream::log(const char* p_Function, int p_Line, uint8_t p_Level, const String& p_Text)
{
  createNewLogEntry(p_Function, p_Line, p_Level).text = p_Text;
  postLogEventE();
}

uint64_t Globals::generateUniqueId()
{
  // Seeded from the clock so that ids of two runs differ; a counter keeps them apart within one.
  static std::atomic<uint64_t> s_Next{
      (static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) << 16u) | 1u};
  uint64_t id = s_Next.fetch_add(1u);
  // Zero is never handed out: a counter that wraps to it is advanced once more.
  if (id == 0u)
    id = s_Next.fetch_add(1u);
  return id;
}

void Globals::registerUniqueId(uint64_t p_Id, Ref p_Ref)
{
  UniqueIdRegistry& registry = uniqueIdRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Registering an id again replaces its earlier Ref.
  registry.refs[p_Id] = p_Ref;
}

void Globals::removeUniqueId(uint64_t p_Id)
{
  UniqueIdRegistry& registry = uniqueIdRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.refs.erase(p_Id);
}

Ref Globals::findUniqueId(uint64_t p_Id)
{
  UniqueIdRegistry& registry = uniqueIdRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.refs.find(p_Id);
  return found != registry.refs.end() ? found->second : Ref::Invalid;
}

uint64_t Globals::getRegisteredUniqueIdCount()
{
  UniqueIdRegistry& registry = uniqueIdRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.refs.size();
}

const String& Globals::getGlobalStringID(uint32_t p_Id)
{
  static const String s_Empty;
  // A valid id gives a reference into the table itself, so a later setGlobalString shows through
  // it; ids out of range share one constant empty string.
  return p_Id < kGlobalStringCount ? globalStrings()[p_Id] : s_Empty;
}

void Globals::setGlobalString(uint32_t p_Id, const String& p_Text)
{
  if (p_Id < kGlobalStringCount)
    globalStrings()[p_Id] = p_Text;
}

rapidjson::Document& Globals::getPropertyMetaData()
{
  // Starts as an empty object rather than null, so members can be added at once.
  static rapidjson::Document s_Document(rapidjson::kObjectType);
  return s_Document;
}

LogEventStream& Globals::logStream()
{
  static LogEventStream s_Stream;
  return s_Stream;
}

uint32_t Timer::getCurrentFrameIndex()
{
  return g_FrameIndex.load(std::memory_order_relaxed);
}

double Timer::getSeconds()
{
  // The zero point is the first call, not the start of the process; the steady clock keeps the
  // result from jumping when the system time is changed.
  static const std::chrono::steady_clock::time_point s_Start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - s_Start).count();
}

void Timer::advanceFrameIndex()
{
  g_FrameIndex.fetch_add(1u, std::memory_order_relaxed);
}
} // namespace Tessel::Foundation
