// pending: defined by H1
#include "VTMasterserverConnection.h"

namespace Vantrel::VTMasterserverConnection
{
// pending: defined by H1
bool sendMilestoneEvent(const OnlineMilestoneRecord&)
{
  return false;
}

// pending: defined by H1
bool requestOnlineStats(const OnlineStatisticsRequest&)
{
  return false;
}
} // namespace Vantrel::VTMasterserverConnection
