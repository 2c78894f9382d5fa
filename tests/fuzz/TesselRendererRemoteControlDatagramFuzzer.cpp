// libFuzzer target: datagrams from nine senders reach the remote-control link, each as a buffer
// of exactly its own size. Every one is taken or dropped without a read past it, and the link's
// books stay within their windows: no queue beyond its ring, no packet beyond its size.
#include "TesselRendererLogging.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererSystem.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
namespace Net = Tessel::Renderer::Networking;

uint64_t s_Now = 1000000u;
uint64_t fuzzClock()
{
  return s_Now;
}
bool noConfigReload()
{
  return true;
}
void noProgramReload()
{
}

void checkBooks()
{
  for (uint32_t slot = 0u; slot < Net::kConnectionCount; ++slot)
  {
    if (!Net::ms_Connections[slot].connected)
      continue;
    const Net::ConnectionData& data = Net::ms_ConnectionData[slot];
    if (data.unackedMsgQueue.size() > Net::kMessageWindow || data.packetSendQueue.size() > Net::kMaxPacketsPerUpdate)
      abort();
    for (const uint16_t seqNum : data.packetSendQueue)
    {
      const Net::UdpPacketHeader* packet = data.sentPacket(seqNum);
      if (sizeof(Net::UdpPacketHeader) + packet->dataSize > TESSELR_NET_PACKET_SIZE)
        abort();
    }
  }
}
} // namespace

// The input is a list of datagrams: a sender byte (bits 0 to 3 the sender, bit 4 "seal the
// checksum", bits 5 to 7 the time that passes before it), a 16-bit length, then that many bytes
// (fewer at the end of the input).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  static const bool s_Started = [] {
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kRenderError + 1u);
    Tessel::Renderer::System::ms_RemoteControlEnabled = true;
    Net::setClock(&fuzzClock);
    Net::setCommandActions({&noConfigReload, &noProgramReload});
    Net::init("127.0.0.1", 0u);
    return true;
  }();
  (void)s_Started;
  // Every input starts with all slots free; admission sizes a slot's rings afresh.
  for (Net::Connection& connection : Net::ms_Connections)
    connection = Net::Connection();
  Net::ms_Statistics = Net::Statistics();

  size_t offset = 0u;
  std::vector<uint8_t> datagram;
  while (offset + 3u <= p_Size)
  {
    const uint8_t sender = p_Data[offset];
    uint16_t length = 0u;
    std::memcpy(&length, p_Data + offset + 1u, sizeof(length));
    offset += 3u;
    const size_t size = std::min<size_t>(length % (TESSELR_NET_PACKET_SIZE + 101u), p_Size - offset);
    datagram.assign(p_Data + offset, p_Data + offset + size);
    offset += size;

    // Most mutations break the checksum; bit 4 seals the datagram again so that the framing,
    // the acknowledgements and the commands behind the check are reached too.
    if ((sender & 0x10u) != 0u && datagram.size() >= sizeof(Net::UdpPacketHeader))
    {
      const uint32_t checksum = Net::computeChecksum(datagram.data() + sizeof(Net::UdpPacketHeader),
                                                     datagram.size() - sizeof(Net::UdpPacketHeader));
      std::memcpy(datagram.data(), &checksum, sizeof(checksum));
    }
    s_Now += uint64_t(sender >> 5u) * 800u;
    const Net::Address address = {htonl(INADDR_LOOPBACK), static_cast<uint16_t>(40000u + (sender & 0x0Fu) % 9u)};
    Net::_receiveDatagram(datagram.data(), datagram.size(), address, s_Now);
    Net::_disconnectTimedOut(s_Now);
    Net::_deliverMessages();
    // Packed as an update packs them; the packets are built but never sent.
    Net::_sendPackets(s_Now);
    checkBooks();
    for (Net::ConnectionData& data : Net::ms_ConnectionData)
      data.packetSendQueue.clear();
  }
  return 0;
}
