#include "VTHardCodedGameplay.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"

#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Ref;

namespace
{
constexpr const char* kSoundSource = "plugin/src/VTHardCodedGameplay";

// Groups whose audio is wanted before their sounds first play.
const uint32_t kPreloadedSoundGroups[] = {0x1EA46B09u, 0x6302F788u, 0xAAA70DFCu};

struct SoundInstanceLimit
{
  uint32_t event;
  uint8_t maxInstances;
};

// How many instances of these sounds may play at once, per group; a group of 0 as parent is
// a child of the game objects' group.
struct SoundGroupLimits
{
  uint32_t parentGroup;
  uint32_t group;
  std::initializer_list<SoundInstanceLimit> limits;
};

const SoundGroupLimits kSoundGroupLimits[] = {
    {0u, 0x0E70ACFDu,
     {{0x78813934u, 3u}, {0x70E20EDDu, 3u}, {0x8AA7537Cu, 3u}, {0x9D593EB1u, 3u}, {0x37AE1CA5u, 1u}, {0x19AFD71Cu, 1u},
      {0xF6CF4F4Au, 0u}, {0x3E8B7C93u, 0u}}},
    {0u, 0xA45A0185u,
     {{0x78813934u, 1u}, {0x70E20EDDu, 1u}, {0x8AA7537Cu, 2u}, {0x9D593EB1u, 2u}, {0x37AE1CA5u, 1u}, {0x19AFD71Cu, 1u},
      {0xF6CF4F4Au, 0u}, {0x3E8B7C93u, 0u}}},
    {0u, 0x8C9822ABu, {{0x78813934u, 3u}, {0xE6370690u, 3u}}},
    {0u, 0xFFE7F354u, {{0x78813934u, 3u}, {0xE6370690u, 3u}}},
    {0x3A723C78u, 0x7446C540u, {{0xC062788Au, 2u}}},
    {0u, 0x7FB214BDu, {{0x78813934u, 2u}}},
};

// The level object whose first sound loop plays along with the exclusive track.
const Name32 kLevelSoundObject(0xF9B56002u);
constexpr float kLevelSoundResyncInterval = 1.0f;
// The loop runs this far ahead of the track so that the two are heard together.
constexpr float kLevelSoundLead = 0.21f;
constexpr int kLevelSoundExclusiveGroup = 0;
} // namespace

void HardCodedGameplay::applySoundEventInstanceLimits()
{
  const Ref root = SoundSystem::getGameObjectsSoundEventGroup();
  if (!root.valid())
    return;
  for (const uint32_t group : kPreloadedSoundGroups)
  {
    const Ref preloaded = SoundEventGroup::getChildByName(root, Name32(group));
    if (preloaded.valid())
      SoundEventGroup::requestAudioFiles(preloaded);
  }
  for (const SoundGroupLimits& row : kSoundGroupLimits)
  {
    Ref group = root;
    if (row.parentGroup != 0u)
    {
      group = SoundEventGroup::getChildByName(root, Name32(row.parentGroup));
      if (!group.valid())
        LogManager::getDefaultLog()->logMessage(
            kSoundSource, "Vantrel::HardCodedGameplay::applySoundEventInstanceLimits", __LINE__, 2,
            "Sound event group " + Name32(row.parentGroup).getString() + " is missing from the sound data");
    }
    group = SoundEventGroup::getChildByName(group, Name32(row.group));
    Name32 events[8];
    uint8_t maxima[8];
    uint32_t count = 0u;
    for (const SoundInstanceLimit& limit : row.limits)
    {
      events[count] = Name32(limit.event);
      maxima[count] = limit.maxInstances;
      ++count;
    }
    setSoundEventInstanceLimits(group, count, events, maxima);
  }
}

void HardCodedGameplay::setSoundEventInstanceLimits(const Ref& p_Group, uint32_t p_Count, const Name32* p_Events,
                                                     const uint8_t* p_MaxInstances)
{
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Ref description = SoundEventGroup::getSoundEventDescription(p_Group, p_Events[i]);
    if (description.valid())
      SoundEventDescription::setMaxInstances(description, p_MaxInstances[i]);
    else
      LogManager::getDefaultLog()->logMessage(kSoundSource, "Vantrel::HardCodedGameplay::setSoundEventInstanceLimits",
                                              __LINE__, 2,
                                              "Encountered an invalid Ref while setting the max sound instance count");
  }
}

void syncLevelSoundLoop(Level* p_Level, float p_Seconds)
{
  // The level may outlive the rules (a level kept after the module is gone): then nothing runs.
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay == nullptr)
    return;
  gameplay->m_LevelSoundResyncTimer -= p_Seconds;
  if (gameplay->m_LevelSoundResyncTimer > 0.0f)
    return;
  // However late the frame, the next resync is a full second away.
  gameplay->m_LevelSoundResyncTimer = kLevelSoundResyncInterval;
  if (!gameplay->m_LevelSoundComponent.isValid() && p_Level != nullptr)
  {
    if (GameObject* object = p_Level->getByName(kLevelSoundObject))
      gameplay->m_LevelSoundComponent = object->getComponent<SoundComponent>();
  }
  SoundComponent* sound = gameplay->m_LevelSoundComponent.getLive();
  SoundLoop* loop = sound != nullptr ? sound->getSoundLoop(0u) : nullptr;
  SoundEventInstance* instance = loop != nullptr ? loop->getSoundEventInstance() : nullptr;
  if (instance == nullptr || instance->isPaused())
    return;
  if (const SoundEventInstance* track = SoundSystem::getExclusiveInstance(kLevelSoundExclusiveGroup))
    instance->setTimePosition(track->getTimePosition() + kLevelSoundLead);
}
} // namespace Vantrel
