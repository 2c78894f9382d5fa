// The game against the project's master server on loopback: the server runs as a child of
// the test on a free port, the game connects at start-up and runs its frames on a simulated
// clock. The playthrough reply on connecting, the level data and its loading wait, a stale
// epoch, the gameplay data every 180 seconds and a server that stops answering mid-load.
#include "VTMasterserverTestSupport.h"
#include "VTTestWorld.h"
#include "masterserver/VTMasterserverProcess.h"
#include "masterserver/VTMasterserverTestRequests.h"
#include "VTMasterserverRecords.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerCorpses.h"
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#ifdef VANTREL_MASTERSERVER_PROGRAM
namespace
{
using namespace Vantrel;
using Tessel::Foundation::Name32;
using Tessel::Networking::MasterserverConnection;
using Vantrel::MasterserverTest::MasterserverProcess;

const Name32 kLoopbackLevel("harbour");

class MasterserverLoopback : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ms_World = new VantrelTest::TestWorld(); }
  static void TearDownTestSuite()
  {
    delete ms_World;
    ms_World = nullptr;
  }
  void SetUp() override
  {
    Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
    if (levels->getLevelByName(kLoopbackLevel) == nullptr)
      levels->createLevel(kLoopbackLevel);
    levels->setMainLevelName(kLoopbackLevel);
    Testing::settleClient();
    ASSERT_TRUE(m_Store.path.string().size() > 0u);
    ASSERT_TRUE(m_Server.start(VANTREL_MASTERSERVER_PROGRAM, {"--port", "0", "--store", m_Store.path.string()}));
    MasterserverConnection::setServerAddress("127.0.0.1", m_Server.port());
    MasterserverConnection::resetFailureStringID();
    // A frame offline: the next connection asks for the playthrough data again.
    ms_World->application->runFrame(0.02f);
    MasterserverConnection::connect(true);
    ASSERT_TRUE(frameUntil([] { return MasterserverConnection::getState() == MasterserverConnection::StateOnline; }, 0.02f));
    // The playthrough request goes out on connecting; its reply settles it.
    ASSERT_TRUE(waitForRequest(kPacketPlaythroughData));
    ASSERT_TRUE(frameUntil([] { return MasterserverConnection::countBufferedRequests() == 0u; }, 0.02f));
  }
  void TearDown() override
  {
    MasterserverConnection::setServerAddress("", 0u);
    MasterserverConnection::resetFailureStringID();
    Testing::settleClient();
    m_Server.resume();
    m_Server.stop();
  }

  // Runs frames of p_Seconds until the condition holds, as many as it takes the server (CTest's
  // TIMEOUT bounds one that never holds). Between two frames the server gets at least the play
  // time of a short frame in real time, so that the client's request time-out, counted in play
  // time, gives the server at least as long as it does in the game.
  static bool frameUntil(const std::function<bool()>& p_Condition, float p_Seconds)
  {
    while (!p_Condition())
    {
      ms_World->application->runFrame(p_Seconds);
      ::usleep(useconds_t(std::min(p_Seconds, kShortFrame) * 1e6f));
    }
    return true;
  }
  // Whether the condition holds within p_Frames frames of p_Seconds: a bound in play time.
  static bool holdsWithinFrames(const std::function<bool()>& p_Condition, float p_Seconds, int p_Frames)
  {
    for (int i = 0; i < p_Frames && !p_Condition(); ++i)
      ms_World->application->runFrame(p_Seconds);
    return p_Condition();
  }
  // The server's line for the next request of the type; its other lines are skipped. Frames run
  // until it comes (the game must run for its requests to go out).
  bool waitForRequest(uint8_t p_Type, const char* p_Result = ": ok")
  {
    const std::string prefix = "request " + std::to_string(p_Type) + " #";
    std::string line;
    for (;;)
    {
      ms_World->application->runFrame(kShortFrame);
      // What the server has printed by now; a line still to come is read after the next frame.
      while (m_Server.readLine(line, kShortFrame))
      {
        if (line.rfind(prefix, 0u) == 0u)
          return line.find(" player " + std::to_string(Tessel::Core::PlatformContext::getPlayerID()) + p_Result) != std::string::npos;
      }
    }
  }
  static constexpr float kShortFrame = 0.02f;
  static void requestLevel()
  {
    ASSERT_TRUE(VTMasterserverConnection::requestLevelData(kLoopbackLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false));
  }

  static VantrelTest::TestWorld* ms_World;
  Testing::ScratchDirectory m_Store{"masterserver_loopback_store"};
  MasterserverProcess m_Server;
};
VantrelTest::TestWorld* MasterserverLoopback::ms_World = nullptr;

TEST_F(MasterserverLoopback, TheLevelDataArrivesAndEndsTheLoadingWait)
{
  requestLevel();
  EXPECT_FALSE(VTMasterserverConnection::isLoadingDataReady());
  for (uint8_t type : {kPacketLevelData0, kPacketLevelData1, kPacketLevelData2})
    EXPECT_TRUE(waitForRequest(type)) << int(type);
  EXPECT_TRUE(frameUntil([] { return VTMasterserverConnection::isLoadingDataReady(); }, 0.02f));
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 0u) << "every reply settled its request";
  Testing::LogCapture log;
  EXPECT_TRUE(VTMasterserverConnection::applyLoadingData());
  EXPECT_EQ(log.count("Offline data was used before the connection timed out (level load).", 2), 0u);
}

// A change of main level through the loading level: the action-driven state asks for the coming
// level's data when the change is announced, the loading screen holds the change until the
// replies are in, and the level's entry lays out what came rather than the offline data.
TEST_F(MasterserverLoopback, ALevelChangeWaitsForTheComingLevelsDataAndUsesIt)
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  const Name32 next("harbour_gate");
  if (levels->getLevelByName(next) == nullptr)
    levels->createLevel(next);
  Testing::LogCapture log;
  ASSERT_TRUE(levels->setMainLevelName(next, true));
  EXPECT_EQ(levels->getMainLevelName(), kLoopbackLevel) << "announced; the level stays until its data is in";
  EXPECT_FALSE(VTMasterserverConnection::isLoadingDataReady());
  for (uint8_t type : {kPacketLevelData0, kPacketLevelData1, kPacketLevelData2})
    EXPECT_TRUE(waitForRequest(type)) << int(type);
  EXPECT_TRUE(frameUntil([&] { return levels->getMainLevelName() == next; }, 0.02f)) << "the change is made";
  EXPECT_EQ(log.count("Offline data was used before the connection timed out (level load).", 2), 0u);
  // What the entered level asks for settles before the next test's level.
  EXPECT_TRUE(frameUntil([] { return MasterserverConnection::countBufferedRequests() == 0u; }, 0.02f));
  levels->setMainLevelName(kLoopbackLevel);
}

TEST_F(MasterserverLoopback, RepliesToAnEarlierEpochAreDropped)
{
  requestLevel();
  // A load before the replies are read: they answer the old playthrough.
  ms_World->module->regenerateEpoch();
  for (uint8_t type : {kPacketLevelData0, kPacketLevelData1, kPacketLevelData2})
    EXPECT_TRUE(waitForRequest(type)) << int(type);
  EXPECT_TRUE(waitForRequest(kPacketPlaythroughData)) << "the new epoch asks for its playthrough data";
  EXPECT_TRUE(frameUntil([] { return MasterserverConnection::countBufferedRequests() == 0u; }, 0.02f));
  // The stale replies left their requests waiting: the level load falls back.
  Testing::LogCapture log;
  EXPECT_TRUE(VTMasterserverConnection::applyLoadingData());
  EXPECT_EQ(log.count("Offline data was used before the connection timed out (level load).", 2), 1u);
}

TEST_F(MasterserverLoopback, GameplayDataIsAskedForEvery180PlaySeconds)
{
  VTMasterserverConnection::applyLoadingData();
  int frames = 0;
  std::string line;
  bool asked = false;
  // One-second frames: the request goes out once more than 180 seconds have passed.
  for (; frames < 200 && !asked; ++frames)
  {
    const uint32_t waiting = MasterserverConnection::countBufferedRequests();
    ms_World->application->runFrame(1.0f);
    // The server prints a request before it answers it: the line of one this frame sent is
    // waited for, and its reply is taken in frames without play time, so that a server slow to
    // be scheduled counts as neither a later frame nor a request that timed out.
    const bool sent = MasterserverConnection::countBufferedRequests() > waiting;
    double wait = sent ? Vantrel::MasterserverTest::kUntilItComes : 0.0;
    while (m_Server.readLine(line, wait))
    {
      asked = asked || line.rfind("request 54 #", 0u) == 0u;
      wait = 0.0;
    }
    while (sent && MasterserverConnection::countBufferedRequests() > waiting)
    {
      ms_World->application->runFrame(0.0f);
      ::usleep(2000);
    }
  }
  EXPECT_TRUE(asked);
  EXPECT_GE(frames, 180);
  EXPECT_LE(frames, 183);
  EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOnline);
}

TEST_F(MasterserverLoopback, AServerThatStopsMidLoadEndsTheWaitWithinTheTimeOut)
{
  const struct
  {
    const char* label;
    bool hangs;
    const char* why;
  } cases[] = {{"the server hangs", true, "no reply within the request time-out"},
               // Found on the next read or already on the next send.
               {"the server is gone", false, "Master server 127.0.0.1:"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Testing::settleClient();
    MasterserverConnection::connect(true);
    ASSERT_TRUE(frameUntil([] { return MasterserverConnection::getState() == MasterserverConnection::StateOnline; }, 0.02f));
    ASSERT_TRUE(c.hangs ? m_Server.suspend() : m_Server.killNow());
    Testing::LogCapture log;
    VTMasterserverConnection::requestLevelData(kLoopbackLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
    const float timeout = MasterserverConnection::getRequestTimeout();
    // One-second frames: the loading wait ends by the request time-out at the latest.
    EXPECT_TRUE(holdsWithinFrames([] { return VTMasterserverConnection::isLoadingDataReady(); }, 1.0f, int(timeout) + 2));
    EXPECT_EQ(MasterserverConnection::getState(), MasterserverConnection::StateOffline);
    EXPECT_TRUE(log.contains(c.why)) << "the connection is lost, the player told why";
    EXPECT_FALSE(VTMasterserverConnection::applyLoadingData()) << "offline data";
    MasterserverConnection::resetFailureStringID();
    m_Server.resume();
  }
}
// Another player (id 2) leaves a message, plants a banner and dies to a spawned enemy in the
// level; this player's next visit of the level gets all of it and applies it at the load.
TEST_F(MasterserverLoopback, AnotherPlayersContentReachesTheNextVisitOfTheLevel)
{
  using namespace Vantrel::MasterserverTest;
  constexpr uint64_t kOther = 2u;
  const uint32_t level = kLoopbackLevel.getHash();
  FrameConnection other;
  ASSERT_TRUE(other.connect(m_Server.port()));
  OnlineBannerRecord banner;
  banner.levelName = level;
  banner.position = glm::vec3(40.0f, 0.0f, 5.0f);
  OnlineDeathReport death;
  death.playerPosition = glm::vec3(-300.0f, 10.0f, 0.0f);
  death.killerCounts = true;
  death.killerCreator = Name32("spawner_ambush").getHash();
  death.gear.gearValue = 7;
  const Bytes requests[] = {
      messageRequest(1u, kOther, 9u, newMessage(level, 0u, 0x1234u)),
      request(kPacketBannerPlaced, 2u, kOther, 9u, [&](WriteSerializer& p_W) { writeRecord(p_W, banner, eBannerForm::Placed); }),
      levelRequest(kPacketLevelData0, 3u, kOther, 9u, level, 0u, &death),
  };
  for (const Bytes& sent : requests)
  {
    Bytes body;
    ASSERT_TRUE(other.sendFrame(sent));
    ASSERT_TRUE(other.receiveFrame(body));
    ASSERT_TRUE(splitReply(body).payload.at(0) == 1u) << splitReply(body).header.text;
  }
  std::string line;
  while (m_Server.readLine(line, 0.2))
    ;

  Testing::LogCapture log;
  requestLevel();
  ASSERT_TRUE(frameUntil([] { return VTMasterserverConnection::isLoadingDataReady(); }, 0.02f));
  EXPECT_TRUE(VTMasterserverConnection::applyLoadingData());
  EXPECT_EQ(log.count("Received revenge enemy that killed player 2.", 8), 1u) << "the enemy that killed player 2 comes back";
  ASSERT_TRUE(PlayerCorpses::hasRecord());
  EXPECT_EQ(PlayerCorpses::getRecord().ownerId, kOther);
  EXPECT_EQ(PlayerCorpses::getRecord().position, death.playerPosition);
  ASSERT_TRUE(PlayerBanners::isRemoteBannerAvailable());
  EXPECT_EQ(PlayerBanners::getRemoteBanner().playerId, kOther);
  EXPECT_EQ(PlayerBanners::getRemoteBanner().position, banner.position);
  size_t received = 0u;
  for (int32_t i = 0; i < PlayerMessages::kReceivedSlotCount; ++i)
  {
    const OnlinePlayerMessageSlot& slot = PlayerMessages::ms_Records[static_cast<size_t>(PlayerMessages::kReceivedSlotFirst + i)];
    if (slot.valid && slot.authorId == kOther && slot.textId == 0x1234u)
      ++received;
  }
  EXPECT_EQ(received, 1u) << "the other player's message is among the level's received messages";
}
} // namespace
#endif
