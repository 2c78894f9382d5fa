// Which player a game controller belongs to and whether it is plugged in.

#include "TesselCoreWin32InputDeviceHelper.h"

#include <gtest/gtest.h>

namespace
{
using Tessel::Core::Win32InputDeviceHelper;

// The controller table is static and outlives a test. Resetting in the destructor as well cleans
// up when a test returns early.
struct ControllerTableReset
{
  ControllerTableReset() { Win32InputDeviceHelper::reset(); }
  ~ControllerTableReset() { Win32InputDeviceHelper::reset(); }
};

// The first argument of definePlayer is the player, the second the controller. After the three
// calls player 0 holds controller 0 and player 1 holds controller 2, while controller 1 lost its
// owner when player 0 moved.
TEST(EngineInputDeviceHelper, APlayerOwnsOneControllerAndUnknownControllersHaveNone)
{
  ControllerTableReset reset;
  EXPECT_EQ(Win32InputDeviceHelper::getPlayerFromController(0u), Win32InputDeviceHelper::kNoPlayer);
  Win32InputDeviceHelper::definePlayer(0u, 1u);
  Win32InputDeviceHelper::definePlayer(1u, 2u);
  // Player 0 moves to controller 0: controller 1 is free again.
  Win32InputDeviceHelper::definePlayer(0u, 0u);
  const struct
  {
    uint32_t controller;
    uint32_t player;
  } cases[] = {{0u, 0u}, {1u, Win32InputDeviceHelper::kNoPlayer}, {2u, 1u}, {3u, Win32InputDeviceHelper::kNoPlayer},
               {4u, Win32InputDeviceHelper::kNoPlayer}, {99u, Win32InputDeviceHelper::kNoPlayer}};
  for (const auto& c : cases)
    EXPECT_EQ(Win32InputDeviceHelper::getPlayerFromController(c.controller), c.player) << c.controller;
  // Controller 7 still has no owner after being given to player 2, so the call leaves nothing to
  // read back.
  Win32InputDeviceHelper::definePlayer(2u, 7u);
  EXPECT_EQ(Win32InputDeviceHelper::getPlayerFromController(7u), Win32InputDeviceHelper::kNoPlayer);
}

// setPlatformConnected changes what a refresh will find, while isConnected answers from the last
// refresh. refreshConnectedState takes over the platform's state and returns it; for index 9 it
// returns false.
TEST(EngineInputDeviceHelper, ConnectedStateChangesOnlyOnRefresh)
{
  ControllerTableReset reset;
  Win32InputDeviceHelper::setPlatformConnected(0u, true);
  EXPECT_FALSE(Win32InputDeviceHelper::isConnected(0u)) << "not refreshed yet";
  EXPECT_TRUE(Win32InputDeviceHelper::refreshConnectedState(0u));
  EXPECT_TRUE(Win32InputDeviceHelper::isConnected(0u));
  Win32InputDeviceHelper::setPlatformConnected(0u, false);
  EXPECT_TRUE(Win32InputDeviceHelper::isConnected(0u));
  EXPECT_FALSE(Win32InputDeviceHelper::refreshConnectedState(0u));
  EXPECT_FALSE(Win32InputDeviceHelper::isConnected(0u));
  EXPECT_FALSE(Win32InputDeviceHelper::refreshConnectedState(9u));
}
} // namespace
