// The module's permanent objects travel from the old main level to the new one; objects a
// level parented to the hero stay behind.

#include "TesselCoreAIComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

// Checks what a change of main level moves, ends or brings back. The first tests call the module's
// onMainLevelAboutToChange directly with an old and a new level, and read the levels' object lists
// through holds(), which compares by identity, not by name. The fixture further down goes through
// the level manager instead, creating a level and naming it as the main one, so the work done
// after the change runs too. In both halves a first level is usually entered before the state
// under test is set up, so that the second change is the one being measured.
bool holds(const Level& p_Level, const GameObject* p_Object)
{
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    if (object.get() == p_Object)
      return true;
  }
  return false;
}

TEST(VTAppLevelCarry, PermanentObjectsMoveToTheNewLevel)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Ptr<Level> first(new Level(Name32("arena_one")));
  Ptr<Level> second(new Level(Name32("arena_two")));
  // The last two arguments are the level being left and the level being entered. This first change
  // leaves nothing and puts the carried objects into the first level, so the second change has
  // something to take out of it.
  MainLevelChangeEventArgs enterFirst(nullptr, nullptr, first.get());
  module.onMainLevelAboutToChange(enterFirst);
  MainLevelChangeEventArgs enterSecond(nullptr, first.get(), second.get());
  module.onMainLevelAboutToChange(enterSecond);

  // Every object the module carries into a playable level. The count check after the loop compares
  // against this list, so a newly carried object has to be added here as well.
  const GameObject* const carried[] = {module.getPlayer(),
                                       module.getPlayerInventoryObject(),
                                       module.getPlayerDrone(),
                                       module.getPlayerGhost().getGhostObject(),
                                       module.m_GameplayDataObject.get(),
                                       module.getGlobalDataObject(),
                                       module.getLootSpawnPoint(),
                                       module.getEnemySkillsSpawnPoint(),
                                       module.getHeroSkillsSpawnPoint(),
                                       module.getBossSkillsSpawnPoint(),
                                       module.getOnlineCorpseSpawnPoint(),
                                       module.getOnlineBannersSpawnPoint(),
                                       module.getOnlineMessagesSpawnPoint(),
                                       module.getDefaultSpeaker()};
  for (const GameObject* object : carried)
  {
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(object->getName().getString().c_str());
    EXPECT_FALSE(holds(*first, object));
    EXPECT_TRUE(holds(*second, object));
  }
  // Equal counts show that nothing beyond the list arrived in the new level.
  EXPECT_EQ(second->getObjects().size(), std::size(carried));
  // The module hears the objects of the main level only.
  EXPECT_FALSE(first->hasObjectListener(&module));
  EXPECT_TRUE(second->hasObjectListener(&module));
}

// What ran for the player in the old level ends with it: conversations, game-info texts,
// rumble, the player's cool-downs.
TEST(VTAppLevelCarry, WhatRanInTheOldLevelEndsWithIt)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Ptr<GameObject> player = world.makePlayer();
  GameInfoTextHandler infoTexts;
  // The module now points at a handler on this test's stack. The handler is destroyed before the
  // world, as it was declared later, so the pointer is taken back at the end of the test.
  module.setGameInfoTextHandler(&infoTexts);
  Ptr<Level> first(new Level(Name32("arena_one")));
  Ptr<Level> second(new Level(Name32("arena_two")));
  MainLevelChangeEventArgs enterFirst(nullptr, nullptr, first.get());
  module.onMainLevelAboutToChange(enterFirst);
  // Asserting the start matters: had no conversation begun, the count of 0 after the change would
  // prove nothing.
  ASSERT_NE(ConversationManager::getInstance()->startConversation(Name32("conv_intro")), nullptr);
  infoTexts.show(3u, Name32("text"));
  // Cool-downs are kept under the object's name, so the check after the change has to ask with the
  // same player name.
  SkillManager::getInstance()->setOnCooldown(player->getName(), Name32("dash"), true);
  Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  ASSERT_NE(input, nullptr);
  // Two controllers get an effect, so stopping the rumble on the first one alone would fail the
  // test.
  for (uint32_t controller : {0u, 7u})
    input->addRumbleEffect(controller, Name32("hit"));

  MainLevelChangeEventArgs enterSecond(nullptr, first.get(), second.get());
  module.onMainLevelAboutToChange(enterSecond);
  EXPECT_EQ(ConversationManager::getInstance()->getPlayingCount(), 0u);
  EXPECT_EQ(infoTexts.getCount(), 0u);
  EXPECT_FALSE(SkillManager::getInstance()->isOnCooldown(player->getName(), Name32("dash"), 0u));
  for (uint32_t controller : {0u, 7u})
    EXPECT_EQ(input->getRumbleEffectCount(controller), 0u) << controller;
  module.setGameInfoTextHandler(nullptr);
}

TEST(VTAppLevelCarry, TheMenuLevelGetsOnlyTheSpeaker)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Ptr<Level> arena(new Level(Name32("arena_one")));
  Ptr<Level> menu(new Level(Name32(0x6A5B2565u)));
  MainLevelChangeEventArgs enterArena(nullptr, nullptr, arena.get());
  module.onMainLevelAboutToChange(enterArena);
  MainLevelChangeEventArgs enterMenu(nullptr, arena.get(), menu.get());
  module.onMainLevelAboutToChange(enterMenu);

  // The objects that travel between playable levels leave the arena but do not enter the menu, so
  // for now they are in neither of the two levels.
  ASSERT_EQ(menu->getObjects().size(), 1u);
  EXPECT_EQ(menu->getObjects()[0].get(), module.getDefaultSpeaker());
  EXPECT_TRUE(arena->getObjects().empty());
}

TEST(VTAppLevelCarry, ChildrenALevelParentedToTheHeroAreLeftBehind)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);
  // Counted before the crate is added, so this is the number the hero must come back to.
  const uint32_t ownChildren = hero->getChildCount();
  hero->addChild(Ptr<GameObject>(new GameObject(Name32("grabbed_crate"))));

  std::vector<std::string> log;
  // The listener writes into the local log by reference. The previous listener is put back right
  // after the change, before that vector goes out of scope.
  const Log::Listener previous =
    LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  Ptr<Level> first(new Level(Name32("arena_one")));
  Ptr<Level> second(new Level(Name32("arena_two")));
  MainLevelChangeEventArgs change(nullptr, first.get(), second.get());
  module.onMainLevelAboutToChange(change);
  LogManager::getDefaultLog()->setListener(previous);

  EXPECT_EQ(hero->getChildCount(), ownChildren);
  EXPECT_EQ(hero->getChildByName(Name32("grabbed_crate")), nullptr);
  // The clean-up must take off the extra child only; a child the module itself gave the hero still
  // has the hero as its parent.
  EXPECT_EQ(hero->getChildByName(module.getHeroChildNames().front())->getParent(), hero);
  // One crate was added on top of the hero's own children, hence the amount of 1 in the first
  // line.
  const std::vector<std::string> expected = {
    "The amount of parented objects to the hero does not fit the initial amount. Will un-parent all extra objects. "
    "Amount of extra objects:1",
    "Removed child 'grabbed_crate' from hero! There must not be anything from the level parented to the hero on "
    "LevelChange"};
  // Each line is searched for anywhere in the log, so other messages during the change do not
  // matter, nor does the order of these two.
  for (const std::string& line : expected)
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}
} // namespace

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

// Main-level changes through the level manager, so that both of the module's handlers run.
class VTAppLevelChange : public ::testing::Test
{
protected:
  // Runs before m_World is destroyed, so the levels go while the module still exists. The loot
  // types sit in a global manager and would otherwise stay registered for the next test.
  void TearDown() override
  {
    LevelManager::getInstance()->destroyLevels();
    LootTypeManager::getInstance()->clear();
  }
  // Setting the name is what triggers the change, so the level is created under that name first.
  Level* enter(Name32 p_Name)
  {
    Level* level = LevelManager::getInstance()->createLevel(p_Name);
    LevelManager::getInstance()->setMainLevelName(p_Name);
    return level;
  }
  Level* enter(const char* p_Name) { return enter(Name32(p_Name)); }
  static constexpr Name32 kMenuLevel{0x6A5B2565u};
  // The loot comes from the module's own spawn point and therefore appears in its list of spawned
  // objects, which the loot test reads later. The loot type name set on the inventory tells
  // one-time loot from random loot.
  GameObject* spawnLoot(Name32 p_LootType, const glm::vec3& p_Position)
  {
    auto* spawnPoint = m_World.module->getLootSpawnPoint()->findComponent<SpawnPointComponent>();
    GameObject* loot = spawnPoint->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32::Blank, 3u);
    loot->setWorldPosition(p_Position);
    loot->findComponent<InventoryComponent>()->setInitialLootTypeName(p_LootType);
    return loot;
  }

  TestWorld m_World;
};

TEST_F(VTAppLevelChange, OneTimeLootLeftInALevelComesBackThereOnce)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  const Name32 chest("loot_chest_once");
  // The two types differ in their second argument, 1 against 0, and only the chest is expected to
  // be remembered.
  LootTypeManager::getInstance()->addLootType(chest, 1u);
  LootTypeManager::getInstance()->addLootType(Name32("loot_random"), 0u);
  Level* first = enter("arena_one");
  spawnLoot(chest, glm::vec3(5.0f, 0.0f, 7.0f));
  spawnLoot(Name32("loot_random"), glm::vec3(1.0f));

  enter("arena_two");
  // Two pieces were left behind but one entry is kept: the loot type paired with the name of the
  // level it lay in, so that it comes back there and nowhere else.
  ASSERT_EQ(module.m_PersistentLoot.size(), 1u);
  EXPECT_EQ(module.m_PersistentLoot[0].first, chest);
  EXPECT_EQ(module.m_PersistentLoot[0].second, Name32("arena_one"));
  EXPECT_TRUE(first->getObjects().empty());

  Level* back = enter("arena_one");
  // Coming back uses the entry up, so the chest cannot be spawned a second time from the same
  // record.
  EXPECT_TRUE(module.m_PersistentLoot.empty());
  // This is a reference to the spawn point's own list, not a copy, so the check in the menu level
  // further down sees the list as it is by then.
  const auto& spawned = module.getLootSpawnPoint()->findComponent<SpawnPointComponent>()->getSpawnedObjects();
  ASSERT_EQ(spawned.size(), 1u);
  EXPECT_EQ(spawned[0]->getWorldPosition(), glm::vec3(5.0f, 0.0f, 7.0f));
  EXPECT_EQ(spawned[0]->findComponent<InventoryComponent>()->getInitialLootTypeName(), chest);
  EXPECT_TRUE(back->containsObject(spawned[0].get()));

  // Leaving once more remembers it once more; the menu level spawns no loot.
  enter("arena_two");
  EXPECT_EQ(module.m_PersistentLoot.size(), 1u);
  enter("arena_one");
  // Leaving for the menu also records the chest, so one entry remains while the list of spawned
  // objects is empty.
  enter(kMenuLevel);
  EXPECT_EQ(module.m_PersistentLoot.size(), 1u);
  EXPECT_TRUE(spawned.empty());
  // A new game starts without the old game's loot.
  module.resetGame(true);
  EXPECT_TRUE(module.m_PersistentLoot.empty());
}

TEST_F(VTAppLevelChange, TheHeroStartsAtTheStartObjectUnlessASaveKeepsItsPlace)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  GameObject* hero = module.getPlayer();
  module.getPlayerDrone()->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
  // The drone is placed above the start object by this height, which the position check below
  // relies on.
  module.getPlayerDrone()->findComponent<AIComponent>()->m_HoverHeight = 150.0f;
  Level* level = LevelManager::getInstance()->createLevel(Name32("arena_one"));
  // The start object is recognised by this name, and the module reports the same name as its spawn
  // target after the hero was placed there.
  Ptr<GameObject> start(new GameObject(Name32(0x64255ae3u)));
  start->setWorldPosition(glm::vec3(100.0f, 0.0f, 50.0f));
  level->addObject(start);

  // A save game applied in the intro level keeps the hero's loaded place at the next change.
  module.m_SkipStartPosition = 1u;
  hero->setWorldPosition(glm::vec3(-3.0f));
  enter("arena_one");
  EXPECT_EQ(hero->getWorldPosition(), glm::vec3(-3.0f));
  // The flag holds for one change only. Left set, it would keep the hero away from the start
  // object on the next entry too.
  EXPECT_EQ(module.m_SkipStartPosition, 0u);

  // Leaving and coming back with the flag spent runs the normal placement, which moves the hero
  // from (-3, -3, -3) to (100, 0, 50).
  enter("arena_two");
  enter("arena_one");
  EXPECT_EQ(hero->getWorldPosition(), start->getWorldPosition());
  // The drone takes the start position raised by its hover height: 0 + 150 = 150 on the y axis,
  // with x and z unchanged.
  EXPECT_EQ(module.getPlayerDrone()->getWorldPosition(), glm::vec3(100.0f, 150.0f, 50.0f));
  EXPECT_EQ(module.getSpawnTargetName(), Name32(0x64255ae3u));
  auto* controller = hero->findComponent<CharacterControllerComponent>();
  EXPECT_TRUE(controller->isLoaded());
  EXPECT_TRUE(controller->isAffectedByGravity());
  EXPECT_EQ(module.getInfluenceNodeCameraController().getLive()->getDefaultCustomObjectName(), Name32("char_hero"));
  EXPECT_FLOAT_EQ(module.getInfluenceNodeCameraController().getLive()->getTimeSinceLastUpdate(), 9999.9f);

  // The menu level does not take the hero: its level-bound state stays unloaded.
  enter(kMenuLevel);
  // The controller was loaded and under gravity in the arena, so these checks show that the change
  // to the menu switched both off.
  EXPECT_FALSE(controller->isLoaded());
  EXPECT_FALSE(controller->isAffectedByGravity());
  EXPECT_FALSE(hero->isActive());
}

TEST_F(VTAppLevelChange, WeaponObjectsTravelWithTheirWielders)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  Level* first = enter("arena_one");
  // The local pointers keep both weapons alive while they pass from one level to the other; the
  // controllers below are given raw pointers.
  Ptr<GameObject> sword(new GameObject(Name32("sword")));
  Ptr<GameObject> display(new GameObject(Name32("sword_display")));
  first->addObject(sword);
  first->addObject(display);
  // The hero's weapon is in slot 0 and the inventory double's in slot 1, so moving just the hero's
  // weapons, or just the first slot, leaves one behind and fails.
  module.getPlayer()->findComponent<ActorControllerComponent>()->m_WeaponObjects[0] = sword.get();
  module.getPlayerInventoryObject()->findComponent<ActorControllerComponent>()->m_WeaponObjects[1] = display.get();

  Level* second = enter("arena_two");
  for (const GameObject* weapon : {sword.get(), display.get()})
  {
    EXPECT_FALSE(first->containsObject(weapon)) << weapon->getName().getString().c_str();
    EXPECT_TRUE(second->containsObject(weapon)) << weapon->getName().getString().c_str();
  }
}

// The characters the module carries put their gear on again in a new level (every slot, and
// the combat values it gives), the hero and its inventory double only where they play.
TEST_F(VTAppLevelChange, GameCoreLetterTheCarriedCharactersPutTheirGearOnAgain)
{
  Vantrel::VantrelAppModule& module = *m_World.module;
  GameObject* const characters[] = {module.getPlayer(), module.getPlayerInventoryObject()};
  for (GameObject* character : characters)
    ASSERT_NE(character != nullptr ? character->findComponent<CombatGearComponent>() : nullptr, nullptr);
  // Entered before any counting, so the gear changes of this first entry are not part of the
  // cases.
  enter("arena_one");
  const struct
  {
    Name32 level;
    // How much the counter of each character must grow during this one change. The menu comes
    // between two arenas, so the last case also shows that the gear goes on again after a level
    // that skipped it.
    uint32_t changes;
  } cases[] = {{Name32("arena_two"), 1u}, {kMenuLevel, 0u}, {Name32("arena_one"), 1u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.level.getString().c_str());
    // The counter keeps growing across changes, so its value is noted before each one and only the
    // difference is compared.
    uint32_t before[2];
    for (size_t i = 0u; i < 2u; ++i)
      before[i] = characters[i]->findComponent<CombatGearComponent>()->getForcedGearChangeCount();
    enter(c.level);
    for (size_t i = 0u; i < 2u; ++i)
      EXPECT_EQ(characters[i]->findComponent<CombatGearComponent>()->getForcedGearChangeCount() - before[i], c.changes)
          << characters[i]->getName().getString().c_str();
  }
}
} // namespace
