#include "TesselRendererNetworking.h"

#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "platform/TesselRendererPlatformUdpSocket.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace Tessel::Renderer::Networking
{
Connection ms_Connections[kConnectionCount];
ConnectionData ms_ConnectionData[kConnectionCount];
Statistics ms_Statistics;

namespace
{
// A socket that fails on every call (never created, closed underneath) must not hold the frame.
constexpr uint32_t kMaxReceiveErrorsPerUpdate = 16u;
// {"msg":"still_alive"} and its NUL.
constexpr char kHeartbeat[] = "{\"msg\":\"still_alive\"}";
static_assert(sizeof(kHeartbeat) == 22u, "The heartbeat travels with its NUL");

uint64_t steadyClockMilliseconds()
{
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

intptr_t m_Socket = Platform::kInvalidSocket;
bool g_Initialized = false;
uint64_t g_LastUpdateEndTime = 0u;
uint8_t g_ReceiveBuffer[TESSELR_NET_PACKET_SIZE];
// The repeating-error warning is written once per run of failing updates.
bool g_ReceiveFailureReported = false;
Clock g_Clock = &steadyClockMilliseconds;

// Calls p_Visit(header, data) for each message of a packet's data up to its terminator. false
// when a message header or its data runs past p_Size or is larger than a message record, or the
// terminator is missing; nothing past p_Size is read.
template <typename Visitor>
bool walkMessages(const uint8_t* p_Data, size_t p_Size, Visitor&& p_Visit)
{
  size_t offset = 0u;
  while (offset + sizeof(UdpMessageHeader) <= p_Size)
  {
    UdpMessageHeader header;
    std::memcpy(&header, p_Data + offset, sizeof(header));
    if (header.dataSize == 0u)
      return true;
    if (header.dataSize > kMessageDataCapacity || offset + sizeof(header) + header.dataSize > p_Size)
      return false;
    p_Visit(header, p_Data + offset);
    offset += sizeof(header) + header.dataSize;
  }
  return false;
}

bool isWellFramed(const uint8_t* p_Datagram, size_t p_Size)
{
  UdpPacketHeader header;
  std::memcpy(&header, p_Datagram, sizeof(header));
  if (header.dataSize > p_Size - sizeof(UdpPacketHeader))
    return false;
  return walkMessages(p_Datagram + sizeof(UdpPacketHeader), header.dataSize,
                      [](const UdpMessageHeader&, const uint8_t*) {});
}

// A message is kept only while it lies inside the window ahead of the next one to deliver: an
// older one was delivered already and one further ahead would overwrite a message still waiting.
bool isInReceiveWindow(uint16_t p_SeqNum, uint16_t p_NextReceiveSeqNum)
{
  return uint16_t(p_SeqNum - p_NextReceiveSeqNum) < kMessageWindow;
}

// An acknowledgement counts only for one of the last packets built whose copy is still kept.
bool isKeptSentPacket(const ConnectionData& p_Data, uint16_t p_SeqNum)
{
  const uint16_t newest = uint16_t(p_Data.nextPacketSeqNum - 1u);
  return uint16_t(newest - p_SeqNum) < kPacketWindow && p_Data.sentPacket(p_SeqNum)->seqNum == p_SeqNum;
}

template <typename T>
void release(T& p_Container)
{
  T().swap(p_Container);
}

void sendQueuedPackets()
{
  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    const Connection& connection = ms_Connections[slot];
    if (!connection.connected)
      continue;
    ConnectionData& data = ms_ConnectionData[slot];
    const Platform::UdpAddress receiver = {connection.address.address, connection.address.port};
    while (!data.packetSendQueue.empty())
    {
      const UdpPacketHeader* packet = data.sentPacket(data.packetSendQueue.front());
      data.packetSendQueue.pop_front();
      // A lost packet is no different from one the system refused: its messages are resent.
      Platform::sendDatagram(m_Socket, packet, sizeof(UdpPacketHeader) + packet->dataSize, receiver);
    }
  }
}

void receiveDatagrams(uint64_t p_Now)
{
  uint32_t errors = 0u;
  for (;;)
  {
    const Platform::ReceiveResult result = Platform::receiveDatagram(m_Socket, g_ReceiveBuffer, sizeof(g_ReceiveBuffer));
    if (result.status == Platform::ReceiveStatus::kWouldBlock)
      break;
    if (result.status == Platform::ReceiveStatus::kTooLong)
    {
      ++ms_Statistics.oversizedDatagrams;
      continue;
    }
    if (result.status == Platform::ReceiveStatus::kError)
    {
      ++ms_Statistics.receiveErrors;
      if (++errors < kMaxReceiveErrorsPerUpdate)
        continue;
      if (!g_ReceiveFailureReported)
        Logging::logMessage(Logging::kWarning,
                            "Receiving on the remote-control socket keeps failing (error %d), ending this update's "
                            "receive loop!",
                            result.error);
      g_ReceiveFailureReported = true;
      return;
    }
    if (result.size == 0u)
      break;
    _receiveDatagram(g_ReceiveBuffer, result.size, {result.sender.address, result.sender.port}, p_Now);
  }
  g_ReceiveFailureReported = false;
}

void readBindSettings(const char*& p_Address, uint16_t& p_Port)
{
  const auto& settings = Settings::ms_SettingsDocument;
  if (!settings.IsObject())
    return;
  const auto address = settings.FindMember("remote_control_address");
  if (address != settings.MemberEnd() && address->value.IsString())
  {
    uint32_t parsed = 0u;
    if (Platform::parseAddress(address->value.GetString(), parsed))
      p_Address = address->value.GetString();
    else
      Logging::logMessage(Logging::kWarning, "Remote-control address '%s' is no IPv4 address, using '%s'!",
                          address->value.GetString(), kDefaultBindAddress);
  }
  const auto port = settings.FindMember("remote_control_port");
  if (port != settings.MemberEnd() && port->value.IsUint() && port->value.GetUint() <= 0xFFFFu)
    p_Port = static_cast<uint16_t>(port->value.GetUint());
  else if (port != settings.MemberEnd())
    Logging::logMessage(Logging::kWarning, "Remote-control port is no number from 0 to 65535, using %u!",
                        unsigned(p_Port));
}
} // namespace

void init()
{
  const char* address = kDefaultBindAddress;
  uint16_t port = kPort;
  readBindSettings(address, port);
  init(address, port);
}

void init(const char* p_BindAddress, uint16_t p_Port)
{
  if (!System::ms_RemoteControlEnabled || g_Initialized)
    return;
  if (!Platform::startSockets())
    TESSELR_ASSERT(false && "Failed to init. WinSock");

  m_Socket = Platform::createUdpSocket();
  TESSELR_ASSERT(m_Socket != Platform::kInvalidSocket);
  const int result = Platform::setNonBlocking(m_Socket) ? 0 : -1;
  TESSELR_ASSERT(result == 0);
  Platform::setReuseAddress(m_Socket);
  const bool bound = Platform::bindSocket(m_Socket, p_BindAddress, p_Port);
  TESSELR_ASSERT(bound && "Port in use?");

  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    ms_Connections[slot] = Connection();
    _resetConnection(slot);
  }
  ms_Statistics = Statistics();
  g_LastUpdateEndTime = 0u;
  g_ReceiveFailureReported = false;
  g_Initialized = true;
}

void update()
{
  if (!System::ms_RemoteControlEnabled || !g_Initialized)
    return;
  const uint64_t time = now();
  if (time - g_LastUpdateEndTime < kUpdateIntervalInMs)
    return;

  sendMessage(kHeartbeat, sizeof(kHeartbeat), kAllConnections);
  _sendPackets(time);
  sendQueuedPackets();
  receiveDatagrams(time);
  _disconnectTimedOut(time);
  _deliverMessages();
  g_LastUpdateEndTime = time;
}

void shutdown()
{
  Platform::closeSocket(m_Socket);
  m_Socket = Platform::kInvalidSocket;
  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    _disconnect(slot);
    ms_Connections[slot] = Connection();
  }
  g_Initialized = false;
  g_LastUpdateEndTime = 0u;
}

bool isOpen()
{
  return m_Socket != Platform::kInvalidSocket;
}

uint16_t getBoundPort()
{
  return Platform::getBoundPort(m_Socket);
}

intptr_t getSocketHandle()
{
  return m_Socket;
}

void setClock(Clock p_Clock)
{
  g_Clock = p_Clock != nullptr ? p_Clock : &steadyClockMilliseconds;
}

uint64_t now()
{
  return g_Clock();
}

void sendMessage(const void* p_Data, uint32_t p_MessageDataSize, uint32_t p_ConnectionMask)
{
  TESSELR_ASSERT(p_MessageDataSize <= sizeof(UdpMessage::data));
  // Refused before a number or a ring slot is taken: such a message could never be packed.
  if (p_MessageDataSize > kMaxSendableMessageDataSize)
  {
    Logging::logMessage(Logging::kWarning, "Failed to send message. Message too large: %u bytes!", p_MessageDataSize);
    return;
  }
  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    if (!ms_Connections[slot].connected || (p_ConnectionMask & (1u << slot)) == 0u)
      continue;
    ConnectionData& data = ms_ConnectionData[slot];
    const uint16_t seqNum = data.nextMsgSeqNum++;
    const uint32_t index = seqNum % kMessageWindow;
    SentMessageInfo& info = data.sentMsgInfo[index];
    if (info.sendTime != 0u && !info.acked)
    {
      Logging::logMessage(Logging::kWarning,
                          "Dropping message for connection index %u since message can not be buffered!", slot);
      continue;
    }
    info.sendTime = kNotYetPacked;
    info.acked = false;
    UdpMessage& record = data.sentMsgBuffer[index];
    record.header = {static_cast<uint16_t>(p_MessageDataSize), seqNum, kMessageTypeJson, 0u};
    std::memcpy(record.data, p_Data, p_MessageDataSize);
    data.unackedMsgQueue.push_back(seqNum);
  }
}

void _sendPackets(uint64_t p_Now)
{
  uint8_t collection[kPacketDataCapacity];
  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    if (!ms_Connections[slot].connected)
      continue;
    ConnectionData& data = ms_ConnectionData[slot];
    uint32_t collected = 0u;
    // A full send queue ends the packing of this slot and every later one: the messages already
    // stamped wait for their resend.
    const auto flush = [&]() {
      if (data.packetSendQueue.size() >= kMaxPacketsPerUpdate)
        return false;
      _sendPacket(slot, collection, collected + sizeof(UdpMessageHeader));
      collected = 0u;
      return true;
    };
    for (auto it = data.unackedMsgQueue.begin(); it != data.unackedMsgQueue.end();)
    {
      const uint16_t seqNum = *it;
      const UdpMessage& record = data.sentMsgBuffer[seqNum % kMessageWindow];
      SentMessageInfo& info = data.sentMsgInfo[seqNum % kMessageWindow];
      if (record.header.seqNum != seqNum)
      {
        it = data.unackedMsgQueue.erase(it);
        Logging::logMessage(Logging::kWarning, "Dropped message for connection #%u!", slot);
        continue;
      }
      if (record.header.dataSize > kMaxSendableMessageDataSize)
      {
        it = data.unackedMsgQueue.erase(it);
        Logging::logMessage(Logging::kWarning, "Failed to send message. Message too large: %u bytes!",
                            unsigned(record.header.dataSize));
        continue;
      }
      if (info.sendTime != kNotYetPacked && p_Now - info.sendTime < kResendIntervalInMs)
      {
        ++it;
        continue;
      }
      const uint32_t messageSize = sizeof(UdpMessageHeader) + record.header.dataSize;
      if (collected + messageSize + sizeof(UdpMessageHeader) > kPacketDataCapacity && !flush())
        return;
      std::memcpy(collection + collected, &record, messageSize);
      collected += messageSize;
      std::memset(collection + collected, 0, sizeof(UdpMessageHeader));
      info.sendTime = p_Now;
      ++it;
    }
    if (collected > 0u && !flush())
      return;
  }
}

void _sendPacket(uint32_t p_Slot, const uint8_t* p_Data, uint32_t p_PacketDataSize)
{
  TESSELR_ASSERT(p_PacketDataSize + sizeof(UdpPacketHeader) <= TESSELR_NET_PACKET_SIZE);
  if (p_PacketDataSize + sizeof(UdpPacketHeader) > TESSELR_NET_PACKET_SIZE)
    return;
  ConnectionData& data = ms_ConnectionData[p_Slot];
  if (data.packetSendQueue.size() >= kMaxPacketsPerUpdate)
    return;
  const Connection& connection = ms_Connections[p_Slot];
  TESSELR_ASSERT(connection.connected);

  const uint16_t seqNum = data.nextPacketSeqNum++;
  uint32_t ackBits = 0u;
  for (uint32_t bit = 0u; bit < kAckBitCount; ++bit)
  {
    const uint16_t received = uint16_t(data.remotePacketSeqNum - bit);
    if (data.receivedPacketSeqNums[received % kPacketWindow] == received)
      ackBits |= 1u << bit;
  }
  data.packetAcked[seqNum % kPacketWindow] = 0u;
  UdpPacketHeader* packet = data.sentPacket(seqNum);
  packet->checksum = computeChecksum(p_Data, p_PacketDataSize);
  packet->seqNum = seqNum;
  packet->ack = data.remotePacketSeqNum;
  packet->ackBits = ackBits;
  packet->dataSize = static_cast<uint16_t>(p_PacketDataSize);
  packet->reserved = 0u;
  std::memcpy(packet + 1, p_Data, p_PacketDataSize);
  data.packetSendQueue.push_back(seqNum);
}

bool _receiveDatagram(const uint8_t* p_Data, size_t p_Size, const Address& p_Sender, uint64_t p_Now)
{
  if (p_Size < sizeof(UdpPacketHeader))
  {
    ++ms_Statistics.shortDatagrams;
    return false;
  }
  if (p_Size > TESSELR_NET_PACKET_SIZE)
  {
    ++ms_Statistics.oversizedDatagrams;
    return false;
  }
  UdpPacketHeader header;
  std::memcpy(&header, p_Data, sizeof(header));
  if (computeChecksum(p_Data + sizeof(UdpPacketHeader), p_Size - sizeof(UdpPacketHeader)) != header.checksum)
  {
    ++ms_Statistics.badChecksums;
    return false;
  }
  // Checked whole before anything is taken from it: a broken datagram neither admits its sender
  // nor keeps a connection alive.
  if (!isWellFramed(p_Data, p_Size))
  {
    ++ms_Statistics.badFraming;
    return false;
  }

  uint32_t slot = kConnectionCount;
  for (uint32_t i = 0u; i < kConnectionCount; ++i)
    if (ms_Connections[i].connected && ms_Connections[i].address == p_Sender)
    {
      slot = i;
      break;
    }
  if (slot < kConnectionCount)
    ms_Connections[slot].lastReceiveTime = p_Now;
  else
  {
    for (uint32_t i = 0u; i < kConnectionCount && slot == kConnectionCount; ++i)
      if (!ms_Connections[i].connected)
        slot = i;
    if (slot == kConnectionCount)
    {
      ++ms_Statistics.refusedSenders;
      Logging::logMessage(Logging::kWarning, "No more slots available for client!");
      return false;
    }
    Connection& connection = ms_Connections[slot];
    connection.address = p_Sender;
    connection.connected = true;
    connection.lastReceiveTime = p_Now;
    _resetConnection(slot);
    Logging::logMessage(Logging::kInfo, "Client #%u connected...", slot);
  }
  _processAck(p_Data, p_Size, slot);
  return true;
}

void _processAck(const uint8_t* p_Packet, size_t p_Size, uint32_t p_Slot)
{
  if (p_Slot >= kConnectionCount || !ms_Connections[p_Slot].connected || p_Size < sizeof(UdpPacketHeader))
    return;
  ConnectionData& conData = ms_ConnectionData[p_Slot];
  UdpPacketHeader header;
  std::memcpy(&header, p_Packet, sizeof(header));
  const size_t dataSize = std::min<size_t>(header.dataSize, p_Size - sizeof(UdpPacketHeader));

  if (isSequenceMoreRecent(header.seqNum, conData.remotePacketSeqNum))
    conData.remotePacketSeqNum = header.seqNum;
  conData.receivedPacketSeqNums[header.seqNum % kPacketWindow] = header.seqNum;

  walkMessages(p_Packet + sizeof(UdpPacketHeader), dataSize,
               [&](const UdpMessageHeader& p_Header, const uint8_t* p_Message) {
                 if (!isInReceiveWindow(p_Header.seqNum, conData.nextReceiveMsgSeqNum))
                 {
                   ++ms_Statistics.messagesOutsideWindow;
                   return;
                 }
                 const uint32_t index = p_Header.seqNum % kMessageWindow;
                 std::memcpy(&conData.receivedMsgBuffer[index], p_Message, sizeof(UdpMessageHeader) + p_Header.dataSize);
                 conData.receivedMsgSeqNums[index] = p_Header.seqNum;
               });

  for (uint32_t bit = 0u; bit < kAckBitCount; ++bit)
  {
    if ((header.ackBits & (1u << bit)) == 0u)
      continue;
    const uint16_t packetSeqNum = uint16_t(header.ack - bit);
    const uint32_t packetIdx = packetSeqNum % kPacketWindow;
    if (conData.packetAcked[packetIdx] != 0u)
      continue;
    if (!isKeptSentPacket(conData, packetSeqNum))
    {
      ++ms_Statistics.unknownAcks;
      continue;
    }
    conData.packetAcked[packetIdx] = 1u;
    const UdpPacketHeader* sent = conData.sentPacket(packetSeqNum);
    walkMessages(reinterpret_cast<const uint8_t*>(sent + 1), sent->dataSize,
                 [&](const UdpMessageHeader& p_Header, const uint8_t*) {
                   // The header is a copy: messages lie in the packet at any byte offset.
                   const UdpMessageHeader& message = p_Header;
                   auto& queue = conData.unackedMsgQueue;
                   queue.erase(std::remove(queue.begin(), queue.end(), message.seqNum), queue.end());
                   const uint32_t messageIdx = message.seqNum % kMessageWindow;
                   TESSELR_ASSERT(conData.sentMsgBuffer[messageIdx].header.seqNum == message.seqNum);
                   // A reused record belongs to a newer message that has not been acknowledged.
                   if (conData.sentMsgBuffer[messageIdx].header.seqNum == message.seqNum)
                     conData.sentMsgInfo[messageIdx].acked = true;
                 });
  }
}

void _disconnectTimedOut(uint64_t p_Now)
{
  for (uint32_t slot = 0u; slot < kConnectionCount; ++slot)
  {
    Connection& connection = ms_Connections[slot];
    if (!connection.connected || p_Now <= connection.lastReceiveTime ||
        p_Now - connection.lastReceiveTime <= kConnectionTimeoutInMs)
      continue;
    Logging::logMessage(Logging::kInfo, "Client #%u disconnected due to timeout!", slot);
    _disconnect(slot);
    connection.connected = false;
  }
}

void _deliverMessages()
{
  for (;;)
  {
    bool delivered = false;
    for (uint32_t slot = 0u; slot < kConnectionCount && !delivered; ++slot)
    {
      if (!ms_Connections[slot].connected)
        continue;
      ConnectionData& data = ms_ConnectionData[slot];
      const uint32_t index = data.nextReceiveMsgSeqNum % kMessageWindow;
      if (data.receivedMsgSeqNums[index] != data.nextReceiveMsgSeqNum)
        continue;
      data.receivedMsgSeqNums[index] = kNoSequence;
      ++data.nextReceiveMsgSeqNum;
      _processMessage(slot, data.receivedMsgBuffer[index]);
      delivered = true;
    }
    if (!delivered)
      return;
  }
}

void _resetConnection(uint32_t p_Slot)
{
  ConnectionData& data = ms_ConnectionData[p_Slot];
  data.nextPacketSeqNum = 0u;
  data.remotePacketSeqNum = 0u;
  data.nextMsgSeqNum = 0u;
  data.nextReceiveMsgSeqNum = 0u;
  data.packetSendQueue.clear();
  data.unackedMsgQueue.clear();
  data.receivedPacketSeqNums.assign(kPacketWindow, kNoSequence);
  data.sentPacketBuffer.assign(size_t(kPacketWindow) * TESSELR_NET_PACKET_SIZE, 0u);
  data.packetAcked.assign(kPacketWindow, 0u);
  data.sentMsgBuffer.assign(kMessageWindow, UdpMessage{});
  data.sentMsgInfo.assign(kMessageWindow, SentMessageInfo{});
  data.receivedMsgSeqNums.assign(kMessageWindow, kNoSequence);
  data.receivedMsgBuffer.assign(kMessageWindow, UdpMessage{});
}

void _disconnect(uint32_t p_Slot)
{
  ConnectionData& data = ms_ConnectionData[p_Slot];
  release(data.packetSendQueue);
  release(data.unackedMsgQueue);
  release(data.receivedPacketSeqNums);
  release(data.sentPacketBuffer);
  release(data.packetAcked);
  release(data.sentMsgBuffer);
  release(data.sentMsgInfo);
  release(data.receivedMsgSeqNums);
  release(data.receivedMsgBuffer);
}
} // namespace Tessel::Renderer::Networking
