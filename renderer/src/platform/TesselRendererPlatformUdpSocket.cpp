/*
 * Wraps IPv4 datagram sockets behind an intptr_t handle. The usual path is to create a socket, set
 * its options, bind it, then wait, receive and send, and finally close it. Addresses stay in
 * network byte order throughout, while ports are in host order at the interface and converted at
 * each system call.
 */
#include "TesselRendererPlatformUdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
namespace
{
int handleOf(intptr_t p_Socket)
{
  return static_cast<int>(p_Socket);
}
} // namespace

bool startSockets()
{
  // BSD sockets need no start-up.
  return true;
}

intptr_t createUdpSocket()
{
  const int handle = socket(AF_INET, SOCK_DGRAM, 0);
  // Maps each negative result to the one invalid value that the other functions compare against.
  return handle < 0 ? kInvalidSocket : handle;
}

bool setNonBlocking(intptr_t p_Socket)
{
  if (p_Socket == kInvalidSocket)
    return false;
  // The current flags are read first so that adding O_NONBLOCK keeps the others.
  const int flags = fcntl(handleOf(p_Socket), F_GETFL, 0);
  return flags >= 0 && fcntl(handleOf(p_Socket), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool setReuseAddress(intptr_t p_Socket)
{
  // Has to be set before bindSocket to influence that bind.
  const int reuse = 1;
  return p_Socket != kInvalidSocket &&
         setsockopt(handleOf(p_Socket), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) == 0;
}

bool parseAddress(const char* p_Text, uint32_t& p_Address)
{
  in_addr parsed = {};
  // Accepts dotted decimal text only, not host names; p_Address is left alone on failure.
  if (p_Text == nullptr || inet_pton(AF_INET, p_Text, &parsed) != 1)
    return false;
  p_Address = parsed.s_addr;
  return true;
}

bool bindSocket(intptr_t p_Socket, const char* p_Address, uint16_t p_Port)
{
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(p_Port);
  if (p_Socket == kInvalidSocket || !parseAddress(p_Address, address.sin_addr.s_addr))
    return false;
  // With port 0 the system picks a free port, which getBoundPort then reports.
  return bind(handleOf(p_Socket), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

uint16_t getBoundPort(intptr_t p_Socket)
{
  sockaddr_in address = {};
  socklen_t length = sizeof(address);
  // 0 stands for failure, and is also what a socket not yet bound reports.
  if (p_Socket == kInvalidSocket ||
      getsockname(handleOf(p_Socket), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 0u;
  return ntohs(address.sin_port);
}

ReceiveResult receiveDatagram(intptr_t p_Socket, void* p_Buffer, size_t p_Capacity)
{
  ReceiveResult result;
  sockaddr_in sender = {};
  socklen_t senderLength = sizeof(sender);
  // MSG_TRUNC makes the call return the datagram's whole length, so a longer one is recognised
  // (the copy itself never exceeds the capacity).
  const ssize_t received = recvfrom(handleOf(p_Socket), p_Buffer, p_Capacity, MSG_TRUNC,
                                    reinterpret_cast<sockaddr*>(&sender), &senderLength);
  if (received < 0)
  {
    // errno is saved at once, before another call can change it.
    result.error = errno;
    // An empty queue on a non-blocking socket is an ordinary outcome, kept apart from real errors.
    result.status = (result.error == EAGAIN || result.error == EWOULDBLOCK) ? ReceiveStatus::kWouldBlock
                                                                            : ReceiveStatus::kError;
    return result;
  }
  result.sender.address = sender.sin_addr.s_addr;
  result.sender.port = ntohs(sender.sin_port);
  // With a capacity of 100, a datagram of 150 bytes returns 150 and is reported as kTooLong; its
  // remainder is discarded by the system, so it cannot be read again. The sender is already filled
  // in by then.
  if (static_cast<size_t>(received) > p_Capacity)
  {
    result.status = ReceiveStatus::kTooLong;
    return result;
  }
  result.status = ReceiveStatus::kReceived;
  // May be 0, since an empty datagram is valid and does not mean a closed connection.
  result.size = static_cast<size_t>(received);
  return result;
}

bool sendDatagram(intptr_t p_Socket, const void* p_Data, size_t p_Size, const UdpAddress& p_Receiver)
{
  sockaddr_in receiver = {};
  receiver.sin_family = AF_INET;
  receiver.sin_port = htons(p_Receiver.port);
  receiver.sin_addr.s_addr = p_Receiver.address;
  // Succeeds only if the whole datagram was accepted for sending, which says nothing about its
  // arrival.
  return p_Socket != kInvalidSocket &&
         sendto(handleOf(p_Socket), p_Data, p_Size, 0, reinterpret_cast<const sockaddr*>(&receiver),
                sizeof(receiver)) == static_cast<ssize_t>(p_Size);
}

bool waitForDatagram(intptr_t p_Socket, int p_TimeoutInMs)
{
  if (p_Socket == kInvalidSocket)
    return false;
  pollfd entry = {handleOf(p_Socket), POLLIN, 0};
  // A timeout of 0 only checks and a negative one waits without limit. A timeout, a failure and an
  // interruption by a signal all give false.
  return poll(&entry, 1, p_TimeoutInMs) > 0 && (entry.revents & POLLIN) != 0;
}

void closeSocket(intptr_t p_Socket)
{
  // The system may reuse the number for a new descriptor, so the caller must drop its handle
  // afterwards.
  if (p_Socket != kInvalidSocket)
    close(handleOf(p_Socket));
}
} // namespace Tessel::Renderer::Platform
