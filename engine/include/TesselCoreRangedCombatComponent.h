#pragma once
// The ranged attacks of an object: up to 64 entries, each with its engine timing words.
// Entry word 19 holds a delay the entry waits before it fires again and word 20 its base
// value (both floats); game code pushes the delay out.

#include "TesselCoreComponents.h"

#include <array>
#include <cstdint>

namespace Tessel::Core
{
class RangedCombatComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("RangedCombat")

  static constexpr uint32_t kMaxEntries = 64u;
  struct Entry
  {
    std::array<float, 32> words{};
  };
  // False once the component holds its maximum.
  bool addEntry(const Entry& p_Entry)
  {
    if (m_EntryCount >= kMaxEntries)
      return false;
    m_Entries[m_EntryCount++] = p_Entry;
    return true;
  }
  uint8_t getEntryCount() const { return m_EntryCount; }
  Entry& getEntry(uint32_t p_Index) { return m_Entries[p_Index < kMaxEntries ? p_Index : kMaxEntries - 1u]; }

private:
  std::array<Entry, kMaxEntries> m_Entries{};
  uint8_t m_EntryCount = 0u;
};
} // namespace Tessel::Core
