/*
 * Switches camera and sound between the game and the menu. enterMenuMode and leaveMenuMode are a
 * pair that share one remembered music record: entering saves the playing track before replacing
 * it, leaving restarts it from there. They must alternate, because a second enter would record
 * whatever the music group plays by then in place of the game's music.
 */
#include "VTNextUIMenuMode.h"

#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreSoundSystem.h"
#include "VTNextMainGameState.h"

#include <map>

namespace Vantrel::UINext
{
using Tessel::Core::SoundSystem;
using Tessel::Foundation::Name32;

namespace
{
const Name32 kStandardCamera(0x415ac25au);
const Name32 kMenuAmbience(0xfd41fbbcu);
constexpr int kMusicGroup = 9;
constexpr int kMenuSoundGroup = 1;
constexpr uint32_t kMenuInfluenceBits = 0x20u | 0x40u;

struct RememberedMusic
{
  Name32 rememberedMusicName;
  float rememberedMusicTime = 0.0f;
  std::map<uint64_t, float> rememberedMusicParameters;
};

RememberedMusic& remembered()
{
  static RememberedMusic s_Music;
  return s_Music;
}

Tessel::Core::InfluenceNodeControllerComponent* worldCameraInfluence()
{
  // The main game state must exist: its accessor asserts otherwise, and the camera is left.
  NextMainGameState* state = NextMainGameState::getInstance();
  // Null when the state or its component is gone; both callers then skip the camera and still
  // handle the sound.
  return state != nullptr ? state->m_CameraInfluence.getLive() : nullptr;
}
} // namespace

void enterMenuMode(Name32 p_MenuSound)
{
  if (Tessel::Core::InfluenceNodeControllerComponent* influence = worldCameraInfluence())
  {
    influence->setDefaultCameraName(kStandardCamera, 0.0f);
    // Clears just the two menu bits and keeps the others: 0xE1 becomes 0x81, and leaveMenuMode
    // turns it back into 0xE1.
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() & ~kMenuInfluenceBits);
  }
  RememberedMusic& music = remembered();
  // The track has to be read before the ambience below takes over the same exclusive group.
  if (const Tessel::Core::SoundEventInstance* playing = SoundSystem::getExclusiveInstance(kMusicGroup))
  {
    music.rememberedMusicName = playing->description;
    music.rememberedMusicTime = playing->getTimePosition();
    music.rememberedMusicParameters = playing->parameters;
  }
  else
    music.rememberedMusicName = Name32::Blank;
  SoundSystem::pauseAllSounds();
  SoundSystem::playExclusive(kMusicGroup, kMenuAmbience);
  SoundSystem::playExclusive(kMenuSoundGroup, p_MenuSound);
}

void leaveMenuMode()
{
  // The menu's own sounds stop before the paused ones resume, so the two do not overlap.
  SoundSystem::stopExclusive(kMusicGroup);
  SoundSystem::stopExclusive(kMenuSoundGroup);
  SoundSystem::resumeAllSounds();
  RememberedMusic& music = remembered();
  if (music.rememberedMusicName.valid())
  {
    if (Tessel::Core::SoundEventInstance* restarted = SoundSystem::playExclusive(kMusicGroup, music.rememberedMusicName))
    {
      restarted->setTimePosition(music.rememberedMusicTime);
      for (const auto& [id, value] : music.rememberedMusicParameters)
        restarted->setParameterValue(id, value);
    }
    // Forgetting the name keeps a later leave from restarting this track again.
    music.rememberedMusicName = Name32::Blank;
  }
  if (Tessel::Core::InfluenceNodeControllerComponent* influence = worldCameraInfluence())
  {
    influence->setDefaultCameraName(kStandardCamera, 0.0f);
    influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() | kMenuInfluenceBits);
  }
}
} // namespace Vantrel::UINext
