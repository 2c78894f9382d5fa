// The statistics packets on the wire, and the server's averages of them. This unit is shared by
// the game and the master server: it uses the packet serialiser and nothing of the game.
#include "VTOnlineStatisticsRecords.h"

#include <algorithm>
#include <map>

namespace Vantrel
{
// The field walks of the statistics records (named apart: the records' units build as one).
namespace StatisticsWire
{
using Tessel::Foundation::NetUtils::readNext;
using Tessel::Foundation::NetUtils::writeNext;

// Once the writer has failed, further fields are skipped, so nothing is appended behind the gap.
template <typename T>
void put(WriteSerializer& p_Writer, const T& p_Value)
{
  if (!p_Writer.failed)
    writeNext(*p_Writer.buffer, p_Value);
}

// Reads nothing once the reader has failed: the first missing field ends the record.
template <typename T>
void get(ReadSerializer& p_Reader, T& p_Value)
{
  // A skipped field keeps the value it had before, so a truncated packet leaves the rest of the
  // record as the caller initialised it. Nothing is returned; the reader's failed flag tells
  // whether the record is complete.
  if (!p_Reader.failed)
    readNext(p_Reader, p_Value);
}

// Both directions of each record walk one field list, so the writer and the reader cannot
// drift apart.
struct Writing
{
  // Held by reference, so the adapter must not outlive the serializer. The functions below create
  // it as a temporary for a single walk.
  WriteSerializer& serializer;
  template <typename T>
  void operator()(const T& p_Value) const
  {
    put(serializer, p_Value);
  }
};

// Takes fields by plain reference because it fills them, where Writing takes them const.
struct Reading
{
  ReadSerializer& serializer;
  template <typename T>
  void operator()(T& p_Value) const
  {
    get(serializer, p_Value);
  }
};

// Record is deduced as a const type when writing and as a plain one when reading, and auto&
// follows it. That is how one walk serves both directions; the other walks work the same way.
template <typename Record, typename Field>
void walkInventory(Record& p_Inventory, const Field& p_Field)
{
  for (auto& count : p_Inventory.counts)
    p_Field(count);
}

// The order of these calls is the packet layout. The walk adds no names, tags or lengths, so
// inserting or moving a field shifts what follows, and game and server must be built with the same
// list. The type of each member also selects how it is written, so changing a member's type
// changes the packet as well.
template <typename Record, typename Field>
void walkMilestone(Record& p_Record, const Field& p_Field)
{
  p_Field(p_Record.buildNumber);
  p_Field(p_Record.buildRevision);
  p_Field(p_Record.moduleWord);
  p_Field(p_Record.cheatsEnabled);
  p_Field(p_Record.playthroughNumber);
  p_Field(p_Record.kind);
  p_Field(p_Record.name);
  p_Field(p_Record.value);
  p_Field(p_Record.timePlayed);
  p_Field(p_Record.xpGained);
  p_Field(p_Record.playerDeaths);
  p_Field(p_Record.characterLevel);
  p_Field(p_Record.health);
  p_Field(p_Record.stamina);
  p_Field(p_Record.mana);
  for (auto& value : p_Record.reserved)
    p_Field(value);
  for (auto& value : p_Record.dataValues)
    p_Field(value);
  p_Field(p_Record.weapon);
  p_Field(p_Record.weaponItemLevel);
  p_Field(p_Record.drone);
  // No element count is sent. The array size in the record decides how many pieces are written and
  // read, so both ends need the same kTrackedGearPieceCount.
  for (auto& piece : p_Record.gearPieces)
  {
    p_Field(piece.value);
    p_Field(piece.itemLevel);
  }
  walkInventory(p_Record.inventory, p_Field);
}

// Sent by the game and read by the server. As with milestones, the order is the layout, and the
// level and boss tables go out whole, whether or not the player has reached an entry.
template <typename Record, typename Field>
void walkStatisticsRequest(Record& p_Request, const Field& p_Field)
{
  p_Field(p_Request.cheatsEnabled);
  p_Field(p_Request.playthroughNumber);
  p_Field(p_Request.totalPlayTime);
  p_Field(p_Request.xpGained);
  p_Field(p_Request.xpLost);
  p_Field(p_Request.xpDroppedOnDeath);
  p_Field(p_Request.characterLevel);
  p_Field(p_Request.playerDeaths);
  p_Field(p_Request.enemiesKilled);
  p_Field(p_Request.topKillerName);
  p_Field(p_Request.topKillerCount);
  for (auto& level : p_Request.levels)
  {
    p_Field(level.playTime);
    p_Field(level.deaths);
  }
  for (auto& boss : p_Request.bosses)
  {
    p_Field(boss.killTime);
    p_Field(boss.killLevel);
    p_Field(boss.deaths);
  }
  // Identified by position alone; makeStatisticsRequest() fills them and averageOnlineStatistics()
  // reads them by the same indices.
  for (auto& total : p_Request.totals)
    p_Field(total);
  p_Field(p_Request.questState);
  walkInventory(p_Request.inventory, p_Field);
}

// Goes the other way, from server to game. There is no branch on status or hasAverages, so a reply
// without averages carries the same fields as a full one, and the reader needs no special case.
template <typename Record, typename Field>
void walkStatisticsReply(Record& p_Reply, const Field& p_Field)
{
  p_Field(p_Reply.status);
  p_Field(p_Reply.hasAverages);
  p_Field(p_Reply.averagePlayTime);
  p_Field(p_Reply.averageXpGained);
  p_Field(p_Reply.averageXpLost);
  p_Field(p_Reply.averageXpDropped);
  p_Field(p_Reply.averageLevel);
  p_Field(p_Reply.averageDeaths);
  p_Field(p_Reply.averageKills);
  p_Field(p_Reply.topKillerShare);
  // Unfilled ranks are sent too. With fewer than three killers the remaining entries arrive with
  // the defaults of the reply.
  for (auto& killer : p_Reply.topKillers)
  {
    p_Field(killer.name);
    p_Field(killer.share);
  }
  for (auto& level : p_Reply.levels)
  {
    p_Field(level.averageTime);
    p_Field(level.averageDeaths);
  }
  for (auto& boss : p_Reply.bosses)
  {
    p_Field(boss.averageTime);
    p_Field(boss.averageLevel);
    p_Field(boss.averageDeaths);
  }
  p_Field(p_Reply.averageFinishers);
  p_Field(p_Reply.averagePrimaryItemUses);
  p_Field(p_Reply.averageTrackedActions);
  p_Field(p_Reply.averageEventFrames);
  p_Field(p_Reply.averagePlayerValueLoss);
  p_Field(p_Reply.averageTier3Items);
  p_Field(p_Reply.averageTier4Items);
  p_Field(p_Reply.questStateShare);
}

// Adds the level 3 counters of both sell-value halves that captureClientInfo() fills. The cast
// keeps the low byte, as the game's own sum does: 200 + 100 gives 44 on both sides.
uint8_t tier3Items(const OnlineInventoryCounts& p_Inventory)
{
  return static_cast<uint8_t>(p_Inventory.counts[1] + p_Inventory.counts[4]);
}

// The same for the level 4 counters, which sit at 2 and 5.
uint8_t tier4Items(const OnlineInventoryCounts& p_Inventory)
{
  return static_cast<uint8_t>(p_Inventory.counts[2] + p_Inventory.counts[5]);
}
} // namespace StatisticsWire

// The record type selects the overload and with it the walk. A writer and its reader must use the
// same walk for the packet to match.
void writeRequest(WriteSerializer& p_Writer, const OnlineMilestoneRecord& p_Record)
{
  StatisticsWire::walkMilestone(p_Record, StatisticsWire::Writing{p_Writer});
}

void readRequest(ReadSerializer& p_Reader, OnlineMilestoneRecord& p_Record)
{
  StatisticsWire::walkMilestone(p_Record, StatisticsWire::Reading{p_Reader});
}

void writeRequest(WriteSerializer& p_Writer, const OnlineStatisticsRequest& p_Request)
{
  StatisticsWire::walkStatisticsRequest(p_Request, StatisticsWire::Writing{p_Writer});
}

// The result is delivered through p_Request; as this returns nothing, a caller checks the reader
// for failure before using it.
void readRequest(ReadSerializer& p_Reader, OnlineStatisticsRequest& p_Request)
{
  StatisticsWire::walkStatisticsRequest(p_Request, StatisticsWire::Reading{p_Reader});
}

void writeReply(WriteSerializer& p_Writer, const OnlineStatisticsReply& p_Reply)
{
  StatisticsWire::walkStatisticsReply(p_Reply, StatisticsWire::Writing{p_Writer});
}

void readReply(ReadSerializer& p_Reader, OnlineStatisticsReply& p_Reply)
{
  StatisticsWire::walkStatisticsReply(p_Reply, StatisticsWire::Reading{p_Reader});
}

// Makes one pass over the requests to build sums, then divides by their number. p_Asking is only
// compared with the others to get the two shares; it adds nothing itself and counts towards the
// averages only if it is also in p_Requests.
OnlineStatisticsReply averageOnlineStatistics(const std::vector<OnlineStatisticsRequest>& p_Requests,
                                              const OnlineStatisticsRequest& p_Asking)
{
  OnlineStatisticsReply reply;
  reply.status = true;
  // Leaves before hasAverages is set and before the division, where the number of players would be
  // 0.
  if (p_Requests.empty())
    return reply;
  reply.hasAverages = true;

  // Sums in double precision: a few thousand players' play times would lose seconds in f32.
  double general[7] = {};
  double levels[kTrackedLevelCount][2] = {};
  double bosses[kTrackedBossCount][3] = {};
  double totals[5] = {};
  double tiers[2] = {};
  uint32_t sameTopKiller = 0u;
  uint32_t sameQuestState = 0u;
  // Has to be an ordered map: the ranking at the end takes its tie order from the ascending keys.
  std::map<uint32_t, uint32_t> topKillerCounts;
  for (const OnlineStatisticsRequest& request : p_Requests)
  {
    general[0] += request.totalPlayTime;
    general[1] += request.xpGained;
    general[2] += request.xpLost;
    general[3] += request.xpDroppedOnDeath;
    general[4] += request.characterLevel;
    general[5] += request.playerDeaths;
    general[6] += request.enemiesKilled;
    for (uint32_t level = 0u; level < kTrackedLevelCount; ++level)
    {
      levels[level][0] += request.levels[level].playTime;
      levels[level][1] += request.levels[level].deaths;
    }
    for (uint32_t boss = 0u; boss < kTrackedBossCount; ++boss)
    {
      bosses[boss][0] += request.bosses[boss].killTime;
      bosses[boss][1] += request.bosses[boss].killLevel;
      bosses[boss][2] += request.bosses[boss].deaths;
    }
    for (uint32_t total = 0u; total < 5u; ++total)
      totals[total] += request.totals[total];
    tiers[0] += StatisticsWire::tier3Items(request.inventory);
    tiers[1] += StatisticsWire::tier4Items(request.inventory);
    // A request without a killer stays out of the ranking but still counts as a player, so the
    // shares can add up to less than 1. With four requests naming A, A, B and none, A gets 0.5 and
    // B 0.25.
    if (request.topKillerName != 0u)
    {
      ++topKillerCounts[request.topKillerName];
      if (request.topKillerName == p_Asking.topKillerName)
        ++sameTopKiller;
    }
    // Unlike the killer name, 0 is an ordinary value here and matches other requests with 0.
    if (request.questState == p_Asking.questState)
      ++sameQuestState;
  }

  // One divisor for every figure: a request counts fully whatever it holds for a given level or
  // boss.
  const double players = static_cast<double>(p_Requests.size());
  // The integer counters convert to double on the way in, so the same division gives the shares as
  // fractions: 3 matches among 4 players become 0.75.
  const auto mean = [players](double p_Sum) { return static_cast<float>(p_Sum / players); };
  reply.averagePlayTime = mean(general[0]);
  reply.averageXpGained = mean(general[1]);
  reply.averageXpLost = mean(general[2]);
  reply.averageXpDropped = mean(general[3]);
  reply.averageLevel = mean(general[4]);
  reply.averageDeaths = mean(general[5]);
  reply.averageKills = mean(general[6]);
  reply.topKillerShare = mean(sameTopKiller);
  for (uint32_t level = 0u; level < kTrackedLevelCount; ++level)
    reply.levels[level] = {mean(levels[level][0]), mean(levels[level][1])};
  for (uint32_t boss = 0u; boss < kTrackedBossCount; ++boss)
    reply.bosses[boss] = {mean(bosses[boss][0]), mean(bosses[boss][1]), mean(bosses[boss][2])};
  reply.averageFinishers = mean(totals[0]);
  reply.averagePrimaryItemUses = mean(totals[1]);
  reply.averageTrackedActions = mean(totals[2]);
  reply.averageEventFrames = mean(totals[3]);
  reply.averagePlayerValueLoss = mean(totals[4]);
  reply.averageTier3Items = mean(tiers[0]);
  reply.averageTier4Items = mean(tiers[1]);
  reply.questStateShare = mean(sameQuestState);

  // The most frequent top killers first; equal counts by the smaller name, so every server
  // answers the same.
  std::vector<std::pair<uint32_t, uint32_t>> ranked(topKillerCounts.begin(), topKillerCounts.end());
  // The sort compares counts alone and must be stable to keep the map's name order among equals.
  // Names 3, 5 and 9 with counts 1, 2 and 2 end up as 5, 9, 3.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& p_A, const auto& p_B) { return p_A.second > p_B.second; });
  for (size_t rank = 0u; rank < std::min<size_t>(ranked.size(), 3u); ++rank)
    reply.topKillers[rank] = {ranked[rank].first, mean(ranked[rank].second)};
  return reply;
}
} // namespace Vantrel
