#include "TesselCoreConversation.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>

namespace Tessel::Core
{
const ConversationSentence* ConversationInstance::getCurrentSentence() const
{
  if (!isPlaying())
    return nullptr;
  return &m_Conversation->blocks[m_Block].sentences[m_Sentence];
}

void ConversationInstance::skipEmpty()
{
  while (m_Block < m_Conversation->blocks.size() && m_Sentence >= m_Conversation->blocks[m_Block].sentences.size())
  {
    ++m_Block;
    m_Sentence = 0u;
  }
}

void ConversationInstance::advance(float p_Seconds)
{
  float remaining = p_Seconds;
  while (isPlaying())
  {
    const ConversationSentence& sentence = m_Conversation->blocks[m_Block].sentences[m_Sentence];
    const float left = sentence.seconds - m_SentenceTime;
    if (remaining < left)
    {
      m_SentenceTime += remaining;
      return;
    }
    remaining -= std::max(left, 0.0f);
    m_SentenceTime = 0.0f;
    ++m_Sentence;
    skipEmpty();
  }
}

ConversationManager* ConversationManager::getInstance()
{
  static ConversationManager s_Manager;
  return &s_Manager;
}

void ConversationManager::createAll()
{
  CallTranscript::record("ConversationManager::createAll");
  ConversationManager* manager = getInstance();
  manager->clear();
  const Foundation::String path =
    Foundation::String(Application::ms_GameRootPath) + Application::ms_DataBinFolderName + "Conversations.bin";
  rapidjson::Document document;
  if (Foundation::JsonUtil::loadFromFile(path.c_str(), document))
    manager->createFrom(document);
}

bool ConversationManager::createFrom(const rapidjson::Value& p_Document)
{
  if (!p_Document.IsObject() || !p_Document.HasMember("conversations") || !p_Document["conversations"].IsArray())
    return false;
  for (const rapidjson::Value& item : p_Document["conversations"].GetArray())
  {
    if (!item.IsObject() || !item.HasMember("name") || !item["name"].IsString())
      continue;
    Conversation conversation;
    conversation.name = nameFromDataText(item["name"].GetString());
    if (item.HasMember("blocks") && item["blocks"].IsArray())
    {
      for (const rapidjson::Value& blockItem : item["blocks"].GetArray())
      {
        ConversationBlock block;
        if (blockItem.IsObject() && blockItem.HasMember("sentences") && blockItem["sentences"].IsArray())
        {
          for (const rapidjson::Value& sentenceItem : blockItem["sentences"].GetArray())
          {
            if (!sentenceItem.IsObject())
              continue;
            ConversationSentence sentence;
            if (sentenceItem.HasMember("speaker") && sentenceItem["speaker"].IsString())
              sentence.speaker = nameFromDataText(sentenceItem["speaker"].GetString());
            if (sentenceItem.HasMember("text") && sentenceItem["text"].IsString())
              sentence.textId = nameFromDataText(sentenceItem["text"].GetString());
            if (sentenceItem.HasMember("seconds") && sentenceItem["seconds"].IsNumber())
              sentence.seconds = std::max(sentenceItem["seconds"].GetFloat(), 0.0f);
            block.sentences.push_back(sentence);
          }
        }
        conversation.blocks.push_back(std::move(block));
      }
    }
    m_Conversations.push_back(std::move(conversation));
  }
  return true;
}

const Conversation* ConversationManager::getByName(Foundation::Name32 p_Name) const
{
  for (const Conversation& conversation : m_Conversations)
  {
    if (conversation.name == p_Name)
      return &conversation;
  }
  return nullptr;
}

ConversationInstance* ConversationManager::startConversation(Foundation::Name32 p_Name)
{
  const Conversation* conversation = getByName(p_Name);
  if (conversation == nullptr)
    return nullptr;
  m_Instances.emplace_back(*conversation);
  return &m_Instances.back();
}

void ConversationManager::update(float p_Seconds, const Clock* p_Clock)
{
  const float seconds = p_Clock != nullptr ? p_Clock->scale(p_Seconds) : p_Seconds;
  for (ConversationInstance& instance : m_Instances)
    instance.advance(seconds);
  while (!m_Instances.empty() && !m_Instances.front().isPlaying())
    m_Instances.pop_front();
}

void ConversationManager::stopAllConversations()
{
  CallTranscript::record("ConversationManager::stopAllConversations");
  ConversationManager* manager = getInstance();
  for (ConversationInstance& instance : manager->m_Instances)
    instance.stop();
}

size_t ConversationManager::getPlayingCount() const
{
  return static_cast<size_t>(std::count_if(m_Instances.begin(), m_Instances.end(),
                                           [](const ConversationInstance& p_Instance) { return p_Instance.isPlaying(); }));
}

void ConversationManager::clear()
{
  m_Instances.clear();
  m_Conversations.clear();
}
} // namespace Tessel::Core
