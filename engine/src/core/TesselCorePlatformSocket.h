#pragma once
// The operating system's TCP sockets as the master-server connection uses them: one
// non-blocking stream to a host and port, polled from the game thread. Nothing here blocks
// except the name look-up of a host that is not a numeric address.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tessel::Core::Platform
{
class Socket
{
public:
  static constexpr int kInvalid = -1;

  enum eConnectResult : int
  {
    ConnectPending = 0,
    ConnectDone = 1,
    ConnectFailed = -1,
  };

  // Starts a non-blocking connect; kInvalid when the host does not resolve or no socket can
  // be made (p_Error then names why).
  static int openStream(const std::string& p_Host, uint16_t p_Port, std::string& p_Error);
  // Whether the connect of a socket from openStream has finished.
  static eConnectResult pollConnect(int p_Socket, std::string& p_Error);
  // Bytes written; 0 when the socket takes nothing now; -1 when the connection is gone.
  static long sendSome(int p_Socket, const uint8_t* p_Bytes, size_t p_Count);
  // Bytes read; 0 when nothing is waiting; -1 when the peer closed or the connection failed.
  static long receiveSome(int p_Socket, uint8_t* p_Bytes, size_t p_Capacity);
  static void close(int p_Socket);
};
} // namespace Tessel::Core::Platform
