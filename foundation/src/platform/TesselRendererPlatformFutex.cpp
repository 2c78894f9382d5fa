/*
 * Hands the address of the atomic's own word to the process-private futex calls, so waiter and
 * waker must share one address space.
 */
#include "platform/TesselRendererPlatformFutex.h"

#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "The kernel waits on the plain word");

void futexWait(std::atomic<uint32_t>& p_Word, uint32_t p_Expected)
{
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&p_Word), FUTEX_WAIT_PRIVATE, p_Expected, nullptr, nullptr, 0);
}

void futexWake(std::atomic<uint32_t>& p_Word, uint32_t p_Count)
{
  // The kernel takes a signed count; without the clamp UINT32_MAX would arrive as -1.
  const int count = p_Count > uint32_t(INT_MAX) ? INT_MAX : static_cast<int>(p_Count);
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&p_Word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
} // namespace Tessel::Renderer::Platform
