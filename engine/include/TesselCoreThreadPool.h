#pragma once
// Worker threads that run jobs handed to them: the engine's AI thread pool runs the
// behaviours' background work (drone paths). A job object is in the pool at most once at a
// time: offering it again while it waits or runs is refused. Before its owner resets or
// frees what a job works on, the owner withdraws the job: a waiting job leaves the queue, a
// running one is waited for.

#include "TesselFoundationName32.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tessel::Core
{
class ThreadPool;

class ThreadPoolJob
{
public:
  enum class State : uint8_t
  {
    Idle,
    Queued,
    Running
  };

  explicit ThreadPoolJob(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  virtual ~ThreadPoolJob() = default;
  ThreadPoolJob(const ThreadPoolJob&) = delete;
  ThreadPoolJob& operator=(const ThreadPoolJob&) = delete;

  Foundation::Name32 getName() const { return m_Name; }
  State getState() const { return m_State.load(std::memory_order_acquire); }
  bool isIdle() const { return getState() == State::Idle; }
  // How often the job has run to its end.
  uint64_t getRunCount() const { return m_RunCount.load(std::memory_order_acquire); }

protected:
  virtual void execute() = 0;

private:
  friend class ThreadPool;
  Foundation::Name32 m_Name;
  std::atomic<State> m_State{State::Idle};
  std::atomic<uint64_t> m_RunCount{0u};
};

// A job whose work is a delegate called with an argument the owner sets.
class ThreadPoolJobDelegateBased : public ThreadPoolJob
{
public:
  using Delegate = std::function<void(void* p_Argument)>;

  explicit ThreadPoolJobDelegateBased(Foundation::Name32 p_Name) : ThreadPoolJob(p_Name) {}
  ThreadPoolJobDelegateBased(Foundation::Name32 p_Name, Delegate p_Delegate)
      : ThreadPoolJob(p_Name), m_Delegate(std::move(p_Delegate))
  {
  }

  // Set while the job is idle (the pool reads both when it runs the job).
  void setDelegate(Delegate p_Delegate) { m_Delegate = std::move(p_Delegate); }
  void setArgument(void* p_Argument) { m_Argument = p_Argument; }
  void* getArgument() const { return m_Argument; }

protected:
  void execute() override
  {
    if (m_Delegate)
      m_Delegate(m_Argument);
  }

private:
  Delegate m_Delegate;
  void* m_Argument = nullptr;
};

class ThreadPool
{
public:
  explicit ThreadPool(uint32_t p_WorkerCount);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  uint32_t getWorkerCount() const { return static_cast<uint32_t>(m_Workers.size()); }
  // Queues an idle job; false (nothing queued) while the job waits or runs.
  bool tryEnqueue(ThreadPoolJob* p_Job);
  // After this the job neither waits nor runs: a waiting job is taken out of the queue, a
  // running one is waited for. True when the job was queued or running.
  bool withdraw(ThreadPoolJob* p_Job);
  // Blocks until the job has run: a waiting job is run at once on the calling thread when the
  // pool holds its jobs (so the wait always ends), else a worker's run is waited for. True
  // when the job was queued or running.
  bool wait(ThreadPoolJob* p_Job);
  // Blocks until no job runs and, unless the pool holds its jobs, the queue is empty.
  void waitUntilIdle();
  // While the pool holds, queued jobs wait and none starts; a job already running runs on.
  // A frame that holds the pool while it offers jobs and releases it afterwards sees no
  // job's results before its end, whatever the workers' timing.
  void hold();
  void release();
  bool isHolding() const;
  uint32_t getQueuedCount() const;

private:
  void workerLoop();

  mutable std::mutex m_Mutex;
  std::condition_variable m_WorkAvailable;
  std::condition_variable m_JobDone;
  std::deque<ThreadPoolJob*> m_Queue;
  uint32_t m_Running = 0u;
  bool m_Stopping = false;
  bool m_Holding = false;
  std::vector<std::thread> m_Workers;
};
} // namespace Tessel::Core
