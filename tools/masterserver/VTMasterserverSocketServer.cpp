#include "VTMasterserverSocketServer.h"

#include "VTMasterserverFrames.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

namespace Vantrel::Masterserver
{
namespace
{
// Replies a peer has not taken yet; beyond this it is not reading them and is let go.
constexpr size_t kMaxUnsentBytes = 4u * 1024u * 1024u;
constexpr int kPollMilliseconds = 100;
// With every slot taken, a connection that has gone this long without a complete frame gives
// its slot to a newcomer: a peer that sends its frames keeps its slot, one that holds half a
// frame or drips bytes does not hold it against the players.
constexpr auto kCrowdedGrace = std::chrono::seconds(1);
// Connections refused, given up or closed are counted and said once in this long, a line for
// all of them: a peer that connects and breaks the framing as fast as it can makes the log grow
// by a line every few seconds, not a line each time.
constexpr auto kConnectionReportInterval = std::chrono::seconds(5);

using Clock = std::chrono::steady_clock;

struct Connection
{
  int socket = -1;
  uint32_t address = 0u;
  FrameDecoder decoder;
  std::vector<uint8_t> unsent;
  // Accepted, its last complete frame, or the last byte of a reply sent: a trickle of bytes does
  // not count.
  Clock::time_point lastFrame = Clock::now();
  bool open = true;
  // Whether it has sent a whole frame yet.
  bool framed = false;
};

// The connections refused, given up and closed by the server since the last line about them.
struct ConnectionCount
{
  size_t refusedFull = 0u;
  size_t refusedAddress = 0u;
  size_t refusedSetUp = 0u;
  std::string setUpError;
  size_t evicted = 0u;
  size_t badLength = 0u;
  size_t unread = 0u;
  size_t idle = 0u;
  Clock::time_point since = Clock::now();

  // The line, when anything was counted and the interval has passed (or p_Now).
  void report(bool p_Now, unsigned p_IdleSeconds)
  {
    const Clock::time_point now = Clock::now();
    if (!p_Now && now - since < kConnectionReportInterval)
      return;
    std::string line;
    const auto add = [&line](size_t p_Count, const std::string& p_What) {
      if (p_Count != 0u)
        line += (line.empty() ? "" : ", ") + std::to_string(p_Count) + " connections " + p_What;
    };
    add(refusedFull, "refused with all " + std::to_string(kMaxConnections) + " slots taken");
    add(refusedAddress, "refused over their address's limit");
    add(refusedSetUp, "refused as they could not be set up (" + setUpError + ")");
    add(evicted, "without a complete frame closed for newcomers");
    add(badLength, "closed for a frame length outside 1 to " + std::to_string(kMaxFrameLength));
    add(unread, "closed for leaving their replies unread");
    add(idle, "closed after no complete frame in " + std::to_string(p_IdleSeconds) + " s");
    if (!line.empty())
      std::fprintf(stderr, "in the last %lld s: %s\n",
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - since).count()), line.c_str());
    *this = ConnectionCount();
  }
};

// The connection that has gone longest without a complete frame, past the grace, with no reply
// on its way and either no frame sent yet or half of one waiting; null when every one is a peer
// that sends its frames or just came. A peer idle between whole frames keeps its slot until the
// idle limit.
Connection* evictable(const std::vector<std::unique_ptr<Connection>>& p_Connections, Clock::time_point p_Now)
{
  Connection* oldest = nullptr;
  for (const std::unique_ptr<Connection>& connection : p_Connections)
    if (connection->open && connection->unsent.empty() && p_Now - connection->lastFrame >= kCrowdedGrace &&
        (!connection->framed || connection->decoder.buffered() != 0u) &&
        (oldest == nullptr || connection->lastFrame < oldest->lastFrame))
      oldest = connection.get();
  return oldest;
}

bool setNonBlocking(int p_Socket)
{
  const int flags = fcntl(p_Socket, F_GETFL, 0);
  return flags >= 0 && fcntl(p_Socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

void sendWhatFits(Connection& p_Connection)
{
  while (p_Connection.open && !p_Connection.unsent.empty())
  {
    const ssize_t sent = ::send(p_Connection.socket, p_Connection.unsent.data(), p_Connection.unsent.size(), MSG_NOSIGNAL);
    if (sent > 0)
    {
      p_Connection.unsent.erase(p_Connection.unsent.begin(), p_Connection.unsent.begin() + sent);
      // The peer's request stays open until its whole reply is out: the idle time starts then.
      if (p_Connection.unsent.empty())
        p_Connection.lastFrame = Clock::now();
      continue;
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
      return;
    p_Connection.open = false;
  }
}

void receive(Connection& p_Connection, const SocketServer::FrameHandler& p_Handler, ConnectionCount& p_Count)
{
  uint8_t chunk[65536];
  const ssize_t received = ::recv(p_Connection.socket, chunk, sizeof chunk, 0);
  if (received == 0 || (received < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
  {
    p_Connection.open = false;
    return;
  }
  if (received < 0)
    return;
  p_Connection.decoder.append(chunk, static_cast<size_t>(received));
  std::vector<uint8_t> frame;
  for (;;)
  {
    const FrameDecoder::eResult result = p_Connection.decoder.next(frame);
    if (result == FrameDecoder::eResult::NeedMore)
      break;
    if (result == FrameDecoder::eResult::BadLength)
    {
      ++p_Count.badLength;
      p_Connection.open = false;
      return;
    }
    p_Connection.lastFrame = Clock::now();
    p_Connection.framed = true;
    appendFrame(p_Connection.unsent, p_Handler(frame));
    if (p_Connection.unsent.size() > kMaxUnsentBytes)
    {
      ++p_Count.unread;
      p_Connection.open = false;
      return;
    }
  }
  sendWhatFits(p_Connection);
}
} // namespace

SocketServer::~SocketServer()
{
  if (m_Listener >= 0)
    ::close(m_Listener);
}

bool SocketServer::listen(const std::string& p_Address, uint16_t p_Port, std::string& p_Error)
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(p_Port);
  if (inet_pton(AF_INET, p_Address.c_str(), &address.sin_addr) != 1)
  {
    p_Error = "'" + p_Address + "' is no IPv4 address";
    return false;
  }
  m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (m_Listener < 0)
  {
    p_Error = std::strerror(errno);
    return false;
  }
  const int reuse = 1;
  setsockopt(m_Listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  socklen_t length = sizeof address;
  if (::bind(m_Listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_Listener, static_cast<int>(kMaxConnections)) != 0 || !setNonBlocking(m_Listener) ||
      getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
  {
    p_Error = std::strerror(errno);
    ::close(m_Listener);
    m_Listener = -1;
    return false;
  }
  m_Port = ntohs(address.sin_port);
  return true;
}

void SocketServer::serve(const FrameHandler& p_Handler, const volatile std::sig_atomic_t& p_Stop, const ServeLimits& p_Limits)
{
  const auto idleLimit = std::chrono::seconds(p_Limits.idleSeconds);
  std::vector<std::unique_ptr<Connection>> connections;
  std::vector<pollfd> polled;
  ConnectionCount count;
  while (p_Stop == 0)
  {
    count.report(false, p_Limits.idleSeconds);
    polled.clear();
    polled.push_back({m_Listener, POLLIN, 0});
    for (const std::unique_ptr<Connection>& connection : connections)
      polled.push_back({connection->socket, static_cast<short>(POLLIN | (connection->unsent.empty() ? 0 : POLLOUT)), 0});
    if (::poll(polled.data(), polled.size(), kPollMilliseconds) < 0)
    {
      if (errno == EINTR)
        continue;
      std::fprintf(stderr, "poll failed: %s\n", std::strerror(errno));
      return;
    }
    for (size_t i = 1u; i < polled.size(); ++i)
    {
      Connection& connection = *connections[i - 1u];
      if ((polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (polled[i].revents & POLLIN) == 0)
        connection.open = false;
      if (connection.open && (polled[i].revents & POLLIN) != 0)
        receive(connection, p_Handler, count);
      if (connection.open && (polled[i].revents & POLLOUT) != 0)
        sendWhatFits(connection);
    }
    const Clock::time_point now = Clock::now();
    for (const std::unique_ptr<Connection>& connection : connections)
    {
      // A connection whose reply is still on its way has an open request: it is not idle (one that
      // does not read its replies is let go by the unsent-bytes bound).
      if (connection->open && connection->unsent.empty() && now - connection->lastFrame > idleLimit)
      {
        ++count.idle;
        connection->open = false;
      }
    }
    std::erase_if(connections, [](const std::unique_ptr<Connection>& p_Connection) {
      if (p_Connection->open)
        return false;
      ::close(p_Connection->socket);
      return true;
    });
    if ((polled[0].revents & POLLIN) == 0)
      continue;
    for (;;)
    {
      sockaddr_in peer{};
      socklen_t peerLength = sizeof peer;
      const int socket = ::accept(m_Listener, reinterpret_cast<sockaddr*>(&peer), &peerLength);
      if (socket < 0)
        break;
      const uint32_t address = peer.sin_addr.s_addr;
      const size_t fromAddress = size_t(std::count_if(connections.begin(), connections.end(),
                                                      [address](const std::unique_ptr<Connection>& p_Connection) {
                                                        return p_Connection->address == address;
                                                      }));
      if (fromAddress >= p_Limits.connectionsPerAddress)
      {
        ++count.refusedAddress;
        ::close(socket);
        continue;
      }
      if (connections.size() >= kMaxConnections)
      {
        Connection* victim = evictable(connections, Clock::now());
        if (victim == nullptr)
        {
          ++count.refusedFull;
          ::close(socket);
          continue;
        }
        ++count.evicted;
        ::close(victim->socket);
        std::erase_if(connections, [victim](const std::unique_ptr<Connection>& p_Connection) { return p_Connection.get() == victim; });
      }
      if (!setNonBlocking(socket))
      {
        ++count.refusedSetUp;
        count.setUpError = std::strerror(errno);
        ::close(socket);
        continue;
      }
      const int noDelay = 1;
      setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
      auto connection = std::make_unique<Connection>();
      connection->socket = socket;
      connection->address = address;
      connections.push_back(std::move(connection));
    }
  }
  count.report(true, p_Limits.idleSeconds);
  for (const std::unique_ptr<Connection>& connection : connections)
    ::close(connection->socket);
}
} // namespace Vantrel::Masterserver
