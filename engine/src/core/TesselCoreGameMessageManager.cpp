#include "TesselCoreGameMessageManager.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Tessel::Core
{
GameMessageManager* GameMessageManager::getInstance()
{
  static GameMessageManager s_Manager;
  return &s_Manager;
}

GameMessage* GameMessageManager::create(const GameMessageDesc& p_Desc)
{
  auto message = std::make_unique<GameMessage>();
  message->m_TypeByte = static_cast<uint8_t>(p_Desc.type);
  message->m_MessageType = p_Desc.typeBits;
  message->m_Flags = p_Desc.flags;
  message->m_Source = p_Desc.owner;
  message->m_SendingInstance = p_Desc.creatingInstance;
  message->m_WorldPosition = p_Desc.position;
  message->m_MessagePosition = p_Desc.position;
  GameMessage* created = message.get();
  m_Messages.push_back(Record{std::move(message), p_Desc});
  return created;
}

bool GameMessageManager::remove(GameMessage* p_Message, bool p_Notify)
{
  auto found = std::find_if(m_Messages.begin(), m_Messages.end(),
                            [p_Message](const Record& p_Record) { return p_Record.message.get() == p_Message; });
  if (found == m_Messages.end())
    return false;
  m_Messages.erase(found);
  return true;
}

uint32_t GameMessageManager::removeMessagesByCreator(const void* p_Creator)
{
  if (p_Creator == nullptr)
    return 0u;
  const size_t before = m_Messages.size();
  std::erase_if(m_Messages, [p_Creator](const Record& p_Record) { return p_Record.desc.creator == p_Creator; });
  return static_cast<uint32_t>(before - m_Messages.size());
}

uint32_t GameMessageManager::deliver(const Level& p_Level)
{
  // Receivers may create messages of their own while they react; those wait for the next
  // delivery, so the area messages are taken out first.
  std::vector<Record> areaMessages;
  for (auto it = m_Messages.begin(); it != m_Messages.end();)
  {
    if (it->desc.ranges[0] > 0.0f)
    {
      areaMessages.push_back(std::move(*it));
      it = m_Messages.erase(it);
    }
    else
    {
      ++it;
    }
  }
  uint32_t handed = 0u;
  for (Record& record : areaMessages)
  {
    const float reach = record.desc.ranges[0];
    for (const Ptr<GameObject>& object : p_Level.getObjects())
    {
      GameObject* receiver = object.get();
      if (receiver == nullptr || receiver == record.desc.owner)
        continue;
      auto* ai = receiver->findComponent<AIComponent>();
      if (ai == nullptr || glm::length(receiver->getWorldPosition() - record.desc.position) > reach)
        continue;
      ai->sendGameMessage(record.message.get());
      ++handed;
    }
  }
  return handed;
}

const GameMessageManager::Record* GameMessageManager::findRecord(const GameMessage* p_Message) const
{
  for (const Record& record : m_Messages)
    if (record.message.get() == p_Message)
      return &record;
  return nullptr;
}

GameMessage* GameMessageManager::findMessage(Foundation::Name32 p_Name) const
{
  for (const Record& record : m_Messages)
    if (record.desc.name == p_Name)
      return record.message.get();
  return nullptr;
}

GameMessage* GameMessageManager::findMessage(const void* p_Creator, Foundation::Name32 p_Name) const
{
  for (const Record& record : m_Messages)
    if (record.desc.creator == p_Creator && record.desc.name == p_Name)
      return record.message.get();
  return nullptr;
}

const GameMessageDesc* GameMessageManager::getDesc(const GameMessage* p_Message) const
{
  const Record* record = findRecord(p_Message);
  return record != nullptr ? &record->desc : nullptr;
}

bool GameMessageManager::contains(const GameMessage* p_Message) const
{
  return findRecord(p_Message) != nullptr;
}
} // namespace Tessel::Core
