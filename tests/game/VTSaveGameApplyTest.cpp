// Loading a save puts the engine's side of the player and the level back into a known state:
// skills, animations, actor state and flags, speed properties, camera controllers, triggers,
// timer, rumble and the shared game clock; a checkpoint level places the player when the
// main level changes. Capture reads the camera controller and the tutorial shapes.

#include "TesselCoreCameraGridNodeComponent.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCorePropertySetCache.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreTimer.h"
#include "TesselCoreTriggerComponent.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameplay.h"
#include "VTImplantItemData.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTSaveGameDesc.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace
{
using namespace VantrelTest;
using Tessel::Foundation::NonRTTIAny;
using Vantrel::VantrelSaveGameDesc;

template <typename T>
T* addComponent(GameObject& p_Object)
{
  T* component = new T();
  p_Object.addComponent(Ptr<GameObjectComponent>(component));
  return component;
}

struct Counter
{
  int calls = 0;
  bool onEvent(EventArgs&)
  {
    ++calls;
    return false;
  }
};

class SaveApply : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Player = m_World.makePlayer();
    m_Actor = addComponent<ActorControllerComponent>(*m_Player);
    m_Animation = addComponent<SkeletalAnimationComponent>(*m_Player);
    m_Stats = m_Player->findComponent<CharacterStatsComponent>();
  }
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    SkillManager::getInstance()->clear();
    PropertySetCache::clear();
  }

  Ptr<Level> makeMainLevel(Name32 p_Name)
  {
    Ptr<Level> level(new Level(p_Name));
    LevelManager::getInstance()->setMainLevel(level);
    return level;
  }
  void saveAndLoad()
  {
    const std::string path = m_Directory.path("slot.sav");
    // The engine's save machinery itself: the game's hook refuses saves in the checkpoint
    // level these cases load.
    ASSERT_TRUE(m_World.module->ApplicationModule::saveGame(path.c_str()));
    ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-apply"};
  TestWorld m_World;
  Vantrel::HardCodedGameplay& m_Gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> m_Player;
  ActorControllerComponent* m_Actor = nullptr;
  SkeletalAnimationComponent* m_Animation = nullptr;
  CharacterStatsComponent* m_Stats = nullptr;
};

TEST_F(SaveApply, PlayerStartsFromAKnownEngineState)
{
  makeMainLevel(Name32("level_01"));
  m_Actor->activateSkill(Name32("dash"));
  m_Actor->setActorState(5u, Name32("stagger"), Name32("hit"));
  m_Actor->addActorFlags(0x4000u | 0x20000u | 0x1u);
  m_Actor->setActionFlags(0x12u);
  m_Animation->playAnimation(Name32("run"));
  ASSERT_EQ(m_Animation->getPlayingAnimationCount(), 1u);
  SkillManager::getInstance()->addPassiveSkillInstance(m_Player.get(), Name32("regen"));
  PropertySetCache::add(Name32("heavy_armor"));
  const char* const properties[] = {"AttackSpeedMultiplier", "MoveSpeedModifier"};
  for (const char* property : properties)
    m_Player->addDynamicValue(Name32(property), NonRTTIAny(0.25f, Name32::Blank));
  m_Player->addDynamicValue(Name32(0xD1EC3C54u), NonRTTIAny(3.0f, Name32::Blank));
  saveAndLoad();

  EXPECT_EQ(m_Actor->getActiveSkillCount(), 0u);
  // The run is stopped; the gear's change on every slot has the combat rules start the idle
  // of a player standing in state 0.
  EXPECT_EQ(m_Animation->isAnimationPlaying(Name32("run")), nullptr);
  EXPECT_NE(m_Animation->isAnimationPlaying(Name32(0x46F5C7B4u)), nullptr);
  EXPECT_EQ(m_Animation->getPlayingAnimationCount(), 1u);
  EXPECT_EQ(m_Actor->getActorState(), 0u);
  EXPECT_EQ(m_Actor->getActorStateName(0u), Name32::Blank);
  // 0x4000 and 0x20000 removed, 0x4000000 added, the others kept.
  EXPECT_EQ(m_Actor->getActorFlags(), 0x4000000u | 0x1u);
  EXPECT_EQ(m_Actor->getActionFlags(), 0u);
  EXPECT_EQ(SkillManager::getInstance()->getPassiveSkillInstanceCount(m_Player.get()), 0u);
  EXPECT_EQ(PropertySetCache::size(), 0u);
  for (const char* property : properties)
    EXPECT_FLOAT_EQ(m_Player->getAny(Name32(property)).getValue<float>(), 1.0f) << property;
  EXPECT_FLOAT_EQ(m_Player->getAny(Name32(0xD1EC3C54u)).getValue<float>(), 1.0f);
}

TEST_F(SaveApply, CameraTriggersTimerRumbleAndClock)
{
  Ptr<Level> level = makeMainLevel(Name32("level_01"));
  level->addObject(m_Player);
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  auto* controller = addComponent<CameraControllerComponent>(*camera);
  controller->setReferenceObjectName(m_Player->getName());
  auto* grid = addComponent<GridNodeCameraControllerComponent>(*camera);
  addComponent<InfluenceNodeCameraControllerComponent>(*camera);
  level->addObject(camera);
  level->setActiveCamera(camera.get());
  // The places the player stands in: a cell of the camera grid and an influence node.
  Ptr<GameObject> gridCamera(new GameObject(Name32("cam_courtyard")));
  auto* cell = addComponent<CameraGridNodeComponent>(*gridCamera);
  cell->m_CellHalfExtents = glm::vec3(1000.0f);
  gridCamera->setWorldPosition(glm::vec3(10.0f, 20.0f, 30.0f));
  level->addObject(gridCamera);
  Ptr<GameObject> node(new GameObject(Name32("courtyard_node")));
  auto* place = addComponent<InfluenceNodeComponent>(*node);
  place->m_NodeMask = 0x4u;
  place->m_Radius = 1000.0f;
  place->m_CameraPosition = glm::vec3(-40.0f, 50.0f, -60.0f);
  level->addObject(node);

  struct TriggerCase
  {
    const char* name;
    bool parentActive;
    const char* recorded;
  };
  // The player stands in both triggers; only the one of an active room takes it in.
  const TriggerCase cases[] = {{"active", true, "player"}, {"inside_inactive", false, nullptr}};
  std::vector<TriggerComponent*> triggers;
  Counter reactions;
  for (const TriggerCase& testCase : cases)
  {
    Ptr<GameObject> parent(new GameObject(Name32("room")));
    Ptr<GameObject> object(new GameObject(Name32(testCase.name)));
    triggers.push_back(addComponent<TriggerComponent>(*object));
    object->connect(TriggerComponent::EventTriggerUpdated, EventHandler::bind<&Counter::onEvent>(&reactions));
    parent->addChild(object);
    parent->setWorldPosition(glm::vec3(0.0f, 0.0f, 5000.0f));
    parent->setActive(testCase.parentActive);
    level->addObject(parent);
  }

  // The world's clock (the one slow-downs and finishers change), left slowed before the load.
  Clock* clock = ClockManager::getInstance()->getClock(Name32(0x36A2AA21u));
  ASSERT_NE(clock, nullptr);
  clock->setSpeedMultiplier(0.2f);
  Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  ASSERT_NE(input, nullptr);
  input->setRumbleEnabled(true);
  const uint32_t rumbleChanges = input->getRumbleChangeCount();
  const uint64_t timerUpdates = Timer::getInstance()->getUpdateCount();
  saveAndLoad();

  EXPECT_FLOAT_EQ(controller->getDesiredPitch(), 10.0f);
  EXPECT_FLOAT_EQ(controller->getDesiredYaw(), 0.0f);
  // The grid's camera is the cell's; the influence controller, synchronised after it, places the
  // camera last.
  EXPECT_EQ(grid->getDefaultCameraName(), Name32("cam_courtyard"));
  EXPECT_EQ(camera->getWorldPosition(), place->m_CameraPosition);
  for (size_t i = 0u; i < triggers.size(); ++i)
  {
    EXPECT_EQ(triggers[i]->m_RecordedObjectName, cases[i].recorded != nullptr ? Name32(cases[i].recorded) : Name32::Blank)
        << cases[i].name;
    EXPECT_FALSE(triggers[i]->getGameObject()->getMuted()) << cases[i].name;
  }
  EXPECT_EQ(reactions.calls, 0);
  EXPECT_EQ(Timer::getInstance()->getUpdateCount(), timerUpdates + 2u);
  // Switched off (stopping what rumbled) and back on.
  EXPECT_TRUE(input->isRumbleEnabled());
  EXPECT_EQ(input->getRumbleChangeCount(), rumbleChanges + 2u);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f);
}

TEST_F(SaveApply, CheckpointLevelPlacesThePlayerWhenTheLevelChanges)
{
  struct Case
  {
    const char* name;
    float health;
    bool placed;
  };
  // A living player saved outside any blocking state keeps bit 0x01 and its own position.
  for (const Case& testCase : {Case{"dead when saved", 0.0f, true}, Case{"alive when saved", 0.8f, false}})
  {
    makeMainLevel(Name32(0x687AA501u));
    m_World.module->setSpawnTargetName(Name32("spawn_gate"));
    // Loading twice keeps one connection.
    for (int load = 0; load < 2; ++load)
    {
      m_Stats->setHealth(testCase.health);
      saveAndLoad();
    }
    EXPECT_TRUE(m_World.module->isMainLevelChangedPlacementConnected()) << testCase.name;
    EXPECT_EQ(m_World.module->m_SkipStartPosition, 1u) << testCase.name;

    m_Player->setWorldPosition(glm::vec3(-1.0f));
    Ptr<Level> next(new Level(Name32("level_02")));
    Ptr<GameObject> spawn(new GameObject(Name32("spawn_gate")));
    spawn->setWorldPosition(glm::vec3(5.0f, 6.0f, 7.0f));
    next->addObject(spawn);
    LevelManager::getInstance()->setMainLevel(next);
    EXPECT_EQ(m_Player->getWorldPosition(), testCase.placed ? glm::vec3(5.0f, 6.0f, 7.0f) : glm::vec3(-1.0f))
        << testCase.name;
  }
}

TEST_F(SaveApply, PlacementStopsTheGlidesAndUpdatesTheNode)
{
  struct Case
  {
    const char* name;
    bool spawnExists;
    glm::vec3 placed;
  };
  const Name32 kGlide(0xA5AC9330u);
  for (const Case& testCase : {Case{"at the placement object", true, glm::vec3(5.0f, 6.0f, 7.0f)},
                               Case{"no placement object", false, glm::vec3(0.0f)}})
  {
    Ptr<Level> level = makeMainLevel(Name32("level_01"));
    if (testCase.spawnExists)
    {
      Ptr<GameObject> spawn(new GameObject(Name32("spawn_gate")));
      spawn->setWorldPosition(glm::vec3(5.0f, 6.0f, 7.0f));
      level->addObject(spawn);
    }
    m_World.module->setSpawnTargetName(Name32("spawn_gate"));
    m_Stats->setHealth(0.0f);
    m_Player->setWorldPosition(glm::vec3(-3.0f));
    m_Player->addDynamicValue(kGlide, NonRTTIAny(0.0f, Name32::Blank));
    const uint32_t updates = m_Player->getUpdateFromParentCount();
    // Glides started while the save was written are still running when it is loaded.
    auto start = [&] {
      m_Player->animate(Name32("Position"), NonRTTIAny(glm::vec3(40.0f), Name32::Blank), 10.0f, 0u);
      m_Player->animate(kGlide, 1.0f, 10.0f, 0u);
    };
    start();
    const std::string path = m_Directory.path("slot.sav");
    ASSERT_TRUE(m_World.module->ApplicationModule::saveGame(path.c_str())) << testCase.name;
    start();
    ASSERT_TRUE(m_World.module->loadGame(path.c_str())) << testCase.name;

    EXPECT_EQ(m_Player->getWorldPosition(), testCase.placed) << testCase.name;
    EXPECT_EQ(m_Player->isPropertyAnimated(Name32("Position")), !testCase.spawnExists) << testCase.name;
    EXPECT_EQ(m_Player->isPropertyAnimated(kGlide), !testCase.spawnExists) << testCase.name;
    EXPECT_EQ(m_Player->getUpdateFromParentCount(), updates + 1u) << testCase.name;
    m_Player->stopAnimatingProperty(Name32("Position"));
    m_Player->stopAnimatingProperty(kGlide);
  }
  Tessel::Core::InterpolatorManager::getInstance()->update(0.0f);
}

TEST(SaveApplyModule, PlacementHandlerLeavesWithTheModule)
{
  Ptr<GameObject> player(new GameObject(Name32("player")));
  {
    TestWorld world;
    world.application->setPlayer(0u, player);
    world.module->connectMainLevelChangedPlacement();
    ASSERT_TRUE(world.module->isMainLevelChangedPlacementConnected());
  }
  // The module is gone: a level change reaches no handler of it.
  Ptr<Level> level(new Level(Name32("level_03")));
  Ptr<GameObject> spawn(new GameObject(Name32::Blank));
  spawn->setWorldPosition(glm::vec3(2.0f));
  level->addObject(spawn);
  LevelManager::getInstance()->setMainLevel(level);
  EXPECT_EQ(player->getWorldPosition(), glm::vec3(0.0f));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

TEST_F(SaveApply, CaptureReadsTheGridCameraAndTheTutorialShapes)
{
  Ptr<Level> level = makeMainLevel(Name32("level_01"));
  Ptr<GameObject> camera(new GameObject(Name32("gameCamera")));
  level->addObject(camera);
  {
    VantrelSaveGameDesc desc;
    desc.initFromGameState();
    EXPECT_EQ(desc.m_CameraName, Name32::Blank);
  }
  addComponent<GridNodeCameraControllerComponent>(*camera)->setDefaultCameraName(Name32("cam_courtyard"));

  Tessel::UI3D::ShapeManager shapes;
  const char* const shapeNames[] = {"tutorial_text", "tutorial_title", "tutorial_icon"};
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(shapeNames[i])));
    if (i < 2u)
      shape->addComponent(new Tessel::UI3D::TextComponent());
    else
      shape->addComponent(new Tessel::UI3D::ImageComponent());
    shapes.addShape(shape);
    m_World.module->m_TutorialShapeIds[i] = ObjectID(shapeNames[i]);
  }
  // The game is under way: the menu has left (as a new game leaves it) and the action-driven
  // state, which tutorial texts belong to, is in front.
  GameStateManager::getInstance()->popGameState(true);
  Vantrel::ShowTutorialTextActionData text;
  text.setTutorialStringID(Name32("tut_jump"));
  text.setTutorialTitleStringID(Name32("tut_jump_title"));
  text.setTutorialIconName(Name32("icon_jump"));
  text.options = 0x7u;
  m_World.module->showTutorialText(text);
  // The HUD moved on to the next page of the same tutorial: the shapes tell what is shown.
  shapes.getShapeByName(Name32("tutorial_text"))
      ->getComponentByName<Tessel::UI3D::TextComponent>()
      ->setTextID(Name32("tut_jump_2"));

  VantrelSaveGameDesc desc;
  desc.initFromGameState();
  EXPECT_EQ(desc.m_CameraName, Name32("cam_courtyard"));
  EXPECT_EQ(desc.m_TutorialTextId, Name32("tut_jump_2"));
  EXPECT_EQ(desc.m_TutorialTitleId, Name32("tut_jump_title"));
  EXPECT_EQ(desc.m_TutorialIconName, Name32("icon_jump"));
  EXPECT_EQ(desc.m_TutorialOptions, 0x7u);

  // Hidden text: nothing is captured.
  m_World.module->hideTutorialText();
  VantrelSaveGameDesc hidden;
  hidden.initFromGameState();
  EXPECT_EQ(hidden.m_TutorialTextId, Name32::Blank);
  EXPECT_EQ(hidden.m_TutorialOptions, 0u);
}
} // namespace

namespace
{
// Outside the checkpoint level the load places the player at the saved checkpoint and tells
// the module's handlers after the load, in the next frame, not in the middle of it.
TEST_F(SaveApply, CheckpointNoticeIsQueuedForAfterTheLoad)
{
  struct Case
  {
    const char* name;
    uint32_t level;
    uint32_t queued;
  };
  const Name32 kNotice(0x6D4C55ADu);
  for (const Case& testCase : {Case{"ordinary level", 0x1234u, 1u}, Case{"checkpoint level", 0x687AA501u, 0u}})
  {
    SCOPED_TRACE(testCase.name);
    m_World.module->deliverQueuedEvents(0.0f);
    makeMainLevel(Name32(testCase.level));
    Counter notices;
    m_World.module->connect(kNotice, EventHandler::bind<&Counter::onEvent>(&notices));
    saveAndLoad();
    EXPECT_EQ(notices.calls, 0);
    EXPECT_EQ(m_World.module->getQueuedEventCount(), testCase.queued);
    EXPECT_EQ(m_World.module->deliverQueuedEvents(0.016f), testCase.queued);
    EXPECT_EQ(notices.calls, static_cast<int>(testCase.queued));
    m_World.module->disconnect(kNotice, EventHandler::bind<&Counter::onEvent>(&notices));
  }
}
} // namespace

namespace
{
// The key-driven state records the player's death; a loaded save goes on from the saved
// player, so the load ends the recorded death.
TEST_F(SaveApply, KeyMainLetterTheLoadEndsTheRecordedDeath)
{
  makeMainLevel(Name32("level_01"));
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(main, nullptr);
  const EventArgs died(m_Player.get(), Name32::Blank, 0u);
  main->onPlayerDied(&died);
  ASSERT_TRUE(main->m_PlayerDied);
  saveAndLoad();
  EXPECT_FALSE(main->m_PlayerDied);
}

// A loaded save ends the sequences the game before it still played: a death's sequence, which
// loads the save, does nothing more once it has.
TEST_F(SaveApply, TheLoadEndsTheRunningSequences)
{
  makeMainLevel(Name32("level_01"));
  TimedActionSequenceManager& sequences = *TimedActionSequenceManager::getInstance();
  TimedActionSequenceManager::Sequence wait;
  wait.name = Name32("save_apply_long_wait");
  wait.length = 10.0f;
  sequences.addSequence(wait);
  sequences.playActionSequence(wait.name, m_Player.get(), 0u);
  EXPECT_FALSE(m_World.module->loadGame(m_Directory.path("no_such_slot.sav").c_str()));
  sequences.update(0.1f);
  EXPECT_TRUE(sequences.isActionSequencePlaying(wait.name)) << "a failed load leaves the game as it was";
  saveAndLoad();
  sequences.update(0.1f);
  EXPECT_FALSE(sequences.isActionSequencePlaying(wait.name));
}

// The selected injectable is kept by its place among the hero's injectables: a load selects
// the one that was selected when the game was saved, whatever was chosen since.
TEST_F(SaveApply, GameCoreLetterTheLoadSelectsTheInjectableSelectedAtTheSave)
{
  makeMainLevel(Name32("level_01"));
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(main, nullptr);
  auto* inventory = m_Player->findComponent<InventoryComponent>();
  for (const char* name : {"item_injector_a", "item_injector_b"})
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(name), 512u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = 1u;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataImplant"), &desc));
    inventory->addItem(Name32(name), 1u)->setEquipped(true);
  }
  // The running key-driven state knows the hero and selects the first injectable.
  GameStateManager::getInstance()->popAllGameStates();
  GameStateManager::getInstance()->pushGameState(Name32("Main"));
  ASSERT_NE(main->getCurrentItem(), nullptr);
  ASSERT_EQ(main->getCurrentItem()->getItemType()->getName(), Name32("item_injector_a"));
  ASSERT_TRUE(main->selectNextQuickItem());
  ASSERT_EQ(main->getCurrentItem()->getItemType()->getName(), Name32("item_injector_b"));

  const std::string path = m_Directory.path("selection.sav");
  ASSERT_TRUE(m_World.module->ApplicationModule::saveGame(path.c_str()));
  ASSERT_TRUE(main->selectNextQuickItem());
  ASSERT_EQ(main->getCurrentItem()->getItemType()->getName(), Name32("item_injector_a"));
  ASSERT_TRUE(m_World.module->loadGame(path.c_str()));
  ASSERT_NE(main->getCurrentItem(), nullptr);
  EXPECT_EQ(main->getCurrentItem()->getItemType()->getName(), Name32("item_injector_b"));
  GameStateManager::getInstance()->popAllGameStates();
  ItemTypeManager::getInstance()->clear();
}

// A load takes the player's actions away; the action-driven state's frames give them back
// two seconds into the loaded game.
class LetterReadSaveApply : public SaveApply
{
};

TEST_F(LetterReadSaveApply, TheLoadedPlayerGetsHisActionsBackAfterTwoSeconds)
{
  makeMainLevel(Name32("level_01"));
  auto* action = addComponent<PlayerActionComponent>(*m_Player);
  auto* next = dynamic_cast<Vantrel::NextMainGameState*>(GameStateManager::getInstance()->getGameStateByName(Name32("NextMain")));
  ASSERT_NE(next, nullptr);
  saveAndLoad();
  next->cachePlayerAndCameraData();
  next->updateActionFlagsTimer(1.9f);
  EXPECT_EQ(action->getActionFlags(), 0u) << "too early";
  next->updateActionFlagsTimer(0.2f);
  EXPECT_EQ(action->getActionFlags(), 3u);
}
} // namespace
