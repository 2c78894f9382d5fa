#pragma once
// The foundation's critical section: one mutual-exclusion lock that a thread may hold while
// it reads or writes data another thread shares. Not recursive.

#include <mutex>

namespace Tessel::Foundation
{
class Win32CriticalSection
{
public:
  Win32CriticalSection() = default;
  Win32CriticalSection(const Win32CriticalSection&) = delete;
  Win32CriticalSection& operator=(const Win32CriticalSection&) = delete;

  void enter() { m_Mutex.lock(); }
  bool tryEnter() { return m_Mutex.try_lock(); }
  void leave() { m_Mutex.unlock(); }

  // The standard lock interface, so that std::lock_guard and std::unique_lock take it.
  void lock() { enter(); }
  bool try_lock() { return tryEnter(); }
  void unlock() { leave(); }

private:
  std::mutex m_Mutex;
};

// Holds the critical section for the lifetime of the scope.
class ScopedCriticalSection
{
public:
  explicit ScopedCriticalSection(Win32CriticalSection& p_Section) : m_Section(p_Section) { m_Section.enter(); }
  ~ScopedCriticalSection() { m_Section.leave(); }
  ScopedCriticalSection(const ScopedCriticalSection&) = delete;
  ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
  Win32CriticalSection& m_Section;
};
} // namespace Tessel::Foundation
