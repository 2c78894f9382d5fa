/*
 * Plays the sound and the particle effect that a data table assigns to a collision event and the
 * material struck. playCollisionEvent looks the entry up, loading the table on first use, plays
 * the sound, spawns the effect as an object in the main level and records the event. update must
 * be called with the time passed so that effects end; clear removes them along with the record.
 */
#include "TesselCoreCollisionEventManager.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreDataBinTable.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"

namespace Tessel::Core
{
namespace
{
// A null object, or one that is no GameObject, is placed at the world origin.
glm::vec3 positionOf(const Object* p_Object)
{
  const auto* object = dynamic_cast<const GameObject*>(p_Object);
  return object != nullptr ? object->getWorldPosition() : glm::vec3(0.0f);
}
} // namespace

CollisionEventManager* CollisionEventManager::getInstance()
{
  static CollisionEventManager s_Manager;
  return &s_Manager;
}

void CollisionEventManager::loadTable()
{
  m_TableLoaded = true;
  rapidjson::Document document;
  // A data set without the table plays no collision events.
  if (DataBinTable::load("CollisionEventManager.bin", document))
    initFromDocument(document);
}

void CollisionEventManager::initFromDocument(const rapidjson::Value& p_Document)
{
  // Set here too, so that a table handed in directly is not replaced by a later first lookup.
  m_TableLoaded = true;
  // The new document replaces the old entries even when it has no events, so pointers from
  // findEntry don't outlive this call.
  m_Entries.clear();
  const rapidjson::Value* events = DataBinTable::entries(p_Document, "events");
  if (events == nullptr)
    return;
  for (const rapidjson::Value& item : events->GetArray())
  {
    if (!item.IsObject())
      continue;
    Entry entry;
    entry.event = DataBinTable::name(item, "event");
    entry.material = DataBinTable::name(item, "material");
    entry.sound = DataBinTable::name(item, "sound");
    entry.effect = DataBinTable::name(item, "effect");
    const auto seconds = item.FindMember("effectSeconds");
    // A missing, zero or negative duration leaves the entry's default in place.
    if (seconds != item.MemberEnd() && seconds->value.IsNumber() && seconds->value.GetDouble() > 0.0)
      entry.effectSeconds = static_cast<float>(seconds->value.GetDouble());
    if (entry.event.valid())
      m_Entries.push_back(entry);
  }
}

const std::vector<CollisionEventManager::Entry>& CollisionEventManager::getEntries()
{
  if (!m_TableLoaded)
    loadTable();
  return m_Entries;
}

// An entry for exactly this material wins wherever it stands in the table; failing that, the first
// entry of the event without a material serves. With entries (hit, blank) and (hit, wood), wood
// finds the second and stone the first. The result is null when neither exists.
const CollisionEventManager::Entry* CollisionEventManager::findEntry(Foundation::Name32 p_Event, Foundation::Name32 p_Material)
{
  const Entry* anyMaterial = nullptr;
  for (const Entry& entry : getEntries())
  {
    if (entry.event != p_Event)
      continue;
    if (entry.material == p_Material)
      return &entry;
    if (!entry.material.valid() && anyMaterial == nullptr)
      anyMaterial = &entry;
  }
  return anyMaterial;
}

void CollisionEventManager::playCollisionEvent(const ObjectEventArgs& p_Args, uint32_t p_Bits, Foundation::Name32 p_Event,
                                               Foundation::Name32 p_Material)
{
  const Entry* entry = findEntry(p_Event, p_Material);
  if (entry == nullptr)
    return;
  // The object struck is preferred; without one the event happens at the sender.
  Object* at = p_Args.getObject() != nullptr ? p_Args.getObject() : p_Args.getSender();
  // An object with sounds of its own plays the event from its sound event group (the group of
  // what was struck, which the caller may have lent it); anything else is heard where it is.
  auto* struck = dynamic_cast<GameObject*>(at);
  SoundComponent* sounds = struck != nullptr ? struck->findComponent<SoundComponent>() : nullptr;
  if (entry->sound.valid() && sounds != nullptr)
    sounds->playSoundEvent(entry->sound);
  else if (entry->sound.valid())
    SoundSystem::play3DSound(entry->sound, positionOf(at));
  if (entry->effect.valid())
    spawnEffect(entry->effect, entry->effectSeconds, at);
  // The oldest record goes before a new one is added, so the list never grows past kRecentEvents
  // here.
  if (m_Played.size() >= kRecentEvents)
    m_Played.pop_front();
  m_Played.push_back(Played{p_Event, p_Material, p_Bits, p_Args.getObject(), p_Args.getName(), entry->sound, entry->effect});
  CombatReport::collisionPlayed(p_Event, p_Material, entry->sound);
}

void CollisionEventManager::spawnEffect(Foundation::Name32 p_Effect, float p_Seconds, const Object* p_At)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return;
  // At the limit the effect spawned first gives way, even if it has time left.
  if (m_LiveEffects.size() >= kMaxLiveEffects)
  {
    removeEffect(m_LiveEffects.front());
    m_LiveEffects.pop_front();
  }
  Ptr<GameObject> object(new GameObject(kEffectObjectName));
  object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  auto* effect = new ParticleGpuEffectComponent();
  effect->setGpuEffectName(p_Effect);
  object->addComponent(Ptr<GameObjectComponent>(effect));
  object->setWorldPosition(positionOf(p_At));
  level->addObject(object);
  // The list holds the object weakly: an effect that its level has let go is not kept alive, and
  // update drops its record.
  m_LiveEffects.push_back(LiveEffect{WeakPtr<GameObject>(object), p_Seconds});
}

// The object may be in a level other than the main one, so the levels are tried in turn until one
// of them gives it up. An object already gone needs nothing.
void CollisionEventManager::removeEffect(LiveEffect& p_Effect)
{
  GameObject* object = p_Effect.object.getLive();
  if (object == nullptr)
    return;
  for (const Ptr<Level>& level : LevelManager::getInstance()->getLevels())
  {
    if (level->removeObject(object))
      return;
  }
  if (Level* main = LevelManager::getInstance()->getMainLevel())
    main->removeObject(object);
}

void CollisionEventManager::update(float p_Seconds)
{
  for (auto it = m_LiveEffects.begin(); it != m_LiveEffects.end();)
  {
    it->secondsLeft -= p_Seconds;
    // A record ends when its time reaches 0 or when its object has gone early. With 0.5 seconds
    // left, a step of 0.5 ends it.
    if (it->secondsLeft > 0.0f && it->object.getLive() != nullptr)
    {
      ++it;
      continue;
    }
    removeEffect(*it);
    // erase returns the next record, so the iterator must not be advanced as well.
    it = m_LiveEffects.erase(it);
  }
}

void CollisionEventManager::clear()
{
  for (LiveEffect& effect : m_LiveEffects)
    removeEffect(effect);
  // The table's entries stay loaded; the effects and the record of played events are what goes.
  m_LiveEffects.clear();
  m_Played.clear();
}
} // namespace Tessel::Core
