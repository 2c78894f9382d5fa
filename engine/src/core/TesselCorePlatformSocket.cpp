/*
 * Drives non-blocking TCP streams through bare descriptors and keeps no state between calls.
 * openStream hands over a descriptor whose connect may still be running; the caller repeats
 * pollConnect until it stops returning ConnectPending, then moves bytes with sendSome and
 * receiveSome. A failure in these three leaves the descriptor open, so the caller still has to
 * pass it to close.
 */
#include "TesselCorePlatformSocket.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace Tessel::Core::Platform
{
int Socket::openStream(const std::string& p_Host, uint16_t p_Port, std::string& p_Error)
{
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(p_Port);
  const int resolved = ::getaddrinfo(p_Host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0 || found == nullptr)
  {
    p_Error = std::string("cannot resolve '") + p_Host + "': " + ::gai_strerror(resolved);
    return kInvalid;
  }
  int result = kInvalid;
  // The first address whose connect succeeds or is under way wins. p_Error may still hold an
  // earlier address's failure, so only the return value tells success.
  for (addrinfo* entry = found; entry != nullptr && result == kInvalid; entry = entry->ai_next)
  {
    const int fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, entry->ai_protocol);
    if (fd < 0)
    {
      p_Error = std::string("no socket: ") + std::strerror(errno);
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    if (::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0 || errno == EINPROGRESS)
    {
      result = fd;
      break;
    }
    p_Error = std::string("connect failed: ") + std::strerror(errno);
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return result;
}

Socket::eConnectResult Socket::pollConnect(int p_Socket, std::string& p_Error)
{
  if (p_Socket < 0)
    return ConnectFailed;
  int error = 0;
  socklen_t length = sizeof(error);
  // Reading SO_ERROR also clears it, so ConnectFailed is final: a further poll could find 0 here
  // and ENOTCONN below, and answer ConnectPending.
  if (::getsockopt(p_Socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
    error = errno;
  if (error != 0)
  {
    p_Error = std::strerror(error);
    return ConnectFailed;
  }
  // Connected once the peer's address can be read.
  sockaddr_storage peer{};
  socklen_t peerLength = sizeof(peer);
  if (::getpeername(p_Socket, reinterpret_cast<sockaddr*>(&peer), &peerLength) == 0)
    return ConnectDone;
  return errno == ENOTCONN ? ConnectPending : ConnectFailed;
}

long Socket::sendSome(int p_Socket, const uint8_t* p_Bytes, size_t p_Count)
{
  if (p_Socket < 0)
    return -1;
  // Without MSG_NOSIGNAL a write to a closed connection would raise SIGPIPE. Fewer bytes than
  // p_Count may go; the caller sends the rest later.
  const ssize_t sent = ::send(p_Socket, p_Bytes, p_Count, MSG_NOSIGNAL);
  if (sent >= 0)
    return static_cast<long>(sent);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

long Socket::receiveSome(int p_Socket, uint8_t* p_Bytes, size_t p_Capacity)
{
  if (p_Socket < 0)
    return -1;
  const ssize_t read = ::recv(p_Socket, p_Bytes, p_Capacity, 0);
  if (read > 0)
    return static_cast<long>(read);
  // recv gives 0 for the peer's orderly close, but also for a p_Capacity of 0, so callers must
  // offer room.
  if (read == 0)
    return -1;
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
}

void Socket::close(int p_Socket)
{
  if (p_Socket >= 0)
    ::close(p_Socket);
}
} // namespace Tessel::Core::Platform
