#pragma once
// A non-blocking UDP socket bound to a local port.

#include <cstddef>
#include <cstdint>

namespace Tessel::Renderer::Platform
{
constexpr intptr_t kInvalidSocket = -1;

// Opens a non-blocking UDP socket on every local address at p_Port; kInvalidSocket when the
// socket cannot be made or bound (the port is taken).
intptr_t openUdpSocket(uint16_t p_Port);
// Receives one datagram into p_Buffer; the byte count, 0 when nothing is waiting.
size_t receiveDatagram(intptr_t p_Socket, char* p_Buffer, size_t p_Capacity);
void closeSocket(intptr_t p_Socket);
} // namespace Tessel::Renderer::Platform
