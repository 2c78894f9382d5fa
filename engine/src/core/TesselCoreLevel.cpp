#include "TesselCoreLevel.h"

namespace Tessel::Core
{
const Foundation::Name32 LevelManager::EventMainLevelChanged("EventMainLevelChanged");

GameObject* Level::getByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<GameObject>& object : m_Objects)
  {
    if (object->getName() == p_Name)
      return object.get();
  }
  return nullptr;
}

namespace
{
void collectComponents(const GameObject& p_Object, Foundation::Name32 p_TypeName,
                       GameObjectManager::ComponentArray& p_Array)
{
  for (uint32_t i = 0u; i < p_Object.getComponentCount(); ++i)
  {
    GameObjectComponent* component = p_Object.getComponentByIndex(i);
    if (component->getTypeName() == p_TypeName)
      p_Array.push_back(component);
  }
  for (uint32_t i = 0u; i < p_Object.getChildCount(); ++i)
    collectComponents(*p_Object.getChildByIndex(i), p_TypeName, p_Array);
}
} // namespace

GameObjectManager::ComponentArray GameObjectManager::getComponentArray(Foundation::Name32 p_TypeName) const
{
  ComponentArray array;
  for (const Ptr<GameObject>& object : m_Level.getObjects())
    collectComponents(*object, p_TypeName, array);
  return array;
}

LevelManager* LevelManager::getInstance()
{
  static LevelManager s_Manager;
  return &s_Manager;
}

void LevelManager::setMainLevel(const Ptr<Level>& p_Level)
{
  m_MainLevel = p_Level;
  m_Events.fireEvent(EventMainLevelChanged, nullptr);
}

Foundation::Name32 LevelManager::getMainLevelName() const
{
  return m_MainLevel ? m_MainLevel->getName() : Foundation::Name32::Blank;
}
} // namespace Tessel::Core
