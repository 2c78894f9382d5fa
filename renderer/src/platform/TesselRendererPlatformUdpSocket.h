#pragma once
// One non-blocking IPv4 UDP socket: set-up in the steps the remote-control link reports one by
// one, and datagrams to and from an address.

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Platform
{
constexpr intptr_t kInvalidSocket = -1;

// An IPv4 peer: the address as it travels (network order), the port in host order.
struct UdpAddress
{
  uint32_t address = 0u;
  uint16_t port = 0u;

  bool operator==(const UdpAddress& p_Other) const { return address == p_Other.address && port == p_Other.port; }
};

enum class ReceiveStatus : uint8_t
{
  kReceived,
  // Nothing is waiting on a non-blocking socket.
  kWouldBlock,
  // The datagram was longer than the buffer; it is gone.
  kTooLong,
  kError,
};

struct ReceiveResult
{
  ReceiveStatus status = ReceiveStatus::kError;
  size_t size = 0u;
  UdpAddress sender;
  // The system's error number when status is kError.
  int error = 0;
};

// Brings the system's socket layer up; false when it cannot be used.
bool startSockets();
intptr_t createUdpSocket();
bool setNonBlocking(intptr_t p_Socket);
// Lets another socket bind the same address and port (parallel renderer processes).
bool setReuseAddress(intptr_t p_Socket);
// p_Address is a dotted IPv4 text ("0.0.0.0" for every local address); port 0 picks a free one.
bool bindSocket(intptr_t p_Socket, const char* p_Address, uint16_t p_Port);
// The port the socket is bound to, 0 when it is not bound.
uint16_t getBoundPort(intptr_t p_Socket);
// Parses a dotted IPv4 text into the address as it travels; false when it is none.
bool parseAddress(const char* p_Text, uint32_t& p_Address);

// Receives one datagram into p_Buffer; a datagram longer than p_Capacity is consumed and reported
// as kTooLong, never written past the buffer.
ReceiveResult receiveDatagram(intptr_t p_Socket, void* p_Buffer, size_t p_Capacity);
// Sends one datagram; false when the system refused it.
bool sendDatagram(intptr_t p_Socket, const void* p_Data, size_t p_Size, const UdpAddress& p_Receiver);
// Waits up to p_TimeoutInMs for a datagram to be readable; true when one is.
bool waitForDatagram(intptr_t p_Socket, int p_TimeoutInMs);
void closeSocket(intptr_t p_Socket);
} // namespace Tessel::Renderer::Platform
