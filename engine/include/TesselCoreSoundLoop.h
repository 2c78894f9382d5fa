#pragma once
// A looping sound an object's sound component keeps playing (a weapon's hum, a creature's
// breath): its name, its flag bits and, while it plays, its sound event instance.

#include "TesselCoreSoundSystem.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <memory>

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

  // Starts the loop from its beginning; stopping ends its instance.
  void play() { m_Instance = std::make_shared<SoundEventInstance>(SoundEventInstance{m_Name, 0.0f, {}, false}); }
  void stop() { m_Instance.reset(); }
  // The playing instance; null while the loop does not play.
  SoundEventInstance* getSoundEventInstance() const { return m_Instance.get(); }

private:
  Foundation::Name32 m_Name;
  uint32_t m_Flags = 0u;
  std::shared_ptr<SoundEventInstance> m_Instance;
};
} // namespace Tessel::Core
