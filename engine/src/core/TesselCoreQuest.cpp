#include "TesselCoreQuest.h"

namespace Tessel::Core
{
bool Quest::isDone(Foundation::Name32 p_Item) const
{
  auto found = m_Checklist.find(p_Item);
  return found != m_Checklist.end() && found->second;
}

int32_t Quest::getCustomVariable(Foundation::Name32 p_Name) const
{
  auto found = m_Variables.find(p_Name);
  return found != m_Variables.end() ? found->second : 0;
}

QuestManager* QuestManager::getInstance()
{
  static QuestManager s_Manager;
  return &s_Manager;
}

int32_t GenericDataContainer::getIntVariable(Foundation::Name32 p_Name) const
{
  auto found = m_Variables.find(p_Name);
  return found != m_Variables.end() ? found->second : 0;
}

GenericDataContainerManager* GenericDataContainerManager::getInstance()
{
  static GenericDataContainerManager s_Manager;
  return &s_Manager;
}
} // namespace Tessel::Core
