// The master-server client in a running game: the requests it hands the engine's connection,
// which replies it takes (pending, current epoch, well formed), the level cycle's choice
// between online and offline data, the respawn limiter and the tick's timers, player names and
// the notices of the per-frame update.
#include "VTMasterserverTestSupport.h"
#include "VTGameStates.h"
#include "VTTestWorld.h"

#include "TesselCoreLevel.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCorePlatformContext.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>

namespace
{
using namespace Vantrel;
using Tessel::Core::PlatformContext;
using Tessel::Foundation::Name32;
using Tessel::Networking::MasterserverConnection;
using Testing::MasterserverRequestLog;

const Name32 kHarbourLevel("harbour");

// The main level by name, made when the game has no level of that name yet.
void setMainLevel(Name32 p_Name)
{
  // Levels stay in the manager from one test to the next, so a level is created the first time its
  // name is used and found again afterwards.
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  if (levels->getLevelByName(p_Name) == nullptr)
    levels->createLevel(p_Name);
  levels->setMainLevelName(p_Name);
}

// The client and the connection keep their state outside the fixture, and one world serves the
// whole suite. SetUp therefore brings both to a known point: harbour as the main level, nothing
// waiting, no queued names, online, and an empty request log.
class MasterserverClient : public ::testing::Test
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
    // The level change may ask for the level's data: settled below.
    setMainLevel(kHarbourLevel);
    // This has to follow the level change, which can itself start requests that would otherwise
    // count as waiting in the test.
    Testing::settleClient();
    // Ids an earlier test left queued are looked up and gone.
    VTMasterserverConnection::requestPlayerNames();
    // The log must exist before the tick below, because deliverPlaythrough takes the request
    // number from it.
    m_Log = std::make_unique<MasterserverRequestLog>();
    MasterserverConnection::setState(MasterserverConnection::StateOnline);
    // The playthrough request the tick makes on connecting is out of the way.
    VTMasterserverConnection::onTick(0.0f);
    deliverPlaythrough(currentEpoch());
    // Cleared last, so the counts in a test start at 0 and leave out the playthrough request made
    // on connecting.
    m_Log->requests.clear();
  }
  void TearDown() override
  {
    m_Log.reset();
    Testing::settleClient();
  }

  static uint16_t currentEpoch() { return Testing::currentEpoch(); }
  // A reply is matched to its request by number, and this finds the number of the latest request
  // of the type. The result is 0 when the log holds none.
  uint16_t numberOf(uint8_t p_Type) const
  {
    const Testing::RecordedRequest* request = m_Log->last(p_Type);
    return request != nullptr ? request->requestNumber : 0u;
  }
  bool deliverPlaythrough(uint16_t p_Epoch)
  {
    return Testing::deliverReply(OnlinePlaythroughReply{kPacketPlaythroughData, true, {}, {}}, kPacketPlaythroughData,
                                 numberOf(kPacketPlaythroughData), p_Epoch);
  }
  // The stream is local, so the file is complete and closed when the function returns. Each call
  // replaces the whole table, so a test has to write every name it wants found.
  void writeNameTable(const char* p_Json)
  {
    std::ofstream file(std::string(Tessel::Core::Application::getUserDirectory().c_str()) + "/" + PlatformContext::kPlayerNameFile);
    file << p_Json;
  }

  static VantrelTest::TestWorld* ms_World;
  std::unique_ptr<MasterserverRequestLog> m_Log;
};
VantrelTest::TestWorld* MasterserverClient::ms_World = nullptr;

OnlineLevelReply0 levelReply0(bool p_Status)
{
  OnlineLevelReply0 reply;
  reply.status = p_Status;
  return reply;
}

// One row per kind of request: each is sent through its public function, then the recorded packet
// is compared field by field. The last part repeats a request offline, where the call has to
// return false and leave the connection's buffer as it was.
TEST_F(MasterserverClient, EveryRequestCarriesBothHeadersAndItsDescription)
{
  OnlinePlayerMessageSlot message;
  OnlineBannerRecord banner;
  const struct
  {
    uint8_t type;
    const char* description;
    std::function<bool()> send;
    // The size of the body without the two headers, so the requests that carry nothing but headers
    // expect 0. The sums show the fields: the level request has 4 bytes of level hash and 1 of
    // story phase, 5 in all.
    size_t payloadSize;
  } cases[] = {
      {kPacketAddPlayerMessage, "Add player message", [&] { return VTMasterserverConnection::sendPlayerMessage(message); },
       4u + 1u + 12u + 16u + 4u + 3u + 2u},
      {kPacketRatePlayerMessage, "Rate player message #12",
       [] { return VTMasterserverConnection::sendPlayerMessageRating(12, true, 3u); }, 4u + 1u + 1u},
      {kPacketPlayerDeathAvenged, "Player death avenged", [] { return VTMasterserverConnection::sendPlayerDeathAvenged(7, 1u); },
       4u + 1u},
      {kPacketBannerTouched, "Touched player banner", [&] { return VTMasterserverConnection::sendBannerTouched(banner); }, 4u + 1u},
      {kPacketGameplayData, "Request gameplay data", [] { return VTMasterserverConnection::requestGameplayData(); }, 0u},
      {kPacketPlaythroughData, "Request playthrough data", [] { return VTMasterserverConnection::requestPlaythroughData(); }, 0u},
      {kPacketLevelData1, "Request type 1 for level 'harbour'",
       [] { return VTMasterserverConnection::sendLevelRequest1Packet(kHarbourLevel, 2u); }, 4u + 1u},
  };
  // The comparison is strict and runs across rows, so the numbers have to rise over all types
  // together, not within each type. Starting from 0 it also rules out 0 as the first number.
  uint16_t previous = 0u;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.description);
    ASSERT_TRUE(c.send());
    const Testing::RecordedRequest* request = m_Log->last(c.type);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->description, c.description);
    EXPECT_EQ(request->plainLeadByte, 0x56u);
    EXPECT_EQ(request->plainCode, 1u);
    EXPECT_EQ(request->playerId, PlatformContext::getPlayerID());
    EXPECT_EQ(request->cryptLeadByte, 0x43u);
    EXPECT_EQ(request->cryptType, c.type);
    EXPECT_EQ(request->epoch, currentEpoch());
    EXPECT_GT(request->requestNumber, previous) << "request numbers count up on the connection";
    previous = request->requestNumber;
    EXPECT_EQ(request->payload.size(), c.payloadSize);
  }
  // Offline nothing is prepared, written or sent.
  m_Log.reset();
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  // With the log gone, the connection's own buffer is the evidence that nothing was prepared.
  const uint32_t buffered = MasterserverConnection::countBufferedRequests();
  EXPECT_FALSE(VTMasterserverConnection::requestGameplayData());
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), buffered);
}

// One call sends three requests, one for each part of the level data. The second call returns true
// like the first, yet every type stays at a count of 1: true means that the data is on its way,
// not that a packet was sent now.
TEST_F(MasterserverClient, LevelDataGoesOutOnceUntilItsRepliesArrive)
{
  ASSERT_TRUE(VTMasterserverConnection::requestLevelData(kHarbourLevel, 3u, false, glm::vec3(0.0f), nullptr, false, false));
  ASSERT_TRUE(VTMasterserverConnection::requestLevelData(kHarbourLevel, 3u, false, glm::vec3(0.0f), nullptr, false, false))
      << "a waiting request counts as sent";
  for (uint8_t type : {kPacketLevelData0, kPacketLevelData1, kPacketLevelData2})
  {
    ASSERT_EQ(m_Log->count(type), 1u) << int(type);
    // The level's hash and the phase in the byte at offset 4 are common to all three bodies. The
    // byte at offset 5 belongs to the first type and says whether a death report follows.
    EXPECT_EQ(m_Log->last(type)->level(), kHarbourLevel.getHash());
    EXPECT_EQ(m_Log->last(type)->at<uint8_t>(4u), 3u) << "the story phase";
  }
  EXPECT_EQ(m_Log->last(kPacketLevelData0)->at<uint8_t>(5u), 0u) << "no death report";
  EXPECT_FALSE(VTMasterserverConnection::isLoadingDataReady()) << "the loading screen waits";
}

// Each level-cycle reply is taken only while its request waits, for the current epoch, and
// when it reads in full; whether its request still counts as waiting is what the next
// request of that type (or the loading wait) shows.
TEST_F(MasterserverClient, RepliesAreTakenOnlyWhenPendingCurrentAndWellFormed)
{
  // What one packet type needs for the table: how to send it, how to answer it with a chosen
  // number, epoch and length, and how to find out whether the client still waits. For the level
  // types the last one sends a request itself, so it has to be the final step of a round.
  struct Type
  {
    uint8_t type;
    std::function<void()> request;
    std::function<bool(uint16_t, uint16_t, uint32_t)> reply;
    std::function<bool()> stillPending;
  };
  // Builds the check for one level type. It tries to send the request again and compares the log:
  // if the count was 2 and stays 2, the client held the request back because one is still waiting;
  // if it becomes 3, nothing was waiting. The type is captured by value, since the inner function
  // outlives this call.
  auto levelRequest = [this](uint8_t p_Type) {
    return [this, p_Type] {
      const size_t before = m_Log->count(p_Type);
      if (p_Type == kPacketLevelData0)
        VTMasterserverConnection::sendLevelRequest0Packet(kHarbourLevel, 0u, nullptr);
      else if (p_Type == kPacketLevelData1)
        VTMasterserverConnection::sendLevelRequest1Packet(kHarbourLevel, 0u);
      else
        VTMasterserverConnection::sendLevelRequest2Packet(kHarbourLevel, 0u);
      return m_Log->count(p_Type) == before;
    };
  };
  const Type types[] = {
      {kPacketLevelData0, [] { VTMasterserverConnection::sendLevelRequest0Packet(kHarbourLevel, 0u, nullptr); },
       [](uint16_t n, uint16_t e, uint32_t cut) { return Testing::deliverReply(levelReply0(true), kPacketLevelData0, n, e, cut); },
       levelRequest(kPacketLevelData0)},
      {kPacketLevelData1, [] { VTMasterserverConnection::sendLevelRequest1Packet(kHarbourLevel, 0u); },
       [](uint16_t n, uint16_t e, uint32_t cut) {
         OnlineLevelReply1 reply;
         reply.status = true;
         reply.corpse.gear.gearValue = -1;
         return Testing::deliverReply(reply, kPacketLevelData1, n, e, cut);
       },
       levelRequest(kPacketLevelData1)},
      {kPacketLevelData2, [] { VTMasterserverConnection::sendLevelRequest2Packet(kHarbourLevel, 0u); },
       [](uint16_t n, uint16_t e, uint32_t cut) {
         OnlineLevelReply2 reply;
         reply.status = true;
         return Testing::deliverReply(reply, kPacketLevelData2, n, e, cut);
       },
       levelRequest(kPacketLevelData2)},
      {kPacketPlaythroughData, [] { VTMasterserverConnection::requestPlaythroughData(); },
       [](uint16_t n, uint16_t e, uint32_t cut) {
         return Testing::deliverReply(OnlinePlaythroughReply{kPacketPlaythroughData, true, {}, {}}, kPacketPlaythroughData, n, e, cut);
       },
       [] { return !VTMasterserverConnection::isLoadingDataReady(); }},
  };
  // Two things are told apart: whether the connection drops the buffered request, and whether the
  // client still waits for the data. A stale reply settles the first but not the second, a
  // truncated one settles neither. The offset of 1 makes the epoch differ from the current one,
  // and a cut of 9 ends the reply too early, while ~0u leaves it whole.
  const struct
  {
    const char* label;
    bool requested;
    int epochOffset;
    uint32_t cut;
    bool removed;
    bool pendingAfter;
  } cases[] = {
      {"the current epoch's reply", true, 0, ~0u, true, false},
      {"a stale reply", true, 1, ~0u, true, true},
      {"a truncated reply", true, 0, 9u, false, true},
      {"a reply nobody waits for", false, 0, ~0u, false, false},
  };
  for (const Type& t : types)
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(std::string(c.label) + ", type " + std::to_string(t.type));
      // Each round starts from a settled client, because the round before may have left a request
      // waiting, be it through a refused reply or through the check at its end.
      Testing::settleClient();
      MasterserverConnection::setState(MasterserverConnection::StateOnline);
      // Another request on its way keeps the loading wait meaningful.
      VTMasterserverConnection::requestGameplayData();
      if (c.requested)
        t.request();
      // Counted after both requests have gone out, so the reply is the one thing that can change
      // the number.
      const uint32_t buffered = MasterserverConnection::countBufferedRequests();
      const uint16_t epoch = static_cast<uint16_t>(currentEpoch() + c.epochOffset);
      // True in every row, even for replies that are refused: the result says that the type is
      // known to the client. The unknown type 99 after the loops is the counterpart and gives
      // false.
      EXPECT_TRUE(t.reply(numberOf(t.type), epoch, c.cut));
      EXPECT_EQ(MasterserverConnection::countBufferedRequests(), buffered - (c.removed ? 1u : 0u));
      EXPECT_EQ(t.stillPending(), c.pendingAfter);
    }
  }
  EXPECT_FALSE(Testing::deliverReply(levelReply0(true), 99u, 1u, currentEpoch())) << "an unknown type is not handled";
}

// A reply with status false is handled, yet its request stays in the connection's buffer. It is
// the time-out that clears it, and the log line then names the packet type.
TEST_F(MasterserverClient, ARefusedReplyStaysBufferedUntilItTimesOut)
{
  VTMasterserverConnection::sendLevelRequest0Packet(kHarbourLevel, 0u, nullptr);
  const uint32_t buffered = MasterserverConnection::countBufferedRequests();
  EXPECT_TRUE(Testing::deliverReply(levelReply0(false), kPacketLevelData0, numberOf(kPacketLevelData0), currentEpoch()));
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), buffered);
  Testing::LogCapture log;
  // A single tick as long as the time-out is enough to make the request expire.
  MasterserverConnection::tick(MasterserverConnection::getRequestTimeout());
  EXPECT_EQ(MasterserverConnection::countBufferedRequests(), 0u);
  EXPECT_TRUE(log.contains("(type 50 #"));
  EXPECT_TRUE(log.contains("dropped after"));
}

// The result tells online from offline, not complete from incomplete: with a reply missing the
// load still returns true and writes one line about the fallback. Offline it returns false without
// that line.
TEST_F(MasterserverClient, TheLevelLoadUsesOnlineDataOrFallsBack)
{
  const struct
  {
    const char* label;
    bool online;
    bool pending;
    bool result;
    size_t fallbackLines;
  } cases[] = {
      {"online, everything arrived", true, false, true, 0u},
      {"online, a reply still missing", true, true, true, 1u},
      {"offline", false, true, false, 0u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Testing::settleClient();
    MasterserverConnection::setState(c.online ? MasterserverConnection::StateOnline : MasterserverConnection::StateOffline);
    if (c.pending)
      VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
    Testing::LogCapture log;
    EXPECT_EQ(VTMasterserverConnection::applyLoadingData(), c.result);
    EXPECT_EQ(log.count("Offline data was used before the connection timed out (level load).", 2), c.fallbackLines);
    EXPECT_TRUE(VTMasterserverConnection::isLoadingDataReady());
    // The fallback gave the requests up: the next level asks again.
    m_Log->requests.clear();
    MasterserverConnection::setState(MasterserverConnection::StateOnline);
    VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
    EXPECT_EQ(m_Log->count(kPacketLevelData0), 1u);
  }
}

// The limiter's clock is moved by hand. A request inside the 30 seconds returns true without
// sending, so the log's count, not the result, shows what really happened.
TEST_F(MasterserverClient, RespawnDataIsLimitedToOneRequestIn30PlaySeconds)
{
  // The limiter outlives a test, so 30 seconds pass first to make sure that the first request is
  // let through.
  Testing::advanceClientTimers(30.0f);
  ASSERT_TRUE(VTMasterserverConnection::requestEnemyRespawnData(kHarbourLevel, 1u));
  ASSERT_EQ(m_Log->count(kPacketEnemyRespawnData), 1u);
  Testing::advanceClientTimers(29.0f);
  EXPECT_TRUE(VTMasterserverConnection::requestEnemyRespawnData(kHarbourLevel, 1u)) << "throttled counts as sent";
  EXPECT_EQ(m_Log->count(kPacketEnemyRespawnData), 1u);
  // Seconds in the two levels that are no gameplay levels do not count.
  for (uint32_t level : {0x687aa501u, 0x6a5b2565u})
  {
    // Both levels are given by the hash of their name. 29 seconds have been counted so far; if
    // even one of these 200 counted, the limit would be passed and the next request would go out.
    setMainLevel(Name32(level));
    Testing::advanceClientTimers(200.0f);
    EXPECT_TRUE(VTMasterserverConnection::requestEnemyRespawnData(kHarbourLevel, 1u));
    EXPECT_EQ(m_Log->count(kPacketEnemyRespawnData), 1u) << level;
  }
  EXPECT_EQ(m_Log->count(kPacketGameplayData), 0u) << "no gameplay data outside gameplay levels";
  setMainLevel(kHarbourLevel);
  // Back in a gameplay level the clock goes on from 29, and 30 more seconds take it past the
  // limit.
  Testing::advanceClientTimers(30.0f);
  EXPECT_TRUE(VTMasterserverConnection::requestEnemyRespawnData(kHarbourLevel, 1u));
  EXPECT_EQ(m_Log->count(kPacketEnemyRespawnData), 2u);

  // The reset data waits for the reply while it is on its way, then takes it.
  Testing::LogCapture log;
  // No reply is delivered in this test. The first call finds the request open, logs that and gives
  // it up, so the second has nothing left to wait for and succeeds.
  EXPECT_FALSE(VTMasterserverConnection::applyResetData());
  EXPECT_EQ(log.count("Online data (enemy respawn) was not updated because it was not received fast enough.", 2), 1u);
  EXPECT_TRUE(VTMasterserverConnection::applyResetData()) << "nothing requested any more";
}

// The first half covers the playthrough request, which follows the change to online and the change
// of epoch. The second half covers the gameplay request, which follows a timer.
TEST_F(MasterserverClient, TheTickAsksForPlaythroughDataOnConnectAndNewEpochsAndGameplayDataEvery180Seconds)
{
  // SetUp leaves the client online and already ticked. Going back through offline and connecting
  // makes the next online tick a new connection; neither of the two states may send the request.
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  VTMasterserverConnection::onTick(0.0f);
  MasterserverConnection::setState(MasterserverConnection::StateConnecting);
  VTMasterserverConnection::onTick(0.0f);
  EXPECT_EQ(m_Log->count(kPacketPlaythroughData), 0u);
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  VTMasterserverConnection::onTick(0.0f);
  VTMasterserverConnection::onTick(0.0f);
  EXPECT_EQ(m_Log->count(kPacketPlaythroughData), 1u) << "once on connecting";
  ms_World->module->regenerateEpoch();
  VTMasterserverConnection::onTick(0.0f);
  EXPECT_EQ(m_Log->count(kPacketPlaythroughData), 2u) << "again for the new epoch";
  EXPECT_EQ(m_Log->last(kPacketPlaythroughData)->epoch, currentEpoch());

  VTMasterserverConnection::applyLoadingData();
  m_Log->requests.clear();
  // 180 ticks of one second reach the limit exactly and must not send yet. The half second after
  // them makes 180.5 and does.
  for (int second = 0; second < 180; ++second)
    VTMasterserverConnection::onTick(1.0f);
  EXPECT_EQ(m_Log->count(kPacketGameplayData), 0u);
  VTMasterserverConnection::onTick(0.5f);
  EXPECT_EQ(m_Log->count(kPacketGameplayData), 1u);
  // 181 seconds pass the limit once more. The first gameplay request was not answered, so the
  // timer does not depend on a reply.
  for (int second = 0; second < 181; ++second)
    VTMasterserverConnection::onTick(1.0f);
  EXPECT_EQ(m_Log->count(kPacketGameplayData), 2u);
}

// The replies arrive one at a time and the name is checked after each, so the look-up is pinned to
// the third. The respawn reply stands outside this count and starts a look-up by itself.
TEST_F(MasterserverClient, PlayerNamesAreLookedUpOnceTheLastLevelReplyIsIn)
{
  // 42 and 43 have names and 44 is left out on purpose, for the failed look-up further down.
  writeNameTable(R"({"names": {"42": "Ada", "43": "Bert"}})");
  VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
  VTMasterserverConnection::addPlayerNameRequest(42u);
  VTMasterserverConnection::addPlayerNameRequest(42u);
  EXPECT_TRUE(Testing::deliverReply(levelReply0(true), kPacketLevelData0, numberOf(kPacketLevelData0), currentEpoch()));
  EXPECT_TRUE(PlatformContext::getPlayerNameFromLUT(42u).empty()) << "two level replies still to come";
  OnlineLevelReply1 reply1;
  reply1.status = true;
  reply1.corpse.gear.gearValue = -1;
  EXPECT_TRUE(Testing::deliverReply(reply1, kPacketLevelData1, numberOf(kPacketLevelData1), currentEpoch()));
  EXPECT_TRUE(PlatformContext::getPlayerNameFromLUT(42u).empty());
  OnlineLevelReply2 reply2;
  reply2.status = true;
  EXPECT_TRUE(Testing::deliverReply(reply2, kPacketLevelData2, numberOf(kPacketLevelData2), currentEpoch()));
  EXPECT_EQ(PlatformContext::getPlayerNameFromLUT(42u), "Ada");

  // The respawn reply always looks its names up; an id the table lacks is reported.
  Testing::advanceClientTimers(30.0f);
  VTMasterserverConnection::requestEnemyRespawnData(kHarbourLevel, 0u);
  VTMasterserverConnection::addPlayerNameRequest(43u);
  VTMasterserverConnection::addPlayerNameRequest(44u);
  Testing::LogCapture log;
  OnlineEnemyRespawnReply respawn;
  respawn.status = true;
  EXPECT_TRUE(Testing::deliverReply(respawn, kPacketEnemyRespawnData, numberOf(kPacketEnemyRespawnData), currentEpoch()));
  EXPECT_EQ(PlatformContext::getPlayerNameFromLUT(43u), "Bert");
  // One missing id does not spoil the look-up: 43 gets its name although 44 is reported.
  EXPECT_EQ(log.count("Could not retrieve (all) player names.", 2), 1u);
  // A new level starts with an empty name table.
  VTMasterserverConnection::applyLoadingData();
  VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
  EXPECT_TRUE(PlatformContext::getPlayerNameFromLUT(42u).empty());
}

// The queue is filled to its limit and then past it. The complaint in the log is the sign of a
// dropped id, and the table holds just the hundredth id, to prove that this one was still queued.
TEST_F(MasterserverClient, AtMost100PlayerIdsWaitForTheirNames)
{
  writeNameTable(R"({"names": {"1099": "Last"}})");
  Testing::LogCapture log;
  // Adds 99 ids, 1000 to 1098. The repeated 1000 after the loop leaves the count at 99, so 1099
  // still fits as the hundredth.
  for (uint64_t id = 1000u; id < 1099u; ++id)
    VTMasterserverConnection::addPlayerNameRequest(id);
  VTMasterserverConnection::addPlayerNameRequest(1000u);
  EXPECT_EQ(log.count("Too many player names requested.", 1), 0u) << "a queued id is not queued again";
  VTMasterserverConnection::addPlayerNameRequest(1099u);
  EXPECT_EQ(log.count("Too many player names requested.", 1), 0u) << "the hundredth";
  // 1000 is already queued but is complained about all the same, so a full queue is noticed before
  // a duplicate. With 2000 that makes two complaints.
  VTMasterserverConnection::addPlayerNameRequest(1000u);
  VTMasterserverConnection::addPlayerNameRequest(2000u);
  EXPECT_EQ(log.count("Too many player names requested.", 1), 2u) << "full: even a queued id is dropped";
  VTMasterserverConnection::requestPlayerNames();
  EXPECT_EQ(PlatformContext::getPlayerNameFromLUT(1099u), "Last");
  VTMasterserverConnection::addPlayerNameRequest(2000u);
  EXPECT_EQ(log.count("Too many player names requested.", 1), 2u) << "the look-up emptied the queue";
  // The id 2000 is still waiting; this look-up takes it out of the queue, which outlives the test.
  VTMasterserverConnection::requestPlayerNames();
}

// The client remembers how many events it has told, and the server's counter is compared with
// that. Going from 2 to 5 gives one notice for all three new events and moves the count to 5.
TEST_F(MasterserverClient, ServerEventsAreToldOnceAndTheCountIsKept)
{
  // A notice an earlier game of this process told may still be cooling down: fifteen minutes at most.
  VTMasterserverConnection::update(15.0f * 60.0f);
  VTMasterserverConnection::setNotifiedEventCount(2u);
  VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
  OnlineLevelReply0 reply0 = levelReply0(true);
  reply0.counters.eventCount = 5u;
  Testing::deliverReply(reply0, kPacketLevelData0, numberOf(kPacketLevelData0), currentEpoch());
  OnlineLevelReply1 reply1;
  reply1.status = true;
  reply1.corpse.gear.gearValue = -1;
  Testing::deliverReply(reply1, kPacketLevelData1, numberOf(kPacketLevelData1), currentEpoch());
  Testing::deliverReply(OnlineLevelReply2{kPacketLevelData2, true, {}, {}}, kPacketLevelData2, numberOf(kPacketLevelData2), currentEpoch());
  const size_t before = ms_World->module->getNotifications().size();
  // All three level replies have been delivered by now, so the load uses the server's counter
  // instead of falling back.
  ASSERT_TRUE(VTMasterserverConnection::applyLoadingData());
  EXPECT_EQ(VTMasterserverConnection::getNotifiedEventCount(), 5u);
  EXPECT_EQ(ms_World->module->getNotifications().size(), before + 1u);
  // A later event waits for the notice's cooldown.
  reply0.counters.eventCount = 6u;
  VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
  Testing::deliverReply(reply0, kPacketLevelData0, numberOf(kPacketLevelData0), currentEpoch());
  // The notice is asked for directly, without a level load. The count has to stay at 5, because
  // event 6 has not been told while the cool-down runs.
  VTMasterserverConnection::showServerEventNotice();
  EXPECT_EQ(VTMasterserverConnection::getNotifiedEventCount(), 5u);
}

// The connection's state is set by hand and update is called as the frame would call it. The
// notices are counted as a running total, so each expected number includes those from the steps
// before.
TEST_F(MasterserverClient, TheFrameShowsConnectionNoticesAndFailuresOutsideTheMenuLevel)
{
  auto notices = [] { return ms_World->module->getNotifications().size(); };
  auto connectingShown = [] {
    const auto& entries = ms_World->module->getNotifications().getEntries();
    const Tessel::Foundation::String text = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(0x163274dbu));
    for (const auto& entry : entries)
      if (entry.text == text)
        return true;
    return false;
  };
  // The world is shared by the suite, so notices from earlier tests are removed before counting
  // starts.
  ms_World->module->clearNotifications();
  MasterserverConnection::setState(MasterserverConnection::StateConnecting);
  VTMasterserverConnection::update(0.1f);
  // The second frame in the same state must add nothing: the notice belongs to the change of
  // state, not to the state.
  VTMasterserverConnection::update(0.1f);
  EXPECT_EQ(notices(), 1u) << "the connecting notice, once";
  EXPECT_TRUE(connectingShown());
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  VTMasterserverConnection::update(0.1f);
  EXPECT_EQ(notices(), 1u) << "going offline shows no connected notice";
  MasterserverConnection::setState(MasterserverConnection::StateConnecting);
  VTMasterserverConnection::update(0.1f);
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  VTMasterserverConnection::update(0.1f);
  // The one from before, one for connecting again and one for being connected make three.
  EXPECT_EQ(notices(), 3u) << "connecting again, then connected";

  const struct
  {
    const char* label;
    uint32_t level;
    bool shown;
  } cases[] = {{"in play", kHarbourLevel.getHash(), true}, {"in the menu level", 0x2d101d29u, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    setMainLevel(Name32(c.level));
    // An empty box is shown first to overwrite the one shown last. Otherwise a box left from an
    // earlier row could pass for the failure box.
    Tessel::UI3D::MessageBoxGameState::show(Tessel::UI3D::MessageBoxDesc());
    MasterserverConnection::setFailureStringID(MasterserverConnection::kFailureLostText);
    VTMasterserverConnection::update(0.1f);
    // In play the failure is shown and its id is used up. In the menu level the id stays valid and
    // no box appears, which is why the row ends by resetting it.
    EXPECT_EQ(MasterserverConnection::getFailureStringID().valid(), !c.shown) << "the menu shows it there";
    EXPECT_EQ(Tessel::UI3D::MessageBoxGameState::getShownDesc().messageTextId == Name32(0xeea7db5au), c.shown);
    MasterserverConnection::resetFailureStringID();
  }
  setMainLevel(kHarbourLevel);

  // Content hidden for a missing name: one box until the menu resets the notice.
  auto hiddenBoxes = [] {
    // The same trick as above: an empty box replaces the last one, so the result is true only if
    // this very update shows the hidden-content box.
    Tessel::UI3D::MessageBoxGameState::show(Tessel::UI3D::MessageBoxDesc());
    VTMasterserverConnection::update(0.1f);
    return Tessel::UI3D::MessageBoxGameState::getShownDesc().messageTextId == Name32(0x594ec5ebu);
  };
  VTMasterserverConnection::reportHiddenContent();
  EXPECT_TRUE(hiddenBoxes());
  VTMasterserverConnection::reportHiddenContent();
  EXPECT_FALSE(hiddenBoxes());
  VTMasterserverConnection::resetHiddenContentNotice();
  VTMasterserverConnection::reportHiddenContent();
  EXPECT_TRUE(hiddenBoxes());
  // The notice has been used up again by the last check; resetting it keeps that from reaching
  // later tests.
  VTMasterserverConnection::resetHiddenContentNotice();
}
} // namespace

namespace
{
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Ptr;

// Makes a possible killer. Without stats the object has no such component at all, which the report
// treats differently from stats that carry a flag.
Ptr<GameObject> character(const char* p_Name, bool p_Stats, uint32_t p_StatsFlags = 0u)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  if (p_Stats)
  {
    auto* stats = new CharacterStatsComponent();
    stats->setStatsFlags(p_StatsFlags);
    object->addComponent(Ptr<Tessel::Core::GameObjectComponent>(stats));
  }
  return object;
}

// The death report of request 50 behind the level, the phase and its flag: two positions,
// then killer name, archetype, last skill, creator, character level, look, gear, experience,
// stamina, mana and the flag byte.
constexpr size_t kKillerName = 30u;
// Offsets count from the start of the body. Level and phase take 5 bytes and the flag is at 5, so
// the two positions of 12 bytes start at 6 and 18 and the killer's name at 30. Name, archetype and
// last skill fill the next 12 bytes, which puts the creator at 42.
constexpr size_t kKillerCreator = 42u;
constexpr size_t kExperience = 116u;
// This is the last byte of the body, so a request with a report is 137 bytes long.
constexpr size_t kReportFlags = 136u;

// Each row names a killer and the hashes and the flag expected for it. A killer counts if it has
// stats that do not exempt it, and the player as his own killer is replaced by whatever last
// affected him.
TEST_F(MasterserverClient, TheDeathReportNamesTheKillerAndWhetherItCounts)
{
  GameObject* player = ms_World->module->getPlayer();
  ASSERT_NE(player, nullptr);
  auto* playerStats = player->findComponent<CharacterStatsComponent>();
  ASSERT_NE(playerStats, nullptr);
  playerStats->setCurrentExperience(250.0f);
  Ptr<GameObject> spawner = character("spawner_online", false);
  Ptr<GameObject> spawned = character("spawned_enemy", true);
  // The report carries the name of the creator, here the spawner. Killers without a creator are
  // expected to send 0.
  spawned->setCreator(spawner.get());
  Ptr<GameObject> exempt = character("exempt_enemy", true, 0x100000u);
  Ptr<GameObject> prop = character("falling_crate", false);
  Ptr<GameObject> fire = character("fire_trap", true);
  playerStats->_setLastElementalAffector(fire.get());
  const struct
  {
    const char* label;
    GameObject* killer;
    uint32_t name;
    uint32_t creator;
    bool counts;
  } cases[] = {
      {"a spawned enemy", spawned.get(), Name32("spawned_enemy").getHash(), Name32("spawner_online").getHash(), true},
      {"a killer whose stats exempt it", exempt.get(), Name32("exempt_enemy").getHash(), 0u, false},
      {"a killer without stats", prop.get(), Name32("falling_crate").getHash(), 0u, false},
      {"the player himself: his last elemental affector", player, Name32("fire_trap").getHash(), 0u, true},
      {"no killer", nullptr, 0u, 0u, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    // A level request that still waits counts as sent, so without settling the second row would
    // find no new packet in the log.
    Testing::settleClient();
    MasterserverConnection::setState(MasterserverConnection::StateOnline);
    m_Log->requests.clear();
    ASSERT_TRUE(VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, true, glm::vec3(1.0f, 2.0f, 3.0f), c.killer, true, false));
    const Testing::RecordedRequest* request = m_Log->last(kPacketLevelData0);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->payload.size(), kReportFlags + 1u);
    EXPECT_EQ(request->at<uint8_t>(5u), 1u);
    EXPECT_EQ(request->at<float>(18u), 1.0f) << "the report position";
    EXPECT_EQ(request->at<uint32_t>(kKillerName), c.name);
    EXPECT_EQ(request->at<uint32_t>(kKillerCreator), c.creator);
    EXPECT_EQ(request->at<float>(kExperience), 250.0f) << "the ghost holds nothing: the player's experience";
    // The lowest bit says that the death counts and the next one that it was near. Nearness is the
    // same in all rows, so the byte is 3 for a death that counts and 2 for one that does not.
    EXPECT_EQ(request->at<uint8_t>(kReportFlags), uint8_t((c.counts ? 1u : 0u) | 2u)) << "counts, near";
    EXPECT_EQ(m_Log->count(kPacketLevelData1), 1u);
    EXPECT_EQ(m_Log->last(kPacketLevelData1)->payload.size(), 5u) << "the other two carry level and phase only";
  }
  // The player belongs to the shared world and outlives the trap made in this test, so the pointer
  // to it is taken back.
  playerStats->_setLastElementalAffector(nullptr);
}
} // namespace

namespace
{
// The loading screen may close when no level data is waiting, which holds at first because SetUp
// left nothing open. The request closes that door; going offline opens it again although no reply
// has come.
TEST_F(MasterserverClient, TheLoadingScreenStaysUntilTheLevelDataIsIn)
{
  auto* manager = Tessel::Core::GameStateManager::getInstance();
  auto* loading = dynamic_cast<Vantrel::LevelLoadingGameState*>(manager->getGameStateByName(Name32("LevelLoading")));
  ASSERT_NE(loading, nullptr);
  EXPECT_TRUE(loading->isReadyForDeactivation());
  VTMasterserverConnection::requestLevelData(kHarbourLevel, 0u, false, glm::vec3(0.0f), nullptr, false, false);
  EXPECT_FALSE(loading->isReadyForDeactivation());
  // A lost connection gives the wait up at once.
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  EXPECT_TRUE(loading->isReadyForDeactivation());
}
} // namespace

namespace
{
// Values are set through the settings, by alias, and read back from the connection, which shows
// that the two are tied together.
TEST_F(MasterserverClient, TheConnectionsSettingsAreTheGamesSettings)
{
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstance();
  Tessel::Core::Setting* timeout = settings->getSettingByAlias(Name32("masterserver_request_timeout"));
  Tessel::Core::Setting* debugView = settings->getSettingByAlias(Name32("masterserver_debug_view"));
  ASSERT_NE(timeout, nullptr);
  ASSERT_NE(debugView, nullptr);
  EXPECT_EQ(MasterserverConnection::getRequestTimeout(), 10.0f) << "the default";
  const struct
  {
    const char* text;
    float seconds;
  } cases[] = {{"3", 3.0f}, {"0", 10.0f}, {"-5", 10.0f}, {"10", 10.0f}};
  // The order of the rows matters. After "3" the time-out is 3, so the 10 expected for "0" and
  // "-5" proves a return to the default rather than a kept value. The last row leaves the default
  // in place for later tests.
  for (const auto& c : cases)
  {
    timeout->set(c.text, true);
    EXPECT_EQ(MasterserverConnection::getRequestTimeout(), c.seconds) << c.text << ": a time-out above 0, else the default";
  }
  debugView->set("true", true);
  EXPECT_TRUE(MasterserverConnection::getDebugViewEnabled());
  debugView->set("false", true);
  EXPECT_FALSE(MasterserverConnection::getDebugViewEnabled());
}
} // namespace
