#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreProperty.h"

#include <vector>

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
    {
      ++m_Activations;
      m_Inside.clear();
    }
    m_TriggerActive = p_Active;
  }
  float getRadius() const { return m_AreaRadius; }
  uint32_t m_TriggerType = 1u;
  float m_AreaRadius = 100.0f;
  bool m_TriggerActive = true;
  uint32_t m_Activations = 0u;
  Foundation::Name32 m_RecordedObjectName;

  // A switched-on area trigger with an enter event is set off, once each frame of the main level
  // after its characters moved (Level::updateActors), by each character that was not inside it
  // and now is (one still inside when the trigger is switched on again counts as coming in): the
  // trigger records the character, which becomes its last trigger passed, and the character fires
  // the event, itself its sender and the trigger's object the event's object. A transportation
  // trigger (the entry of a line) also becomes the character's last transportation trigger. A
  // character riding a line sets off none on its way.
  void updateEntries(const std::vector<GameObject*>& p_Characters);
  Foundation::Name32 m_EnterEvent;
  bool m_Transportation = false;
  void setTriggerType(uint32_t p_Type) { m_TriggerType = p_Type; }
  uint32_t getTriggerType() const { return m_TriggerType; }
  void setRadius(float p_Radius) { m_AreaRadius = p_Radius; }
  void setEnterEvent(Foundation::Name32 p_Event) { m_EnterEvent = p_Event; }
  Foundation::Name32 getEnterEvent() const { return m_EnterEvent; }
  void setTransportation(bool p_Transportation) { m_Transportation = p_Transportation; }
  bool isTransportation() const { return m_Transportation; }
  // The data's settings: "TriggerType", "Radius", "EnterEvent" and "Transportation".
  void addPropertiesToList(PropertyList& p_List) const override;

private:
  // The names of the characters inside at the last evaluation of the entries.
  std::vector<Foundation::Name32> m_Inside;
};
} // namespace Tessel::Core
