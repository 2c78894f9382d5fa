#include "TesselCoreSoundSystem.h"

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
Foundation::Name32 SoundSystem::ms_Exclusive[kExclusiveGroupCount];
Foundation::Name32 SoundSystem::ms_LastUISound;
uint32_t SoundSystem::ms_UISoundCount = 0u;

Foundation::Name32 SoundSystem::getExclusive(int p_Group)
{
  return p_Group >= 0 && p_Group < kExclusiveGroupCount ? ms_Exclusive[p_Group] : Foundation::Name32::Blank;
}

void SoundSystem::setExclusive(int p_Group, Foundation::Name32 p_Sound)
{
  if (p_Group >= 0 && p_Group < kExclusiveGroupCount)
    ms_Exclusive[p_Group] = p_Sound;
}

uint32_t SoundSystem::playUISound(Foundation::Name32 p_Sound, bool p_Loop)
{
  ms_LastUISound = p_Sound;
  return ++ms_UISoundCount;
}
} // namespace Tessel::Core
