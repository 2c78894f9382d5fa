#pragma once
// The statistics packets of the master server: the milestone event the game sends, the
// statistics request and the averages the server answers with. The server computes the
// averages with the same code the game reads them with.

#include "VTMasterserverRecords.h"

#include <cstdint>
#include <vector>

namespace Vantrel
{
// The statistics walk the same tables on both sides of the wire: 13 tracked levels and 14
// tracked bosses, in table order.
constexpr uint32_t kTrackedLevelCount = 13u;
constexpr uint32_t kTrackedBossCount = 14u;
constexpr uint32_t kTrackedGearPieceCount = 7u;

// Six counts of inventory items that end requests 48 and 49: sell value 1 with item level
// neither 3 nor 4, 3, 4; then sell value 0 with the same three level groups.
struct OnlineInventoryCounts
{
  uint8_t counts[6] = {};
};

// One equipped gear piece at a milestone: what the piece is and the item level it has.
struct OnlineMilestoneGearPiece
{
  uint32_t value = 0u;
  int32_t itemLevel = 0;
};

struct OnlineMilestoneRecord
{
  uint8_t type = kPacketMilestoneEvent;
  // fields in wire order
  uint32_t buildNumber = 0u;
  uint32_t buildRevision = 0u;
  uint32_t moduleWord = 0u;
  bool cheatsEnabled = false;
  int32_t playthroughNumber = 0;
  // 0 a level entered in a new story phase, 1 a first-seen object, 2 a first boss kill.
  uint8_t kind = 0u;
  uint32_t name = 0u;
  uint32_t value = 0u;
  float timePlayed = 0.0f;
  int32_t xpGained = 0;
  uint32_t playerDeaths = 0u;
  uint32_t characterLevel = 0u;
  int32_t health = 0;
  int32_t stamina = 0;
  int32_t mana = 0;
  int32_t reserved[2] = {-1, -1};
  int32_t dataValues[6] = {-1, -1, -1, -1, -1, -1};
  uint32_t weapon = 0u;
  int32_t weaponItemLevel = 0;
  uint32_t drone = 0u;
  OnlineMilestoneGearPiece gearPieces[kTrackedGearPieceCount];
  OnlineInventoryCounts inventory;
};

struct OnlineStatisticsLevelEntry
{
  float playTime = 0.0f;
  uint32_t deaths = 0u;
};

struct OnlineStatisticsBossEntry
{
  float killTime = 0.0f;
  uint32_t killLevel = 0u;
  uint32_t deaths = 0u;
};

struct OnlineStatisticsRequest
{
  uint8_t type = kPacketStatistics;
  // fields in wire order
  bool cheatsEnabled = false;
  int32_t playthroughNumber = 0;
  float totalPlayTime = 0.0f;
  int32_t xpGained = 0;
  int32_t xpLost = 0;
  int32_t xpDroppedOnDeath = 0;
  uint32_t characterLevel = 0u;
  uint32_t playerDeaths = 0u;
  uint32_t enemiesKilled = 0u;
  uint32_t topKillerName = 0u;
  uint32_t topKillerCount = 0u;
  OnlineStatisticsLevelEntry levels[kTrackedLevelCount];
  OnlineStatisticsBossEntry bosses[kTrackedBossCount];
  // characterFinishers + gearFinishers, primaryItemUses, trackedActions, eventFrames,
  // playerValueLoss.
  uint32_t totals[5] = {};
  // 0 none, 1 open, 2 done.
  uint8_t questState = 0u;
  OnlineInventoryCounts inventory;
};

struct OnlineTopKillerShare
{
  uint32_t name = 0u;
  float share = 0.0f;
};

struct OnlineLevelAverages
{
  float averageTime = 0.0f;
  float averageDeaths = 0.0f;
};

struct OnlineBossAverages
{
  float averageTime = 0.0f;
  float averageLevel = 0.0f;
  float averageDeaths = 0.0f;
};

struct OnlineStatisticsReply
{
  uint8_t type = kPacketStatistics;
  bool status = false;
  // fields in wire order
  // Whether any player's statistics went into the averages.
  bool hasAverages = false;
  float averagePlayTime = 0.0f;
  float averageXpGained = 0.0f;
  float averageXpLost = 0.0f;
  float averageXpDropped = 0.0f;
  float averageLevel = 0.0f;
  float averageDeaths = 0.0f;
  float averageKills = 0.0f;
  float topKillerShare = 0.0f;
  OnlineTopKillerShare topKillers[3];
  OnlineLevelAverages levels[kTrackedLevelCount];
  OnlineBossAverages bosses[kTrackedBossCount];
  float averageFinishers = 0.0f;
  float averagePrimaryItemUses = 0.0f;
  float averageTrackedActions = 0.0f;
  float averageEventFrames = 0.0f;
  float averagePlayerValueLoss = 0.0f;
  float averageTier3Items = 0.0f;
  float averageTier4Items = 0.0f;
  float questStateShare = 0.0f;
};

void writeRequest(WriteSerializer& p_Writer, const OnlineMilestoneRecord& p_Record);
void readRequest(ReadSerializer& p_Reader, OnlineMilestoneRecord& p_Record);
void writeRequest(WriteSerializer& p_Writer, const OnlineStatisticsRequest& p_Request);
void readRequest(ReadSerializer& p_Reader, OnlineStatisticsRequest& p_Request);
void writeReply(WriteSerializer& p_Writer, const OnlineStatisticsReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineStatisticsReply& p_Reply);
// The averages of all players' latest statistics requests, as the statistics screen reads them.
// The shares (top killer, quest state) are those of the asking player: the part of all players
// whose top killer, or quest state, is the asker's. The asker's request counts among the
// players when it is in the list. An empty list gives zero averages with hasAverages false;
// the reply's status is true either way.
OnlineStatisticsReply averageOnlineStatistics(const std::vector<OnlineStatisticsRequest>& p_Requests,
                                              const OnlineStatisticsRequest& p_Asking);
} // namespace Vantrel
