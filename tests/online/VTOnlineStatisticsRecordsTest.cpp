// The statistics packets on the wire: each record reads back what was written, a record cut
// short fails at its first missing field and reads nothing after it, and the server's averages
// follow the players' latest requests.
#include "VTOnlineStatisticsRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace Vantrel;
using Tessel::Foundation::NetUtils::LinearBuffer;

namespace
{
// Builds sample packets, sends them through the serializers and checks the averages computed from
// several requests. Each sample function returns the same values on every call, so a reader's
// result can be compared with a newly built sample instead of a stored one. recordCases ties each
// record kind to its writer, reader and expected size, and the round-trip test runs all of them
// through the same steps. The averages test uses sampleRequest again, scaled, as the requests of
// different players. Changing a sample value can therefore also change the expected averages.
OnlineMilestoneRecord sampleMilestone()
{
  OnlineMilestoneRecord record;
  record.buildNumber = 4711u;
  record.buildRevision = 0xABCDu;
  record.moduleWord = 7u;
  record.cheatsEnabled = true;
  record.playthroughNumber = 2;
  record.kind = 2u;
  record.name = 0x877C3C22u;
  record.value = 5u;
  record.timePlayed = 3725.5f;
  // Negative, so that the round trip also covers the sign.
  record.xpGained = -12;
  record.playerDeaths = 9u;
  record.characterLevel = 31u;
  // These three share one type but differ in value, so reading them back in another order fails
  // the comparison.
  record.health = 250;
  record.stamina = 120;
  record.mana = 80;
  for (int i = 0; i < 6; ++i)
    record.dataValues[i] = 100 + i;
  record.weapon = 0x11111111u;
  record.weaponItemLevel = 4;
  record.drone = 0x22222222u;
  for (uint32_t i = 0u; i < kTrackedGearPieceCount; ++i)
    record.gearPieces[i] = {0x30000000u + i, static_cast<int32_t>(i)};
  // Counts run from 1 to 6 and none is zero. They are the last bytes on the wire, so a record cut
  // by a single byte loses the 6 and can no longer equal the sample.
  for (uint8_t i = 0u; i < 6u; ++i)
    record.inventory.counts[i] = static_cast<uint8_t>(i + 1u);
  return record;
}

// p_Scale makes different players out of one sample. It changes the play time, experience, level,
// death and kill figures and the time per level; bosses, totals, quest state and inventory stay
// the same. With 3.0 the play time is 300, the experience gained 120 and the character level 30.
// The casts drop fractions, so whole factors keep the expected averages exact.
OnlineStatisticsRequest sampleRequest(float p_Scale = 1.0f)
{
  OnlineStatisticsRequest request;
  request.cheatsEnabled = true;
  request.playthroughNumber = 1;
  request.totalPlayTime = 100.0f * p_Scale;
  request.xpGained = static_cast<int32_t>(40 * p_Scale);
  request.xpLost = static_cast<int32_t>(10 * p_Scale);
  request.xpDroppedOnDeath = static_cast<int32_t>(4 * p_Scale);
  request.characterLevel = static_cast<uint32_t>(10 * p_Scale);
  request.playerDeaths = static_cast<uint32_t>(3 * p_Scale);
  request.enemiesKilled = static_cast<uint32_t>(50 * p_Scale);
  request.topKillerName = 0xCAFEu;
  request.topKillerCount = 2u;
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
    request.levels[i] = {static_cast<float>(i) * p_Scale, i};
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
    request.bosses[i] = {static_cast<float>(i) + 0.5f, i + 1u, i + 2u};
  // Gives 0, 10, 20, 30 and 40; the averages test finds the first again as averageFinishers and
  // the last as averagePlayerValueLoss.
  for (uint32_t i = 0u; i < 5u; ++i)
    request.totals[i] = i * 10u;
  request.questState = 2u;
  // The averages test expects 4 tier 3 items, the 3 and the 1 set here, and 2 tier 4 items from
  // the last count.
  request.inventory.counts[1] = 3u;
  request.inventory.counts[4] = 1u;
  request.inventory.counts[5] = 2u;
  return request;
}

OnlineStatisticsReply sampleReply()
{
  OnlineStatisticsReply reply;
  reply.status = true;
  reply.hasAverages = true;
  reply.averagePlayTime = 1.5f;
  reply.averageXpGained = 2.5f;
  reply.averageXpLost = 3.5f;
  reply.averageXpDropped = 4.5f;
  reply.averageLevel = 5.5f;
  reply.averageDeaths = 6.5f;
  reply.averageKills = 7.5f;
  reply.topKillerShare = 0.25f;
  // 0.1f times a whole number is not exact in binary, but both sides compute it the same way and
  // the wire carries all four bytes, so comparing with == works.
  for (uint32_t i = 0u; i < 3u; ++i)
    reply.topKillers[i] = {0x100u + i, 0.1f * static_cast<float>(i + 1u)};
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
    reply.levels[i] = {static_cast<float>(i), static_cast<float>(i) / 2.0f};
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
    reply.bosses[i] = {static_cast<float>(i), static_cast<float>(i) + 1.0f, static_cast<float>(i) + 2.0f};
  // The closing values are all nonzero, so a reply that lost its last bytes differs from the
  // sample.
  reply.averageFinishers = 11.0f;
  reply.averagePrimaryItemUses = 12.0f;
  reply.averageTrackedActions = 13.0f;
  reply.averageEventFrames = 14.0f;
  reply.averagePlayerValueLoss = 15.0f;
  reply.averageTier3Items = 16.0f;
  reply.averageTier4Items = 17.0f;
  reply.questStateShare = 0.75f;
  return reply;
}

// One record kind: how it is written and read, its wire size, and a comparison of two
// records.
struct RecordCase
{
  const char* name;
  uint32_t wireBytes;
  std::function<void(WriteSerializer&)> write;
  // Reads into a fresh record; true when it equals the written one.
  std::function<bool(ReadSerializer&)> readAndCompare;
};

// Meant for arrays of plain integers, which have no padding. Whole records are compared field by
// field, because padding bytes between fields may differ in equal records.
bool sameBytes(const void* p_A, const void* p_B, size_t p_Size)
{
  return std::memcmp(p_A, p_B, p_Size) == 0;
}

// A field added to the record has to be added here too, or the round trip would not notice that it
// gets lost. The same goes for the two overloads below.
bool equal(const OnlineMilestoneRecord& p_A, const OnlineMilestoneRecord& p_B)
{
  bool same = p_A.buildNumber == p_B.buildNumber && p_A.buildRevision == p_B.buildRevision && p_A.moduleWord == p_B.moduleWord &&
              p_A.cheatsEnabled == p_B.cheatsEnabled && p_A.playthroughNumber == p_B.playthroughNumber && p_A.kind == p_B.kind &&
              p_A.name == p_B.name && p_A.value == p_B.value && p_A.timePlayed == p_B.timePlayed && p_A.xpGained == p_B.xpGained &&
              p_A.playerDeaths == p_B.playerDeaths && p_A.characterLevel == p_B.characterLevel && p_A.health == p_B.health &&
              p_A.stamina == p_B.stamina && p_A.mana == p_B.mana && p_A.weapon == p_B.weapon &&
              p_A.weaponItemLevel == p_B.weaponItemLevel && p_A.drone == p_B.drone &&
              sameBytes(p_A.reserved, p_B.reserved, sizeof(p_A.reserved)) &&
              sameBytes(p_A.dataValues, p_B.dataValues, sizeof(p_A.dataValues)) &&
              sameBytes(p_A.inventory.counts, p_B.inventory.counts, 6u);
  for (uint32_t i = 0u; i < kTrackedGearPieceCount; ++i)
    same = same && p_A.gearPieces[i].value == p_B.gearPieces[i].value && p_A.gearPieces[i].itemLevel == p_B.gearPieces[i].itemLevel;
  return same;
}

bool equal(const OnlineStatisticsRequest& p_A, const OnlineStatisticsRequest& p_B)
{
  bool same = p_A.cheatsEnabled == p_B.cheatsEnabled && p_A.playthroughNumber == p_B.playthroughNumber &&
              p_A.totalPlayTime == p_B.totalPlayTime && p_A.xpGained == p_B.xpGained && p_A.xpLost == p_B.xpLost &&
              p_A.xpDroppedOnDeath == p_B.xpDroppedOnDeath && p_A.characterLevel == p_B.characterLevel &&
              p_A.playerDeaths == p_B.playerDeaths && p_A.enemiesKilled == p_B.enemiesKilled &&
              p_A.topKillerName == p_B.topKillerName && p_A.topKillerCount == p_B.topKillerCount &&
              sameBytes(p_A.totals, p_B.totals, sizeof(p_A.totals)) && p_A.questState == p_B.questState &&
              sameBytes(p_A.inventory.counts, p_B.inventory.counts, 6u);
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
    same = same && p_A.levels[i].playTime == p_B.levels[i].playTime && p_A.levels[i].deaths == p_B.levels[i].deaths;
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
    same = same && p_A.bosses[i].killTime == p_B.bosses[i].killTime && p_A.bosses[i].killLevel == p_B.bosses[i].killLevel &&
           p_A.bosses[i].deaths == p_B.bosses[i].deaths;
  return same;
}

bool equal(const OnlineStatisticsReply& p_A, const OnlineStatisticsReply& p_B)
{
  bool same = p_A.status == p_B.status && p_A.hasAverages == p_B.hasAverages && p_A.averagePlayTime == p_B.averagePlayTime &&
              p_A.averageXpGained == p_B.averageXpGained && p_A.averageXpLost == p_B.averageXpLost &&
              p_A.averageXpDropped == p_B.averageXpDropped && p_A.averageLevel == p_B.averageLevel &&
              p_A.averageDeaths == p_B.averageDeaths && p_A.averageKills == p_B.averageKills &&
              p_A.topKillerShare == p_B.topKillerShare && p_A.averageFinishers == p_B.averageFinishers &&
              p_A.averagePrimaryItemUses == p_B.averagePrimaryItemUses && p_A.averageTrackedActions == p_B.averageTrackedActions &&
              p_A.averageEventFrames == p_B.averageEventFrames && p_A.averagePlayerValueLoss == p_B.averagePlayerValueLoss &&
              p_A.averageTier3Items == p_B.averageTier3Items && p_A.averageTier4Items == p_B.averageTier4Items &&
              p_A.questStateShare == p_B.questStateShare;
  for (uint32_t i = 0u; i < 3u; ++i)
    same = same && p_A.topKillers[i].name == p_B.topKillers[i].name && p_A.topKillers[i].share == p_B.topKillers[i].share;
  for (uint32_t i = 0u; i < kTrackedLevelCount; ++i)
    same = same && p_A.levels[i].averageTime == p_B.levels[i].averageTime && p_A.levels[i].averageDeaths == p_B.levels[i].averageDeaths;
  for (uint32_t i = 0u; i < kTrackedBossCount; ++i)
    same = same && p_A.bosses[i].averageTime == p_B.bosses[i].averageTime && p_A.bosses[i].averageLevel == p_B.bosses[i].averageLevel &&
           p_A.bosses[i].averageDeaths == p_B.bosses[i].averageDeaths;
  return same;
}

// The sizes are summed by hand from the field widths: 160, 340 and 362 bytes. They use no table
// constants, so changing a tracked count or a field's width fails the size check until the sum is
// updated as well.
std::vector<RecordCase> recordCases()
{
  // Milestone: u32 x3, bool, i32, u8, u32 x2, f32, i32, u32 x2, i32 x11, u32, i32, u32,
  // 7 x (u32, i32), six u8.
  const uint32_t milestoneBytes = 12u + 1u + 4u + 1u + 8u + 4u + 4u + 8u + 44u + 12u + 56u + 6u;
  // Request: bool, i32, f32, i32 x3, u32 x5, 13 x 8, 14 x 12, u32 x5, u8, six u8.
  const uint32_t requestBytes = 1u + 4u + 4u + 12u + 20u + 104u + 168u + 20u + 1u + 6u;
  // Reply: bool x2, f32 x8, 3 x (u32, f32), 13 x 8, 14 x 12, f32 x8.
  const uint32_t replyBytes = 2u + 32u + 24u + 104u + 168u + 32u;
  return {
      {"milestone", milestoneBytes, [](WriteSerializer& p_W) { writeRequest(p_W, sampleMilestone()); },
       [](ReadSerializer& p_R) {
         OnlineMilestoneRecord read;
         readRequest(p_R, read);
         return equal(read, sampleMilestone());
       }},
      {"statistics request", requestBytes, [](WriteSerializer& p_W) { writeRequest(p_W, sampleRequest()); },
       [](ReadSerializer& p_R) {
         OnlineStatisticsRequest read;
         readRequest(p_R, read);
         return equal(read, sampleRequest());
       }},
      {"statistics reply", replyBytes, [](WriteSerializer& p_W) { writeReply(p_W, sampleReply()); },
       [](ReadSerializer& p_R) {
         OnlineStatisticsReply read;
         readReply(p_R, read);
         return equal(read, sampleReply());
       }},
  };
}
} // namespace

TEST(OnlineStatisticsRecords, EachRecordReadsBackWhatWasWrittenAndFailsWhenCutShort)
{
  for (const RecordCase& c : recordCases())
  {
    SCOPED_TRACE(c.name);
    // Larger than the biggest record, 362 bytes, so an overflow here means that a writer produced
    // too much.
    LinearBuffer buffer(1024u);
    WriteSerializer writer(buffer);
    c.write(writer);
    ASSERT_FALSE(buffer.overflow);
    // Catches what the round trip alone cannot: a writer and a reader that agree with each other
    // on a changed layout.
    EXPECT_EQ(buffer.size(), c.wireBytes);
    {
      LinearBuffer copy(buffer.data(), buffer.size());
      ReadSerializer reader(copy);
      EXPECT_TRUE(c.readAndCompare(reader));
      EXPECT_FALSE(reader.failed);
      // The reader has to use up the whole record; leftover bytes would mean it skipped a field at
      // the end.
      EXPECT_EQ(reader.remaining(), 0u);
    }
    // Every shorter record fails, and reads no field past the one that is missing.
    for (uint32_t size : {0u, 1u, c.wireBytes / 2u, c.wireBytes - 1u})
    {
      SCOPED_TRACE(size);
      // For the 160-byte milestone the cuts leave 0, 1, 80 and 159 bytes: nothing, part of the
      // first field, a break in the middle, and all but the last byte.
      LinearBuffer cut(buffer.data(), size);
      ReadSerializer reader(cut);
      EXPECT_FALSE(c.readAndCompare(reader));
      EXPECT_TRUE(reader.failed);
    }
  }
}

TEST(OnlineStatisticsRecords, AWriterThatFailedWritesNothingMore)
{
  // There is ample room, so only the failed flag, set by hand below, can keep the buffer empty.
  LinearBuffer buffer(1024u);
  WriteSerializer writer(buffer);
  writer.failed = true;
  writeRequest(writer, sampleMilestone());
  writeRequest(writer, sampleRequest());
  writeReply(writer, sampleReply());
  EXPECT_EQ(buffer.size(), 0u);
  // A buffer too small for the request flags its overflow for the sender to judge.
  LinearBuffer small(16u);
  WriteSerializer smallWriter(small);
  writeRequest(smallWriter, sampleRequest());
  EXPECT_TRUE(small.overflow);
}

TEST(OnlineStatisticsRecords, AveragesFollowThePlayersLatestRequests)
{
  struct Case
  {
    const char* name;
    std::vector<OnlineStatisticsRequest> requests;
    OnlineStatisticsRequest asking;
    bool hasAverages;
    float playTime;
    // Level 0 has a play time of 0 at every scale, so this column stays 0; the check of level 12
    // below covers a level with real times.
    float level0Time;
    float boss13Deaths;
    float tier3;
    float tier4;
    // Share of all requests that name the asking player's top killer. With three players, one of
    // them without a killer, it is 1/3 and not 1/2, because that player still counts in the
    // divisor.
    float topKillerShare;
    float questShare;
    uint32_t firstTopKiller;
    float firstTopKillerShare;
  };
  // Together with the plain sample this averages a play time of (100 + 300) / 2 = 200. Its empty
  // inventory halves the tier averages to 2 and 1.
  OnlineStatisticsRequest other = sampleRequest(3.0f);
  // Smaller than 0xCAFE, so with one request for each killer the tie puts this one first.
  other.topKillerName = 0xBEEFu;
  other.questState = 1u;
  other.inventory = {};
  OnlineStatisticsRequest third = sampleRequest(2.0f);
  third.topKillerName = 0u; // no top killer: counts for the averages, not for the killers
  const Case cases[] = {
      {"no players", {}, sampleRequest(), false, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0u, 0.0f},
      {"the asking player alone", {sampleRequest()}, sampleRequest(), true, 100.0f, 0.0f, 15.0f, 4.0f, 2.0f, 1.0f, 1.0f, 0xCAFEu, 1.0f},
      {"two players", {sampleRequest(), other}, sampleRequest(), true, 200.0f, 0.0f, 15.0f, 2.0f, 1.0f, 0.5f, 0.5f, 0xBEEFu, 0.5f},
      {"three players, one without top killer", {sampleRequest(), other, third}, other, true, 200.0f, 0.0f, 15.0f,
       (4.0f + 0.0f + 4.0f) / 3.0f, (2.0f + 0.0f + 2.0f) / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 0xBEEFu, 1.0f / 3.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The asking request only selects which killer and quest state the shares refer to. It is not
    // added to the list, so an empty list gives no averages although someone asks.
    const OnlineStatisticsReply reply = averageOnlineStatistics(c.requests, c.asking);
    EXPECT_TRUE(reply.status);
    EXPECT_EQ(reply.hasAverages, c.hasAverages);
    EXPECT_FLOAT_EQ(reply.averagePlayTime, c.playTime);
    EXPECT_FLOAT_EQ(reply.levels[0].averageTime, c.level0Time);
    EXPECT_FLOAT_EQ(reply.bosses[13].averageDeaths, c.boss13Deaths);
    EXPECT_FLOAT_EQ(reply.averageTier3Items, c.tier3);
    EXPECT_FLOAT_EQ(reply.averageTier4Items, c.tier4);
    EXPECT_FLOAT_EQ(reply.topKillerShare, c.topKillerShare);
    EXPECT_FLOAT_EQ(reply.questStateShare, c.questShare);
    EXPECT_EQ(reply.topKillers[0].name, c.firstTopKiller);
    EXPECT_FLOAT_EQ(reply.topKillers[0].share, c.firstTopKillerShare);
  }
  // The per-level and per-boss averages go by table position; equal counts of top killers rank
  // by the smaller name.
  const OnlineStatisticsReply two = averageOnlineStatistics({sampleRequest(), other}, sampleRequest());
  // Level 12 has a time of 12 in the plain sample and 36 at scale 3, which averages to 24. Its
  // deaths are not scaled and stay 12.
  EXPECT_FLOAT_EQ(two.levels[12].averageTime, (12.0f + 36.0f) / 2.0f);
  EXPECT_FLOAT_EQ(two.levels[12].averageDeaths, 12.0f);
  EXPECT_FLOAT_EQ(two.bosses[2].averageLevel, 3.0f);
  EXPECT_FLOAT_EQ(two.averageFinishers, 0.0f);
  EXPECT_FLOAT_EQ(two.averagePlayerValueLoss, 40.0f);
  EXPECT_EQ(two.topKillers[1].name, 0xCAFEu);
  // Two different killers fill two of the three places; the unused place keeps name 0 and share 0.
  EXPECT_EQ(two.topKillers[2].name, 0u);
  EXPECT_FLOAT_EQ(two.topKillers[2].share, 0.0f);
}
