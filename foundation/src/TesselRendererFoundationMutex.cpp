#include "TesselRendererFoundationMutex.h"

#include "TesselRendererFoundationThreading.h"
#include "platform/TesselRendererPlatformFutex.h"

namespace Tessel::Renderer::Foundation
{
namespace
{
// Counted in processor pauses (some 30 ns each on current processors). A queued thread
// watches its own word for about thirty microseconds, many times the wait behind all the
// workers while the lock changes hands, before it sleeps; the first waiter watches the lock
// word as long, but asks for the lock to be handed to it after about two microseconds, a few
// heap operations: a holder that takes the lock again at once keeps its data in its own cache
// meanwhile, and nobody waits behind such a holder for longer.
constexpr uint32_t kQueuedSpinPauses = 1024u;
constexpr uint32_t kFirstSpinPauses = 1024u;
constexpr uint32_t kFirstPatientPauses = 64u;

constexpr uint32_t kTurnWaiting = 0u;
constexpr uint32_t kTurnGiven = 1u;
constexpr uint32_t kTurnWaitingAsleep = 2u;
} // namespace

// One per queued thread, on its stack while it waits; the thread before it in the queue gives
// it its turn through the word on its own cache line.
struct alignas(64) RecursiveMutex::QueuedWaiter
{
  std::atomic<QueuedWaiter*> next{nullptr};
  std::atomic<uint32_t> turn{kTurnWaiting};
};

void RecursiveMutex::_lockContended()
{
  QueuedWaiter self;
  QueuedWaiter* const before = m_QueueTail.exchange(&self, std::memory_order_acq_rel);
  if (before != nullptr)
  {
    before->next.store(&self, std::memory_order_release);
    uint32_t spins = 0u;
    while (self.turn.load(std::memory_order_acquire) == kTurnWaiting && spins < kQueuedSpinPauses)
    {
      pauseProcessor();
      ++spins;
    }
    uint32_t expected = kTurnWaiting;
    if (self.turn.compare_exchange_strong(expected, kTurnWaitingAsleep, std::memory_order_acquire,
                                          std::memory_order_acquire))
    {
      while (self.turn.load(std::memory_order_acquire) != kTurnGiven)
        Platform::futexWait(self.turn, kTurnWaitingAsleep);
    }
  }

  // First in the queue: the only waiter that watches the lock word. A thread arriving just as
  // the lock is let go may take it first, which keeps the lock busy with its data in one cache;
  // a first waiter that has watched for a few heap operations' time asks for the lock to be
  // handed to it, so no thread waits behind others that keep coming back.
  uint32_t spins = 0u;
  for (;;)
  {
    const uint32_t state = m_State.load(std::memory_order_acquire);
    if (state == kUnlocked)
    {
      uint32_t expected = kUnlocked;
      if (m_State.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed))
        break;
      continue;
    }
    if (state == kHandedOver)
    {
      // Nobody else takes a handed-over lock.
      m_State.store(kLocked, std::memory_order_relaxed);
      break;
    }
    if (spins >= kFirstPatientPauses && state == kLocked)
    {
      uint32_t expected = kLocked;
      m_State.compare_exchange_strong(expected, kLockedHandOverWanted, std::memory_order_relaxed);
      continue;
    }
    if (spins < kFirstSpinPauses)
    {
      pauseProcessor();
      ++spins;
      continue;
    }
    uint32_t expected = kLockedHandOverWanted;
    if (state == kLockedHandOverWantedAsleep ||
        m_State.compare_exchange_strong(expected, kLockedHandOverWantedAsleep, std::memory_order_relaxed))
      Platform::futexWait(m_State, kLockedHandOverWantedAsleep);
  }

  // The lock is held: the next in the queue, if any, becomes the one that watches the word.
  QueuedWaiter* expectedTail = &self;
  if (m_QueueTail.compare_exchange_strong(expectedTail, nullptr, std::memory_order_acq_rel,
                                          std::memory_order_acquire))
    return;
  QueuedWaiter* next = self.next.load(std::memory_order_acquire);
  // A newcomer has taken the queue's end but not yet linked itself behind this thread.
  while (next == nullptr)
  {
    pauseProcessor();
    next = self.next.load(std::memory_order_acquire);
  }
  if (next->turn.exchange(kTurnGiven, std::memory_order_release) == kTurnWaitingAsleep)
    Platform::futexWake(next->turn, 1u);
}

void RecursiveMutex::_handOver()
{
  // The first waiter may be going to sleep just now: whether it did shows in the word this
  // exchange replaces.
  if (m_State.exchange(kHandedOver, std::memory_order_release) == kLockedHandOverWantedAsleep)
    Platform::futexWake(m_State, 1u);
}
} // namespace Tessel::Renderer::Foundation
