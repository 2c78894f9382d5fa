#pragma once
// Quests (checklist items and custom variables) with their manager, and the generic data
// containers of named variables with theirs.

#include "TesselCoreGenericDataContainer.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class InventoryComponent;

// What a save keeps of a quest: whether it is active, its checklist items with their done
// state, its number variables and its Bool variables.
struct QuestState
{
  bool active = true;
  std::vector<std::pair<Foundation::Name32, bool>> checklist;
  std::vector<std::pair<Foundation::Name32, int32_t>> variables;
  std::vector<std::pair<Foundation::Name32, bool>> boolVariables;
};

class Quest : public Object
{
public:
  explicit Quest(Foundation::Name32 p_Name);
  ~Quest() override;
  Quest(const Quest&) = delete;
  Quest& operator=(const Quest&) = delete;

  // The quest's named data container: its number variables, and its Bool variables through
  // the quest. The quest manager lists it in the container manager under the quest's name.
  const Ptr<GenericDataContainer>& getDataContainer() const { return m_Data; }

  void addChecklistItem(Foundation::Name32 p_Item, bool p_Done) { m_Checklist[p_Item] = p_Done; }
  bool hasChecklistItem(Foundation::Name32 p_Item) const { return m_Checklist.count(p_Item) != 0u; }
  // False for an item the quest does not have.
  bool isDone(Foundation::Name32 p_Item) const;
  // Marks an item the quest has done or not done; an item it does not have is left out.
  void setDone(Foundation::Name32 p_Item, bool p_Done)
  {
    const auto found = m_Checklist.find(p_Item);
    if (found != m_Checklist.end())
      found->second = p_Done;
  }
  // Marks an item not done again (an item the quest does not have is left out).
  void setUndone(Foundation::Name32 p_Item) { setDone(p_Item, false); }

  bool hasCustomVariable(Foundation::Name32 p_Name) const { return m_Data->m_Variables.count(p_Name) != 0u; }
  // 0 for a variable the quest does not have.
  int32_t getCustomVariable(Foundation::Name32 p_Name) const;
  void setCustomVariable(Foundation::Name32 p_Name, int32_t p_Value) { m_Data->m_Variables[p_Name] = p_Value; }
  // A dynamic value of the type "UInt32", "Int32", "Float", "Bool" or "ObjectName" (its bits,
  // a name's hash, in the variable's slot); false, and nothing stored, for another type or an
  // empty value.
  bool setCustomVariable(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value);
  // A float variable keeps its bits in the same slot as an integer one.
  float getCustomVariableFloat(Foundation::Name32 p_Name) const
  {
    const int32_t bits = getCustomVariable(p_Name);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  }
  void setCustomVariableFloat(Foundation::Name32 p_Name, float p_Value)
  {
    int32_t bits = 0;
    std::memcpy(&bits, &p_Value, sizeof(bits));
    m_Data->m_Variables[p_Name] = bits;
  }

  // Bool variables are dynamic values of the type "Bool" (as the quest data gives them); false
  // for a variable the quest does not have or one of another type.
  void setCustomVariableBool(Foundation::Name32 p_Name, bool p_Value);
  bool getCustomVariableBool(Foundation::Name32 p_Name) const;

  // The conversations the quest logs: once one of them is heard, its log item (an item type
  // whose short description names the conversation) goes into the player's inventory.
  void addLoggedConversation(Foundation::Name32 p_Conversation, Foundation::Name32 p_LogItem)
  {
    m_Logs[p_Conversation] = p_LogItem;
  }
  // Blank when the quest does not log the conversation.
  Foundation::Name32 getLogItem(Foundation::Name32 p_Conversation) const
  {
    const auto found = m_Logs.find(p_Conversation);
    return found != m_Logs.end() ? found->second : Foundation::Name32::Blank;
  }

  // Quest flag 4 keeps a quest active across new games.
  uint32_t getQuestFlags() const { return m_QuestFlags; }
  void setQuestFlags(uint32_t p_Flags) { m_QuestFlags = p_Flags; }
  bool isQuestActive() const { return m_Active; }
  void setQuestActive(bool p_Active) { m_Active = p_Active; }

  // The quest's state as a save keeps it.
  QuestState captureState() const;
  // Takes the checklist items and variables of a saved state over (items and variables the
  // state does not name keep their values); whether the quest is active is the caller's to set.
  void restoreState(const QuestState& p_State);

private:
  uint32_t m_QuestFlags = 0u;
  bool m_Active = true;
  std::map<Foundation::Name32, bool> m_Checklist;
  Ptr<GenericDataContainer> m_Data;
  std::map<Foundation::Name32, Foundation::Name32> m_Logs;
};

template <typename T>
class NamedObjectManager
{
public:
  T* add(Foundation::Name32 p_Name)
  {
    if (T* existing = getByName(p_Name))
      return existing;
    m_Objects.push_back(Ptr<T>(new T(p_Name)));
    return m_Objects.back().get();
  }
  // Lists an object made elsewhere (one of that name already listed is kept instead).
  T* adopt(const Ptr<T>& p_Object)
  {
    if (T* existing = getByName(p_Object->getName()))
      return existing;
    m_Objects.push_back(p_Object);
    return m_Objects.back().get();
  }
  T* getByName(Foundation::Name32 p_Name) const
  {
    for (const Ptr<T>& object : m_Objects)
    {
      if (object->getName() == p_Name)
        return object.get();
    }
    return nullptr;
  }
  // Objects are identified by the hash of their name.
  T* getObjectByID(uint32_t p_ID) const { return getByName(Foundation::Name32(p_ID)); }
  T* getObjectByID(const ObjectID& p_ID) const { return getByName(p_ID.getName()); }
  void clear() { m_Objects.clear(); }
  // False when there is no object of that name.
  bool remove(Foundation::Name32 p_Name)
  {
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
      if ((*it)->getName() == p_Name)
      {
        m_Objects.erase(it);
        return true;
      }
    }
    return false;
  }
  const std::vector<Ptr<T>, STLMemoryAllocator<Ptr<T>>>& getObjects() const { return m_Objects; }

private:
  std::vector<Ptr<T>, STLMemoryAllocator<Ptr<T>>> m_Objects;
};

// The quests of "QuestManager.bin" (engine/README.md): per quest its name, quest flags,
// checklist items with their done state, variables (Bool ones and whole numbers) and the
// conversations it logs ("logs": {"<conversation>": "<log item type>"}).
class QuestManagerDesc
{
public:
  struct QuestDesc
  {
    Foundation::Name32 name;
    uint32_t flags = 0u;
    std::vector<std::pair<Foundation::Name32, bool>> checklist;
    std::vector<std::pair<Foundation::Name32, bool>> variables;
    std::vector<std::pair<Foundation::Name32, int32_t>> numbers;
    std::vector<std::pair<Foundation::Name32, Foundation::Name32>> logs;
  };
  // Takes the quests that parse; false when the document has no "quests" array.
  bool initFromData(const rapidjson::Value& p_Document);
  const std::vector<QuestDesc>& getQuests() const { return m_Quests; }

private:
  std::vector<QuestDesc> m_Quests;
};

class QuestManager : public NamedObjectManager<Quest>
{
public:
  static QuestManager* getInstance();
  // A quest comes and goes with its data container in the container manager.
  Quest* add(Foundation::Name32 p_Name);
  bool remove(Foundation::Name32 p_Name);
  void clear();
  // Replaces the quests by those of the description, in their described state (reason 1 at
  // start-up, 4 for a new game).
  static void initFromDescription(const QuestManagerDesc& p_Desc, uint32_t p_Reason);
  // The conversation was heard: every active quest that logs it puts its log item into the
  // inventory, unless the inventory has it already. The number of items added.
  uint32_t logConversation(Foundation::Name32 p_Conversation, InventoryComponent* p_Inventory) const;

  // The level action "SetQuestChecklistItem" ("quest", "item", optional "done" (true) and
  // "event"): marks the quest's checklist item when the event fires on the object, or at once
  // without an event. The quest is looked up when the item is marked, so that the quests of a
  // new game are the ones marked. Installed by initFromDescription.
  static bool runSetChecklistItemAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason);

private:
  struct ChecklistMark
  {
    Foundation::Name32 quest;
    Foundation::Name32 item;
    bool done = true;
    // The game action's flag word ("infoFlags"), carried by the game-info text the item's
    // marking shows; none without it.
    bool hasInfoFlags = false;
    uint32_t infoFlags = 0u;
  };
  static bool applyChecklistMark(const ChecklistMark& p_Mark);
  // The marks level objects wait to apply; the event handlers point into it.
  std::deque<ChecklistMark> m_ChecklistMarks;
};

class GenericDataContainerManager : public NamedObjectManager<GenericDataContainer>
{
public:
  static GenericDataContainerManager* getInstance();
};
} // namespace Tessel::Core
