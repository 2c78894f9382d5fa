#pragma once
// The sound system's volumes and exclusive sound groups. The stand-in plays nothing: it
// keeps what the platform layer would be handed.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class SoundSystem
{
public:
  static constexpr int kExclusiveGroupCount = 6;

  // Stops every sound playing (UI sounds and exclusive sounds); counted.
  static void stopAllSounds()
  {
    CallTranscript::record("SoundSystem::stopAllSounds");
    for (Foundation::Name32& sound : ms_Exclusive)
      sound = Foundation::Name32();
    ++ms_StopAllCount;
  }
  static inline uint32_t ms_StopAllCount = 0u;

  static float ms_MasterVolume;
  static float ms_MusicVolume;
  static float ms_SpeechVolume;
  static float ms_EffectsVolume;
  static float ms_MasterVolumeModifier;

  // The last volume handed to the platform per channel.
  static float ms_PlatformMasterVolume;
  static float ms_PlatformMusicVolume;
  static float ms_PlatformSpeechVolume;
  static float ms_PlatformEffectsVolume;

  static void platformSetMasterVolume(float p_Volume) { ms_PlatformMasterVolume = p_Volume; }
  static void platformSetMusicVolume(float p_Volume) { ms_PlatformMusicVolume = p_Volume; }
  static void platformSetSpeechVolume(float p_Volume) { ms_PlatformSpeechVolume = p_Volume; }
  static void platformSetEffectsVolume(float p_Volume) { ms_PlatformEffectsVolume = p_Volume; }

  // The name of the live sound playing in an exclusive group, blank when none.
  static Foundation::Name32 getExclusive(int p_Group);
  static void setExclusive(int p_Group, Foundation::Name32 p_Sound);

  // Returns a handle of the playing sound (0 when nothing plays).
  static uint32_t playUISound(Foundation::Name32 p_Sound, bool p_Loop);
  // Where the listener hears from: a position (raised by the offset) and an orientation the
  // game keeps alive while it is set; null: the camera's.
  static inline const float* ms_ListenerPositionProvider = nullptr;
  static inline float ms_ListenerPositionProviderYOffset = 0.0f;
  static inline const float* ms_ListenerOrientationProvider = nullptr;
  static Foundation::Name32 getLastUISound() { return ms_LastUISound; }
  static uint32_t getUISoundCount() { return ms_UISoundCount; }

private:
  static Foundation::Name32 ms_Exclusive[kExclusiveGroupCount];
  static Foundation::Name32 ms_LastUISound;
  static uint32_t ms_UISoundCount;
};
} // namespace Tessel::Core
