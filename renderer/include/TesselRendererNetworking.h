#pragma once
// The remote-control link of development builds: one non-blocking UDP socket serving up to eight
// tools with ordered, resent messages; "reload configs" and "reload gpu_programs" run between
// two frames. Everything runs on the render thread.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererNetworkingProtocol.h"

#include <cstdint>
#include <list>

namespace Tessel::Renderer::Networking
{
constexpr uint16_t kPort = 4242u;
// Only tools on this machine unless the settings widen it ("remote_control_address").
constexpr const char* kDefaultBindAddress = "127.0.0.1";
constexpr uint32_t kConnectionCount = 8u;
constexpr uint32_t kPacketWindow = 64u;
constexpr uint32_t kMessageWindow = 1024u;
constexpr uint32_t kAckBitCount = 32u;
constexpr uint64_t kUpdateIntervalInMs = 15u;
constexpr uint64_t kResendIntervalInMs = 100u;
constexpr uint64_t kConnectionTimeoutInMs = 5000u;
constexpr uint32_t kMaxPacketsPerUpdate = 4u;
// A message's send time while it waits for its first packing.
constexpr uint64_t kNotYetPacked = ~0ull;
// A received-sequence entry that holds nothing: wider than any sequence number, so packet
// and message 65535 are told apart from an empty entry.
constexpr uint32_t kNoSequence = 0xFFFFFFFFu;
constexpr uint32_t kAllConnections = 0xFFFFFFFFu;

struct Address
{
  // As received: network order.
  uint32_t address = 0u;
  uint16_t port = 0u;

  bool operator==(const Address& p_Other) const { return address == p_Other.address && port == p_Other.port; }
};

struct Connection
{
  bool connected = false;
  Address address;
  uint64_t lastReceiveTime = 0u;
};

struct SentMessageInfo
{
  bool acked = false;
  // 0: the slot was never used; kNotYetPacked: buffered, waiting for its first packing.
  uint64_t sendTime = 0u;
};

// A list, not a deque: the connections are static objects, and a deque takes its first block as
// it is made, before the program has its heaps.
template <typename T>
using Queue = std::list<T, Foundation::StdAllocator<T, Memory::STLAllocator>>;

struct ConnectionData
{
  uint16_t nextPacketSeqNum = 0u;
  uint16_t remotePacketSeqNum = 0u;
  Queue<uint16_t> packetSendQueue;
  Foundation::Vector<uint32_t> receivedPacketSeqNums;
  // kPacketWindow packets of TESSELR_NET_PACKET_SIZE bytes, one after the other.
  Foundation::Vector<uint8_t> sentPacketBuffer;
  Foundation::Vector<uint8_t> packetAcked;

  uint16_t nextMsgSeqNum = 0u;
  uint16_t nextReceiveMsgSeqNum = 0u;
  Foundation::Vector<UdpMessage> sentMsgBuffer;
  Foundation::Vector<SentMessageInfo> sentMsgInfo;
  Foundation::Vector<uint32_t> receivedMsgSeqNums;
  Foundation::Vector<UdpMessage> receivedMsgBuffer;
  Queue<uint16_t> unackedMsgQueue;

  UdpPacketHeader* sentPacket(uint16_t p_SeqNum)
  {
    return reinterpret_cast<UdpPacketHeader*>(sentPacketBuffer.data() +
                                              size_t(p_SeqNum % kPacketWindow) * TESSELR_NET_PACKET_SIZE);
  }
  const UdpPacketHeader* sentPacket(uint16_t p_SeqNum) const
  {
    return reinterpret_cast<const UdpPacketHeader*>(sentPacketBuffer.data() +
                                                    size_t(p_SeqNum % kPacketWindow) * TESSELR_NET_PACKET_SIZE);
  }
};

// Datagrams and messages the link refused, by reason. None of them changed the link's state.
struct Statistics
{
  uint64_t shortDatagrams = 0u;
  uint64_t oversizedDatagrams = 0u;
  uint64_t badChecksums = 0u;
  // A packet or message size beyond the datagram or the message record, a walk without its
  // terminator.
  uint64_t badFraming = 0u;
  // A sender that found every slot taken.
  uint64_t refusedSenders = 0u;
  // Messages outside the receive window (already delivered, or too far ahead to be buffered).
  uint64_t messagesOutsideWindow = 0u;
  // Acknowledgements of packets this end has not sent.
  uint64_t unknownAcks = 0u;
  uint64_t receiveErrors = 0u;
  uint64_t malformedCommands = 0u;
};

// The actions behind the commands; tools and tests may put others in place. reloadConfigs
// returns false when the configuration could not be read again.
struct CommandActions
{
  bool (*reloadConfigs)() = nullptr;
  void (*reloadGpuPrograms)() = nullptr;
};

// Steady-clock milliseconds.
using Clock = uint64_t (*)();

extern Connection ms_Connections[kConnectionCount];
extern ConnectionData ms_ConnectionData[kConnectionCount];
extern Statistics ms_Statistics;

// Opens the socket on the address and port of the settings ("remote_control_address",
// "remote_control_port"; else 127.0.0.1:4242) and resets the eight slots. Nothing while the
// link is disabled (System::ms_RemoteControlEnabled) or already open.
void init();
void init(const char* p_BindAddress, uint16_t p_Port);
// At most every 15 ms: heartbeat, packing, sending, receiving, admission, timeouts and command
// delivery. Nothing while disabled or closed.
void update();
// Closes the socket and releases the slots' buffers.
void shutdown();
bool isOpen();
uint16_t getBoundPort();
// The socket's handle, for tools that wait on it.
intptr_t getSocketHandle();

// Buffers one message for every connected slot whose bit (1 << slot) is set in p_ConnectionMask.
void sendMessage(const void* p_Data, uint32_t p_Size, uint32_t p_ConnectionMask);

void setClock(Clock p_Clock);
uint64_t now();
void setCommandActions(const CommandActions& p_Actions);
// Settings::load(false) and the system's configuration reload; the GPU programs' reload.
CommandActions defaultCommandActions();

// ---- Steps of the update, one by one ------------------------------------------------------
void _sendPackets(uint64_t p_Now);
void _sendPacket(uint32_t p_Slot, const uint8_t* p_Data, uint32_t p_DataSize);
// Takes one received datagram: checks it, finds or admits its sender and takes its messages
// and acknowledgements. false when it was dropped.
bool _receiveDatagram(const uint8_t* p_Data, size_t p_Size, const Address& p_Sender, uint64_t p_Now);
void _processAck(const uint8_t* p_Packet, size_t p_Size, uint32_t p_Slot);
void _disconnectTimedOut(uint64_t p_Now);
// Hands every message that is next in its client's order to the commands, slot 0 first after
// each one.
void _deliverMessages();
void _processMessage(uint32_t p_Slot, const UdpMessage& p_Message);
void _resetConnection(uint32_t p_Slot);
void _disconnect(uint32_t p_Slot);
} // namespace Tessel::Renderer::Networking
