// The master server's answers, request by request, through its handler and store: what one
// player sends, another receives by level, story phase and player id; counts follow finds,
// shows, likes and kills; a request that cannot be read or names what does not exist is
// refused by type, number and field and changes nothing.
#include "VTMasterserverRequestHandler.h"
#include "VTMasterserverTestRequests.h"
#include "VTOnlineStatisticsRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Vantrel;
using namespace Vantrel::Masterserver;
using namespace Vantrel::MasterserverTest;

namespace
{
// Two levels and one phase are enough to show that level and phase each separate players' data on
// their own; tests use kPhase + 1 where they need a second phase.
constexpr uint32_t kLevel = 0x11223344u;
constexpr uint32_t kOtherLevel = 0x55667788u;
constexpr uint8_t kPhase = 2u;
constexpr uint16_t kEpoch = 0x1234u;
constexpr uint64_t kAlice = 1u;
// Eight different bytes, so an id assembled in the wrong byte order would come out as another
// player. In decimal it is 72623859790382856, the number the log lines are compared with.
constexpr uint64_t kBob = 0x0102030405060708ull;

// A new fixture object is made for each test, so every test starts with an empty store, request
// number 0 and no log line. The store is declared before the handler that works on it, so it is
// built first and destroyed last.
class MasterserverRequestHandler : public ::testing::Test
{
protected:
  // Passes the raw packet to the handler, checks whether it was accepted, with the log line as
  // failure text, and returns the reply split into header and payload. The log line is kept
  // because the reply does not contain it.
  Reply send(const Bytes& p_Request, bool p_Accepted = true)
  {
    const HandledRequest handled = m_Handler.handle(p_Request);
    EXPECT_EQ(handled.accepted, p_Accepted) << handled.logLine;
    m_LastLine = handled.logLine;
    return splitReply(handled.reply);
  }

  uint16_t m_Number = 0u;
  // Increments first, so the first request of a test has number 1. Tests that look for a number in
  // a text give it as a literal instead.
  uint16_t next() { return ++m_Number; }

  Store m_Store;
  RequestHandler m_Handler{m_Store, std::string()};
  std::string m_LastLine;
};

OnlineDeathReport deathBy(uint32_t p_Creator, bool p_KillerCounts)
{
  OnlineDeathReport report;
  // The player's position and the reported one differ in x, 10 against 9, so the corpse test can
  // tell that the corpse is put where the player was.
  report.playerPosition = glm::vec3(10.0f, 0.0f, -4.0f);
  report.reportPosition = glm::vec3(9.0f, 0.0f, -4.0f);
  report.killerName = 0xaau;
  report.killerCreator = p_Creator;
  report.killerCounts = p_KillerCounts;
  report.look.face = 6u;
  report.gear.weapon = 0x77u;
  report.gear.gearValue = 12;
  return report;
}
} // namespace

TEST_F(MasterserverRequestHandler, RepliesCarryTheRequestsTypeNumberAndEpochAndEachLineNamesThePlayer)
{
  const Reply reply = send(request(kPacketGameplayData, 7u, kBob, kEpoch));
  EXPECT_EQ(reply.header.type, kPacketGameplayData);
  EXPECT_EQ(reply.header.requestNumber, 7u);
  EXPECT_EQ(reply.header.epoch, kEpoch);
  EXPECT_TRUE(reply.header.text.empty());
  EXPECT_EQ(m_LastLine, "request 54 #7 player 72623859790382856: ok");
  const OnlineGameplayReply gameplay = readReplyPayload<OnlineGameplayReply>(reply);
  EXPECT_TRUE(gameplay.status);
  // An id of -1 stands for no banner. A player the store has never heard of still gets a proper
  // reply, with this in place of an error.
  EXPECT_EQ(gameplay.counters.bannerId, -1);
}

TEST_F(MasterserverRequestHandler, MessagesGoToOtherPlayersOfTheLevelAndPhaseNewestFirstAndCollectLikes)
{
  // Four messages from Alice, told apart by text id: 0x100 and 0x101 for the level and phase Bob
  // will ask for, 0x102 in another phase, 0x103 in another level. Only the first two may reach
  // him.
  const Reply added = send(messageRequest(next(), kAlice, kEpoch, newMessage(kLevel, kPhase, 0x100u)));
  OnlineStatusReply status = readReplyPayload(added, OnlineStatusReply(kPacketAddPlayerMessage));
  EXPECT_TRUE(status.status);
  EXPECT_TRUE(status.accepted);
  send(messageRequest(next(), kAlice, kEpoch, newMessage(kLevel, kPhase, 0x101u)));
  send(messageRequest(next(), kAlice, kEpoch, newMessage(kLevel, kPhase + 1u, 0x102u)));
  send(messageRequest(next(), kAlice, kEpoch, newMessage(kOtherLevel, kPhase, 0x103u)));

  // Bob sees Alice's two messages of the level and phase, the newer first.
  OnlineLevelReply0 bobs = readReplyPayload<OnlineLevelReply0>(send(levelRequest(kPacketLevelData0, next(), kBob, 9u, kLevel, kPhase)));
  ASSERT_TRUE(bobs.slots[0].valid);
  EXPECT_EQ(bobs.slots[0].textId, 0x101u);
  EXPECT_EQ(bobs.slots[1].textId, 0x100u);
  EXPECT_FALSE(bobs.slots[2].valid);
  EXPECT_EQ(bobs.slots[2].messageId, -1);
  EXPECT_EQ(bobs.slots[0].authorId, kAlice);
  EXPECT_EQ(bobs.slots[0].position, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(bobs.slots[0].words[1], 99u);
  EXPECT_EQ(bobs.slots[0].partB, 2u);
  EXPECT_EQ(bobs.slots[0].partC, 3u);
  EXPECT_TRUE(bobs.slots[0].flag0);
  EXPECT_FALSE(bobs.slots[0].flag1);
  EXPECT_FALSE(bobs.slots[0].rated);
  // Alice does not get her own messages back as another player's.
  const OnlineLevelReply0 alices =
      readReplyPayload<OnlineLevelReply0>(send(levelRequest(kPacketLevelData0, next(), kAlice, kEpoch, kLevel, kPhase)));
  EXPECT_FALSE(alices.slots[0].valid);

  // Bob likes the newer one: it shows as rated by him, and Alice's counters hold the like
  // and the event.
  const OnlinePlayerMessageSlot liked = bobs.slots[0];
  send(request(kPacketRatePlayerMessage, next(), kBob, 9u,
               [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineMessageRatingRequest{liked.messageId, true, liked.tag}); }));
  bobs = readReplyPayload<OnlineLevelReply0>(send(levelRequest(kPacketLevelData0, next(), kBob, 9u, kLevel, kPhase)));
  EXPECT_TRUE(bobs.slots[0].rated);
  EXPECT_TRUE(bobs.slots[0].ratingPositive);
  // The like and the baseline come apart here: within the epoch the message was written in, the
  // like counts as new, so the baseline is 0 and the difference of 1 is what Alice gained.
  OnlineGameplayReply counters = readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch)));
  EXPECT_EQ(counters.counters.messageLikes, 1u);
  EXPECT_EQ(counters.counters.messageLikesBaseline, 0u);
  EXPECT_EQ(counters.counters.eventCount, 1u);
  // In a later playthrough those likes are the baseline: they were rewarded before.
  counters = readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch + 1u)));
  EXPECT_EQ(counters.counters.messageLikes, 1u);
  EXPECT_EQ(counters.counters.messageLikesBaseline, 1u);
  // Liking again does not count twice; changing his mind takes the like back.
  send(request(kPacketRatePlayerMessage, next(), kBob, 9u,
               [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineMessageRatingRequest{liked.messageId, true, liked.tag}); }));
  send(request(kPacketRatePlayerMessage, next(), kBob, 9u,
               [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineMessageRatingRequest{liked.messageId, false, liked.tag}); }));
  counters = readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch)));
  EXPECT_EQ(counters.counters.messageLikes, 0u);
  // Taking the like back lowers messageLikes to 0 but leaves eventCount at 1. The event counter
  // does not go down again, and neither the repeated like nor the change of mind adds to it.
  EXPECT_EQ(counters.counters.eventCount, 1u);

  // The playthrough reply holds Alice's messages of the epoch, newest first, as her own.
  const OnlinePlaythroughReply own =
      readReplyPayload<OnlinePlaythroughReply>(send(request(kPacketPlaythroughData, next(), kAlice, kEpoch)));
  // Own messages come from all levels and phases together, which is why 0x103 from the other level
  // leads and 0x100 comes fourth. Each entry therefore has to carry its level.
  EXPECT_EQ(own.entries[0].textId, 0x103u);
  EXPECT_EQ(own.entries[0].levelName, kOtherLevel);
  EXPECT_EQ(own.entries[3].textId, 0x100u);
  EXPECT_TRUE(own.entries[3].flag1);
  EXPECT_FALSE(own.entries[4].valid);
  EXPECT_EQ(own.ownBanner.bannerId, -1);
  const OnlinePlaythroughReply later =
      readReplyPayload<OnlinePlaythroughReply>(send(request(kPacketPlaythroughData, next(), kAlice, kEpoch + 1u)));
  // The next epoch starts with no messages of its own, although the likes collected earlier still
  // showed up in its counters above.
  EXPECT_FALSE(later.entries[0].valid);
}

TEST_F(MasterserverRequestHandler, LevelRepliesShareTheNewestMessagesNineteenSeventeenAndFourteen)
{
  // Sixty messages are more than the 19 + 17 + 14 = 50 slots of the three replies together, so
  // every slot is filled. The text ids run from 1000 to 1059, which makes the order readable from
  // the ids.
  for (uint32_t i = 0u; i < 60u; ++i)
    send(messageRequest(next(), kAlice, kEpoch, newMessage(kLevel, kPhase, 1000u + i)));
  const OnlineLevelReply0 first =
      readReplyPayload<OnlineLevelReply0>(send(levelRequest(kPacketLevelData0, next(), kBob, kEpoch, kLevel, kPhase)));
  const OnlineLevelReply1 second =
      readReplyPayload<OnlineLevelReply1>(send(levelRequest(kPacketLevelData1, next(), kBob, kEpoch, kLevel, kPhase)));
  const OnlineLevelReply2 third =
      readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), kBob, kEpoch, kLevel, kPhase)));
  // The replies take consecutive stretches of one list sorted from the newest: 1059 to 1041, then
  // 1040 to 1024, then 1023 to 1010. The oldest ten, 1000 to 1009, are in none of them. A changed
  // slot count in one reply moves the start of the replies after it.
  EXPECT_EQ(first.slots[0].textId, 1059u);
  EXPECT_EQ(first.slots[18].textId, 1041u);
  EXPECT_EQ(second.slots[0].textId, 1040u);
  EXPECT_EQ(second.slots[16].textId, 1024u);
  EXPECT_EQ(third.slots[0].textId, 1023u);
  EXPECT_EQ(third.slots[13].textId, 1010u);
}

TEST_F(MasterserverRequestHandler, ABannerIsShownToOthersFoundOnceByEachAndRetiresWhenSpent)
{
  OnlineBannerRecord placed;
  placed.levelName = kLevel;
  placed.storyPhase = kPhase;
  placed.position = glm::vec3(5.0f, 1.0f, 5.0f);
  placed.placementName = 0x99u;
  placed.look.hair = 3u;
  placed.gear.weapon = 0x42u;
  const OnlineStatusReply status = readReplyPayload(
      send(request(kPacketBannerPlaced, next(), kAlice, kEpoch,
                   [&](WriteSerializer& p_W) { writeRecord(p_W, placed, eBannerForm::Placed); })),
      OnlineStatusReply(kPacketBannerPlaced));
  EXPECT_TRUE(status.accepted);
  // Fatal, because the rest of the test compares with this id, and -1 would make "no banner" look
  // like a match.
  ASSERT_GE(status.bannerId, 0);

  // Alice is not shown her own banner; Bob is, in reply 52 and in reply 53, each a show.
  EXPECT_EQ(readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), kAlice, kEpoch, kLevel, kPhase)))
                .banner.bannerId,
            -1);
  const OnlineBannerRecord shown =
      readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), kBob, 5u, kLevel, kPhase))).banner;
  EXPECT_EQ(shown.bannerId, status.bannerId);
  EXPECT_EQ(shown.playerId, kAlice);
  EXPECT_EQ(shown.look.hair, 3u);
  EXPECT_EQ(shown.placementName, 0x99u);
  EXPECT_EQ(readReplyPayload<OnlineEnemyRespawnReply>(
                send(levelRequest(kPacketEnemyRespawnData, next(), kBob, 5u, kLevel, kPhase)))
                .banner.bannerId,
            status.bannerId);
  // A request for another level gets no banner and so must not count as a show; the total of 2
  // checked below relies on it.
  EXPECT_EQ(readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), kBob, 5u, kOtherLevel, kPhase)))
                .banner.bannerId,
            -1);

  // Bob finds it; touching it again counts nothing, and it is no longer shown to him.
  for (int i = 0; i < 2; ++i)
    send(request(kPacketBannerTouched, next(), kBob, 5u,
                 [&](WriteSerializer& p_W) { writeRecord(p_W, shown, eBannerForm::Touched); }));
  EXPECT_EQ(readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), kBob, 5u, kLevel, kPhase)))
                .banner.bannerId,
            -1);
  OnlineCountersRecord counters =
      readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch))).counters;
  EXPECT_EQ(counters.bannerId, status.bannerId);
  // Two shows come from reply 52 and reply 53 to Bob. Alice's own request, the one for the other
  // level and the one after the find all returned no banner, and none of them was counted.
  EXPECT_EQ(counters.timesShown, 2u);
  EXPECT_EQ(counters.timesFound, 1u);
  EXPECT_FALSE(counters.bannerRetired);
  EXPECT_EQ(counters.eventCount, 1u);

  // More finders spend it: retired, shown to nobody, and the playthrough reply tells Alice.
  for (uint64_t finder = 10u; finder < 10u + kBannerFindsToRetire - 1u; ++finder)
    send(request(kPacketBannerTouched, next(), finder, 5u,
                 [&](WriteSerializer& p_W) { writeRecord(p_W, shown, eBannerForm::Touched); }));
  EXPECT_EQ(readReplyPayload<OnlineLevelReply2>(send(levelRequest(kPacketLevelData2, next(), 99u, 5u, kLevel, kPhase)))
                .banner.bannerId,
            -1);
  const OnlinePlaythroughReply own =
      readReplyPayload<OnlinePlaythroughReply>(send(request(kPacketPlaythroughData, next(), kAlice, kEpoch)));
  EXPECT_EQ(own.ownBanner.bannerId, status.bannerId);
  EXPECT_EQ(own.ownBanner.levelName, kLevel);
  EXPECT_EQ(own.ownBanner.timesFound, kBannerFindsToRetire);
  // The retired banner is no longer handed to others but stays in the store, so its owner still
  // gets it with its final count and her gear.
  EXPECT_TRUE(own.ownBanner.bannerRetired);
  EXPECT_EQ(own.ownBanner.gear.weapon, 0x42u);
}

TEST_F(MasterserverRequestHandler, ADeathLeavesACorpseAndItsSpawnedKillerComesBackUntilAvenged)
{
  struct Case
  {
    // Each row varies one of the two conditions for a revenge enemy: the killer must have a
    // creator other than 0, and it must count. If either fails, the death still leaves a corpse.
    const char* what;
    uint32_t creator;
    bool killerCounts;
    bool revenge;
  };
  const Case cases[] = {
      {"a spawned killer that counts", 0xc0ffeeu, true, true},
      {"a killer spawned by nothing", 0u, true, false},
      {"a killer that does not count", 0xc0ffeeu, false, false},
  };
  uint8_t phase = 0u;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Every case gets its own phase, 1 to 3, so that the corpse and revenge enemy of one case
    // cannot show up in the replies of the next.
    ++phase;
    const OnlineDeathReport report = deathBy(c.creator, c.killerCounts);
    send(levelRequest(kPacketLevelData0, next(), kAlice, kEpoch, kLevel, phase, &report));

    const OnlineLevelReply1 bobs =
        readReplyPayload<OnlineLevelReply1>(send(levelRequest(kPacketLevelData1, next(), kBob, 3u, kLevel, phase)));
    EXPECT_EQ(bobs.corpse.ownerId, kAlice);
    EXPECT_EQ(bobs.corpse.position, report.playerPosition);
    EXPECT_EQ(bobs.corpse.look.face, 6u);
    EXPECT_EQ(bobs.corpse.gear.gearValue, 12);
    // Compares two truth values: an id of 0 or more means an enemy was handed out, -1 means none.
    // It is fatal because the steps below use the id.
    ASSERT_EQ(bobs.revengeEnemy.revengeId >= 0, c.revenge);
    const OnlineLevelReply1 alices =
        readReplyPayload<OnlineLevelReply1>(send(levelRequest(kPacketLevelData1, next(), kAlice, kEpoch, kLevel, phase)));
    // The victim gets neither her own corpse nor her own revenge enemy. A gear value of -1 marks
    // the empty corpse, where a real one from deathBy has 12.
    EXPECT_EQ(alices.corpse.gear.gearValue, -1);
    EXPECT_EQ(alices.revengeEnemy.revengeId, -1);
    if (!c.revenge)
      continue;
    EXPECT_EQ(bobs.revengeEnemy.spawnerName, c.creator);
    EXPECT_EQ(bobs.revengeEnemy.victimPlayerId, kAlice);
    EXPECT_EQ(readReplyPayload<OnlineEnemyRespawnReply>(
                  send(levelRequest(kPacketEnemyRespawnData, next(), kBob, 3u, kLevel, phase)))
                  .revengeEnemy.revengeId,
              bobs.revengeEnemy.revengeId);

    // Bob avenges Alice: the enemy is retired and Alice hears of it.
    const uint16_t eventsBefore =
        readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch))).counters.eventCount;
    send(request(kPacketPlayerDeathAvenged, next(), kBob, 3u, [&](WriteSerializer& p_W) {
      // Id and tag are both taken from the reply Bob received; after this kill the enemy is handed
      // out to nobody who asks for the level again.
      writeRequest(p_W, OnlineDeathAvengedRequest{bobs.revengeEnemy.revengeId, bobs.revengeEnemy.serverTag});
    }));
    EXPECT_EQ(readReplyPayload<OnlineEnemyRespawnReply>(
                  send(levelRequest(kPacketEnemyRespawnData, next(), kBob, 3u, kLevel, phase)))
                  .revengeEnemy.revengeId,
              -1);
    EXPECT_EQ(readReplyPayload<OnlineGameplayReply>(send(request(kPacketGameplayData, next(), kAlice, kEpoch))).counters.eventCount,
              eventsBefore + 1u);
  }

  // A later death in the same level replaces the corpse there.
  OnlineDeathReport again = deathBy(0u, false);
  again.playerPosition = glm::vec3(-1.0f);
  send(levelRequest(kPacketLevelData0, next(), kAlice, kEpoch, kLevel, 1u, &again));
  EXPECT_EQ(readReplyPayload<OnlineLevelReply1>(send(levelRequest(kPacketLevelData1, next(), kBob, 3u, kLevel, 1u))).corpse.position,
            glm::vec3(-1.0f));
  // Four deaths and three corpses: the last report replaced the entry for that player, level and
  // phase instead of adding one.
  EXPECT_EQ(m_Store.corpses.size(), 3u);
}

TEST_F(MasterserverRequestHandler, MilestonesAreKeptAndStatisticsAnsweredWithTheAverages)
{
  send(request(kPacketMilestoneEvent, next(), kAlice, kEpoch,
               [](WriteSerializer& p_W) { writeRequest(p_W, OnlineMilestoneRecord()); }));
  EXPECT_EQ(m_Store.milestones.size(), 1u);
  // Alice sends twice and Bob once. All three requests are answered, but the store keeps one entry
  // per player, so the averages do not lean towards someone who sends more often.
  for (uint64_t player : {kAlice, kBob, kAlice})
  {
    const Reply reply = send(request(kPacketStatistics, next(), player, kEpoch,
                                     [](WriteSerializer& p_W) { writeRequest(p_W, OnlineStatisticsRequest()); }));
    EXPECT_TRUE(readReplyPayload<OnlineStatisticsReply>(reply).status);
  }
  // Each player's latest request counts once.
  EXPECT_EQ(m_Store.statistics.size(), 2u);
}

namespace
{
struct RefusalCase
{
  const char* what;
  // The whole packet with both headers, already damaged or pointing at something that does not
  // exist, so it can go to the handler as it is.
  Bytes request;
  const char* reason; // a part of the reply's text
};

// Takes the packet by value and returns the changed copy, so one valid packet can serve as the
// base of several cases. The checked access throws if the offset lies beyond the packet.
Bytes withByte(Bytes p_Bytes, size_t p_At, uint8_t p_Value)
{
  p_Bytes.at(p_At) = p_Value;
  return p_Bytes;
}

// Drops bytes from the end, so the headers stay whole as long as p_Drop is no larger than the
// payload. It must never exceed the packet size, as the unsigned subtraction would wrap around.
Bytes cut(Bytes p_Bytes, size_t p_Drop)
{
  p_Bytes.resize(p_Bytes.size() - p_Drop);
  return p_Bytes;
}

Bytes plus(Bytes p_Bytes, std::initializer_list<uint8_t> p_More)
{
  p_Bytes.insert(p_Bytes.end(), p_More);
  return p_Bytes;
}

// The plain header is 24 bytes with its 8-byte blob; the crypt header follows with 14.
constexpr size_t kPayloadAt = 24u + 14u;
} // namespace

TEST_F(MasterserverRequestHandler, RefusedRequestsNameTypeNumberAndFieldAndLeaveTheStoreAsItWas)
{
  // Something to refer to, and something a refusal could wrongly change.
  send(messageRequest(1u, kAlice, kEpoch, newMessage(kLevel, kPhase, 5u)));
  // A copy of the stored message, which supplies a real id and tag to the cases below; they are
  // meant to be wrong in one respect only.
  const StoredMessage alicesMessage = m_Store.messages.at(0);
  OnlineBannerRecord placed;
  placed.levelName = kLevel;
  send(request(kPacketBannerPlaced, 2u, kAlice, kEpoch, [&](WriteSerializer& p_W) { writeRecord(p_W, placed, eBannerForm::Placed); }));
  const StoredBanner alicesBanner = m_Store.banners.at(0);

  auto rating = [&](uint16_t p_Number, uint64_t p_Player, int32_t p_Id, uint8_t p_Tag) {
    return request(kPacketRatePlayerMessage, p_Number, p_Player, kEpoch,
                   [&](WriteSerializer& p_W) { writeRequest(p_W, OnlineMessageRatingRequest{p_Id, true, p_Tag}); });
  };
  auto touch = [&](uint16_t p_Number, uint64_t p_Player, OnlineBannerRecord p_Banner) {
    return request(kPacketBannerTouched, p_Number, p_Player, kEpoch,
                   [&](WriteSerializer& p_W) { writeRecord(p_W, p_Banner, eBannerForm::Touched); });
  };
  OnlineBannerRecord wrongTag = alicesBanner.banner;
  // The cast lets a tag of 255 wrap to 0, which is still a different tag.
  wrongTag.tag = static_cast<uint8_t>(wrongTag.tag + 1u);
  OnlinePlayerMessageSlot badWords = newMessage(kLevel, kPhase, 6u);
  // The first value past the vocabulary; 99 is accepted, as the message test shows with the word
  // it reads back.
  badWords.words[2] = 100u;
  OnlinePlayerMessageSlot notFinite = newMessage(kLevel, kPhase, 6u);
  // One position is not a number and the other, in the death report below, is infinite, so both
  // kinds of non-finite value are covered.
  notFinite.position.y = std::nanf("");
  OnlineDeathReport farAway = deathBy(1u, true);
  farAway.reportPosition.x = INFINITY;
  // A valid request of 38 + 6 bytes that most of the damaged cases start from. Its payload is
  // level name, phase and the report flag, so cutting 5 bytes leaves one byte of the level name,
  // and payload byte 5 is the flag.
  const Bytes level50 = levelRequest(kPacketLevelData0, 40u, kBob, kEpoch, kLevel, kPhase);

  // Each row breaks one thing and expects the text for it. The cut death report also holds an
  // infinite position, yet is reported as malformed: the payload must be read in full before
  // values are checked. Its last byte is number 136, after 6 request bytes and 130 of the report.
  // Where the plain header itself is at fault, the expected text names no type or number.
  const RefusalCase cases[] = {
      {"a payload cut short", cut(rating(30u, kBob, alicesMessage.id, alicesMessage.tag), 1u), "type 31 request #30: field 'tag'"},
      {"a payload cut in its first field", cut(level50, 5u), "type 50 request #40: field 'levelName'"},
      {"bytes after the payload", plus(level50, {0u}), "type 50 request #40: bad length: 1 bytes after the payload"},
      {"a death report cut short", cut(levelRequest(kPacketLevelData0, 41u, kBob, kEpoch, kLevel, kPhase, &farAway), 1u),
       "type 50 request #41: field 'deathReport' is missing or malformed (payload byte 136)"},
      {"a death report flag that is no bool", withByte(level50, kPayloadAt + 5u, 2u), "field 'hasDeathReport'"},
      {"a position that is not finite", levelRequest(kPacketLevelData0, 42u, kBob, kEpoch, kLevel, kPhase, &farAway),
       "type 50 request #42: field 'deathReport' holds a position that is not finite"},
      {"an unknown type", request(77u, 43u, kBob, kEpoch), "type 77 request #43: unknown type"},
      {"a blob longer than the header holds", withByte(level50, 6u, 33u), "field 'blobLength' is out of range"},
      {"a blob that is no player id", withByte(level50, 6u, 4u), "field 'blobLength' is 4"},
      {"a plain header of another protocol", withByte(level50, 0u, 0x57u), "field 'leadByte' of the plain header"},
      {"a crypt header of another protocol", withByte(level50, 24u, 0x44u), "type 50 request #40: field 'leadByte' of the crypt header"},
      {"a crypt header cut short", Bytes(level50.begin(), level50.begin() + 30), "field 'crypt header'"},
      {"a word outside the vocabulary", messageRequest(44u, kBob, kEpoch, badWords), "type 30 request #44: field 'words' is out of range"},
      {"a message placed nowhere", messageRequest(45u, kBob, kEpoch, notFinite), "field 'position' is not finite"},
      {"a rating of no message", rating(46u, kBob, 999, 1u), "type 31 request #46: field 'messageId': there is no message 999"},
      {"a rating with a stale tag", rating(47u, kBob, alicesMessage.id, static_cast<uint8_t>(alicesMessage.tag + 1u)),
       "field 'tag' does not match message"},
      {"a rating of the player's own message", rating(48u, kAlice, alicesMessage.id, alicesMessage.tag), "is the player's own"},
      {"a touch of the player's own banner", touch(49u, kAlice, alicesBanner.banner), "type 37 request #49: field 'bannerId'"},
      {"a touch with a stale tag", touch(50u, kBob, wrongTag), "field 'tag' does not match banner"},
      {"a kill of no revenge enemy", request(kPacketPlayerDeathAvenged, 51u, kBob, kEpoch,
                                             [](WriteSerializer& p_W) { writeRequest(p_W, OnlineDeathAvengedRequest{5, 1u}); }),
       "type 35 request #51: field 'revengeId': there is no revenge enemy 5"},
  };
  // The whole store as text, taken after the setup requests. Comparing it after every case catches
  // a change in any part of the store, and in the very case that caused it.
  const std::string before = m_Store.toJsonText();
  for (const RefusalCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Calls the handler directly, as the log line must be compared with the reply's own text: both
    // have to give the same reason.
    const HandledRequest handled = m_Handler.handle(c.request);
    EXPECT_FALSE(handled.accepted);
    const Reply reply = splitReply(handled.reply);
    EXPECT_NE(reply.header.text.find(c.reason), std::string::npos) << reply.header.text;
    EXPECT_NE(handled.logLine.find(": refused: " + reply.header.text), std::string::npos) << handled.logLine;
    // A refusal is answered with a single zero byte, whatever type was asked for, so its payload
    // is shorter than most replies and reads as a status of false.
    EXPECT_EQ(reply.payload, Bytes{0u});
    EXPECT_EQ(m_Store.toJsonText(), before);
  }
  // The connection goes on: the next valid request is answered.
  send(rating(60u, kBob, alicesMessage.id, alicesMessage.tag));
  EXPECT_EQ(m_LastLine, "request 31 #60 player 72623859790382856: ok");
}
