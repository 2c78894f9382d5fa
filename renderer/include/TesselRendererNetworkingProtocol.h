#pragma once
// The remote-control link's wire format, shared by the renderer and the tools that talk to it:
// a 16-byte packet header, numbered messages behind it and a zero terminator, all little-endian.

#include <bit>
#include <cstddef>
#include <cstdint>

#define TESSELR_NET_PACKET_SIZE 1500u

namespace Tessel::Renderer::Networking
{
static_assert(std::endian::native == std::endian::little, "The wire records are copied as they lie in memory");

// Added to the checksum: a datagram of another protocol fails the check. Both ends use it.
constexpr uint32_t kProtocolConstant = 0x54534C52u;

struct UdpPacketHeader
{
  uint32_t checksum;
  uint16_t seqNum;
  uint16_t ack;
  uint32_t ackBits;
  uint16_t dataSize;
  uint16_t reserved;
};
static_assert(sizeof(UdpPacketHeader) == 16u, "The packet header is 16 bytes on the wire");

struct UdpMessageHeader
{
  uint16_t dataSize;
  uint16_t seqNum;
  uint8_t type;
  uint8_t reserved;
};
static_assert(sizeof(UdpMessageHeader) == 6u, "The message header is 6 bytes on the wire");

constexpr uint32_t kPacketDataCapacity = TESSELR_NET_PACKET_SIZE - sizeof(UdpPacketHeader);
constexpr uint32_t kMessageDataCapacity = kPacketDataCapacity - sizeof(UdpMessageHeader);
// The most data one message can carry in a packet beside its header and the terminator.
constexpr uint32_t kMaxSendableMessageDataSize = kPacketDataCapacity - 2u * sizeof(UdpMessageHeader);

struct UdpMessage
{
  UdpMessageHeader header;
  uint8_t data[kMessageDataCapacity];
};
static_assert(sizeof(UdpMessage) == kPacketDataCapacity, "A stored message fills one packet's data");

// Message types; a message of any other type is consumed unread.
constexpr uint8_t kMessageTypeJson = 0u;

// djb2 over the packet data, each byte taken as signed, plus the protocol constant.
inline uint32_t computeChecksum(const void* p_Data, size_t p_Size)
{
  const auto* bytes = static_cast<const int8_t*>(p_Data);
  uint32_t hash = 5381u;
  for (size_t i = 0u; i < p_Size; ++i)
    hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(bytes[i]));
  return hash + kProtocolConstant;
}

// s is newer than r when it lies less than half the sequence space ahead of it.
constexpr bool isSequenceMoreRecent(uint16_t p_S, uint16_t p_R)
{
  return (p_S > p_R && p_S - p_R <= 32768) || (p_S < p_R && p_R - p_S > 32768);
}
} // namespace Tessel::Renderer::Networking
