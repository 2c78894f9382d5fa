// The engine's conversation playback as the screens rely on it: the speaking object's
// TalkComponent and its talk events, the conversation state with the input it hands on, the
// highlighted choice, suspend and resume, and the level action that starts a conversation.

#include "TesselCoreConversation.h"
#include "TesselCoreConversationGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreTalkComponent.h"
#include "VTHudWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace HudTest;
using Tessel::Foundation::String;

// Writes down each call it hears ("<operation> <detail>").
class RecordingListener : public ConversationInstance::Listener
{
public:
  // Records the sentence's text id, with " by talker" added when a TalkComponent came with it. The
  // expected lists can thus tell a speaker found in the level from one that was not.
  bool onDisplaySentence(ConversationInstance*, const ConversationSentence* p_Sentence, TalkComponent* p_Speaker) override
  {
    calls.push_back("sentence " + std::string(p_Sentence->textId.getString().c_str()) + (p_Speaker != nullptr ? " by talker" : ""));
    // Overwritten by each sentence, and false for one without a speaker, so a test has to read it
    // before the next sentence is shown.
    talkingWhileShown = p_Speaker != nullptr && p_Speaker->isTalking();
    return true;
  }
  bool onSentenceFinished(ConversationInstance*, const ConversationSentence* p_Sentence, TalkComponent*) override
  {
    calls.push_back("finished " + std::string(p_Sentence->textId.getString().c_str()));
    return false;
  }
  bool onDisplaySentenceFromTalk(TalkComponent*, Name32, Name32) override { return true; }
  bool onTalkStarted(TalkComponent*, Name32, bool) override
  {
    calls.emplace_back("talk started");
    return true;
  }
  // The suffix appears if the component still reports talking at the moment of the call. A plain
  // "talk finished" in an expected list therefore also proves that the component had left its
  // talking state before it told the listener.
  bool onTalkFinished(TalkComponent* p_Speaker) override
  {
    calls.push_back(std::string("talk finished") + (p_Speaker->isTalking() ? " still talking" : ""));
    return true;
  }
  bool onDisplayMultiChoice(ConversationInstance*, const ConversationBlock*) override
  {
    calls.emplace_back("choices");
    return true;
  }
  bool onMultiChoiceHighlighted(ConversationInstance*, int32_t p_Index) override
  {
    calls.push_back("highlighted " + std::to_string(p_Index));
    return true;
  }
  // Adds " in state" when the conversation state is already on top of the stack. The tests expect
  // the plain "started", which pins down that the callback comes before the state's push. The null
  // check covers a run without a state manager.
  void onConversationStarted(ConversationInstance*) override
  {
    const Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
    calls.push_back(std::string("started") +
                    (states != nullptr && states->getTopGameStateName() == Name32(ConversationGameState::kName) ? " in state" : ""));
  }
  void onConversationFinished(ConversationInstance*) override { calls.emplace_back("ended"); }
  void onConversationStopped(ConversationInstance*) override { calls.emplace_back("stopped"); }
  void onUnhandledEvent() override {}
  // Returns the prepared answer. Null leaves the decision to the playback, which then takes the
  // block's own choice at the index.
  const ConversationSentence* onMultiChoiceActivated(ConversationInstance*, int32_t p_Index) override
  {
    calls.push_back("activated " + std::to_string(p_Index));
    return answer;
  }
  void onHideMultiChoice() override {}
  bool onKeyEvent(ConversationInstance*, uint32_t p_Key) override
  {
    calls.push_back("key " + std::to_string(p_Key));
    return true;
  }
  bool onInputPushed(ConversationInstance*, Name32 p_Poll) override
  {
    calls.push_back("poll " + std::string(p_Poll.getString().c_str()));
    return true;
  }
  bool onInputAction(ConversationInstance*, Name32 p_Action) override
  {
    calls.push_back("action " + std::string(p_Action.getString().c_str()));
    return true;
  }
  bool onInputDeviceChanged(ConversationInstance*, uint32_t p_Kind) override
  {
    calls.push_back("device " + std::to_string(p_Kind));
    return true;
  }
  // Counted apart from the calls, because an entry for each update would make the recorded order
  // depend on how often a test steps the manager.
  void onUpdate(ConversationInstance*, float) override { ++updates; }
  void onConversationSuspended(ConversationInstance*) override { calls.emplace_back("suspended"); }
  void onConversationResumed() override { calls.emplace_back("resumed"); }
  // Lets a test decide whether the conversation state may hand actions to this listener.
  bool handlesNextInputActions() override { return takesActions; }

  // The calls in the order they came. Tests compare the whole list, or look at its front or back,
  // so a new entry in a callback above changes what they expect.
  std::vector<std::string> calls;
  // Not owned. It points into the sentences of a conversation, so it has to be set anew for each
  // conversation and not used after the manager is cleared.
  const ConversationSentence* answer = nullptr;
  bool takesActions = true;
  bool talkingWhileShown = false;
  uint32_t updates = 0u;
};

class ConversationPlaybackTest : public ::testing::Test
{
protected:
  // The main level has to be set before the partner is added to it. The partner's name is the one
  // the JSON gives as speaker, which is how a sentence finds its TalkComponent.
  void SetUp() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("talk_level"))));
    partner = Ptr<GameObject>(new GameObject(Name32("npc_mara")));
    // Kept as a raw pointer for the checks. The component is handed to the partner through a Ptr,
    // and the fixture holds the partner for the whole test.
    talk = new TalkComponent();
    partner->addComponent(Ptr<GameObjectComponent>(talk));
    LevelManager::getInstance()->getMainLevel()->addObject(partner);
    ConversationInstance::setListener(&listener);
  }
  // Order matters: conversations are stopped while the listener is still set, so their last
  // callbacks reach a living object. The listener is then taken out before the fixture destroys
  // it, and the shared manager and level are emptied for the next test.
  void TearDown() override
  {
    ConversationManager::stopAllConversations();
    ConversationInstance::setListener(nullptr);
    ConversationManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }

  // Loads the JSON and starts the conversation in it, which must be named "talk". The load is
  // checked with EXPECT because a gtest ASSERT can't be used in a function that returns a value.
  ConversationInstance* start(const char* p_Json)
  {
    rapidjson::Document document;
    document.Parse(p_Json);
    EXPECT_TRUE(ConversationManager::getInstance()->createFrom(document));
    return ConversationManager::getInstance()->startConversation(Name32("talk"));
  }

  // Members are built in this order and destroyed in reverse, so the world is there before the
  // state manager and outlives it, the listener and the partner.
  World world;
  GameStateManager states;
  RecordingListener listener;
  Ptr<GameObject> partner;
  TalkComponent* talk = nullptr;
};

// The first speaker is the fixture's partner. The second, "nobody", matches no object in the
// level, so its sentence comes without a TalkComponent. Each sentence lasts one second, so an
// update of 1.0 moves on by exactly one.
const char* const kTwoLines = R"({"conversations": [{"name": "talk", "blocks": [{"sentences": [
    {"speaker": "npc_mara", "text": "hello", "seconds": 1}, {"speaker": "nobody", "text": "again", "seconds": 1}]}]}]})";

TEST_F(ConversationPlaybackTest, SpeakerTalksThroughItsTalkComponent)
{
  ConversationInstance* instance = start(kTwoLines);
  ASSERT_NE(instance, nullptr);
  // No update has run yet: starting the conversation already shows the first sentence and starts
  // the talk.
  EXPECT_TRUE(talk->isTalking());
  EXPECT_TRUE(listener.talkingWhileShown);
  // Uses up the one second of "hello". The next sentence belongs to nobody in the level, so the
  // partner must be silent from here on.
  ConversationManager::getInstance()->update(1.0f);
  EXPECT_FALSE(talk->isTalking());
  ConversationManager::getInstance()->update(1.0f);
  // The talk starts before its sentence is shown, which is why the listener could see the speaker
  // talking. At the end the order is the other way round: the sentence finishes first, then the
  // talk. "again" has no talk entries since it has no component.
  const std::vector<std::string> expected = {"started", "talk started", "sentence hello by talker", "finished hello",
                                             "talk finished", "sentence again", "finished again", "ended"};
  EXPECT_EQ(listener.calls, expected);
}

TEST_F(ConversationPlaybackTest, StoppingEndsTheTalk)
{
  start(kTwoLines);
  ConversationManager::stopAllConversations();
  EXPECT_FALSE(talk->isTalking());
  EXPECT_EQ(listener.calls.back(), "stopped");
  // The talk is closed just before the conversation reports its stop. No "finished hello" stands
  // between the two, as a stopped sentence does not count as finished.
  EXPECT_EQ(listener.calls[listener.calls.size() - 2u], "talk finished");
}

// A screen conversation holds the game in the conversation state from its start to its end,
// and the state hands the player's input to the listener.
TEST_F(ConversationPlaybackTest, ScreenConversationHoldsTheStateAndHandsInputOn)
{
  // The sentence has no speaker, so no talk entries mix with the input entries checked below.
  ConversationInstance* instance = start(R"({"conversations": [{"name": "talk", "screen": true, "blocks": [
      {"sentences": [{"text": "hello", "seconds": 1}]}]}]})");
  ASSERT_NE(instance, nullptr);
  // What started the conversation may still pop the state it runs in before the state's push.
  EXPECT_EQ(listener.calls.front(), "started");
  // The push is only requested at this point. The state manager carries it out in its own update,
  // here with a step of 0 seconds.
  EXPECT_EQ(states.getTopGameState(), nullptr);
  states.update(0.0f);
  GameState* top = states.getTopGameState();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getName(), Name32(ConversationGameState::kName));

  struct Case
  {
    // When true, the skip action reaches the listener and is the first entry. When false, the
    // state declines the action, the listener hears nothing of it, and the first entry is the poll
    // that follows.
    bool takesActions;
    const char* heard;
  };
  const Case cases[] = {{true, "action sentence_skip"}, {false, "poll move"}};
  for (const Case& test : cases)
  {
    listener.takesActions = test.takesActions;
    listener.calls.clear();
    // The state's result tells whether the action was taken, so it follows the listener's setting,
    // while the poll and the device change get through in both cases.
    EXPECT_EQ(top->onInputAction(Name32("sentence_skip"), 0u, 1.0f), test.takesActions);
    EXPECT_TRUE(top->onInputPushed(Name32("move"), 1.0f));
    EXPECT_TRUE(top->onInputDeviceChanged(2u));
    EXPECT_EQ(listener.calls.front(), test.heard) << test.takesActions;
    EXPECT_EQ(listener.calls.back(), "device 2");
  }
  // Keys come in through the manager and not through the state, and go to the listener as long as
  // a conversation plays.
  EXPECT_TRUE(ConversationManager::getInstance()->onKeyEvent(57u));
  EXPECT_EQ(listener.calls.back(), "key 57");

  ConversationManager::getInstance()->update(1.0f);
  EXPECT_EQ(listener.calls.back(), "ended");
  // The state leaves the stack as the conversation ends, without another update of the state
  // manager. Starting waits for that update, ending does not.
  EXPECT_EQ(states.getTopGameState(), nullptr);
  EXPECT_FALSE(ConversationManager::getInstance()->onKeyEvent(57u)) << "no conversation: no listener call";
}

// A menu that starts a screen conversation and closes at once leaves the conversation over the
// world; a conversation over before the state manager's update leaves the stack as it was.
TEST_F(ConversationPlaybackTest, ScreenConversationFromAClosingMenuPlaysOverTheWorld)
{
  const Name32 worldState("TalkWorld");
  const Name32 menuState("TalkMenu");
  const Name32 conversationState(ConversationGameState::kName);
  for (const Name32& name : {worldState, menuState})
  {
    // A plain GameState is registered under each test name first, since createGameState needs a
    // factory for the name it is given.
    GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<GameState>(name));
    states.createGameState(name);
  }
  struct Case
  {
    const char* name;
    bool menuCloses;
    bool stoppedBeforeUpdate;
    // The expected stack from bottom to top. In the first case TalkWorld and TalkMenu are pushed,
    // the menu is popped, and the update then puts the conversation state straight on TalkWorld.
    std::vector<Name32> stack;
  } cases[] = {
      {"the menu closes", true, false, {worldState, conversationState}},
      {"the menu stays", false, false, {worldState, menuState, conversationState}},
      {"the conversation is stopped first", true, true, {worldState}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty stack, whatever the one before it left there.
    states.popAllGameStates();
    states.pushGameState(worldState);
    states.pushGameState(menuState);
    ASSERT_NE(start(R"({"conversations": [{"name": "talk", "screen": true, "blocks": [
        {"sentences": [{"text": "hello", "seconds": 1}]}]}]})"),
              nullptr);
    // The pop comes after the start but before the update, so it has to hit the menu. Had the
    // start pushed its state at once, the pop would remove the conversation state instead and
    // leave the menu.
    if (c.menuCloses)
      states.popGameState(true);
    // The push is still waiting here. Stopping has to withdraw it, or the update below would put
    // up a state for a conversation that is over.
    if (c.stoppedBeforeUpdate)
      ConversationManager::stopAllConversations();
    states.update(0.0f);
    std::vector<Name32> stack;
    for (const GameState* state : states.getStack())
      stack.push_back(state->getName());
    EXPECT_EQ(stack, c.stack);
    // Needed in the cases where the conversation still plays, so that its state and its data are
    // gone before the next case loads the same name.
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
  }
  states.popAllGameStates();
}

// The highlighted choice is taken: the listener's answer, else the block's choice at the index.
TEST_F(ConversationPlaybackTest, CurrentChoiceIsTheHighlightedOne)
{
  // Block 0 holds the choices. "c0" leads to block 1 with "after0", "c1" to block 2 with "after1",
  // so the sentence shown next tells which choice was taken.
  const char* json = R"({"conversations": [{"name": "talk", "blocks": [
      {"choices": true, "sentences": [{"text": "c0", "target": 1}, {"text": "c1", "target": 2}]},
      {"sentences": [{"text": "after0", "seconds": 1}]}, {"sentences": [{"text": "after1", "seconds": 1}]}]}]})";
  struct Case
  {
    int32_t highlighted;
    bool listenerAnswers;
    const char* shown;
  };
  // Without a highlight the listener is not asked; an index past the choices takes nothing.
  const Case cases[] = {{-1, false, "highlighted -1"}, {1, false, "sentence after1"}, {0, false, "sentence after0"},
                        {0, true, "sentence after1"}, {5, false, "activated 5"}};
  for (const Case& test : cases)
  {
    ConversationInstance* instance = start(json);
    // Set after the start, because the answer points into the conversation loaded for this case.
    listener.answer = test.listenerAnswers ? &instance->getConversation().blocks[0].sentences[1] : nullptr;
    instance->setMultiChoiceHighlighted(test.highlighted);
    EXPECT_EQ(listener.calls.back(), "highlighted " + std::to_string(test.highlighted));
    instance->activateCurrentMultiChoiceElement();
    EXPECT_EQ(listener.calls.back(), test.shown) << test.highlighted << " " << test.listenerAnswers;
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
  }
}

TEST_F(ConversationPlaybackTest, SuspendedConversationStandsStill)
{
  ConversationInstance* instance = start(kTwoLines);
  instance->suspend();
  // The second call has to change nothing; the count at the end expects a single "suspended".
  instance->suspend();
  const uint32_t updates = listener.updates;
  // Five seconds would run through both one-second sentences, so staying on index 0 shows that no
  // time passed at all.
  ConversationManager::getInstance()->update(5.0f);
  EXPECT_EQ(listener.updates, updates);
  EXPECT_EQ(instance->getSentenceIndex(), 0u);
  ConversationManager::getInstance()->resumeAll();
  // One second after resuming is just enough for the first sentence. Index 1 shows that the five
  // seconds spent suspended were not made up for.
  ConversationManager::getInstance()->update(1.0f);
  EXPECT_EQ(instance->getSentenceIndex(), 1u);
  EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "suspended"), 1);
  EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "resumed"), 1);
}

// The level action: refused without a Talk component or a known conversation; with an event the
// conversation starts when the event fires, and not again while it plays.
TEST_F(ConversationPlaybackTest, LevelActionStartsTheConversationOnItsEvent)
{
  rapidjson::Document conversations;
  conversations.Parse(kTwoLines);
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(conversations));
  // Has no components, which is all the first refusal needs, so it isn't added to the level.
  Ptr<GameObject> mute(new GameObject(Name32("mute")));
  struct Case
  {
    GameObject* object;
    const char* entry;
    bool accepted;
    // The exact text given back on a refusal. It stays empty when the entry is accepted.
    const char* reason;
  };
  const Case cases[] = {
    {mute.get(), R"({"conversation": "talk"})", false, "the object has no Talk component"},
    {partner.get(), R"({"conversation": "nothing"})", false, "no conversation 'nothing'"},
    {partner.get(), R"({"conversation": "talk", "event": 3})", false, "the \"event\" is not a name"},
    {partner.get(), R"({"conversation": "talk", "event": "StartTalk"})", true, ""},
  };
  for (const Case& test : cases)
  {
    rapidjson::Document entry;
    entry.Parse(test.entry);
    String reason;
    EXPECT_EQ(ConversationManager::runStartConversationAction(*test.object, entry, reason), test.accepted) << test.entry;
    EXPECT_EQ(std::string(reason.c_str()), test.reason) << test.entry;
  }
  // The three refused entries started nothing, and the accepted one is only waiting for its event.
  EXPECT_EQ(ConversationManager::getInstance()->getPlayingCount(), 0u);
  partner->fireEvent(Name32("StartTalk"), nullptr);
  // The second event comes while the conversation plays and must not start it over, so one
  // conversation and one "started" remain.
  partner->fireEvent(Name32("StartTalk"), nullptr);
  EXPECT_EQ(ConversationManager::getInstance()->getPlayingCount(), 1u);
  EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "started"), 1);
}
} // namespace
