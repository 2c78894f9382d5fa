// The character menu's gear page in a running game: the status bar's tech scrap and energy
// displays, the paperdoll's slot boxes and lines, and equipping from the item grid by input
// actions over frames.

#include "TesselCoreInputSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTGameStates.h"
#include "VTNextUIGameState.h"
#include "VTNextUIStatusBar.h"
#include "game/VTTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;

class GearPageMenu : public testing::Test
{
protected:
  void SetUp() override
  {
    player = world.module->getPlayer();
    ASSERT_NE(player, nullptr);
    stats = player->findComponent<CharacterStatsComponent>();
    inventory = player->findComponent<InventoryComponent>();
    ASSERT_NE(stats, nullptr);
    menu = dynamic_cast<Vantrel::NextUIGameState*>(states().getGameStateByName(Name32("NextUI")));
    ASSERT_NE(menu, nullptr);
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
  }
  void TearDown() override { states().popAllGameStates(); }

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  Next::InputSystem& input() { return *Globals::inputSystem; }
  void openCharacterMenu()
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new ObjectEventArgs(player, player, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    frames(3);
  }
  void frames(int p_Count)
  {
    for (int i = 0; i < p_Count; ++i)
    {
      input().advanceHeldActions(kFrame);
      input().deliverQueuedActions(states().getTopGameState());
      input().deliverPolledEvents(states().getTopGameState());
      for (GameState* state : std::vector<GameState*>(states().getStack()))
        state->runUpdateJob(kFrame);
    }
  }
  Vantrel::UINext::StatusBar& statusBar()
  {
    return *static_cast<Vantrel::UINext::StatusBar*>(menu->getWidget(Vantrel::UINext::kWidgetStatusBar));
  }
  static std::string text(Ref p_Shape) { return UI::Component::Text::getText(p_Shape).c_str(); }
  static float clockworkAngle(Ref p_Shape)
  {
    const auto* clockwork = UI::System::getShape(p_Shape)->getComponentByName<Tessel::UI3D::ClockworkComponent>();
    return clockwork != nullptr ? clockwork->getClockworkAngle() : -1.0f;
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  VantrelTest::TestWorld world;
  GameObject* player = nullptr;
  CharacterStatsComponent* stats = nullptr;
  InventoryComponent* inventory = nullptr;
  Vantrel::NextUIGameState* menu = nullptr;
};

// The carried share of all tech scrap turns the clockwork; the effect the pages slow down while
// scrap moves runs at the sheet's pace again whenever the bar is shown.
TEST_F(GearPageMenu, TheStatusBarShowsTheCarriedShareOfTechScrapAndRestoresItsEffectsPace)
{
  openCharacterMenu();
  Vantrel::UINext::StatusBar& bar = statusBar();
  struct Case
  {
    float carried;
    float banked;
    const char* carriedText;
    const char* bankedText;
    float radians;
  } const cases[] = {{0.0f, 0.0f, "0", "0", 0.0f}, {250.0f, 750.0f, "250", "750", 1.5707964f}, {1500.0f, 0.0f, "1.500", "0", 6.2831853f}};
  for (const Case& c : cases)
  {
    stats->setCurrentExperience(c.carried);
    stats->setBankedExperience(c.banked);
    bar.updateTechScrap();
    EXPECT_EQ(text(bar.getCarriedText()), c.carriedText);
    EXPECT_EQ(text(bar.getBankedText()), c.bankedText);
    EXPECT_NEAR(clockworkAngle(bar.getTechScrapClockwork()), c.radians, 1e-4f) << c.carried << " / " << c.banked;
  }
  const Ref effect = bar.getTechScrapFx();
  ASSERT_TRUE(effect.valid());
  const float pace = UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect);
  UI::Component::ParticleEffect::setParticleEffectSimulationSpeed(effect, pace * 0.25f);
  bar.deactivate();
  EXPECT_FLOAT_EQ(UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect), pace * 0.25f);
  bar.activate(menu->getCurrentPage());
  EXPECT_FLOAT_EQ(UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect), pace);
}

// Each shown battery cell is the container's width shared among the larger of the energy cells
// and five, less 8 pixels, laid out from the left with equal gaps.
TEST_F(GearPageMenu, BatteryCellsShareTheContainerWidthAmongTheEnergyCells)
{
  openCharacterMenu();
  Vantrel::UINext::StatusBar& bar = statusBar();
  struct Case
  {
    int32_t maximum;
    int32_t charged;
    float shares; // the container's width is divided by this, then 8 pixels come off
  } const cases[] = {{700, 300, 7.0f}, {400, 200, 5.0f}};
  for (const Case& c : cases)
  {
    stats->setMaxMana(c.maximum);
    stats->setManaAbsolute(c.charged);
    bar.updateCharacterStats();
    const float width = UI::Shape::getSize(UI::Shape::getParent(bar.getFullCell(0u))).offsetX;
    const float cell = width / c.shares - 8.0f;
    const float gap = (width - c.shares * cell) / (c.shares - 1.0f);
    for (uint32_t i = 0u; i < 2u; ++i)
    {
      EXPECT_NEAR(UI::Shape::getSize(bar.getFullCell(i)).offsetX, cell, 1e-3f) << c.maximum;
      EXPECT_NEAR(UI::Shape::getPosition(bar.getFullCell(i)).offsetX, (gap + cell) * float(i), 1e-3f) << c.maximum;
    }
  }
}
} // namespace
