// The in-game menu's page keys, Q and E in the shipped bindings, page the character menu on the
// keyboard and mouse as on the pad: the mouse's cursor stays where it was, and the bar's ends
// keep their page. Opening the menu fades the HUD out on real time, whatever the game's clocks do.

#include "TesselCoreCursor.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTMenuGameWorld.h"
#include "VTNextUINavigation.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

class ShippedScreensMenuPages : public VTMenuTest::MenuGame
{
protected:
  uint8_t currentPage() const
  {
    return Vantrel::NextUIGameState::getPageSet(Vantrel::NextUIGameState::getCurrentPageSet()).currentPage;
  }
  void press(const char* p_Key)
  {
    input().reportInput(p_Key, true);
    frames(1);
    input().reportInput(p_Key, false);
    frames(1);
  }
};

TEST_F(ShippedScreensMenuPages, QAndEPageTheCharacterMenuWithKeyboardAndMouse)
{
  ASSERT_NE(menu, nullptr);
  input().setLastInputDeviceType(Next::InputSystem::kKeyboardAndMouseDevice);
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  frames(3);
  ASSERT_EQ(currentPage(), 0u);
  ASSERT_GT(Vantrel::NextUIGameState::getPageSet(Vantrel::NextUIGameState::getCurrentPageSet()).pageCount, 2u);
  // The cursor rests away from the bar: a page change must not come from what it points at.
  Cursor::setPosition(5, 170);
  Tessel::UI::System::setCursorPosition(glm::vec2(5.0f, 170.0f));
  frames(1);
  struct Step
  {
    const char* key;
    uint8_t page;
  };
  // The bar's buttons stand left to right in page order; Q at the first page keeps it.
  const Step steps[] = {{"key_q", 0u}, {"key_e", 1u}, {"key_e", 2u}, {"key_q", 1u}};
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.key);
    press(step.key);
    EXPECT_EQ(currentPage(), step.page);
    EXPECT_EQ(Cursor::getPositionX(), 5) << "the mouse's cursor stays where the player put it";
    EXPECT_EQ(Cursor::getPositionY(), 170);
  }
}

TEST_F(ShippedScreensMenuPages, OpeningTheMenuFadesTheHudOutOnRealTime)
{
  ASSERT_NE(menu, nullptr);
  // The menu's world runs without the 3D UI: the HUD's sheet gets a manager of its own.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownManager;
  if (Tessel::UI3D::ShapeManager::getInstancePtr() == nullptr)
    ownManager = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  ASSERT_NE(shapes, nullptr);
  Ptr<Tessel::UI3D::Shape> added;
  Tessel::UI3D::Shape* hud = shapes->getShapeByName(Name32("sheet_hud"));
  if (hud == nullptr)
  {
    added = Ptr<Tessel::UI3D::Shape>(new Tessel::UI3D::Shape(Name32("sheet_hud")));
    shapes->addShape(added);
    hud = added.get();
  }
  // The interpolators' default clock stands: a fade on it would never move.
  Clock* standing = ClockManager::getInstance()->createClock(Name32("DefaultClock"));
  const bool wasStopped = standing->isStopped();
  standing->stop();
  player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 0));
  ASSERT_EQ(states().getTopGameState(), menu);
  InterpolatorManager::getInstance()->update(0.125f);
  const float halfway = hud->getAlphaValue();
  InterpolatorManager::getInstance()->update(0.2f);
  const float done = hud->getAlphaValue();
  if (!wasStopped)
    standing->start();
  states().popAllGameStates();
  if (added)
    shapes->removeShape(added.get());
  // It moves though the default clock stands, eased in (t cubed), not linear: at half its time
  // an eighth of the way is gone.
  EXPECT_NEAR(halfway, 0.875f, 1e-3f);
  EXPECT_FLOAT_EQ(done, 0.0f);
}
} // namespace
