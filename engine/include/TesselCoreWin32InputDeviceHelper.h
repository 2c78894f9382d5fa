#pragma once
// Which local player each game controller belongs to, and whether it is plugged in. The
// window's platform layer reports controllers as they come and go; a state asks for the
// connected state of a controller again when it wants the current one.

#include <cstdint>

namespace Tessel::Core
{
class Win32InputDeviceHelper
{
public:
  static constexpr uint32_t kControllerCount = 4u;
  // The player id of a controller no player owns (also for a controller outside the range).
  static constexpr uint32_t kNoPlayer = 5u;

  static uint32_t getPlayerFromController(uint32_t p_Controller);
  // Gives the controller to the player; a player keeps one controller, so another controller
  // of that player is released. A controller outside the range is ignored.
  static void definePlayer(uint32_t p_Player, uint32_t p_Controller);
  // Takes the platform's current state of the controller; the result is that state.
  static bool refreshConnectedState(uint32_t p_Controller);
  static bool isConnected(uint32_t p_Controller);
  // The platform layer's report of a controller plugged in or out.
  static void setPlatformConnected(uint32_t p_Controller, bool p_Connected);
  // How many controllers the platform reports plugged in now.
  static uint32_t getPlatformConnectedCount();
  // The controllers the platform reported unplugged since the last call (bit n: controller
  // n), each once; the application announces them at its next frame.
  static uint32_t takeUnpluggedControllers();
  // Back to no owners and nothing connected.
  static void reset();
};
} // namespace Tessel::Core
