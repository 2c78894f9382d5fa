#include "TesselCoreTriggerComponent.h"

namespace Tessel::Core
{
const Foundation::Name32 TriggerComponent::EventTriggerUpdated("EventTriggerUpdated");

void TriggerComponent::update(GameObject* p_Object)
{
  ++m_UpdateCount;
  if (GameObject* owner = getGameObject())
    owner->fireEvent(EventTriggerUpdated, new ObjectEventArgs(owner, p_Object, 0u));
}
} // namespace Tessel::Core
