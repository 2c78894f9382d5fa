#pragma once
// A remote-control tool for tests: one UDP socket on 127.0.0.1 that frames packets the way the
// link does, numbers its messages, acknowledges what it received and collects the link's
// messages. Packets can also be built without sending them, and any bytes sent as they are.

#include "TesselRendererNetworkingProtocol.h"
#include "platform/TesselRendererPlatformUdpSocket.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class RemoteControlPeer
{
public:
  struct Message
  {
    uint16_t seqNum = 0u;
    uint8_t type = Networking::kMessageTypeJson;
    // For JSON messages without the NUL; the NUL is added when sent.
    std::string data;
  };
  struct ReceivedPacket
  {
    Networking::UdpPacketHeader header = {};
    std::vector<Message> messages;
    size_t size = 0u;
  };

  RemoteControlPeer()
  {
    m_Socket = Platform::createUdpSocket();
    Platform::setNonBlocking(m_Socket);
    Platform::bindSocket(m_Socket, "127.0.0.1", 0u);
    m_Port = Platform::getBoundPort(m_Socket);
  }
  ~RemoteControlPeer() { Platform::closeSocket(m_Socket); }
  RemoteControlPeer(const RemoteControlPeer&) = delete;
  RemoteControlPeer& operator=(const RemoteControlPeer&) = delete;

  uint16_t port() const { return m_Port; }
  // The address the link records for this peer.
  uint32_t address() const { return htonl(INADDR_LOOPBACK); }

  static std::string command(const std::string& p_Text) { return "{\"msg\":\"" + p_Text + "\"}"; }

  // The next JSON message of this peer.
  Message nextMessage(const std::string& p_Json)
  {
    Message message;
    message.seqNum = m_NextMessageSeqNum++;
    message.data = p_Json;
    return message;
  }

  // A whole packet: header with this peer's sequence number and acknowledgements, the messages,
  // the terminator. The checksum covers every byte behind the header.
  std::vector<uint8_t> buildPacket(const std::vector<Message>& p_Messages)
  {
    std::vector<uint8_t> data;
    for (const Message& message : p_Messages)
    {
      const bool json = message.type == Networking::kMessageTypeJson;
      const Networking::UdpMessageHeader header = {static_cast<uint16_t>(message.data.size() + (json ? 1u : 0u)),
                                                   message.seqNum, message.type, 0u};
      appendBytes(data, &header, sizeof(header));
      appendBytes(data, message.data.data(), message.data.size());
      if (json)
        data.push_back(0u);
    }
    data.resize(data.size() + sizeof(Networking::UdpMessageHeader), 0u);

    Networking::UdpPacketHeader header = {};
    header.seqNum = m_NextPacketSeqNum++;
    header.ack = m_RemotePacketSeqNum;
    header.ackBits = m_AcknowledgeReceived ? ackBits() : 0u;
    header.dataSize = static_cast<uint16_t>(data.size());
    header.checksum = Networking::computeChecksum(data.data(), data.size());
    std::vector<uint8_t> packet(sizeof(header) + data.size());
    std::memcpy(packet.data(), &header, sizeof(header));
    std::memcpy(packet.data() + sizeof(header), data.data(), data.size());
    return packet;
  }

  void sendRaw(const std::vector<uint8_t>& p_Bytes, uint16_t p_LinkPort)
  {
    const Platform::UdpAddress link = {htonl(INADDR_LOOPBACK), p_LinkPort};
    Platform::sendDatagram(m_Socket, p_Bytes.data(), p_Bytes.size(), link);
  }
  void send(const std::vector<Message>& p_Messages, uint16_t p_LinkPort) { sendRaw(buildPacket(p_Messages), p_LinkPort); }
  // Sends the next message of this peer alone; its sequence number.
  uint16_t sendCommand(const std::string& p_Text, uint16_t p_LinkPort)
  {
    const Message message = nextMessage(command(p_Text));
    send({message}, p_LinkPort);
    return message.seqNum;
  }

  // Takes every datagram waiting (p_WaitInMs for the first) and returns the packets among them;
  // their sequence numbers are acknowledged by this peer's next packets.
  std::vector<ReceivedPacket> receive(int p_WaitInMs = 200)
  {
    std::vector<ReceivedPacket> packets;
    int wait = p_WaitInMs;
    while (Platform::waitForDatagram(m_Socket, wait))
    {
      wait = 0;
      uint8_t buffer[TESSELR_NET_PACKET_SIZE];
      const Platform::ReceiveResult result = Platform::receiveDatagram(m_Socket, buffer, sizeof(buffer));
      if (result.status != Platform::ReceiveStatus::kReceived || result.size < sizeof(Networking::UdpPacketHeader))
        continue;
      ReceivedPacket packet;
      packet.size = result.size;
      std::memcpy(&packet.header, buffer, sizeof(packet.header));
      size_t offset = sizeof(Networking::UdpPacketHeader);
      const size_t end = std::min(result.size, offset + packet.header.dataSize);
      while (offset + sizeof(Networking::UdpMessageHeader) <= end)
      {
        Networking::UdpMessageHeader header;
        std::memcpy(&header, buffer + offset, sizeof(header));
        offset += sizeof(header);
        if (header.dataSize == 0u || offset + header.dataSize > end)
          break;
        Message message;
        message.seqNum = header.seqNum;
        message.type = header.type;
        message.data.assign(reinterpret_cast<const char*>(buffer + offset), header.dataSize);
        if (!message.data.empty() && message.data.back() == '\0')
          message.data.pop_back();
        packet.messages.push_back(message);
        offset += header.dataSize;
      }
      if (!m_AnyReceived || Networking::isSequenceMoreRecent(packet.header.seqNum, m_RemotePacketSeqNum))
        m_RemotePacketSeqNum = packet.header.seqNum;
      m_AnyReceived = true;
      m_ReceivedPacketSeqNums.push_back(packet.header.seqNum);
      packets.push_back(packet);
    }
    return packets;
  }

  // Forgets the packets received so far: they are acknowledged no more.
  void forgetReceived()
  {
    m_ReceivedPacketSeqNums.clear();
    m_AnyReceived = false;
    m_RemotePacketSeqNum = 0u;
  }
  void setAcknowledging(bool p_Acknowledge) { m_AcknowledgeReceived = p_Acknowledge; }

  static std::vector<Message> messagesOf(const std::vector<ReceivedPacket>& p_Packets)
  {
    std::vector<Message> messages;
    for (const ReceivedPacket& packet : p_Packets)
      messages.insert(messages.end(), packet.messages.begin(), packet.messages.end());
    return messages;
  }

private:
  static void appendBytes(std::vector<uint8_t>& p_Bytes, const void* p_Data, size_t p_Size)
  {
    const auto* bytes = static_cast<const uint8_t*>(p_Data);
    p_Bytes.insert(p_Bytes.end(), bytes, bytes + p_Size);
  }
  uint32_t ackBits() const
  {
    uint32_t bits = 0u;
    for (const uint16_t received : m_ReceivedPacketSeqNums)
    {
      const uint16_t age = uint16_t(m_RemotePacketSeqNum - received);
      if (age < 32u)
        bits |= 1u << age;
    }
    return bits;
  }

  intptr_t m_Socket = Platform::kInvalidSocket;
  uint16_t m_Port = 0u;
  uint16_t m_NextPacketSeqNum = 0u;
  uint16_t m_NextMessageSeqNum = 0u;
  uint16_t m_RemotePacketSeqNum = 0u;
  bool m_AnyReceived = false;
  bool m_AcknowledgeReceived = true;
  std::vector<uint16_t> m_ReceivedPacketSeqNums;
};
} // namespace Tessel::Renderer::Testing
