#pragma once
// The master server's side of the TCP connections (POSIX sockets): one listening socket, at
// most 64 connections served on one thread with poll, each cut into frames. A connection
// whose stream breaks the framing, that leaves too many replies unread, or that sends no
// complete frame within the idle limit is closed; one address holds at most a few of the
// connections, so that no single peer can take every slot. With every slot taken, a newcomer
// gets the slot of the connection that has held half a frame (or none yet) the longest, past a
// second's grace: peers that send whole frames keep their slots. Refused and closed connections
// are said as counts, a line every few seconds at most.

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Vantrel::Masterserver
{
constexpr size_t kMaxConnections = 64u;
constexpr unsigned kDefaultIdleSeconds = 30u;
constexpr size_t kDefaultConnectionsPerAddress = 8u;

struct ServeLimits
{
  // A connection without a complete frame for this long is closed.
  unsigned idleSeconds = kDefaultIdleSeconds;
  // Connections one peer address may hold at once.
  size_t connectionsPerAddress = kDefaultConnectionsPerAddress;
};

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
  void serve(const FrameHandler& p_Handler, const volatile std::sig_atomic_t& p_Stop, const ServeLimits& p_Limits = ServeLimits());

private:
  int m_Listener = -1;
  uint16_t m_Port = 0u;
};
} // namespace Vantrel::Masterserver
