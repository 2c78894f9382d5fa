// The engine's master-server connection over a real loopback socket, against a small peer in
// the test: connecting without blocking, the request and reply frames, a frame that breaks the
// layout, a reply that never comes, a refused connect and the reconnect 30 seconds later.
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselFoundationNetUtils.h"
#include "TesselNetworkingMasterserverConnection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Tessel::Foundation::NetUtils::LinearBuffer;
using Tessel::Foundation::NetUtils::ReadSerializer;
using Tessel::Networking::HeaderClientCrypt;
using Tessel::Networking::HeaderClientPlain;
using Tessel::Networking::MasterserverConnection;

// A listening socket on 127.0.0.1 and the one connection it accepted.
class LoopbackPeer
{
public:
  // The address carries port 0, so the kernel picks a free port at bind and test runs side by side
  // do not collide. That port is unknown until getsockname reads it back, which is why the order
  // is bind, listen, getsockname.
  LoopbackPeer()
  {
    m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_Listener, 4);
    socklen_t length = sizeof(address);
    ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  ~LoopbackPeer()
  {
    closeClient();
    ::close(m_Listener);
  }
  // Accepts a waiting connection within the time.
  bool accept(int p_Milliseconds = 2000)
  {
    // The wait is bounded, so a connect that does not come gives false instead of hanging the
    // test. A poll result of 0 (time over) and of -1 (error) both fail.
    pollfd poller{m_Listener, POLLIN, 0};
    if (::poll(&poller, 1, p_Milliseconds) != 1)
      return false;
    // A test may connect several times. The earlier connection is closed before its descriptor is
    // overwritten, or it would leak and stay open.
    closeClient();
    m_Client = ::accept(m_Listener, nullptr, nullptr);
    return m_Client >= 0;
  }
  // One whole frame from the game, without its length prefix.
  bool readFrame(std::vector<uint8_t>& p_Frame)
  {
    // The four prefix bytes land in the integer as they arrive, so they are read in the host's
    // byte order. The value counts the bytes after the prefix.
    uint32_t length = 0u;
    if (!readExactly(reinterpret_cast<uint8_t*>(&length), 4u))
      return false;
    p_Frame.resize(length);
    return readExactly(p_Frame.data(), length);
  }
  // MSG_NOSIGNAL turns a write to a connection the game has already closed into an error return;
  // without it SIGPIPE would end the whole test process. The socket blocks, so a write larger than
  // the socket buffers waits until the game reads.
  void writeBytes(const std::vector<uint8_t>& p_Bytes) { ::send(m_Client, p_Bytes.data(), p_Bytes.size(), MSG_NOSIGNAL); }
  // Setting the descriptor back to -1 makes a second call harmless, which matters because accept()
  // and the destructor call this too after a test may have done so.
  void closeClient()
  {
    if (m_Client >= 0)
      ::close(m_Client);
    m_Client = -1;
  }
  uint16_t port = 0u;

private:
  // TCP is a byte stream, so one recv may return part of what was asked for; the loop goes on from
  // `done` until p_Count bytes are there. The 2 seconds apply to each wait, not to the whole read.
  // A count of 0 succeeds at once.
  bool readExactly(uint8_t* p_Bytes, uint32_t p_Count)
  {
    uint32_t done = 0u;
    while (done < p_Count)
    {
      pollfd poller{m_Client, POLLIN, 0};
      if (::poll(&poller, 1, 2000) != 1)
        return false;
      // 0 means that the game closed its end and a negative value is an error; in both cases the
      // rest of the frame cannot come.
      const ssize_t got = ::recv(m_Client, p_Bytes + done, p_Count - done, 0);
      if (got <= 0)
        return false;
      done += static_cast<uint32_t>(got);
    }
    return true;
  }
  int m_Listener = -1;
  int m_Client = -1;
};

// One reply as the callback saw it, with text and payload copied so that a test can look at them
// after the callback has returned.
struct Reply
{
  uint8_t type = 0u;
  uint16_t number = 0u;
  uint16_t epoch = 0u;
  std::string text;
  std::vector<uint8_t> payload;
};
// The callback is a free function without a test object to write to, so the replies gather here in
// order of arrival. SetUp empties the list, and a test that counts afresh has to clear it itself.
std::vector<Reply> g_Replies;

bool recordReply(uint8_t p_Type, uint16_t p_Number, uint16_t p_Epoch, ReadSerializer& p_Reader,
                 const Tessel::Foundation::String& p_Text)
{
  Reply reply{p_Type, p_Number, p_Epoch, std::string(p_Text.c_str()), {}};
  // The reader stands behind the text, so what remains is the payload. The size has to be taken
  // before the read, which moves the reader on.
  reply.payload.resize(p_Reader.remaining());
  Tessel::Foundation::NetUtils::readNext(p_Reader, reply.payload.data(), static_cast<uint32_t>(reply.payload.size()));
  g_Replies.push_back(std::move(reply));
  return true;
}

// A reply frame: length, type, request number, epoch, text length, text, payload.
std::vector<uint8_t> replyFrame(uint8_t p_Type, uint16_t p_Number, uint16_t p_Epoch, const std::string& p_Text,
                                const std::vector<uint8_t>& p_Payload, int64_t p_LengthOverride = -1, int p_TextLengthOverride = -1)
{
  // Numbers go out low byte first. Type 54, number 2, epoch 7 gives the bytes 54, 2, 0, 7, 0. An
  // override of -1 means the true length; 0 is a usable override, hence the tests for >= 0.
  std::vector<uint8_t> body{p_Type, uint8_t(p_Number), uint8_t(p_Number >> 8), uint8_t(p_Epoch), uint8_t(p_Epoch >> 8)};
  // The override changes the announced length and not the text itself: "ab" with 40 announces 40
  // bytes and carries two.
  const uint16_t textLength = p_TextLengthOverride >= 0 ? uint16_t(p_TextLengthOverride) : uint16_t(p_Text.size());
  body.push_back(uint8_t(textLength));
  body.push_back(uint8_t(textLength >> 8));
  for (const char c : p_Text)
    body.push_back(uint8_t(c));
  for (const uint8_t byte : p_Payload)
    body.push_back(byte);
  // The length covers the body without its own four bytes. For "ok" and a payload of three bytes
  // it is 5 + 2 + 2 + 3 = 12, and the frame is 16 bytes long.
  const uint32_t length = p_LengthOverride >= 0 ? uint32_t(p_LengthOverride) : uint32_t(body.size());
  std::vector<uint8_t> frame{uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
  for (const uint8_t byte : body)
    frame.push_back(byte);
  return frame;
}

// The connection is reached through static calls and its state outlives a test, so address,
// callbacks and failure are set before each test and cleared after it. The peer is a member and
// thus already has its port when SetUp runs.
class MasterserverTransport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g_Replies.clear();
    MasterserverConnection::setServerAddress("127.0.0.1", peer.port);
    MasterserverConnection::setCallbacks(&recordReply, nullptr);
    MasterserverConnection::resetFailureStringID();
  }
  void TearDown() override
  {
    // The peer's port goes away with the fixture, right after this. Without address and callbacks
    // a later test neither dials that port nor adds to g_Replies.
    MasterserverConnection::setServerAddress("", 0u);
    MasterserverConnection::setCallbacks(nullptr, nullptr);
    MasterserverConnection::resetFailureStringID();
  }
  // Ticks (at p_Seconds each) until the state is reached, however long the peer takes (CTest's
  // TIMEOUT bounds a state that never comes).
  static bool tickUntil(uint32_t p_State, float p_Seconds = 0.0f)
  {
    // The state is looked at before the first tick, so one already reached costs no tick. With the
    // default of 0 seconds the ticks move the socket along while no play time passes, which keeps
    // the request timeout and the reconnect wait out of the result.
    while (MasterserverConnection::getState() != p_State)
    {
      MasterserverConnection::tick(p_Seconds);
      ::usleep(5000);
    }
    return MasterserverConnection::getState() == p_State;
  }
  // Ticks without play time until the replies handed on number at least p_Count.
  static void tickUntilReplies(size_t p_Count)
  {
    // One tick may hand on several replies, so the list can be longer than p_Count afterwards.
    // Tests that need an exact number check it themselves.
    while (g_Replies.size() < p_Count)
    {
      MasterserverConnection::tick(0.0f);
      ::usleep(5000);
    }
  }
  // Brings the connection up from the game's side and the peer's. A failed ASSERT in here leaves
  // this helper and not the test that called it.
  void connectToPeer()
  {
    MasterserverConnection::connect(true);
    // Still connecting straight after the call: connect() does not wait for the peer, and the
    // ticks below complete the connection.
    ASSERT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateConnecting);
    ASSERT_TRUE(peer.accept());
    ASSERT_TRUE(tickUntil(MasterserverConnection::StateOnline));
  }
  // A request of the type with a one-byte payload, as the game builds it.
  static uint16_t sendRequest(uint8_t p_Type, uint8_t p_Payload)
  {
    // Preparing a header takes the next request number of the connection. Numbers start at 1,
    // which leaves 0 free as this helper's sign that nothing was sent.
    HeaderClientPlain plain;
    HeaderClientCrypt crypt;
    if (!MasterserverConnection::preparePacketHeader(plain, crypt, p_Type))
      return 0u;
    LinearBuffer& buffer = MasterserverConnection::_getBuffer();
    // The buffer belongs to the connection and is used again for each packet, so what the last one
    // left, including an overflow flag, has to go first.
    buffer.reset();
    // The order of the writes is the order on the wire: lead byte 1, blob 8, request number 2,
    // word 2, payload 1, together 14 bytes. The packet type is not among them; it goes to
    // _sendSync beside the buffer.
    Tessel::Foundation::NetUtils::writeNext(buffer, plain.leadByte);
    Tessel::Foundation::NetUtils::writeNext(buffer, plain.blob, plain.blobLength);
    Tessel::Foundation::NetUtils::writeNext(buffer, crypt.requestNumber);
    Tessel::Foundation::NetUtils::writeNext(buffer, crypt.word);
    Tessel::Foundation::NetUtils::writeNext(buffer, p_Payload);
    if (!MasterserverConnection::_sendSync(buffer, crypt.packetType, crypt.requestNumber, 0u, plain.blob, plain.blobLength, true,
                                           "test request", false))
      return 0u;
    return crypt.requestNumber;
  }

  LoopbackPeer peer;
};

TEST_F(MasterserverTransport, ARequestGoesOutAsOneFrameAndItsReplyReachesTheGame)
{
  connectToPeer();
  HeaderClientPlain plain;
  HeaderClientCrypt crypt;
  // This header is not sent, but it uses up number 1. That is why the request below gets number 2
  // while one request is buffered.
  ASSERT_TRUE(MasterserverConnection::preparePacketHeader(plain, crypt, 54u));
  EXPECT_EQ(plain.leadByte, 0x56u);
  EXPECT_EQ(plain.code, 1u);
  EXPECT_EQ(plain.value, 0u);
  ASSERT_EQ(plain.blobLength, 8u);
  uint64_t player = 0u;
  // The blob is a plain byte array, so the player's id is copied out rather than read through a
  // cast pointer.
  std::memcpy(&player, plain.blob, 8u);
  EXPECT_EQ(player, Tessel::Core::PlatformContext::getPlayerID());
  EXPECT_EQ(crypt.leadByte, 0x43u);
  EXPECT_EQ(crypt.requestNumber, 1u) << "the first number of a connection";
  EXPECT_EQ(crypt.packetType, 54u);

  const uint16_t number = sendRequest(54u, 0xabu);
  ASSERT_EQ(number, 2u);
  std::vector<uint8_t> frame;
  ASSERT_TRUE(peer.readFrame(frame));
  ASSERT_EQ(frame.size(), 1u + 8u + 2u + 2u + 1u);
  EXPECT_EQ(frame[0], 0x56u);
  EXPECT_EQ(frame.back(), 0xabu);
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 1u);
  const uint16_t secondNumber = sendRequest(30u, 0x01u);
  // The second request is read off the socket too, so the peer has seen both before it answers.
  ASSERT_TRUE(peer.readFrame(frame));

  // Two replies in one write, the second split across two writes.
  std::vector<uint8_t> bytes = replyFrame(54u, number, 7u, "ok", {1u, 2u, 3u});
  // This frame has 12 bytes. The first 5, its length prefix and type, travel behind the 16 bytes
  // of the first reply; the other 7 follow later. The connection has to keep the half frame from
  // one tick to the next.
  const std::vector<uint8_t> second = replyFrame(30u, secondNumber, 7u, "", {1u});
  bytes.insert(bytes.end(), second.begin(), second.begin() + 5);
  peer.writeBytes(bytes);
  tickUntilReplies(1u);
  // Exactly one: the half frame must not be handed on early.
  ASSERT_EQ(g_Replies.size(), 1u);
  EXPECT_EQ(g_Replies[0].type, 54u);
  EXPECT_EQ(g_Replies[0].number, number);
  EXPECT_EQ(g_Replies[0].epoch, 7u);
  EXPECT_EQ(g_Replies[0].text, "ok");
  EXPECT_EQ(g_Replies[0].payload, (std::vector<uint8_t>{1u, 2u, 3u}));
  peer.writeBytes(std::vector<uint8_t>(second.begin() + 5, second.end()));
  tickUntilReplies(2u);
  ASSERT_EQ(g_Replies.size(), 2u);
  EXPECT_EQ(g_Replies[1].payload, (std::vector<uint8_t>{1u}));
  // The game settles the request; the connection stays up.
  MasterserverConnection::removeBufferedRequest(54u, number);
  // A reply does not take its request out of the buffer by itself. The game does that by type and
  // number, and a request left there would run into its timeout.
  MasterserverConnection::removeBufferedRequest(30u, secondNumber);
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 0u);
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOnline);
}

TEST_F(MasterserverTransport, AFrameThatBreaksTheLayoutLosesTheConnectionUntilTheReconnect)
{
  // Each frame breaks one rule. 65537 and 1025 lie one above their limits. A length of 3 cannot
  // hold the 7 bytes of type, number, epoch and text length. The announced text of 40 bytes sits
  // in a frame of 9.
  const struct
  {
    const char* label;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"length 0", replyFrame(54u, 1u, 0u, "", {}, 0)},
      {"length above 65536", replyFrame(54u, 1u, 0u, "", {}, 65537)},
      {"a text longer than 1024", replyFrame(54u, 1u, 0u, std::string(1025u, 'x'), {})},
      {"a text longer than the frame", replyFrame(54u, 1u, 0u, "ab", {}, -1, 40)},
      {"a frame shorter than the reply header", replyFrame(54u, 1u, 0u, "", {}, 3)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    MasterserverConnection::disconnect();
    g_Replies.clear();
    connectToPeer();
    peer.writeBytes(c.bytes);
    // These ticks pass 0 seconds, so it is the frame and not a timeout that takes the connection
    // down.
    ASSERT_TRUE(tickUntil(MasterserverConnection::StateOffline));
    EXPECT_TRUE(g_Replies.empty());
    EXPECT_EQ(MasterserverConnection::getFailureStringID(), MasterserverConnection::kFailureLostText);
    // The failure stays set until it is reset, so without this a later case could pass on the
    // failure of the one before.
    MasterserverConnection::resetFailureStringID();
  }
  // 30 seconds later the connection is tried again.
  MasterserverConnection::tick(29.0f);
  // The ticks since the loss passed no time, so 29 seconds are counted now. The next tick brings
  // them to 30.5, past the 30, and starts the connect without a call from the test.
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOffline);
  MasterserverConnection::tick(1.5f);
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateConnecting);
  EXPECT_TRUE(peer.accept());
  EXPECT_TRUE(tickUntil(MasterserverConnection::StateOnline));
}

TEST_F(MasterserverTransport, ARequestWithoutAReplyTimesOutAndLosesTheConnection)
{
  connectToPeer();
  // Both cases share one connection, so their order matters: the answered one leaves it online,
  // and the other needs that to send its request.
  const struct
  {
    const char* label;
    bool answered;
    uint32_t stateAfter;
  } cases[] = {
      {"a reply came, the game kept the request", true, MasterserverConnection::StateOnline},
      {"no reply", false, MasterserverConnection::StateOffline},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    const uint16_t number = sendRequest(53u, 1u);
    ASSERT_NE(number, 0u);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(peer.readFrame(frame));
    if (c.answered)
    {
      peer.writeBytes(replyFrame(53u, number, 0u, "refused: test", {0u}));
      tickUntilReplies(1u);
      ASSERT_EQ(g_Replies.size(), 1u);
    }
    // The two ticks step across the limit: half a second before it the request is still buffered,
    // half a second after it is gone.
    MasterserverConnection::tick(MasterserverConnection::getRequestTimeout() - 0.5f);
    EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 1u);
    MasterserverConnection::tick(1.0f);
    EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 0u);
    // The request is dropped in both cases. Only the one without a reply costs the connection,
    // because a reply shows that the server is there.
    EXPECT_EQ(MasterserverConnection::getState(), c.stateAfter);
  }
  EXPECT_EQ(MasterserverConnection::getFailureStringID(), MasterserverConnection::kFailureLostText);
}

TEST_F(MasterserverTransport, ARefusedOrClosedConnectionGoesOfflineWithAFailure)
{
  // The peer closes an accepted connection.
  connectToPeer();
  peer.closeClient();
  EXPECT_TRUE(tickUntil(MasterserverConnection::StateOffline));
  EXPECT_EQ(MasterserverConnection::getFailureStringID(), MasterserverConnection::kFailureLostText);
  // The 0 comes from preparePacketHeader, which refuses while offline, so nothing reaches the
  // buffer or the socket.
  EXPECT_EQ(sendRequest(54u, 0u), 0u) << "offline nothing is prepared";

  // Nobody listens on the port.
  uint16_t closedPort = 0u;
  {
    // The peer lives just long enough to be given a port. Its destructor closes the listener at
    // the end of the block, so a connect to that port is refused.
    LoopbackPeer gone;
    closedPort = gone.port;
  }
  MasterserverConnection::setServerAddress("127.0.0.1", closedPort);
  // Clears the lost-connection failure from above, so the next check sees what the refused connect
  // set.
  MasterserverConnection::resetFailureStringID();
  MasterserverConnection::connect(true);
  EXPECT_TRUE(tickUntil(MasterserverConnection::StateOffline));
  EXPECT_EQ(MasterserverConnection::getFailureStringID(), MasterserverConnection::kFailureConnectText);

  // Without an address connecting does nothing and fails nothing.
  MasterserverConnection::setServerAddress("", 0u);
  MasterserverConnection::resetFailureStringID();
  MasterserverConnection::connect(true);
  // Checked without a tick: the state must not even pass through connecting.
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOffline);
  EXPECT_FALSE(MasterserverConnection::getFailureStringID().valid());
}

using ReliabilityMasterserverClient = MasterserverTransport;

TEST_F(ReliabilityMasterserverClient, AServerThatKeepsSendingIsTakenInBoundedStepsAndLetGo)
{
  connectToPeer();
  // A thousand answers to as many requests: a tick hands on no more than its share.
  std::vector<uint16_t> numbers;
  std::vector<uint8_t> frame;
  // Reading each request as it is sent keeps the socket from filling up while a thousand of them
  // are left open.
  for (int i = 0; i < 1000; ++i)
  {
    numbers.push_back(sendRequest(54u, 0xabu));
    ASSERT_TRUE(peer.readFrame(frame));
  }
  std::vector<uint8_t> flood;
  for (const uint16_t number : numbers)
  {
    const std::vector<uint8_t> reply = replyFrame(54u, number, 7u, "", {1u});
    flood.insert(flood.end(), reply.begin(), reply.end());
  }
  // 1000 frames of 12 bytes, 12000 bytes in one write. It comes from the test's own thread with no
  // tick running, so it has to fit into the socket buffers.
  peer.writeBytes(flood);
  // The first tick that finds replies hands on no more than its share.
  tickUntilReplies(1u);
  // The wait ends after the first tick that handed on anything, so the size is the share of that
  // single tick. With at most 256 a tick, the thousand take four ticks or more.
  EXPECT_LE(g_Replies.size(), 256u);
  tickUntilReplies(1000u);
  EXPECT_EQ(g_Replies.size(), 1000u);
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOnline);

  // Replies that answer nothing the game asked for are not handed on, and a server that keeps
  // sending them is let go.
  for (const uint16_t number : numbers)
    MasterserverConnection::removeBufferedRequest(54u, number);
  g_Replies.clear();
  std::vector<uint8_t> unrequested;
  for (int i = 0; i < 100; ++i)
  {
    // No request of type 30 was sent on this connection, so none of the numbers 900 to 999 has a
    // request to match, even though type 54 requests used numbers in that range.
    const std::vector<uint8_t> reply = replyFrame(30u, uint16_t(900 + i), 7u, "", {1u});
    unrequested.insert(unrequested.end(), reply.begin(), reply.end());
  }
  peer.writeBytes(unrequested);
  ASSERT_TRUE(tickUntil(MasterserverConnection::StateOffline));
  EXPECT_TRUE(g_Replies.empty());
  EXPECT_EQ(MasterserverConnection::getFailureStringID(), MasterserverConnection::kFailureLostText);
}

// A server that replays its answer to one request a hundred thousand times: the answer is taken
// once, the replays answer nothing, and the connection is let go with a line or two.
TEST_F(ReliabilityMasterserverClient, AServerReplayingOneAnswerIsHeardOnceAndLetGo)
{
  connectToPeer();
  const uint16_t number = sendRequest(55u, 0x01u);
  std::vector<uint8_t> frame;
  ASSERT_TRUE(peer.readFrame(frame));
  std::vector<uint8_t> replays;
  // A frame of 12 bytes, so the hundred thousand copies come to 1.2 MB, too much to count on the
  // socket buffers taking it while nobody reads.
  const std::vector<uint8_t> reply = replyFrame(55u, number, 9u, "", {1u});
  for (int i = 0; i < 100000; ++i)
    replays.insert(replays.end(), reply.begin(), reply.end());
  std::vector<std::string> lines;
  // The listener holds a reference to `lines`, so the previous one has to be back in place before
  // `lines` goes out of scope.
  const Tessel::Core::Log::Listener previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
      [&lines](const Tessel::Core::LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  // Written aside: the game reads while the server writes.
  std::thread server([&]() { peer.writeBytes(replays); });
  // The result is kept and checked at the end. An ASSERT that returned here would destroy a thread
  // not yet joined, which ends the process, and would leave the listener in place.
  const bool letGo = tickUntil(MasterserverConnection::StateOffline);
  peer.closeClient();
  server.join();
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  EXPECT_TRUE(letGo);
  // The request was not removed from the buffer, so the replays are turned away although it may
  // still be there: one answer is all it gets.
  EXPECT_EQ(g_Replies.size(), 1u);
  EXPECT_LE(lines.size(), 3u);
}

// Replies the game drops are said once per connection; one that keeps coming lets the server go.
TEST_F(ReliabilityMasterserverClient, DroppedRepliesAreSaidOnceAndASenderOfManyIsLetGo)
{
  connectToPeer();
  std::vector<std::string> lines;
  const Tessel::Core::Log::Listener previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
      [&lines](const Tessel::Core::LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
  // The first byte reads as a true status. The field then needs four bytes and finds one, so the
  // reader fails.
  const std::vector<uint8_t> cut = {1u, 2u};
  for (int i = 0; i < 40; ++i)
  {
    LinearBuffer buffer(cut.data(), cut.size());
    ReadSerializer reader(buffer);
    bool status = false;
    uint32_t field = 0u;
    Tessel::Foundation::NetUtils::readNext(reader, status);
    Tessel::Foundation::NetUtils::readNext(reader, field);
    // The payloads do not come over the socket. The call itself counts the dropped reply against
    // the open connection, and the ticks below act on that count.
    EXPECT_TRUE(MasterserverConnection::wasPayloadMalformed(reader, status, 55u));
  }
  const bool letGo = tickUntil(MasterserverConnection::StateOffline);
  Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
  EXPECT_TRUE(letGo);
  // Other lines may be logged while the connection goes down, so only those about the dropped type
  // are counted: one for forty drops.
  size_t said = 0u;
  for (const std::string& line : lines)
    said += line.find("reply of type 55 dropped") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(said, 1u);
}

TEST(ReliabilityMasterserverReplies, ARefusedReplyIsLoggedAsRefusedAndACutOneAsMalformed)
{
  struct Case
  {
    const char* label;
    std::vector<uint8_t> payload;
    const char* logged;
  };
  // The field cannot be read in either case, so the failed reader does not tell them apart. The
  // status does: 0 is a refusal that carries no fields, 1 promises fields that are then cut short.
  const Case cases[] = {
      {"a refusal: the status alone", {0u}, "Refused reply of type 55 dropped"},
      {"a cut acceptance", {1u, 2u}, "Malformed reply of type 55 dropped"},
  };
  for (const Case& c : cases)
  {
    std::vector<std::string> lines;
    const Tessel::Core::Log::Listener previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
        [&lines](const Tessel::Core::LogEntry& p_Entry) { lines.emplace_back(p_Entry.text.c_str()); });
    LinearBuffer buffer(c.payload.data(), c.payload.size());
    ReadSerializer reader(buffer);
    // What the game reads of a type-55 reply: its status, then its fields.
    bool status = false;
    uint32_t field = 0u;
    Tessel::Foundation::NetUtils::readNext(reader, status);
    Tessel::Foundation::NetUtils::readNext(reader, field);
    EXPECT_TRUE(MasterserverConnection::wasPayloadMalformed(reader, status, 55u)) << c.label;
    // Put back before the ASSERT below, which may leave the test while the listener still refers
    // to `lines`.
    Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
    ASSERT_EQ(lines.size(), 1u) << c.label;
    EXPECT_EQ(lines[0], c.logged) << c.label;
  }
}

TEST(MasterserverAddress, OnlyHostColonPortIsAccepted)
{
  // The ports 1 and 65535 are the ends of the range, 0 and 65536 the first values outside it. An
  // IPv6 host stands in brackets and comes back without them. Ten digits are refused even where
  // leading zeros would make them 50100.
  const struct
  {
    const char* text;
    bool valid;
    const char* host;
    uint16_t port;
  } cases[] = {
      {"127.0.0.1:50100", true, "127.0.0.1", 50100u},
      {"localhost:1", true, "localhost", 1u},
      {"[::1]:65535", true, "::1", 65535u},
      {"127.0.0.1", false, "", 0u},
      {"127.0.0.1:", false, "", 0u},
      {":50100", false, "", 0u},
      {"127.0.0.1:0", false, "", 0u},
      {"127.0.0.1:65536", false, "", 0u},
      {"127.0.0.1:5x", false, "", 0u},
      {"127.0.0.1:-1", false, "", 0u},
      {"my host:80", false, "", 0u},
      {"127.0.0.1:0000050100", false, "", 0u},
  };
  for (const auto& c : cases)
  {
    Tessel::Foundation::String host;
    uint16_t port = 0u;
    EXPECT_EQ(MasterserverConnection::parseServerAddress(c.text, host, port), c.valid) << c.text;
    // For refused text the result alone is checked; what host and port hold then is left open.
    if (c.valid)
    {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    }
  }
}
} // namespace
