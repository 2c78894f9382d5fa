// The master server program on loopback, as the game meets it: started on a free port, one
// line per request, replies over TCP, a refused request that leaves the connection and the
// store as they were, a broken frame that closes the connection, a quiet connection closed after
// the idle limit, the store kept across a restart and a store file it cannot read (exit 2, file
// untouched).
#include "VTMasterserverProcess.h"
#include "VTMasterserverTestRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

using namespace Vantrel;
using namespace Vantrel::MasterserverTest;

namespace
{
constexpr uint32_t kLevel = 0x2468ace0u;

class MasterserverProgram : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_program_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Store = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_Store); }

  std::string journalText() const
  {
    std::ifstream file(m_Store / "masterserver.json.journal", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::string storeText() const
  {
    std::ifstream file(m_Store / "masterserver.json", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Sends one request and returns the reply; the server's line for it goes to p_Line.
  Reply exchange(MasterserverProcess& p_Server, FrameConnection& p_Connection, const Bytes& p_Request, std::string& p_Line)
  {
    Reply reply;
    Bytes body;
    EXPECT_TRUE(p_Connection.sendFrame(p_Request));
    EXPECT_TRUE(p_Connection.receiveFrame(body));
    EXPECT_TRUE(p_Server.readLine(p_Line));
    return splitReply(body);
  }

  std::filesystem::path m_Store;
};
} // namespace

TEST_F(MasterserverProgram, AnswersOverTcpAndKeepsItsStoreAcrossARestart)
{
  const std::vector<std::string> arguments = {"--port", "0", "--store", m_Store.string()};
  {
    MasterserverProcess server;
    ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, arguments));
    FrameConnection connection;
    ASSERT_TRUE(connection.connect(server.port()));
    std::string line;
    const Reply playthrough = exchange(server, connection, request(kPacketPlaythroughData, 1u, 1u, 0x77u), line);
    EXPECT_EQ(line, "request 55 #1 player 1: ok");
    EXPECT_EQ(playthrough.header.epoch, 0x77u);
    EXPECT_TRUE(readReplyPayload<OnlinePlaythroughReply>(playthrough).status);

    exchange(server, connection, messageRequest(2u, 1u, 0x77u, newMessage(kLevel, 1u, 0x44u)), line);
    EXPECT_EQ(line, "request 30 #2 player 1: ok");
    // The change is in the store's journal.
    const std::string stored = storeText() + journalText();
    EXPECT_FALSE(journalText().empty());

    // A request it cannot read is refused on the open connection, and the store stays.
    Bytes malformed = messageRequest(3u, 1u, 0x77u, newMessage(kLevel, 1u, 0x45u));
    malformed.pop_back();
    const Reply refused = exchange(server, connection, malformed, line);
    EXPECT_EQ(line, "request 30 #3 player 1: refused: " + refused.header.text);
    EXPECT_NE(refused.header.text.find("type 30 request #3: field 'message'"), std::string::npos);
    EXPECT_EQ(refused.payload, Bytes{0u});
    EXPECT_EQ(storeText() + journalText(), stored);
    const Reply next = exchange(server, connection, request(kPacketGameplayData, 4u, 1u, 0x77u), line);
    EXPECT_EQ(line, "request 54 #4 player 1: ok");
    EXPECT_TRUE(readReplyPayload<OnlineGameplayReply>(next).status);

    // A frame length outside the protocol ends that connection, not the server.
    FrameConnection broken;
    ASSERT_TRUE(broken.connect(server.port()));
    ASSERT_TRUE(broken.sendRaw({0u, 0u, 2u, 0u, 1u}));
    EXPECT_TRUE(broken.closedByPeer());
    EXPECT_EQ(server.stop(), 0);
  }

  // After a restart another player gets the message stored before it.
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, arguments));
  FrameConnection connection;
  ASSERT_TRUE(connection.connect(server.port()));
  std::string line;
  const OnlineLevelReply0 level =
      readReplyPayload<OnlineLevelReply0>(exchange(server, connection, levelRequest(kPacketLevelData0, 1u, 2u, 5u, kLevel, 1u), line));
  EXPECT_EQ(line, "request 50 #1 player 2: ok");
  EXPECT_TRUE(level.slots[0].valid);
  EXPECT_EQ(level.slots[0].textId, 0x44u);
  EXPECT_EQ(level.slots[0].authorId, 1u);
  EXPECT_EQ(server.stop(), 0);
}

TEST_F(MasterserverProgram, AStoreItCannotReadStopsItWithExitTwoAndStaysUntouched)
{
  const std::string garbage = "{\"format\": 1, \"messages\": [ broken";
  {
    std::ofstream file(m_Store / "masterserver.json", std::ios::binary);
    file << garbage;
  }
  MasterserverProcess server;
  EXPECT_FALSE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.string()}));
  EXPECT_EQ(server.waitForExit(), 2);
  EXPECT_EQ(storeText(), garbage);

  struct Case
  {
    std::vector<std::string> arguments;
  };
  const Case usages[] = {{{"--port", "70000"}}, {{"--port"}}, {{"--colour", "red"}}, {{"--port", "-1"}}};
  for (const Case& c : usages)
  {
    MasterserverProcess wrong;
    EXPECT_FALSE(wrong.start(VANTREL_MASTERSERVER_PROGRAM, c.arguments));
    EXPECT_EQ(wrong.waitForExit(), 2) << c.arguments[0];
  }
}

using ReliabilityMasterserverStore = MasterserverProgram;

TEST_F(ReliabilityMasterserverStore, ARestartRemovesAReplacementLeftBehind)
{
  {
    MasterserverProcess server;
    ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.string()}));
    FrameConnection connection;
    ASSERT_TRUE(connection.connect(server.port()));
    std::string line;
    exchange(server, connection, request(kPacketPlaythroughData, 1u, 1u, 0x77u), line);
    EXPECT_EQ(server.stop(), 0);
  }
  const std::string kept = storeText();
  // What a run stopped between writing the replacement and renaming it leaves.
  std::ofstream(m_Store / "masterserver.json.tmp4242", std::ios::binary) << "{\"half";
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.string()}));
  EXPECT_FALSE(std::filesystem::exists(m_Store / "masterserver.json.tmp4242"));
  EXPECT_EQ(storeText(), kept);
  EXPECT_EQ(server.stop(), 0);
}

// The idle rule: a connection whose requests come within the limit stays open well past it, one
// that has gone quiet is closed once the limit has passed since its last exchange.
TEST_F(MasterserverProgram, KeepsAConnectionThatKeepsAskingAndClosesAQuietOne)
{
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--idle-seconds", "2"}));
  FrameConnection connection;
  ASSERT_TRUE(connection.connect(server.port()));
  std::string line;
  // Six requests half a second apart: half as long again as the limit, no pause near it.
  for (uint32_t i = 1u; i <= 6u; ++i)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    exchange(server, connection, request(kPacketGameplayData, i, 9u, 1u), line);
    ASSERT_EQ(line, "request 54 #" + std::to_string(i) + " player 9: ok");
  }
  EXPECT_TRUE(connection.closedByPeer());
  EXPECT_EQ(server.stop(), 0);
}

// The idle rule counts from a reply's last byte: a peer that asks for more than the loopback
// buffers hold and leaves its replies unread past the limit (a game busy loading) still gets
// every one of them; once they are out and it goes quiet, it is closed.
TEST_F(MasterserverProgram, ReliabilityAReplyStillOnItsWayKeepsItsConnectionPastTheIdleLimit)
{
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--idle-seconds", "1"}));
  FrameConnection connection;
  ASSERT_TRUE(connection.connect(server.port(), 4096));
  std::string line;
  Bytes first;
  ASSERT_TRUE(connection.sendFrame(levelRequest(kPacketLevelData0, 1u, 9u, 1u, kLevel, 1u)));
  ASSERT_TRUE(connection.receiveFrame(first));
  ASSERT_TRUE(server.readLine(line));
  // Replies of about 5 MiB in all: more than the sockets' buffers take (under 3 MiB here), less
  // than the server holds for a peer before it takes it for one that never reads (4 MiB more).
  const size_t count = (5u << 20u) / (first.size() + 4u);
  Bytes requests;
  for (size_t i = 0u; i < count; ++i)
  {
    const Bytes body = levelRequest(kPacketLevelData0, uint16_t(2u + i), 9u, 1u, kLevel, 1u);
    for (uint32_t b = 0u; b < 4u; ++b)
      requests.push_back(uint8_t(uint32_t(body.size()) >> (8u * b)));
    requests.insert(requests.end(), body.begin(), body.end());
  }
  bool sent = false;
  std::thread sender([&] { sent = connection.sendRaw(requests); });
  // The server's line for each request is taken as it comes, so that it never waits on its
  // output; the replies wait unread three times the idle limit after the last line.
  size_t lines = 0u;
  while (lines < count && server.readLine(line))
    ++lines;
  sender.join();
  ASSERT_TRUE(sent);
  ASSERT_EQ(lines, count);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  size_t received = 0u;
  Bytes body;
  while (received < count && connection.receiveFrame(body))
    ++received;
  EXPECT_EQ(received, count) << "the connection was closed with replies still on their way";
  EXPECT_TRUE(connection.closedByPeer());
  EXPECT_EQ(server.stop(), 0);
}

TEST_F(MasterserverProgram, ServesSixtyFourConnectionsAndTurnsAwayMore)
{
  MasterserverProcess server;
  // Every connection of the test comes from one address.
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--max-per-address", "64"}));
  std::vector<std::unique_ptr<FrameConnection>> connections;
  std::string line;
  for (uint16_t i = 0u; i < 64u; ++i)
  {
    connections.push_back(std::make_unique<FrameConnection>());
    ASSERT_TRUE(connections.back()->connect(server.port()));
    // Answered, so the server holds the connection before the next one comes.
    exchange(server, *connections.back(), request(kPacketGameplayData, 1u, 100u + i, 1u), line);
    ASSERT_EQ(line, "request 54 #1 player " + std::to_string(100u + i) + ": ok");
  }
  FrameConnection tooMany;
  ASSERT_TRUE(tooMany.connect(server.port()));
  EXPECT_TRUE(tooMany.closedByPeer());

  // Once one leaves, a newcomer is served again: one that comes before the server has seen the
  // leaver go is turned away (its connection closed), and the next one tries again.
  connections.front().reset();
  bool served = false;
  while (!served)
  {
    FrameConnection newcomer;
    ASSERT_TRUE(newcomer.connect(server.port()));
    Bytes body;
    served = newcomer.sendFrame(request(kPacketGameplayData, 1u, 7u, 1u)) && newcomer.receiveFrame(body);
  }
  EXPECT_TRUE(served);
  EXPECT_EQ(server.stop(), 0);
}
