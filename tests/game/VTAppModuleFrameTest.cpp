// The running module: return to the main menu, save permission and the delayed autosave,
// notifications by text id, the start-up script and the engine events it handles.

#include "TesselCoreCombat.h"
#include "TesselCoreEntityComponents.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreItemEvents.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLiveEditingHelper.h"
#include "TesselCoreObjectEventQueue.h"
#include "TesselCoreQuest.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIInputScript.h"
#include "VTDroneModuleItemData.h"
#include "VTGameStates.h"
#include "VTKeypad.h"
#include "VTLevelLoadingGameState.h"
#include "VTNextMainGameState.h"
#include "VTTestWorld.h"
#include "VTTutorialHints.h"
#include "VTUIMenu.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using VantrelTest::TestWorld;

// Runs the module inside a TestWorld and checks what its events, ticks and updates change in the
// shared managers for states, levels, quests, items, notifications and shapes. A typical test
// builds a state stack and a main level, raises an event or makes a request, runs update with a
// chosen frame time and reads the result. Much of this state lives in singletons and outlasts a
// test: TearDown drops the main level and clears the localized strings, while item types,
// sequences and game modes are put back by the tests that set them. Tests about the GUI make a
// ShapeManager of their own, in which the module finds the shapes by name.
constexpr uint32_t kIntroLevel = 0x687AA501u;

// Base for most tests here. TearDown runs before the members are destroyed, so the main level is
// dropped while the module in m_World can still answer the change.
class ModuleFrame : public testing::Test
{
protected:
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    QuestManager::getInstance()->clear();
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  // Expects the world to have registered a state named Menu of this type; the cast result is used
  // without a check.
  Vantrel::UIMenu& menu() { return *dynamic_cast<Vantrel::UIMenu*>(states().getGameStateByName(Name32("Menu"))); }
  // The pages the menu's queue pushes, in order.
  std::vector<int32_t> queuedPushes()
  {
    // The queue also holds commands of other kinds, such as the overlay's fade, so it is filtered
    // and not compared as a whole.
    std::vector<int32_t> pages;
    for (const Vantrel::MenuCommand& command : menu().commandQueue)
    {
      if (command.kind == Vantrel::MenuCommand::PushPage)
        pages.push_back(command.page);
    }
    return pages;
  }
  // Makes a new, empty level on each call. Even with the same name, objects added to the previous
  // level are not in it.
  static void setMainLevel(Name32 p_Name) { LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(p_Name))); }
  void showOnly(std::initializer_list<const char*> p_Stack)
  {
    // Starts from an empty stack, then pushes in the order given, so the last name ends on top.
    states().popAllGameStates();
    for (const char* name : p_Stack)
      states().pushGameState(Name32(name));
    // No loading screen still finishing from an earlier change of level.
    if (Vantrel::LevelLoadingGameState* loading = Vantrel::LevelLoadingGameState::getInstancePtr())
      loading->m_FramesToFinish = 0;
  }

  // A player the action-driven state holds lives, as in the game, until the module's shutdown
  // and its level change, which the state answers, are over: it goes after the world.
  Ptr<GameObject> m_Player;
  TestWorld m_World;
};

// A request only sets a flag, which the next tick or update carries out and clears. The sequence
// of tick, update and tick would show a second run as a second push of page 2.
TEST_F(ModuleFrame, PendingReturnToTheMainMenuRunsOnce)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  // The game is under way: the menu, up since the start, has left (as a new game leaves it).
  states().popGameState(true);
  // Taken before the return, to prove below that there was something in the queue to be dropped.
  std::vector<int32_t> pushes = queuedPushes();
  // The game left the screen dark behind the plate.
  states().setBackgroundPlateVisible(true);
  // A fully opaque plate gives the fade a known start, so the values below can be worked out.
  states().setBackgroundPlateAlpha(1.0f);
  module.requestReturnToMainMenu();
  module.tick(0.016f);
  module.update(0.016f);
  module.tick(0.016f);
  EXPECT_FALSE(module.isReturnToMenuPending());
  EXPECT_TRUE(module.isGameFinished());
  EXPECT_TRUE(menu().isActive());
  // The menu comes onto the stack afresh: what it had queued before it left is dropped, and the
  // page asked for opens.
  EXPECT_FALSE(pushes.empty());
  // Exactly one entry: the old pushes are gone and the request was carried out once.
  pushes = {2};
  EXPECT_EQ(queuedPushes(), pushes);
  EXPECT_TRUE(states().isFadingIn()) << "the plate clears";
  EXPECT_FLOAT_EQ(states().getLastFadeInSeconds(), 2.0f);
  // The menu comes up out of the dark over the two seconds.
  states().update(1.0f);
  // The fade lasts two seconds, so after one second the alpha is 1 - 1/2 = 0.5. The next second
  // brings it to 0, and only then is the plate hidden.
  EXPECT_NEAR(states().getBackgroundPlateAlpha(), 0.5f, 1e-4f);
  EXPECT_TRUE(states().isBackgroundPlateVisible());
  states().update(1.0f);
  EXPECT_FLOAT_EQ(states().getBackgroundPlateAlpha(), 0.0f);
  EXPECT_FALSE(states().isBackgroundPlateVisible());

  // The update takes a request that came after the frame's tick.
  module.requestReturnToMainMenu();
  // No tick runs in between, so this covers the path through update alone.
  module.update(0.016f);
  // The menu is already active this time, so its queue is not started afresh and a second page 2
  // follows the first.
  pushes.push_back(2);
  EXPECT_EQ(queuedPushes(), pushes);
  // The overlay's fade is queued behind the page, so it comes last.
  EXPECT_EQ(menu().commandQueue.back().kind, Vantrel::MenuCommand::FadeOutOverlay);
}

TEST_F(ModuleFrame, HeroEntityFollowsTheHeroOnceItExists)
{
  using namespace Tessel::Core::Component;
  Vantrel::VantrelAppModule& module = *m_World.module;
  EntityManager::initObjectManager(8u, "Entity");
  // A frame without a hero entity has to pass; the module must look for it again later and not
  // settle on the first result.
  module.update(0.016f);
  // Created after the first frames: found on the next one.
  const Tessel::Foundation::Ref hero = EntityManager::_allocateObject(Name32("char_hero"));
  ComponentBaseInterface<Transform>::add(hero);
  // Two components are needed because the module does two things: it copies the player's placement
  // into the Transform and it updates the PlayerAction.
  ComponentBaseInterface<PlayerAction>::add(hero);
  // The player object is the source and the entity the copy, so the values are set on the player
  // only.
  module.getPlayer()->setWorldPosition(glm::vec3(10.0f, 2.0f, -4.0f));
  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  module.getPlayer()->setWorldOrientation(turned);
  module.update(0.016f);
  const Transform* transform = ComponentBaseInterface<Transform>::get(hero);
  ASSERT_NE(transform, nullptr);
  EXPECT_EQ(transform->position, glm::vec3(10.0f, 2.0f, -4.0f));
  // One component is enough to tell the turn from none: for an angle of 1 radian w is cos(0.5),
  // about 0.878, while an unturned orientation has 1.
  EXPECT_FLOAT_EQ(transform->orientation.w, turned.w);
  module.update(0.016f);
  // Two updates have run since the entity was created. The first frame of the test, before it
  // existed, does not count.
  EXPECT_EQ(ComponentBaseInterface<PlayerAction>::get(hero)->updates, 2u);
  // The component storage is static, so it is emptied here, before the entity manager goes, and
  // the next test finds none of this hero's data.
  ComponentBaseInterface<Transform>::clear();
  ComponentBaseInterface<PlayerAction>::clear();
  EntityManager::shutdownObjectManager();
}

// The module steps its own camera controller only while the level shows another camera or none.
// With the module's camera active, this update leaves both the camera and the controller's node
// alone.
TEST_F(ModuleFrame, ModuleCameraControllerRunsWhileAnotherCameraIsShown)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  InfluenceNodeControllerComponent* controller = module.getInfluenceNodeCameraController().getLive();
  ASSERT_NE(controller, nullptr);
  setMainLevel(Name32("arena"));
  Level* level = LevelManager::getInstance()->getMainLevel();
  Ptr<GameObject> other(new GameObject(Name32("cutsceneCamera")));
  // A node that reaches the followed object: the controller's step puts the camera at its camera.
  Ptr<GameObject> followed(new GameObject(Name32("frame_hero")));
  level->addObject(followed);
  Ptr<GameObject> node(new GameObject(Name32("frame_node")));
  // The bare pointer stays in use after addComponent wraps it; the node keeps the component alive
  // for the whole test.
  auto* influence = new InfluenceNodeComponent();
  influence->m_NodeMask = 0x1u;
  influence->m_Radius = 100.0f;
  influence->m_CameraPosition = glm::vec3(1.0f, 2.0f, 3.0f);
  node->addComponent(Ptr<GameObjectComponent>(influence));
  level->addObject(node);
  // The controller looks its target up by this name, so it has to match the object added to the
  // level above.
  controller->setDefaultCustomObjectName(Name32("frame_hero"));
  struct Case
  {
    const char* label;
    GameObject* active;
    bool updated;
  };
  const Case cases[] = {{"no active camera", nullptr, true}, {"another camera", other.get(), true}, {"the module camera", module.getGameCamera(), false}};
  // A place the node would not lead to: if the camera is still here after the update, the
  // controller did not move it.
  const glm::vec3 away(-50.0f);
  for (const Case& c : cases)
  {
    level->setActiveCamera(c.active);
    // Moved away before each case, since the case before may have left the camera at the node's
    // position.
    module.getGameCamera()->setWorldPosition(away);
    module.update(0.25f);
    EXPECT_EQ(module.getGameCamera()->getWorldPosition(), c.updated ? influence->m_CameraPosition : away) << c.label;
    EXPECT_EQ(controller->getCameraInfluenceNode(), c.updated ? node.get() : nullptr) << c.label;
    if (c.updated)
    {
      // The whole frame time reaches the controller in one step.
      EXPECT_FLOAT_EQ(controller->getTimeSinceLastUpdate(), 0.25f) << c.label;
    }
    // The last case expects no node at all, so the one found by the case before must be removed by
    // hand.
    controller->m_CameraInfluenceNode = nullptr;
  }
  level->setActiveCamera(nullptr);
}

TEST_F(ModuleFrame, ReturnToMainMenuPages)
{
  // Page 0 asks for the standard page, which is 2; another page is opened as asked. In a demo mode
  // the request does not matter: 5 and 0 both lead to 19.
  const struct
  {
    const char* gameMode;
    int32_t page;
    int32_t opened;
  } cases[] = {{"", 0, 2}, {"", 5, 5}, {"Default", 2, 2}, {"BigDemo", 5, 19}, {"Demo", 0, 19}};
  for (const auto& c : cases)
  {
    m_World.application->setGameMode(c.gameMode);
    // Takes the menu off the stack again, so each case really has to bring it up.
    showOnly({"NextMain"});
    EXPECT_TRUE(m_World.module->returnToMainMenu(c.page)) << c.gameMode << " " << c.page;
    ASSERT_FALSE(queuedPushes().empty()) << c.gameMode << " " << c.page;
    EXPECT_EQ(queuedPushes().back(), c.opened) << c.gameMode << " " << c.page;
    EXPECT_TRUE(menu().isActive());
  }
  // The cases end in a demo mode, which would otherwise stay set on the application.
  m_World.application->setGameMode("");
}

TEST_F(ModuleFrame, SaveIsAllowedInGameplayOnly)
{
  // What lies under the menu decides: over NextMain saving is allowed, over CharacterEditor or
  // with nothing below it is not. NextUI on top of the game refuses it, and so does the intro
  // level, with or without the menu.
  const struct
  {
    std::initializer_list<const char*> stack;
    uint32_t level;
    bool allowed;
  } cases[] = {{{}, 0u, false},
               {{"NextMain"}, 0u, true},
               {{"Main"}, 0u, true},
               {{"NextMain", "Menu"}, 0u, true},
               {{"CharacterEditor", "Menu"}, 0u, false},
               {{"Menu"}, 0u, false},
               {{"NextMain", "NextUI"}, 0u, false},
               {{"NextMain"}, kIntroLevel, false},
               {{"NextMain", "Menu"}, kIntroLevel, false}};
  for (const auto& c : cases)
  {
    showOnly(c.stack);
    // A 0 in the table stands for an ordinary level, here the hash of "arena".
    setMainLevel(Name32(c.level != 0u ? c.level : Name32("arena").getHash()));
    EXPECT_EQ(m_World.module->isSaveAllowed(), c.allowed) << c.stack.size() << " " << c.level;
  }

  // This stack and level were allowed in the table above, so the refusal that follows can only
  // come from the quest.
  showOnly({"NextMain"});
  setMainLevel(Name32("arena"));
  Quest* quest = QuestManager::getInstance()->add(Name32(0xDF61805Du));
  // The quest alone is not the whole setup: it also gets this checklist item. TearDown clears the
  // quest manager, which removes both.
  quest->addChecklistItem(Name32(0xD4AEB8ACu), true);
  EXPECT_FALSE(m_World.module->isSaveAllowed());
  // Saving is refused where it is not allowed, without reaching the engine.
  EXPECT_FALSE(m_World.module->saveGame("never_written.sav"));
}

// The engine's load-and-save switch comes before every other reason; off, nothing saves.
TEST_F(ModuleFrame, GameCoreLetterSavesWaitForTheEnginesLoadSaveSwitch)
{
  showOnly({"NextMain"});
  setMainLevel(Name32("arena"));
  // Shows that nothing else stands in the way, so that the refusals below are due to the switch.
  ASSERT_TRUE(m_World.module->isSaveAllowed());
  m_World.module->setLoadSaveEnabled(false);
  EXPECT_FALSE(m_World.module->isSaveAllowed());
  EXPECT_FALSE(m_World.module->saveGame("never_written.sav"));
  // Switching back on is enough; no state or level has to be set again.
  m_World.module->setLoadSaveEnabled(true);
  EXPECT_TRUE(m_World.module->isSaveAllowed());
}

// Going back to the main menu hides the game's loading shape.
TEST_F(ModuleFrame, GameCoreLetterReturnToMainMenuHidesTheLoadingShape)
{
  // Has to exist before the module is asked to return, since the loading shape is looked up by its
  // name at that moment.
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Tessel::UI3D::Shape> shape(new Tessel::UI3D::Shape(Name32(0xD69BA381u)));
  shape->setVisible(true);
  shapes.addShape(shape);
  showOnly({"NextMain"});
  EXPECT_TRUE(m_World.module->returnToMainMenu(0));
  EXPECT_FALSE(shape->isVisible());
}

// Back at the main menu the key-driven state lets go of the quick item it had selected: the
// old game's item may live on, held elsewhere, but the next game does not start with it.
TEST_F(ModuleFrame, GameCoreLetterTheReturnToTheMenuLetsTheSelectedQuickItemGo)
{
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(main, nullptr);
  // Kept in the fixture's member and not in a local, because the state goes on holding the player
  // until the world has shut down.
  m_Player = m_World.makePlayer();
  ItemTypeManager::getInstance()->addItemType(Name32("item_injector"), 0x0u);
  // The test keeps its own reference to the item, so an empty selection later means that the state
  // let go, not that the item died.
  const Ptr<ItemInstance> item = m_Player->findComponent<InventoryComponent>()->addItem(Name32("item_injector"), 1u);
  ASSERT_TRUE(item);
  // The selection a loaded save game restores.
  main->setCurrentItem(item);
  ASSERT_EQ(main->getCurrentItem(), item.get());
  showOnly({"NextMain"});
  EXPECT_TRUE(m_World.module->returnToMainMenu(0));
  EXPECT_EQ(main->getCurrentItem(), nullptr);
  ItemTypeManager::getInstance()->clear();
}

// A received item that explains a hint raises the key-driven game's item hint, which the
// state's frame then shows; once shown, a further such item raises nothing.
TEST_F(ModuleFrame, GameCoreLetterAHintedItemRaisesTheKeyDrivenItemHintOnce)
{
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(main, nullptr);
  Ptr<GameObject> player = m_World.makePlayer();
  // Item types are registered in a singleton that TearDown does not touch, hence the clear at the
  // end of the test.
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  types.addItemType(Name32("item_plain"), 0x2u);
  // The two hinted types share the bit 0x20000000, and the plain one lacks it. The extra 0x10 on
  // the second makes it a different kind of item with the same hint.
  types.addItemType(Name32("item_hinted"), 0x20000000u);
  types.addItemType(Name32("item_hinted_too"), 0x20000000u | 0x10u);
  // The sender lives only as long as this call, so the event is handled at once and the checks can
  // follow without delivering a queue.
  const auto fire = [&player](Name32 p_Item, bool p_Bank) {
    Object sender(Name32("inventory"));
    sender.fireEvent(Name32(p_Bank ? "EventItemAddedToBank" : "EventItemAddedToInventory"),
                     new ItemAddedEventArgs(&sender, player.get(), p_Item, 1));
  };
  // The steps build on each other: once the second has shown the hint, the two hinted items after
  // it must leave the pending flag clear. The order can't be changed freely.
  const struct
  {
    const char* label;
    const char* item;
    bool bank;
    bool pending;
    bool shownAfterFrame;
  } steps[] = {
      {"an item without the hint", "item_plain", false, false, false},
      {"a hinted item", "item_hinted", false, true, true},
      {"another hinted item once the hint is shown", "item_hinted_too", false, false, true},
      {"a hinted item into the bank once shown", "item_hinted", true, false, true},
  };
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.label);
    fire(Name32(step.item), step.bank);
    // Looked at before the state's frame, because that frame uses the flag up.
    EXPECT_EQ(main->m_HintBPending, step.pending);
    // The state is updated directly, without the module, so the change from pending to shown is
    // its own work.
    main->update(1.0f / 60.0f, nullptr);
    EXPECT_FALSE(main->m_HintBPending);
    EXPECT_EQ(main->m_HintBShown, step.shownAfterFrame);
  }
  types.clear();
}

TEST_F(ModuleFrame, DisabledMenuRequestsAnAutosaveUnlessRefused)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  // In a demo mode the event still disables the menu, but no autosave is asked for.
  m_World.application->setGameMode("Demo");
  Object sender(Name32("trigger"));
  sender.fireEvent(Name32("EventDisableMenu"), nullptr);
  EXPECT_FALSE(module.isMenuEnabled());
  EXPECT_EQ(module.getAutosave().getCountdown(), 0.0f);
  EXPECT_FALSE(module.getAutosave().isPending());
  sender.fireEvent(Name32("EventEnableMenu"), nullptr);
  EXPECT_TRUE(module.isMenuEnabled());

  m_World.application->setGameMode("Default");
  sender.fireEvent(Name32("EventDisableMenu"), nullptr);
  EXPECT_EQ(module.getAutosave().getName(), "autosave");
  // The request waits five seconds under the name "autosave"; the same event asked for nothing in
  // the demo mode above.
  EXPECT_FLOAT_EQ(module.getAutosave().getCountdown(), 5.0f);
  EXPECT_TRUE(module.getAutosave().isPending());

  // The player is dead: the save waits.
  Ptr<GameObject> player = m_World.makePlayer();
  // Zero health makes the player count as dead without raising EventDied, which would cancel the
  // request and is tested separately.
  player->findComponent<CharacterStatsComponent>()->setHealth(0.0f);
  showOnly({"NextMain"});
  setMainLevel(Name32("arena"));
  // Five seconds use up the countdown exactly, so the save is due in this frame. It is refused and
  // the countdown starts again at 1, to try again a second later.
  module.update(5.0f);
  EXPECT_FLOAT_EQ(module.getAutosave().getCountdown(), 1.0f);

  // Dying cancels the request.
  player->fireEvent(Name32("EventDied"), nullptr);
  // Cancelling clears both the countdown and the name, so nothing is left to be tried again.
  EXPECT_EQ(module.getAutosave().getCountdown(), 0.0f);
  EXPECT_TRUE(module.getAutosave().getName().empty());
  m_World.application->setGameMode("");
}

// A due autosave waits while a sequence plays out and while the hero is slowed down, and is
// tried again a second later; otherwise it is written.
TEST_F(ModuleFrame, GameCoreLetterAnAutosaveWaitsForAPlayingSequenceAndASlowedHero)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  // Accepted autosaves are really written, so they go to a directory of this test's own.
  Tessel::Renderer::Testing::TemporaryDirectory directory{"vantrel-autosave"};
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  const Name32 scene("test_autosave_scene");
  // Ten seconds long, so a step of 2.5 seconds can't play it to its end before the save is
  // considered.
  sequences->addSequence(scene, Name32::Blank, {}, 10.0f);
  Ptr<GameObject> player = m_World.makePlayer();
  showOnly({"NextMain"});
  setMainLevel(Name32("arena"));
  // Only one obstacle is set at a time. The limit for the slowed hero lies between 0.6, which
  // holds the save back, and 0.7, which lets it through.
  const struct
  {
    const char* name;
    bool scenePlays;
    float moveSpeedModifier;
    bool saved;
  } cases[] = {{"nothing in the way", false, 1.0f, true},
               {"a sequence plays", true, 1.0f, false},
               {"the hero is slowed down", false, 0.6f, false},
               {"the hero is a little slowed", false, 0.7f, true}};
  int index = 0;
  for (const auto& c : cases)
  {
    sequences->cancelAllSequences();
    if (c.scenePlays)
      ASSERT_NE(sequences->playActionSequence(scene, nullptr, 0u), nullptr);
    // The slowdown is read from a named variable on the player. It is written in each case, so 1.0
    // also clears what an earlier case left.
    player->findComponent<GenericDataComponent>()->setFloatVariable(Name32("MoveSpeedModifier"), c.moveSpeedModifier);
    // Each case gets its own file name; a file saved by an earlier case could otherwise pass for
    // this one's.
    const std::string path = directory.path(("autosave" + std::to_string(index++) + ".sav").c_str());
    ASSERT_TRUE(module.requestAutosave(path.c_str())) << c.name;
    // Long enough for a request made this way to fall due, so the outcome depends on the obstacles
    // alone.
    module.update(2.5f);
    EXPECT_EQ(std::filesystem::exists(path), c.saved) << c.name;
    if (c.saved)
      EXPECT_LE(module.getAutosave().getCountdown(), 0.0f) << c.name;
    else
      EXPECT_FLOAT_EQ(module.getAutosave().getCountdown(), 1.0f) << c.name;
  }
  sequences->cancelAllSequences();
}

TEST_F(ModuleFrame, NotificationsByTextId)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  const Name32 text("ID_GUI_ITEM_RECEIVED");
  // The id has to resolve to a text for an entry to be listed; compare ID_MISSING below.
  Tessel::UI3D::TextComponent::setLocalizedString(text, "Item received");

  // In the intro level the call is refused and says so by returning false.
  setMainLevel(Name32(kIntroLevel));
  EXPECT_FALSE(module.addGenericNotificationById(text, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  EXPECT_EQ(module.getNotifications().size(), 0u);

  setMainLevel(Name32("arena"));
  EXPECT_TRUE(module.addGenericNotificationById(text, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  ASSERT_EQ(module.getNotifications().size(), 1u);
  EXPECT_EQ(module.getNotifications().getEntries()[0].text, "Item received");
  // A missing text is not a refusal: the call returns true, yet the list stays at one entry.
  EXPECT_TRUE(module.addGenericNotificationById(Name32("ID_MISSING"), Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  EXPECT_EQ(module.getNotifications().size(), 1u);

  // Neutral list and flag-chosen colours become instant messages, not list entries.
  EXPECT_TRUE(module.addGenericNotificationById(Name32(0xC66515B3u), Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  // This id goes to the instant line although its flags are 0, so here the text id makes the
  // choice.
  EXPECT_EQ(module.getLastInstantMessage(), Name32(0xC66515B3u));
  EXPECT_TRUE(module.addGenericNotificationById(text, Name32(), 5.0f, false, Name32(), false, 2u, Name32(), Name32()));
  // The same text was listed above with flags 0; with flags 2 it becomes an instant message and
  // the list does not grow.
  EXPECT_EQ(module.getLastInstantMessage(), text);
  EXPECT_FLOAT_EQ(module.getLastInstantMessageColor().g, 192.0f / 255.0f);
  EXPECT_EQ(module.getNotifications().size(), 1u);

  // Ageing runs in the frame update.
  module.update(5.5f);
  // The entry was given 5 seconds, so a single step of 5.5 removes it.
  EXPECT_EQ(module.getNotifications().size(), 0u);
}

TEST_F(ModuleFrame, StartupScriptRunsOnceOutsideTheIntroLevel)
{
  ScriptingEnvironment* scripting = m_World.application->getScriptingEnvironment();
  // Defines a counter that the function raises, so the number of calls can be read back from the
  // script state.
  ASSERT_TRUE(scripting->runScript("starts = 0\nfunction onGameStart() starts = starts + 1 end", "startup"));
  // Only the name is registered here; the call comes from a later update.
  m_World.module->setStartupScriptFunction("onGameStart");
  // The intro level puts the call off but does not use it up: the same registered name still runs
  // once the level is another one.
  setMainLevel(Name32(kIntroLevel));
  m_World.module->update(0.016f);
  EXPECT_EQ(scripting->getState().getGlobal<int>("starts"), 0);
  setMainLevel(Name32("arena"));
  m_World.module->update(0.016f);
  m_World.module->update(0.016f);
  // Two updates ran in the arena, and the count of 1 shows that the function is not called a
  // second time.
  EXPECT_EQ(scripting->getState().getGlobal<int>("starts"), 1);
}

TEST_F(ModuleFrame, EndingCutsceneReturnsToTheMenuWithTheEndingScreen)
{
  // The object that sends the event is recognised by its name hash. Two cutscenes lead back to the
  // menu, only the first with an ending screen, and an unknown one does nothing.
  const struct
  {
    uint32_t cutscene;
    bool returns;
    bool endingScreen;
  } cases[] = {{0x7a12dba3u, true, true}, {0x561be4bdu, true, false}, {0x12345678u, false, false}};
  for (const auto& c : cases)
  {
    // The dialog id stays on the menu once set, so the first case would make the second look as if
    // it had an ending screen.
    menu().deferredInfoDialog = 0u;
    Object cutscene{Name32(c.cutscene)};
    cutscene.fireEvent(Name32("EventCutsceneFinished"), nullptr);
    EXPECT_EQ(m_World.module->isReturnToMenuPending(), c.returns) << std::hex << c.cutscene;
    EXPECT_EQ(menu().deferredInfoDialog != 0u, c.endingScreen) << std::hex << c.cutscene;
    // Carries the request out, so that the next case starts with none pending.
    m_World.module->tick(0.016f);
    EXPECT_FALSE(m_World.module->isReturnToMenuPending());
  }
}

TEST_F(ModuleFrame, DespawnPendingWaitsForTheObjectToLeaveTheView)
{
  Ptr<Level> level(new Level(Name32("arena")));
  LevelManager::getInstance()->setMainLevel(level);
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  Ptr<GameObject> enemy(new GameObject(Name32("enemy")));
  enemy->setCreator(spawner.get());
  // As long as the object was visible in the last frame, the module only tracks it.
  enemy->setVisibleLastFrame(true);
  level->addObject(enemy);
  enemy->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  enemy->fireEvent(Name32("EventDespawnPending"), nullptr);
  // The event alone puts the object on list A and removes nothing.
  ASSERT_EQ(m_World.module->getDeferredDespawn().getTrackedObjectsA().size(), 1u);
  m_World.module->update(0.016f);
  // One frame in view must not queue the despawn.
  EXPECT_TRUE(level->getQueuedDespawns().empty());
  enemy->setVisibleLastFrame(false);
  m_World.module->update(0.016f);
  // The module does not take the object out itself; it leaves an entry for the level to work off.
  ASSERT_EQ(level->getQueuedDespawns().size(), 1u);
  EXPECT_EQ(level->getQueuedDespawns()[0].objectName, Name32("enemy"));
}

TEST_F(ModuleFrame, SpeechLanguagesAndTutorialBox)
{
  // The names are compared with their case, so only the lower-case spelling is supported.
  EXPECT_TRUE(m_World.module->isSpeechLanguageSupported("german"));
  EXPECT_FALSE(m_World.module->isSpeechLanguageSupported("German"));
  // After a call with 3 the offset is 110, and the call with 0 that follows leaves it there
  // instead of resetting it.
  m_World.module->onEventAutoResizeTutorialTextBox(3);
  EXPECT_FLOAT_EQ(m_World.module->getTutorialTextBoxOffset(), 110.0f);
  m_World.module->onEventAutoResizeTutorialTextBox(0);
  EXPECT_FLOAT_EQ(m_World.module->getTutorialTextBoxOffset(), 110.0f);
}
} // namespace

namespace
{
TEST_F(ModuleFrame, MainLevelChangeSetsUpTheNewLevel)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Ptr<GameObject> hero = m_World.makePlayer();
  // The hero is inactive in the menu and intro levels and active in the others. The banner count
  // runs on across the cases: the third level adds one, and the arena adds none, so it stays at 1.
  const struct
  {
    uint32_t level;
    bool heroActive;
    size_t banners;
  } cases[] = {{0x6A5B2565u, false, 0u}, {kIntroLevel, false, 0u}, {0x48CE9C2Du, true, 1u}, {Name32("arena").getHash(), true, 1u}};
  for (const auto& c : cases)
  {
    Ptr<Level> level(new Level(Name32(c.level)));
    // The module answers the change during this call; no update is needed before the checks.
    LevelManager::getInstance()->setMainLevel(level);
    EXPECT_EQ(hero->isActive(), c.heroActive) << std::hex << c.level;
    EXPECT_EQ(module.getPendingItemEvents().size(), c.banners) << std::hex << c.level;
    // Each new level gets the module's camera as its active one, even where the hero is inactive.
    EXPECT_EQ(level->getActiveCamera(), module.getGameCamera()) << std::hex << c.level;
  }
  // The only banner so far, so the front entry is the one raised by the third level.
  EXPECT_EQ(module.getPendingItemEvents().front().kind, 22);

  // An unspawned corpse still in view goes with its level.
  Ptr<Level> old(new Level(Name32("old")));
  Ptr<GameObject> corpse(new GameObject(Name32("corpse")));
  corpse->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  // Normally this would keep the corpse in place; the change of level must remove it all the same.
  corpse->setVisibleLastFrame(true);
  old->addObject(corpse);
  LevelManager::getInstance()->setMainLevel(old);
  module.getDeferredDespawn().trackUnspawned(corpse->getComponent<NodeComponent>());
  // Both effects are checked: the module's list B is emptied, and the corpse is taken out of the
  // level it belonged to.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("next"))));
  EXPECT_TRUE(module.getDeferredDespawn().getTrackedObjectsB().empty());
  EXPECT_EQ(old->getByName(Name32("corpse")), nullptr);
}
} // namespace

namespace
{
TEST_F(ModuleFrame, TechscrapBannerWhileLockedOnBecomesText)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  setMainLevel(Name32("arena"));
  // Needed for the text form of the notice, which is listed only if its id has a text.
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x74B85A8Cu), "Tech scrap received");
  GameObject target(Name32("target"));
  target.addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  // The target is a local object, so the lock is released further down, before it goes out of
  // scope.
  Vantrel::NextMainGameState::getInstance()->setLockedTarget(&target);
  // The same event is sent with and without a locked target. With one it must not become a banner,
  // and a line is added to the list instead.
  module.addItemNotification({nullptr, 1234, 5, true});
  EXPECT_TRUE(module.getPendingItemEvents().empty());
  ASSERT_EQ(module.getNotifications().size(), 1u);
  EXPECT_EQ(module.getNotifications().getEntries()[0].text, "Tech scrap received");

  Vantrel::NextMainGameState::getInstance()->setLockedTarget(nullptr);
  module.addItemNotification({nullptr, 1234, 5, true});
  EXPECT_EQ(module.getPendingItemEvents().size(), 1u);
}
} // namespace

namespace
{
TEST_F(ModuleFrame, ReceivedItemsAreAnnounced)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Ptr<GameObject> player = m_World.makePlayer();
  // Not the player: what this object receives must not be announced.
  GameObject stranger(Name32("stranger"));
  ItemTypeManager::getInstance()->addItemType(Name32("item_sword"), 0x2u);
  // A tracked item: its first pickup is remembered.
  const Name32 medkit(0x8E377A3Au);
  // Registered without a display text on purpose, so its line has to fall back on the name's hash.
  ItemTypeManager::getInstance()->addItemType(medkit, 0x800u | 0x4000000u);
  ItemTypeManager::getInstance()->addItemType(Name32("item_scrap"), 0x10u);
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xD7C1CCBFu), "Stored:");

  // Sends only the announcement and puts nothing in an inventory. The last argument chooses
  // between the bank and the inventory event.
  const auto fire = [](GameObject* p_Receiver, Name32 p_Item, int32_t p_Count, bool p_Bank) {
    Object sender(Name32("inventory"));
    sender.fireEvent(Name32(p_Bank ? "EventItemAddedToBank" : "EventItemAddedToInventory"),
                     new ItemAddedEventArgs(&sender, p_Receiver, p_Item, p_Count));
  };
  fire(&stranger, Name32("item_sword"), 1, false);
  fire(player.get(), Name32("item_unknown"), 1, false);
  // Covers both refusals at once: a receiver that is not the player, and an item whose type is not
  // registered.
  EXPECT_TRUE(module.getPendingItemEvents().empty());

  fire(player.get(), Name32("item_sword"), 1, false);
  ASSERT_EQ(module.getPendingItemEvents().size(), 1u);
  EXPECT_EQ(module.getPendingItemEvents().front().kind, 2);

  // A tracked consumable: the banner the first time, then a text line.
  fire(player.get(), medkit, 1, false);
  EXPECT_EQ(module.getPendingItemEvents().size(), 2u);
  // The medkit has been seen by now, so the banner count stays at 2 and a line is listed in its
  // place. That it goes to the bank this time selects the "Stored:" text.
  fire(player.get(), medkit, 3, true);
  EXPECT_EQ(module.getPendingItemEvents().size(), 2u);
  fire(player.get(), Name32("item_scrap"), 2, true);
  // One line for the repeated medkit and one for the scrap, which has no banner even at its first
  // pickup.
  ASSERT_EQ(module.getNotifications().size(), 2u);
  // The 3x is the count in the event. No display text is set for the medkit, so its hash appears
  // where the name would be.
  EXPECT_EQ(module.getNotifications().getEntries()[0].text, "Stored: <fx at=0.1>3x</fx> 0x8E377A3A (1)");
  // The background goes by the kind of item: the consumable and the scrap get different images.
  EXPECT_EQ(module.getNotifications().getEntries()[0].backgroundImage, Name32("consumables_background_32"));
  EXPECT_EQ(module.getNotifications().getEntries()[1].backgroundImage, Name32("tier1_background_32"));
  // 32 is a single bit, set for the medkit. The sword and the scrap are not tracked and add no
  // bit.
  EXPECT_EQ(module.getFirstPickupSeenBits(), 32u);
  ItemTypeManager::getInstance()->clear();
}

// A received item's line names it by its display text with its small icon and its level as a
// roman numeral; a plan brings its product along with the product's banner; the first of a
// tracked item becomes a favourite; a seen tracked item whose instance carries the first flag
// bit gets its banner; the upgrade kits ask for their tutorial hints.
TEST_F(ModuleFrame, GameCoreLetterReceivedItemsNameThemselvesAndBringWhatTheyPromise)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Ptr<GameObject> player = m_World.makePlayer();
  auto* inventory = player->findComponent<InventoryComponent>();
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x8DF38F92u), "Received:");
  // As the event adds nothing to the inventory, items are added by hand before they are announced.
  const auto fire = [&player](Name32 p_Item, int32_t p_Count) {
    Object sender(Name32("inventory"));
    sender.fireEvent(Name32("EventItemAddedToInventory"), new ItemAddedEventArgs(&sender, player.get(), p_Item, p_Count));
  };

  ItemType* plan = types.addItemType(Name32("item_plan_blade"), 0x0u);
  plan->setDescriptiveName(Name32("TXT_PLAN_BLADE"));
  plan->setIconNameSmall(Name32("icon_plan_small"));
  plan->setItemLevel(3);
  // The placeholder is filled from the item's level as a roman numeral: level 3 turns the text
  // into "Blade plan III".
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("TXT_PLAN_BLADE"), "Blade plan $ItemLevel$");
  Vantrel::ItemDataConstructionPlanDesc planData;
  // The plan names its product by type name only. The type itself is registered just below, before
  // the plan is announced.
  planData.ItemTypeName = Name32("item_blade");
  ASSERT_TRUE(plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &planData));
  ItemType* blade = types.addItemType(Name32("item_blade"), 0x2u);
  blade->setItemLevel(2);
  inventory->addItem(Name32("item_plan_blade"), 1u);
  fire(Name32("item_plan_blade"), 1);
  ASSERT_EQ(module.getNotifications().size(), 1u);
  // Put together from the prefix, the count in the event, the display text with its level and the
  // number held.
  EXPECT_EQ(module.getNotifications().getEntries()[0].text, "Received: <fx at=0.1>1x</fx> Blade plan III (1)");
  EXPECT_EQ(module.getNotifications().getEntries()[0].iconImage, Name32("icon_plan_small"));
  ASSERT_TRUE(inventory->hasItem(Name32("item_blade"))) << "the plan's product comes with it";
  ASSERT_FALSE(module.getPendingItemEvents().empty());
  // The newest banner belongs to the blade and not to the plan, which itself gets only the text
  // line.
  EXPECT_EQ(module.getPendingItemEvents().back().itemType, blade);
  EXPECT_EQ(module.getPendingItemEvents().back().kind, 1);
  const size_t banners = module.getPendingItemEvents().size();
  // The player has the blade now, so announcing the plan again must neither give another nor raise
  // its banner.
  fire(Name32("item_plan_blade"), 1);
  EXPECT_EQ(module.getPendingItemEvents().size(), banners) << "an owned product is not given again";

  const Name32 medkit(0x8E377A3Au);
  types.addItemType(medkit, 0x800u | 0x4000000u);
  // The instance is kept so that its favourite mark and its flags can be reached after the event.
  Ptr<ItemInstance> kit = inventory->addItem(medkit, 1u);
  fire(medkit, 1);
  EXPECT_TRUE(kit->isFavorite()) << "the first tracked pickup";
  // The bit is added to the flags already there, so whatever the first pickup set is kept.
  kit->setInstanceFlags(kit->getInstanceFlags() | 0x1u);
  const size_t before = module.getPendingItemEvents().size();
  fire(medkit, 1);
  // A tracked item that has been seen would get just a text line, as in the test before; the flag
  // on the instance brings the banner back.
  ASSERT_EQ(module.getPendingItemEvents().size(), before + 1u);
  EXPECT_EQ(module.getPendingItemEvents().back().kind, 14);

  // Hint requests are static and could come from an earlier test, so they are cleared before and
  // after this part.
  Vantrel::TutorialHints::clearAllHints();
  types.addItemType(Name32(0xC62376B5u), 0x200u);
  inventory->addItem(Name32(0xC62376B5u), 1u);
  fire(Name32(0xC62376B5u), 1);
  EXPECT_TRUE(Vantrel::TutorialHints::areHintsRequested(0x11u));
  EXPECT_FLOAT_EQ(Vantrel::TutorialHints::getHintDelay(), 1.5f);
  Vantrel::TutorialHints::clearAllHints();
  types.clear();
}

// What the engine's inventory announces and what the menu queues for the bank reach the same
// notifications as any other received item, once the frame delivers them.
TEST_F(ModuleFrame, AnnouncedAdditionsAndBankRefillsAreAnnounced)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Ptr<GameObject> player = m_World.makePlayer();
  ItemTypeManager::getInstance()->addItemType(Name32("item_sword"), 0x2u);
  ItemTypeManager::getInstance()->addItemType(Name32("item_scrap"), 0x10u);
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xD7C1CCBFu), "Stored:");
  auto* inventory = player->findComponent<InventoryComponent>();

  // The fourth argument asks for the announcement: it is false here and true in the second call,
  // with the rest unchanged.
  inventory->addItem(Name32("item_sword"), 1u, true, false, false, false, 1.0f, -1, -1, 0);
  ObjectEventQueue::deliver(0.0f);
  EXPECT_TRUE(module.getPendingItemEvents().empty()) << "an addition that is not announced stays quiet";
  inventory->addItem(Name32("item_sword"), 1u, true, true, false, false, 1.0f, -1, -1, 0);
  // The announcement is queued, not fired, so nothing may appear until the queue is delivered.
  EXPECT_TRUE(module.getPendingItemEvents().empty());
  ObjectEventQueue::deliver(0.0f);
  ASSERT_EQ(module.getPendingItemEvents().size(), 1u);
  EXPECT_EQ(module.getPendingItemEvents().front().kind, 2);

  // A quantity of 0 creates the instance without any in the inventory, so the 4 set on the next
  // line are in the bank only.
  Ptr<ItemInstance> scrap = inventory->addItem(Name32("item_scrap"), 0u);
  scrap->setBankQuantity(4u);
  // The menu's way of announcing: the player is the sender and the arguments carry just a name and
  // a number, unlike the ItemAddedEventArgs used elsewhere.
  player->queueEvent(InventoryComponent::EventItemAddedToBank, new ObjectNameIntEventArgs(player.get(), Name32("item_scrap"), 4),
                     0.0f);
  ObjectEventQueue::deliver(0.0f);
  ASSERT_EQ(module.getNotifications().size(), 1u);
  // No display text is set for the scrap, so its own name is shown. 4x is the number in the event,
  // and (4) the number held.
  EXPECT_EQ(module.getNotifications().getEntries()[0].text, "Stored: <fx at=0.1>4x</fx> item_scrap (4)");
  ItemTypeManager::getInstance()->clear();
}
} // namespace

namespace
{
// The same quest item at the same level, received twice in a row, is announced once; at another
// level, or after another item, again. Other items are announced every time.
class GameplayLetterItems : public ModuleFrame
{
};

TEST_F(GameplayLetterItems, ARepeatedQuestItemIsAnnouncedOnce)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Ptr<GameObject> player = m_World.makePlayer();
  auto* inventory = player->findComponent<InventoryComponent>();
  // The two types differ in their flags: 0x400 marks the card, whose repeats are held back, and
  // 0x2 the sword, whose repeats are not.
  ItemTypeManager::getInstance()->addItemType(Name32("item_key_card"), 0x400u);
  ItemTypeManager::getInstance()->addItemType(Name32("item_sword"), 0x2u);
  const auto fire = [&player](Name32 p_Item) {
    Object sender(Name32("inventory"));
    sender.fireEvent(Name32("EventItemAddedToInventory"), new ItemAddedEventArgs(&sender, player.get(), p_Item, 1));
  };
  // The event carries no level, so the steps change it on this instance in the player's inventory.
  Ptr<ItemInstance> card = inventory->addItem(Name32("item_key_card"), 1u);
  struct Step
  {
    const char* label;
    Name32 item;
    int32_t cardLevel;
    size_t banners;
  };
  // The counts run on. The second card adds nothing at level 1, level 2 adds one, both swords
  // count, and the last card counts although its level is unchanged, because a sword came in
  // between.
  const Step steps[] = {
      {"the first card", Name32("item_key_card"), 1, 1u},
      {"the same card at the same level", Name32("item_key_card"), 1, 1u},
      {"the card at another level", Name32("item_key_card"), 2, 2u},
      {"a weapon", Name32("item_sword"), 2, 3u},
      {"the weapon again", Name32("item_sword"), 2, 4u},
      {"the card after the weapon", Name32("item_key_card"), 2, 5u},
  };
  for (const Step& step : steps)
  {
    // Has to be set before the event, which is handled at once.
    card->setItemLevel(step.cardLevel);
    fire(step.item);
    EXPECT_EQ(module.getPendingItemEvents().size(), step.banners) << step.label;
  }
  ItemTypeManager::getInstance()->clear();
}
} // namespace

namespace
{
// The save indicator fades in while an autosave waits in the action-driven state and out
// outside it;
// outside the main states it goes at once. The HUD's rendering switch follows the setting.
TEST_F(ModuleFrame, SaveIndicatorAndHudSwitchFollowTheGame)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Tessel::UI3D::Shape> indicator(new Tessel::UI3D::Shape(Name32(0x5E295A1Au)));
  // Hidden and fully transparent at first, so that showing it and starting the fade are both the
  // module's doing.
  indicator->setVisible(false);
  indicator->setAlphaValue(0.0f);
  shapes.addShape(indicator);
  showOnly({"NextMain"});
  setMainLevel(Name32("arena"));

  // Disabling the menu leaves an autosave waiting, with the indicator shown.
  module.onEventDisableMenu();
  module.update(0.1f);
  // The update only starts the fade, from 0.01. Had it also advanced the animation, 0.1 of the 0.2
  // seconds would have brought the alpha to about half.
  EXPECT_FLOAT_EQ(indicator->getAlphaValue(), 0.01f);
  EXPECT_TRUE(indicator->isVisible());
  EXPECT_TRUE(indicator->getAlphaAnimation().running);
  EXPECT_FLOAT_EQ(indicator->getAlphaAnimation().target, 1.0f);
  EXPECT_FLOAT_EQ(indicator->getAlphaAnimation().seconds, 0.2f);

  // In Main the indicator starts to fade out, from 0.99. In the menu it is hidden at once and its
  // animation is stopped.
  const struct
  {
    std::initializer_list<const char*> stack;
    float alpha;
    bool animating;
  } cases[] = {{{"Main"}, 0.99f, true}, {{"Menu"}, 0.0f, false}};
  for (const auto& c : cases)
  {
    showOnly(c.stack);
    // The fade-in has ended; the autosave still waits, but not in the action-driven state.
    indicator->setAlphaValue(1.0f);
    indicator->setVisible(true);
    // Leaves an animation towards 1 running, so the menu case can show that it is stopped and the
    // Main case that it is replaced.
    indicator->animateAlphaValue(1.0f, 0.2f);
    module.update(0.1f);
    EXPECT_FLOAT_EQ(indicator->getAlphaValue(), c.alpha) << *c.stack.begin();
    EXPECT_EQ(indicator->isVisible(), c.alpha > 0.0f) << *c.stack.begin();
    EXPECT_EQ(indicator->getAlphaAnimation().running, c.animating) << *c.stack.begin();
    if (c.animating)
    {
      EXPECT_FLOAT_EQ(indicator->getAlphaAnimation().target, 0.0f);
      // Fading out takes 0.5 seconds, longer than the 0.2 of fading in.
      EXPECT_FLOAT_EQ(indicator->getAlphaAnimation().seconds, 0.5f);
    }
  }

  for (bool enabled : {false, true})
  {
    module.setHUDEnabled(enabled);
    // Both switches are first set to the opposite of what is expected, so the check fails unless
    // the update writes them.
    shapes.m_DisplayEnabled = enabled ? 0u : 1u;
    Tessel::UI::Rendering::setEnabled(!enabled);
    module.update(0.0f);
    EXPECT_EQ(shapes.m_DisplayEnabled, enabled ? 1u : 0u);
    EXPECT_EQ(Tessel::UI::Rendering::isEnabled(), enabled);
  }
}
} // namespace

namespace
{
// A shape with a text component; the caller's shape or parent takes it over.
Tessel::UI3D::Shape* textShape(Name32 p_Name)
{
  auto* shape = new Tessel::UI3D::Shape(p_Name);
  // Added at creation because shapeTextOf and the module's writing of texts rely on the component.
  shape->addComponent(new Tessel::UI3D::TextComponent());
  return shape;
}

// For shapes made by textShape only: the component is used without a check for null.
const Tessel::UI3D::TextComponent& shapeTextOf(const Tessel::UI3D::Shape& p_Shape)
{
  return *p_Shape.getComponentByName<Tessel::UI3D::TextComponent>();
}

// The frame rate shows rounded, in the colour of its band, while the engine's switch is on.
TEST_F(ModuleFrame, FrameRateDisplayShowsTheAveragedRateInItsBandsColour)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Tessel::UI3D::Shape> display(textShape(Name32("txt_fps_display")));
  display->setVisible(false);
  shapes.addShape(display);
  TaskManager::reset();
  // A frame time is on record, so the display stays empty because it is switched off and not for
  // lack of a value.
  TaskManager::recordFrameTime(1.0f / 60.0f);
  module.update(0.0f);
  EXPECT_FALSE(display->isVisible());
  EXPECT_TRUE(shapeTextOf(*display).getText().empty());

  module.setFpsDisplayEnabled(true);
  const glm::vec4 white(1.0f), yellow(1.0f, 1.0f, 0.0f, 1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
  // The colour follows the rounded rate: 58.6 becomes 59 and is white, 58.4 becomes 58 and is
  // yellow. In the same way 29 is still yellow and 28.4, shown as 28, is red.
  const struct
  {
    float fps;
    const char* text;
    glm::vec4 colour;
  } cases[] = {{60.0f, "60 FPS", white}, {58.6f, "59 FPS", white}, {58.4f, "58 FPS", yellow},
               {29.0f, "29 FPS", yellow}, {28.4f, "28 FPS", red}};
  for (const auto& c : cases)
  {
    TaskManager::reset();
    // Fills the whole averaging window with one frame time, so the average equals the rate of the
    // case with nothing left from the one before.
    for (uint32_t i = 0u; i < TaskManager::kAveragedFrames; ++i)
      TaskManager::recordFrameTime(1.0f / c.fps);
    module.update(0.0f);
    EXPECT_EQ(shapeTextOf(*display).getText(), c.text) << c.fps;
    EXPECT_EQ(shapeTextOf(*display).getColorText(), c.colour) << c.fps;
    EXPECT_TRUE(display->isVisible()) << c.fps;
  }
  // The frame times are static, so they are cleared for the tests that follow.
  TaskManager::reset();
  module.setFpsDisplayEnabled(false);
}

// The live-editing sheet shows while a tool is connected, with its address and name, and is
// refreshed when the connection or the tool's name changes.
TEST_F(ModuleFrame, LiveEditingSheetShowsTheConnectedTool)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Tessel::UI3D::Shape> sheet(new Tessel::UI3D::Shape(Name32("sheet_live_editing")));
  // The sheet takes over both text shapes through addChild, so these pointers are good only as
  // long as the sheet lives.
  Tessel::UI3D::Shape* address = textShape(Name32(0x5F540286u));
  Tessel::UI3D::Shape* name = textShape(Name32(0x151B65EAu));
  sheet->addChild(address);
  sheet->addChild(name);
  sheet->setVisible(false);
  shapes.addShape(sheet);
  // Called after the sheet is registered, so the GUI set-up can find it by name.
  module.initGUI();
  LiveEditingHelper* helper = LiveEditingHelper::getInstance();

  // The address is a number with the highest byte first: in 0x0A000001 the 0x0A gives the leading
  // 10 and the 0x01 the final 1. State 1 is not the connected one, so the sheet is hidden while
  // its texts stay.
  const struct
  {
    uint32_t state;
    const char* remote;
    uint32_t address;
    bool visible;
    const char* addressText;
  } cases[] = {{LiveEditingHelper::kConnected, "editor-pc", 0xC0A80007u, true, "192.168.0.7"},
               {LiveEditingHelper::kConnected, "other-pc", 0x0A000001u, true, "10.0.0.1"},
               {1u, "other-pc", 0x0A000001u, false, "10.0.0.1"}};
  for (const auto& c : cases)
  {
    helper->setConnectionState(c.state);
    helper->setRemote(c.remote, c.address);
    module.update(0.0f);
    EXPECT_EQ(sheet->isVisible(), c.visible) << c.remote;
    EXPECT_EQ(shapeTextOf(*address).getText(), c.addressText) << c.remote;
    EXPECT_EQ(shapeTextOf(*name).getText(), c.remote);
  }
  // Nothing changed: the sheet is left as it is.
  sheet->setVisible(true);
  // The last case left the sheet hidden and the test has shown it again by hand. An update that
  // worked without a change would hide it once more.
  module.update(0.0f);
  EXPECT_TRUE(sheet->isVisible());
  // The helper is a singleton, so the connection and the tool's name are reset for later tests.
  helper->setConnectionState(0u);
  helper->setRemote("", 0u);
  // initGUI gave the keypad this test's shapes, which go before the world shuts down.
  Vantrel::Keypad::shutdownKeypad();
}
} // namespace

TEST_F(ModuleFrame, LosingTheFocusInFullScreenOpensTheMenuOverTheActionState)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  module.setGameHasBeenStarted(true);
  // The menu opens only if all conditions meet: NextMain on top, full screen, focus lost and no
  // editor. The input flag goes by a wider rule: it is cleared in a window and on regained focus
  // too, but not under Main or with the editor running.
  const struct
  {
    const char* top;
    bool fullScreen;
    bool hasFocus;
    bool editor;
    bool opens;
    bool clearsFlag;
  } cases[] = {{"NextMain", true, false, false, true, true},   {"NextMain", false, false, false, false, true},
               {"NextMain", true, true, false, false, true},   {"Main", true, false, false, false, false},
               {"NextMain", true, false, true, false, false}};
  for (const auto& c : cases)
  {
    showOnly({c.top});
    setMainLevel(Name32("arena"));
    m_World.application->setFullScreen(c.fullScreen);
    m_World.application->setEditorRunning(c.editor);
    Vantrel::NextMainGameState* action = Vantrel::NextMainGameState::getInstancePtr();
    ASSERT_NE(action, nullptr);
    // Set to 1 in each case, so a 0 afterwards proves that it was cleared.
    action->m_FocusInputFlag = 1u;
    // The application hands the window's focus change on to the module.
    m_World.application->onFocusChanged(c.hasFocus);
    EXPECT_EQ(states().getTopGameStateName() == Name32("Menu"), c.opens) << c.top << " " << c.fullScreen << c.hasFocus << c.editor;
    EXPECT_EQ(action->m_FocusInputFlag == 0u, c.clearsFlag) << c.top << " " << c.fullScreen << c.hasFocus << c.editor;
    if (c.opens)
    {
      // The menu must start on its in-game page, as it opens over a running game.
      EXPECT_EQ(menu().startPage, Vantrel::UIMenu::PageMainIngame);
    }
  }
  // The last case ran with the editor on, which keeps the menu closed. It also left full screen
  // on, and the replay below depends on that.
  m_World.application->setEditorRunning(false);

  // A replayed run loses the focus as the window's events would.
  showOnly({"NextMain"});
  Tessel::UI::InputScript script;
  String error;
  // One line of the script: the leading 1 is the frame it belongs to, so it takes effect when
  // deliverFrame is called with 1.
  const std::string text = "1 focus lost\n";
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  script.deliverFrame(1u);
  EXPECT_EQ(states().getTopGameStateName(), Name32("Menu"));
  m_World.application->setFullScreen(false);
}

TEST_F(ModuleFrame, MenuRequestsWaitForLoadingSequencesAndABusyStateManager)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The sequence that blocks the menu is known by this name hash; it must be registered before a
  // case can play it.
  sequences->addSequence(Name32(0x0FE5E3DAu), Name32::Blank, {}, 3.0f);
  // Loading and the blocking sequence refuse even a forced request and return false. A busy state
  // manager differs: the unforced call returns true although the menu does not open, so the answer
  // is no proof of an open menu. Force gets past that one obstacle.
  const struct
  {
    const char* why;
    bool loading;
    bool sequence;
    uint32_t status;
    bool force;
    bool answer;
    bool opens;
  } cases[] = {{"open", false, false, 0u, false, true, true},
               {"a level loads", true, false, 0u, true, false, false},
               {"the blocking sequence plays", false, true, 0u, true, false, false},
               {"the manager is busy", false, false, 1u, false, true, false},
               {"forced past a busy manager", false, false, 1u, true, true, true}};
  for (const auto& c : cases)
  {
    showOnly(c.loading ? std::initializer_list<const char*>{"NextMain", "LevelLoading"}
                       : std::initializer_list<const char*>{"NextMain"});
    setMainLevel(Name32("arena"));
    // A level loads while the screen still needs frames.
    if (c.loading)
      Vantrel::LevelLoadingGameState::getInstance()->m_FramesToFinish = Vantrel::LevelLoadingGameState::kFinishFrames;
    // Ends the sequence of the case before, which would otherwise hold back the later ones too.
    sequences->cancelAllSequences();
    if (c.sequence)
      sequences->playActionSequence(Name32(0x0FE5E3DAu), nullptr, 0u);
    // Written directly to bring about the busy condition; here 1 counts as busy and 0 as free.
    states().m_Status = c.status;
    EXPECT_EQ(module.openIngameMenu(c.force), c.answer) << c.why;
    EXPECT_EQ(menu().isActive(), c.opens) << c.why;
  }
  // The status, the loading frames and the sequences live in shared objects, so all three are put
  // back.
  states().m_Status = 0u;
  Vantrel::LevelLoadingGameState::getInstance()->m_FramesToFinish = 0;
  sequences->cancelAllSequences();
}

namespace
{
// The listed notifications reach the HUD panel's rows and the instant messages their line.
class GameCoreLetterNotifications : public testing::Test
{
protected:
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    // An instant message starts a show sequence in the shared manager, which would run on into the
    // next test.
    TimedActionSequenceManager::getInstance()->cancelAllSequences();
  }
  static void setMainLevel(Name32 p_Name) { LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(p_Name))); }
  // Ends loading by dropping the remaining frames only. The state stack is left alone, unlike in
  // ModuleFrame's showOnly.
  static void noLevelLoading()
  {
    if (Vantrel::LevelLoadingGameState* loading = Vantrel::LevelLoadingGameState::getInstancePtr())
      loading->m_FramesToFinish = 0;
  }
  // Looks in the current shape manager, which holds the shipped sheets. Callers check the result,
  // as a sheet may lack the name.
  Tessel::UI3D::Shape* shape(Name32 p_Name) const
  {
    return Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(p_Name);
  }
  // For rows of the panel only, which carry a text component of their own.
  static Tessel::Foundation::String rowText(Tessel::UI3D::Shape* p_Row)
  {
    return p_Row->getComponentByName<Tessel::UI3D::TextComponent>()->getText();
  }

  // The GUI's sheets are read into the shape manager as the game starts.
  Tessel::UI3D::ShapeManager m_Shapes;
  // Declared after m_Shapes, so the shape manager exists when the world starts and is still there
  // when it shuts down.
  TestWorld m_World;
};

TEST_F(GameCoreLetterNotifications, ListedTextsAreDrawnInThePanelNewestOnTop)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  setMainLevel(Name32("arena"));
  Tessel::UI3D::Shape* panel = module.getNotificationPanel();
  ASSERT_NE(panel, nullptr) << "the shipped notification sheet has the panel";
  // The test goes on to read rows 0 to 4, so it stops here if the sheet has fewer.
  ASSERT_GE(panel->getChildShapeCount(), 5u);
  EXPECT_FALSE(panel->isVisible());

  module.addGenericNotification("first", Name32(), 5.0f, false, Name32(), false, 0u, Name32());
  // Listing shows the panel at once; the texts and the fade wait for the next update.
  EXPECT_TRUE(panel->isVisible()) << "listing an entry shows the panel";
  module.update(0.1f);
  module.addGenericNotification("second", Name32("icon_chip"), 5.0f, false, Name32(), false, 0u, Name32());
  // Shorter than the half second over which entries fade, so this one is already fading when it
  // first appears.
  module.addGenericNotification("third", Name32(), 0.4f, false, Name32(), false, 0u, Name32());
  module.update(0.1f);
  EXPECT_TRUE(panel->isPropertyAnimated(Name32("AlphaValue"))) << "the panel fades in";
  // The newest entry takes row 0 and pushes the others down.
  EXPECT_EQ(rowText(panel->getChildShapeByIndex(0u)), "third");
  EXPECT_EQ(rowText(panel->getChildShapeByIndex(1u)), "second");
  EXPECT_EQ(rowText(panel->getChildShapeByIndex(2u)), "first");
  // Three entries fill rows 0 to 2, so the fourth row has to stay hidden.
  EXPECT_FALSE(panel->getChildShapeByIndex(3u)->isVisible());
  // An entry without an icon shows the 24 by 24 default icon and no background.
  Tessel::UI3D::Shape* defaultIcon = panel->getChildShapeByIndex(0u)->getChildShapeByIndex(1u);
  EXPECT_EQ(defaultIcon->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(), Name32(0xDD15BD91u));
  EXPECT_EQ(defaultIcon->getSize().offsetX, 24.0f);
  // In a row, child 0 is the background and child 1 the icon; without an icon of its own the entry
  // has no background either.
  EXPECT_FALSE(panel->getChildShapeByIndex(0u)->getChildShapeByIndex(0u)->isVisible());
  Tessel::UI3D::Shape* icon = panel->getChildShapeByIndex(1u)->getChildShapeByIndex(1u);
  EXPECT_EQ(icon->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(), Name32("icon_chip"));
  EXPECT_EQ(icon->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageSetName(), Name32("vt_ui_items"));

  // The short entry fades over its last half second: 2 x (0.4 - 0.35).
  module.update(0.25f);
  EXPECT_NEAR(panel->getChildShapeByIndex(0u)->getAlphaValue(), 0.1f, 1e-4f);
  // The second entry has more than four of its five seconds left, far from its last half second.
  EXPECT_EQ(panel->getChildShapeByIndex(1u)->getAlphaValue(), 1.0f);
  // The third entry is now 0.1 + 0.25 + 0.1 = 0.45 seconds old, past its 0.4, so it goes and the
  // rows below move up.
  module.update(0.1f);
  EXPECT_EQ(rowText(panel->getChildShapeByIndex(0u)), "second");
  EXPECT_FALSE(panel->getChildShapeByIndex(2u)->isVisible());

  // The rows are hidden during this call, while the panel itself starts to fade out only at the
  // next update.
  module.clearNotifications();
  for (uint32_t row = 0u; row < 5u; ++row)
    EXPECT_FALSE(panel->getChildShapeByIndex(row)->isVisible()) << row;
  module.update(0.016f);
  EXPECT_TRUE(panel->isPropertyAnimated(Name32("AlphaValue"))) << "the panel fades out";
}

TEST_F(GameCoreLetterNotifications, AnInstantMessageShowsItsLineInItsColour)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  setMainLevel(Name32("arena"));
  Tessel::UI3D::Shape* line = shape(Name32(0x2CE22E7Fu));
  ASSERT_NE(line, nullptr) << "the shipped notification sheet has the instant-message line";
  // Position, colour and visibility are set on the line's parent, so the checks go there and not
  // to the text shape.
  Tessel::UI3D::Shape* frame = line->getParentShape();
  ASSERT_NE(frame, nullptr);
  const Name32 positive(0x6C201CB8u);
  Tessel::UI3D::TextComponent::setLocalizedString(positive, "Level up");
  // Flags 0 would list an ordinary text; this id alone sends it to the instant line and picks the
  // green.
  ASSERT_TRUE(module.addGenericNotificationById(positive, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  EXPECT_EQ(line->getComponentByName<Tessel::UI3D::TextComponent>()->getTextID(), positive);
  EXPECT_EQ(frame->getPosition().offsetY, -340.0f);
  EXPECT_EQ(frame->getPosition().scaleY, 0.5f);
  const glm::vec4 green(128.0f / 255.0f, 192.0f / 255.0f, 128.0f / 255.0f, 1.0f);
  for (uint32_t child : {1u, 2u})
    EXPECT_EQ(frame->getChildShapeByIndex(child)->getComponentByName<Tessel::UI3D::PanelComponent>()->getPanelColor(), green);
  // The frame is brought up by a timed sequence, so its visibility depends on that sequence having
  // started.
  EXPECT_TRUE(TimedActionSequenceManager::getInstance()->isActionSequencePlaying(Name32(0xE810BC52u)));
  EXPECT_TRUE(frame->isVisible()) << "the show sequence brings the line up";
  EXPECT_EQ(module.getNotifications().size(), 0u);

  // With a prefix the line is the two localized texts.
  const Name32 prefix(0x19720BC7u);
  Tessel::UI3D::TextComponent::setLocalizedString(prefix, "Chip");
  // The second-last argument is the prefix. The line then holds a joined text, prefix, colon and
  // message, where it held only a text id before.
  ASSERT_TRUE(module.addGenericNotificationById(positive, Name32(), 5.0f, false, Name32(), false, 0u, prefix, Name32()));
  EXPECT_EQ(line->getComponentByName<Tessel::UI3D::TextComponent>()->getText(), "Chip: Level up");
}

TEST_F(GameCoreLetterNotifications, TextIdsAreRefusedWhileALevelLoads)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  setMainLevel(Name32("arena"));
  const Name32 text("ID_GUI_ITEM_RECEIVED");
  Tessel::UI3D::TextComponent::setLocalizedString(text, "Item received");
  Vantrel::LevelLoadingGameState* loading = Vantrel::LevelLoadingGameState::getInstancePtr();
  ASSERT_NE(loading, nullptr);
  // Puts the loading state into its finishing phase, in which it still counts as loading; the
  // assertion after it makes sure of that.
  loading->prepareDeactivation();
  ASSERT_TRUE(loading->isLoading());
  EXPECT_FALSE(module.addGenericNotificationById(text, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  EXPECT_EQ(module.getNotifications().size(), 0u);
  noLevelLoading();
  // The same call with the same level and text goes through now, so loading was the only reason
  // for the refusal.
  EXPECT_TRUE(module.addGenericNotificationById(text, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32()));
  EXPECT_EQ(module.getNotifications().size(), 1u);
}
} // namespace

namespace
{
// A spawn point asked to despawn its objects when they are out of view hands them to the
// module's list A; once unseen they go back to the point through the level's queued despawn.
TEST_F(ModuleFrame, GameCoreLetterADeferredDespawnAllReturnsTheObjectsOnceUnseen)
{
  Ptr<Level> level(new Level(Name32("arena")));
  LevelManager::getInstance()->setMainLevel(level);
  Ptr<GameObject> spawner(new GameObject(Name32("spawner")));
  // The spawner's component list keeps the point alive, so the bare pointer can be used to the end
  // of the test.
  auto* point = new SpawnPointComponent();
  point->setMaxSpawnCount(2u);
  spawner->addComponent(Ptr<GameObjectComponent>(point));
  level->addObject(spawner);
  GameObject* spawned = point->spawnObject(nullptr, Name32("spawned_guard"), 0u, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f),
                                           Name32::Blank, 0u);
  ASSERT_NE(spawned, nullptr);
  // Makes sure that the spawned object has the node component before the deferred despawn is tried
  // on it.
  ASSERT_NE(spawned->findComponent<NodeComponent>(), nullptr);
  spawned->setVisibleLastFrame(true);

  // With false, an object still in view is not removed but handed to the module's list A.
  point->despawnAll(false);
  ASSERT_EQ(m_World.module->getDeferredDespawn().getTrackedObjectsA().size(), 1u);
  EXPECT_NE(level->getByName(Name32("spawned_guard")), nullptr) << "in view it stays";
  m_World.module->update(0.016f);
  // Removal takes two steps, the module queuing the despawn and the level carrying it out. Both
  // run here to show that neither acts while the object is in view.
  level->update(0.016f);
  EXPECT_NE(level->getByName(Name32("spawned_guard")), nullptr);

  spawned->setVisibleLastFrame(false);
  m_World.module->update(0.016f);
  // The object leaves list A as soon as its despawn is queued, so it is not queued again in the
  // next frame.
  EXPECT_TRUE(m_World.module->getDeferredDespawn().getTrackedObjectsA().empty());
  level->update(0.016f);
  // From here on the spawned pointer must not be used, as the level has let the object go; the
  // check therefore goes by name.
  EXPECT_EQ(level->getByName(Name32("spawned_guard")), nullptr);
  // The point's own count has dropped as well, so the object was returned to it and not merely
  // taken out of the level.
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 0u);
}
} // namespace
