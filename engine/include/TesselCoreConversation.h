#pragma once
// Conversations: each is a list of blocks, each block a list of sentences (a speaker, a text
// id and the seconds the sentence is spoken). The manager makes every conversation of the
// data file "Conversations.bin" (JSON in the stand-in, engine/README.md) at createAll;
// starting one gives a playing instance that speaks its sentences in order on the clock it
// is advanced with (the game clock) and ends after the last.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace Tessel::Core
{
class Clock;

struct ConversationSentence
{
  Foundation::Name32 speaker;
  Foundation::Name32 textId;
  float seconds = 0.0f;
};

struct ConversationBlock
{
  std::vector<ConversationSentence> sentences;
};

struct Conversation
{
  Foundation::Name32 name;
  std::vector<ConversationBlock> blocks;
};

class ConversationInstance
{
public:
  explicit ConversationInstance(const Conversation& p_Conversation) : m_Conversation(&p_Conversation) { skipEmpty(); }

  const Conversation& getConversation() const { return *m_Conversation; }
  bool isPlaying() const { return !m_Stopped && m_Block < m_Conversation->blocks.size(); }
  // The sentence being spoken; null once the instance has ended.
  const ConversationSentence* getCurrentSentence() const;
  uint32_t getBlockIndex() const { return m_Block; }
  uint32_t getSentenceIndex() const { return m_Sentence; }
  // Speaks on for that many clock seconds, going on to the next sentences as they end.
  void advance(float p_Seconds);
  void stop() { m_Stopped = true; }

private:
  void skipEmpty();

  const Conversation* m_Conversation;
  uint32_t m_Block = 0u;
  uint32_t m_Sentence = 0u;
  float m_SentenceTime = 0.0f;
  bool m_Stopped = false;
};

class ConversationManager
{
public:
  static ConversationManager* getInstance();

  // Makes the conversations of "Conversations.bin" in the data folder (none when the file is
  // missing); conversations made before are replaced and playing instances end.
  static void createAll();
  // Takes the conversations of a parsed data file; false when it has no "conversations" array.
  bool createFrom(const rapidjson::Value& p_Document);
  const Conversation* getByName(Foundation::Name32 p_Name) const;
  size_t getConversationCount() const { return m_Conversations.size(); }

  // A playing instance of the conversation; null for an unknown name.
  ConversationInstance* startConversation(Foundation::Name32 p_Name);
  // Advances every playing instance by the clock's share of p_Seconds (the whole of it
  // without a clock) and forgets those that ended.
  void update(float p_Seconds, const Clock* p_Clock = nullptr);
  static void stopAllConversations();
  size_t getPlayingCount() const;
  const std::deque<ConversationInstance>& getInstances() const { return m_Instances; }
  void clear();

private:
  std::vector<Conversation> m_Conversations;
  std::deque<ConversationInstance> m_Instances;
};
} // namespace Tessel::Core
