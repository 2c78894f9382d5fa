#include "TesselCoreConversation.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>

namespace Tessel::Core
{
namespace
{
Foundation::Name32 readConversationName(const rapidjson::Value& p_Item, const char* p_Key)
{
  if (p_Item.HasMember(p_Key) && p_Item[p_Key].IsString())
    return nameFromDataText(p_Item[p_Key].GetString());
  return Foundation::Name32::Blank;
}

bool readConversationBool(const rapidjson::Value& p_Item, const char* p_Key, bool p_Default)
{
  if (p_Item.HasMember(p_Key) && p_Item[p_Key].IsBool())
    return p_Item[p_Key].GetBool();
  return p_Default;
}
} // namespace

const ConversationBlock* ConversationSentence::getTargetBlock(float, bool*) const
{
  if (conversation == nullptr)
    return nullptr;
  if (targetBlock >= 0)
    return conversation->getBlock(targetBlock);
  for (const ConversationBlock& block : conversation->blocks)
  {
    for (const ConversationSentence& sentence : block.sentences)
    {
      if (&sentence == this)
        return conversation->getBlock(block.index + 1);
    }
  }
  return nullptr;
}

std::vector<const ConversationSentence*> ConversationBlock::getMultiChoiceElements(bool) const
{
  std::vector<const ConversationSentence*> elements;
  if (multiChoice)
  {
    for (const ConversationSentence& sentence : sentences)
      elements.push_back(&sentence);
  }
  return elements;
}

const ConversationSentence* ConversationBlock::getFirstSentence(bool) const
{
  return sentences.empty() ? nullptr : &sentences.front();
}

const ConversationSentence* ConversationInstance::getCurrentSentence() const
{
  if (!isPlaying() || instanceState == kWaitingForChoice)
    return nullptr;
  return &m_Conversation->blocks[m_Block].sentences[m_Sentence];
}

void ConversationInstance::skipEmpty()
{
  while (m_Block < m_Conversation->blocks.size() && !m_Conversation->blocks[m_Block].multiChoice &&
         m_Sentence >= m_Conversation->blocks[m_Block].sentences.size())
  {
    ++m_Block;
    m_Sentence = 0u;
  }
}

void ConversationInstance::begin()
{
  if (m_Begun)
    return;
  m_Begun = true;
  if (ms_Listener != nullptr)
    ms_Listener->onConversationStarted(this);
  enterBlock();
}

// Shows what the instance has reached: the current sentence, the choices of a choice block,
// or the end.
void ConversationInstance::enterBlock()
{
  if (!isPlaying())
  {
    finish();
    return;
  }
  const ConversationBlock& block = m_Conversation->blocks[m_Block];
  if (block.multiChoice)
  {
    instanceState = kWaitingForChoice;
    if (ms_Listener != nullptr)
      ms_Listener->onDisplayMultiChoice(this, &block);
    return;
  }
  instanceState = kSpeaking;
  if (ms_Listener != nullptr)
    ms_Listener->onDisplaySentence(this, &block.sentences[m_Sentence], nullptr);
}

void ConversationInstance::finishSentence()
{
  const ConversationSentence& sentence = m_Conversation->blocks[m_Block].sentences[m_Sentence];
  if (ms_Listener != nullptr && m_Begun)
    ms_Listener->onSentenceFinished(this, &sentence, nullptr);
  m_SentenceTime = 0.0f;
  if (sentence.targetBlock >= 0 && m_Sentence + 1u >= m_Conversation->blocks[m_Block].sentences.size())
  {
    m_Block = static_cast<uint32_t>(sentence.targetBlock);
    m_Sentence = 0u;
  }
  else
    ++m_Sentence;
  skipEmpty();
  if (m_Begun)
    enterBlock();
}

void ConversationInstance::finish()
{
  if (instanceState == kFinished)
    return;
  instanceState = kFinished;
  if (ms_Listener != nullptr && m_Begun)
    ms_Listener->onConversationFinished(this);
}

void ConversationInstance::advance(float p_Seconds)
{
  // The listener's frame comes first: what this call shows waits for the next one.
  if (ms_Listener != nullptr && m_Begun && instanceState != kFinished && !m_Stopped)
    ms_Listener->onUpdate(this, p_Seconds);
  float remaining = p_Seconds;
  // Sentences of no length that lead back to their own block would loop for ever: one call
  // speaks at most as many sentences as the conversation holds and leaves the rest to the next.
  size_t budget = 1u;
  for (const ConversationBlock& block : m_Conversation->blocks)
    budget += block.sentences.size();
  while (isPlaying() && instanceState != kWaitingForChoice && budget-- > 0u)
  {
    const ConversationSentence& sentence = m_Conversation->blocks[m_Block].sentences[m_Sentence];
    const float left = sentence.seconds - m_SentenceTime;
    if (remaining < left)
    {
      m_SentenceTime += remaining;
      return;
    }
    remaining -= std::max(left, 0.0f);
    finishSentence();
  }
}

void ConversationInstance::skipCurrentSentence()
{
  if (isPlaying() && instanceState == kSpeaking)
    finishSentence();
}

void ConversationInstance::activateMultiChoiceElement(const ConversationSentence* p_Sentence)
{
  if (p_Sentence == nullptr || instanceState != kWaitingForChoice || !isPlaying())
    return;
  const ConversationBlock* exitBlock = m_Conversation->getBlock(m_Conversation->exitBlockIndex);
  if (exitBlock != nullptr && p_Sentence == exitBlock->getFirstSentence(true))
  {
    m_Block = static_cast<uint32_t>(m_Conversation->blocks.size());
    finish();
    return;
  }
  const ConversationBlock* target = p_Sentence->getTargetBlock(0.0f, nullptr);
  m_Block = target != nullptr ? static_cast<uint32_t>(target->index) : static_cast<uint32_t>(m_Conversation->blocks.size());
  m_Sentence = 0u;
  m_SentenceTime = 0.0f;
  instanceState = kSpeaking;
  skipEmpty();
  enterBlock();
}

void ConversationInstance::stop()
{
  if (m_Stopped)
    return;
  m_Stopped = true;
  if (ms_Listener != nullptr && m_Begun && instanceState != kFinished)
  {
    instanceState = kFinished;
    ms_Listener->onConversationStopped(this);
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
    conversation.usesConversationScreen = readConversationBool(item, "screen", false);
    conversation.showsText = readConversationBool(item, "showText", true);
    if (item.HasMember("exitBlock") && item["exitBlock"].IsInt())
      conversation.exitBlockIndex = std::max(item["exitBlock"].GetInt(), -1);
    if (item.HasMember("subtitleRange") && item["subtitleRange"].IsNumber())
      conversation.subtitleRangeValue = std::max(item["subtitleRange"].GetFloat(), 0.0f);
    conversation.rangeSubtitles = readConversationBool(item, "rangeSubtitles", false) ? 1u : 0u;
    if (item.HasMember("blocks") && item["blocks"].IsArray())
    {
      for (const rapidjson::Value& blockItem : item["blocks"].GetArray())
      {
        ConversationBlock block;
        block.index = static_cast<int32_t>(conversation.blocks.size());
        if (blockItem.IsObject())
          block.multiChoice = readConversationBool(blockItem, "choices", false);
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
            sentence.name = readConversationName(sentenceItem, "name");
            sentence.speakerKey = readConversationName(sentenceItem, "table");
            sentence.alternativeTextId = readConversationName(sentenceItem, "alternativeText");
            sentence.isDisplayed = readConversationBool(sentenceItem, "displayed", true);
            sentence.isSubtitleForced = readConversationBool(sentenceItem, "forceSubtitle", false);
            if (sentenceItem.HasMember("target") && sentenceItem["target"].IsInt())
              sentence.targetBlock = std::max(sentenceItem["target"].GetInt(), -1);
            block.sentences.push_back(sentence);
          }
        }
        conversation.blocks.push_back(std::move(block));
      }
    }
    // A target outside the blocks ends the conversation there.
    for (ConversationBlock& block : conversation.blocks)
    {
      for (ConversationSentence& sentence : block.sentences)
      {
        if (sentence.targetBlock >= static_cast<int32_t>(conversation.blocks.size()))
          sentence.targetBlock = static_cast<int32_t>(conversation.blocks.size());
      }
    }
    if (conversation.exitBlockIndex >= static_cast<int32_t>(conversation.blocks.size()))
      conversation.exitBlockIndex = -1;
    m_Conversations.push_back(std::move(conversation));
  }
  // The sentences know their conversation once the list no longer moves.
  for (Conversation& conversation : m_Conversations)
  {
    for (ConversationBlock& block : conversation.blocks)
    {
      for (ConversationSentence& sentence : block.sentences)
        sentence.conversation = &conversation;
    }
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
  ConversationInstance* instance = &m_Instances.back();
  instance->begin();
  return instance;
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
