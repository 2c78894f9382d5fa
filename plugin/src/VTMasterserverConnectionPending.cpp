// pending: the client's bodies until the connection is built; they keep what the old holder did.
#include "VTMasterserverConnection.h"

namespace Vantrel::VTMasterserverConnection
{
// Adds each call's p_Seconds to ms_OnlineTime, so the total grows by the time passed in and not by
// the number of calls, which ms_Updates counts.
void update(float p_Seconds)
{
  ++ms_Updates;
  ms_OnlineTime += p_Seconds;
}
// Nothing is applied; the call is counted and reported as a success.
bool applyResetData()
{
  ++ms_ResetDataApplications;
  return true;
}
bool applyLoadingData()
{
  ++ms_LoadingDataApplications;
  return true;
}
bool requestLevelData(Name32 p_Level, uint8_t p_StoryPhase, bool p_WithDeathReport, const glm::vec3& p_ReportPosition,
                      Tessel::Core::GameObject* p_Killer, bool p_NearFlag, bool p_QuestFlag)
{
  // The arguments are kept in call order and no packet is built. p_Killer is passed on as it came
  // and not followed here.
  ms_LevelDataRequests.push_back({p_Level, p_StoryPhase, p_WithDeathReport, p_ReportPosition, p_Killer, p_NearFlag, p_QuestFlag});
  return true;
}
bool requestEnemyRespawnData(Name32 p_Level, uint8_t p_StoryPhase)
{
  ms_EnemyRespawnRequests.push_back({p_Level, p_StoryPhase});
  return true;
}
void resetHiddenContentNotice() { ++ms_HiddenContentNoticeResets; }
// Brings back to zero every count and list that the functions above change.
void resetCounters()
{
  ms_HiddenContentNoticeResets = 0u;
  ms_Updates = 0u;
  ms_OnlineTime = 0.0f;
  ms_ResetDataApplications = 0u;
  ms_LoadingDataApplications = 0u;
  ms_MessageVisibilityRefreshes = 0u;
  ms_MessageEditorCloses = 0u;
  ms_MessageEditorOpen = false;
  ms_LevelDataRequests.clear();
  ms_EnemyRespawnRequests.clear();
}
} // namespace Vantrel::VTMasterserverConnection
