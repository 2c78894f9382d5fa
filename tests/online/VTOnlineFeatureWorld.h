#pragma once
// A running game for the online features' tests: the game through its start stages (the main
// menu's world: user and save directories in a temporary directory), a main level of its own
// with the player in it, and helpers that place characters and spawn points there. The
// connection state and the main level are put back when the world goes.

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "VTMainMenuWorld.h"

#include <memory>

namespace OnlineTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

struct OnlineWorld
{
  VantrelTest::MainMenuWorld game;
  Ptr<Level> level;
  Ptr<GameObject> player;

  explicit OnlineWorld(Name32 p_LevelName = Name32("online_test_level"))
  {
    level = Ptr<Level>(new Level(p_LevelName));
    LevelManager::getInstance()->setMainLevel(level);
    player = game.world->makePlayer();
    level->addObject(player);
  }
  ~OnlineWorld()
  {
    Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOffline);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
  OnlineWorld(const OnlineWorld&) = delete;
  OnlineWorld& operator=(const OnlineWorld&) = delete;

  GenericDataComponent& playerData() { return *player->findComponent<GenericDataComponent>(); }
  InventoryComponent& inventory() { return *player->findComponent<InventoryComponent>(); }
  CharacterStatsComponent& playerStats() { return *player->findComponent<CharacterStatsComponent>(); }

  // An object of the main level with a spawn point component.
  Ptr<GameObject> addSpawner(Name32 p_Name)
  {
    Ptr<GameObject> spawner(new GameObject(p_Name));
    spawner->addComponent(Ptr<GameObjectComponent>(new SpawnPointComponent()));
    level->addObject(spawner);
    return spawner;
  }

  // A character of the given level (controller, stats, gear and a model), in the main level.
  Ptr<GameObject> addCharacter(const char* p_Name, uint32_t p_CharacterLevel, bool p_WithController = true)
  {
    Ptr<GameObject> character(new GameObject(Name32(p_Name)));
    if (p_WithController)
      character->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    auto* stats = new CharacterStatsComponent();
    stats->setCharacterLevel(p_CharacterLevel);
    character->addComponent(Ptr<GameObjectComponent>(stats));
    character->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    character->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    level->addObject(character);
    return character;
  }

  // The item types the game data names, known to the item manager (the running game may have
  // read them already).
  static void ensureItemType(Name32 p_Name)
  {
    ItemTypeManager* items = ItemTypeManager::getInstance();
    if (items->getByName(p_Name) == nullptr)
      items->addItemType(p_Name, 0x2000u);
  }

  void frames(uint32_t p_Count) { game.frames(p_Count); }
};
} // namespace OnlineTest
