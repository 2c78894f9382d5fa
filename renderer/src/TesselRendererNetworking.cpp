#include "TesselRendererNetworking.h"

#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemReload.h"
#include "platform/TesselRendererPlatformUdpSocket.h"

#include <chrono>
#include <cstring>

namespace Tessel::Renderer
{
namespace
{
intptr_t g_Socket = Platform::kInvalidSocket;
uint64_t g_LastUpdateTimeInMs = 0u;
} // namespace

void Networking::init()
{
  if (!System::ms_RemoteControlEnabled || g_Socket != Platform::kInvalidSocket)
    return;
  g_Socket = Platform::openUdpSocket(kPort);
  TESSELR_ASSERT(g_Socket != Platform::kInvalidSocket && "Port in use?");
}

void Networking::update()
{
  if (g_Socket == Platform::kInvalidSocket)
    return;
  const uint64_t now = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
  if (now - g_LastUpdateTimeInMs < kUpdateIntervalInMs)
    return;
  g_LastUpdateTimeInMs = now;
  char command[512];
  size_t received = 0u;
  while ((received = Platform::receiveDatagram(g_Socket, command, sizeof(command) - 1u)) > 0u)
  {
    command[received] = '\0';
    _executeCommand(command);
  }
}

void Networking::shutdown()
{
  Platform::closeSocket(g_Socket);
  g_Socket = Platform::kInvalidSocket;
}

bool Networking::isOpen()
{
  return g_Socket != Platform::kInvalidSocket;
}

void Networking::_executeCommand(const char* p_Command)
{
  if (strcmp(p_Command, "reload configs") == 0)
  {
    Settings::load(false);
    System::reloadConfiguration();
  }
}
} // namespace Tessel::Renderer
