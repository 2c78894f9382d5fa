/*
 * Loads conversations from a data table and plays them as timed sentences and choice blocks,
 * reporting progress to one shared listener that may be null. The manager reads the table, creates
 * an instance for a started conversation, and its update passes scaled time on to the instances.
 * An instance keeps its place as a block and sentence index; when a sentence ends, by time or by a
 * skip, the place moves on and the next sentence, choice or end is shown. Instances point into the
 * loaded conversations, so the conversations must outlive them. Input goes to one chosen instance
 * through the listener.
 */
#include "TesselCoreConversation.h"

#include "TesselCoreApplication.h"
#include "TesselCoreConversationGameState.h"
#include "TesselCoreDataBinTable.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>

namespace Tessel::Core
{
namespace
{
// A missing key and a value that is not a string both give the blank name, so optional fields need
// no check by the caller. The item must be a JSON object, because HasMember may not be called on
// anything else.
Foundation::Name32 readConversationName(const rapidjson::Value& p_Item, const char* p_Key)
{
  if (p_Item.HasMember(p_Key) && p_Item[p_Key].IsString())
    return nameFromDataText(p_Item[p_Key].GetString());
  return Foundation::Name32::Blank;
}

// A value of another type counts as absent: a 1 where true is expected gives the default.
bool readConversationBool(const rapidjson::Value& p_Item, const char* p_Key, bool p_Default)
{
  if (p_Item.HasMember(p_Key) && p_Item[p_Key].IsBool())
    return p_Item[p_Key].GetBool();
  return p_Default;
}

// Callers pass their own __func__ and __LINE__, so the log entry points at them and not at this
// helper.
void logConversation(const char* p_Function, int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreConversation", p_Function, p_Line, 1, p_Text);
}
} // namespace

// Both parameters are ignored. An explicit target wins; without one, the sentence leads to the
// block after its own. A null result makes activateMultiChoiceElement end the conversation.
const ConversationBlock* ConversationSentence::getTargetBlock(float, bool*) const
{
  if (conversation == nullptr)
    return nullptr;
  if (targetBlock >= 0)
    return conversation->getBlock(targetBlock);
  // The sentence does not store its block, so it is searched for by address. This works for a
  // sentence held in the conversation itself; a copy matches nothing and gives null. A sentence
  // found in block 2 leads to block 3.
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

// The pointers refer to the block's own sentences and keep their order, so a highlighted index can
// be used directly on the result. A block without choices gives an empty list.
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

// Null for an empty block, so an exit block without sentences can never match a taken choice.
const ConversationSentence* ConversationBlock::getFirstSentence(bool) const
{
  return sentences.empty() ? nullptr : &sentences.front();
}

// While a choice is pending no sentence is being spoken, so the result is null then, as it is once
// the conversation has ended.
const ConversationSentence* ConversationInstance::getCurrentSentence() const
{
  if (!isPlaying() || instanceState == kWaitingForChoice)
    return nullptr;
  return &m_Conversation->blocks[m_Block].sentences[m_Sentence];
}

// Moves the place past ordinary blocks that have no sentence left. Afterwards it is on a valid
// sentence, on a choice block, or at the block count, which means the end. Code that indexes
// blocks and sentences directly relies on this. Choice blocks stop the skip because they wait for
// an answer instead of running through their sentences.
void ConversationInstance::skipEmpty()
{
  while (m_Block < m_Conversation->blocks.size() && !m_Conversation->blocks[m_Block].multiChoice &&
         m_Sentence >= m_Conversation->blocks[m_Block].sentences.size())
  {
    ++m_Block;
    // The old sentence index belongs to the block just left and could skip lines in the next one.
    m_Sentence = 0u;
  }
}

void ConversationInstance::begin()
{
  // A second call must not enter the screen state or announce the start again.
  if (m_Begun)
    return;
  m_Begun = true;
  logConversation(__func__, __LINE__, "Conversation '" + m_Conversation->name.getString() + "' started");
  // The screen's listener looks for the state on top when it opens.
  if (m_Conversation->usesConversationScreen)
    ConversationGameState::enter();
  if (ms_Listener != nullptr)
    ms_Listener->onConversationStarted(this);
  enterBlock();
}

// Shows what the instance has reached: the current sentence, the choices of a choice block,
// or the end.
void ConversationInstance::enterBlock()
{
  // Running out of blocks ends up here, so the normal end of a conversation goes through finish().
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
  const ConversationSentence& sentence = block.sentences[m_Sentence];
  // The speaker is looked up anew for each sentence. Without one the sentence is still displayed,
  // with a null talker.
  m_Talker = findSpeaker(sentence);
  if (m_Talker != nullptr)
  {
    // The component is already talking when the listener hears of it, and the talk is announced
    // before the sentence is displayed.
    m_Talker->setTalking(true);
    if (ms_Listener != nullptr)
      ms_Listener->onTalkStarted(m_Talker, sentence.name, false);
  }
  if (ms_Listener != nullptr)
    ms_Listener->onDisplaySentence(this, &sentence, m_Talker);
}

// Gives null when there is no main level, the speaker name is not valid, no object has that name,
// or the object has no talk component.
TalkComponent* ConversationInstance::findSpeaker(const ConversationSentence& p_Sentence)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* object = level != nullptr && p_Sentence.speaker.valid() ? level->getByName(p_Sentence.speaker) : nullptr;
  return object != nullptr ? object->findComponent<TalkComponent>() : nullptr;
}

void ConversationInstance::finishTalk()
{
  TalkComponent* talker = m_Talker;
  // The member is cleared before the listener is called, so a nested call finds no talker and the
  // end of the talk is reported once.
  m_Talker = nullptr;
  if (talker == nullptr)
    return;
  talker->setTalking(false);
  if (ms_Listener != nullptr)
    ms_Listener->onTalkFinished(talker);
}

// Common path for a sentence that ran out and one that was skipped. Before begin() has run, it
// moves the place on without reporting the sentence or showing the next one.
void ConversationInstance::finishSentence()
{
  const ConversationSentence& sentence = m_Conversation->blocks[m_Block].sentences[m_Sentence];
  // The listener is told while the talker is still set; finishTalk() then clears it.
  if (ms_Listener != nullptr && m_Begun)
    ms_Listener->onSentenceFinished(this, &sentence, m_Talker);
  finishTalk();
  m_SentenceTime = 0.0f;
  // A target counts on the last sentence of the block. In a block of three, sentence 2 with target
  // 5 jumps to block 5, sentence 0. Without a target the index becomes 3, and skipEmpty() carries
  // it into the next block.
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
  // Entering the end twice would leave the screen state twice. The state is set before the
  // listener is called, so a nested call stops here as well.
  if (instanceState == kFinished)
    return;
  finishTalk();
  instanceState = kFinished;
  if (!m_Begun)
    return;
  logConversation(__func__, __LINE__, "Conversation '" + m_Conversation->name.getString() + "' finished");
  if (ms_Listener != nullptr)
    ms_Listener->onConversationFinished(this);
  // The closing screen still sees the state on top.
  if (m_Conversation->usesConversationScreen)
    ConversationGameState::leave();
}

// Time left over when a sentence ends is spent on the following ones, so long frames do not
// stretch the conversation. With 0.5 seconds left in a sentence and a step of 0.75, the sentence
// finishes and the next one receives 0.25.
void ConversationInstance::advance(float p_Seconds)
{
  // Suspension also holds back the listener's onUpdate, not just the sentence time.
  if (m_Suspended)
    return;
  // The listener's frame comes first: what this call shows waits for the next one.
  if (ms_Listener != nullptr && m_Begun && instanceState != kFinished && !m_Stopped)
    ms_Listener->onUpdate(this, p_Seconds);
  float remaining = p_Seconds;
  // Sentences of no length that lead back to their own block would loop for ever: one call
  // speaks at most as many sentences as the conversation holds and leaves the rest to the next.
  size_t budget = 1u;
  for (const ConversationBlock& block : m_Conversation->blocks)
    budget += block.sentences.size();
  // The conditions are tested anew after each sentence, because finishSentence() may reach a
  // choice or the end, and the listener it calls may stop the instance.
  while (isPlaying() && instanceState != kWaitingForChoice && budget-- > 0u)
  {
    const ConversationSentence& sentence = m_Conversation->blocks[m_Block].sentences[m_Sentence];
    const float left = sentence.seconds - m_SentenceTime;
    // A step that exactly equals the time left finishes the sentence. One of zero length therefore
    // ends even on a step of zero.
    if (remaining < left)
    {
      m_SentenceTime += remaining;
      return;
    }
    remaining -= std::max(left, 0.0f);
    finishSentence();
  }
}

// A pending choice cannot be skipped, since the state is then not kSpeaking.
void ConversationInstance::skipCurrentSentence()
{
  if (isPlaying() && instanceState == kSpeaking)
    finishSentence();
}

// Ends the conversation or jumps to where the choice leads. A null sentence and a call made while
// no choice is pending are ignored, so callers can pass on a failed lookup.
void ConversationInstance::activateMultiChoiceElement(const ConversationSentence* p_Sentence)
{
  if (p_Sentence == nullptr || instanceState != kWaitingForChoice || !isPlaying())
    return;
  const ConversationBlock* exitBlock = m_Conversation->getBlock(m_Conversation->exitBlockIndex);
  logConversation(__func__, __LINE__,
                  "Conversation '" + m_Conversation->name.getString() + "': choice '" + p_Sentence->textId.getString() + "' taken");
  m_HighlightedChoice = -1;
  // The exit choice is recognised by address, and it is tested before the target, so it ends the
  // conversation even if it has a target of its own.
  if (exitBlock != nullptr && p_Sentence == exitBlock->getFirstSentence(true))
  {
    m_Block = static_cast<uint32_t>(m_Conversation->blocks.size());
    finish();
    return;
  }
  const ConversationBlock* target = p_Sentence->getTargetBlock(0.0f, nullptr);
  // No target block puts the place at the block count, and enterBlock() then finishes the
  // conversation.
  m_Block = target != nullptr ? static_cast<uint32_t>(target->index) : static_cast<uint32_t>(m_Conversation->blocks.size());
  m_Sentence = 0u;
  m_SentenceTime = 0.0f;
  instanceState = kSpeaking;
  skipEmpty();
  enterBlock();
}

// Cuts the conversation short. The listener hears onConversationStopped instead of
// onConversationFinished, and the screen state is left here because finish() is not run. An
// instance that has not begun is merely marked as stopped.
void ConversationInstance::stop()
{
  if (m_Stopped)
    return;
  // Set before any listener call, so a nested stop() returns at once.
  m_Stopped = true;
  if (m_Begun && instanceState != kFinished)
  {
    finishTalk();
    instanceState = kFinished;
    if (ms_Listener != nullptr)
      ms_Listener->onConversationStopped(this);
    if (m_Conversation->usesConversationScreen)
      ConversationGameState::leave();
  }
}

// The index is stored without a range check; activateCurrentMultiChoiceElement() checks it when it
// is used. A negative index means that nothing is highlighted.
void ConversationInstance::setMultiChoiceHighlighted(int32_t p_Index)
{
  m_HighlightedChoice = p_Index;
  if (ms_Listener != nullptr && m_Begun && isPlaying())
    ms_Listener->onMultiChoiceHighlighted(this, p_Index);
}

void ConversationInstance::activateCurrentMultiChoiceElement()
{
  if (instanceState != kWaitingForChoice || !isPlaying() || m_HighlightedChoice < 0)
    return;
  // The listener may map the highlighted index to a sentence of its own choosing. If it gives
  // null, or there is no listener, the index is applied to the block's sentences in order.
  const ConversationSentence* chosen = ms_Listener != nullptr ? ms_Listener->onMultiChoiceActivated(this, m_HighlightedChoice) : nullptr;
  if (chosen == nullptr)
  {
    const std::vector<const ConversationSentence*> choices = m_Conversation->blocks[m_Block].getMultiChoiceElements(true);
    if (static_cast<size_t>(m_HighlightedChoice) < choices.size())
      chosen = choices[static_cast<size_t>(m_HighlightedChoice)];
  }
  // An index beyond the choices leaves this null, and the call then does nothing: the conversation
  // goes on waiting.
  activateMultiChoiceElement(chosen);
}

void ConversationInstance::suspend()
{
  // Not begun, ended or already suspended instances are left alone, so the listener hears of a
  // suspension once.
  if (m_Suspended || !m_Begun || !isPlaying())
    return;
  m_Suspended = true;
  if (ms_Listener != nullptr)
    ms_Listener->onConversationSuspended(this);
}

void ConversationInstance::resume()
{
  if (!m_Suspended)
    return;
  m_Suspended = false;
  if (ms_Listener != nullptr)
    ms_Listener->onConversationResumed();
}

ConversationManager* ConversationManager::getInstance()
{
  static ConversationManager s_Manager;
  return &s_Manager;
}

// Returns false with a reason when the entry is unusable. Without an "event" the conversation
// starts at once; with one, the start is tied to that event on the object.
bool ConversationManager::runStartConversationAction(GameObject& p_Object, const rapidjson::Value& p_Entry,
                                                     Foundation::String& p_Reason)
{
  TalkComponent* talk = p_Object.findComponent<TalkComponent>();
  if (talk == nullptr)
  {
    p_Reason = "the object has no Talk component";
    return false;
  }
  if (!p_Entry.HasMember("conversation") || !p_Entry["conversation"].IsString())
  {
    p_Reason = "no \"conversation\" name";
    return false;
  }
  const Foundation::Name32 name = nameFromDataText(p_Entry["conversation"].GetString());
  // The name is checked here, before the component is changed, so a wrong name is reported when
  // the action runs and not when the event fires.
  if (getInstance()->getByName(name) == nullptr)
  {
    p_Reason = "no conversation '" + name.getString() + "'";
    return false;
  }
  talk->setConversationName(name);
  if (!p_Entry.HasMember("event"))
    return getInstance()->startConversation(name) != nullptr;
  if (!p_Entry["event"].IsString())
  {
    p_Reason = "the \"event\" is not a name";
    return false;
  }
  // The handler captures nothing and receives the talk component as its data pointer. It reads the
  // conversation name when the event fires, so the name last set on the component is the one that
  // starts.
  p_Object.connect(nameFromDataText(p_Entry["event"].GetString()), EventHandler(talk, [](void* p_Talk, EventArgs&) {
                     const Foundation::Name32 conversation = static_cast<TalkComponent*>(p_Talk)->getConversationName();
                     // Talking to a partner again while its conversation plays starts nothing.
                     for (const ConversationInstance& instance : getInstance()->getInstances())
                     {
                       if (instance.isPlaying() && instance.getConversation().name == conversation)
                         return false;
                     }
                     getInstance()->startConversation(conversation);
                     return false;
                   }));
  return true;
}

// The action runner is registered whether or not the table loads. If loading fails the manager
// stays empty, since clear() has already run.
void ConversationManager::createAll()
{
  CallTranscript::record("ConversationManager::createAll");
  LevelContent::setActionRunner(Foundation::Name32("StartConversation"), &ConversationManager::runStartConversationAction);
  ConversationManager* manager = getInstance();
  manager->clear();
  rapidjson::Document document;
  if (DataBinTable::load("Conversations.bin", document))
    manager->createFrom(document);
}

// Returns false when the document has no "conversations" array. Entries without a name are
// skipped, while missing or mistyped optional fields keep their defaults. New conversations are
// added to those already held.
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
        // Taken before the block is added, so the index equals its position. An item that is not
        // an object still adds an empty block; dropping it would shift the later blocks and make
        // targets point at the wrong ones.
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
            // Negative lengths become 0, so such a sentence ends at the first advance() that
            // reaches it.
            if (sentenceItem.HasMember("seconds") && sentenceItem["seconds"].IsNumber())
              sentence.seconds = std::max(sentenceItem["seconds"].GetFloat(), 0.0f);
            sentence.name = readConversationName(sentenceItem, "name");
            sentence.speakerKey = readConversationName(sentenceItem, "table");
            sentence.alternativeTextId = readConversationName(sentenceItem, "alternativeText");
            sentence.highlightSequence = readConversationName(sentenceItem, "highlightSequence");
            sentence.unhighlightSequence = readConversationName(sentenceItem, "unhighlightSequence");
            sentence.isDisplayed = readConversationBool(sentenceItem, "displayed", true);
            sentence.isSubtitleForced = readConversationBool(sentenceItem, "forceSubtitle", false);
            // All negative targets become -1, which is read as no target: -7 leads on in order
            // just as -1 does.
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
        // The block count is used rather than -1, because -1 would go on to the next block. With 4
        // blocks, target 9 becomes 4, one past the last index of 3.
        if (sentence.targetBlock >= static_cast<int32_t>(conversation.blocks.size()))
          sentence.targetBlock = static_cast<int32_t>(conversation.blocks.size());
      }
    }
    // Unlike a target, an exit index out of range is turned into -1.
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
  return const_cast<ConversationManager*>(this)->findConversation(p_Name);
}

// With duplicate names the first one loaded is found, and later ones cannot be reached by name.
Conversation* ConversationManager::findConversation(Foundation::Name32 p_Name)
{
  for (Conversation& conversation : m_Conversations)
  {
    if (conversation.name == p_Name)
      return &conversation;
  }
  return nullptr;
}

bool ConversationManager::isConversationPlaying(Foundation::Name32 p_Name) const
{
  return std::any_of(m_Instances.begin(), m_Instances.end(), [p_Name](const ConversationInstance& p_Instance) {
    return p_Instance.isPlaying() && p_Instance.getConversation().name == p_Name;
  });
}

// The same conversation may be playing more than once, and every playing copy is stopped. The flag
// is not used.
void ConversationManager::stopConversation(Foundation::Name32 p_Name, bool p_Flag)
{
  for (ConversationInstance& instance : m_Instances)
  {
    if (instance.isPlaying() && instance.getConversation().name == p_Name)
      instance.stop();
  }
}

// Null means that the name is unknown. A conversation with nothing to show may already have
// finished when its instance is returned. Nothing here prevents a second copy of one that is
// playing; the event handler makes that check itself.
ConversationInstance* ConversationManager::startConversation(Foundation::Name32 p_Name)
{
  const Conversation* conversation = getByName(p_Name);
  if (conversation == nullptr)
    return nullptr;
  m_Instances.emplace_back(*conversation);
  ConversationInstance* instance = &m_Instances.back();
  instance->begin();
  // The quests that log the conversation hand the player its log item.
  const Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  // The quests are told after begin(), even when no player or inventory exists; the inventory is
  // then null.
  QuestManager::getInstance()->logConversation(p_Name, player != nullptr ? player->findComponent<InventoryComponent>() : nullptr);
  return instance;
}

void ConversationManager::update(float p_Seconds, const Clock* p_Clock)
{
  // Without a clock the seconds are used unscaled.
  const float seconds = p_Clock != nullptr ? p_Clock->scale(p_Seconds) : p_Seconds;
  for (ConversationInstance& instance : m_Instances)
    instance.advance(seconds);
  // Ended instances are removed from the front alone. If the first still plays and the second has
  // ended, the second stays until the first is done, so code that walks the list must test
  // isPlaying().
  while (!m_Instances.empty() && !m_Instances.front().isPlaying())
    m_Instances.pop_front();
}

// The stopped instances stay in the list; update() or clear() removes them later.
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

// Picks the instance that receives input. The search runs from the newest to the oldest, and one
// that uses the conversation screen wins over a newer one that does not. If none uses the screen,
// the newest playing instance is taken; if none plays, the result is null.
ConversationInstance* ConversationManager::getInputInstance()
{
  ConversationInstance* found = nullptr;
  for (auto instance = m_Instances.rbegin(); instance != m_Instances.rend(); ++instance)
  {
    if (!instance->isPlaying())
      continue;
    if (instance->getConversation().usesConversationScreen)
      return &*instance;
    if (found == nullptr)
      found = &*instance;
  }
  return found;
}

bool ConversationManager::onInputAction(Foundation::Name32 p_Action)
{
  ConversationInstance::Listener* listener = ConversationInstance::ms_Listener;
  ConversationInstance* instance = getInputInstance();
  // Unlike the other input calls, actions are also held back while the listener says it does not
  // handle them.
  if (listener == nullptr || instance == nullptr || !listener->handlesNextInputActions())
    return false;
  return listener->onInputAction(instance, p_Action);
}

bool ConversationManager::onInputPushed(Foundation::Name32 p_Poll)
{
  ConversationInstance* instance = getInputInstance();
  return ConversationInstance::ms_Listener != nullptr && instance != nullptr &&
         ConversationInstance::ms_Listener->onInputPushed(instance, p_Poll);
}

bool ConversationManager::onInputDeviceChanged(uint32_t p_DeviceKind)
{
  ConversationInstance* instance = getInputInstance();
  return ConversationInstance::ms_Listener != nullptr && instance != nullptr &&
         ConversationInstance::ms_Listener->onInputDeviceChanged(instance, p_DeviceKind);
}

bool ConversationManager::onKeyEvent(uint32_t p_Key)
{
  ConversationInstance* instance = getInputInstance();
  return ConversationInstance::ms_Listener != nullptr && instance != nullptr &&
         ConversationInstance::ms_Listener->onKeyEvent(instance, p_Key);
}

void ConversationManager::suspendAll()
{
  for (ConversationInstance& instance : m_Instances)
    instance.suspend();
}

void ConversationManager::resumeAll()
{
  for (ConversationInstance& instance : m_Instances)
    instance.resume();
}

// Looks at all sentences of the playing conversations, including those already spoken and those in
// branches that may never be reached.
bool ConversationManager::isSpeakerInPlayingConversation(Foundation::Name32 p_Speaker) const
{
  for (const ConversationInstance& instance : m_Instances)
  {
    if (!instance.isPlaying())
      continue;
    for (const ConversationBlock& block : instance.getConversation().blocks)
    {
      for (const ConversationSentence& sentence : block.sentences)
      {
        if (sentence.speaker == p_Speaker)
          return true;
      }
    }
  }
  return false;
}

void ConversationManager::clear()
{
  // The listener hears the end of what still plays before the instances go.
  for (ConversationInstance& instance : m_Instances)
    instance.stop();
  // Instances go before conversations, because they point into them. The stop() calls above also
  // read the conversation, so they have to come first.
  m_Instances.clear();
  m_Conversations.clear();
}
} // namespace Tessel::Core
