#pragma once
// A running game for the menu's pages: the application with the game module and its menu
// state (the shipped sheets and bindings of the data copy the tests run in), the module's
// player with tech scrap in both pools, and a trader with the demo trader's kind of stock.

#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTNextUIGameState.h"
#include "VTNextUIItemGrid.h"
#include "game/VTTestWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace VTMenuTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace UI = Tessel::UI;

inline constexpr float kMenuFrame = 1.0f / 60.0f;

// Frames of the running game as the engine's loop runs them for the menu: held actions
// advanced, queued actions and polled events delivered to the top state, every state's
// update job; with p_Animations the shapes' animations advance on the frame's time too.
inline void runMenuFrames(int p_Count, bool p_Animations)
{
  GameStateManager& states = *GameStateManager::getInstance();
  Next::InputSystem& input = *Globals::inputSystem;
  for (int i = 0; i < p_Count; ++i)
  {
    input.advanceHeldActions(kMenuFrame);
    input.deliverQueuedActions(states.getTopGameState());
    input.deliverPolledEvents(states.getTopGameState());
    for (GameState* state : std::vector<GameState*>(states.getStack()))
      state->runUpdateJob(kMenuFrame);
    if (p_Animations)
      InterpolatorManager::getInstance()->update(kMenuFrame);
  }
}

class MenuGame : public testing::Test
{
protected:
  void SetUp() override
  {
    struct Stock
    {
      const char* name;
      uint32_t flags;
      int32_t value;
      bool stackable;
    };
    for (const Stock& stock : {Stock{"menu_trader_stim", 0x20000000u, 40, true}, Stock{"menu_trader_blade", 0x2u, 500, false}})
    {
      ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(stock.name));
      if (type == nullptr)
        type = ItemTypeManager::getInstance()->addItemType(Name32(stock.name), stock.flags);
      type->setValue(stock.value);
      type->setStackable(stock.stackable);
    }
    // The menu works on the module's player.
    player = world.module->getPlayer();
    ASSERT_NE(player, nullptr);
    stats = player->findComponent<CharacterStatsComponent>();
    ASSERT_NE(stats, nullptr);
    stats->setCurrentExperience(30.0f);
    stats->setBankedExperience(50.0f);
    trader = Ptr<GameObject>(new GameObject(Name32("menu_trader")));
    trader->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    Ptr<GameObject> buyBack(new GameObject(Name32(0x3933886du)));
    buyBack->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    trader->addChild(buyBack);
    InventoryComponent* stock = trader->findComponent<InventoryComponent>();
    stock->addItem(Name32("menu_trader_blade"), 1u, false, false, false, false, 1.0f, -1, -1, 0);
    stock->addItem(Name32("menu_trader_stim"), 5u, false, false, false, false, 1.0f, -1, -1, 0);
    menu = dynamic_cast<Vantrel::NextUIGameState*>(states().getGameStateByName(Name32("NextUI")));
    // Every page's help counts as seen: none covers a page the test opens.
    GenericDataComponent* seen = world.module->getGlobalDataComponent().getLive();
    for (uint32_t index = 0u; menu != nullptr && seen != nullptr && index < Vantrel::UINext::kPageCount; ++index)
    {
      if (const Vantrel::UINext::CustomPage* page = menu->getPage(index); page != nullptr && page->tutorialKey.valid())
        seen->setBoolVariable(page->tutorialKey, true);
    }
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
    // The cursor is the UI system's, which outlives every test's game: left where an earlier test
    // put it, the menu would open under it and never hear it enter the shape already there.
    UI::System::setCursorPosition(glm::vec2(-1.0f));
  }
  void TearDown() override
  {
    states().popAllGameStates();
    if (menuLevel)
      LevelManager::getInstance()->setMainLevel(menuLevel);
  }
  // The menu level shows no notifications by text id: a level of the game takes its place
  // until the test ends.
  void showNotificationsInGameLevel()
  {
    LevelManager& levels = *LevelManager::getInstance();
    for (const Ptr<Level>& level : levels.getLevels())
      menuLevel = level.get() == levels.getMainLevel() ? level : menuLevel;
    levels.setMainLevel(Ptr<Level>(new Level(Name32("menu_test_game_level"))));
  }

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  void setPools(float p_Carried, float p_Banked)
  {
    stats->setCurrentExperience(p_Carried);
    stats->setBankedExperience(p_Banked);
  }
  Next::InputSystem& input() { return *Globals::inputSystem; }
  static void frames(int p_Count) { runMenuFrames(p_Count, false); }
  // The cell of the buy grid that shows the item, by its screen centre.
  void pointAt(Name32 p_Type)
  {
    auto* grid = static_cast<Vantrel::UINext::ItemGrid*>(menu->getWidget(Vantrel::UINext::kWidgetItemGrid));
    for (uint32_t column = 0u; column < 5u; ++column)
    {
      const Vantrel::UINext::ItemGridCell& cell = grid->getCell(column, 0u);
      if (cell.item != nullptr && cell.item->getItemType()->getName() == p_Type)
      {
        UI::System::setCursorPosition(UI::Shape::getScreenPosition(cell.cellShape));
        return;
      }
    }
    FAIL() << "no cell shows " << p_Type.getString();
  }
  Clock* clock(uint32_t p_Hash) { return ClockManager::getInstance()->createClock(Name32(p_Hash)); }

  VantrelTest::TestWorld world;
  GameObject* player = nullptr;
  CharacterStatsComponent* stats = nullptr;
  Ptr<GameObject> trader;
  Vantrel::NextUIGameState* menu = nullptr;
  Ptr<Level> menuLevel;
};
} // namespace VTMenuTest
