// The remote-control link against tools on the loopback interface: admission, commands and
// replies, ordered delivery, resends, acknowledgements, heartbeats, timeouts and broken datagrams.
#include "TesselRendererNetworking.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "platform/TesselRendererPlatformUdpSocket.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererRemoteControlPeer.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Net = Tessel::Renderer::Networking;
namespace Platform = Tessel::Renderer::Platform;
namespace System = Tessel::Renderer::System;
using Tessel::Renderer::Testing::RemoteControlPeer;

// The time in milliseconds that the link sees. It moves only when a test changes it, which lets
// the tests hit limits such as 99 against 100 ms exactly, however slow the machine is.
uint64_t s_Now = 0u;
uint64_t fakeClock()
{
  return s_Now;
}

// Collects the actions that commands trigger, in order, in place of really reloading anything.
// configsSucceed is the result the link gets for a config reload.
struct ActionRecord
{
  std::vector<std::string> calls;
  bool configsSucceed = true;
};
ActionRecord s_Actions;
bool recordReloadConfigs()
{
  s_Actions.calls.push_back("configs");
  return s_Actions.configsSucceed;
}
void recordReloadGpuPrograms()
{
  s_Actions.calls.push_back("gpu_programs");
}

// Returns the raw text in a marked form when it is no reply, so that a failed comparison shows
// what arrived instead of an empty string.
std::string replyText(const std::string& p_Json)
{
  rapidjson::Document document;
  document.Parse(p_Json.c_str(), p_Json.size());
  if (document.HasParseError() || !document.IsObject() || !document.HasMember("msg") || !document["msg"].IsString())
    return "<not a reply: " + p_Json + ">";
  return std::string(document["msg"].GetString(), document["msg"].GetStringLength());
}

std::vector<std::string> textsOf(const std::vector<RemoteControlPeer::ReceivedPacket>& p_Packets)
{
  std::vector<std::string> texts;
  for (const RemoteControlPeer::Message& message : RemoteControlPeer::messagesOf(p_Packets))
    texts.push_back(replyText(message.data));
  return texts;
}

// A connected client gets a heartbeat with the updates, so it has to be taken out before replies
// can be compared as a whole list.
std::vector<std::string> withoutHeartbeats(const std::vector<std::string>& p_Texts)
{
  std::vector<std::string> texts;
  for (const std::string& text : p_Texts)
    if (text != "still_alive")
      texts.push_back(text);
  return texts;
}

class RemoteControlTest : public ::testing::Test
{
protected:
  // Everything is set before openLink, because init looks at the enabled flag and opens no socket
  // while it is false.
  void SetUp() override
  {
    m_PreviousEnabled = System::ms_RemoteControlEnabled;
    System::ms_RemoteControlEnabled = true;
    Net::setClock(&fakeClock);
    Net::setCommandActions({&recordReloadConfigs, &recordReloadGpuPrograms});
    s_Actions = ActionRecord();
    openLink();
  }
  void TearDown() override
  {
    // The link goes down while the fake clock is still installed; afterwards the clock, the
    // actions and the flag go back to what other tests expect.
    Net::shutdown();
    Net::setClock(nullptr);
    Net::setCommandActions(Net::defaultCommandActions());
    System::ms_RemoteControlEnabled = m_PreviousEnabled;
  }

  // Port 0 lets the system pick a free port, so parallel test runs do not collide. The real number
  // is read back into m_Port, which peers need for sending.
  void openLink()
  {
    s_Now = 100000u;
    Net::init("127.0.0.1", 0u);
    m_Port = Net::getBoundPort();
    ASSERT_NE(m_Port, 0u);
  }
  // Gives a case a fresh link in the middle of a test: slots are free again, the clock is back at
  // 100000 and the port may differ, so senders have to use m_Port anew.
  void restartLink()
  {
    Net::shutdown();
    openLink();
  }
  void updateAfter(uint64_t p_Milliseconds)
  {
    // The clock moves first, so the update already sees the later time and judges intervals and
    // timeouts by it.
    s_Now += p_Milliseconds;
    Net::update();
  }
  // The slot that serves p_Peer, kConnectionCount when none does.
  static uint32_t slotOf(const RemoteControlPeer& p_Peer)
  {
    for (uint32_t slot = 0u; slot < Net::kConnectionCount; ++slot)
      if (Net::ms_Connections[slot].connected && Net::ms_Connections[slot].address.port == p_Peer.port() &&
          Net::ms_Connections[slot].address.address == p_Peer.address())
        return slot;
    return Net::kConnectionCount;
  }
  // Admits p_Peer with a heartbeat of its own and returns its slot.
  uint32_t admit(RemoteControlPeer& p_Peer)
  {
    // Uses up the peer's message 0 and packet 0, which is why tests go on counting from 1 after
    // the first admission. The update also buffers a heartbeat for clients that were connected
    // before.
    p_Peer.sendCommand("still_alive", m_Port);
    updateAfter(Net::kUpdateIntervalInMs);
    return slotOf(p_Peer);
  }
  // The sum of all drop reasons. Compared with a single counter, it shows whether a datagram was
  // also counted under a second reason.
  static uint64_t droppedDatagrams()
  {
    const Net::Statistics& statistics = Net::ms_Statistics;
    return statistics.shortDatagrams + statistics.oversizedDatagrams + statistics.badChecksums + statistics.badFraming;
  }

  Tessel::Renderer::Testing::LogCapture m_Log;
  uint16_t m_Port = 0u;
  bool m_PreviousEnabled = true;
};

TEST_F(RemoteControlTest, AdmitsClientsIntoTheLowestFreeSlots)
{
  RemoteControlPeer first;
  RemoteControlPeer second;
  EXPECT_EQ(admit(first), 0u);
  EXPECT_EQ(Net::ms_Connections[0].lastReceiveTime, s_Now);
  EXPECT_EQ(m_Log.count("Client #0 connected...", Tessel::Renderer::Logging::kInfo), 1u);
  EXPECT_EQ(admit(second), 1u);
  EXPECT_EQ(m_Log.count("Client #1 connected...", Tessel::Renderer::Logging::kInfo), 1u);
  // A known sender is not admitted again.
  EXPECT_EQ(admit(first), 0u);
  EXPECT_EQ(m_Log.count("connected..."), 2u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(RemoteControlTest, HeartbeatGoesToEveryClientOnEveryUpdate)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  // The admitting update buffered its heartbeat before the client held a slot.
  EXPECT_TRUE(peer.receive(20).empty());
  // Nothing is acknowledged here, yet one message per update arrives: the three updates lie too
  // close together for the 100 ms resend to set in.
  for (int update = 0; update < 3; ++update)
  {
    updateAfter(Net::kUpdateIntervalInMs);
    const std::vector<RemoteControlPeer::ReceivedPacket> packets = peer.receive();
    ASSERT_EQ(packets.size(), 1u);
    const std::vector<RemoteControlPeer::Message> messages = RemoteControlPeer::messagesOf(packets);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].seqNum, update);
    EXPECT_EQ(messages[0].data, R"({"msg":"still_alive"})");
    // The data size counts the NUL: 22 bytes, the packet the header, message and terminator.
    EXPECT_EQ(packets[0].header.dataSize, 6u + 22u + 6u);
    // 16 + 6 + 22 + 6 makes 50 bytes on the wire, while dataSize is 34 because it leaves out the
    // 16-byte packet header.
    EXPECT_EQ(packets[0].size, 16u + 6u + 22u + 6u);
    EXPECT_EQ(packets[0].header.seqNum, update);
  }
}

TEST_F(RemoteControlTest, TwoUpdatesTenMillisecondsApartSendOnce)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(peer.receive().size(), 1u);
  updateAfter(10u);
  EXPECT_TRUE(peer.receive(20).empty());
  // The update that came too early must not restart the interval: 10 ms and these 5 ms add up to
  // 15 since the last sending, which is enough.
  updateAfter(5u);
  EXPECT_EQ(peer.receive().size(), 1u);
}

TEST_F(RemoteControlTest, CommandsActAndReplyToTheSenderInTheNextUpdate)
{
  struct Case
  {
    const char* command;
    bool configsSucceed;
    std::vector<std::string> calls;
    std::vector<std::string> replies;
  };
  // Covers an action that succeeds and one that fails, a heartbeat that neither acts nor gets a
  // reply, and two unknown commands: matching is case-sensitive, and an empty command is answered
  // too.
  const Case cases[] = {
      {"reload configs", true, {"configs"}, {"Config files successfully reloaded!"}},
      {"reload configs", false, {"configs"}, {"Failed to reload config files!"}},
      {"reload gpu_programs", true, {"gpu_programs"}, {"GPU programs successfully reloaded!"}},
      {"still_alive", true, {}, {}},
      {"Reload Configs", true, {}, {"Unknown command 'Reload Configs'!"}},
      {"", true, {}, {"Unknown command ''!"}},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(std::string("command '") + testCase.command + "'" + (testCase.configsSucceed ? "" : ", failing"));
    restartLink();
    s_Actions = ActionRecord();
    s_Actions.configsSucceed = testCase.configsSucceed;
    RemoteControlPeer sender;
    RemoteControlPeer bystander;
    // The bystander takes slot 0, so a reply sent to the first slot or to all clients would show
    // up there.
    ASSERT_EQ(admit(bystander), 0u);
    // The sender is not admitted beforehand: its command is its first message, and the same update
    // has to give it slot 1 and run the command.
    sender.sendCommand(testCase.command, m_Port);
    updateAfter(Net::kUpdateIntervalInMs);
    ASSERT_EQ(slotOf(sender), 1u);
    EXPECT_EQ(s_Actions.calls, testCase.calls);
    // Empties both sockets. A reply that had already gone out with this update would be lost here,
    // so the check below also proves that it is sent by the next one.
    sender.receive(20);
    bystander.receive(20);

    updateAfter(Net::kUpdateIntervalInMs);
    EXPECT_EQ(withoutHeartbeats(textsOf(sender.receive())), testCase.replies);
    EXPECT_TRUE(withoutHeartbeats(textsOf(bystander.receive())).empty());
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(RemoteControlTest, MessagesAreDeliveredInOrderOnceTheMissingOneArrives)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  // The three get the numbers 1, 2 and 3, since admission used 0. The link therefore waits for 1,
  // which is held back.
  RemoteControlPeer::Message configs = peer.nextMessage(RemoteControlPeer::command("reload configs"));
  RemoteControlPeer::Message programs = peer.nextMessage(RemoteControlPeer::command("reload gpu_programs"));
  RemoteControlPeer::Message unknown = peer.nextMessage(RemoteControlPeer::command("nonsense"));
  unknown.type = 1u;

  // The first of them is lost: nothing behind it is delivered.
  peer.send({programs, unknown}, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_TRUE(s_Actions.calls.empty());

  // Another client is served meanwhile.
  RemoteControlPeer other;
  other.sendCommand("still_alive", m_Port);
  other.sendCommand("reload gpu_programs", m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  // A gap in one client's numbers holds up that client alone; ordering is kept per connection.
  EXPECT_EQ(s_Actions.calls, std::vector<std::string>({"gpu_programs"}));

  // The resent one releases the two behind it; the message of type 1 is consumed unread.
  peer.send({configs}, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(s_Actions.calls, std::vector<std::string>({"gpu_programs", "configs", "gpu_programs"}));
  // Messages 0 to 3 are consumed, including the one of type 1, so 4 is expected next.
  EXPECT_EQ(Net::ms_ConnectionData[0].nextReceiveMsgSeqNum, 4u);

  // A message delivered already and coming again is not run twice.
  peer.send({configs}, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(s_Actions.calls.size(), 3u);
  // Number 1 lies behind the expected 4, so the repeat is counted as outside the window and not
  // run.
  EXPECT_EQ(Net::ms_Statistics.messagesOutsideWindow, 1u);
}

TEST_F(RemoteControlTest, UnacknowledgedMessageIsResentAfter100Milliseconds)
{
  struct Case
  {
    uint64_t delay;
    bool resent;
  };
  // The limit is inclusive: at 99 ms heartbeat 0 still waits, at 100 ms it goes again.
  for (const Case testCase : {Case{99u, false}, Case{100u, true}})
  {
    SCOPED_TRACE("resend after " + std::to_string(testCase.delay) + " ms");
    restartLink();
    RemoteControlPeer peer;
    ASSERT_EQ(admit(peer), 0u);
    updateAfter(Net::kUpdateIntervalInMs);
    // The packet with heartbeat 0 is dropped on the way.
    ASSERT_EQ(peer.receive().size(), 1u);
    peer.forgetReceived();

    updateAfter(testCase.delay);
    std::vector<uint16_t> sequence;
    for (const RemoteControlPeer::Message& message : RemoteControlPeer::messagesOf(peer.receive()))
      sequence.push_back(message.seqNum);
    // Heartbeat 1 is made by this very update and is sent in both cases; 0 stands in front of it
    // only when it is resent.
    EXPECT_EQ(sequence, testCase.resent ? std::vector<uint16_t>({0u, 1u}) : std::vector<uint16_t>({1u}));
  }
}

TEST_F(RemoteControlTest, AcknowledgementsEndTheResends)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  updateAfter(Net::kUpdateIntervalInMs);
  ASSERT_EQ(peer.receive().size(), 1u);
  EXPECT_EQ(Net::ms_ConnectionData[0].unackedMsgQueue.size(), 1u);

  // The peer's next packet acknowledges link packet 0 and with it heartbeat 0.
  peer.send({}, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  const Net::ConnectionData& data = Net::ms_ConnectionData[0];
  EXPECT_TRUE(data.sentMsgInfo[0].acked);
  EXPECT_NE(data.packetAcked[0], 0u);
  // The update reads the acknowledgement before it sends its own heartbeat, so 0 has left the
  // queue and 1 is the single entry.
  ASSERT_EQ(data.unackedMsgQueue.size(), 1u);
  EXPECT_EQ(data.unackedMsgQueue.front(), 1u);
  peer.receive(20);

  // 200 ms is past the resend time but far below the five-second timeout, so the client is still
  // connected.
  updateAfter(200u);
  std::vector<uint16_t> sequence;
  for (const RemoteControlPeer::Message& message : RemoteControlPeer::messagesOf(peer.receive()))
    sequence.push_back(message.seqNum);
  // Heartbeat 0 is not resent; 1 was never acknowledged and goes again beside the new 2.
  EXPECT_EQ(sequence, std::vector<uint16_t>({1u, 2u}));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(RemoteControlTest, AckBitsNameEveryReceivedPacketOfTheLast32)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u); // peer packet 0
  // Packets 1, 2 and 3 are built in order. Building 2 uses up its number without sending it, which
  // leaves a real gap for the link to report.
  std::vector<uint8_t> packet1 = peer.buildPacket({});
  std::vector<uint8_t> lost = peer.buildPacket({});
  (void)lost;
  std::vector<uint8_t> packet3 = peer.buildPacket({});
  // Sent newest first: packet 1 arriving late must be noted as received without pulling
  // remotePacketSeqNum back from 3.
  peer.sendRaw(packet3, m_Port);
  peer.sendRaw(packet1, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(Net::ms_ConnectionData[0].remotePacketSeqNum, 3u);

  updateAfter(Net::kUpdateIntervalInMs);
  const std::vector<RemoteControlPeer::ReceivedPacket> packets = peer.receive();
  ASSERT_FALSE(packets.empty());
  // Bit n stands for packet ack - n. Packet 3 sets bit 0, packet 1 bit 2 and packet 0 bit 3, so
  // the bits are 1 + 4 + 8 = 13.
  EXPECT_EQ(packets.back().header.ack, 3u);
  // Packets 3, 1 and 0 (ages 0, 2, 3); 2 never came and 65535 and older were never sent.
  EXPECT_EQ(packets.back().header.ackBits, 0b1101u);
}

TEST_F(RemoteControlTest, FourPacketsPerUpdateAndTheRestWaits)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  const auto sequenceOf = [](const std::vector<RemoteControlPeer::ReceivedPacket>& p_Packets) {
    std::vector<uint16_t> sequence;
    for (const RemoteControlPeer::Message& message : RemoteControlPeer::messagesOf(p_Packets))
      sequence.push_back(message.seqNum);
    return sequence;
  };
  // Five messages of which only one fits a packet, then the update's heartbeat (5): four packets
  // go, the fifth packet's collection (4 and the heartbeat) waits for its resend.
  const std::string big(1400u, 'x');
  // With its NUL a message has 1401 bytes, so two of them exceed a 1500-byte packet. They take the
  // numbers 0 to 4.
  for (int i = 0; i < 5; ++i)
    Net::sendMessage(big.c_str(), static_cast<uint32_t>(big.size() + 1u), 1u);
  updateAfter(Net::kUpdateIntervalInMs);
  const std::vector<RemoteControlPeer::ReceivedPacket> first = peer.receive();
  ASSERT_EQ(first.size(), 4u);
  for (size_t i = 0u; i < first.size(); ++i)
    EXPECT_EQ(sequenceOf({first[i]}), std::vector<uint16_t>({static_cast<uint16_t>(i)}));
  // Acknowledges the four packets that arrived and thereby messages 0 to 3; 4 and 5 stay open.
  peer.send({}, m_Port);

  // The next update sends only what was never packed.
  updateAfter(Net::kUpdateIntervalInMs);
  // 4 and 5 got their send time when they were collected, although their packet did not go out.
  // They count as just sent, so only the new heartbeat 6 goes now.
  EXPECT_EQ(sequenceOf(peer.receive()), std::vector<uint16_t>({6u}));
  // 100 ms later the stamped ones go again, the acknowledged ones do not.
  updateAfter(Net::kResendIntervalInMs);
  // Exactly 100 ms after its first sending 6 is due as well, beside 4 and 5; 7 is this update's
  // heartbeat.
  EXPECT_EQ(sequenceOf(peer.receive()), std::vector<uint16_t>({4u, 5u, 6u, 7u}));
}

TEST_F(RemoteControlTest, ClientTimesOutAfterMoreThanFiveSeconds)
{
  struct Case
  {
    uint64_t silence;
    bool connected;
  };
  // The limit itself still counts as alive: 5000 ms of silence keeps the client, 5001 ms drops it.
  for (const Case testCase : {Case{5000u, true}, Case{5001u, false}})
  {
    SCOPED_TRACE(std::to_string(testCase.silence) + " ms silent");
    restartLink();
    // The previous round also used client #0, so its log lines must not be counted here.
    m_Log.clear();
    RemoteControlPeer peer;
    ASSERT_EQ(admit(peer), 0u);
    updateAfter(testCase.silence);
    EXPECT_EQ(Net::ms_Connections[0].connected, testCase.connected);
    EXPECT_EQ(m_Log.count("Client #0 disconnected due to timeout!", Tessel::Renderer::Logging::kInfo),
              testCase.connected ? 0u : 1u);
    if (testCase.connected)
      continue;
    EXPECT_TRUE(Net::ms_ConnectionData[0].sentMsgBuffer.empty());
    // Removes what the old connection sent, so that the packet read at the end belongs to the new
    // one.
    peer.receive(20);
    // Back after its timeout: admitted afresh, every number from 0.
    EXPECT_EQ(admit(peer), 0u);
    // Still 0 after the admitting update, because that update's heartbeat was buffered before the
    // client had its slot.
    EXPECT_EQ(Net::ms_ConnectionData[0].nextMsgSeqNum, 0u);
    updateAfter(Net::kUpdateIntervalInMs);
    const std::vector<RemoteControlPeer::ReceivedPacket> packets = peer.receive();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].header.seqNum, 0u);
  }
}

TEST_F(RemoteControlTest, NinthClientIsRefusedUntilASlotFrees)
{
  // Held by pointer, so a growing vector moves the pointers and leaves the peers, with their
  // sockets, where they are.
  std::vector<std::unique_ptr<RemoteControlPeer>> peers;
  for (uint32_t i = 0u; i < Net::kConnectionCount; ++i)
  {
    peers.push_back(std::make_unique<RemoteControlPeer>());
    ASSERT_EQ(admit(*peers.back()), i);
  }
  RemoteControlPeer ninth;
  // A refused sender is not remembered: the second attempt is turned down, logged and counted like
  // the first. kConnectionCount is what slotOf returns for a peer without a slot.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ(admit(ninth), Net::kConnectionCount);
  EXPECT_EQ(m_Log.count("No more slots available for client!", Tessel::Renderer::Logging::kWarning), 2u);
  EXPECT_EQ(Net::ms_Statistics.refusedSenders, 2u);

  // Every client but #3 keeps talking; #3 times out and the ninth takes its slot.
  updateAfter(3000u);
  for (uint32_t i = 0u; i < Net::kConnectionCount; ++i)
    if (i != 3u)
      peers[i]->sendCommand("still_alive", m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  // By now #3 has been silent for more than 3000 + 2100 = 5100 ms, over the limit of 5000, while
  // the others were last heard 2100 ms ago.
  updateAfter(2100u);
  EXPECT_FALSE(Net::ms_Connections[3].connected);
  // Slot 3 is the one free slot, so the newcomer gets it and the other clients keep theirs.
  EXPECT_EQ(admit(ninth), 3u);
  for (uint32_t i = 0u; i < Net::kConnectionCount; ++i)
    EXPECT_EQ(slotOf(*peers[i]), i == 3u ? Net::kConnectionCount : i);
}

TEST_F(RemoteControlTest, MalformedDatagramsAreDroppedWithoutEffect)
{
  RemoteControlPeer builder;
  // Message 1: the connected client's message 0 admitted it.
  RemoteControlPeer::Message command;
  command.seqNum = 1u;
  command.data = RemoteControlPeer::command("reload configs");
  const std::vector<uint8_t> valid = builder.buildPacket({command});
  // Recomputes the checksum over what follows the 16-byte header, so a packet damaged on purpose
  // passes that check and reaches the framing check it is meant for. The parameter is a copy,
  // which leaves the valid packet intact.
  const auto withChecksum = [](std::vector<uint8_t> p_Bytes) {
    const uint32_t checksum = Net::computeChecksum(p_Bytes.data() + 16u, p_Bytes.size() - 16u);
    std::memcpy(p_Bytes.data(), &checksum, sizeof(checksum));
    return p_Bytes;
  };
  // Offset 12 is the packet's dataSize and offset 16 the first message's dataSize, the two lengths
  // the cases below falsify.
  const auto setU16 = [](std::vector<uint8_t> p_Bytes, size_t p_Offset, uint16_t p_Value) {
    std::memcpy(p_Bytes.data() + p_Offset, &p_Value, sizeof(p_Value));
    return p_Bytes;
  };
  std::vector<uint8_t> badChecksum = valid;
  badChecksum[0] ^= 0x01u;
  std::vector<uint8_t> otherProtocol = valid;
  // computeChecksum includes the protocol constant. Taking it off gives the checksum of a sender
  // that hashes the same way but speaks another protocol.
  const uint32_t plainDjb2 = Net::computeChecksum(valid.data() + 16u, valid.size() - 16u) - Net::kProtocolConstant;
  std::memcpy(otherProtocol.data(), &plainDjb2, sizeof(plainDjb2));
  std::vector<uint8_t> noTerminator = valid;
  // Cuts off the 6-byte terminator and then corrects dataSize and checksum to match the shorter
  // packet, so the missing terminator is the one thing wrong.
  noTerminator.resize(valid.size() - 6u);
  noTerminator = withChecksum(setU16(noTerminator, 12u, static_cast<uint16_t>(noTerminator.size() - 16u)));
  std::vector<uint8_t> messageOverRecord(TESSELR_NET_PACKET_SIZE, 0u);
  // The packet length is right at 1500 - 16 = 1484, but behind the two headers a message of 1479
  // bytes would end at 16 + 6 + 1479 = 1501, one past the datagram.
  messageOverRecord = withChecksum(setU16(setU16(messageOverRecord, 12u, TESSELR_NET_PACKET_SIZE - 16u), 16u, 1479u));
  std::vector<uint8_t> garbage(200u);
  // Looks random but is the same in each run. At 200 bytes it passes both size checks and is left
  // for the checksum to catch.
  for (size_t i = 0u; i < garbage.size(); ++i)
    garbage[i] = static_cast<uint8_t>(i * 37u + 11u);

  struct Case
  {
    const char* description;
    std::vector<uint8_t> bytes;
    // Points to the counter that has to rise, so one loop can check a different drop reason for
    // each case.
    uint64_t Net::Statistics::*counter;
  };
  const Case cases[] = {
      {"15 bytes", std::vector<uint8_t>(valid.begin(), valid.begin() + 15), &Net::Statistics::shortDatagrams},
      {"one byte", std::vector<uint8_t>(1u, 0u), &Net::Statistics::shortDatagrams},
      {"1600 bytes", std::vector<uint8_t>(1600u, 0u), &Net::Statistics::oversizedDatagrams},
      {"bad checksum", badChecksum, &Net::Statistics::badChecksums},
      {"checksum without the protocol constant", otherProtocol, &Net::Statistics::badChecksums},
      {"packet dataSize beyond the datagram", withChecksum(setU16(valid, 12u, static_cast<uint16_t>(valid.size()))),
       &Net::Statistics::badFraming},
      {"zero-length walk", withChecksum(setU16(valid, 12u, 0u)), &Net::Statistics::badFraming},
      {"message runs past the end", withChecksum(setU16(valid, 16u, 200u)), &Net::Statistics::badFraming},
      {"message dataSize beyond the record", messageOverRecord, &Net::Statistics::badFraming},
      {"missing terminator", noTerminator, &Net::Statistics::badFraming},
      {"garbage", garbage, &Net::Statistics::badChecksums},
  };

  RemoteControlPeer connected;
  ASSERT_EQ(admit(connected), 0u);
  // Must not move during the cases: a broken datagram may not keep a client alive. The eleven
  // updates take far less than five seconds, so the client does not time out meanwhile.
  const uint64_t admittedAt = Net::ms_Connections[0].lastReceiveTime;
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.description);
    const uint64_t countBefore = Net::ms_Statistics.*testCase.counter;
    const uint64_t droppedBefore = droppedDatagrams();
    const uint16_t receiveSeqNum = Net::ms_ConnectionData[0].nextReceiveMsgSeqNum;
    const uint16_t remoteSeqNum = Net::ms_ConnectionData[0].remotePacketSeqNum;
    // The same bytes come from an unknown sender and from a connected one, so both ways into the
    // link are checked and the counter rises by 2.
    RemoteControlPeer stranger;
    stranger.sendRaw(testCase.bytes, m_Port);
    connected.sendRaw(testCase.bytes, m_Port);
    updateAfter(Net::kUpdateIntervalInMs);
    EXPECT_EQ(Net::ms_Statistics.*testCase.counter, countBefore + 2u);
    // The total also rises by exactly 2: the link stops at the first fault and does not count a
    // datagram twice.
    EXPECT_EQ(droppedDatagrams(), droppedBefore + 2u);
    EXPECT_EQ(slotOf(stranger), Net::kConnectionCount);
    EXPECT_FALSE(Net::ms_Connections[1].connected);
    EXPECT_EQ(Net::ms_Connections[0].lastReceiveTime, admittedAt);
    EXPECT_EQ(Net::ms_ConnectionData[0].nextReceiveMsgSeqNum, receiveSeqNum);
    EXPECT_EQ(Net::ms_ConnectionData[0].remotePacketSeqNum, remoteSeqNum);
  }
  EXPECT_TRUE(s_Actions.calls.empty());
  EXPECT_EQ(m_Log.count("connected..."), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // The valid original still works afterwards.
  connected.sendRaw(valid, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(s_Actions.calls, std::vector<std::string>({"configs"}));
}

TEST_F(RemoteControlTest, AcknowledgementsOfUnsentPacketsAreIgnored)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  updateAfter(Net::kUpdateIntervalInMs);
  ASSERT_EQ(peer.receive().size(), 1u);
  // Packet 40 was never built: its acknowledgement frees no message.
  std::vector<uint8_t> packet = peer.buildPacket({});
  Net::UdpPacketHeader header;
  // The header can be edited after the packet is built because the checksum covers only the bytes
  // behind it, so it still matches.
  std::memcpy(&header, packet.data(), sizeof(header));
  header.ack = 40u;
  // The lowest bit names packet 40 itself and no older one. The link has sent just packet 0, so
  // nothing it knows is acknowledged.
  header.ackBits = 1u;
  std::memcpy(packet.data(), &header, sizeof(header));
  peer.sendRaw(packet, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(Net::ms_Statistics.unknownAcks, 1u);
  EXPECT_FALSE(Net::ms_ConnectionData[0].sentMsgInfo[0].acked);
  EXPECT_EQ(Net::ms_ConnectionData[0].unackedMsgQueue.front(), 0u);
}

TEST_F(RemoteControlTest, MessageTextThatIsNoCommandIsReportedAndIgnored)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  // Besides broken JSON these are valid documents of the wrong shape: an object without 'msg', a
  // 'msg' that is a number, an array, a bare string and an empty object.
  const char* const texts[] = {"not json", R"({"message":"reload configs"})", R"({"msg":3})", R"(["msg"])",
                               R"("reload configs")", "", "{}"};
  for (const char* text : texts)
    peer.send({peer.nextMessage(text)}, m_Port);
  // All seven are handled in one update. A bad text still uses up its number; if it did not, those
  // behind it would be held back and the count would fall short.
  updateAfter(Net::kUpdateIntervalInMs);
  EXPECT_EQ(Net::ms_Statistics.malformedCommands, std::size(texts));
  EXPECT_EQ(m_Log.count("is no JSON object with a text member 'msg', ignored!", Tessel::Renderer::Logging::kWarning),
            std::size(texts));
  EXPECT_TRUE(s_Actions.calls.empty());
  updateAfter(Net::kUpdateIntervalInMs);
  // Such text does not even get the "Unknown command" reply, which is for well-formed commands
  // that the link does not know.
  EXPECT_TRUE(withoutHeartbeats(textsOf(peer.receive())).empty());
}

TEST_F(RemoteControlTest, UnknownCommandReplyIsCutToOneMessage)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  // The longest command a datagram carries: its echo with the reply's words does not fit one
  // message and is cut between two-byte characters.
  std::string echoed;
  // 730 characters of two bytes make 1460 bytes. With the 17 bytes in front and the 2 behind, the
  // reply's text alone is 1479 bytes, more than the 1472 a message can carry.
  for (int i = 0; i < 730; ++i)
    echoed += "\xC3\xA9";
  peer.send({peer.nextMessage(RemoteControlPeer::command(echoed))}, m_Port);
  updateAfter(Net::kUpdateIntervalInMs);
  // The first update runs the command and buffers the reply, this one sends it.
  updateAfter(Net::kUpdateIntervalInMs);
  const std::vector<RemoteControlPeer::ReceivedPacket> packets = peer.receive();
  std::vector<std::string> replies = withoutHeartbeats(textsOf(packets));
  ASSERT_EQ(replies.size(), 1u);
  const std::string prefix = "Unknown command '";
  ASSERT_GT(replies[0].size(), prefix.size() + 2u);
  EXPECT_EQ(replies[0].substr(0u, prefix.size()), prefix);
  EXPECT_EQ(replies[0].substr(replies[0].size() - 2u), "'!");
  const std::string kept = replies[0].substr(prefix.size(), replies[0].size() - prefix.size() - 2u);
  EXPECT_LT(kept.size(), echoed.size());
  // The lower bound shows that the cut takes away little more than it must, instead of dropping
  // most of the echo.
  EXPECT_GT(kept.size(), 1400u);
  EXPECT_EQ(kept, echoed.substr(0u, kept.size()));
  // Every character has two bytes, so an odd length would mean that one was cut in half.
  EXPECT_EQ(kept.size() % 2u, 0u);
  for (const RemoteControlPeer::Message& message : RemoteControlPeer::messagesOf(packets))
    EXPECT_LE(message.data.size() + 1u, Net::kMaxSendableMessageDataSize);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(RemoteControlTest, FullMessageRingDropsOnlyThatClientsMessages)
{
  RemoteControlPeer silent;
  RemoteControlPeer other;
  ASSERT_EQ(admit(silent), 0u);
  ASSERT_EQ(admit(other), 1u);
  const char text[] = R"({"msg":"filler"})";
  // Client #0 holds the heartbeat of the update that admitted #1 already.
  for (uint32_t i = 1u; i < Net::kMessageWindow; ++i)
    Net::sendMessage(text, sizeof(text), 1u);
  // The heartbeat and kMessageWindow - 1 fillers fill the ring exactly, still without a warning.
  // No update runs in between, so nothing is acknowledged and freed.
  EXPECT_EQ(m_Log.count("can not be buffered"), 0u);
  // The mask has a bit per slot: 0b11 addresses clients #0 and #1. The first is full and loses the
  // message, the second still has to get it.
  Net::sendMessage(text, sizeof(text), 0b11u);
  EXPECT_EQ(m_Log.count("Dropping message for connection index 0 since message can not be buffered!",
                        Tessel::Renderer::Logging::kWarning),
            1u);
  EXPECT_EQ(m_Log.count("can not be buffered"), 1u);
  EXPECT_EQ(Net::ms_ConnectionData[0].unackedMsgQueue.size(), Net::kMessageWindow);
  // Just the shared filler: the update that admitted #1 had buffered its heartbeat before #1 held
  // a slot.
  EXPECT_EQ(Net::ms_ConnectionData[1].unackedMsgQueue.size(), 1u);
}

TEST_F(RemoteControlTest, OversizedMessagesAreRefusedBeforeBuffering)
{
  RemoteControlPeer peer;
  ASSERT_EQ(admit(peer), 0u);
  // Three sizes for three outcomes: the largest that is accepted, one byte more, which is refused
  // with an error, and one beyond the message record, which already trips the assertion.
  const std::vector<char> fits(Net::kMaxSendableMessageDataSize, 'a');
  const std::vector<char> tooBig(Net::kMaxSendableMessageDataSize + 1u, 'a');
  const std::vector<char> overRecord(sizeof(Net::UdpMessage::data) + 1u, 'a');
  Net::sendMessage(fits.data(), static_cast<uint32_t>(fits.size()), 1u);
  Net::sendMessage(tooBig.data(), static_cast<uint32_t>(tooBig.size()), 1u);
  Net::sendMessage(overRecord.data(), static_cast<uint32_t>(overRecord.size()), 1u);
  EXPECT_EQ(Net::ms_ConnectionData[0].unackedMsgQueue.size(), 1u);
  EXPECT_EQ(m_Log.count("Failed to send message. Message too large: 1473 bytes!"), 1u);
  EXPECT_EQ(m_Log.count("p_MessageDataSize <= sizeof(UdpMessage::data)"), 1u);
  updateAfter(Net::kUpdateIntervalInMs);
  const std::vector<RemoteControlPeer::ReceivedPacket> packets = peer.receive();
  // The largest message fills its packet, so the update's heartbeat needs a second one.
  ASSERT_EQ(packets.size(), 2u);
  // 16 + 6 + 1472 + 6 = 1500: headers, data and terminator use the packet to the last byte.
  EXPECT_EQ(packets[0].size, TESSELR_NET_PACKET_SIZE);
}

TEST(RemoteControlProtocolTest, SequenceNumbersCompareAcrossTheWrap)
{
  struct Case
  {
    uint16_t s;
    uint16_t r;
    bool moreRecent;
  };
  // Numbers are compared by their distance around the 16-bit circle: 0 is one step ahead of 65535
  // and therefore newer. At exactly half the circle, 32768 steps, both directions are equally long
  // and the larger number wins.
  for (const Case testCase : {Case{0u, 65535u, true}, Case{32768u, 0u, true}, Case{0u, 32768u, false}, Case{5u, 5u, false},
                              Case{6u, 5u, true}, Case{5u, 6u, false}})
    EXPECT_EQ(Net::isSequenceMoreRecent(testCase.s, testCase.r), testCase.moreRecent)
        << testCase.s << " against " << testCase.r;
}

TEST(RemoteControlLinkTest, DisabledLinkOpensNoSocketAndZeroLengthDatagramEndsTheReceiveLoop)
{
  Tessel::Renderer::Testing::LogCapture log;
  // The tests of this group choose flag, clock and address before init themselves, so they do
  // without the fixture and have to restore the global state by hand.
  const bool previous = System::ms_RemoteControlEnabled;
  Net::setClock(&fakeClock);
  System::ms_RemoteControlEnabled = false;
  Net::init("127.0.0.1", 0u);
  EXPECT_FALSE(Net::isOpen());

  System::ms_RemoteControlEnabled = true;
  s_Now = 50000u;
  Net::init("127.0.0.1", 0u);
  ASSERT_TRUE(Net::isOpen());
  const uint16_t port = Net::getBoundPort();
  RemoteControlPeer empty;
  RemoteControlPeer behind;
  empty.sendRaw({}, port);
  behind.sendCommand("still_alive", port);
  s_Now += Net::kUpdateIntervalInMs;
  // The empty datagram arrives first and ends this update's receive loop, so the heartbeat behind
  // it stays in the socket.
  Net::update();
  EXPECT_FALSE(Net::ms_Connections[0].connected);
  s_Now += Net::kUpdateIntervalInMs;
  // Now the waiting heartbeat is read. The port check below makes sure that slot 0 went to its
  // sender and not to that of the empty datagram.
  Net::update();
  EXPECT_TRUE(Net::ms_Connections[0].connected);
  EXPECT_EQ(Net::ms_Connections[0].address.port, behind.port());
  Net::shutdown();
  Net::setClock(nullptr);
  System::ms_RemoteControlEnabled = previous;
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

TEST(RemoteControlLinkTest, BindFailureIsReportedAndTheUpdateStaysBounded)
{
  Tessel::Renderer::Testing::LogCapture log;
  const bool previous = System::ms_RemoteControlEnabled;
  System::ms_RemoteControlEnabled = true;
  Net::setClock(&fakeClock);
  s_Now = 70000u;
  // This text can't be bound as an address, so init fails and leaves the link without a bound
  // port.
  Net::init("not an address", 0u);
  EXPECT_EQ(log.count("Port in use?"), 1u);
  // There is nothing to expect inside the loop: the test passes if each update returns instead of
  // spinning on the failed socket.
  for (int update = 0; update < 3; ++update)
  {
    s_Now += Net::kUpdateIntervalInMs;
    Net::update();
  }
  Net::shutdown();
  Net::setClock(nullptr);
  System::ms_RemoteControlEnabled = previous;
}

TEST(RemoteControlLinkTest, SettingsChooseTheAddressAndPort)
{
  namespace Settings = Tessel::Renderer::Settings;
  struct Case
  {
    const char* settings;
    const char* reachableAt; // the address a tool on this machine reaches the link on
    bool warned;
  };
  const Case cases[] = {
      {R"({"remote_control_address": "127.0.0.1", "remote_control_port": 0})", "127.0.0.1", false},
      {R"({"remote_control_address": "0.0.0.0", "remote_control_port": 0})", "127.0.0.1", false},
      {R"({"remote_control_address": "localhost:80", "remote_control_port": 0})", "127.0.0.1", true},
      {R"({"remote_control_port": 0})", "127.0.0.1", false},
  };
  Tessel::Renderer::Testing::LogCapture log;
  const bool previous = System::ms_RemoteControlEnabled;
  System::ms_RemoteControlEnabled = true;
  Net::setClock(&fakeClock);
  Settings::SettingsDocument saved;
  // Moves the real settings out of the way and leaves an empty document for the cases to parse
  // into; the second Swap puts them back.
  saved.Swap(Settings::ms_SettingsDocument);
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.settings);
    log.clear();
    Settings::ms_SettingsDocument.Parse(testCase.settings);
    s_Now = 200000u;
    // Without arguments, init takes address and port from the settings document parsed just above.
    Net::init();
    ASSERT_TRUE(Net::isOpen());
    EXPECT_NE(Net::getBoundPort(), 0u);
    // Differs from the default port, which shows that the 0 from the settings was used and not
    // treated as a missing value.
    EXPECT_NE(Net::getBoundPort(), Net::kPort);
    EXPECT_EQ(log.count("is no IPv4 address, using '127.0.0.1'!", Tessel::Renderer::Logging::kWarning),
              testCase.warned ? 1u : 0u);
    // A tool reaches it and is admitted.
    RemoteControlPeer tool;
    tool.sendCommand("still_alive", Net::getBoundPort());
    s_Now += Net::kUpdateIntervalInMs;
    Net::update();
    EXPECT_TRUE(Net::ms_Connections[0].connected);
    Net::shutdown();
  }
  Settings::ms_SettingsDocument.Swap(saved);
  Net::setClock(nullptr);
  System::ms_RemoteControlEnabled = previous;
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
}

TEST(RemoteControlLinkTest, ReceiveErrorOnEveryCallEndsTheLoopWithOneWarning)
{
  Tessel::Renderer::Testing::LogCapture log;
  const bool previous = System::ms_RemoteControlEnabled;
  System::ms_RemoteControlEnabled = true;
  Net::setClock(&fakeClock);
  s_Now = 90000u;
  Net::init("127.0.0.1", 0u);
  ASSERT_TRUE(Net::isOpen());
  // The socket's descriptor now names a file: every receive fails the same way.
  const int file = open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);
  // dup2 closes the socket and puts the file under the same descriptor number. The link notices
  // nothing, and its receive calls fail because the descriptor is no socket.
  ASSERT_GE(dup2(file, static_cast<int>(Net::getSocketHandle())), 0);
  close(file);
  for (int update = 0; update < 3; ++update)
  {
    s_Now += Net::kUpdateIntervalInMs;
    Net::update();
  }
  EXPECT_GT(Net::ms_Statistics.receiveErrors, 0u);
  // One warning for three failing updates: the link reports the lasting error once and does not
  // fill the log with it.
  EXPECT_EQ(log.count("keeps failing", Tessel::Renderer::Logging::kWarning), 1u);
  Net::shutdown();
  Net::setClock(nullptr);
  System::ms_RemoteControlEnabled = previous;
}
} // namespace
