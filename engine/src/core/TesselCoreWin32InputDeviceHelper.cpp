/*
 * Tracks which player uses each controller and which controllers are plugged in. Platform reports
 * arrive through setPlatformConnected, but isConnected shows them only after refreshConnectedState
 * has copied them over. All methods share one static table behind one mutex. That mutex is not
 * recursive, so table() is used with the lock held, and a method must not call another locking one
 * while it holds it.
 */
#include "TesselCoreWin32InputDeviceHelper.h"

#include <array>
#include <mutex>

namespace Tessel::Core
{
namespace
{
struct ControllerTable
{
  std::array<uint32_t, Win32InputDeviceHelper::kControllerCount> players;
  std::array<bool, Win32InputDeviceHelper::kControllerCount> connected{};
  // What the platform reported last; the game thread reads it on a refresh.
  std::array<bool, Win32InputDeviceHelper::kControllerCount> platformConnected{};
  // Controllers unplugged since the application last asked (bit per controller).
  uint32_t unplugged = 0u;
  // An array of plain integers starts with undefined values, so the players are filled here.
  ControllerTable() { players.fill(Win32InputDeviceHelper::kNoPlayer); }
};

// The platform's reports may come from its own event thread.
std::mutex& tableMutex()
{
  static std::mutex s_Mutex;
  return s_Mutex;
}

ControllerTable& table()
{
  static ControllerTable s_Table;
  return s_Table;
}
} // namespace

uint32_t Win32InputDeviceHelper::getPlayerFromController(uint32_t p_Controller)
{
  std::lock_guard<std::mutex> lock(tableMutex());
  return p_Controller < kControllerCount ? table().players[p_Controller] : kNoPlayer;
}

void Win32InputDeviceHelper::definePlayer(uint32_t p_Player, uint32_t p_Controller)
{
  if (p_Controller >= kControllerCount)
    return;
  std::lock_guard<std::mutex> lock(tableMutex());
  // A player holds one controller at most: moving player 0 from controller 0 to 1 leaves
  // controller 0 with kNoPlayer. Whoever had the new controller is replaced.
  for (uint32_t& player : table().players)
  {
    if (player == p_Player)
      player = kNoPlayer;
  }
  table().players[p_Controller] = p_Player;
}

bool Win32InputDeviceHelper::refreshConnectedState(uint32_t p_Controller)
{
  if (p_Controller >= kControllerCount)
    return false;
  std::lock_guard<std::mutex> lock(tableMutex());
  table().connected[p_Controller] = table().platformConnected[p_Controller];
  return table().connected[p_Controller];
}

bool Win32InputDeviceHelper::isConnected(uint32_t p_Controller)
{
  std::lock_guard<std::mutex> lock(tableMutex());
  return p_Controller < kControllerCount && table().connected[p_Controller];
}

void Win32InputDeviceHelper::setPlatformConnected(uint32_t p_Controller, bool p_Connected)
{
  if (p_Controller >= kControllerCount)
    return;
  std::lock_guard<std::mutex> lock(tableMutex());
  // Only the change from plugged to unplugged sets the bit (controller 1 gives 2). Plugging in
  // again doesn't clear it.
  if (table().platformConnected[p_Controller] && !p_Connected)
    table().unplugged |= 1u << p_Controller;
  table().platformConnected[p_Controller] = p_Connected;
}

uint32_t Win32InputDeviceHelper::takeUnpluggedControllers()
{
  std::lock_guard<std::mutex> lock(tableMutex());
  // Read and cleared under one lock, so a report arriving in between can't be lost.
  const uint32_t unplugged = table().unplugged;
  table().unplugged = 0u;
  return unplugged;
}

// Counts the platform's reports, which can run ahead of isConnected until the next refresh.
uint32_t Win32InputDeviceHelper::getPlatformConnectedCount()
{
  std::lock_guard<std::mutex> lock(tableMutex());
  uint32_t count = 0u;
  for (const bool connected : table().platformConnected)
    count += connected ? 1u : 0u;
  return count;
}

// Also drops pending unplug bits and the platform's reports, so controllers count as absent until
// reported again.
void Win32InputDeviceHelper::reset()
{
  std::lock_guard<std::mutex> lock(tableMutex());
  table() = ControllerTable();
}
} // namespace Tessel::Core
