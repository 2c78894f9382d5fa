// The level objects that raise the world's events: trigger volumes a player walks into, the
// event an interaction's use raises, a talk partner's conversation on the use, and the event
// that follows a fade-out over time.
#include "TesselCoreApplication.h"
#include "TesselCoreConversation.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreTriggerVolume.h"

#include "TesselEngineDataRoot.h"

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// What a handler heard: "<event> <sender> <object> [<value>]" per event.
struct Heard
{
  // One entry per event, in the order heard. The tests compare the whole vector, so an event too
  // many, one too few or a wrong order fails them.
  std::vector<std::string> lines;
  // Static because the handler is built from a plain receiver pointer and this function; p_Heard
  // is that pointer and is cast back below. The line starts with the sender's name, and "-" stands
  // for a sender or object that is absent.
  static bool onEvent(void* p_Heard, EventArgs& p_Args)
  {
    std::ostringstream line;
    line << (p_Args.getSender() != nullptr ? p_Args.getSender()->getName().getString().c_str() : "-");
    const auto* withObject = dynamic_cast<const ObjectEventArgs*>(&p_Args);
    line << " " << (withObject != nullptr && withObject->getObject() != nullptr ? withObject->getObject()->getName().getString().c_str() : "-");
    // A value arrives in one of two argument types: together with the event's object, or alone. An
    // event that matches neither cast carries no value, and its line ends after the object.
    const auto* objectValue = dynamic_cast<const ObjectAnyEventArgs*>(&p_Args);
    const auto* valueOnly = dynamic_cast<const AnyEventArgs*>(&p_Args);
    if (objectValue != nullptr || valueOnly != nullptr)
    {
      const Tessel::Foundation::NonRTTIAny& value = objectValue != nullptr ? objectValue->getValue() : valueOnly->getValue();
      // The held type's name is compared before the value is read, so getValue is called only with
      // the type the value holds. A Name32 goes by the type name "ObjectName" here, and it is
      // written as hex because a name given by its hash has no text to compare.
      if (value.getTypeName() == Name32("Vector2"))
        line << " vec2 " << value.getValue<glm::vec2>().x << " " << value.getValue<glm::vec2>().y;
      else if (value.getTypeName() == Name32("Vector3"))
        line << " vec3 " << value.getValue<glm::vec3>().x << " " << value.getValue<glm::vec3>().y << " " << value.getValue<glm::vec3>().z;
      else if (value.getTypeName() == Name32("String"))
        line << " string " << value.getValue<String>().c_str();
      else if (value.getTypeName() == Name32("ObjectName"))
        line << " name " << value.getValue<Name32>().toHexString().c_str();
      else
        line << " other";
    }
    static_cast<Heard*>(p_Heard)->lines.push_back(line.str());
    return false;
  }
};

// Runs each test with a hero as player 0 and with the default log's entries collected in m_Log.
// GoogleTest builds a new fixture for each test, so components added to the hero and collected log
// lines do not carry over to the next one.
class StandInTrigger : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The listener captures this fixture, so it must not outlive it: setListener hands back the
    // one it replaces, and TearDown puts that one back.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Log.push_back(std::string(p_Entry.text.c_str()));
    });
    m_Application.setPlayer(0u, m_Hero);
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    m_Application.setPlayer(0u, Ptr<GameObject>());
  }
  // Counts log entries, not occurrences: an entry that holds the text twice counts once. The
  // entries add up over the whole test, so a later check also covers what earlier steps logged.
  size_t countLog(const std::string& p_Part) const
  {
    size_t count = 0u;
    for (const std::string& line : m_Log)
      count += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return count;
  }

  // Declared before the application, so the temporary data root is built first and destroyed after
  // it.
  Tessel::Testing::TemporaryDataRoot m_Data;
  Application m_Application;
  Ptr<GameObject> m_Hero{new GameObject(Name32("char_hero"))};
  Log::Listener m_PreviousListener;
  std::vector<std::string> m_Log;
};

// A volume fires its event on the named object as the player walks in, with the sender, the
// event's object and the value its data gives.
TEST_F(StandInTrigger, APlayerWalkingInFiresTheVolumesEvent)
{
  const std::string objects = R"("objects": [{"name": "gate", "children": [{"name": "latch"}]}, {"name": "warden"}])";
  // Spans x 50 to 150, y -100 to 100 and z -50 to 50. The walk of the box never entered misses it
  // on one axis at a time: x 40, then z 60, then y 120.
  const std::string box = R"("box": {"centre": [100, 0, 0], "halfExtents": [50, 100, 50]})";
  const struct Case
  {
    const char* what;
    // One entry of the level's "triggers" array as JSON text; it is spliced into the level file
    // below.
    std::string trigger;
    // Where the hero stands at each update. For the sphere at z 300 with radius 80, (0, 0, 219) is
    // 81 away and outside, and (50, 0, 250) is about 71 away and inside. The corner case (70, 0,
    // 230) is within 80 on each axis but about 99 away, so a test by bounding box would wrongly
    // fire.
    std::vector<glm::vec3> walk;
    // The expected lines. With no "sender" in the data the event's object is also its sender,
    // hence "gate gate"; with "valueOnly" the object is dropped from the arguments and reads "-".
    std::vector<std::string> heard;
  } cases[] = {
      {"a box entered", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate"})",
       {{0, 0, 0}, {90, 0, 0}, {110, 0, 10}}, {"gate gate"}},
      {"a box never entered", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate"})",
       {{0, 0, 0}, {40, 0, 0}, {100, 0, 60}, {100, 120, 0}}, {}},
      {"a sphere entered", R"({"name": "v", "sphere": {"centre": [0, 0, 300], "radius": 80}, "event": "EventPing", "object": "gate"})",
       {{0, 0, 0}, {0, 0, 219}, {50, 0, 250}}, {"gate gate"}},
      {"a sphere's corner is outside", R"({"name": "v", "sphere": {"centre": [0, 0, 300], "radius": 80}, "event": "EventPing", "object": "gate"})",
       {{70, 0, 230}}, {}},
      {"entered twice fires twice", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate"})",
       {{100, 0, 0}, {100, 0, 0}, {0, 0, 0}, {100, 0, 0}}, {"gate gate", "gate gate"}},
      {"once-only fires once", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "once": true})",
       {{100, 0, 0}, {0, 0, 0}, {100, 0, 0}}, {"gate gate"}},
      {"a named sender", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "sender": "warden"})",
       {{100, 0, 0}}, {"warden gate"}},
      {"a child by its path", "{\"name\": \"v\", " + box + R"(, "event": "0x2A2A2A2A", "object": "gate/latch"})",
       {{100, 0, 0}}, {"latch latch"}},
      {"a vec2", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "value": {"vec2": [1.5, -2]}})",
       {{100, 0, 0}}, {"gate gate vec2 1.5 -2"}},
      {"a vec3", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "value": {"vec3": [0.3, 2, 0.7]}})",
       {{100, 0, 0}}, {"gate gate vec3 0.3 2 0.7"}},
      {"a string", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "value": {"string": "EventOver:0.3:5"}})",
       {{100, 0, 0}}, {"gate gate string EventOver:0.3:5"}},
      {"a name", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "value": {"name": "0x0000002A"}})",
       {{100, 0, 0}}, {"gate gate name 0x0000002A"}},
      {"a value alone", "{\"name\": \"v\", " + box + R"(, "event": "EventPing", "object": "gate", "sender": "warden", "value": {"name": "0x0000002A"}, "valueOnly": true})",
       {{100, 0, 0}}, {"warden - name 0x0000002A"}},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    // A new name for each case, so each level reads its own file.
    const std::string levelName = "trigger_case_" + std::to_string(index++);
    m_Data.writeLevel(levelName.c_str(), "{" + objects + ", \"triggers\": [" + c.trigger + "]}");
    Ptr<Level> level(new Level(Name32(levelName.c_str())));
    Heard heard;
    // The same handler value goes to Connect and to Disconnect, which identifies the connection by
    // it.
    const EventHandler handler(&heard, &Heard::onEvent);
    Object::Connect(Name32("EventPing"), handler, 0u, false, false, nullptr);
    // The case of the child by its path gives its event as a hash in text, "0x2A2A2A2A", which has
    // to arrive as this name.
    Object::Connect(Name32(0x2A2A2A2Au), handler, 0u, false, false, nullptr);
    // The player stands aside while the level's content is placed.
    m_Hero->setWorldPosition(glm::vec3(-1000.0f, 0.0f, 0.0f));
    // The first update places the objects and reads the triggers. The hero is shared by the cases
    // and may have ended the last one at (100, 0, 0), inside the box, which is why it is moved
    // away first.
    LevelContent::update(*level, 0.016f);
    // Checked before the walk, because a volume that was left out would also fire nothing and let
    // the cases that expect silence pass.
    ASSERT_EQ(TriggerVolumes::get(*level).size(), 1u) << c.what;
    // Entry is judged from where the hero stands at an update, not from the way between two steps:
    // the straight line from (40, 0, 0) to (100, 0, 60) cuts through the box at (50, 0, 10), and
    // that case still expects no event.
    for (const glm::vec3& step : c.walk)
    {
      m_Hero->setWorldPosition(step);
      LevelContent::update(*level, 0.016f);
    }
    // The handler holds a bare pointer to this iteration's Heard, so both connections must go
    // before it leaves scope.
    Object::Disconnect(Name32("EventPing"), handler);
    Object::Disconnect(Name32(0x2A2A2A2Au), handler);
    EXPECT_EQ(heard.lines, c.heard) << c.what;
  }
  EXPECT_EQ(countLog("is not fired"), 0u);
}

// Each firing is kept with the frame and where the player stood, for the reports.
TEST_F(StandInTrigger, AFiringKeepsWhereThePlayerStood)
{
  m_Data.writeLevel("trigger_firing", R"({"objects": [{"name": "gate"}], "triggers": [
      {"name": "exit_volume", "sphere": {"centre": [0, 0, 500], "radius": 100}, "event": "EventLevelOut", "object": "gate"}]})");
  Ptr<Level> level(new Level(Name32("trigger_firing")));
  LevelContent::update(*level, 0.016f);
  // About 81 from the sphere's centre, within its radius of 100.
  m_Hero->setWorldPosition(glm::vec3(10.0f, 0.0f, 420.0f));
  LevelContent::update(*level, 0.016f);
  // The list is not tied to one level and may hold firings of earlier tests, so the newest entry
  // is read, and only once the list is known not to be empty.
  ASSERT_FALSE(TriggerVolumes::getFirings().empty());
  const TriggerVolumes::Firing& firing = TriggerVolumes::getFirings().back();
  EXPECT_EQ(firing.volume, Name32("exit_volume"));
  EXPECT_EQ(firing.event, Name32("EventLevelOut"));
  EXPECT_EQ(firing.player, Name32("char_hero"));
  EXPECT_EQ(firing.position, glm::vec3(10.0f, 0.0f, 420.0f));
  // Nothing here advances the application, so its count is still the one the firing saw; a firing
  // is numbered one past it.
  EXPECT_EQ(firing.frame, m_Application.getFrameCount() + 1u);
}

// A volume naming an object its level lacks says so as the player enters and fires nothing;
// malformed entries are left out with the reason, the sound ones still fire.
TEST_F(StandInTrigger, AMissingObjectFiresNothingAndBadEntriesAreLeftOut)
{
  // Of the 15 entries, 11 are malformed in themselves and are dropped on reading. The three "lost"
  // ones are well formed and stay, since their names are looked up only when the player enters;
  // with "sound" that makes the four volumes counted below.
  m_Data.writeLevel("trigger_bad", R"({"objects": [{"name": "gate"}], "triggers": [
      {"name": "lost", "box": {"centre": [0, 0, 0], "halfExtents": [10, 10, 10]}, "event": "EventPing", "object": "nobody"},
      {"name": "lost_sender", "box": {"centre": [0, 0, 0], "halfExtents": [10, 10, 10]}, "event": "EventPing", "object": "gate", "sender": "ghost"},
      {"name": "lost_child", "box": {"centre": [0, 0, 0], "halfExtents": [10, 10, 10]}, "event": "EventPing", "object": "gate/latch"},
      {"name": "no_shape", "event": "EventPing", "object": "gate"},
      {"name": "two_shapes", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "sphere": {"centre": [0, 0, 0], "radius": 1}, "event": "EventPing", "object": "gate"},
      {"name": "flat_box", "box": {"centre": [0, 0, 0], "halfExtents": [1, 0, 1]}, "event": "EventPing", "object": "gate"},
      {"name": "no_radius", "sphere": {"centre": [0, 0, 0], "radius": -1}, "event": "EventPing", "object": "gate"},
      {"name": "bad_event", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "0x12345", "object": "gate"},
      {"name": "no_object", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing"},
      {"name": "bad_value", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing", "object": "gate", "value": {"vec3": [1, 2]}},
      {"name": "bad_kind", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing", "object": "gate", "value": {"colour": "red"}},
      {"name": "lone_nothing", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing", "object": "gate", "valueOnly": true},
      {"name": "bad_once", "box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing", "object": "gate", "once": "yes"},
      {"box": {"centre": [0, 0, 0], "halfExtents": [1, 1, 1]}, "event": "EventPing", "object": "gate"},
      {"name": "sound", "box": {"centre": [0, 0, 0], "halfExtents": [10, 10, 10]}, "event": "EventPing", "object": "gate"}]})");
  Heard heard;
  const EventHandler handler(&heard, &Heard::onEvent);
  Object::Connect(Name32("EventPing"), handler, 0u, false, false, nullptr);
  // Away from the origin, where all the boxes stand, so that the first update reads the entries
  // without anyone entering.
  m_Hero->setWorldPosition(glm::vec3(-1000.0f, 0.0f, 0.0f));
  Ptr<Level> level(new Level(Name32("trigger_bad")));
  LevelContent::update(*level, 0.016f);
  EXPECT_EQ(TriggerVolumes::get(*level).size(), 4u);
  EXPECT_EQ(countLog("it is left out"), 11u);
  m_Hero->setWorldPosition(glm::vec3(0.0f));
  LevelContent::update(*level, 0.016f);
  Object::Disconnect(Name32("EventPing"), handler);
  EXPECT_EQ(heard.lines, std::vector<std::string>{"gate gate"});
  // The closing quote and " of" keep 'lost_sender' and 'lost_child' from matching as well.
  EXPECT_EQ(countLog("The trigger volume 'lost' of"), 1u);
  EXPECT_EQ(countLog("names no object 'nobody' of its level; its event 'EventPing' is not fired as 'char_hero' enters it"), 1u);
  EXPECT_EQ(countLog("names no object 'ghost'"), 1u);
  // The whole path is reported, although its first part, "gate", does exist.
  EXPECT_EQ(countLog("names no object 'gate/latch'"), 1u);
  // Still inside: nothing more, not even the reports.
  LevelContent::update(*level, 0.016f);
  EXPECT_EQ(countLog("is not fired"), 3u);
}

// An interaction's use raises the event its level block names on the interactor's object, the
// player as the sender, after the interaction's action; a talk partner so starts its
// conversation through the level's StartConversation action.
TEST_F(StandInTrigger, AnInteractionsUseRaisesItsEvent)
{
  m_Data.writeLevel("trigger_use", R"({"objects": [
      {"name": "crate", "components": ["Node", "Interaction"], "interaction": {"event": "EventPing"}},
      {"name": "plain", "components": ["Node", "Interaction"]},
      {"name": "numeric", "components": ["Node", "Interaction"], "interaction": {"event": 7}}]})");
  Ptr<Level> level(new Level(Name32("trigger_use")));
  // All three objects count as loaded: the number given as an event for 'numeric' costs it that
  // setting, not its place in the level.
  ASSERT_EQ(LevelContent::load(*level), 3u);
  Heard heard;
  const EventHandler handler(&heard, &Heard::onEvent);
  Object::Connect(Name32("EventPing"), handler, 0u, false, false, nullptr);
  auto* action = new PlayerActionComponent();
  m_Hero->addComponent(Ptr<GameObjectComponent>(action));
  for (const char* name : {"crate", "plain", "numeric", "crate"})
  {
    action->setMasterObject(level->getByName(Name32(name))->getComponent<InteractionComponent>());
    // The flag is true only for the second use of the crate: at the first one nothing has been
    // heard yet, and the other two names do not match. The crate's event is thus expected with
    // either value of the flag.
    action->performAction(150.0f, std::string(name) == "crate" && heard.lines.size() == 1u);
  }
  Object::Disconnect(Name32("EventPing"), handler);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"char_hero crate", "char_hero crate"})) << "the other interaction raises it too";
  EXPECT_EQ(countLog("The interaction settings of the level object 'numeric'"), 1u);
}

// Follows the whole chain: using the partner raises "StartTalk" on it, the level's action waiting
// for that event on that object runs, and the function registered for "StartConversation" starts
// "greeting".
TEST_F(StandInTrigger, ATalkPartnersUseStartsItsConversation)
{
  ConversationManager* conversations = ConversationManager::getInstance();
  // The manager is shared by the whole process, so it is emptied here for the instance counts
  // below to start from zero, and again at the end for the tests that follow.
  conversations->clear();
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "greeting", "sentences": [{"text": "0x00000001"}]}]})");
  ASSERT_TRUE(conversations->createFrom(document));
  ASSERT_NE(conversations->getByName(Name32("greeting")), nullptr);
  LevelContent::setActionRunner(Name32("StartConversation"), &ConversationManager::runStartConversationAction);
  // "StartTalk" stands here twice and must agree: once as the event the interaction raises, once
  // as the event the action waits for.
  m_Data.writeLevel("trigger_talk", R"({"objects": [
      {"name": "partner", "components": ["Node", "Talk", "Interaction"], "interaction": {"event": "StartTalk"}}],
    "actions": [{"object": "partner", "action": "StartConversation", "conversation": "greeting", "event": "StartTalk"}]})");
  Ptr<Level> level(new Level(Name32("trigger_talk")));
  ASSERT_EQ(LevelContent::load(*level), 1u);
  EXPECT_TRUE(conversations->getInstances().empty()) << "nothing starts before the player talks";
  auto* action = new PlayerActionComponent();
  m_Hero->addComponent(Ptr<GameObjectComponent>(action));
  action->setMasterObject(level->getByName(Name32("partner"))->getComponent<InteractionComponent>());
  action->performAction(150.0f, false);
  ASSERT_EQ(conversations->getInstances().size(), 1u);
  EXPECT_EQ(conversations->getInstances()[0].getConversation().name, Name32("greeting"));
  conversations->clear();
}

// Adds nothing to GameState; it gives the manager a top state, whose name then shows up as the
// sender of the fade's event.
class WaitingState : public GameState
{
public:
  explicit WaitingState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
};

// A fade-out over time fires the event that follows it on the top state once, as it ends; a
// fade-out at once, a fade-in, and a fade-out another fade takes over fire nothing.
TEST_F(StandInTrigger, AFadeOutsEndRaisesItsEventOnce)
{
  // Registered under the name that createGameState asks for next, so this has to come first.
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<WaitingState>(Name32("Waiting")));
  GameStateManager states;
  states.createGameState(Name32("Waiting"));
  ASSERT_TRUE(states.pushGameState(Name32("Waiting")));
  Heard heard;
  const EventHandler handler(&heard, &Heard::onEvent);
  Object::Connect(GameStateManager::EventFadeOutOver, handler, 0u, false, false, nullptr);
  states.fadeOut(0.0f, Name32::Blank);
  states.update(0.5f);
  states.fadeIn(1.0f, Name32::Blank);
  // Two seconds in all, twice the fade-in's length, so its end is well past when the silence is
  // checked.
  for (int frame = 0; frame < 4; ++frame)
    states.update(0.5f);
  EXPECT_TRUE(heard.lines.empty());
  states.fadeOut(1.0f, Name32::Blank);
  states.update(0.5f);
  states.fadeIn(0.5f, Name32::Blank);
  // One second since the fade-out began, which is when its event would have come had the fade-in
  // not replaced it.
  states.update(0.5f);
  EXPECT_TRUE(heard.lines.empty()) << "a fade-in took the plate over";
  states.fadeOut(1.0f, Name32::Blank);
  states.update(0.6f);
  EXPECT_TRUE(heard.lines.empty()) << "not over yet";
  // The first of these brings the fade-out to 1.2 of its 1.0 seconds and ends it; the other two
  // would show an event that is raised again on later updates.
  states.update(0.6f);
  states.update(0.6f);
  states.update(0.6f);
  Object::Disconnect(GameStateManager::EventFadeOutOver, handler);
  // The state is the sender, and the event carries neither an object nor a value.
  EXPECT_EQ(heard.lines, std::vector<std::string>{"Waiting -"});
  states.popAllGameStates();
  states.destroyAllGameStates();
}
} // namespace
