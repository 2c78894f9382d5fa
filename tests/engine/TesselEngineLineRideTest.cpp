// Lines, the level objects that carry actors across what no walk crosses (lifts and exo lines),
// as the engine serves the AI riders: a navigation link a line makes, the walk that ends where
// its way boards the line and tells the rider's behaviour which line, the line's entry triggers
// that the characters coming into them set off, and the timed action sequence that enters the
// rider's ride state and starts its ride.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreProperty.h"
#include "TesselCoreTimedActionSequenceData.h"
#include "TesselCoreTriggerComponent.h"
#include "TesselEngineLevelContentFixture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace TesselEngineTest
{
namespace
{
constexpr float kFrame = 1.0f / 30.0f;
const Name32 kExoLineHolder(0x248F1001u);
const Name32 kNearEnd(0x609AB6EEu);

// Four discs in a row along +z; a line joins the second to the third, walks join the others. A
// table link without a line, or one naming a node the level lacks, is left out.
const char* const kLineField = R"({"objects": [], "navigation": {
  "nodes": [{"position": [0, 0, 0], "radius": 150}, {"position": [0, 0, 400], "radius": 150},
            {"position": [0, 0, 1200], "radius": 150}, {"position": [0, 0, 1600], "radius": 150}],
  "links": [[0, 1], {"nodes": [1, 2], "line": "field_line"}, [2, 3], {"nodes": [0, 3]}, {"nodes": [0, 9], "line": "x"}]}})";

// What the rider's behaviour heard of its lines, and the walk it may start when told of one.
class RiderData : public AIBehaviorData
{
public:
  void addPropertiesToList(PropertyList& p_List) const override
  {
    AIBehaviorData::addPropertiesToList(p_List);
    static GenericProperty<RiderData, uint32_t> s_Mood(Name32("Mood"), &RiderData::setMood, &RiderData::getMood);
    p_List.push_back(PropertyEntry{&s_Mood, reinterpret_cast<uintptr_t>(this)});
  }
  void setMood(uint32_t p_Mood) { mood = p_Mood; }
  uint32_t getMood() const { return mood; }
  uint32_t mood = 0u;
  std::vector<Name32> linesHeard;
};

class RiderBehavior : public AIBehavior
{
public:
  RiderBehavior() : AIBehavior(nullptr) {}
  AIBehaviorData* createAIBehaviorData(AIComponent*) const override { return new RiderData(); }
  void getEventList(AIEventList& p_List) const override { p_List.add(ActorControllerComponent::EventWaitForLine); }
  bool onEvent(AIComponent* p_Component, AIBehaviorData* p_Data, EventArgs& p_Args) override
  {
    const auto* args = dynamic_cast<const AnyEventArgs*>(&p_Args);
    const Name32* line = args != nullptr && args->getValue().typeName == Name32("ObjectName") ? args->getValue().getPointer<Name32>()
                                                                                             : nullptr;
    static_cast<RiderData*>(p_Data)->linesHeard.push_back(line != nullptr ? *line : Name32::Blank);
    if (walkOnTo != nullptr)
      p_Component->getGameObject()->findComponent<ActorControllerComponent>()->moveTo(*walkOnTo, 200.0f, false, -1.0f);
    return false;
  }
  const glm::vec3* walkOnTo = nullptr;
};

// The game's ride: whom it carries along which line, and which way.
class RideModule : public ApplicationModule
{
public:
  RideModule() : ApplicationModule(Name32("line_rides")) {}
  void startExoLineRide(GameObject* p_Rider, GameObject* p_Line, bool p_Reverse) override
  {
    rides.push_back({p_Rider, p_Line, p_Reverse});
  }
  struct Ride
  {
    GameObject* rider;
    GameObject* line;
    bool reverse;
  };
  std::vector<Ride> rides;
};

class StandInAILines : public LevelContentFixture
{
protected:
  StandInAILines() { TimedActionSequenceManager::getInstance()->clear(); }
  ~StandInAILines() override { TimedActionSequenceManager::getInstance()->clear(); }

  Level& level() const { return *LevelManager::getInstance()->getMainLevel(); }
  // A character of the level: a body that moves in it, its actor controller and, with a
  // behaviour, its AI.
  Ptr<GameObject> character(const char* p_Name, const glm::vec3& p_Position, AIBehavior* p_Behavior = nullptr)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    if (p_Behavior != nullptr)
      object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    object->setWorldPosition(p_Position);
    level().addObject(object);
    if (p_Behavior != nullptr)
      EXPECT_TRUE(object->findComponent<AIComponent>()->startBehavior(p_Behavior));
    return object;
  }
  // The level's frame as the application runs it: the AI, then the actors.
  void frames(uint32_t p_Count) const
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
    {
      level().updateAI(kFrame);
      level().updateActors(kFrame);
    }
  }
};

std::vector<glm::vec3> pointsOf(const PathFinderPath& p_Path)
{
  std::vector<glm::vec3> points;
  for (uint32_t i = 0u; i < p_Path.getPointCount(); ++i)
    points.push_back(p_Path.getPoint(i));
  return points;
}
} // namespace

// A way across the line ends at the node where the line is boarded and names the line, in either
// direction; a way that needs no line goes to its goal. Walks alone never cross it.
TEST_F(StandInAILines, AWayAcrossALineEndsWhereTheLineIsBoarded)
{
  root.writeLevel("line_field", kLineField);
  const std::vector<std::string> reports = load("line_field");
  EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                          [](const std::string& p_Report) { return p_Report.find("navigation link") != std::string::npos; }),
            2) << "the table without a line and the one naming no node of the level";
  PathFinder* finder = PathFinder::getInstance();
  const struct
  {
    const char* what;
    glm::vec3 from;
    glm::vec3 to;
    std::vector<glm::vec3> points;
    Name32 line;
  } cases[] = {
      {"over the line", glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f, 0.0f, 1650.0f),
       {glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f, 0.0f, 400.0f)}, Name32("field_line")},
      {"back over the line", glm::vec3(0.0f, 0.0f, 1650.0f), glm::vec3(0.0f),
       {glm::vec3(0.0f, 0.0f, 1650.0f), glm::vec3(0.0f, 0.0f, 1200.0f)}, Name32("field_line")},
      {"from the boarding disc", glm::vec3(0.0f, 0.0f, 420.0f), glm::vec3(0.0f, 0.0f, 1250.0f),
       {glm::vec3(0.0f, 0.0f, 420.0f), glm::vec3(0.0f, 0.0f, 400.0f)}, Name32("field_line")},
      {"a walk on one side", glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f, 0.0f, 450.0f),
       {glm::vec3(0.0f, 0.0f, -50.0f), glm::vec3(0.0f, 0.0f, 450.0f)}, Name32::Blank},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::shared_ptr<PathFinderPath> path = finder->requestPath(c.from, c.to);
    finder->processRequests();
    ASSERT_TRUE(path->isValid());
    EXPECT_EQ(pointsOf(*path), c.points);
    EXPECT_EQ(path->getLineName(), c.line);
    EXPECT_EQ(path->getTargetPosition(), c.to) << "the goal stays the way's";
  }
  EXPECT_FALSE(finder->isReachable(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1600.0f))) << "no walk crosses the line";
  EXPECT_TRUE(finder->isReachable(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 400.0f)));
}

// A walk over the line stops where the line is boarded: the rider's behaviour hears which line,
// the line is the next link of the rider's way and gives the transport kind (an exo line is
// designated as the rider's exo line), and a walk the behaviour did not replace ends there.
TEST_F(StandInAILines, AWalkThatComesToItsLineTellsTheRiderAndEndsThere)
{
  root.writeLevel("line_field", kLineField);
  load("line_field");
  const glm::vec3 onward(0.0f, 0.0f, 100.0f);
  const struct
  {
    const char* what;
    bool exoLine;
    bool walksOn;
  } cases[] = {{"an exo line", true, false}, {"a lift", false, false}, {"an exo line, the behaviour walks on", true, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Ptr<GameObject> line(new GameObject(Name32("field_line")));
    if (c.exoLine)
      line->addChild(Ptr<GameObject>(new GameObject(kExoLineHolder)));
    level().addObject(line);
    RiderBehavior behavior;
    behavior.walkOnTo = c.walksOn ? &onward : nullptr;
    Ptr<GameObject> rider = character("field_rider", glm::vec3(0.0f, 0.0f, -50.0f), &behavior);
    uint32_t fired = 0u;
    Ptr<Object::Connection> heard = rider->connect(ActorControllerComponent::EventWaitForLine,
                                                   EventHandler(&fired, [](void* p_Count, EventArgs&) {
                                                     ++*static_cast<uint32_t*>(p_Count);
                                                     return false;
                                                   }));
    ActorControllerComponent* actor = rider->findComponent<ActorControllerComponent>();
    actor->moveTo(glm::vec3(0.0f, 0.0f, 1600.0f), 300.0f, false, -1.0f);
    frames(90);
    const auto* data = static_cast<const RiderData*>(rider->findComponent<AIComponent>()->getAIBehaviorData());
    EXPECT_EQ(data->linesHeard, std::vector<Name32>{Name32("field_line")});
    EXPECT_EQ(fired, 1u);
    EXPECT_EQ(actor->m_NextLinkName, Name32("field_line"));
    EXPECT_EQ(actor->m_TransportKind, c.exoLine ? ActorControllerComponent::kTransportExoLine : ActorControllerComponent::kTransportLift);
    EXPECT_EQ(actor->getExoLineName(), c.exoLine ? Name32("field_line") : Name32::Blank);
    if (c.walksOn)
    {
      EXPECT_NEAR(rider->getWorldPosition().z, onward.z, 50.0f) << "the behaviour's walk took over";
    }
    else
    {
      EXPECT_FALSE(actor->m_PathFollowing.active);
      EXPECT_EQ(actor->getActorState(), 0u);
      EXPECT_EQ(actor->m_MovementMode, 8u) << "given up, not arrived";
      EXPECT_NEAR(rider->getWorldPosition().z, 400.0f, 1e-3f) << "it stands where the line is boarded";
    }
    heard->disconnect();
    rider->findComponent<AIComponent>()->stopBehavior(false);
    level().removeObject(rider->getName());
    level().removeObject(line->getName());
  }
}

// A line's entry (a part below the line that is also one of the level's objects) is set off by each
// character that comes into it: the character fires the entry's event, itself the sender and the
// entry the event's object, and the entry becomes its last (transportation) trigger. Staying
// inside, a switched-off entry and a rider on its way set off nothing; an entry switched on again
// is set off by one still inside.
TEST_F(StandInAILines, ALinesEntryIsSetOffByTheCharactersThatComeIntoIt)
{
  root.writeLevel("line_entries", R"({"objects": [
    {"name": "entry_line", "position": [0, 0, 0], "children": [{"name": "0x248F1001", "position": [0, 0, 500],
      "children": [{"name": "0x609AB6EE", "position": [0, 0, 500], "components": ["Trigger"], "levelObject": true,
        "settings": {"Trigger": {"Radius": "60", "EnterEvent": "board_line", "Transportation": "true"}}}]}]},
    {"name": "entry_gate", "position": [0, 0, 0], "children": [{"name": "entry_gate_area", "position": [300, 0, 0],
      "components": ["Trigger"], "settings": {"Trigger": {"Radius": "60", "EnterEvent": "pass_gate"}}}]}]})");
  EXPECT_EQ(load("line_entries"), std::vector<std::string>{});
  GameObject* entry = level().getByName(kNearEnd);
  ASSERT_NE(entry, nullptr) << "the entry is one of the level's objects too";
  EXPECT_EQ(entry->getParent(), level().getByName(Name32("entry_line"))->getChildByName(kExoLineHolder));
  EXPECT_EQ(entry->getWorldPosition(), glm::vec3(0.0f, 0.0f, 500.0f));
  EXPECT_EQ(level().getByName(Name32("entry_gate_area")), nullptr) << "a part of its own object only";
  TriggerComponent* trigger = entry->findComponent<TriggerComponent>();
  ASSERT_NE(trigger, nullptr);
  Ptr<GameObject> walker = character("entry_walker", glm::vec3(0.0f));
  ActorControllerComponent* actor = walker->findComponent<ActorControllerComponent>();
  struct Heard
  {
    std::string event;
    std::vector<std::string>* events;
  };
  std::vector<std::string> events;
  Heard boarding{"board_line", &events};
  Heard passing{"pass_gate", &events};
  const auto listen = [](Heard& p_Heard) {
    return Object::Connect(Name32(p_Heard.event.c_str()), EventHandler(&p_Heard, [](void* p_Listener, EventArgs& p_Args) {
                             const auto* heard = static_cast<Heard*>(p_Listener);
                             const auto* args = dynamic_cast<const ObjectEventArgs*>(&p_Args);
                             const auto* sender = dynamic_cast<const GameObject*>(p_Args.getSender());
                             heard->events->push_back(
                                 heard->event + " from " + (sender != nullptr ? sender->getName().getString().c_str() : "-") + " at " +
                                 (args != nullptr && args->getObject() != nullptr ? args->getObject()->getName().getString().c_str() : "-"));
                             return false;
                           }),
                           0u, false, false, nullptr);
  };
  Ptr<Object::Connection> board = listen(boarding);
  Ptr<Object::Connection> gate = listen(passing);
  const struct
  {
    const char* what;
    glm::vec3 at;
    bool riding;
    int active;  // -1 leaves the entry as it is, 0 off, 1 off and on again
    std::vector<std::string> events;
  } steps[] = {
      {"outside", glm::vec3(0.0f, 0.0f, 400.0f), false, -1, {}},
      {"into the entry", glm::vec3(0.0f, 0.0f, 450.0f), false, -1, {"board_line from entry_walker at 0x609AB6EE"}},
      {"inside still", glm::vec3(0.0f, 0.0f, 500.0f), false, -1, {}},
      {"switched on again", glm::vec3(0.0f, 0.0f, 500.0f), false, 1, {"board_line from entry_walker at 0x609AB6EE"}},
      {"out", glm::vec3(0.0f, 0.0f, 700.0f), false, -1, {}},
      {"in while it is off", glm::vec3(0.0f, 0.0f, 500.0f), false, 0, {}},
      {"out, on again", glm::vec3(0.0f, 0.0f, 700.0f), false, 1, {}},
      {"through it on a ride", glm::vec3(0.0f, 0.0f, 500.0f), true, -1, {}},
      {"into the gate", glm::vec3(300.0f, 0.0f, 0.0f), false, -1, {"pass_gate from entry_walker at entry_gate_area"}},
  };
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.what);
    events.clear();
    walker->setWorldPosition(step.at);
    actor->m_RidingExoLine = step.riding;
    if (step.active == 0)
      trigger->setTriggerActive(false);
    // The entry is switched off and on again while the character stands where it now is.
    if (step.active == 1)
    {
      level().updateActors(0.0f);
      events.clear();
      trigger->setTriggerActive(false);
      trigger->setTriggerActive(true);
    }
    level().updateActors(0.0f);
    EXPECT_EQ(events, step.events);
  }
  EXPECT_EQ(actor->m_LastTriggerObjectName, Name32("entry_gate_area"));
  EXPECT_EQ(actor->getLastTransportationTriggerName(), kNearEnd) << "the gate carries no one";
  board->disconnect();
  gate->disconnect();
}

// The sequences a rider plays as it takes the line: one writes the rider's AI data from text,
// another starts the ride of the exo line the rider designates, forwards or backwards, through
// the game; a player takes the cable itself, and a rider without a line is reported.
TEST_F(StandInAILines, ARidersSequenceSetsItsAIDataAndStartsItsRide)
{
  root.writeLevel("line_rides", R"({"objects": [{"name": "ride_line", "children": [{"name": "0x248F1001"}]}]})");
  load("line_rides");
  rapidjson::Document document;
  document.Parse(R"({"sequences": [
    {"name": "ride_on", "length": 0.5, "actions": [{"time": 0.0, "aiData": {"Mood": "3"}, "exoLineRide": "forward"}]},
    {"name": "ride_back", "length": 0.5, "actions": [{"time": 0.0, "exoLineRide": "backward"}]},
    {"name": "ride_mood_off", "length": 0.5, "actions": [{"time": 0.0, "aiData": {"Temper": "3"}}]},
    {"name": "ride_sideways", "actions": [{"exoLineRide": "sideways"}]},
    {"name": "ride_no_table", "actions": [{"aiData": "Mood"}]},
    {"name": "ride_number", "actions": [{"aiData": {"Mood": 3}}]},
    {"name": "ride_empty", "actions": [{"aiData": {}}]}]})");
  ASSERT_FALSE(document.HasParseError());
  std::vector<std::string> reports;
  auto previous = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  EXPECT_EQ(TimedActionSequenceData::load(document, "line_rides.bin"), 3u);
  EXPECT_EQ(reports.size(), 4u) << "each malformed sequence is named";
  auto* application = new Application();
  auto* module = new RideModule();
  application->setApplicationModule(module);
  RiderBehavior behavior;
  Ptr<GameObject> rider = character("ride_rider", glm::vec3(0.0f), &behavior);
  Ptr<GameObject> walker = character("ride_walker", glm::vec3(0.0f));
  Ptr<GameObject> player = character("ride_player", glm::vec3(0.0f));
  application->setPlayer(0u, player);
  Ptr<GameObject> lost = character("ride_lost", glm::vec3(0.0f));
  for (GameObject* designating : {rider.get(), walker.get(), player.get()})
    designating->findComponent<ActorControllerComponent>()->setExoLineName(Name32("ride_line"));
  GameObject* line = level().getByName(Name32("ride_line"));
  const struct
  {
    const char* what;
    const char* sequence;
    GameObject* on;
    size_t rides;
    bool reverse;
    uint32_t mood;
    size_t reported;
  } cases[] = {
      {"an AI rider takes the line", "ride_on", rider.get(), 1u, false, 3u, 0u},
      {"a character without AI rides back", "ride_back", walker.get(), 1u, true, 3u, 0u},
      {"a player", "ride_on", player.get(), 0u, false, 3u, 0u},
      {"a rider without a line", "ride_back", lost.get(), 0u, false, 3u, 1u},
      {"a property its data lacks", "ride_mood_off", rider.get(), 0u, false, 3u, 1u},
  };
  const auto* data = static_cast<const RiderData*>(rider->findComponent<AIComponent>()->getAIBehaviorData());
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    module->rides.clear();
    reports.clear();
    TimedActionSequenceManager::getInstance()->playActionSequence(Name32(c.sequence), c.on, 0u);
    ASSERT_EQ(module->rides.size(), c.rides);
    if (c.rides == 1u)
    {
      EXPECT_EQ(module->rides[0].rider, c.on);
      EXPECT_EQ(module->rides[0].line, line);
      EXPECT_EQ(module->rides[0].reverse, c.reverse);
    }
    EXPECT_EQ(data->mood, c.mood);
    EXPECT_EQ(reports.size(), c.reported);
  }
  LogManager::getDefaultLog()->setListener(previous);
  rider->findComponent<AIComponent>()->stopBehavior(false);
  delete application;
}
} // namespace TesselEngineTest
