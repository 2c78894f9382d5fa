#include "TesselCoreTriggerComponent.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreLevel.h"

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
  owner->fireEvent(EventTriggerUpdated, new ObjectEventArgs(owner, p_Object, 0u));
}
} // namespace Tessel::Core
