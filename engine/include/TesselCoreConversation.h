#pragma once
// Conversations: each is a list of blocks, each block a list of sentences (a speaker, a text
// id and the seconds the sentence is spoken). The manager makes every conversation of the
// data file "Conversations.bin" (JSON in the stand-in, engine/README.md) at createAll;
// starting one gives a playing instance that speaks its sentences in order on the clock it
// is advanced with (the game clock) and ends after the last. A choice block offers its
// sentences as choices: the instance waits (state 2) until one is activated and goes on at
// the choice's target block. The one registered Listener hears every step.
//
// Playback around the listener: each sentence is spoken by the main level's object named as
// its speaker, through that object's TalkComponent (talk started before the sentence shows,
// finished after it ends); a screen conversation holds the game in ConversationGameState from
// its start to its end, and that state hands the player's input to the listener through the
// manager. An instance can be suspended (it stands still and the listener hides it) and
// resumed.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace Tessel::Core
{
class Clock;
class GameObject;
class TalkComponent;
struct Conversation;
struct ConversationBlock;

struct ConversationSentence
{
  Foundation::Name32 name;
  Foundation::Name32 speaker;
  Foundation::Name32 textId;
  // The string table of the text, which is also the key of the speaker's shown name.
  Foundation::Name32 speakerKey;
  // A second text for choices; blank when there is none.
  Foundation::Name32 alternativeTextId;
  float seconds = 0.0f;
  bool isDisplayed = true;
  bool isSubtitleForced = false;
  // The block a choice leads to; -1 goes on after the choice block.
  int32_t targetBlock = -1;
  // Timed action sequences a classic choice list plays when the choice gains and loses the
  // highlight; blank for none.
  Foundation::Name32 highlightSequence;
  Foundation::Name32 unhighlightSequence;
  // Set by the manager when the conversation is made.
  const Conversation* conversation = nullptr;

  // The block the sentence leads to (its target, else the block after its own); null past
  // the conversation's end. The time and flag are kept for the engine's signature.
  const ConversationBlock* getTargetBlock(float p_Time, bool* p_Flag) const;
};

struct ConversationBlock
{
  std::vector<ConversationSentence> sentences;
  // A choice block offers its sentences as choices instead of speaking them.
  bool multiChoice = false;
  int32_t index = 0;

  // The sentences offered, in data order; empty for a spoken block.
  std::vector<const ConversationSentence*> getMultiChoiceElements(bool p_OnlyAvailable) const;
  // Null for an empty block.
  const ConversationSentence* getFirstSentence(bool p_OnlyAvailable) const;
};

struct Conversation
{
  Foundation::Name32 name;
  std::vector<ConversationBlock> blocks;
  // Screen conversations take the whole screen; the others show as talk lines.
  bool usesConversationScreen = false;
  bool showsText = true;
  // The block whose first sentence ends the conversation as a choice; -1 for none.
  int32_t exitBlockIndex = -1;
  // Talk lines farther than this from the player are not shown, unless the range test is off.
  float subtitleRangeValue = 0.0f;
  uint32_t rangeSubtitles = 0u;
  // Speech placed in the world (off: heard without 3D positioning), and the engine's second
  // playback flag that goes with switching it off.
  bool speechAudio3D = true;
  bool playbackFlag2 = false;
  void setSpeechAudio3D(bool p_On) { speechAudio3D = p_On; }

  uint32_t getRangeSubtitles() const { return rangeSubtitles; }
  // Null for an index outside the blocks.
  const ConversationBlock* getBlock(int32_t p_Index) const
  {
    return p_Index >= 0 && static_cast<size_t>(p_Index) < blocks.size() ? &blocks[static_cast<size_t>(p_Index)] : nullptr;
  }
};

class ConversationInstance
{
public:
  enum InstanceState : int32_t
  {
    kSpeaking = 0,
    kWaitingForChoice = 2,
    kFinished = 4,
  };

  // Presents conversations: one is registered per process and hears every instance's steps.
  // The bool results tell the engine whether the listener took the step or the input.
  class Listener
  {
  public:
    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    virtual bool onDisplaySentence(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                   TalkComponent* p_Speaker) = 0;
    virtual bool onSentenceFinished(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                    TalkComponent* p_Speaker) = 0;
    virtual bool onDisplaySentenceFromTalk(TalkComponent* p_Speaker, Foundation::Name32 p_Table,
                                           Foundation::Name32 p_TextId) = 0;
    virtual bool onTalkStarted(TalkComponent* p_Speaker, Foundation::Name32 p_Talk, bool p_Flag) = 0;
    virtual bool onTalkFinished(TalkComponent* p_Speaker) = 0;
    virtual bool onDisplayMultiChoice(ConversationInstance* p_Instance, const ConversationBlock* p_Block) = 0;
    virtual bool onMultiChoiceHighlighted(ConversationInstance* p_Instance, int32_t p_Index) = 0;
    virtual void onConversationStarted(ConversationInstance* p_Instance) = 0;
    virtual void onConversationFinished(ConversationInstance* p_Instance) = 0;
    virtual void onConversationStopped(ConversationInstance* p_Instance) = 0;
    virtual void onUnhandledEvent() = 0;
    virtual const ConversationSentence* onMultiChoiceActivated(ConversationInstance* p_Instance, int32_t p_Index) = 0;
    virtual void onHideMultiChoice() = 0;
    virtual bool onKeyEvent(ConversationInstance* p_Instance, uint32_t p_Key) = 0;
    virtual bool onInputPushed(ConversationInstance* p_Instance, Foundation::Name32 p_Poll) = 0;
    virtual bool onInputAction(ConversationInstance* p_Instance, Foundation::Name32 p_Action) = 0;
    virtual bool onInputDeviceChanged(ConversationInstance* p_Instance, uint32_t p_DeviceKind) = 0;
    virtual void onUpdate(ConversationInstance* p_Instance, float p_Seconds) = 0;
    virtual void onConversationSuspended(ConversationInstance* p_Instance) = 0;
    virtual void onConversationResumed() = 0;
    // The engine's own: no action input.
    virtual bool handlesNextInputActions() { return false; }
    virtual ~Listener() = default;
  };

  static void setListener(Listener* p_Listener) { ms_Listener = p_Listener; }
  static inline Listener* ms_Listener = nullptr;

  explicit ConversationInstance(const Conversation& p_Conversation) : m_Conversation(&p_Conversation) { skipEmpty(); }

  const Conversation& getConversation() const { return *m_Conversation; }
  bool isPlaying() const { return !m_Stopped && m_Block < m_Conversation->blocks.size(); }
  // The sentence being spoken; null once the instance has ended or while it waits for a choice.
  const ConversationSentence* getCurrentSentence() const;
  uint32_t getBlockIndex() const { return m_Block; }
  uint32_t getSentenceIndex() const { return m_Sentence; }
  int32_t getInstanceState() const { return instanceState; }
  // Tells the listener that the conversation starts and shows its first step.
  void begin();
  // Speaks on for that many clock seconds, going on to the next sentences as they end.
  void advance(float p_Seconds);
  // Ends the sentence being spoken at once.
  void skipCurrentSentence();
  // Takes the choice while the instance waits for one (else nothing) and goes on at its
  // target block; the exit sentence ends the conversation.
  void activateMultiChoiceElement(const ConversationSentence* p_Sentence);
  void stop();
  // The highlighted choice (its index as the listener numbers the choices; -1 for none); the
  // listener hears it.
  void setMultiChoiceHighlighted(int32_t p_Index);
  int32_t getHighlightedChoice() const { return m_HighlightedChoice; }
  // Takes the highlighted choice: the sentence the listener names for it, else the block's
  // choice at that index; nothing without a highlighted choice or outside a choice.
  void activateCurrentMultiChoiceElement();
  // A suspended instance stands still (no time passes, no listener update) until resumed;
  // the listener hears both.
  void suspend();
  void resume();
  bool getSuspended() const { return m_Suspended; }
  // The TalkComponent of the main level's object named as the sentence's speaker; null when
  // there is none.
  static TalkComponent* findSpeaker(const ConversationSentence& p_Sentence);

  // 2 while waiting for a choice.
  int32_t instanceState = kSpeaking;

private:
  void skipEmpty();
  void enterBlock();
  void finishSentence();
  void finish();
  void finishTalk();

  const Conversation* m_Conversation;
  // The speaker of the sentence being spoken, while it talks.
  TalkComponent* m_Talker = nullptr;
  int32_t m_HighlightedChoice = -1;
  bool m_Suspended = false;
  uint32_t m_Block = 0u;
  uint32_t m_Sentence = 0u;
  float m_SentenceTime = 0.0f;
  bool m_Stopped = false;
  bool m_Begun = false;
};

class ConversationManager
{
public:
  static ConversationManager* getInstance();

  // Makes the conversations of "Conversations.bin" in the data folder (none when the file is
  // missing); conversations made before are replaced and playing instances end.
  static void createAll();
  // The level action "StartConversation" ({"object", "action", "conversation", "event"}) on an
  // object with a TalkComponent: the conversation starts when the event fires on the object,
  // or at once without an event. createAll installs it.
  static bool runStartConversationAction(GameObject& p_Object, const rapidjson::Value& p_Entry, Foundation::String& p_Reason);
  // Takes the conversations of a parsed data file; false when it has no "conversations" array.
  bool createFrom(const rapidjson::Value& p_Document);
  const Conversation* getByName(Foundation::Name32 p_Name) const;
  size_t getConversationCount() const { return m_Conversations.size(); }

  // A playing instance of the conversation; null for an unknown name. The quests that log the
  // conversation put its log item into the player's inventory (QuestManager::logConversation).
  ConversationInstance* startConversation(Foundation::Name32 p_Name);
  // The engine's forms by name: play (the mode word is the engine's; the stand-in has one),
  // whether an instance of it plays, and stopping every playing instance of it (the flag is
  // the engine's).
  ConversationInstance* playConversation(Foundation::Name32 p_Name, int32_t p_Mode) { return startConversation(p_Name); }
  bool isConversationPlaying(Foundation::Name32 p_Name) const;
  void stopConversation(Foundation::Name32 p_Name, bool p_Flag);
  // The conversation to change its playback settings; null for an unknown name.
  Conversation* findConversation(Foundation::Name32 p_Name);
  // Advances every playing instance by the clock's share of p_Seconds (the whole of it
  // without a clock) and forgets those that ended.
  void update(float p_Seconds, const Clock* p_Clock = nullptr);
  static void stopAllConversations();
  size_t getPlayingCount() const;
  const std::deque<ConversationInstance>& getInstances() const { return m_Instances; }
  void clear();

  // The instance the player's input goes to: the newest playing screen conversation, else the
  // newest playing one; null when none plays.
  ConversationInstance* getInputInstance();
  // The player's input while ConversationGameState is on top, handed to the registered
  // listener with the input instance. Actions reach the listener only when it asks for them
  // (handlesNextInputActions); without a listener or an instance nothing is taken (false).
  bool onInputAction(Foundation::Name32 p_Action);
  bool onInputPushed(Foundation::Name32 p_Poll);
  bool onInputDeviceChanged(uint32_t p_DeviceKind);
  bool onKeyEvent(uint32_t p_Key);
  // Suspends or resumes every playing instance.
  void suspendAll();
  void resumeAll();
  // Whether a playing conversation has a sentence spoken by that speaker.
  bool isSpeakerInPlayingConversation(Foundation::Name32 p_Speaker) const;
  // The lines already spoken (by line name, with how often), which lines said only once skip;
  // a new playthrough clears it.
  using AlreadySpokenMap = std::map<Foundation::Name32, uint32_t>;
  AlreadySpokenMap& getAlreadySpokenMap() { return m_AlreadySpoken; }

private:
  AlreadySpokenMap m_AlreadySpoken;
  std::vector<Conversation> m_Conversations;
  std::deque<ConversationInstance> m_Instances;
};
} // namespace Tessel::Core
