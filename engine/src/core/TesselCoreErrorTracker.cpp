/*
 * Keeps the latest reported error and a running count behind one mutex, and forwards each report
 * to the default log.
 */
#include "TesselCoreErrorTracker.h"

#include "TesselCoreLog.h"

namespace Tessel::Core
{
ErrorTracker* ErrorTracker::getInstance()
{
  static ErrorTracker s_Tracker;
  return &s_Tracker;
}

void ErrorTracker::setLastError(const Foundation::String& p_File, const Foundation::String& p_Function,
                                const Foundation::String& p_Message, int p_Line, Foundation::Name32 p_Category)
{
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Last.file = p_File;
    m_Last.function = p_Function;
    m_Last.message = p_Message;
    m_Last.line = p_Line;
    m_Last.category = p_Category;
    ++m_Count;
  }
  // Logged after the lock is released: std::mutex is not recursive, so a log call that came back
  // to this tracker would otherwise deadlock.
  LogManager::getDefaultLog()->logMessage(p_File.c_str(), p_Function.c_str(), p_Line, 2, p_Message);
}

TrackedError ErrorTracker::getLastError() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Last;
}

uint64_t ErrorTracker::getErrorCount() const
{
  std::lock_guard<std::mutex> guard(m_Lock);
  return m_Count;
}
} // namespace Tessel::Core
