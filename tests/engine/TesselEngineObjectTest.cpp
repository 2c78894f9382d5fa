/*
 * Exercises the core object model: events fired at once or queued, properties and components
 * looked up by name or type, and property arrays built from descriptions. The event tests bind
 * small listener structs to an object, fire at it and compare what the listeners recorded. Order
 * across several listeners shows in one log that they reach through a file-level pointer, so a
 * test sets that pointer before firing and clears it at the end. Global handlers and the event
 * queue outlive a single test, so a test that uses them has to leave them empty.
 */
#include "TesselCoreAIComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectEventQueue.h"
#include "TesselCoreProperty.h"
#include "TesselCorePropertyArray.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;

namespace
{
// Keeps its own record of calls, so it shows what one handler received; order between handlers
// needs OrderedListener.
struct Listener
{
  std::vector<std::string> calls;
  bool consume = false;
  std::string label;

  bool onEvent(EventArgs& p_Args)
  {
    std::string call = label;
    // The type is checked before the downcast, since plain EventArgs carry no value. The payload
    // is read as a Name32, so this listener suits only events that send one: label "hint" with
    // payload JumpHint is recorded as "hint:JumpHint".
    if (p_Args.getType() == EventArgs::kTypeAny)
      call += ":" + std::string(static_cast<AnyEventArgs&>(p_Args).getValue().getValue<Name32>().c_str());
    calls.push_back(call);
    return consume;
  }
};

// Points at a vector local to the running test, so it must be set before an OrderedListener is
// called and reset before that vector goes out of scope.
std::vector<std::string>* s_Log = nullptr;

// Several of these write to the one log, which makes the order of their calls visible. Returning
// consume as true ends the event's delivery.
struct OrderedListener
{
  std::string label;
  bool consume = false;
  bool onEvent(EventArgs&)
  {
    s_Log->push_back(label);
    return consume;
  }
};
} // namespace

TEST(ObjectEventTest, FiredEventsReachOwnThenGlobalHandlersByPriority)
{
  std::vector<std::string> log;
  s_Log = &log;
  Object player(Name32("Player"));
  OrderedListener own{"own"};
  OrderedListener ownHigh{"ownHigh"};
  OrderedListener global{"global"};
  Name32 event("EventPlayerSpotted");
  // The handler holds the listener's address, so the listener must live as long as anything can
  // still fire at it. "own" is connected before "ownHigh", so the expected order can come only
  // from the priorities 0 and 5, not from the order of connection.
  player.connect(event, EventHandler::bind<&OrderedListener::onEvent>(&own), 0u);
  player.connect(event, EventHandler::bind<&OrderedListener::onEvent>(&ownHigh), 5u);
  Object::Connect(event, EventHandler::bind<&OrderedListener::onEvent>(&global), 0u, false, false, nullptr);

  EXPECT_FALSE(player.fireEvent(event, new EventArgs(&player, Name32::Blank, 0u)));
  EXPECT_EQ(log, (std::vector<std::string>{"ownHigh", "own", "global"}));

  // Another object's event reaches only the global handler; other event names nobody.
  Object other;
  log.clear();
  other.fireEvent(event, nullptr);
  other.fireEvent(Name32("EventSomethingElse"), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"global"}));

  // A consuming handler stops the event.
  log.clear();
  ownHigh.consume = true;
  // With ownHigh consuming, neither the object's other handler nor the global one runs, and
  // fireEvent returns true to say so.
  EXPECT_TRUE(player.fireEvent(event, nullptr));
  EXPECT_EQ(log, (std::vector<std::string>{"ownHigh"}));

  // The global connection does not belong to player and would outlast this test, leaving a handler
  // that points at a dead local. A newly bound handler with the same method and listener is enough
  // to identify the connection.
  Object::Disconnect(event, EventHandler::bind<&OrderedListener::onEvent>(&global));
  player.disconnect(event, EventHandler::bind<&OrderedListener::onEvent>(&ownHigh));
  log.clear();
  player.fireEvent(event, nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"own"}));
  s_Log = nullptr;
}

TEST(ObjectEventTest, ArgumentsCarryTheirPayloadAndConnectionsDisconnect)
{
  Object hud;
  Listener listener{{}, false, "hint"};
  Name32 event("EventShowTutorialHint");
  Ptr<Object::Connection> connection = hud.connect(event, EventHandler::bind<&Listener::onEvent>(&listener));
  hud.fireEvent(event, new AnyEventArgs(&hud, NonRTTIAny(Name32("JumpHint"), Name32::Blank)));
  ObjectEventArgs objectArgs(&hud, nullptr, 0u);
  EXPECT_EQ(objectArgs.getType(), EventArgs::kTypeObject);

  // Disconnects through the handle that connect returned, without naming the event or handler
  // again. The second event must add nothing, so calls still holds the single entry.
  connection->disconnect();
  EXPECT_FALSE(connection->isConnected());
  hud.fireEvent(event, nullptr);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"hint:JumpHint"}));
}

// A queued event reaches its object's handlers once its delay has passed on the frame clock, with
// the arguments it was queued with; an object that goes away first takes its events with it, and
// an event queued by a handler waits for the next frame.
TEST(ObjectEventTest, QueuedEventsFireOnceTheirDelayHasPassedOnObjectsStillThere)
{
  // The queue is shared by all objects, so an event left by an earlier test would upset the counts
  // below.
  ASSERT_EQ(ObjectEventQueue::getPendingCount(), 0u);
  std::vector<std::string> log;
  s_Log = &log;
  GameObject door(Name32("Door"));
  OrderedListener opened{"opened"};
  const Name32 openEvent("EventDoorOpened");
  door.connect(openEvent, EventHandler::bind<&OrderedListener::onEvent>(&opened), 0u);
  Listener hinted{{}, false, "hint"};
  const Name32 hintEvent("EventShowTutorialHint");
  door.connect(hintEvent, EventHandler::bind<&Listener::onEvent>(&hinted), 0u);

  door.queueEvent(openEvent, nullptr, 0.1f);
  door.queueEvent(hintEvent, new AnyEventArgs(&door, NonRTTIAny(Name32("DoorHint"), Name32::Blank)), 0.0f);
  EXPECT_EQ(door.getQueuedEvents().size(), 2u);
  EXPECT_TRUE(log.empty()) << "queued, not fired";

  struct Step
  {
    float seconds;
    uint32_t fired;
  };
  // The hint has no delay and fires in the first step. The door's event waits for 0.1 s: the clock
  // reads 0.05, then 0.09, and passes it at 0.11 in the third step. The last long step shows that
  // a delivered event does not fire again.
  for (const Step& step : {Step{0.05f, 1u}, Step{0.04f, 0u}, Step{0.02f, 1u}, Step{1.0f, 0u}})
    EXPECT_EQ(ObjectEventQueue::deliver(step.seconds), step.fired) << "after " << step.seconds << " s";
  EXPECT_EQ(log, (std::vector<std::string>{"opened"}));
  EXPECT_EQ(hinted.calls, (std::vector<std::string>{"hint:DoorHint"}));

  // Gone before its event is due: nothing fires and its arguments are freed.
  {
    auto gone = std::make_unique<GameObject>(Name32("Crate"));
    gone->connect(openEvent, EventHandler::bind<&OrderedListener::onEvent>(&opened), 0u);
    gone->queueEvent(openEvent, new EventArgs(gone.get(), Name32::Blank, 0u), 0.0f);
  }
  EXPECT_EQ(ObjectEventQueue::getPendingCount(), 0u);
  EXPECT_EQ(ObjectEventQueue::deliver(0.016f), 0u);

  // A handler that destroys another object with a due event, and one that queues again.
  struct Destroyer
  {
    // Points to the test's owning pointer rather than to the object, so the handler can destroy
    // the object and the test can see the pointer become null.
    std::unique_ptr<GameObject>* victim = nullptr;
    GameObject* requeueOn = nullptr;
    bool onEvent(EventArgs&)
    {
      victim->reset();
      requeueOn->queueEvent(Name32("EventDoorOpened"), nullptr, 0.0f);
      return false;
    }
  };
  auto victim = std::make_unique<GameObject>(Name32("Lift"));
  victim->connect(openEvent, EventHandler::bind<&OrderedListener::onEvent>(&opened), 0u);
  Destroyer destroyer{&victim, &door};
  const Name32 breakEvent("EventDoorBroken");
  door.connect(breakEvent, EventHandler::bind<&Destroyer::onEvent>(&destroyer), 0u);
  // Queued ahead of the Lift's event, so that the Lift is destroyed while its own event is due in
  // the same delivery. The count of 1 below covers this event alone: the Lift's is dropped and the
  // one queued by the handler has to wait, although its delay is zero.
  door.queueEvent(breakEvent, nullptr, 0.0f);
  victim->queueEvent(openEvent, nullptr, 0.0f);
  log.clear();
  EXPECT_EQ(ObjectEventQueue::deliver(0.016f), 1u);
  EXPECT_EQ(victim, nullptr);
  EXPECT_TRUE(log.empty()) << "the destroyed object's due event stays unfired";
  EXPECT_EQ(ObjectEventQueue::deliver(0.016f), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"opened"})) << "the event queued by the handler fires a frame later";
  EXPECT_EQ(ObjectEventQueue::getPendingCount(), 0u);
  s_Log = nullptr;
}

namespace
{
// A minimal object with one property, whose setter and getter are reached through the property
// system.
class Door : public Object
{
public:
  void setOpen(bool p_Open) { open = p_Open; }
  bool getOpen() const { return open; }
  void addPropertiesToList(PropertyList& p_List) const override
  {
    // The base class adds its properties first; without this call, a Door would list only its own.
    Object::addPropertiesToList(p_List);
    p_List.push_back(PropertyEntry{&ms_Open, 0u});
  }

  bool open = false;
  // Static, so one descriptor serves every Door and the list can hold its address. Lookups return
  // that same address, which the test compares.
  static GenericProperty<Door, bool> ms_Open;
};
GenericProperty<Door, bool> Door::ms_Open(Name32("Open"), &Door::setOpen, &Door::getOpen);
} // namespace

TEST(ObjectPropertyTest, PropertiesAreFoundByName)
{
  Door door;
  EXPECT_EQ(door.findProperty(Name32("Open")), &Door::ms_Open);
  EXPECT_EQ(door.findProperty(Name32("Closed")), nullptr);
  EXPECT_TRUE(door.setPropertyValue(Name32("Open"), "true"));
  EXPECT_TRUE(door.open);
  EXPECT_EQ(door.getPropertyValue(Name32("Open")), "true");
  // The value is passed with a blank type name and is still accepted, while reading it back gives
  // the type name Bool.
  EXPECT_TRUE(door.setAny(Name32("Open"), NonRTTIAny(false, Name32::Blank)));
  EXPECT_FALSE(door.open);
  EXPECT_EQ(door.getAny(Name32("Open")).getTypeName(), Name32("Bool"));
  EXPECT_FALSE(door.setPropertyValue(Name32("Closed"), "true"));
  EXPECT_TRUE(door.getAny(Name32("Closed")).empty());
}

TEST(GameObjectTest, ComponentsAreFoundByTypeAndByName)
{
  // Later counts are compared with this starting value, so allocations made elsewhere before the
  // test do not matter.
  uint64_t before = getCategoryLiveAllocationCount(23u);
  // Declared outside the block so that it outlives the player and can show that a weak pointer
  // does not keep the component alive.
  WeakPtr<CharacterStatsComponent> kept;
  {
    GameObject player(Name32("Player"));
    Ptr<GameObjectComponent> stats(new CharacterStatsComponent());
    stats->setName(Name32("PlayerStats"));
    player.addComponent(stats);
    player.addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    EXPECT_EQ(getCategoryLiveAllocationCount(23u), before + 2u);

    WeakPtr<CharacterStatsComponent> found = player.getComponent<CharacterStatsComponent>();
    ASSERT_TRUE(found.isValid());
    EXPECT_EQ(found.getLive(), stats.get());
    EXPECT_EQ(found->getGameObject(), &player);
    // The three references are the local stats, the one the player holds and the weak pointer
    // found; the total counts weak references too.
    EXPECT_EQ(stats.counts->getTotal(), 3);

    // A failed lookup leaves no reference behind.
    EXPECT_FALSE(player.getComponent<AIComponent>().isValid());
    EXPECT_EQ(stats.counts->getTotal(), 3);
    EXPECT_EQ(player.getComponentByName(Name32("PlayerStats")).getLive(), stats.get());
    EXPECT_FALSE(player.getComponentByName(Name32("Nobody")).isValid());
    // The type name belongs to the class and is separate from the name PlayerStats given to this
    // one instance.
    EXPECT_EQ(CharacterStatsComponent::getComponentTypeName(), Name32("CharacterStats"));
    kept = found;
  }
  // The game object took its components with it; the weak pointer sees that.
  EXPECT_FALSE(kept.isValid());
  EXPECT_EQ(getCategoryLiveAllocationCount(23u), before);
}

TEST(ShapeTest, ComponentsAreFoundByTypeName)
{
  Tessel::UI3D::Shape shape(Name32("HealthBar"));
  auto* text = new Tessel::UI3D::TextComponent();
  // The test does not delete text after handing it over. Adding it also sets the link back to the
  // shape, checked below.
  shape.addComponent(text);
  EXPECT_EQ(shape.getComponentByName<Tessel::UI3D::TextComponent>(), text);
  EXPECT_EQ(shape.getComponentByName<Tessel::UI3D::ImageComponent>(), nullptr);
  EXPECT_EQ(text->getShape(), &shape);
}

namespace
{
// Plain data for one element; Upgrade copies its level from here and back.
class UpgradeDesc : public PropertyArrayElementDesc
{
public:
  int level = 0;
};

class Upgrade : public PropertyArrayElement
{
public:
  void initFromDescription(const PropertyArrayElementDesc* p_Desc) override
  {
    // The cast is unchecked, so an Upgrade array must be filled only from an array of UpgradeDesc.
    level = static_cast<const UpgradeDesc*>(p_Desc)->level;
  }
  void saveToDescription(PropertyArrayElementDesc* p_Desc) const override
  {
    static_cast<UpgradeDesc*>(p_Desc)->level = level;
  }
  int level = 0;
};
} // namespace

TEST(PropertyArrayTest, ElementsFollowTheirDescriptionsInOrder)
{
  GenericPropertyArrayDesc<UpgradeDesc> desc(Name32("Upgrades"));
  // The levels are deliberately out of order, so an array that sorted its elements would fail the
  // checks on index 0 and 2.
  for (int level : {3, 1, 2})
    static_cast<UpgradeDesc*>(desc.addElementDesc())->level = level;

  GenericPropertyArray<Upgrade> upgrades(Name32("Upgrades"));
  upgrades.initFromDescription(desc);
  ASSERT_EQ(upgrades.getElementsCount(), 3u);
  EXPECT_EQ(static_cast<Upgrade*>(upgrades.getElement(0))->level, 3);
  EXPECT_EQ(static_cast<Upgrade*>(upgrades.getElement(2))->level, 2);
  EXPECT_EQ(upgrades.getElement(3), nullptr);

  // Changing the middle element from 1 to 9 shows that saving reads the live elements, not the
  // description they came from, and keeps their positions.
  static_cast<Upgrade*>(upgrades.getElement(1))->level = 9;
  GenericPropertyArrayDesc<UpgradeDesc> saved(Name32("Upgrades"));
  upgrades.saveToDescription(saved);
  ASSERT_EQ(saved.getElementDescsCount(), 3u);
  EXPECT_EQ(static_cast<UpgradeDesc*>(saved.getElementDesc(1))->level, 9);
  saved.setToDefault();
  EXPECT_EQ(saved.getElementDescsCount(), 0u);
}
