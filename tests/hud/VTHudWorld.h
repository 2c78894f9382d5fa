#pragma once
// A small world for the HUD: the application with the game module (no start stages), the
// shape manager with the shipped HUD sheets read from data/ui, the scripted gameplay and a
// player whose stats the HUD reads.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>
#include <memory>

namespace HudTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;

class World
{
public:
  World() : gameplay(createModule())
  {
    application->setApplicationModule(module);
    for (const char* sheet : {"sheet_hud", "sheet_blood_vignette", "sheet_notifications", "sheet_trc_xr", "sheet_popup",
                              "sheet_skip_hint", "sheet_enemy_marker", "sheet_conversation"})
      EXPECT_NE(shapes.createShapeFromFile(Name32(sheet)), nullptr) << sheet;
    player = Ptr<GameObject>(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    application->setPlayer(0u, player);
    stats().setHealth(1.0f);
    stats().setStamina(1.0f);
    stats().setMana(0.0f);
    stats()._setExternalCombinedHealth(300);
    stats().setMaxStamina(200);
    stats().setMaxMana(300);
    gameplay.m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    hud = std::make_unique<Vantrel::HUD3D>();
  }
  ~World()
  {
    actionState.reset();
    hud.reset();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    application->setPlayer(0u, Ptr<GameObject>());
    delete application;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The action-driven state the HUD reads the player through; with p_KnowsPlayer false it
  // has not met the player yet.
  Vantrel::NextMainGameState& startActionState(bool p_KnowsPlayer = true)
  {
    actionState.reset(); // one instance at a time
    actionState = std::make_unique<Vantrel::NextMainGameState>(&actionStateDesc);
    if (p_KnowsPlayer)
    {
      actionState->m_CharacterStats = player->getComponent<CharacterStatsComponent>();
      actionState->m_Inventory = player->getComponent<InventoryComponent>();
    }
    return *actionState;
  }
  CharacterStatsComponent& stats() { return *player->findComponent<CharacterStatsComponent>(); }
  Vantrel::HardCodedGameplay& createModule()
  {
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    return module->getGameplay();
  }
  Shape* shape(uint32_t p_Name) { return shapes.getShapeByName(Name32(p_Name)); }
  Shape* shape(const char* p_Name) { return shapes.getShapeByName(Name32(p_Name)); }
  Shape* shape(const ObjectID& p_Id) { return shapes.getObjectByID(p_Id); }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Tessel::UI3D::ShapeManager shapes;
  // The module's own rules.
  Vantrel::HardCodedGameplay& gameplay;
  Ptr<GameObject> player;
  std::unique_ptr<Vantrel::HUD3D> hud;
  TaskDesc actionStateDesc{Name32("NextMain")};
  std::unique_ptr<Vantrel::NextMainGameState> actionState;
};
} // namespace HudTest
