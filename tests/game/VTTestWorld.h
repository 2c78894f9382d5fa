#pragma once
// A small running game for tests: the application with the game module through its start
// stages (headless), and a player with the components the save game reads.

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "VTApplicationModule.h"

#include <functional>

namespace VantrelTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

struct TestWorld
{
  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;

  // p_BeforePostWindow runs once the settings are read, before the scene objects exist;
  // p_Words is the game's command line.
  explicit TestWorld(const std::function<void(Application&)>& p_BeforePostWindow = {},
                     const Tessel::Foundation::StringVector& p_Words = {"--headless"})
  {
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    application->setApplicationModule(module);
    application->initPreRenderWindow(p_Words);
    if (p_BeforePostWindow)
      p_BeforePostWindow(*application);
    application->initRenderSystem(0u, 0u, 0u);
    application->initInputSystem(0u);
    application->initPostRenderWindow(true);
  }
  // The levels the run made outlive the application, as in the game; the next world starts
  // without them, as a new process does: what this one's module placed in them (characters with
  // items of the catalogue a test may empty, handlers of this module) goes with it.
  ~TestWorld()
  {
    application->shutdown();
    delete application;
    LevelManager::getInstance()->destroyLevels();
  }
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  Ptr<GameObject> makePlayer()
  {
    Ptr<GameObject> player(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    application->setPlayer(0u, player);
    return player;
  }
};
} // namespace VantrelTest
