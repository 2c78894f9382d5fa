// The permanent scene objects that every level shares: the spawn points of loot, of the
// enemies', bosses' and hero's skills and of the online features, and the default
// conversation speaker.

#include "VTApplicationModule.h"

#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreTalkComponent.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kSceneLayer(0xec072f6cu);
constexpr Name32 kOnlineMessageDescription(0x92c85b32u);
// The spoken-language setting.
constexpr Name32 kSpokenLanguageProperty(0xb5e5ab48u);

// Makes the bare object that the spawn points and the default speaker are built from: a node
// component and the shared layer, nothing else.
Ptr<GameObject> createOwnedObject(Name32 p_Name)
{
  Ptr<GameObject> object(new GameObject(p_Name));
  // The manager does not own the object. The callers store the returned Ptr in a member of the
  // module, and releaseSceneObjects clears that member later.
  object->setOwnedByManager(false);
  object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  object->setLayerName(kSceneLayer);
  return object;
}

// Writes the new object straight into the caller's member, so whatever the member held before is
// replaced. A blank description or sequence name means that the matching setter is not called at
// all.
void createSpawnPoint(Ptr<GameObject>& p_Member, Name32 p_Name, uint32_t p_MaxSpawnCount, Name32 p_Description,
                      Name32 p_Sequence = Name32::Blank)
{
  p_Member = createOwnedObject(p_Name);
  Ptr<SpawnPointComponent> spawnPoint(new SpawnPointComponent());
  p_Member->addComponent(spawnPoint);
  // The limit differs by purpose: 1 for the online corpse, 2 for banners, 32 for loot and skills,
  // 100 for messages.
  spawnPoint->setMaxSpawnCount(p_MaxSpawnCount);
  spawnPoint->setTotalSpawnCount(0u);
  // The three skill spawn points pass Blank here, so they start without a fixed description of
  // what they spawn.
  if (p_Description.valid())
    spawnPoint->setSpawnedObjectDescriptionName(p_Description);
  if (p_Sequence.valid())
    spawnPoint->setSpawnedObjectSequenceName(p_Sequence);
}

// Gives an empty string when there is no settings manager, when the setting is unknown or when it
// has no owner, so callers need no checks of their own.
String readSpokenLanguage()
{
  if (!SettingsManager::hasInstance())
    return String();
  const Setting* setting = SettingsManager::getInstance()->getSettingByPropertyName(kSpokenLanguageProperty);
  if (setting == nullptr || setting->owner == nullptr)
    return String();
  return setting->owner->getPropertyValue(setting->propertyName);
}
} // namespace

// Runs the table from top to bottom and logs each line before its step starts. If start-up stops
// part way, the last line in the log names the step that was running.
void VantrelAppModule::createSceneObjects()
{
  struct Step
  {
    const char* logLine;
    void (VantrelAppModule::*create)();
  };
  // The row order is the creation order. A new permanent object needs a row here and its member in
  // the list of releaseSceneObjects, or it is never created or never released.
  static const Step kSteps[] = {
    {"Creating loot spawn point...", &VantrelAppModule::createLootSpawnPoint},
    {"Creating enemy skills spawn point...", &VantrelAppModule::createEnemySkillsSpawnPoint},
    {"Creating boss skills spawn point...", &VantrelAppModule::createBossSkillsSpawnPoint},
    {"Creating hero skills spawn point...", &VantrelAppModule::createHeroSkillsSpawnPoint},
    {"Creating online corpse spawn point...", &VantrelAppModule::createOnlineCorpseSpawnPoint},
    {"Creating online banners spawn point...", &VantrelAppModule::createOnlineBannersSpawnPoint},
    {"Creating online messages spawn point...", &VantrelAppModule::createOnlineMessagesSpawnPoint},
    {"Creating default speaker...", &VantrelAppModule::createDefaultSpeaker},
  };
  for (const Step& step : kSteps)
  {
    LogManager::getDefaultLog()->logMessage("plugin/src/VTApplicationModule", "Vantrel::VantrelAppModule::initPostRenderWindow",
                                            __LINE__, 8, step.logLine);
    (this->*step.create)();
  }
}

void VantrelAppModule::createLootSpawnPoint()
{
  createSpawnPoint(m_LootSpawnPoint, Name32(0x2e6c6312u), 32u, Name32("obj_loot"), Name32(0x072c0a07u));
}

void VantrelAppModule::createEnemySkillsSpawnPoint()
{
  createSpawnPoint(m_EnemySkillsSpawnPoint, Name32(0xdf315383u), 32u, Name32::Blank);
}

void VantrelAppModule::createHeroSkillsSpawnPoint()
{
  createSpawnPoint(m_HeroSkillsSpawnPoint, Name32(0x7e4d7b9du), 32u, Name32::Blank);
}

void VantrelAppModule::createBossSkillsSpawnPoint()
{
  createSpawnPoint(m_BossSkillsSpawnPoint, Name32("spawnpoint_boss_skills"), 32u, Name32::Blank);
}

void VantrelAppModule::createOnlineCorpseSpawnPoint()
{
  createSpawnPoint(m_OnlineCorpseSpawnPoint, Name32("spawnpoint_online_corpse"), 1u, Name32("obj_online_corpse"));
}

void VantrelAppModule::createOnlineBannersSpawnPoint()
{
  createSpawnPoint(m_OnlineBannersSpawnPoint, Name32("spawnpoint_online_banners"), 2u, Name32("obj_online_banner"));
}

void VantrelAppModule::createOnlineMessagesSpawnPoint()
{
  createSpawnPoint(m_OnlineMessagesSpawnPoint, Name32("spawnpoint_online_messages"), 100u, kOnlineMessageDescription);
}

// The language is read once and stored as a variable of the speaker. A later change of the setting
// does not reach this copy through this code.
void VantrelAppModule::createDefaultSpeaker()
{
  m_DefaultSpeaker = createOwnedObject(Name32("default_speaker"));
  m_DefaultSpeaker->setTicking(true);
  m_DefaultSpeaker->addComponent(Ptr<GameObjectComponent>(new TalkComponent()));
  const String language = readSpokenLanguage();
  Ptr<GenericDataComponent> data(new GenericDataComponent());
  m_DefaultSpeaker->addComponent(data);
  // The container is initialised before the variable goes in; keep that order. The variable is
  // added even when the language is empty.
  data->initializeDataContainer(0u, 0u, 1u);
  data->addVariable(Name32("Language"), Tessel::Foundation::NonRTTIAny(language, Name32("String")));
}

// Takes the objects out of the scene and drops the module's references. Empty members are skipped,
// so it can run after a partial creation or a second time.
void VantrelAppModule::releaseSceneObjects()
{
  for (Ptr<GameObject>* object :
       {&m_LootSpawnPoint, &m_EnemySkillsSpawnPoint, &m_BossSkillsSpawnPoint, &m_HeroSkillsSpawnPoint,
        &m_OnlineCorpseSpawnPoint, &m_OnlineBannersSpawnPoint, &m_OnlineMessagesSpawnPoint, &m_DefaultSpeaker})
  {
    // An object that was never attached has no parent, and then only the reference is dropped.
    if (*object && (*object)->getParent() != nullptr)
      (*object)->getParent()->removeChild(object->get(), true);
    *object = Ptr<GameObject>();
  }
}
} // namespace Vantrel
