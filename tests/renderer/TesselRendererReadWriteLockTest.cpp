/*
 * Runs real threads against ReadWriteLock and its two guards to check who may be inside together,
 * who has to wait and who goes first. The probe reads the lock's state, and awaitState spins on it
 * or on an atomic flag, so a check runs once the threads have reached the point it is about.
 * HeldReader parks a thread inside the shared lock, which lets a test choose the moment a reader
 * leaves. The last test drops this choreography and lets readers and writers collide freely.
 */
#include "TesselRendererFoundationThreading.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>
#include <vector>

namespace Tessel::Renderer::Foundation
{
// Reads the lock's counters under its mutex, so tests can wait for a state instead of sleeping.
struct ReadWriteLockProbe
{
  static uint32_t readerCount(ReadWriteLock& p_Lock)
  {
    std::lock_guard<std::mutex> guard(p_Lock.m_Mutex);
    return p_Lock.m_ReaderCount;
  }
  static bool writerFlag(ReadWriteLock& p_Lock)
  {
    std::lock_guard<std::mutex> guard(p_Lock.m_Mutex);
    return p_Lock.m_WriterFlag;
  }
  // Writes the count directly, which puts the lock into a state that real threads could not
  // practically reach, such as four billion readers inside.
  static void setReaderCount(ReadWriteLock& p_Lock, uint32_t p_Count)
  {
    std::lock_guard<std::mutex> guard(p_Lock.m_Mutex);
    p_Lock.m_ReaderCount = p_Count;
  }
};
} // namespace Tessel::Renderer::Foundation

using Tessel::Renderer::Foundation::ReadLockGuard;
using Tessel::Renderer::Foundation::ReadWriteLock;
using Tessel::Renderer::Foundation::ReadWriteLockProbe;
using Tessel::Renderer::Foundation::WriteLockGuard;

namespace
{
// Waits for the other threads to reach the state, however long a busy machine keeps them from
// it: a broken lock that never lets them hangs the test until CTest's TIMEOUT ends it.
template <typename Predicate>
void awaitState(Predicate p_Predicate)
{
  while (!p_Predicate())
    std::this_thread::yield();
}

// A thread that holds the shared lock until told to leave.
class HeldReader
{
public:
  explicit HeldReader(ReadWriteLock& p_Lock)
      : m_Thread(
            [this, &p_Lock]()
            {
              p_Lock.lockRead();
              m_Inside.store(true);
              awaitState([this]() { return m_Leave.load(); });
              p_Lock.unlockRead();
            })
  {
  }
  // Leaving has to come before joining: the thread spins on m_Leave inside the lock, so a join
  // without it would never return.
  ~HeldReader()
  {
    leave();
    join();
  }
  void waitInside() const
  {
    awaitState([this]() { return m_Inside.load(); });
  }
  void leave() { m_Leave.store(true); }
  void join()
  {
    // A test may join early to be sure that unlockRead has returned; the destructor then finds
    // nothing left to join.
    if (m_Thread.joinable())
      m_Thread.join();
  }

private:
  std::atomic<bool> m_Inside{false};
  std::atomic<bool> m_Leave{false};
  // Declared last because members are initialised in this order: the thread starts running in the
  // constructor and uses both flags at once, so they have to exist before it.
  std::thread m_Thread;
};
} // namespace

TEST(ReadWriteLockTest, WriterWaitsForEveryReaderInside)
{
  ReadWriteLock lock;
  HeldReader first(lock);
  HeldReader second(lock);
  first.waitInside();
  second.waitInside();
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 2u);

  std::atomic<bool> writerInside{false};
  std::thread writer(
      [&]()
      {
        lock.lockWrite();
        writerInside.store(true);
        lock.unlockWrite();
      });
  // The raised flag proves that the writer has reached lockWrite. Without this wait, writerInside
  // could be false merely because the thread had not started yet.
  awaitState([&]() { return ReadWriteLockProbe::writerFlag(lock); });
  EXPECT_FALSE(writerInside.load());

  first.leave();
  first.join();
  awaitState([&]() { return ReadWriteLockProbe::readerCount(lock) == 1u; });
  EXPECT_FALSE(writerInside.load()) << "the writer entered while a reader was inside";

  second.leave();
  // Returns only if the last reader's unlockRead lets the writer through; no other thread is left
  // to wake it.
  writer.join();
  EXPECT_TRUE(writerInside.load());
  EXPECT_FALSE(ReadWriteLockProbe::writerFlag(lock));
}

TEST(ReadWriteLockTest, ReaderArrivingBehindAnnouncedWriterEntersAfterUnlockWrite)
{
  ReadWriteLock lock;
  // Numbers the events from 1, so a stored 0 means "has not happened". In a good run the writer
  // enters at 1 and leaves at 2, and the late reader enters at 3.
  std::atomic<uint32_t> sequence{0u};
  std::atomic<uint32_t> writerEnteredAt{0u};
  std::atomic<uint32_t> writerLeftAt{0u};
  std::atomic<uint32_t> lateReaderEnteredAt{0u};
  std::atomic<bool> writerMayLeave{false};

  HeldReader early(lock);
  early.waitInside();
  std::thread writer(
      [&]()
      {
        lock.lockWrite();
        writerEnteredAt.store(++sequence);
        awaitState([&]() { return writerMayLeave.load(); });
        writerLeftAt.store(++sequence);
        lock.unlockWrite();
      });
  awaitState([&]() { return ReadWriteLockProbe::writerFlag(lock); });

  std::thread lateReader(
      [&]()
      {
        ReadLockGuard guard(&lock);
        lateReaderEnteredAt.store(++sequence);
      });
  // The late reader may not have reached the lock yet when the early one leaves. Both timings are
  // valid, since the writer flag is up already and the reader must queue behind it.
  early.leave();
  early.join();
  // The writer is now inside and stays there until writerMayLeave is set, so a late reader that
  // has entered by this point must have overtaken it.
  awaitState([&]() { return writerEnteredAt.load() != 0u; });
  EXPECT_EQ(lateReaderEnteredAt.load(), 0u) << "a reader overtook the waiting writer";
  writerMayLeave.store(true);
  writer.join();
  lateReader.join();
  EXPECT_GT(lateReaderEnteredAt.load(), writerLeftAt.load());
}

TEST(ReadWriteLockTest, UnlockWriteReleasesEveryQueuedReaderAtOnce)
{
  constexpr uint32_t kReaderCount = 4u;
  ReadWriteLock lock;
  lock.lockWrite();

  std::atomic<uint32_t> started{0u};
  // Every reader holds the lock until all of them are inside: this only completes when
  // they are let in together.
  std::latch allInside(kReaderCount);
  std::vector<std::thread> readers;
  for (uint32_t i = 0u; i < kReaderCount; ++i)
    readers.emplace_back(
        [&]()
        {
          // Counted before the lock is requested: four started readers may be queued or just about
          // to queue. The count of 0 below holds in both cases, because this thread has the write
          // lock.
          ++started;
          ReadLockGuard guard(&lock);
          allInside.count_down();
          // A latch's try_wait may return false now and then even at zero, so it is polled in a
          // loop.
          awaitState([&]() { return allInside.try_wait(); });
        });
  awaitState([&]() { return started.load() == kReaderCount; });
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 0u);

  lock.unlockWrite();
  for (std::thread& reader : readers)
    reader.join();
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 0u);
}

TEST(ReadWriteLockTest, LeavingTheReaderMaximumLetsWaitingReadersIn)
{
  ReadWriteLock lock;
  // The largest uint32_t value: one more reader would wrap the count to 0 and make a crowded lock
  // look empty.
  ReadWriteLockProbe::setReaderCount(lock, 0xFFFFFFFFu);
  std::atomic<bool> readerInside{false};
  std::thread reader(
      [&]()
      {
        lock.lockRead();
        readerInside.store(true);
        lock.unlockRead();
      });
  EXPECT_FALSE(readerInside.load());
  // Stands for one of the pretended readers leaving. The count drops to 0xFFFFFFFE, the waiting
  // reader raises it again and leaves, and 0xFFFFFFFE remains.
  lock.unlockRead();
  reader.join();
  EXPECT_TRUE(readerInside.load());
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 0xFFFFFFFEu);
}

TEST(ReadWriteLockTest, GuardsReleaseOnlyWhatTheyOwn)
{
  ReadWriteLock lock;
  lock.lockRead();
  {
    ReadLockGuard notOwning(&lock, false);
  }
  // Still 1 from the lockRead above: the guard built with false did not give back a lock it had
  // not taken.
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 1u);
  lock.unlockRead();

  {
    ReadLockGuard owning(&lock);
    EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 1u);
  }
  EXPECT_EQ(ReadWriteLockProbe::readerCount(lock), 0u);
  {
    WriteLockGuard writing(&lock);
    EXPECT_TRUE(ReadWriteLockProbe::writerFlag(lock));
  }
  EXPECT_FALSE(ReadWriteLockProbe::writerFlag(lock));
}

TEST(ReadWriteLockTest, WritersAreExclusiveUnderContention)
{
  constexpr uint32_t kThreadCount = 6u;
  constexpr uint32_t kIterations = 2000u;
  ReadWriteLock lock;
  // Plain integers on purpose: nothing but the lock orders the accesses to them. Writers raise
  // both together, so a reader that finds them different has seen a half-finished write.
  uint64_t guardedA = 0u;
  uint64_t guardedB = 0u;
  std::atomic<uint32_t> readersInside{0u};
  std::atomic<uint32_t> violations{0u};

  std::vector<std::thread> threads;
  for (uint32_t t = 0u; t < kThreadCount; ++t)
    threads.emplace_back(
        [&, t]()
        {
          for (uint32_t i = 0u; i < kIterations; ++i)
          {
            // Adding t staggers the threads: thread 0 writes at i = 0, 4, 8 and thread 1 at i = 3,
            // 7, 11. As 2000 divides by 4, a thread writes exactly 500 times, and six threads
            // bring guardedA to 3000.
            if ((i + t) % 4u == 0u)
            {
              WriteLockGuard guard(&lock);
              if (readersInside.load() != 0u)
                ++violations;
              ++guardedA;
              ++guardedB;
            }
            else
            {
              ReadLockGuard guard(&lock);
              // Raised after the lock is taken and lowered before the guard releases it, so a
              // writer that reads anything but 0 really shares the lock with a reader.
              ++readersInside;
              if (guardedA != guardedB)
                ++violations;
              --readersInside;
            }
          }
        });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(violations.load(), 0u);
  EXPECT_EQ(guardedA, uint64_t(kThreadCount) * kIterations / 4u);
}
