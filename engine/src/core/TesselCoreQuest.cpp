/*
 * Holds the quests' checklists and variables and links them to the game's data, level actions and
 * inventory. QuestManagerDesc turns JSON into plain descriptions, from which
 * QuestManager::initFromDescription rebuilds the quests; level actions then mark checklist items
 * through applyChecklistMark, at once or when an event fires. Number variables live in the quest's
 * GenericDataContainer, Bool ones as dynamic values of the quest itself, which the container
 * reaches through a raw pointer to its owner. QuestManager's add and remove keep the containers
 * registered in step with the quests.
 */
#include "TesselCoreQuest.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselFoundationNonRTTIAny.h"

namespace Tessel::Core
{
Quest::Quest(Foundation::Name32 p_Name) : Object(p_Name), m_Data(new GenericDataContainer(p_Name))
{
  // The container does not own the quest; the pointer only lets getIntVariable and setIntVariable
  // reach the quest's Bool variables by name.
  m_Data->setBoolOwner(this);
}

Quest::~Quest()
{
  // The container manager may hold the container a little longer than the quest lives.
  m_Data->setBoolOwner(nullptr);
}

bool Quest::isDone(Foundation::Name32 p_Item) const
{
  auto found = m_Checklist.find(p_Item);
  return found != m_Checklist.end() && found->second;
}

// Sees number variables only: a name that is just a Bool variable gives 0 here even when true,
// while the container's getIntVariable gives 1.
int32_t Quest::getCustomVariable(Foundation::Name32 p_Name) const
{
  auto found = m_Data->m_Variables.find(p_Name);
  return found != m_Data->m_Variables.end() ? found->second : 0;
}

// The type name picks the store. Whole numbers and name hashes share the int32_t map, so a UInt32
// of 4294967295 is kept as -1. An empty value or an unknown type returns false and changes
// nothing.
bool Quest::setCustomVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
{
  const Foundation::Name32 type = p_Value.getTypeName();
  if (p_Value.empty())
    return false;
  if (type == Foundation::Name32("UInt32"))
    m_Data->m_Variables[p_Name] = static_cast<int32_t>(p_Value.getValue<uint32_t>());
  else if (type == Foundation::Name32("Int32"))
    m_Data->m_Variables[p_Name] = p_Value.getValue<int32_t>();
  else if (type == Foundation::Name32("Float"))
    setCustomVariableFloat(p_Name, p_Value.getValue<float>());
  else if (type == Foundation::Name32("Bool"))
    setCustomVariableBool(p_Name, p_Value.getValue<bool>());
  else if (type == Foundation::Name32("ObjectName"))
    m_Data->m_Variables[p_Name] = static_cast<int32_t>(p_Value.getValue<Foundation::Name32>().getHash());
  else
    return false;
  return true;
}

void Quest::setCustomVariableBool(Foundation::Name32 p_Name, bool p_Value)
{
  // The type name "Bool" is what getCustomVariableBool, captureState and isOwnersBool later
  // recognise the value by.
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
  state.variables.assign(m_Data->m_Variables.begin(), m_Data->m_Variables.end());
  for (uint32_t i = 0u; i < getDynamicValueCount(); ++i)
  {
    const Foundation::Name32 name = getDynamicValueName(i);
    if (getAny(name).getTypeName() == Foundation::Name32("Bool"))
      state.boolVariables.emplace_back(name, getCustomVariableBool(name));
  }
  return state;
}

// Merges rather than replaces: entries the state does not name keep their values. The checklist is
// written directly, so restoring shows no game-info text.
void Quest::restoreState(const QuestState& p_State)
{
  for (const auto& [item, done] : p_State.checklist)
    m_Checklist[item] = done;
  for (const auto& [name, value] : p_State.variables)
    m_Data->m_Variables[name] = value;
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
  // The old list goes first, so a document that is refused leaves the description empty, while a
  // single entry without a name is merely skipped.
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
      // An item whose value is not true still joins the checklist, as not done; leaving it out
      // would make later marks on it fail.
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
        // IsInt also needs the number to fit 32 bits: 3 becomes a number variable, but 3.5 and
        // 3000000000 become Bool variables holding false.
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
  LevelContent::setActionRunner(Foundation::Name32("SetQuestChecklistItem"), &QuestManager::runSetChecklistItemAction);
  QuestManager* manager = getInstance();
  // Quests from an earlier description go with all their progress, and their containers with them,
  // before the new ones take the names.
  manager->clear();
  // The quests' containers are the named containers of the game's data.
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

bool QuestManager::applyChecklistMark(const ChecklistMark& p_Mark)
{
  Quest* quest = getInstance()->getByName(p_Mark.quest);
  // Marks only items the quest already lists; an unknown quest or item changes nothing and returns
  // false, which the callers report.
  if (quest == nullptr || !quest->hasChecklistItem(p_Mark.item))
    return false;
  // Read before setDone overwrites it, so that marking a finished item again still returns true
  // but shows no text.
  const bool wasDone = quest->isDone(p_Mark.item);
  quest->setDone(p_Mark.item, p_Mark.done);
  // A quest's progress is the engine's quest event: its game-info text shows.
  if (p_Mark.done && !wasDone)
    DefaultGameInfoTextHandler::onChecklistItemDone(p_Mark.item, p_Mark.hasInfoFlags ? &p_Mark.infoFlags : nullptr);
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, "Tessel::Core::QuestManager::applyChecklistMark", __LINE__, 1,
                    "Quest '" + p_Mark.quest.getString() + "': checklist item '" + p_Mark.item.getString() + "' " +
                        (p_Mark.done ? "done" : "not done"));
  return true;
}

// A failure returns false with the cause in p_Reason. Without an "event" the mark is applied at
// once and must succeed. With one it is only stored, and whether the quest and item exist is
// decided when the event fires.
bool QuestManager::runSetChecklistItemAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason)
{
  ChecklistMark mark;
  for (const char* member : {"quest", "item"})
  {
    if (!p_Entry.HasMember(member) || !p_Entry[member].IsString())
    {
      p_Reason = Foundation::String("no \"") + member + "\" name";
      return false;
    }
  }
  mark.quest = nameFromDataText(p_Entry["quest"].GetString());
  mark.item = nameFromDataText(p_Entry["item"].GetString());
  if (p_Entry.HasMember("done"))
  {
    if (!p_Entry["done"].IsBool())
    {
      p_Reason = "\"done\" is not true or false";
      return false;
    }
    mark.done = p_Entry["done"].GetBool();
  }
  if (p_Entry.HasMember("infoFlags"))
  {
    if (!p_Entry["infoFlags"].IsUint())
    {
      p_Reason = "\"infoFlags\" is not a whole number of 0 or more";
      return false;
    }
    // Flags of 0 that were given differ from flags left out: only for the latter does
    // applyChecklistMark pass null.
    mark.hasInfoFlags = true;
    mark.infoFlags = p_Entry["infoFlags"].GetUint();
  }
  if (!p_Entry.HasMember("event"))
  {
    if (applyChecklistMark(mark))
      return true;
    p_Reason = "no quest '" + mark.quest.getString() + "' with the checklist item '" + mark.item.getString() + "'";
    return false;
  }
  if (!p_Entry["event"].IsString())
  {
    p_Reason = "the \"event\" is not a name";
    return false;
  }
  // The handler keeps the address of its mark. A deque leaves existing elements in place on
  // push_back, where a vector could move them. Marks must not be erased while a handler can still
  // run, and clear leaves them alone.
  std::deque<ChecklistMark>& marks = getInstance()->m_ChecklistMarks;
  marks.push_back(mark);
  p_Object.connect(nameFromDataText(p_Entry["event"].GetString()), EventHandler(&marks.back(), [](void* p_Mark, EventArgs&) {
                     const ChecklistMark& mark = *static_cast<const ChecklistMark*>(p_Mark);
                     if (!applyChecklistMark(mark))
                     {
                       if (Log* log = LogManager::getDefaultLog())
                         log->logMessage(__FILE__, "Tessel::Core::QuestManager::runSetChecklistItemAction", __LINE__, 2,
                                         "There is no quest '" + mark.quest.getString() + "' with the checklist item '" +
                                             mark.item.getString() + "' to mark");
                     }
                     return false;
                   }));
  return true;
}

uint32_t QuestManager::logConversation(Foundation::Name32 p_Conversation, InventoryComponent* p_Inventory) const
{
  if (p_Inventory == nullptr)
    return 0u;
  uint32_t added = 0u;
  for (const Ptr<Quest>& quest : getObjects())
  {
    const Foundation::Name32 item = quest->isQuestActive() ? quest->getLogItem(p_Conversation) : Foundation::Name32::Blank;
    // The inventory is asked first, so an item already held is not added again; if two active
    // quests name the same item, it is counted once.
    if (item.valid() && !p_Inventory->getItem(item) && p_Inventory->addItem(item, 1u))
      ++added;
  }
  return added;
}

Quest* QuestManager::add(Foundation::Name32 p_Name)
{
  Quest* quest = NamedObjectManager<Quest>::add(p_Name);
  GenericDataContainerManager::getInstance()->adopt(quest->getDataContainer());
  return quest;
}

bool QuestManager::remove(Foundation::Name32 p_Name)
{
  Quest* quest = getByName(p_Name);
  if (quest == nullptr)
    return false;
  GenericDataContainerManager* containers = GenericDataContainerManager::getInstance();
  // Another container may be registered under this name, and that one stays. The check needs the
  // quest's own container, so it comes before the base class drops the quest.
  if (containers->getByName(p_Name) == quest->getDataContainer().get())
    containers->remove(p_Name);
  return NamedObjectManager<Quest>::remove(p_Name);
}

void QuestManager::clear()
{
  // remove shortens the list, so its last element is looked up afresh each round; going through
  // remove also unregisters the containers.
  while (!getObjects().empty())
    remove(getObjects().back()->getName());
}

bool GenericDataContainer::isOwnersBool(Foundation::Name32 p_Name) const
{
  return m_BoolOwner != nullptr && m_BoolOwner->hasDynamicValue(p_Name) &&
         m_BoolOwner->getAny(p_Name).getTypeName() == Foundation::Name32("Bool");
}

int32_t GenericDataContainer::getIntVariable(Foundation::Name32 p_Name) const
{
  // A number variable hides a Bool of the same name, and setIntVariable keeps the same precedence.
  // A true Bool reads as 1, a name found in neither place as 0.
  auto found = m_Variables.find(p_Name);
  if (found != m_Variables.end())
    return found->second;
  if (isOwnersBool(p_Name))
  {
    const Foundation::NonRTTIAny value = m_BoolOwner->getAny(p_Name);
    const bool* flag = value.getPointer<bool>();
    return flag != nullptr && *flag ? 1 : 0;
  }
  return 0;
}

// Writing 5 to a name that is only a Bool variable stores true, which getIntVariable reads back as
// 1; any other name keeps the 5 itself.
void GenericDataContainer::setIntVariable(Foundation::Name32 p_Name, int32_t p_Value)
{
  // A Bool variable of the owner stays one: its value is whether the number is not 0.
  if (m_Variables.count(p_Name) == 0u && isOwnersBool(p_Name))
    m_BoolOwner->setAny(p_Name, Foundation::NonRTTIAny(p_Value != 0, Foundation::Name32("Bool")));
  else
    m_Variables[p_Name] = p_Value;
}

GenericDataContainerManager* GenericDataContainerManager::getInstance()
{
  static GenericDataContainerManager s_Manager;
  return &s_Manager;
}
} // namespace Tessel::Core
