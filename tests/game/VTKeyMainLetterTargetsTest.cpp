// Who the hero fights in a level the module carries it into, and what the key-driven state
// takes from the shipped hero and its close-combat level. The lock-on search the lock key
// makes finds the enemy ahead, and the hero's light attack strikes it, while the hero's
// inventory double, which the module brings into the level at the hero's place and keeps
// inactive for the in-game menu, is neither locked nor struck.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "VTCombatHelper.h"
#include "VTMainGameState.h"
#include "VTTestWorld.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

bool inLevel(const Level& p_Level, const GameObject* p_Object)
{
  const auto& objects = p_Level.getObjects();
  return std::any_of(objects.begin(), objects.end(), [p_Object](const Ptr<GameObject>& p_In) { return p_In.get() == p_Object; });
}

TEST(KeyMainLetterTargets, TheHerosInventoryDoubleIsNeitherLockedNorStruck)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Level* level = LevelManager::getInstance()->createLevel(Name32("letter_targets_field"));
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("letter_targets_field")));
  GameObject* hero = module.getPlayer();
  GameObject* inventoryDouble = module.getPlayerInventoryObject();
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(inventoryDouble, nullptr);
  ASSERT_TRUE(inLevel(*level, hero));
  ASSERT_TRUE(inLevel(*level, inventoryDouble)) << "the module carries the double into the level";
  ASSERT_LT(glm::length(inventoryDouble->getWorldPosition() - hero->getWorldPosition()), 100.0f)
      << "the double stands at the hero's place";

  // An enemy 200 units ahead of the hero.
  Ptr<GameObject> enemy(new GameObject(Name32("letter_targets_enemy")));
  enemy->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  enemy->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
  enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
  enemy->setWorldPosition(hero->getWorldPosition() + hero->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 200.0f));
  level->addObject(enemy);

  auto* heroController = hero->findComponent<ActorControllerComponent>();
  ASSERT_NE(heroController, nullptr);
  // The lock key's searches (the key-driven state's nearest lock, each weighting of the
  // player's data), and the wide one around the hero.
  const struct
  {
    int32_t kind;
    float range;
    float angle;
    bool noFallback;
  } searches[] = {{0, 3000.0f, 1.1780972f, false}, {1, 3000.0f, 1.1780972f, false}, {2, 3000.0f, 1.1780972f, false},
                  {0, 500.0f, 6.2831855f, true}};
  for (const auto& search : searches)
  {
    SCOPED_TRACE(testing::Message() << "kind " << search.kind << ", range " << search.range);
    EXPECT_EQ(Vantrel::CombatHelper::findTarget(hero->getComponent<ActorControllerComponent>(), search.kind, search.range,
                                                Tessel::Math2::Radian(search.angle), search.noFallback),
              enemy.get());
  }

  // The hero's light attack: its blows reach all round the hero.
  const float doubleHealth = inventoryDouble->findComponent<CharacterStatsComponent>()->getHealth();
  ASSERT_NE(heroController->activateSkill(Name32("player_attack_light_1"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr),
            nullptr);
  for (int frame = 0; frame < 12; ++frame)
    level->updateActors(1.0f / 30.0f);
  EXPECT_NE(enemy->findComponent<ActorControllerComponent>()->m_SkillLastAffectedBy, nullptr) << "the enemy is struck";
  EXPECT_EQ(inventoryDouble->findComponent<ActorControllerComponent>()->m_SkillLastAffectedBy, nullptr) << "the double is struck";
  EXPECT_FLOAT_EQ(inventoryDouble->findComponent<CharacterStatsComponent>()->getHealth(), doubleHealth);

  heroController->finishCurrentSkillInstance();
  GameMessageManager::getInstance()->clear();
  level->removeObject(enemy.get());
}

// The level keeps its player's potential target, which the action-driven state's lock-on
// search answers with first: the UI demo's enemy, not the inventory double at the hero's place.
TEST(KeyMainLetterTargets, TheLevelsPotentialTargetIsNotTheInventoryDouble)
{
  TestWorld world;
  Level* level = LevelManager::getInstance()->createLevel(Name32("ui_demo"));
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("ui_demo")));
  GameObject* hero = world.module->getPlayer();
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(inLevel(*level, world.module->getPlayerInventoryObject()));
  LevelContent::update(*level, 1.0f / 30.0f);
  GameObject* enemy = level->getByName(Name32("demo_enemy"));
  ASSERT_NE(enemy, nullptr) << "the level's content is placed";
  // The action-driven state's lock-on: the nearest in its cone, no fallback search.
  EXPECT_EQ(Vantrel::CombatHelper::findTarget(hero->getComponent<ActorControllerComponent>(), 0, 3000.0f,
                                              Tessel::Math2::Radian(1.1780972f), true),
            enemy);
  GameMessageManager::getInstance()->clear();
}

// The key-driven state takes its player HUD from the hero's data when it becomes the running
// state: the shipped hero has it on, so the HUD's rules (the backstab among them) hold in a run.
TEST(KeyMainLetterHud, TheShippedHeroPlaysMainWithItsHud)
{
  TestWorld world;
  LevelManager::getInstance()->createLevel(Name32("letter_hud_field"));
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("letter_hud_field")));
  Vantrel::MainGameState* main = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(main, nullptr);
  GameStateManager::getInstance()->popAllGameStates();
  ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("Main")));
  ASSERT_EQ(main->m_Player, world.module->getPlayer());
  EXPECT_TRUE(main->m_PlayerHudEnabled);
  GameStateManager::getInstance()->popAllGameStates();
}

// The key-driven mode's close-combat level places its content while "Main" runs: nothing of it
// frees the cursor (as an opened keypad does), so the mouse buttons stay with the attacks.
TEST(KeyMainLetterMouse, TheCloseCombatLevelKeepsTheCursorForTheMouseAttacks)
{
  TestWorld world;
  Level* level = LevelManager::getInstance()->createLevel(Name32("key_driven_demo"));
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("key_driven_demo")));
  GameStateManager::getInstance()->popAllGameStates();
  ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("Main")));
  ASSERT_TRUE(Cursor::isLocked());
  // The functions that write to the log while the content is placed: an opened keypad frees the
  // cursor, and in this world, which has no keypad panel, its opening says so.
  std::vector<std::string> writers;
  const Log::Listener previous = LogManager::getDefaultLog()->setListener(
      [&writers](const LogEntry& p_Entry) { writers.emplace_back(p_Entry.function.c_str()); });
  LevelContent::update(*level, 1.0f / 30.0f);
  LogManager::getDefaultLog()->setListener(previous);
  ASSERT_NE(level->getByName(Name32("key_demo_striker")), nullptr) << "the level's content is placed";
  EXPECT_EQ(std::count(writers.begin(), writers.end(), std::string("Vantrel::Keypad::openKeypad")), 0)
      << "the level opens a keypad";
  EXPECT_TRUE(Cursor::isLocked());
  EXPECT_FALSE(Cursor::isVisible());
  GameStateManager::getInstance()->popAllGameStates();
}
} // namespace
