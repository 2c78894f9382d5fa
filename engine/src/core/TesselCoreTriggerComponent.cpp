/*
 * Tests characters against an area trigger and records the contact on both sides, the character's
 * name on the trigger and the trigger's name on the character's actor controller. update is a
 * check on demand that records whoever is inside and then fires EventTriggerUpdated on the owner.
 * updateEntries instead compares with the characters inside at its previous pass, kept in
 * m_Inside, and fires the configured enter event on the newcomers.
 */
#include "TesselCoreTriggerComponent.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"

#include <algorithm>

namespace Tessel::Core
{
const Foundation::Name32 TriggerComponent::EventTriggerUpdated("EventTriggerUpdated");

namespace
{
bool isAreaTrigger(uint32_t p_Type) { return p_Type == 1u || p_Type == 5u; }
} // namespace

void TriggerComponent::update(GameObject* p_Object)
{
  GameObject* owner = getGameObject();
  if (owner == nullptr)
    return;
  if (m_TriggerActive && isAreaTrigger(m_TriggerType))
  {
    const auto evaluate = [&](const GameObject* p_Candidate) {
      if (p_Candidate == owner || !isInsideAreaTrigger(p_Candidate))
        return;
      // With several characters inside, the last one evaluated stays recorded; with none, the
      // earlier name is kept.
      m_RecordedObjectName = p_Candidate->getName();
      if (ActorControllerComponent* actor = p_Candidate->findComponent<ActorControllerComponent>())
        actor->m_LastTriggerObjectName = owner->getName();
    };
    if (p_Object != nullptr)
      evaluate(p_Object);
    else if (const Level* level = LevelManager::getInstance()->getMainLevel())
    {
      // Characters set triggers off: the objects with a body that moves in the level.
      for (const Ptr<GameObject>& object : level->getObjects())
      {
        if (object->findComponent<CharacterControllerComponent>() != nullptr)
          evaluate(object.get());
      }
    }
  }
  // This goes out even when the trigger is inactive or nobody is inside, so it is no proof of
  // contact. The object passed along may be null.
  owner->fireEvent(EventTriggerUpdated, new ObjectEventArgs(owner, p_Object, 0u));
}

void TriggerComponent::updateEntries(const std::vector<GameObject*>& p_Characters)
{
  GameObject* owner = getGameObject();
  // These returns leave m_Inside as it was, so a character who was inside before the trigger was
  // switched off, and still is when it comes back on, does not enter anew.
  if (owner == nullptr || !m_EnterEvent.valid() || !m_TriggerActive || !isAreaTrigger(m_TriggerType))
    return;
  std::vector<Foundation::Name32> inside;
  std::vector<GameObject*> entering;
  for (GameObject* character : p_Characters)
  {
    if (character == nullptr || character == owner)
      continue;
    const ActorControllerComponent* actor = character->findComponent<ActorControllerComponent>();
    // A character riding an exo line counts as outside, so ending the ride within the area counts
    // as entering.
    if ((actor != nullptr && actor->m_RidingExoLine) || !isInsideAreaTrigger(character))
      continue;
    inside.push_back(character->getName());
    if (std::find(m_Inside.begin(), m_Inside.end(), character->getName()) == m_Inside.end())
      entering.push_back(character);
  }
  // The list is replaced before any event goes out, so a handler that leads back here does not
  // find the same characters entering again.
  m_Inside = std::move(inside);
  for (GameObject* character : entering)
  {
    m_RecordedObjectName = character->getName();
    if (ActorControllerComponent* actor = character->findComponent<ActorControllerComponent>())
    {
      actor->m_LastTriggerObjectName = owner->getName();
      if (m_Transportation)
        actor->m_LastTransportationTriggerName = owner->getName();
    }
    character->fireEvent(m_EnterEvent, new ObjectEventArgs(character, owner, 0u));
  }
}

void TriggerComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  using T = TriggerComponent;
  static GenericProperty<T, uint32_t> s_Type(Foundation::Name32("TriggerType"), &T::setTriggerType, &T::getTriggerType);
  static GenericProperty<T, float> s_Radius(Foundation::Name32("Radius"), &T::setRadius, &T::getRadius);
  static GenericProperty<T, Foundation::Name32> s_EnterEvent(Foundation::Name32("EnterEvent"), &T::setEnterEvent, &T::getEnterEvent);
  static GenericProperty<T, bool> s_Transportation(Foundation::Name32("Transportation"), &T::setTransportation,
                                                   &T::isTransportation);
  // The property objects are static and shared between triggers; the address stored beside each
  // one tells which trigger it reads and writes.
  for (Property* property : std::initializer_list<Property*>{&s_Type, &s_Radius, &s_EnterEvent, &s_Transportation})
    p_List.push_back({property, reinterpret_cast<uintptr_t>(this)});
}
} // namespace Tessel::Core
