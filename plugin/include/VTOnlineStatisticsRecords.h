#pragma once
// The statistics packets of the master server: the milestone event the game sends, the
// statistics request and the averages the server answers with. The server computes the
// averages with the same code the game reads them with.

#include "VTMasterserverRecords.h"

#include <cstdint>
#include <vector>

namespace Vantrel
{
// Six counts of inventory items that end requests 48 and 49.
struct OnlineInventoryCounts
{
  uint8_t counts[6] = {};
};

struct OnlineMilestoneRecord
{
  uint8_t type = kPacketMilestoneEvent;
  // fields in wire order
};

struct OnlineStatisticsRequest
{
  uint8_t type = kPacketStatistics;
  // fields in wire order
};

struct OnlineStatisticsReply
{
  uint8_t type = kPacketStatistics;
  bool status = false;
  // fields in wire order
};

void writeRequest(WriteSerializer& p_Writer, const OnlineMilestoneRecord& p_Record);
void readRequest(ReadSerializer& p_Reader, OnlineMilestoneRecord& p_Record);
void writeRequest(WriteSerializer& p_Writer, const OnlineStatisticsRequest& p_Request);
void readRequest(ReadSerializer& p_Reader, OnlineStatisticsRequest& p_Request);
void writeReply(WriteSerializer& p_Writer, const OnlineStatisticsReply& p_Reply);
void readReply(ReadSerializer& p_Reader, OnlineStatisticsReply& p_Reply);
// The averages of all players' latest statistics requests, as the statistics screen reads them.
OnlineStatisticsReply averageOnlineStatistics(const std::vector<OnlineStatisticsRequest>& p_Requests);
// ---- needed by H2 ----
OnlineStatisticsReply averageOnlineStatistics(const std::vector<OnlineStatisticsRequest>& p_Requests,
                                              const OnlineStatisticsRequest& p_Asking);
} // namespace Vantrel
