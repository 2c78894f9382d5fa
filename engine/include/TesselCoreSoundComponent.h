#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreSoundLoop.h"
#include "TesselFoundationRef.h"

#include <vector>

namespace Tessel::Core
{
// The sounds of an object: its sound events are looked up in its sound event group (the
// sounds of one material or creature), which callers may swap for a moment.
class SoundComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Sound")
  void setSoundEventGroupName(Foundation::Name32 p_Group) { m_SoundEventGroupName = p_Group; }
  Foundation::Name32 getSoundEventGroupName() const { return m_SoundEventGroupName; }
  // The looping sounds the component plays, in the order they were added.
  void addSoundLoop(const SoundLoop& p_Loop) { m_SoundLoops.push_back(p_Loop); }
  uint32_t getSoundLoopCount() const { return static_cast<uint32_t>(m_SoundLoops.size()); }
  SoundLoop* getSoundLoop(uint32_t p_Index) { return p_Index < m_SoundLoops.size() ? &m_SoundLoops[p_Index] : nullptr; }
  std::vector<SoundLoop> m_SoundLoops;
  // A muted component's events start unheard (at gain 0); those playing keep their gain.
  void setSoundMuted(bool p_Muted) { m_SoundMuted = p_Muted; }
  bool isSoundMuted() const { return m_SoundMuted; }
  bool m_SoundMuted = false;
  // Plays one of the object's sound events at the object; the handle lives while it plays
  // (SoundEventInstance::isAlive, stop, setGain). An event the component's group of the loaded
  // sound data declares ends after its length, and is not started (the invalid Ref) while as
  // many instances of it play as its cap allows. The stand-in plays nothing audible: it keeps the
  // events asked for, in order.
  Foundation::Ref playSoundEvent(Foundation::Name32 p_Event);
  const std::vector<Foundation::Name32>& getPlayedSoundEvents() const { return m_PlayedSoundEvents; }

private:
  Foundation::Name32 m_SoundEventGroupName;
  std::vector<Foundation::Name32> m_PlayedSoundEvents;
};
} // namespace Tessel::Core
