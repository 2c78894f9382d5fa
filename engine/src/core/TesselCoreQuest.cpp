#include "TesselCoreQuest.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreDataManagers.h"
#include "TesselFoundationNonRTTIAny.h"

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

bool QuestManagerDesc::initFromData(const rapidjson::Value& p_Document)
{
  m_Quests.clear();
  if (!p_Document.IsObject() || !p_Document.HasMember("quests") || !p_Document["quests"].IsArray())
    return false;
  for (const rapidjson::Value& entry : p_Document["quests"].GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
      continue;
    QuestDesc quest;
    quest.name = nameFromDataText(entry["name"].GetString());
    if (entry.HasMember("flags") && entry["flags"].IsUint())
      quest.flags = entry["flags"].GetUint();
    for (const char* key : {"checklist", "variables"})
    {
      if (!entry.HasMember(key) || !entry[key].IsObject())
        continue;
      auto& list = key[0] == 'c' ? quest.checklist : quest.variables;
      for (const auto& item : entry[key].GetObject())
        list.emplace_back(nameFromDataText(item.name.GetString()), item.value.IsBool() && item.value.GetBool());
    }
    m_Quests.push_back(std::move(quest));
  }
  return true;
}

void QuestManager::initFromDescription(const QuestManagerDesc& p_Desc, uint32_t p_Reason)
{
  CallTranscript::record("QuestManager::initFromDescription " + Foundation::StringUtil::toString(p_Reason));
  QuestManager* manager = getInstance();
  manager->clear();
  for (const QuestManagerDesc::QuestDesc& desc : p_Desc.getQuests())
  {
    Quest* quest = manager->add(desc.name);
    quest->setQuestFlags(desc.flags);
    for (const auto& item : desc.checklist)
      quest->addChecklistItem(item.first, item.second);
    for (const auto& variable : desc.variables)
      quest->addDynamicValue(variable.first, Foundation::NonRTTIAny(variable.second, Foundation::Name32("Bool")));
  }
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
