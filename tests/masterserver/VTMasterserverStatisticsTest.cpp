// The statistics exchange on loopback: the game's milestone and statistics records sent to the
// project's master server, which answers each statistics request with the averages of every
// player's latest request, the shares taken from the asking player's; a player who asks again
// replaces his own request; a statistics request cut short is refused and changes nothing.
#include "VTMasterserverProcess.h"
#include "VTMasterserverTestRequests.h"
#include "VTOnlineStatisticsRecords.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vantrel;
using namespace Vantrel::MasterserverTest;

namespace
{
// The exchanges share this epoch, and the reply headers of the statistics cases are checked to
// carry it back.
constexpr uint16_t kEpoch = 0x31u;

// Builds a record from four numbers so that the expected averages can be worked out by hand. The
// boss level (20) and the inventory count (2) are the same for every caller, so their averages
// must stay at 20 and 2 whoever has asked.
OnlineStatisticsRequest playerStatistics(float p_PlayTime, uint32_t p_Deaths, uint32_t p_TopKiller, uint8_t p_Quest)
{
  OnlineStatisticsRequest request;
  request.totalPlayTime = p_PlayTime;
  request.playerDeaths = p_Deaths;
  request.topKillerName = p_TopKiller;
  // Without a killer's name the count stays 0, so the record does not claim a kill by nobody.
  request.topKillerCount = p_TopKiller != 0u ? 1u : 0u;
  // The level time is half the play time, so its average is half the average play time: 100 and
  // 300 give 50 and 150, which average to 100, half of 200.
  request.levels[3] = {p_PlayTime / 2.0f, p_Deaths};
  request.bosses[13] = {p_PlayTime, 20u, p_Deaths};
  request.questState = p_Quest;
  request.inventory.counts[1] = 2u;
  return request;
}

Bytes statisticsRequest(uint16_t p_Number, uint64_t p_Player, const OnlineStatisticsRequest& p_Request)
{
  return request(kPacketStatistics, p_Number, p_Player, kEpoch, [&](WriteSerializer& p_W) { writeRequest(p_W, p_Request); });
}

class MasterserverStatistics : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp writes the real name over the X's in place, so it needs a writable string, and the
    // pattern holds the directory's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "masterserver_statistics_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Store = pattern;
    // Port 0 lets the system choose a free port, so the port can be asked for only once the server
    // has started.
    ASSERT_TRUE(m_Server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.string()}));
    ASSERT_TRUE(m_Connection.connect(m_Server.port()));
  }
  void TearDown() override
  {
    // The server must stop first, or it could still be writing into the directory while it is
    // removed.
    m_Server.stop();
    std::filesystem::remove_all(m_Store);
  }
  // Sends one request, then takes one reply frame and one line of the server's output. The line
  // has to be read after each request, or the next exchange would get the line of an earlier one.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  Reply exchange(const Bytes& p_Request, std::string& p_Line)
  {
    Bytes body;
    EXPECT_TRUE(m_Connection.sendFrame(p_Request));
    EXPECT_TRUE(m_Connection.receiveFrame(body));
    EXPECT_TRUE(m_Server.readLine(p_Line));
    return splitReply(body);
  }

  std::filesystem::path m_Store;
  MasterserverProcess m_Server;
  FrameConnection m_Connection;
};
} // namespace

TEST_F(MasterserverStatistics, EachRequestIsAnsweredWithTheAveragesOfEveryPlayersLatest)
{
  std::string line;
  OnlineMilestoneRecord milestone;
  milestone.kind = 2u;
  milestone.name = 0x877C3C22u;
  const Reply stored = exchange(request(kPacketMilestoneEvent, 1u, 7u, kEpoch, [&](WriteSerializer& p_W) { writeRequest(p_W, milestone); }), line);
  EXPECT_EQ(line, "request 48 #1 player 7: ok");
  EXPECT_TRUE(readReplyPayload<OnlineStatusReply>(stored, OnlineStatusReply(kPacketMilestoneEvent)).status);

  struct Case
  {
    const char* name;
    uint64_t player;
    OnlineStatisticsRequest statistics;
    float averagePlayTime;
    float averageDeaths;
    float topKillerShare;
    float questShare;
  };
  // The cases build on each other and must run in this order. The second averages 100 and 300 to
  // 200, with one of two players sharing the killer and quest. In the third, player 7's 500
  // replaces his 100: (500 + 300) / 2 = 400, where keeping both would give 300.
  const Case cases[] = {
      {"the first player alone", 7u, playerStatistics(100.0f, 2u, 0xAAu, 1u), 100.0f, 2.0f, 1.0f, 1.0f},
      {"a second player", 8u, playerStatistics(300.0f, 4u, 0xBBu, 2u), 200.0f, 3.0f, 0.5f, 0.5f},
      {"the first player asks again", 7u, playerStatistics(500.0f, 6u, 0xBBu, 2u), 400.0f, 5.0f, 1.0f, 1.0f},
  };
  uint16_t number = 2u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Reply reply = exchange(statisticsRequest(number, c.player, c.statistics), line);
    EXPECT_EQ(line, "request 49 #" + std::to_string(number) + " player " + std::to_string(c.player) + ": ok");
    EXPECT_EQ(reply.header.epoch, kEpoch);
    const OnlineStatisticsReply averages = readReplyPayload<OnlineStatisticsReply>(reply);
    EXPECT_TRUE(averages.status);
    EXPECT_TRUE(averages.hasAverages);
    EXPECT_FLOAT_EQ(averages.averagePlayTime, c.averagePlayTime);
    EXPECT_FLOAT_EQ(averages.averageDeaths, c.averageDeaths);
    EXPECT_FLOAT_EQ(averages.levels[3].averageTime, c.averagePlayTime / 2.0f);
    EXPECT_FLOAT_EQ(averages.bosses[13].averageLevel, 20.0f);
    EXPECT_FLOAT_EQ(averages.topKillerShare, c.topKillerShare);
    EXPECT_FLOAT_EQ(averages.questStateShare, c.questShare);
    EXPECT_FLOAT_EQ(averages.averageTier3Items, 2.0f);
    ++number;
  }

  // A statistics request cut short is refused on the open connection and leaves the averages.
  Bytes cut = statisticsRequest(number, 9u, playerStatistics(9000.0f, 90u, 0xCCu, 0u));
  // The loss is at the end of the payload, so the header is still readable and the refusal can
  // name the request's number and player.
  cut.pop_back();
  const Reply refused = exchange(cut, line);
  // rfind from position 0 checks only the start of the line, which leaves the wording of the
  // reason open.
  EXPECT_EQ(line.rfind("request 49 #" + std::to_string(number) + " player 9: refused: ", 0), 0u) << line;
  EXPECT_EQ(refused.payload, Bytes{0u}) << "only the status, false";
  ++number;
  // Player 8 repeats his own values, so the average can move only if player 9 was counted: (500 +
  // 300 + 9000) / 3 would be far above 400.
  const Reply after = exchange(statisticsRequest(number, 8u, playerStatistics(300.0f, 4u, 0xBBu, 2u)), line);
  EXPECT_FLOAT_EQ(readReplyPayload<OnlineStatisticsReply>(after).averagePlayTime, 400.0f);
}
