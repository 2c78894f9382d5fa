// Steps of the module's start that depend on the device the player last used.

#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using Tessel::Core::Cursor;
using Tessel::Core::Next::InputSystem;

// Without a game mode description the start pushes "Menu": with a pad in use the pointer starts
// on the menu's top edge, with keyboard and mouse it stays where it was.
TEST(AppModuleLeftSteps, MenuStartMovesThePointerOnlyForAPad)
{
  const struct
  {
    const char* what;
    uint32_t device;
    float x;
    float y;
  } cases[] = {
      {"pad", InputSystem::kControllerDevice, 0.5f, 0.0f},
      {"keyboard and mouse", InputSystem::kKeyboardAndMouseDevice, 0.25f, 0.75f},
      {"no input yet", 0u, 0.25f, 0.75f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Cursor::setPosition(0.25f, 0.75f);
    VantrelTest::TestWorld world([&](Tessel::Core::Application& p_App) {
      p_App.setGameMode("NoDescribedMode");
      if (Tessel::Core::Globals::inputSystem == nullptr)
        Tessel::Core::Globals::inputSystem = new InputSystem();
      Tessel::Core::Globals::inputSystem->setLastInputDeviceType(c.device);
    });
    EXPECT_FLOAT_EQ(Cursor::getRelativePositionX(), c.x);
    EXPECT_FLOAT_EQ(Cursor::getRelativePositionY(), c.y);
    EXPECT_EQ(Tessel::Core::GameStateManager::getInstance()->getTopGameStateName(), Tessel::Foundation::Name32("Menu"));
  }
}
} // namespace
