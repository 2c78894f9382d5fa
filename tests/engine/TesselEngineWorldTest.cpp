/*
 * Drives world objects through their public calls and checks what can be read back: trigger events
 * and records, derived activity, component lookup, property text, actor state, clocks, passive
 * skills and rumble. The tests build their own objects and levels on the spot, with a small helper
 * for an object carrying a trigger. The level, clock and skill managers and the timer are shared
 * by the whole process, so state set in one test stays for the next. For that reason the tests put
 * the main level, the clocks and the skills back to empty at their end, while the timer is
 * compared with its own earlier count.
 */
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselCoreTriggerComponent.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;

namespace
{
// Event sink bound by address, so a counter has to live as long as the object it listens to may
// still fire.
struct Counter
{
  int calls = 0;
  bool onEvent(EventArgs&)
  {
    ++calls;
    return false;
  }
};

Ptr<GameObject> objectWithTrigger(const char* p_Name)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  object->addComponent(Ptr<GameObjectComponent>(new TriggerComponent()));
  return object;
}

TEST(EngineWorld, MutedObjectsFireNothing)
{
  Ptr<GameObject> object = objectWithTrigger("door");
  Counter counter;
  object->connect(TriggerComponent::EventTriggerUpdated, EventHandler::bind<&Counter::onEvent>(&counter));
  auto* trigger = object->findComponent<TriggerComponent>();

  // Even an update that is given no object fires the event once, which makes the count a plain
  // tally of unmuted updates: 1, still 1 while muted, then 2.
  trigger->update(nullptr);
  EXPECT_EQ(counter.calls, 1);
  object->setMuted(true);
  // Muted, the trigger still takes in who stands inside it.
  Ptr<GameObject> visitor(new GameObject(Name32("visitor")));
  trigger->update(visitor.get());
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(trigger->m_RecordedObjectName, Name32("visitor"));
  object->setMuted(false);
  trigger->update(nullptr);
  EXPECT_EQ(counter.calls, 2);
}

// An update records the object inside a switched-on area trigger: the one given, or the last of
// the main level's characters inside when none is given; other triggers and objects outside leave
// the record as it was.
TEST(EngineWorld, TriggerUpdatesRecordWhoIsInside)
{
  // The level has to be the main one, because an update without an object searches the main level
  // and not the level its trigger belongs to.
  Ptr<Level> level(new Level(Name32("trigger_level")));
  LevelManager::getInstance()->setMainLevel(level);
  Ptr<GameObject> object = objectWithTrigger("lift_entry");
  level->addObject(object);
  // The order of adding matters: with no object given, near_rider and last_rider are both inside
  // and the later one is recorded.
  for (const char* name : {"near_rider", "far_walker", "last_rider"})
  {
    Ptr<GameObject> character(new GameObject(Name32(name)));
    character->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    level->addObject(character);
  }
  // Inside, but no character: only given, it sets the trigger off.
  level->addObject(Ptr<GameObject>(new GameObject(Name32("crate"))));
  // The trigger and the other objects stay at their default place. An offset of 500 along x falls
  // outside the default area, while 60 along z is still inside it.
  level->getByName(Name32("far_walker"))->setWorldPosition(glm::vec3(500.0f, 0.0f, 0.0f));
  level->getByName(Name32("last_rider"))->setWorldPosition(glm::vec3(0.0f, 0.0f, 60.0f));
  struct Case
  {
    const char* label;
    uint32_t type;
    bool active;
    const char* given;
    const char* recorded;
  };
  // Types 1 and 5 act as area triggers here and type 2 does not. A row that expects "before" is
  // one where the update must leave the record alone.
  const Case cases[] = {
      {"every object of the level", 1u, true, nullptr, "last_rider"},
      {"the object given", 5u, true, "near_rider", "near_rider"},
      {"an object given that is no character", 1u, true, "crate", "crate"},
      {"an object outside", 1u, true, "far_walker", "before"},
      {"switched off", 1u, false, nullptr, "before"},
      {"not an area trigger", 2u, true, "near_rider", "before"},
  };
  auto* trigger = object->findComponent<TriggerComponent>();
  for (const Case& c : cases)
  {
    trigger->m_TriggerType = c.type;
    trigger->m_TriggerActive = c.active;
    // Written anew for each row, so that a name recorded by the previous row cannot pass for this
    // row's result.
    trigger->m_RecordedObjectName = Name32("before");
    trigger->update(c.given != nullptr ? level->getByName(Name32(c.given)) : nullptr);
    EXPECT_EQ(trigger->m_RecordedObjectName, Name32(c.recorded)) << c.label;
  }
  // The manager would otherwise hold on to this level, and later tests would search its
  // characters.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// An object's own flag is not enough: a child switched on under a parent that is off counts as
// inactive, and a child that is off stays so under an active parent.
TEST(EngineWorld, DerivedActiveNeedsEveryParent)
{
  struct Case
  {
    bool parent;
    bool child;
    bool derived;
  };
  for (const Case& testCase : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}})
  {
    Ptr<GameObject> parent(new GameObject(Name32("parent")));
    Ptr<GameObject> child(new GameObject(Name32("child")));
    parent->addChild(child);
    parent->setActive(testCase.parent);
    child->setActive(testCase.child);
    EXPECT_EQ(child->getDerivedActive(), testCase.derived) << testCase.parent << testCase.child;
  }
}

TEST(EngineWorld, ComponentArrayOfALevelReachesChildren)
{
  Ptr<Level> level(new Level(Name32("level")));
  Ptr<GameObject> room = objectWithTrigger("room");
  room->addChild(objectWithTrigger("closet"));
  level->addObject(room);
  level->addObject(Ptr<GameObject>(new GameObject(Name32("empty"))));
  level->addObject(objectWithTrigger("hall"));

  // The order is depth first: closet, a child of room, comes right after it and before hall, the
  // next object of the level. The object without a trigger leaves no gap or null entry.
  GameObjectManager::ComponentArray triggers = level->getGameObjectManager().getComponentArray(Name32(0xED27DAD8u));
  ASSERT_EQ(triggers.size(), 3u);
  EXPECT_EQ(triggers[0]->getGameObject()->getName(), Name32("room"));
  EXPECT_EQ(triggers[1]->getGameObject()->getName(), Name32("closet"));
  EXPECT_EQ(triggers[2]->getGameObject()->getName(), Name32("hall"));
  // A component type nobody in the level has gives an empty array.
  EXPECT_TRUE(level->getGameObjectManager().getComponentArray(Name32("Model")).empty());
}

TEST(EngineWorld, PropertyTextReachesFloatDynamicValues)
{
  struct Case
  {
    const char* text;
    bool set;
    float value;
  };
  // A trailing f is accepted, so "1.0f" reads as 1. Text that is no number is refused and the old
  // value, 4, stays.
  for (const Case& testCase : {Case{"1.0f", true, 1.0f}, Case{"2.5", true, 2.5f}, Case{"fast", false, 4.0f}})
  {
    GameObject player(Name32("player"));
    player.addDynamicValue(Name32("AttackSpeedMultiplier"), NonRTTIAny(4.0f, Name32::Blank));
    EXPECT_EQ(player.setPropertyValue(Name32("AttackSpeedMultiplier"), testCase.text), testCase.set) << testCase.text;
    EXPECT_FLOAT_EQ(player.getAny(Name32("AttackSpeedMultiplier")).getValue<float>(), testCase.value) << testCase.text;
  }
  // The value's type decides, not the text alone: an integer value refuses "1.0", and so does a
  // name that was never added.
  GameObject player(Name32("player"));
  player.addDynamicValue(Name32("Rank"), NonRTTIAny(3, Name32::Blank));
  EXPECT_FALSE(player.setPropertyValue(Name32("Rank"), "1.0"));
  EXPECT_FALSE(player.setPropertyValue(Name32("Missing"), "1.0"));
}

TEST(EngineWorld, ActorStateAndFlags)
{
  ActorControllerComponent actor;
  actor.activateSkill(Name32("dash"));
  actor.deactivateSkills(false);
  EXPECT_EQ(actor.getActiveSkillCount(), 0u);
  // The names are kept by position, so index 1 reads back the second one, "b".
  actor.setActorState(3u, Name32("a"), Name32("b"));
  EXPECT_EQ(actor.getActorStateName(1u), Name32("b"));
  // Flags are added and removed as bits: 0x24000 without 0x4000 leaves 0x20000.
  actor.addActorFlags(0x4000u | 0x20000u);
  actor.removeActorFlags(0x4000u);
  EXPECT_EQ(actor.getActorFlags(), 0x20000u);
}

TEST(EngineWorld, SharedClocksAndTheTimer)
{
  ClockManager* clocks = ClockManager::getInstance();
  Clock* clock = clocks->createClock(Name32("game"));
  // Creating a clock under a taken name hands back the existing one, while a lookup never creates.
  EXPECT_EQ(clocks->createClock(Name32("game")), clock);
  EXPECT_EQ(clocks->getClock(Name32("other")), nullptr);
  clock->setSpeedMultiplier(0.5f);
  // Advancing scales by the multiplier in force: 2 seconds at 0.5 add 1 second.
  clock->advance(2.0f);
  EXPECT_DOUBLE_EQ(clock->getTime(), 1.0);
  clocks->clear();

  // Other tests may have updated the shared timer already, so the count is checked relative to its
  // present value. The frame time may be zero when two updates fall close together.
  const uint64_t updates = Timer::getInstance()->getUpdateCount();
  Timer::getInstance()->update();
  EXPECT_EQ(Timer::getInstance()->getUpdateCount(), updates + 1u);
  EXPECT_GE(Timer::getInstance()->getFrameSeconds(), 0.0f);
}

TEST(EngineWorld, PassiveSkillsAreDeletedPerOwner)
{
  GameObject hero(Name32("hero"));
  GameObject foe(Name32("foe"));
  SkillManager* skills = SkillManager::getInstance();
  skills->addPassiveSkillInstance(&hero, Name32("regen"));
  skills->addPassiveSkillInstance(&hero, Name32("armor"));
  // The foe has a skill of the same name as the hero, which shows that deletion goes by owner and
  // not by skill name.
  skills->addPassiveSkillInstance(&foe, Name32("regen"));
  skills->deletePassiveSkillInstances(&hero);
  EXPECT_EQ(skills->getPassiveSkillInstanceCount(&hero), 0u);
  EXPECT_EQ(skills->getPassiveSkillInstanceCount(&foe), 1u);
  // The owners are locals and end with this test, so their entries must not remain in the shared
  // manager.
  skills->clear();
}

TEST(EngineWorld, RumbleCountsItsChanges)
{
  Next::InputSystem input;
  input.setRumbleEnabled(true);
  // Rumble starts out enabled, so switching it on again is no change and is not counted. Off and
  // on again then make 2.
  EXPECT_EQ(input.getRumbleChangeCount(), 0u);
  input.setRumbleEnabled(false);
  input.setRumbleEnabled(true);
  EXPECT_TRUE(input.isRumbleEnabled());
  EXPECT_EQ(input.getRumbleChangeCount(), 2u);
}
} // namespace
