// The master server's log under a hostile peer, the program run on loopback: connections that
// break the framing, or come over their address's limit, are counted in a line every few
// seconds, however many there are, and every one of them is in the counts.
#include "VTMasterserverProcess.h"
#include "VTMasterserverTestRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sstream>

using namespace Vantrel::MasterserverTest;

namespace
{
// The sum of the counts "<n> connections <p_What>" the lines give.
size_t countedIn(const std::string& p_Said, const std::string& p_What)
{
  size_t sum = 0u;
  const std::regex count("([0-9]+) connections " + p_What);
  for (std::sregex_iterator it(p_Said.begin(), p_Said.end(), count), end; it != end; ++it)
    sum += std::stoul((*it)[1].str());
  return sum;
}
} // namespace

TEST(ReliabilityRound6ConnectionLog, ConnectionsBreakingTheFramingAreCountedNotSaidALineEach)
{
  constexpr size_t kBadLengths = 600u;
  constexpr size_t kOverTheLimit = 40u;
  MasterserverProcess server;
  ASSERT_TRUE(server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--max-per-address", "2"}, kUntilItComes, true));
  // One peer connecting again and again, each time with a frame length the protocol has not.
  for (size_t i = 0u; i < kBadLengths; ++i)
  {
    FrameConnection peer;
    ASSERT_TRUE(peer.connect(server.port()));
    ASSERT_TRUE(peer.sendRaw({0xffu, 0xffu, 0xffu, 0xffu, 1u}));
    ASSERT_TRUE(peer.closedByPeer()) << i;
  }
  // The same address holding its two connections (each served, so that the server holds them)
  // and coming back for more.
  std::vector<std::unique_ptr<FrameConnection>> held;
  for (uint16_t i = 0u; i < 2u; ++i)
  {
    held.push_back(std::make_unique<FrameConnection>());
    ASSERT_TRUE(held.back()->connect(server.port()));
    Bytes reply;
    ASSERT_TRUE(held.back()->sendFrame(request(Vantrel::kPacketGameplayData, 1u, 50u + i, 1u)));
    ASSERT_TRUE(held.back()->receiveFrame(reply));
  }
  for (size_t i = 0u; i < kOverTheLimit; ++i)
  {
    FrameConnection peer;
    ASSERT_TRUE(peer.connect(server.port()));
    ASSERT_TRUE(peer.closedByPeer()) << i;
  }
  std::string said;
  EXPECT_EQ(server.stop(&said), 0);
  EXPECT_EQ(countedIn(said, "closed for a frame length outside 1 to 65536"), kBadLengths) << said;
  EXPECT_EQ(countedIn(said, "refused over their address's limit"), kOverTheLimit) << said;
  // Two served requests and the counts: a line every few seconds, however fast the peer comes.
  size_t lines = 0u;
  std::istringstream stream(said);
  for (std::string line; std::getline(stream, line);)
    ++lines;
  EXPECT_LE(lines, 2u + (kBadLengths + kOverTheLimit) / 100u) << said;
}
