#pragma once
// Holds the physics scene for reading while it lives, so that queries from any thread see
// the shapes whole. The scene is PhysicsScene (TesselCorePhysics.h); the lock is shared by
// every holder in the process.

#include <cstdint>
#include <mutex>

namespace Tessel::Core
{
class PhysicsAutoLock
{
public:
  // The scene index and the write flag are the engine's; every lock here is a reading one.
  explicit PhysicsAutoLock(uint32_t p_Scene = 0u, bool p_Write = false) : m_Lock(mutex()) { ++ms_LockCount; }
  PhysicsAutoLock(const PhysicsAutoLock&) = delete;
  PhysicsAutoLock& operator=(const PhysicsAutoLock&) = delete;

  // How many locks were taken (tests check that queries take one).
  static inline uint32_t ms_LockCount = 0u;

private:
  static std::recursive_mutex& mutex()
  {
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
  }
  std::lock_guard<std::recursive_mutex> m_Lock;
};
} // namespace Tessel::Core
