#include "TesselCoreQuest.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreInventoryComponent.h"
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

bool Quest::setCustomVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
{
  const Foundation::Name32 type = p_Value.getTypeName();
  if (p_Value.empty())
    return false;
  if (type == Foundation::Name32("UInt32"))
    m_Variables[p_Name] = static_cast<int32_t>(p_Value.getValue<uint32_t>());
  else if (type == Foundation::Name32("Int32"))
    m_Variables[p_Name] = p_Value.getValue<int32_t>();
  else if (type == Foundation::Name32("Float"))
    setCustomVariableFloat(p_Name, p_Value.getValue<float>());
  else if (type == Foundation::Name32("Bool"))
    setCustomVariableBool(p_Name, p_Value.getValue<bool>());
  else if (type == Foundation::Name32("ObjectName"))
    m_Variables[p_Name] = static_cast<int32_t>(p_Value.getValue<Foundation::Name32>().getHash());
  else
    return false;
  return true;
}

void Quest::setCustomVariableBool(Foundation::Name32 p_Name, bool p_Value)
{
  const Foundation::NonRTTIAny value(p_Value, Foundation::Name32("Bool"));
  if (hasDynamicValue(p_Name))
    setAny(p_Name, value);
  else
    addDynamicValue(p_Name, value);
}

bool Quest::getCustomVariableBool(Foundation::Name32 p_Name) const
{
  const Foundation::NonRTTIAny value = getAny(p_Name);
  const bool* flag = value.getTypeName() == Foundation::Name32("Bool") ? value.getPointer<bool>() : nullptr;
  return flag != nullptr && *flag;
}

QuestState Quest::captureState() const
{
  QuestState state;
  state.active = m_Active;
  state.checklist.assign(m_Checklist.begin(), m_Checklist.end());
  state.variables.assign(m_Variables.begin(), m_Variables.end());
  for (uint32_t i = 0u; i < getDynamicValueCount(); ++i)
  {
    const Foundation::Name32 name = getDynamicValueName(i);
    if (getAny(name).getTypeName() == Foundation::Name32("Bool"))
      state.boolVariables.emplace_back(name, getCustomVariableBool(name));
  }
  return state;
}

void Quest::restoreState(const QuestState& p_State)
{
  for (const auto& [item, done] : p_State.checklist)
    m_Checklist[item] = done;
  for (const auto& [name, value] : p_State.variables)
    m_Variables[name] = value;
  for (const auto& [name, value] : p_State.boolVariables)
    setCustomVariableBool(name, value);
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
    if (entry.HasMember("checklist") && entry["checklist"].IsObject())
    {
      for (const auto& item : entry["checklist"].GetObject())
        quest.checklist.emplace_back(nameFromDataText(item.name.GetString()), item.value.IsBool() && item.value.GetBool());
    }
    // A whole number is a number variable (as the game's scripts keep counts); anything else a
    // Bool one, true only for true.
    if (entry.HasMember("variables") && entry["variables"].IsObject())
    {
      for (const auto& item : entry["variables"].GetObject())
      {
        const Foundation::Name32 name = nameFromDataText(item.name.GetString());
        if (item.value.IsInt())
          quest.numbers.emplace_back(name, item.value.GetInt());
        else
          quest.variables.emplace_back(name, item.value.IsBool() && item.value.GetBool());
      }
    }
    if (entry.HasMember("logs") && entry["logs"].IsObject())
    {
      for (const auto& log : entry["logs"].GetObject())
      {
        if (log.value.IsString())
          quest.logs.emplace_back(nameFromDataText(log.name.GetString()), nameFromDataText(log.value.GetString()));
      }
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
    for (const auto& number : desc.numbers)
      quest->setCustomVariable(number.first, number.second);
    for (const auto& log : desc.logs)
      quest->addLoggedConversation(log.first, log.second);
  }
}

uint32_t QuestManager::logConversation(Foundation::Name32 p_Conversation, InventoryComponent* p_Inventory) const
{
  if (p_Inventory == nullptr)
    return 0u;
  uint32_t added = 0u;
  for (const Ptr<Quest>& quest : getObjects())
  {
    const Foundation::Name32 item = quest->isQuestActive() ? quest->getLogItem(p_Conversation) : Foundation::Name32::Blank;
    if (item.valid() && !p_Inventory->getItem(item) && p_Inventory->addItem(item, 1u))
      ++added;
  }
  return added;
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
