#include "TesselRendererPlatformUdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
intptr_t openUdpSocket(uint16_t p_Port)
{
  const int handle = socket(AF_INET, SOCK_DGRAM, 0);
  if (handle < 0)
    return kInvalidSocket;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(p_Port);
  // Several renderer processes on one machine (parallel test runs) may each open the link.
  const int reuse = 1;
  setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
  const int flags = fcntl(handle, F_GETFL, 0);
  if (bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || flags < 0 ||
      fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0)
  {
    close(handle);
    return kInvalidSocket;
  }
  return handle;
}

size_t receiveDatagram(intptr_t p_Socket, char* p_Buffer, size_t p_Capacity)
{
  if (p_Socket == kInvalidSocket || p_Capacity == 0u)
    return 0u;
  const ssize_t received = recv(static_cast<int>(p_Socket), p_Buffer, p_Capacity, 0);
  return received > 0 ? static_cast<size_t>(received) : 0u;
}

void closeSocket(intptr_t p_Socket)
{
  if (p_Socket != kInvalidSocket)
    close(static_cast<int>(p_Socket));
}
} // namespace Tessel::Renderer::Platform
