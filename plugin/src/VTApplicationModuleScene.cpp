// The permanent scene objects that every level shares: the spawn points of the boss skills
// and of the online features, and the default conversation speaker.

#include "VTApplicationModule.h"

#include "TesselCoreComponents.h"
#include "TesselCoreLog.h"
#include "TesselCoreSettingsManager.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kSceneLayer(0xec072f6cu);
constexpr Name32 kOnlineMessageDescription(0x92c85b32u);
// The spoken-language setting.
constexpr Name32 kSpokenLanguageProperty(0xb5e5ab48u);

Ptr<GameObject> createOwnedObject(Name32 p_Name)
{
  Ptr<GameObject> object(new GameObject(p_Name));
  object->setOwnedByManager(false);
  object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  object->setLayer(kSceneLayer);
  return object;
}

void createSpawnPoint(Ptr<GameObject>& p_Member, const char* p_Name, uint32_t p_MaxSpawnCount, Name32 p_Description)
{
  p_Member = createOwnedObject(Name32(p_Name));
  Ptr<SpawnPointComponent> spawnPoint(new SpawnPointComponent());
  p_Member->addComponent(spawnPoint);
  spawnPoint->setMaxSpawnCount(p_MaxSpawnCount);
  spawnPoint->setTotalSpawnCount(0u);
  if (p_Description.valid())
    spawnPoint->setSpawnedObjectDescriptionName(p_Description);
}

String readSpokenLanguage()
{
  if (!SettingsManager::hasInstance())
    return String();
  const SettingRecord* setting = SettingsManager::getInstance()->getSettingByPropertyName(kSpokenLanguageProperty);
  if (setting == nullptr || setting->owner == nullptr)
    return String();
  return setting->owner->getPropertyValue(setting->propertyName);
}
} // namespace

void VantrelAppModule::createSceneObjects()
{
  struct Step
  {
    const char* logLine;
    void (VantrelAppModule::*create)();
  };
  static const Step kSteps[] = {
    {"Creating boss skills spawn point...", &VantrelAppModule::createBossSkillsSpawnPoint},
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

void VantrelAppModule::createBossSkillsSpawnPoint()
{
  createSpawnPoint(m_BossSkillsSpawnPoint, "spawnpoint_boss_skills", 32u, Name32::Blank);
}

void VantrelAppModule::createOnlineCorpseSpawnPoint()
{
  createSpawnPoint(m_OnlineCorpseSpawnPoint, "spawnpoint_online_corpse", 1u, Name32("obj_online_corpse"));
}

void VantrelAppModule::createOnlineBannersSpawnPoint()
{
  createSpawnPoint(m_OnlineBannersSpawnPoint, "spawnpoint_online_banners", 2u, Name32("obj_online_banner"));
}

void VantrelAppModule::createOnlineMessagesSpawnPoint()
{
  createSpawnPoint(m_OnlineMessagesSpawnPoint, "spawnpoint_online_messages", 100u, kOnlineMessageDescription);
}

void VantrelAppModule::createDefaultSpeaker()
{
  m_DefaultSpeaker = createOwnedObject(Name32("default_speaker"));
  m_DefaultSpeaker->setTicking(true);
  m_DefaultSpeaker->addComponent(Ptr<GameObjectComponent>(new TalkComponent()));
  const String language = readSpokenLanguage();
  Ptr<GenericDataComponent> data(new GenericDataComponent());
  m_DefaultSpeaker->addComponent(data);
  data->initializeDataContainer(0u, 0u, 1u);
  data->addVariable(Name32("Language"), Tessel::Foundation::NonRTTIAny(language, Name32("String")));
}
} // namespace Vantrel
