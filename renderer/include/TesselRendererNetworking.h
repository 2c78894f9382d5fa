#pragma once
// The UDP remote-control link of development builds (port 4242).

#include <cstdint>

namespace Tessel::Renderer
{
class Networking
{
public:
  static constexpr uint16_t kPort = 4242u;
  static constexpr uint64_t kUpdateIntervalInMs = 15u;

  // Nothing unless ms_RemoteControlEnabled; otherwise opens the socket ("Port in use?" when the
  // port is taken).
  static void init();
  // Serves the link at most every 15 ms; "reload configs" reloads settings and configuration.
  static void update();
  // Closes the socket.
  static void shutdown();
  static bool isOpen();
  // Runs one received command.
  static void _executeCommand(const char* p_Command);
};
} // namespace Tessel::Renderer
