/*
 * Runs jobs on a fixed set of worker threads that take them from one queue in order of arrival. A
 * job goes from Idle to Queued to Running and back to Idle, and each change is made under the
 * pool's mutex. One condition wakes workers for new work, the other wakes threads that wait for a
 * job to finish. While the pool is held, workers start nothing new, though a thread waiting for a
 * queued job runs it itself.
 */
#include "TesselCoreThreadPool.h"

#include <algorithm>

namespace Tessel::Core
{
ThreadPool::ThreadPool(uint32_t p_WorkerCount)
{
  // A request for zero workers still gives one, so queued jobs can make progress.
  const uint32_t count = std::max(1u, p_WorkerCount);
  m_Workers.reserve(count);
  for (uint32_t i = 0u; i < count; ++i)
    m_Workers.emplace_back([this]() { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
    // Jobs still queued return to Idle without being run; those already running are finished
    // before the joins below return.
    for (ThreadPoolJob* job : m_Queue)
      job->m_State.store(ThreadPoolJob::State::Idle, std::memory_order_release);
    m_Queue.clear();
  }
  m_WorkAvailable.notify_all();
  for (std::thread& worker : m_Workers)
    worker.join();
}

bool ThreadPool::tryEnqueue(ThreadPoolJob* p_Job)
{
  if (p_Job == nullptr)
    return false;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Only an idle job is accepted, so a job is in the queue at most once. The pool keeps the bare
    // pointer, and the job must outlive its run because its state is written after execute
    // returns.
    if (m_Stopping || p_Job->m_State.load(std::memory_order_acquire) != ThreadPoolJob::State::Idle)
      return false;
    p_Job->m_State.store(ThreadPoolJob::State::Queued, std::memory_order_release);
    m_Queue.push_back(p_Job);
  }
  m_WorkAvailable.notify_one();
  return true;
}

// Returns true if the job was taken off the queue or its current run has ended, and false if it
// was idle.
bool ThreadPool::withdraw(ThreadPoolJob* p_Job)
{
  if (p_Job == nullptr)
    return false;
  std::unique_lock<std::mutex> lock(m_Mutex);
  const ThreadPoolJob::State state = p_Job->m_State.load(std::memory_order_acquire);
  if (state == ThreadPoolJob::State::Queued)
  {
    m_Queue.erase(std::remove(m_Queue.begin(), m_Queue.end(), p_Job), m_Queue.end());
    p_Job->m_State.store(ThreadPoolJob::State::Idle, std::memory_order_release);
    return true;
  }
  if (state == ThreadPoolJob::State::Running)
  {
    // Waiting releases the mutex, which the worker needs to mark the job as done.
    m_JobDone.wait(lock, [p_Job]() { return p_Job->m_State.load(std::memory_order_acquire) != ThreadPoolJob::State::Running; });
    return true;
  }
  return false;
}

bool ThreadPool::wait(ThreadPoolJob* p_Job)
{
  if (p_Job == nullptr)
    return false;
  std::unique_lock<std::mutex> lock(m_Mutex);
  const ThreadPoolJob::State state = p_Job->m_State.load(std::memory_order_acquire);
  if (state == ThreadPoolJob::State::Idle)
    return false;
  // Held workers would not take this job until release, so the caller runs it here instead of
  // blocking.
  if (state == ThreadPoolJob::State::Queued && m_Holding)
  {
    m_Queue.erase(std::remove(m_Queue.begin(), m_Queue.end(), p_Job), m_Queue.end());
    p_Job->m_State.store(ThreadPoolJob::State::Running, std::memory_order_release);
    ++m_Running;
    // Unlocked while the job runs, so that other threads can use the pool and the job itself may
    // enqueue more work.
    lock.unlock();
    p_Job->execute();
    lock.lock();
    p_Job->m_RunCount.fetch_add(1u, std::memory_order_acq_rel);
    p_Job->m_State.store(ThreadPoolJob::State::Idle, std::memory_order_release);
    --m_Running;
    m_JobDone.notify_all();
    return true;
  }
  m_JobDone.wait(lock, [p_Job]() { return p_Job->m_State.load(std::memory_order_acquire) == ThreadPoolJob::State::Idle; });
  return true;
}

void ThreadPool::waitUntilIdle()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  // While the pool is held, queued jobs are not waited for. Calling hold and then this method
  // therefore waits only for the jobs already started.
  m_JobDone.wait(lock, [this]() { return (m_Holding || m_Queue.empty()) && m_Running == 0u; });
}

void ThreadPool::hold()
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Holding = true;
}

void ThreadPool::release()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Holding = false;
  }
  m_WorkAvailable.notify_all();
}

bool ThreadPool::isHolding() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Holding;
}

uint32_t ThreadPool::getQueuedCount() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return static_cast<uint32_t>(m_Queue.size());
}

void ThreadPool::workerLoop()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;)
  {
    // Stopping is part of the condition so that workers also wake and leave when the pool is held
    // or the queue is empty.
    m_WorkAvailable.wait(lock, [this]() { return m_Stopping || (!m_Holding && !m_Queue.empty()); });
    if (m_Stopping)
      return;
    ThreadPoolJob* job = m_Queue.front();
    m_Queue.pop_front();
    job->m_State.store(ThreadPoolJob::State::Running, std::memory_order_release);
    ++m_Running;
    lock.unlock();
    job->execute();
    lock.lock();
    // Counted before the state turns Idle, so a thread that sees the job idle also sees this run
    // in the count.
    job->m_RunCount.fetch_add(1u, std::memory_order_acq_rel);
    job->m_State.store(ThreadPoolJob::State::Idle, std::memory_order_release);
    --m_Running;
    // All waiters are woken because each waits for a different job or for the whole pool, and one
    // wake-up could reach the wrong thread.
    m_JobDone.notify_all();
  }
}
} // namespace Tessel::Core
