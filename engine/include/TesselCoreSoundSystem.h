#pragma once
// The sound system's volumes and exclusive sound groups. The stand-in plays nothing: it
// keeps what the platform layer would be handed.

#include <map>
#include <vector>
#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
class Object;

struct SoundListenerProviders
{
  const Object* positionObject = nullptr;
  float positionLift = 0.0f;
  const Object* orientationObject = nullptr;
};

// A playing sound event: its description's name, where it plays (seconds) and its parameter
// values by parameter id.
struct SoundEventInstance
{
  Foundation::Name32 description;
  float timePosition = 0.0f;
  std::map<uint64_t, float> parameters;
  bool paused = false;

  float getTimePosition() const { return timePosition; }
  void setTimePosition(float p_Seconds) { timePosition = p_Seconds; }
  bool isPaused() const { return paused; }
  void setPaused(bool p_Paused) { paused = p_Paused; }
  float getParameterValue(uint64_t p_Id) const
  {
    const auto found = parameters.find(p_Id);
    return found != parameters.end() ? found->second : 0.0f;
  }
  void setParameterValue(uint64_t p_Id, float p_Value) { parameters[p_Id] = p_Value; }

  // A UI sound held by a handle (SoundSystem::playUISoundInstance): alive while it plays; the
  // invalid Ref is never alive, and stopping it does nothing.
  static bool isAlive(const Foundation::Ref& p_Instance);
  static void stop(const Foundation::Ref& p_Instance);
  // The gain of a handle's sound (1 at the start); nothing for one that does not play, which reads 0.
  static void setGain(const Foundation::Ref& p_Instance, float p_Gain);
  static float getGain(const Foundation::Ref& p_Instance);
};

class SoundSystem
{
public:
  // Groups 0 to 9; the music plays in group 9.
  static constexpr int kExclusiveGroupCount = 10;

  // Stops every sound playing (UI sounds and exclusive sounds); tests read how often it ran.
  static void stopAllSounds()
  {
    CallTranscript::record("SoundSystem::stopAllSounds");
    for (Foundation::Name32& sound : ms_Exclusive)
      sound = Foundation::Name32();
    ms_PlayingUISounds.clear();
    ms_PlayingObjectSounds.clear();
    ms_ObjectSoundTimes.clear();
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

  // Returns a handle of the playing sound (0 when nothing plays). A UI sound counts as playing
  // until it is stopped, all sounds are stopped, or many later UI sounds pushed it out.
  static uint32_t playUISound(Foundation::Name32 p_Sound, bool p_Loop);
  static bool isPlaying(uint32_t p_Instance);
  // A one-shot sound of the world, heard from where it plays; the handle counts as playing as
  // a UI sound's does.
  static uint32_t play3DSound(Foundation::Name32 p_Sound, const glm::vec3& p_Position);
  static Foundation::Name32 getLast3DSound() { return ms_Last3DSound; }
  static const glm::vec3& getLast3DSoundPosition() { return ms_Last3DSoundPosition; }
  static void stop(uint32_t p_Instance);
  // A playing instance's gain (1 at the start) and its event parameters by index (0 at the
  // start); nothing for an instance that does not play, which reads 0.
  static void setGain(uint32_t p_Instance, float p_Gain);
  static float getGain(uint32_t p_Instance);
  static void setParameter(uint32_t p_Instance, uint32_t p_Index, float p_Value);
  static float getParameter(uint32_t p_Instance, uint32_t p_Index);
  // The same as a handle a game object keeps (SoundEventInstance::isAlive, stop): the Ref's
  // index is the sound's handle, its name the sound; the invalid Ref when nothing plays.
  static Foundation::Ref playUISoundInstance(Foundation::Name32 p_Sound, bool p_Loop);
  // A sound event a game object plays (SoundComponent::playSoundEvent): its handle plays until
  // it is stopped or all sounds are stopped; later UI sounds do not push it out. An event of the
  // sound data (its description) ends by itself when its length has played (update), unless its
  // length is 0.
  static Foundation::Ref playObjectSoundInstance(Foundation::Name32 p_Sound);
  static Foundation::Ref playObjectSoundInstance(Foundation::Name32 p_Sound, const Foundation::Ref& p_Description);
  // How many instances of the description play now.
  static uint32_t getPlayingCount(const Foundation::Ref& p_Description);
  // The frame's share of time: the events of the sound data play on, and those whose length has
  // played end. Paused sounds stand still.
  static void update(float p_Seconds);
  // Plays the sound as the one sound of its exclusive group (replacing the one before) and
  // stops it again.
  static SoundEventInstance* playExclusive(int p_Group, Foundation::Name32 p_Sound);
  static void stopExclusive(int p_Group) { setExclusive(p_Group, Foundation::Name32()); }
  // The instance playing in the group; null when none plays there.
  static SoundEventInstance* getExclusiveInstance(int p_Group);
  // Pauses and resumes every sound (the menus pause the world's sounds).
  static void pauseAllSounds() { ms_Paused = true; }
  static void resumeAllSounds() { ms_Paused = false; }
  static bool areSoundsPaused() { return ms_Paused; }
  // Where the listener hears from: a position (raised by the offset) and an orientation the
  // game keeps alive while it is set; null: the camera's.
  static inline const float* ms_ListenerPositionProvider = nullptr;
  static inline float ms_ListenerPositionProviderYOffset = 0.0f;
  static inline const float* ms_ListenerOrientationProvider = nullptr;
  static Foundation::Name32 getLastUISound() { return ms_LastUISound; }

  // The root of the sound event groups (TesselCoreSoundEventGroup.h); invalid before the sound
  // data is loaded.
  static Foundation::Ref getGameObjectsSoundEventGroup();
  // Called each time the sound event groups have been loaded; the game sets it.
  using SoundEventGroupsLoadedCallback = void (*)();
  static inline SoundEventGroupsLoadedCallback onSoundEventGroupsLoaded = nullptr;
  // The sound data's loader reports its groups loaded.
  static void reportSoundEventGroupsLoaded()
  {
    if (onSoundEventGroupsLoaded != nullptr)
      onSoundEventGroupsLoaded();
  }
  static uint32_t getUISoundCount() { return ms_UISoundCount; }

  // Where the 3D sound listener is: an object's node lifted by a height gives its position,
  // a second object's node its orientation, unless the game places it itself each frame.
  using ListenerProviders = SoundListenerProviders;
  static void setListenerProviders(const Object* p_PositionObject, float p_Lift, const Object* p_OrientationObject)
  {
    ms_ListenerProviders = ListenerProviders{p_PositionObject, p_Lift, p_OrientationObject};
  }
  static void clearListenerProviders() { ms_ListenerProviders = ListenerProviders(); }
  static const ListenerProviders& getListenerProviders() { return ms_ListenerProviders; }
  static void setListener3DAttributes(const glm::vec3& p_Position, const glm::quat& p_Orientation)
  {
    ms_ListenerPosition = p_Position;
    ms_ListenerOrientation = p_Orientation;
  }
  static const glm::vec3& getListenerPosition() { return ms_ListenerPosition; }
  static const glm::quat& getListenerOrientation() { return ms_ListenerOrientation; }

private:
  static Foundation::Name32 ms_Exclusive[kExclusiveGroupCount];
  static inline SoundEventInstance ms_ExclusiveInstances[kExclusiveGroupCount];
  static Foundation::Name32 ms_LastUISound;
  static inline Foundation::Name32 ms_Last3DSound;
  static inline glm::vec3 ms_Last3DSoundPosition{0.0f};
  static inline bool ms_Paused = false;
  static inline std::vector<uint32_t> ms_PlayingUISounds;
  static inline std::vector<uint32_t> ms_PlayingObjectSounds;
  // An object sound of the sound data: its description and the seconds it has left (0: until
  // stopped).
  struct ObjectSoundTime
  {
    Foundation::Ref description;
    float secondsLeft = 0.0f;
  };
  static inline std::map<uint32_t, ObjectSoundTime> ms_ObjectSoundTimes;
  // Object sounds take their handles above the UI sounds' range.
  static inline uint32_t ms_ObjectSoundCount = 0x80000u;
  static uint32_t ms_UISoundCount;
  static inline ListenerProviders ms_ListenerProviders;
  static inline glm::vec3 ms_ListenerPosition{0.0f};
  static inline glm::quat ms_ListenerOrientation{1.0f, 0.0f, 0.0f, 0.0f};
};
} // namespace Tessel::Core
