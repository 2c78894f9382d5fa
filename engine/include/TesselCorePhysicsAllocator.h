#pragma once
// The physics library's memory budget: the application module sizes it (initPhysXAllocator)
// before the engine registers the game's factories. Zero until then.

#include <cstdint>

namespace Tessel::Core
{
class PhysicsAllocator
{
public:
  static PhysicsAllocator& getInstance();
  void init(uint64_t p_Bytes) { m_Capacity = p_Bytes; }
  uint64_t getCapacity() const { return m_Capacity; }

private:
  uint64_t m_Capacity = 0u;
};
} // namespace Tessel::Core
