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
