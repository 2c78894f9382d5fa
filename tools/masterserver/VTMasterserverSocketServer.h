#pragma once
// The master server's side of the TCP connections (POSIX sockets): one listening socket, at
// most 64 connections served on one thread with poll, each cut into frames. A connection
// whose stream breaks the framing, or that leaves too many replies unread, is closed.

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::Masterserver
{
constexpr size_t kMaxConnections = 64u;

class SocketServer
{
public:
  // Takes a request frame's body, answers with the reply frame's body.
  using FrameHandler = std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)>;

  SocketServer() = default;
  SocketServer(const SocketServer&) = delete;
  SocketServer& operator=(const SocketServer&) = delete;
  ~SocketServer();

  // Binds the IPv4 address and port (0: a free port); p_Error tells why it failed.
  bool listen(const std::string& p_Address, uint16_t p_Port, std::string& p_Error);
  uint16_t port() const { return m_Port; }
  // Serves the connections until p_Stop becomes non-zero.
  void serve(const FrameHandler& p_Handler, const volatile std::sig_atomic_t& p_Stop);

private:
  int m_Listener = -1;
  uint16_t m_Port = 0u;
};
} // namespace Vantrel::Masterserver
