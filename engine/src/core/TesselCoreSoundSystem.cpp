/*
 * Keeps the state of sounds: which handles count as playing, their gain and parameters, and the
 * time left for sounds with a known length. UI and 3D sounds share one counter and one list, while
 * object sounds have their own. The Refs given out carry the numeric handle as their index, and
 * SoundEventInstance unpacks it again. SoundComponent::playSoundEvent() ties this to the sound
 * data, taking an event's cap and length from its description. update() has to run for timed
 * sounds to end, and each one that ends frees a place under its cap.
 */
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreCombatReport.h"

#include <algorithm>
#include <map>

namespace Tessel::Core
{
float SoundSystem::ms_MasterVolume = 1.0f;
float SoundSystem::ms_MusicVolume = 1.0f;
float SoundSystem::ms_SpeechVolume = 1.0f;
float SoundSystem::ms_EffectsVolume = 1.0f;
float SoundSystem::ms_MasterVolumeModifier = 1.0f;
float SoundSystem::ms_PlatformMasterVolume = 1.0f;
float SoundSystem::ms_PlatformMusicVolume = 1.0f;
float SoundSystem::ms_PlatformSpeechVolume = 1.0f;
float SoundSystem::ms_PlatformEffectsVolume = 1.0f;
// One sound name per exclusive group; a blank name means that nothing plays there.
Foundation::Name32 SoundSystem::ms_Exclusive[kExclusiveGroupCount];
Foundation::Name32 SoundSystem::ms_LastUISound;
// Raised before use, so the first handle is 1 and 0 is left to mean no sound, as isPlaying()
// expects.
uint32_t SoundSystem::ms_UISoundCount = 0u;

Foundation::Name32 SoundSystem::getExclusive(int p_Group)
{
  return p_Group >= 0 && p_Group < kExclusiveGroupCount ? ms_Exclusive[p_Group] : Foundation::Name32::Blank;
}

void SoundSystem::setExclusive(int p_Group, Foundation::Name32 p_Sound)
{
  if (p_Group < 0 || p_Group >= kExclusiveGroupCount)
    return;
  // Setting the sound that is already there keeps its instance and its progress. playExclusive()
  // is the call that starts it over.
  if (ms_Exclusive[p_Group] != p_Sound)
    ms_ExclusiveInstances[p_Group] = SoundEventInstance{p_Sound, 0.0f, {}};
  ms_Exclusive[p_Group] = p_Sound;
}

SoundEventInstance* SoundSystem::playExclusive(int p_Group, Foundation::Name32 p_Sound)
{
  if (p_Group < 0 || p_Group >= kExclusiveGroupCount)
    return nullptr;
  // Playing starts the sound over, even the one already playing there.
  ms_Exclusive[p_Group] = p_Sound;
  ms_ExclusiveInstances[p_Group] = SoundEventInstance{p_Sound, 0.0f, {}};
  // Gives null when the sound name is blank, since the group then counts as empty.
  return getExclusiveInstance(p_Group);
}

Foundation::Ref SoundSystem::getGameObjectsSoundEventGroup()
{
  return SoundEventGroup::getRoot();
}

// The pointer leads to the group's slot and not to one particular sound: the next sound started in
// the group overwrites what it points to.
SoundEventInstance* SoundSystem::getExclusiveInstance(int p_Group)
{
  if (p_Group < 0 || p_Group >= kExclusiveGroupCount || !ms_Exclusive[p_Group].valid())
    return nullptr;
  return &ms_ExclusiveInstances[p_Group];
}

namespace
{
// Settings made for one playing handle. An entry appears at the first set call, so a missing one
// stands for the defaults.
struct InstanceControls
{
  float gain = 1.0f;
  std::map<uint32_t, float> parameters;
};
std::map<uint32_t, InstanceControls>& instanceControls()
{
  static std::map<uint32_t, InstanceControls> s_Controls;
  return s_Controls;
}
} // namespace

void SoundSystem::setGain(uint32_t p_Instance, float p_Gain)
{
  // Handles that no longer play are ignored, because the index operator would otherwise make an
  // entry for a sound that has ended.
  if (isPlaying(p_Instance))
    instanceControls()[p_Instance].gain = p_Gain;
}

float SoundSystem::getGain(uint32_t p_Instance)
{
  // A sound that is not playing has gain 0, while one that plays and was never adjusted has gain
  // 1.
  if (!isPlaying(p_Instance))
    return 0.0f;
  const auto found = instanceControls().find(p_Instance);
  return found != instanceControls().end() ? found->second.gain : 1.0f;
}

void SoundSystem::setParameter(uint32_t p_Instance, uint32_t p_Index, float p_Value)
{
  if (isPlaying(p_Instance))
    instanceControls()[p_Instance].parameters[p_Index] = p_Value;
}

float SoundSystem::getParameter(uint32_t p_Instance, uint32_t p_Index)
{
  const auto found = instanceControls().find(p_Instance);
  // A parameter that was never set reads as 0, just like one of a sound that has ended.
  if (!isPlaying(p_Instance) || found == instanceControls().end())
    return 0.0f;
  const auto parameter = found->second.parameters.find(p_Index);
  return parameter != found->second.parameters.end() ? parameter->second : 0.0f;
}

uint32_t SoundSystem::playUISound(Foundation::Name32 p_Sound, bool p_Loop)
{
  ms_LastUISound = p_Sound;
  CombatReport::uiSoundPlayed(p_Sound);
  // The stand-in plays nothing: it remembers the latest instances as playing.
  constexpr size_t kRemembered = 64u;
  // With 64 handles remembered, the next sound pushes out the oldest: after handle 65 starts,
  // handle 1 no longer counts as playing unless it is also an object sound.
  if (ms_PlayingUISounds.size() >= kRemembered)
    ms_PlayingUISounds.erase(ms_PlayingUISounds.begin());
  ms_PlayingUISounds.push_back(++ms_UISoundCount);
  return ms_UISoundCount;
}

uint32_t SoundSystem::play3DSound(Foundation::Name32 p_Sound, const glm::vec3& p_Position)
{
  ms_Last3DSound = p_Sound;
  ms_Last3DSoundPosition = p_Position;
  constexpr size_t kRemembered = 64u;
  if (ms_PlayingUISounds.size() >= kRemembered)
    ms_PlayingUISounds.erase(ms_PlayingUISounds.begin());
  // Draws from the same counter and list as the UI sounds, so the two kinds never share a number
  // before the counter wraps, and they push each other out of the 64 places.
  ms_PlayingUISounds.push_back(++ms_UISoundCount);
  return ms_UISoundCount;
}

bool SoundSystem::isPlaying(uint32_t p_Instance)
{
  return p_Instance != 0u &&
         (std::find(ms_PlayingUISounds.begin(), ms_PlayingUISounds.end(), p_Instance) != ms_PlayingUISounds.end() ||
          std::find(ms_PlayingObjectSounds.begin(), ms_PlayingObjectSounds.end(), p_Instance) !=
              ms_PlayingObjectSounds.end());
}

// Removes every trace of the handle. An unknown or already stopped one matches nothing, so
// stopping twice does no harm.
void SoundSystem::stop(uint32_t p_Instance)
{
  instanceControls().erase(p_Instance);
  ms_ObjectSoundTimes.erase(p_Instance);
  ms_PlayingUISounds.erase(std::remove(ms_PlayingUISounds.begin(), ms_PlayingUISounds.end(), p_Instance),
                           ms_PlayingUISounds.end());
  ms_PlayingObjectSounds.erase(std::remove(ms_PlayingObjectSounds.begin(), ms_PlayingObjectSounds.end(), p_Instance),
                               ms_PlayingObjectSounds.end());
}

Foundation::Ref SoundSystem::playObjectSoundInstance(Foundation::Name32 p_Sound)
{
  static const Foundation::IndexedName s_Type("SoundEventInstance");
  // The handle becomes the index of the Ref, so no more sounds are started once the counter has
  // reached the largest index.
  if (!p_Sound.valid() || ms_ObjectSoundCount >= Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  ms_PlayingObjectSounds.push_back(++ms_ObjectSoundCount);
  return Foundation::Ref(ms_ObjectSoundCount, p_Sound, s_Type.getIndex());
}

Foundation::Ref SoundSystem::playObjectSoundInstance(Foundation::Name32 p_Sound, const Foundation::Ref& p_Description)
{
  const Foundation::Ref instance = playObjectSoundInstance(p_Sound);
  // Only sounds with a valid description are recorded here. Others do not count towards a cap, and
  // update() never ends them; they play until stop().
  if (instance.valid() && p_Description.valid())
    ms_ObjectSoundTimes[instance.index()] = ObjectSoundTime{p_Description, SoundEventDescription::getLength(p_Description)};
  return instance;
}

uint32_t SoundSystem::getPlayingCount(const Foundation::Ref& p_Description)
{
  if (!p_Description.valid())
    return 0u;
  uint32_t count = 0u;
  // Counts sounds without a length too, since they keep their entry until they are stopped.
  for (const auto& [handle, time] : ms_ObjectSoundTimes)
  {
    if (time.description == p_Description)
      ++count;
  }
  return count;
}

void SoundSystem::update(float p_Seconds)
{
  // Written as a negated comparison so that NaN is turned away along with zero and negative steps.
  if (ms_Paused || !(p_Seconds > 0.0f))
    return;
  std::vector<uint32_t> ended;
  for (auto& [handle, time] : ms_ObjectSoundTimes)
  {
    // A sound that started with length 0 has no known end and is left to play until it is stopped.
    if (time.secondsLeft <= 0.0f)
      continue;
    // A sound of 1 second updated in steps of 0.4 has 0.6, then 0.2, then -0.2 seconds left, and
    // ends in the third step.
    time.secondsLeft -= p_Seconds;
    if (time.secondsLeft <= 0.0f)
      ended.push_back(handle);
  }
  // stop() erases from ms_ObjectSoundTimes, which would invalidate the loop above, so the ended
  // handles are gathered first.
  for (const uint32_t handle : ended)
    stop(handle);
}

Foundation::Ref SoundComponent::playSoundEvent(Foundation::Name32 p_Event)
{
  // Recorded before the cap is checked, so events that are held back are in the list as well.
  m_PlayedSoundEvents.push_back(p_Event);
  // The event as the component's group of the loaded sound data declares it; one the data
  // lacks plays as asked, without a length or a cap.
  const Foundation::Ref group =
      m_SoundEventGroupName.valid() ? SoundEventGroup::findByName(m_SoundEventGroupName) : Foundation::Ref::Invalid;
  const Foundation::Ref description = SoundEventGroup::getSoundEventDescription(group, p_Event);
  // An invalid description gives -1 here, which the test below takes as no cap. With a cap of 2
  // and two instances playing, a third request returns Invalid.
  const int32_t cap = SoundEventDescription::getMaxInstances(description);
  // A cap of 0 holds nothing back: the sound data's "as many as are asked for".
  if (cap > 0 && SoundSystem::getPlayingCount(description) >= static_cast<uint32_t>(cap))
  {
    if (description.valid())
      CombatReport::soundEventAsked(getGameObject(), m_SoundEventGroupName, p_Event, "held",
                                    SoundSystem::getPlayingCount(description), cap);
    return Foundation::Ref::Invalid;
  }
  const Foundation::Ref instance = SoundSystem::playObjectSoundInstance(p_Event, description);
  // A muted component's events play on without being heard, so that whoever holds their
  // handles sees them as before.
  if (m_SoundMuted)
    SoundEventInstance::setGain(instance, 0.0f);
  // The count is taken after the start, so it includes the new instance, unlike the count reported
  // for a held event.
  if (description.valid())
    CombatReport::soundEventAsked(getGameObject(), m_SoundEventGroupName, p_Event, m_SoundMuted ? "muted" : "playing",
                                  SoundSystem::getPlayingCount(description), cap);
  return instance;
}

Foundation::Ref SoundSystem::playUISoundInstance(Foundation::Name32 p_Sound, bool p_Loop)
{
  static const Foundation::IndexedName s_Type("SoundEventInstance");
  // The sound is recorded as played even if its handle is then refused.
  const uint32_t handle = playUISound(p_Sound, p_Loop);
  // Handles beyond the Ref's index range would alias older ones.
  if (handle == 0u || handle > Foundation::Ref::kIndexMask)
    return Foundation::Ref::Invalid;
  return Foundation::Ref(handle, p_Sound, s_Type.getIndex());
}

// Also turns false for a UI or 3D sound that newer ones pushed out of the remembered list.
bool SoundEventInstance::isAlive(const Foundation::Ref& p_Instance)
{
  return p_Instance.valid() && SoundSystem::isPlaying(p_Instance.index());
}

void SoundEventInstance::stop(const Foundation::Ref& p_Instance)
{
  if (p_Instance.valid())
    SoundSystem::stop(p_Instance.index());
}

void SoundEventInstance::setGain(const Foundation::Ref& p_Instance, float p_Gain)
{
  if (p_Instance.valid())
    SoundSystem::setGain(p_Instance.index(), p_Gain);
}

float SoundEventInstance::getGain(const Foundation::Ref& p_Instance)
{
  return p_Instance.valid() ? SoundSystem::getGain(p_Instance.index()) : 0.0f;
}
} // namespace Tessel::Core
