#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// A trigger volume. update re-evaluates the volume (against one object, or against every
// character of the main level, an object with a CharacterControllerComponent, when given none):
// a switched-on area trigger records the object inside it (the last one the evaluation finds) as
// the one that set it off. Then EventTriggerUpdated is
// fired on the trigger's game object, which a muted object does not pass on.
class TriggerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Trigger")

  static const Foundation::Name32 EventTriggerUpdated;

  void update(GameObject* p_Object);

  // Area triggers (types 1 and 5) cover a sphere around their object; the trigger records
  // the name of the object that set it off last. Switching a trigger on again lets it fire
  // for an object still inside.
  bool isInsideAreaTrigger(const GameObject* p_Object) const
  {
    const GameObject* owner = getGameObject();
    if (owner == nullptr || p_Object == nullptr)
      return false;
    const glm::vec3 offset = p_Object->getWorldPosition() - owner->getWorldPosition();
    return glm::dot(offset, offset) <= m_AreaRadius * m_AreaRadius;
  }
  void setTriggerActive(bool p_Active)
  {
    if (p_Active && !m_TriggerActive)
      ++m_Activations;
    m_TriggerActive = p_Active;
  }
  float getRadius() const { return m_AreaRadius; }
  uint32_t m_TriggerType = 1u;
  float m_AreaRadius = 100.0f;
  bool m_TriggerActive = true;
  uint32_t m_Activations = 0u;
  Foundation::Name32 m_RecordedObjectName;
};
} // namespace Tessel::Core
