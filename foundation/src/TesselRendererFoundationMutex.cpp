#include "TesselRendererFoundationMutex.h"

#include "TesselRendererFoundationThreading.h"
#include "platform/TesselRendererPlatformFutex.h"

namespace Tessel::Renderer::Foundation
{
namespace
{
// About a microsecond of waiting: longer than a heap operation under the lock, short enough
// that a holder that was preempted does not keep the others burning a processor.
constexpr uint32_t kSpinAttempts = 64u;
constexpr uint32_t kMaxPausesPerAttempt = 16u;
} // namespace

void RecursiveMutex::_lockContended()
{
  uint32_t pauses = 1u;
  for (uint32_t attempt = 0u; attempt < kSpinAttempts; ++attempt)
  {
    // Watch the word without writing it, so the holder's cache line stays put.
    for (uint32_t i = 0u; i < pauses; ++i)
      pauseProcessor();
    if (m_State.load(std::memory_order_relaxed) == kUnlocked && _tryAcquire())
      return;
    pauses = pauses < kMaxPausesPerAttempt ? pauses * 2u : pauses;
  }
  // Marking the lock as slept on makes its holder's unlock wake one sleeper.
  while (m_State.exchange(kLockedWithSleepers, std::memory_order_acquire) != kUnlocked)
    Platform::futexWait(m_State, kLockedWithSleepers);
}

void RecursiveMutex::_wakeOne()
{
  Platform::futexWake(m_State, 1u);
}
} // namespace Tessel::Renderer::Foundation
