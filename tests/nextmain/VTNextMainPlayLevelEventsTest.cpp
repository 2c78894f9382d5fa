// What the level events and the safe zone tell the online layer: the next level's data asked
// for before a change, the level's online data applied after it (not offline), the respawn
// data asked for in a safe zone, the drone's HUD marker hidden before a level change, and the
// loot lit around a respawned player.

#include "online/VTMasterserverTestSupport.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTOnlinePlayerMessages.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
using namespace ActionStateTest;
namespace VTMasterserverConnection = Vantrel::VTMasterserverConnection;

TEST(NextMainPlayWorldEvent, ALevelChangeAsksForTheNextLevelsDataAndAppliesItsOnlineData)
{
  const struct
  {
    const char* label;
    const char* next;
    bool offline;
    size_t requests;
    // Counts whether the loaded level's online data was applied. It differs from the requests only
    // offline, where the data is asked for but not used.
    uint32_t applied;
  } cases[] = {
      {"to a gameplay level", "harbour", false, 1u, 1u},
      {"offline", "harbour", true, 1u, 0u},
      {"to the loading level", "loading_level", false, 0u, 0u},
  };
  for (const auto& c : cases)
  {
    World world;
    world.module->setOffline(c.offline);
    Vantrel::Testing::settleClient();
    // Created after the client has settled, so it holds only the requests made from here on.
    Vantrel::Testing::MasterserverRequestLog log;
    // Both flags are static and are raised by hand to show that the level change lowers them.
    Vantrel::PlayerMessages::ms_PanelActive = true;
    Vantrel::PlayerMessages::ms_ConfirmStep = true;
    // The next level with the player and the module's corpse spawn point.
    Ptr<Level> next(new Level(Name32(c.next)));
    // The player has to be in the next level before the change, as the handlers run while that
    // level becomes the main one.
    next->addObject(world.player);
    Ptr<GameObject> corpseSpawn(new GameObject(Name32("spawnpoint_online_corpse")));
    auto* spawner = new SpawnPointComponent();
    spawner->setMaxSpawnCount(1u);
    corpseSpawn->addComponent(Ptr<GameObjectComponent>(spawner));
    next->addObject(corpseSpawn);
    Vantrel::PlayerCorpses::init();
    // This one call drives the whole case: the requests go out before the switch, and the online
    // data is applied after it.
    LevelManager::getInstance()->setMainLevel(next);
    // Stops the case on a wrong count, because last() is dereferenced below.
    ASSERT_EQ(log.count(Vantrel::kPacketLevelData0), c.requests) << c.label;
    EXPECT_EQ(log.count(Vantrel::kPacketLevelData1), c.requests) << c.label;
    EXPECT_EQ(log.count(Vantrel::kPacketLevelData2), c.requests) << c.label;
    if (c.requests > 0u)
    {
      EXPECT_EQ(log.last(Vantrel::kPacketLevelData0)->level(), Name32(c.next).getHash()) << c.label;
      EXPECT_EQ(log.last(Vantrel::kPacketLevelData0)->at<uint8_t>(5u), 0u) << c.label << ": no death report";
    }
    // Applying the loaded level's online data settles its level requests; one still waiting
    // holds back the next level's.
    log.requests.clear();
    VTMasterserverConnection::requestLevelData(Name32("harbour"), 0u, false, glm::vec3(0.0f), nullptr, false, false);
    // Online to a gameplay level, 1 request and 1 applied leave nothing waiting, so the new
    // request goes out. Offline, 1 request and 0 applied leave one waiting, which holds it back.
    // The loading level asked for nothing, so there the request goes out as well.
    EXPECT_EQ(log.count(Vantrel::kPacketLevelData0), c.requests > c.applied ? 0u : 1u) << c.label;
    // A gameplay level gets its own corpse object from the corpse spawn point, inactive until
    // a corpse is received for it.
    Tessel::Core::GameObject* corpse = Vantrel::PlayerCorpses::getCorpseObject();
    // The corpse object depends on the kind of level, not on being online: the offline case gets
    // one too, and the loading level does not.
    EXPECT_EQ(corpse != nullptr, c.requests > 0u) << c.label;
    if (corpse != nullptr)
      EXPECT_FALSE(corpse->isActive()) << c.label;
    EXPECT_FALSE(Vantrel::PlayerMessages::isPanelActive() || Vantrel::PlayerMessages::ms_ConfirmStep)
        << c.label << ": the message panel starts afresh";
    world.module->setOffline(false);
    Vantrel::Testing::settleClient();
  }
}

TEST(NextMainPlayWorldEvent, ALevelChangeHidesTheDroneMarkerWhileTheDroneLives)
{
  const struct
  {
    const char* label;
    bool droneKnown;
    bool aiAlive;
    const char* marker;
    float alpha;
  } cases[] = {
      {"a live drone", true, true, "drone_marker", 0.0f},
      {"no drone object", false, true, "drone_marker", 1.0f},
      {"the drone's AI gone", true, false, "drone_marker", 1.0f},
      {"a drone without a marker", true, true, nullptr, 1.0f},
  };
  for (const auto& c : cases)
  {
    World world;
    Tessel::UI3D::ShapeManager shapes;
    Tessel::UI3D::Shape& shown = *shapes.createShape(Name32("drone_marker"));
    // Fully visible at first, so that an alpha of 0 afterwards can only come from the handler.
    shown.setAlphaValue(1.0f);
    Vantrel::BaseDroneAIBehaviorData data;
    data.m_MarkerShape = ObjectID(c.marker);
    Ptr<GameObject> drone(new GameObject(Name32("char_drone_player")));
    auto* ai = new AIComponent();
    drone->addComponent(Ptr<GameObjectComponent>(ai));
    // The data lives on this stack frame, so the component has to let go of it again before the
    // case ends.
    ai->setAIBehaviorData(&data);
    // The state keeps the drone and its AI in two separate references, which is why a case can
    // lose one and still have the other.
    world.state->m_PlayerDrone = c.droneKnown ? drone.get() : nullptr;
    if (c.aiAlive)
      world.state->m_DroneRef = WeakPtr<AIComponent>(drone->getComponent<AIComponent>());
    Ptr<Level> next(new Level(Name32("harbour")));
    const MainLevelChangeEventArgs change(nullptr, LevelManager::getInstance()->getMainLevel(), next.get());
    // The handler is called directly with hand-made arguments, so the main level does not change
    // and nothing else reacts.
    world.state->onMainLevelAboutToChange(&change);
    EXPECT_FLOAT_EQ(shown.getAlphaValue(), c.alpha) << c.label;
    ai->setAIBehaviorData(nullptr);
    // The drone is declared after the world and so is destroyed before it. Clearing the references
    // keeps the state from holding a dead drone while the world is torn down.
    world.state->m_PlayerDrone = nullptr;
    world.state->m_DroneRef = nullptr;
  }
}

// Leaving for no level: a drone busy with something gives it up for its first custom state;
// an idle drone, or a change to another level, leaves it where it is.
TEST(NextMainPlayWorldEvent, LeavingForNoLevelSendsABusyDroneToItsFirstCustomState)
{
  using Vantrel::DroneState;
  const struct
  {
    const char* label;
    DroneState before;
    bool toNoLevel;
    DroneState after;
  } cases[] = {
      {"busy, to no level", DroneState::Attack, true, DroneState::Custom0},
      {"idle, to no level", DroneState::Idle, true, DroneState::Idle},
      {"busy, to another level", DroneState::Attack, false, DroneState::Attack},
  };
  for (const auto& c : cases)
  {
    World world;
    Vantrel::BaseDroneAIBehaviorDesc desc;
    // The behavior is built from this description, so it must be filled before the constructor
    // below reads it.
    desc.setToDefault();
    Vantrel::BaseDroneAIBehavior behavior(&desc);
    Ptr<GameObject> drone = world.makeCharacter("char_drone_player", glm::vec3(100.0f, 0.0f, 0.0f));
    drone->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    drone->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    auto* ai = new AIComponent();
    drone->addComponent(Ptr<GameObjectComponent>(ai));
    ASSERT_TRUE(ai->startBehavior(&behavior)) << c.label;
    // The behavior creates its own data when it starts, so the data can be fetched only after
    // that. The cast gives null if it is of another type.
    auto* data = dynamic_cast<Vantrel::BaseDroneAIBehaviorData*>(ai->getAIBehaviorData());
    ASSERT_NE(data, nullptr) << c.label;
    behavior.changeState(data, static_cast<uint8_t>(c.before), ai);
    // Makes sure the drone really entered the state, or an unchanged state at the end would prove
    // nothing.
    ASSERT_EQ(data->getState(), c.before) << c.label;
    world.state->m_PlayerDrone = drone.get();
    world.state->m_DroneRef = WeakPtr<AIComponent>(drone->getComponent<AIComponent>());
    Ptr<Level> next(new Level(Name32("harbour")));
    // A null next level is how the change event says that the game leaves for no level.
    const MainLevelChangeEventArgs change(nullptr, LevelManager::getInstance()->getMainLevel(), c.toNoLevel ? nullptr : next.get());
    world.state->onMainLevelAboutToChange(&change);
    EXPECT_EQ(data->getState(), c.after) << c.label;
    world.state->m_PlayerDrone = nullptr;
    world.state->m_DroneRef = nullptr;
    // The behavior and its description live on this stack frame, and AI threads may still be using
    // them. The behavior is stopped first, and then the pool is drained before they go out of
    // scope.
    ai->stopBehavior();
    Application::getAIThreadPool()->waitUntilIdle();
  }
}

TEST(NextMainPlayWorldEvent, TheSafeZoneAsksForTheRespawnDataAndThePadIsLookedForAgain)
{
  // Device 2 is the pad player here; device 1 stands for a player using something else.
  for (uint32_t device : {1u, 2u})
  {
    World world;
    Ptr<GameObject> zone(new GameObject(Name32("safe_zone")));
    world.input->setInputDeviceTypeUsedLast(device);
    Vantrel::Testing::settleClient();
    Vantrel::Testing::MasterserverRequestLog log;
    // Past the respawn request's limiter.
    Vantrel::Testing::advanceClientTimers(30.0f);
    // A pad plugged in since the state last asked: only a pad player has it looked for again.
    Win32InputDeviceHelper::reset();
    // Only the platform side learns of the pad. isConnected() keeps its earlier answer until the
    // helper looks again, and that shows whether the handler asked for it.
    Win32InputDeviceHelper::setPlatformConnected(1u, true);
    const ObjectEventArgs entered(zone.get(), zone.get(), 0u);
    world.state->onSafeZoneEntered(&entered);
    ASSERT_EQ(log.count(Vantrel::kPacketEnemyRespawnData), 1u);
    EXPECT_EQ(log.last(Vantrel::kPacketEnemyRespawnData)->level(), Name32("test_level").getHash());
    // Entering the zone requests the respawn data for both players, but the pad is found again
    // only for device 2.
    EXPECT_EQ(Win32InputDeviceHelper::isConnected(1u), device == 2u) << device;
    Vantrel::Testing::settleClient();
  }
  // The helper's state is static, so the simulated pad is removed for the tests that follow.
  Win32InputDeviceHelper::reset();
}

// The interactions performed on the objects a test watches: which object, by whom.
struct PerformedActions
{
  struct Entry
  {
    Name32 object;
    Object* sender;
  };
  std::vector<Entry> entries;

  // Static, because an event handler takes a plain function and a context pointer; the context is
  // the recorder itself.
  static bool onPerformed(void* p_Self, EventArgs& p_Args)
  {
    auto& args = static_cast<ObjectEventArgs&>(p_Args);
    // An event without an object is recorded under an empty name, so it still counts as an entry
    // and would fail the size check.
    static_cast<PerformedActions*>(p_Self)->entries.push_back(
        Entry{args.getObject() != nullptr ? args.getObject()->getName() : Name32(), args.getSender()});
    return false;
  }
};

TEST(NextMainPlayWorldEvent, TheRespawnPerformsTheInteractionsTheSpawnPointLists)
{
  World world;
  Level& level = *LevelManager::getInstance()->getMainLevel();
  PerformedActions performed;
  // The listed objects: two interactors, one object without an interaction and one name the
  // level lacks; an interactor the spawn point does not list stays untouched.
  Ptr<GameObject> spawn(new GameObject(Name32("savepoint_a")));
  auto* point = new SpawnPointComponent();
  spawn->addComponent(Ptr<GameObjectComponent>(point));
  level.addObject(spawn);
  std::vector<Ptr<GameObject>> objects;
  for (const auto& [name, interactor, listed] : {std::tuple{"lever", true, true}, std::tuple{"crate", false, true},
                                                 std::tuple{"door", true, true}, std::tuple{"gate", true, false}})
  {
    Ptr<GameObject> object(new GameObject(Name32(name)));
    if (interactor)
      object->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    // Every object is watched, including the crate without an interactor and the unlisted gate, so
    // a wrongly performed interaction would show up as an extra entry.
    object->connect(InteractionComponent::EventActionPerformed, EventHandler(&performed, &PerformedActions::onPerformed));
    level.addObject(object);
    if (listed)
      point->addListedObjectName(Name32(name));
    objects.push_back(object);
  }
  point->addListedObjectName(Name32("not_in_level"));

  world.state->onSpawnPointActionEvent(nullptr);
  EXPECT_TRUE(performed.entries.empty()) << "no spawn target: no spawn point";

  world.module->setSpawnTargetName(Name32("savepoint_a"));
  world.state->onSpawnPointActionEvent(nullptr);
  // Five names are listed or known here, but only the lever and the door are both listed and able
  // to interact. The crate and the missing name are skipped without stopping the walk, and the
  // list's order is kept.
  ASSERT_EQ(performed.entries.size(), 2u);
  EXPECT_EQ(performed.entries[0].object, Name32("lever"));
  EXPECT_EQ(performed.entries[1].object, Name32("door"));
  for (const auto& entry : performed.entries)
    EXPECT_EQ(entry.sender, world.player.get()) << "the player performs the interaction";

  // A spawn target without a spawn point component lists nothing.
  performed.entries.clear();
  // The lever exists in the level but has only an interaction component, so the target is found
  // and still gives no list.
  world.module->setSpawnTargetName(Name32("lever"));
  world.state->onSpawnPointActionEvent(nullptr);
  EXPECT_TRUE(performed.entries.empty());
}

TEST(NextMainPlayWorldEvent, TheRespawnLightsTheLootNearThePlayer)
{
  World world;
  // Loot is lit by its model and its distance: 1000 is near enough and 3600 is too far. The crate
  // at 100 is the nearest of all and stays dark because of its model.
  const struct
  {
    const char* model;
    float distance;
    bool lit;
  } cases[] = {{"item_loot", 1000.0f, true}, {"item_loot", 3600.0f, false}, {"crate", 100.0f, false}};
  // Keeps the objects alive until the end, as the model pointers collected beside them own
  // nothing.
  std::vector<Ptr<GameObject>> objects;
  std::vector<ModelComponent*> models;
  PlayerActionComponent& action = *world.player->findComponent<PlayerActionComponent>();
  for (const auto& c : cases)
  {
    Ptr<GameObject> object(new GameObject(Name32("pickup")));
    object->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    object->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    Ptr<GameObject> shown(new GameObject(Name32("pickup_model")));
    auto* model = new ModelComponent();
    model->setModelName(Name32(c.model));
    shown->addComponent(Ptr<GameObjectComponent>(model));
    shown->addComponent(Ptr<GameObjectComponent>(new Vantrel::HintComponent(shown.get(), nullptr)));
    // The model sits on a child while the interaction is on the parent, so lighting the loot means
    // going from the interactor down to its children.
    object->addChild(shown);
    // The objects are not added to any level; the player's tracked interactions are what leads to
    // them.
    action.trackInteraction(object->getComponent<InteractionComponent>());
    objects.push_back(object);
    models.push_back(model);
  }
  world.state->onSpawnPointActionEvent(nullptr);
  for (size_t i = 0; i < models.size(); ++i)
    EXPECT_EQ(models[i]->isModelOutlineEnabled(), cases[i].lit) << cases[i].model << " at " << cases[i].distance;
  // The same event also sets this countdown to 10, whether or not a given object was lit.
  EXPECT_FLOAT_EQ(world.state->m_CountdownD, 10.0f);
}
} // namespace
