#pragma once
// A looping sound an object's sound component keeps playing (a weapon's hum, a creature's
// breath): its name and its flag bits.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class SoundLoop
{
public:
  SoundLoop() = default;
  explicit SoundLoop(Foundation::Name32 p_Name, uint32_t p_Flags = 0u) : m_Name(p_Name), m_Flags(p_Flags) {}

  Foundation::Name32 getName() const { return m_Name; }
  uint32_t getSoundLoopFlags() const { return m_Flags; }
  void setSoundLoopFlags(uint32_t p_Flags) { m_Flags = p_Flags; }

private:
  Foundation::Name32 m_Name;
  uint32_t m_Flags = 0u;
};
} // namespace Tessel::Core
